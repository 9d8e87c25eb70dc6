#pragma once
// A simulated instrument unit for tests and the demo: it serves a byte stream over a pseudo-terminal,
// a loopback TCP server or a loopback UDP peer, records every byte the program sends, and answers the
// unit commands it recognises, switch commands included (its switch module answers each with the bank's
// status and repeats every commanded bank's status each switch period). All of it runs on one worker
// thread; Stop (or the destructor) joins it.
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Worker.h"
#include "sim/SwitchModule.h"

namespace sim {

// Follows a stream of text lines and DLE STX .. DLE ETX frames, so that what goes between its records
// (a switch status) never lands inside one.
class RecordScan {
  public:
    void Feed(std::string_view bytes);
    // The bytes fed so far end where a record ends (or before any).
    bool AtRecordEnd() const { return !inFrame_ && !inLine_ && !dle_; }

  private:
    bool inFrame_ = false;
    bool inLine_ = false;
    bool dle_ = false;  // the last byte was a DLE that the next byte gives its meaning
};

// One piece of the stream: its bytes go out delayMs after the piece before them (the first piece
// delayMs after the peer is there). On UDP every piece is one datagram.
struct Chunk {
    std::string bytes;
    int delayMs = 0;
};
using ChunkPlan = std::vector<Chunk>;

// The whole text cut into pieces of the given sizes (the last size repeats), so that sentences can be
// split across reads at chosen places.
ChunkPlan CutPlan(const std::string& bytes, const std::vector<std::size_t>& sizes, int delayMs = 0);
// One piece per line, each with its line end as written in the text.
ChunkPlan LinePlan(const std::string& text, int delayMs = 0);

// What the unit answers to a command that begins with prefix. The reply is always 16 bytes (padded with
// blanks, cut at 16), the length of the program's reply read. An address of a data record ("{addr}",
// the four hex digits after ":10") may be echoed inside the reply.
struct AnswerRule {
    std::string prefix;
    std::string reply;  // empty: recorded, not answered
    enum class Stream { Keep, Pause, Resume } stream = Stream::Keep;
};
// The unit's own answers: flash mode, erase, data records (address echoed at characters 8..11), and
// the end record; the other commands (hold, page, pass-through, adapter, tach) get no answer.
std::vector<AnswerRule> DefaultAnswers();
// The unit's answers when it is loaded from a table image: the image's own end record, sent like its
// data records, is answered with its address "0000" (the loader's 15-byte end record then gets the
// same answer, which nobody waits for).
std::vector<AnswerRule> FlashImageAnswers();
// The 16-byte reply a rule gives for a command; empty when the rule answers nothing.
std::string ReplyFor(const AnswerRule& rule, const std::string& command);

class SimUnit {
  public:
    SimUnit();
    ~SimUnit();
    SimUnit(const SimUnit&) = delete;
    SimUnit& operator=(const SimUnit&) = delete;

    // Each Start opens one transport and starts the worker. False (with Error() set) on failure or when
    // already started.
    bool StartPty();                        // serves on a new pseudo-terminal; see PtyPath
    bool StartTcp(std::uint16_t port = 0);  // 127.0.0.1, 0 = any free port; see Port
    // A UDP peer bound to 127.0.0.1:localPort (0 = any). It sends to 127.0.0.1:sendToPort when one is
    // given, else to whoever sent to it last (nothing goes out before the first datagram arrives).
    bool StartUdp(std::uint16_t localPort = 0, std::uint16_t sendToPort = 0);
    void Stop();  // stops and joins; closes the transport

    const std::string& PtyPath() const { return ptyPath_; }
    std::uint16_t Port() const { return port_; }
    const std::string& Error() const { return error_; }

    // Adds pieces to the stream. With loop, the whole plan (all pieces given so far) starts again after
    // its last piece.
    void Serve(const ChunkPlan& plan, bool loop = false);
    void SetAnswers(std::vector<AnswerRule> rules);
    void SetStreamPaused(bool paused);
    // How often the switch module repeats the status of the banks commanded so far (default 3 s).
    void SetSwitchStatusPeriod(std::chrono::milliseconds period);

    // True while a program is at the other end: a TCP client is connected, the pty's terminal side is
    // open, or the UDP peer's address is known.
    bool PeerPresent() const;

    // Everything the program sent, as received; the commands found in it (split at CR or LF, empty
    // pieces and NUL bytes dropped); the pieces sent so far; the replies sent so far.
    std::string Received() const;
    std::vector<std::string> Commands() const;
    std::size_t ChunksSent() const;
    // Worker turns that slept a whole idle wait: nothing was due, or the backlog was at its limit and
    // the peer read nothing.
    std::size_t IdleWaits() const;
    std::vector<std::string> Replies() const;
    void ClearRecord();

    // Bounded waits for tests (true when the condition holds before the time-out).
    bool WaitForReceived(std::size_t bytes, std::chrono::milliseconds timeout) const;
    bool WaitForCommands(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForChunksSent(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForPeer(std::chrono::milliseconds timeout) const;
    bool WaitForNoPeer(std::chrono::milliseconds timeout) const;

    // Bytes served that have not reached the program's side yet: pieces still waiting here and, on
    // TCP, what the kernel still holds in this end's send queue.
    std::size_t UnsentBytes() const;

    // How many TCP clients were accepted so far.
    int Connections() const;

  private:
    enum class Kind { None, Pty, Tcp, Udp };
    bool StartWorker();
    void Run(io::Worker& self);
    void Kick();
    void AcceptClient();
    void ReadFromPeer();
    void TakeBytes(const char* data, std::size_t size);
    void QueueDueChunks(std::chrono::steady_clock::time_point now);
    void QueueSwitchStatuses(std::chrono::steady_clock::time_point now);
    // A switch status goes out at once when the stream sent so far ends at a record's end (pieces of a
    // raw-byte plan may end anywhere); else the status of every bank, as it is then, follows the piece
    // that ends the record (QueueDueStatus). mx_ held.
    void QueueSwitchStatus(std::string status);
    void QueueDueStatus();
    void Flush();
    void DropClient();
    bool ProbePtyPeer() const;
    bool CheckPeer();
    void SetPeer(bool present);
    bool Fail(const std::string& what);

    Kind kind_ = Kind::None;
    int fd_ = -1;      // pty master, TCP listener or UDP socket
    int client_ = -1;  // the accepted TCP connection
    int kickFd_ = -1;  // wakes the worker when work is added
    std::string ptyPath_;
    std::uint16_t port_ = 0;
    std::string error_;
    bool udpFixedPeer_ = false;

    mutable std::mutex mx_;
    mutable std::condition_variable changed_;
    ChunkPlan plan_;
    std::vector<bool> recordEnds_;  // per piece of the plan: the stream ends at a record's end after it
    RecordScan planScan_;           // over the pieces served so far, for the next ones' recordEnds_
    bool midRecord_ = false;        // the stream sent so far stops inside a record
    bool statusDue_ = false;        // a switch status waits for that record's end
    std::size_t next_ = 0;
    bool loop_ = false;
    bool paused_ = false;
    bool peer_ = false;
    std::optional<std::chrono::steady_clock::time_point> due_;
    std::deque<std::string> out_;
    std::string received_;
    std::string pendingCommand_;
    std::vector<std::string> commands_;
    std::vector<std::string> replies_;
    std::vector<AnswerRule> rules_;
    SwitchModule switches_;
    std::chrono::milliseconds switchPeriod_{3000};
    std::optional<std::chrono::steady_clock::time_point> nextSwitchStatus_;
    std::size_t chunksSent_ = 0;
    std::size_t idleWaits_ = 0;
    int connections_ = 0;
    sockaddr_in udpPeer_{};  // where UDP pieces and replies go, once known
    bool udpPeerKnown_ = false;

    io::Worker worker_;
};

}  // namespace sim
