#include "platform/io/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace io {

bool ParseDottedAddress(const std::string& text, in_addr& address) {
    // inet_addr's rules (shorthand forms included); the all-ones text reads as a failure, as it
    // does for the unit maker's programs.
    const in_addr_t value = ::inet_addr(text.c_str());
    if (value == INADDR_NONE) return false;
    address.s_addr = value;
    return true;
}

bool LookUpHost(const std::string& name, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || !answer) return false;
    bool found = false;
    for (addrinfo* a = answer; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(answer);
    return found;
}

bool ConnectWithTimeout(int fd, const sockaddr_in& address, int timeoutMs) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd pfd{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&pfd, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            errno = ETIMEDOUT;
        } else if (ready > 0) {
            int error = 0;
            socklen_t len = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) {
                result = 0;
            } else {
                errno = error ? error : errno;
            }
        }
    }
    const int saved = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = saved;
    if (result == 0) WatchPeer(fd);
    return result == 0;
}

void WatchPeer(int fd) {
    // A gateway that loses power or its cable sends no close: without probes the link would look
    // open, with its last values on the screen, for hours. Quiet for 3 s, then a probe every 2 s; once
    // probes or sent data have gone unacknowledged for 15 s, the next receive fails (with this time
    // set the kernel counts no probes). Not sooner: a Wi-Fi stall of a few seconds must not end the link.
    const int on = 1, idle = 3, interval = 2;
    const unsigned unackedMs = 15000;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unackedMs, sizeof unackedMs);
}

bool SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void CloseSocket(int& fd) {
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fd = kInvalidSocket;
}

SocketWait WaitForSocket(int fd, int timeoutMs, int wakeFd, int readyFd) {
    // Unused entries have a negative descriptor, which poll skips.
    pollfd fds[3] = {{fd, POLLIN | POLLPRI, 0}, {wakeFd, POLLIN, 0}, {readyFd, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(fds, 3, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return SocketWait::Failed;
    if (ready == 0) return SocketWait::TimedOut;
    if (fds[1].revents & POLLIN) return SocketWait::Woken;
    if (fds[0].revents & POLLNVAL) return SocketWait::Failed;
    if (fds[0].revents & (POLLPRI | POLLERR)) return SocketWait::Exceptional;
    // A hang-up reads as readable: the receive then reports the end.
    return SocketWait::Readable;
}

long SendBytes(int fd, const void* data, std::size_t n, const sockaddr_in* to) {
    if (to) {
        return ::sendto(fd, data, n, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(to), sizeof *to);
    }
    return ::send(fd, data, n, MSG_NOSIGNAL);
}

}  // namespace io
