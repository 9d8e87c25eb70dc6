#pragma once
// IPv4 sockets as the unit links use them: -1 is the invalid socket, sends never raise SIGPIPE,
// a TCP connect gives up after a bound, and every wait can be woken by a worker's stop descriptor.
#include <netinet/in.h>

#include <cstddef>
#include <string>

namespace io {

constexpr int kInvalidSocket = -1;
constexpr int kConnectTimeoutMs = 20000;

// A dotted address read the way the C library's inet_addr reads one. False when it is not one.
bool ParseDottedAddress(const std::string& text, in_addr& address);
// Looks a host name up; the first IPv4 address of the answer. False when there is none.
bool LookUpHost(const std::string& name, in_addr& address);

// Connects a blocking stream socket, giving up after timeoutMs. errno is set on failure. A connected
// socket watches its peer (WatchPeer).
bool ConnectWithTimeout(int fd, const sockaddr_in& address, int timeoutMs = kConnectTimeoutMs);
// Keep-alive probes on a connected stream socket, so a peer that vanishes without closing (power or
// cable gone) fails the receive within seconds instead of never.
void WatchPeer(int fd);
bool SetNonBlocking(int fd);
// Shuts down both directions and closes; fd becomes kInvalidSocket. Invalid sockets are left alone.
void CloseSocket(int& fd);

enum class SocketWait { Readable, Exceptional, TimedOut, Woken, Failed };
// Waits up to timeoutMs for data or an exceptional condition (urgent data, an error, a hang-up)
// on fd, or for wakeFd (optional) to turn readable. readyFd (optional) turning readable counts as
// Readable: data the caller keeps elsewhere for this socket.
SocketWait WaitForSocket(int fd, int timeoutMs, int wakeFd = -1, int readyFd = -1);

// send/sendto that never raises SIGPIPE.
long SendBytes(int fd, const void* data, std::size_t n, const sockaddr_in* to);

}  // namespace io
