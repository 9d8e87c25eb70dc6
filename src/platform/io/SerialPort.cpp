#include "platform/io/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace io {

namespace {

std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Milliseconds left until deadline (0 = none: -1 for poll), at least 0.
int MsLeft(std::uint64_t deadline) {
    if (deadline == 0) return -1;
    const std::uint64_t now = NowMs();
    return now >= deadline ? 0 : static_cast<int>(deadline - now);
}

}  // namespace

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Fail() {
    lastError_ = errno;
    return false;
}

bool SerialPort::Open(const std::string& device) {
    Close();
    if (device.empty()) {
        lastError_ = ENOENT;
        return false;
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail();
    // flock holds against every opener, root included (TIOCEXCL does not stop root).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        lastError_ = errno;
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    fd_ = fd;
    // Pseudo-terminal slaves (Unix98 majors 136..143) report an empty transmit queue at once while
    // the far end may not have taken the bytes yet.
    struct stat st {};
    isPty_ =
        ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    lastError_ = 0;
    return true;
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::Configure(int baud) {
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return Fail();
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail();
    if (!SetBaudRate(baud)) return false;
    SetDtr(false);  // a line without a modem-line ioctl (a pty) has no DTR to drop
    return true;
}

bool SerialPort::SetBaudRate(int baud) {
    return SetLineSpeed(fd_, baud) ? true : Fail();
}

namespace {
bool ModemLine(int fd, int line, bool on) {
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}
}  // namespace

bool SerialPort::SetRts(bool on) {
    return ModemLine(fd_, TIOCM_RTS, on) ? true : Fail();
}
bool SerialPort::SetDtr(bool on) {
    return ModemLine(fd_, TIOCM_DTR, on) ? true : Fail();
}
bool SerialPort::SetBreak(bool on) {
    return ::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) == 0 ? true : Fail();
}

bool SerialPort::Purge(bool rx, bool tx) {
    // A pseudo-terminal has no transmit queue of its own: flushing its output drops what an earlier
    // write handed to the far end and that end has not read yet, and no wait can tell when it has.
    // Every write already waits until its bytes have left, so there is nothing of ours to purge.
    if (isPty_) tx = false;
    if (!rx && !tx) return true;
    const int which = rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH);
    return ::tcflush(fd_, which) == 0 ? true : Fail();
}

int SerialPort::InQueue() {
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) {
        Fail();
        return -1;
    }
    return n;
}

int SerialPort::OutQueue() {
    int n = 0;
    if (::ioctl(fd_, TIOCOUTQ, &n) != 0) {
        Fail();
        return -1;
    }
    return n;
}

bool SerialPort::Read(void* buffer, std::size_t n, std::size_t& got, int wakeFd) {
    got = 0;
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    const std::uint64_t total =
        static_cast<std::uint64_t>(timeouts_.readPerByteMs) * n + timeouts_.readConstantMs;
    const std::uint64_t deadline = total ? NowMs() + total : 0;
    while (got < n) {
        int wait = MsLeft(deadline);
        if (got > 0 && timeouts_.readIntervalMs > 0) {
            const int gap = static_cast<int>(timeouts_.readIntervalMs);
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        if (wait == 0 && deadline != 0 && MsLeft(deadline) == 0) {
            // The budget is spent; still take what is already there.
            const ssize_t r = ::read(fd_, bytes + got, n - got);
            if (r > 0) got += static_cast<std::size_t>(r);
            return true;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return Fail();
        }
        if (ready == 0) return true;  // the budget or the gap between bytes ran out
        if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return true;
        const ssize_t r = ::read(fd_, bytes + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
        } else if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        } else {
            if (r == 0) errno = EIO;
            return Fail();  // the line went away
        }
    }
    return true;
}

bool SerialPort::Write(const void* buffer, std::size_t n, std::size_t& written) {
    written = 0;
    if (fd_ < 0) {
        lastError_ = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const std::uint64_t total =
        static_cast<std::uint64_t>(timeouts_.writePerByteMs) * n + timeouts_.writeConstantMs;
    const std::uint64_t deadline = total ? NowMs() + total : 0;
    while (written < n) {
        const ssize_t w = ::write(fd_, bytes + written, n - written);
        if (w > 0) {
            written += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR) return Fail();
        const int wait = MsLeft(deadline);
        if (wait == 0) return true;
        pollfd pfd{fd_, POLLOUT, 0};
        if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) return Fail();
    }
    // Only return once the bytes have left, so that a purge that follows cannot cut this command.
    WaitTxEmpty(MsLeft(deadline));
    return true;
}

bool SerialPort::WaitTxEmpty(int timeoutMs) {
    const std::uint64_t deadline = timeoutMs < 0 ? 0 : NowMs() + static_cast<std::uint64_t>(timeoutMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return true;
        if (queued <= 0) {
            // The driver's queue is empty; the last bytes may still be in the UART's own buffer, where a
            // line-speed change or a BREAK would garble them. The driver bounds this wait by its FIFO.
            ::tcdrain(fd_);
            return true;
        }
        if (deadline != 0 && NowMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace io
