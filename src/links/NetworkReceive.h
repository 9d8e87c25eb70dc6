#pragma once
// Receiving from a gateway socket with the 3-second wait of the network link.
#include <netinet/in.h>

#include <mutex>

namespace links {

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
};

// Receives up to size bytes: returns once size bytes have come, once the line has been quiet for
// quietGapMs after some came (or gatherMs after the first), or after waitMs with none. Returns the
// count (0 on a time-out with nothing received, or when size is below 1), -1 when the wait fails, -2
// on an exceptional condition, -3 when a receive fails or the peer has closed the stream; bytes
// received before such an end are returned first. A datagram is received whole into the start of the
// buffer; one longer than size counts as size. from (optional) receives the sender's address.
int ReceiveWithTimeout(int socket, char* buffer, int size, sockaddr_in* from, const ReceiveOptions& options);

}  // namespace links
