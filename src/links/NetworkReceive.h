#pragma once
// Receiving from a gateway socket with the 3-second wait of the network link.
#include <netinet/in.h>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace links {

// What a command took out of the socket before it was sent: bytes that came before the command's
// reply, which belong to the stream. The reader receives them before anything still in the socket, so
// no stream data is lost and the order stays. Guarded by the link's lock, like the socket.
class AheadOfReply {
  public:
    // At most this much is kept; beyond it the oldest goes (the reader is paused while a flash
    // operation runs, and every exchange of it takes out what the gateway sent meanwhile).
    static constexpr std::size_t kLimit = 256 * 1024;

    AheadOfReply();
    ~AheadOfReply();
    AheadOfReply(const AheadOfReply&) = delete;
    AheadOfReply& operator=(const AheadOfReply&) = delete;

    // One datagram, or one stretch of a stream.
    void Keep(std::string bytes);
    // Stream: up to size bytes, across stretches; datagram: the oldest datagram, cut to size. The count.
    int Take(char* buffer, int size, bool datagram);
    bool Empty() const { return parts_.empty(); }
    std::size_t Bytes() const { return bytes_; }
    void Clear();
    // Readable while something is kept: a reader waiting on the socket wakes for it too.
    int ReadyFd() const { return readyFd_; }

  private:
    void SetReady(bool ready);

    std::deque<std::string> parts_;
    std::size_t front_ = 0;  // bytes of the first part already taken
    std::size_t bytes_ = 0;  // bytes kept, not yet taken
    int readyFd_ = -1;
    bool ready_ = false;
};

// Moves what the socket holds at this moment into ahead: a command that waits for a reply calls it
// before it is sent, so that the reply it reads is what came after it. A datagram socket's last sender
// goes to from (optional), as if the reader had received them. The bytes moved.
std::size_t TakeQueued(int socket, bool datagram, AheadOfReply& ahead, sockaddr_in* from);

struct ReceiveOptions {
    int waitMs = 3000;  // the wait for the first bytes
    // Once bytes have come, a stream read ends when the line stays quiet this long (it is looked at
    // once per gap: a gap in which bytes came starts another): a slow gateway's frames are shown as
    // they come instead of after the whole read size has gathered.
    int quietGapMs = 30;
    // ... and at the latest this long after the first bytes, for a sender that never pauses that long.
    int gatherMs = 250;
    bool datagram = false;
    int wakeFd = -1;  // optional: a stop request ends the wait (as a time-out)
    // Optional: held around each receive only, never during the wait (the reader's link lock).
    std::mutex* receiveLock = nullptr;
    // Optional, guarded by receiveLock: received before the socket's own bytes.
    AheadOfReply* ahead = nullptr;
};

// Receives up to size bytes: returns once size bytes have come, once the line has been quiet for
// quietGapMs after some came (or gatherMs after the first), or after waitMs with none. Returns the
// count (0 on a time-out with nothing received, or when size is below 1), -1 when the wait fails, -2
// on an exceptional condition, -3 when a receive fails or the peer has closed the stream; bytes
// received before such an end are returned first. A datagram is received whole into the start of the
// buffer; one longer than size counts as size. from (optional) receives the sender's address.
int ReceiveWithTimeout(int socket, char* buffer, int size, sockaddr_in* from, const ReceiveOptions& options);

}  // namespace links
