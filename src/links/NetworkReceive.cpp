#include "links/NetworkReceive.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/io/Socket.h"

namespace links {

namespace {

// While a stream read gathers, the socket is reported readable only once the bytes still wanted have
// come: a sender writing line by line then wakes the reader once for several lines, not for each one.
// Set back to one byte when the read ends, so the next read wakes at its first byte. The mark belongs
// to the socket, which the reader shares with the command sender: it is changed only under the link's
// lock, and a read made under the lock throughout (a command's reply) starts from one byte whatever a
// reader waiting outside the lock left.
class WakeAtBytes {
  public:
    explicit WakeAtBytes(int socket) : socket_(socket) {}
    ~WakeAtBytes() {
        if (set_ > 1) Set(1);
    }
    void Set(int bytes) {
        if (bytes != set_) Force(bytes);
    }
    void Force(int bytes) {
        if (::setsockopt(socket_, SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes) == 0) set_ = bytes;
    }

  private:
    int socket_;
    int set_ = 1;
};

// Bytes waiting in the socket's receive queue (0 when it cannot tell).
int QueuedBytes(int socket) {
    int queued = 0;
    return ::ioctl(socket, FIONREAD, &queued) == 0 ? queued : 0;
}

}  // namespace

int ReceiveWithTimeout(int socket, char* buffer, int size, sockaddr_in* from, const ReceiveOptions& options) {
    using Clock = std::chrono::steady_clock;
    int received = 0;
    Clock::time_point gatherEnd;  // set by the first bytes
    WakeAtBytes wake(socket);
    if (!options.receiveLock && !options.datagram) wake.Force(1);
    while (received < size) {
        int waitMs = options.waitMs;
        if (received > 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(gatherEnd - Clock::now()).count();
            waitMs = static_cast<int>(
                std::clamp<long long>(left, 0, std::min(options.quietGapMs, options.waitMs)));
        }
        switch (io::WaitForSocket(socket, waitMs, options.wakeFd)) {
            case io::SocketWait::Failed:
                return -1;
            case io::SocketWait::TimedOut:
                // Bytes that came during the gap, fewer than wanted, mean the line was not quiet: they
                // are taken and the gathering goes on (until its end).
                if (received > 0 && QueuedBytes(socket) > 0) break;
                return received;
            case io::SocketWait::Woken:
                return received;
            case io::SocketWait::Exceptional:
                return received > 0 ? received : -2;  // what came before the failure is kept
            case io::SocketWait::Readable:
                break;
        }
        std::unique_lock<std::mutex> lock;
        if (options.receiveLock) lock = std::unique_lock(*options.receiveLock);
        sockaddr_in sender{};
        socklen_t senderLen = sizeof sender;
        if (options.datagram) {
            const long n = ::recvfrom(socket, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&sender), &senderLen);
            if (n > 0) {
                if (from && senderLen == sizeof sender) *from = sender;
                return static_cast<int>(n);  // the kernel cuts a longer datagram to size
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n < 0) return -3;
            continue;  // an empty datagram
        }
        const long n = ::recvfrom(socket, buffer + received, static_cast<std::size_t>(size - received),
                                  MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &senderLen);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        // The peer's last bytes come first; the next receive reports the end.
        if (n <= 0) return received > 0 ? received : -3;
        if (received == 0) gatherEnd = Clock::now() + std::chrono::milliseconds(options.gatherMs);
        received += static_cast<int>(n);
        if (received < size) wake.Set(size - received);
    }
    return received;
}

}  // namespace links
