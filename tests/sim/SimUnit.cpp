/*
 * A simulated unit serves a byte stream to the program over one transport: a pseudo-terminal, a
 * loopback TCP server or a loopback UDP socket. A Start call opens the transport and starts a
 * worker thread running Run. Each turn, Run checks for a peer, moves due plan pieces and switch
 * statuses into out_, writes out_ to the peer, and polls for input, the kick eventfd or the next
 * due time. Incoming bytes go through TakeBytes, which records them, splits them into commands,
 * matches the answer rules and queues replies. State shared with test threads is guarded by mx_,
 * and each change notifies changed_ so the WaitFor calls can return.
 */
#include "sim/SimUnit.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "decode/N2kFrameBuilder.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ReplyFor pads or cuts every reply to exactly this length.
constexpr std::size_t kReplySize = 16;         // what the program reads after a command
constexpr std::size_t kLongestCommand = 4096;  // a line end must come before this
constexpr int kReadsPerWake = 16;              // keeps one turn of the loop short
// Limits both how many plan pieces QueueDueChunks moves and how many out_ pieces Flush writes in
// one call.
constexpr int kChunksPerTurn = 64;
// Pieces waiting for a slow peer: beyond this the plan waits too, so memory stays bounded.
constexpr std::size_t kMaxWaitingPieces = 64;
constexpr int kPtyProbeMs = 10;  // how often a closed terminal side is looked at again
// The longest poll sleep; a poll that times out after this full wait counts as an idle wait.
constexpr int kIdleWaitMs = 1000;

bool IsLoopback(const sockaddr_in& addr) {
    return (ntohl(addr.sin_addr.s_addr) >> 24) == 127;
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

}  // namespace

// A DLE sets dle_, and the next byte decides its meaning: ETX inside a frame ends the frame, STX
// outside a frame starts one, and any other byte is consumed as escaped data. Outside frames, LF
// ends a line and any byte except CR or NUL starts one, so a lone CR leaves inLine_ unchanged.
// Bytes inside a frame change nothing.
void RecordScan::Feed(std::string_view bytes) {
    using decode::kDle, decode::kStx, decode::kEtx;
    for (const char byte : bytes) {
        const auto c = static_cast<std::uint8_t>(byte);
        if (dle_) {
            dle_ = false;
            if (inFrame_ && c == kEtx) inFrame_ = false;
            if (!inFrame_ && c == kStx) {
                inFrame_ = true;
                // A frame that starts in the middle of a line counts the line as abandoned, so the
                // record end depends on the frame alone.
                inLine_ = false;
            }
            continue;  // in a frame, DLE DLE is one data byte
        }
        if (c == kDle) {
            dle_ = true;
        } else if (!inFrame_ && c == '\n') {
            inLine_ = false;
        } else if (!inFrame_ && c != '\r' && c != '\0') {
            inLine_ = true;
        }
    }
}

// The k-th piece takes sizes[k], and the last size repeats once k runs past the list. An empty
// list gives the whole text as one piece. For example, 10 bytes with sizes {3, 1} give pieces of
// 3, 1, 1, 1, 1, 1, 1 and 1 bytes. Empty bytes give an empty plan.
ChunkPlan CutPlan(const std::string& bytes, const std::vector<std::size_t>& sizes, int delayMs) {
    ChunkPlan plan;
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
        std::size_t size = sizes.empty() ? bytes.size() : sizes[std::min(k, sizes.size() - 1)];
        // A size of 0 is raised to 1; otherwise at would never advance and the loop would not end.
        size = std::max<std::size_t>(size, 1);
        // substr stops at the end of the text, so the last piece can be shorter than its size.
        plan.push_back({bytes.substr(at, size), delayMs});
        at += size;
    }
    return plan;
}

// Each piece runs up to and including its LF, with CR kept as data. A final line without an LF
// becomes its own piece: "a\r\nb" gives "a\r\n" and "b". Empty text gives no pieces.
ChunkPlan LinePlan(const std::string& text, int delayMs) {
    ChunkPlan plan;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        plan.push_back({text.substr(at, end - at), delayMs});
        at = end;
    }
    return plan;
}

// TakeBytes matches these rules by prefix in list order. Pause and Resume set paused_ when their
// rule matches, even if the reply is empty.
std::vector<AnswerRule> DefaultAnswers() {
    using S = AnswerRule::Stream;
    // First match wins: the end record before the other data records.
    return {
        {"$PZRQC,P", "FLASH MODE READY", S::Pause},  // enter flash mode: the stream stops
        {"$PZRQC,E", "ERASED FLASH    ", S::Keep},
        {"  *", "ERASE PAGES OK  ", S::Keep},
        {":00000001FF", "", S::Resume},       // end record: not answered, stream again
        {":", "RECORD  {addr} OK", S::Keep},  // characters 8..11 echo the record's address
        {"$PZRQC,", "", S::Keep},             // hold, page, pass-through, adapter, tach
    };
}

std::vector<AnswerRule> FlashImageAnswers() {
    std::vector<AnswerRule> rules = DefaultAnswers();
    // Placed first, this rule takes the end record before DefaultAnswers' own silent end-record
    // rule, so the end record is answered and still resumes the stream.
    rules.insert(rules.begin(), {":00000001FF", "RECORD  0000 OK", AnswerRule::Stream::Resume});
    return rules;
}

std::string ReplyFor(const AnswerRule& rule, const std::string& command) {
    // An empty reply stays empty instead of becoming 16 blanks; TakeBytes treats empty as no
    // answer.
    if (rule.reply.empty()) return {};
    std::string reply = rule.reply;
    if (const auto at = reply.find("{addr}"); at != std::string::npos)
        reply.replace(at, 6, command.size() >= 7 ? command.substr(3, 4) : std::string("????"));
    reply.resize(kReplySize, ' ');
    return reply;
}

SimUnit::SimUnit() : rules_(DefaultAnswers()) {
    // If eventfd fails, kickFd_ stays -1 and Kick then does nothing.
    kickFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SimUnit::~SimUnit() {
    // The worker is joined before the eventfd is closed, because Run polls kickFd_.
    Stop();
    if (kickFd_ >= 0) ::close(kickFd_);
}

// The message reads errno, so Fail must be called right after the failing call. It closes fd_ and
// sets kind_ back to None, so a later Start is not refused.
bool SimUnit::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    kind_ = Kind::None;
    return false;
}

// The master stays in fd_ and the terminal side's path goes to ptyPath_, for the program to open.
// The master is made non-blocking before the worker starts.
bool SimUnit::StartPty() {
    if (kind_ != Kind::None) return false;
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return Fail("openpty");
    fd_ = master;
    kind_ = Kind::Pty;
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ::close(slave);
        return Fail("ptsname");
    }
    ptyPath_ = name;
    // Raw, so the bytes pass unchanged even before the program sets the line up itself. The terminal
    // side is then closed: it counts as "peer present" only while the program holds it open.
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    return StartWorker();
}

// The listener is bound to 127.0.0.1. When the port is 0 the kernel picks one, and getsockname
// reads it back into port_.
bool SimUnit::StartTcp(std::uint16_t port) {
    if (kind_ != Kind::None) return false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Fail("socket");
    kind_ = Kind::Tcp;
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = Loopback(port);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return Fail("bind");
    if (::listen(fd_, 4) != 0) return Fail("listen");
    socklen_t len = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return Fail("getsockname");
    port_ = ntohs(addr.sin_port);
    return StartWorker();
}

// With sendToPort, the peer is fixed and counts as present from the start. Without it,
// ReadFromPeer learns the peer from the first loopback datagram.
bool SimUnit::StartUdp(std::uint16_t localPort, std::uint16_t sendToPort) {
    if (kind_ != Kind::None) return false;
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return Fail("socket");
    kind_ = Kind::Udp;
    sockaddr_in addr = Loopback(localPort);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return Fail("bind");
    socklen_t len = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return Fail("getsockname");
    port_ = ntohs(addr.sin_port);
    if (sendToPort != 0) {
        udpPeer_ = Loopback(sendToPort);
        udpPeerKnown_ = true;
        udpFixedPeer_ = true;
    }
    return StartWorker();
}

bool SimUnit::StartWorker() {
    if (!worker_.Start([this](io::Worker& self) { Run(self); })) {
        // errno is set so that Fail's message names a reason.
        errno = EBUSY;
        return Fail("worker");
    }
    return true;
}

// The worker is joined before the descriptors it uses are closed. Afterwards the unit can be
// started again. The plan, the record and the counters are kept, and SetPeer(false) wakes any
// WaitForNoPeer.
void SimUnit::Stop() {
    worker_.StopAndJoin(std::chrono::hours(1));
    if (client_ >= 0) ::close(client_);
    if (fd_ >= 0) ::close(fd_);
    client_ = -1;
    fd_ = -1;
    kind_ = Kind::None;
    SetPeer(false);
}

// Adds 1 to the eventfd counter. Run polls kickFd_ and drains it, so this cuts the current poll
// wait short. A failed write is ignored.
void SimUnit::Kick() {
    if (kickFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(kickFd_, &one, sizeof one);
}

// The pieces go through planScan_ in order. After each piece, it records whether the stream then
// stands at a record end. planScan_ keeps its state across calls, so a record split over two Serve
// calls is still seen. loop_ takes the value from the latest call.
void SimUnit::Serve(const ChunkPlan& plan, bool loop) {
    {
        std::lock_guard lock(mx_);
        plan_.insert(plan_.end(), plan.begin(), plan.end());
        for (const Chunk& piece : plan) {
            planScan_.Feed(piece.bytes);
            // recordEnds_ stays aligned index for index with plan_, which QueueDueChunks relies
            // on.
            recordEnds_.push_back(planScan_.AtRecordEnd());
        }
        loop_ = loop;
    }
    Kick();
}

void SimUnit::SetAnswers(std::vector<AnswerRule> rules) {
    std::lock_guard lock(mx_);
    rules_ = std::move(rules);
}

void SimUnit::SetSwitchStatusPeriod(milliseconds period) {
    {
        std::lock_guard lock(mx_);
        switchPeriod_ = period;
        // With the reset, QueueSwitchStatuses starts a fresh period on its next turn instead of
        // waiting out the old one.
        nextSwitchStatus_.reset();
    }
    Kick();
}

void SimUnit::SetStreamPaused(bool paused) {
    {
        std::lock_guard lock(mx_);
        paused_ = paused;
    }
    Kick();
}

bool SimUnit::PeerPresent() const {
    std::lock_guard lock(mx_);
    return peer_;
}

std::string SimUnit::Received() const {
    std::lock_guard lock(mx_);
    return received_;
}

std::vector<std::string> SimUnit::Commands() const {
    std::lock_guard lock(mx_);
    return commands_;
}

std::size_t SimUnit::ChunksSent() const {
    std::lock_guard lock(mx_);
    return chunksSent_;
}

std::size_t SimUnit::IdleWaits() const {
    std::lock_guard lock(mx_);
    return idleWaits_;
}

std::vector<std::string> SimUnit::Replies() const {
    std::lock_guard lock(mx_);
    return replies_;
}

int SimUnit::Connections() const {
    std::lock_guard lock(mx_);
    return connections_;
}

// A half-received command is dropped too, so bytes after the clear start a new command. Counters
// such as chunksSent_ and connections_ are kept.
void SimUnit::ClearRecord() {
    std::lock_guard lock(mx_);
    received_.clear();
    pendingCommand_.clear();
    commands_.clear();
    replies_.clear();
}

// Every state change notifies changed_. wait_for with a predicate rechecks it after spurious
// wake-ups and returns its last value.
bool SimUnit::WaitForReceived(std::size_t bytes, milliseconds timeout) const {
    std::unique_lock lock(mx_);
    return changed_.wait_for(lock, timeout, [&] { return received_.size() >= bytes; });
}

bool SimUnit::WaitForCommands(std::size_t count, milliseconds timeout) const {
    std::unique_lock lock(mx_);
    return changed_.wait_for(lock, timeout, [&] { return commands_.size() >= count; });
}

bool SimUnit::WaitForChunksSent(std::size_t count, milliseconds timeout) const {
    std::unique_lock lock(mx_);
    // Also requires out_ to be empty, so this holds only once the pieces were written to the peer,
    // not merely queued.
    return changed_.wait_for(lock, timeout, [&] { return chunksSent_ >= count && out_.empty(); });
}

bool SimUnit::WaitForPeer(milliseconds timeout) const {
    std::unique_lock lock(mx_);
    return changed_.wait_for(lock, timeout, [&] { return peer_; });
}

bool SimUnit::WaitForNoPeer(milliseconds timeout) const {
    std::unique_lock lock(mx_);
    return changed_.wait_for(lock, timeout, [&] { return !peer_; });
}

// Returns early when nothing changed, so CheckPeer can call it every turn without resetting due_.
void SimUnit::SetPeer(bool present) {
    {
        std::lock_guard lock(mx_);
        if (peer_ == present) return;
        peer_ = present;
        // A new peer starts the stream afresh from the next piece; what was queued for the old one
        // is dropped.
        due_.reset();
        if (!present) out_.clear();
    }
    changed_.notify_all();
}

// A zero-timeout poll on the master: POLLHUP is reported while no process holds the terminal side
// open. A poll error counts as no peer.
bool SimUnit::ProbePtyPeer() const {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    return (p.revents & POLLHUP) == 0;
}

bool SimUnit::CheckPeer() {
    bool present = false;
    switch (kind_) {
        case Kind::Pty:
            present = ProbePtyPeer();
            break;
        case Kind::Tcp:
            present = client_ >= 0;
            break;
        case Kind::Udp:
            present = udpPeerKnown_;
            break;
        case Kind::None:
            break;
    }
    SetPeer(present);
    return present;
}

void SimUnit::AcceptClient() {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // Called when the listener polls readable; if accept fails, nothing changes.
    const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // The program reconnects after a disconnect: the newest connection is the program.
    DropClient();
    client_ = fd;
    {
        std::lock_guard lock(mx_);
        ++connections_;
    }
    changed_.notify_all();
}

void SimUnit::DropClient() {
    if (client_ < 0) return;
    ::close(client_);
    client_ = -1;
    SetPeer(false);
}

// Everything runs under one hold of mx_. The raw bytes are appended to received_ and given to the
// switch module. They are then split into commands at CR or LF, skipping NUL bytes and empty
// lines. Each command is recorded, passed to the switch module as a line, and matched by prefix
// against rules_ in order. The first matching rule may pause or resume the stream, and its
// non-empty reply goes to both replies_ and out_.
void SimUnit::TakeBytes(const char* data, std::size_t size) {
    {
        std::lock_guard lock(mx_);
        received_.append(data, size);
        // Binary switch frames carry no line end; the module looks for them in the bytes themselves.
        const auto answer = [&](std::string status) {
            if (status.empty()) return;
            QueueSwitchStatus(std::move(status));
            // Any switch answer also restarts the periodic timer, so a repeat does not follow
            // right behind it.
            nextSwitchStatus_ = Clock::now() + switchPeriod_;
        };
        answer(switches_.TakeBytes(std::string_view(data, size)));
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (c == '\0') continue;
            if (c != '\r' && c != '\n') {
                // Characters beyond kLongestCommand are dropped, but the command still ends at the
                // next CR or LF.
                if (pendingCommand_.size() < kLongestCommand) pendingCommand_.push_back(c);
                continue;
            }
            if (pendingCommand_.empty()) continue;
            const std::string command = std::move(pendingCommand_);
            // A moved-from string has unspecified contents, so it is cleared explicitly before the
            // next command builds up.
            pendingCommand_.clear();
            commands_.push_back(command);
            answer(switches_.TakeLine(command));
            const auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const AnswerRule& r) {
                // An empty prefix matches every command.
                return command.compare(0, r.prefix.size(), r.prefix) == 0;
            });
            if (rule == rules_.end()) continue;
            if (rule->stream == AnswerRule::Stream::Pause) paused_ = true;
            if (rule->stream == AnswerRule::Stream::Resume) paused_ = false;
            std::string reply = ReplyFor(*rule, command);
            if (reply.empty()) continue;
            replies_.push_back(reply);
            out_.push_back(std::move(reply));
        }
    }
    changed_.notify_all();
}

// Reads at most kReadsPerWake times per call, so a busy peer cannot hold up the loop.
void SimUnit::ReadFromPeer() {
    char buf[4096];
    for (int i = 0; i < kReadsPerWake; ++i) {
        if (kind_ == Kind::Udp) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) return;
            // Only a loopback sender becomes the reply address, and only when none was fixed. Its
            // bytes are taken in either case.
            if (!udpFixedPeer_ && IsLoopback(from)) {
                udpPeer_ = from;
                udpPeerKnown_ = true;
            }
            TakeBytes(buf, static_cast<std::size_t>(n));
            continue;
        }
        const int fd = kind_ == Kind::Tcp ? client_ : fd_;
        if (fd < 0) return;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            TakeBytes(buf, static_cast<std::size_t>(n));
            continue;
        }
        // EAGAIN means the input is drained. After EINTR this turn ends, and the next poll tries
        // again.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // End of the connection (TCP), or the terminal side closed (pty: EIO).
        if (kind_ == Kind::Tcp) DropClient();
        return;
    }
}

// When looping, the rest of the plan is not counted. Example: out_ holds 5 and 3 bytes, the pieces
// from next_ onward hold 10, and the kernel queue holds 2, giving 20.
std::size_t SimUnit::UnsentBytes() const {
    std::lock_guard lock(mx_);
    std::size_t n = 0;
    for (const std::string& piece : out_) n += piece.size();
    if (!loop_) {
        for (std::size_t k = next_; k < plan_.size(); ++k) n += plan_[k].bytes.size();
    }
    int queued = 0;
    if (kind_ == Kind::Tcp && client_ >= 0 && ::ioctl(client_, SIOCOUTQ, &queued) == 0 && queued > 0)
        n += static_cast<std::size_t>(queued);
    return n;
}

// Due pieces move from plan_ to out_, at most kChunksPerTurn per call and never past
// kMaxWaitingPieces waiting. A piece's due time is fixed when it becomes next, as now plus its
// delayMs, so delays of 100 ms each send pieces roughly 100, 200, 300 ms after the peer appears.
void SimUnit::QueueDueChunks(Clock::time_point now) {
    {
        std::lock_guard lock(mx_);
        // A pause keeps next_ and due_, so resuming continues with the same piece.
        if (paused_ || plan_.empty()) return;
        for (int i = 0; i < kChunksPerTurn && out_.size() < kMaxWaitingPieces; ++i) {
            if (next_ >= plan_.size()) {
                if (!loop_) {
                    due_.reset();
                    midRecord_ = false;  // the stream is over: a record cut short stays so
                    QueueDueStatus();
                    break;
                }
                next_ = 0;
            }
            // A negative delay counts as 0.
            if (!due_) due_ = now + milliseconds(std::max(0, plan_[next_].delayMs));
            if (*due_ > now) break;
            out_.push_back(plan_[next_].bytes);
            // midRecord_ follows the piece just queued, so a switch status is held back while the
            // stream stops inside a record.
            midRecord_ = !recordEnds_[next_];
            if (!midRecord_) QueueDueStatus();
            ++chunksSent_;
            ++next_;
            due_.reset();
        }
        // Stopped by the turn's or the backlog's limit: the next piece gets its time now, so that the
        // loop comes back for it instead of sleeping its idle wait.
        const bool more = next_ < plan_.size() || loop_;
        if (!due_ && more) {
            // When looping past the end, the next piece is the plan's first.
            const std::size_t k = next_ < plan_.size() ? next_ : 0;
            due_ = now + milliseconds(std::max(0, plan_[k].delayMs));
        }
    }
    changed_.notify_all();
}

// Repeats the status of the commanded banks once per switchPeriod_. The first call after a reset
// only starts the period, unless the period is zero.
void SimUnit::QueueSwitchStatuses(Clock::time_point now) {
    {
        std::lock_guard lock(mx_);
        if (paused_ || switches_.Empty()) return;
        if (!nextSwitchStatus_) nextSwitchStatus_ = now + switchPeriod_;
        if (*nextSwitchStatus_ > now) return;
        QueueSwitchStatus(switches_.Statuses());
        nextSwitchStatus_ = now + switchPeriod_;
    }
    changed_.notify_all();
}

// Only a flag is kept, not the text. QueueDueStatus later reads all banks afresh, so several held
// statuses go out as one.
void SimUnit::QueueSwitchStatus(std::string status) {
    if (midRecord_)
        statusDue_ = true;
    else
        out_.push_back(std::move(status));
}

void SimUnit::QueueDueStatus() {
    if (!statusDue_) return;
    statusDue_ = false;
    out_.push_back(switches_.Statuses());
}

// Writes from the front of out_, at most kChunksPerTurn pieces per call. On a stream, a partial
// write erases what went and leaves the rest at the front. On UDP each piece is one datagram, and
// an error other than EAGAIN discards it as well.
void SimUnit::Flush() {
    for (int i = 0; i < kChunksPerTurn; ++i) {
        std::unique_lock lock(mx_);
        if (out_.empty()) return;
        std::string& front = out_.front();
        ssize_t n = 0;
        if (kind_ == Kind::Udp) {
            if (!udpPeerKnown_) return;
            n = ::sendto(fd_, front.data(), front.size(), 0, reinterpret_cast<const sockaddr*>(&udpPeer_),
                         sizeof udpPeer_);
            if (n < 0 && errno == EAGAIN) return;
            out_.pop_front();  // a datagram goes whole or not at all
        } else {
            const int fd = kind_ == Kind::Tcp ? client_ : fd_;
            if (fd < 0) return;
            // For an empty piece n stays 0, so it is popped below without a write.
            if (!front.empty()) {
                n = kind_ == Kind::Tcp ? ::send(fd, front.data(), front.size(), MSG_NOSIGNAL)
                                       : ::write(fd, front.data(), front.size());
            }
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) return;
                // mx_ must be released first, because DropClient calls SetPeer, which locks mx_.
                lock.unlock();
                if (kind_ == Kind::Tcp) DropClient();
                return;
            }
            front.erase(0, static_cast<std::size_t>(n));
            if (front.empty()) out_.pop_front();
        }
        // Unlocking before notifying lets woken waiters take mx_ at once.
        lock.unlock();
        changed_.notify_all();
    }
}

// fds[0] is the worker's stop wake-up and fds[1] the kick eventfd; on TCP fds[2] is the listener.
// The poll timeout is the nearest due time, capped at kIdleWaitMs.
void SimUnit::Run(io::Worker& self) {
    while (!self.StopRequested()) {
        const auto now = Clock::now();
        const bool peer = CheckPeer();
        if (peer) QueueDueChunks(now);
        if (peer) QueueSwitchStatuses(now);
        if (peer) Flush();

        // Four entries at most: wake, kick, listener and client on TCP.
        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {self.WakeFd(), POLLIN, 0};
        fds[count++] = {kickFd_, POLLIN, 0};
        bool pending = false;
        int timeoutMs = kIdleWaitMs;
        {
            std::lock_guard lock(mx_);
            pending = !out_.empty();
            // While too much waits for the peer, only its readiness (POLLOUT) wakes us.
            if (due_ && !paused_ && out_.size() < kMaxWaitingPieces) {
                const auto left = std::chrono::duration_cast<milliseconds>(*due_ - now).count();
                timeoutMs = static_cast<int>(std::clamp<long long>(left, 0, kIdleWaitMs));
            }
            if (nextSwitchStatus_ && !paused_ && !switches_.Empty()) {
                const auto left = std::chrono::duration_cast<milliseconds>(*nextSwitchStatus_ - now).count();
                timeoutMs =
                    std::min(timeoutMs, static_cast<int>(std::clamp<long long>(left, 0, kIdleWaitMs)));
            }
        }
        // POLLOUT is asked for only while something waits; otherwise a writable peer would end
        // every poll at once.
        const short out = pending ? POLLOUT : 0;
        nfds_t peerIndex = 0;
        switch (kind_) {
            case Kind::Pty:
                if (peer) {
                    peerIndex = count;
                    fds[count++] = {fd_, static_cast<short>(POLLIN | out), 0};
                } else {
                    // With no peer the master is not polled, since its POLLHUP would end the poll
                    // at once. Instead the loop probes again every kPtyProbeMs.
                    timeoutMs = std::min(timeoutMs, kPtyProbeMs);
                }
                break;
            case Kind::Tcp:
                fds[count++] = {fd_, POLLIN, 0};
                if (client_ >= 0) {
                    peerIndex = count;
                    fds[count++] = {client_, static_cast<short>(POLLIN | out), 0};
                }
                break;
            case Kind::Udp:
                peerIndex = count;
                // UDP always polls for input, because the first datagram is what makes the peer
                // known.
                fds[count++] = {fd_, static_cast<short>(POLLIN | (peer ? out : 0)), 0};
                break;
            case Kind::None:
                return;
        }
        const int ready = ::poll(fds, count, timeoutMs);
        // A poll error other than EINTR ends the worker.
        if (ready < 0 && errno != EINTR) return;
        // Only full idle sleeps count; a timeout shortened by a due time does not.
        if (ready == 0 && timeoutMs == kIdleWaitMs) {
            std::lock_guard lock(mx_);
            ++idleWaits_;
        }
        // A single read resets the eventfd counter to zero, so it stops reporting readable.
        if (fds[1].revents & POLLIN) {
            std::uint64_t drain = 0;
            [[maybe_unused]] auto n = ::read(kickFd_, &drain, sizeof drain);
        }
        if (kind_ == Kind::Tcp && (fds[2].revents & POLLIN)) AcceptClient();
        // peerIndex 0 means no peer entry, since index 0 always holds the wake fd. POLLHUP and
        // POLLERR also lead to a read, which then sees the end or the error.
        if (peerIndex != 0 && (fds[peerIndex].revents & (POLLIN | POLLHUP | POLLERR))) ReadFromPeer();
    }
}

}  // namespace sim
