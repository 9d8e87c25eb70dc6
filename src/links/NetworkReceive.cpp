#include "links/NetworkReceive.h"

#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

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

AheadOfReply::AheadOfReply() : readyFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

AheadOfReply::~AheadOfReply() {
    if (readyFd_ >= 0) ::close(readyFd_);
}

void AheadOfReply::Keep(std::string bytes) {
    if (bytes.empty()) return;
    bytes_ += bytes.size();
    parts_.push_back(std::move(bytes));
    while (bytes_ > kLimit && parts_.size() > 1) {
        bytes_ -= parts_.front().size() - front_;
        parts_.pop_front();
        front_ = 0;
    }
    if (bytes_ > kLimit) {  // one stretch of a stream longer than the limit keeps its newest bytes
        front_ += bytes_ - kLimit;
        bytes_ = kLimit;
    }
    SetReady(true);
}

int AheadOfReply::Take(char* buffer, int size, bool datagram) {
    int taken = 0;
    while (taken < size && !parts_.empty()) {
        const std::string& first = parts_.front();
        const std::size_t n = std::min(first.size() - front_, static_cast<std::size_t>(size - taken));
        std::memcpy(buffer + taken, first.data() + front_, n);
        taken += static_cast<int>(n);
        front_ += n;
        bytes_ -= n;
        if (datagram || front_ == first.size()) {
            bytes_ -= first.size() - front_;  // the rest of a datagram longer than size
            parts_.pop_front();
            front_ = 0;
        }
        if (datagram) break;
    }
    if (parts_.empty()) SetReady(false);
    return taken;
}

void AheadOfReply::Clear() {
    parts_.clear();
    front_ = 0;
    bytes_ = 0;
    SetReady(false);
}

void AheadOfReply::SetReady(bool ready) {
    if (ready == ready_ || readyFd_ < 0) return;
    eventfd_t count = 0;
    if (ready ? ::eventfd_write(readyFd_, 1) == 0 : ::eventfd_read(readyFd_, &count) == 0) ready_ = ready;
}

std::size_t TakeQueued(int socket, bool datagram, AheadOfReply& ahead, sockaddr_in* from) {
    std::size_t moved = 0;
    if (datagram) {
        // What keeps coming while this runs is left once a whole lot has been taken.
        std::string buffer(65536, '\0');
        for (int k = 0; k < 4096 && moved < AheadOfReply::kLimit; ++k) {
            sockaddr_in sender{};
            socklen_t senderLen = sizeof sender;
            const long n = ::recvfrom(socket, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&sender), &senderLen);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            if (from && senderLen == sizeof sender) *from = sender;
            ahead.Keep(buffer.substr(0, static_cast<std::size_t>(n)));
            moved += static_cast<std::size_t>(n);
        }
        return moved;
    }
    const std::size_t queued = static_cast<std::size_t>(QueuedBytes(socket));
    std::string bytes(queued, '\0');
    while (moved < queued) {
        const long n = ::recv(socket, bytes.data() + moved, queued - moved, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // an end or a failure is left for the reader to find
        moved += static_cast<std::size_t>(n);
    }
    bytes.resize(moved);
    ahead.Keep(std::move(bytes));
    return moved;
}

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
        const int aheadFd = options.ahead ? options.ahead->ReadyFd() : -1;
        switch (io::WaitForSocket(socket, waitMs, options.wakeFd, aheadFd)) {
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
        long n = 0;
        if (options.ahead && !options.ahead->Empty()) {
            n = options.ahead->Take(buffer + received, size - received, options.datagram);
            if (options.datagram) return static_cast<int>(n);
        } else if (options.datagram) {
            sockaddr_in sender{};
            socklen_t senderLen = sizeof sender;
            n = ::recvfrom(socket, buffer, static_cast<std::size_t>(size), MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&sender), &senderLen);
            if (n > 0) {
                if (from && senderLen == sizeof sender) *from = sender;
                return static_cast<int>(n);  // the kernel cuts a longer datagram to size
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n < 0) return -3;
            continue;  // an empty datagram
        } else {
            n = ::recv(socket, buffer + received, static_cast<std::size_t>(size - received), MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            // The peer's last bytes come first; the next receive reports the end.
            if (n <= 0) return received > 0 ? received : -3;
        }
        if (received == 0) gatherEnd = Clock::now() + std::chrono::milliseconds(options.gatherMs);
        received += static_cast<int>(n);
        if (received < size) wake.Set(size - received);
    }
    return received;
}

}  // namespace links
