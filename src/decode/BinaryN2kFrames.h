#pragma once
// Reading binary NMEA 2000 frames out of received blocks. A DLE state machine: 10 10 is one 0x10 byte,
// 10 02 starts a frame, 10 03 ends it. Only whole frames come out; a frame cut by the end of a block is
// finished with the next block.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/N2kFrameBuilder.h"
#include "decode/N2kMessage.h"

namespace decode {

// A frame's fields as the walk found them.
struct N2kFrame {
    std::uint8_t command = 0;
    std::uint32_t pgn = 0;
    std::uint32_t timestamp = 0;  // 0 for frames to send (0x94)
    std::span<const std::uint8_t> data;
};

// Reads the fields of an unstuffed body (command byte first, checksum last). False when the command is
// neither 0x93 nor 0x94, the body is too short for its fields, its declared data and the checksum
// after them, or the bytes from the command through the checksum do not sum to 0 modulo 256.
bool ReadN2kFrameBody(std::span<const std::uint8_t> body, N2kFrame& frame);

class N2kFrameReader {
  public:
    // An unfinished frame is carried at most this many received bytes; a longer one is dropped.
    static constexpr std::size_t kMaxCarry = 600;

    // Walks carry + block, calling take(const N2kFrame&) for every whole frame in order; afterwards
    // carry holds the received bytes of an unfinished frame (from its DLE STX), or nothing.
    template <class Take>
    static void Walk(std::vector<std::uint8_t>& carry, std::span<const std::uint8_t> block, Take&& take);

  private:
    enum class State { Idle, IdleDle, Body, BodyDle };
};

template <class Take>
void N2kFrameReader::Walk(std::vector<std::uint8_t>& carry, std::span<const std::uint8_t> block,
                          Take&& take) {
    std::array<std::uint8_t, 300> body;  // the longest body: 14 bytes and 255 data bytes
    std::size_t size = 0;
    State state = State::Idle;
    std::size_t frameStart = 0;  // index in carry + block of the current frame's DLE STX
    const std::size_t carried = carry.size();
    const std::size_t total = carried + block.size();
    for (std::size_t k = 0; k < total; ++k) {
        const std::uint8_t b = k < carried ? carry[k] : block[k - carried];
        switch (state) {
            case State::Idle:
                state = b == kDle ? State::IdleDle : State::Idle;
                break;
            case State::IdleDle:
                // Outside a frame a DLE may still be the second half of a doubled data byte of a frame
                // this block joined late; taking 10 02 as a start anyway loses nothing, since a false
                // start ends at the next real DLE STX.
                if (b == kStx) {
                    state = State::Body;
                    size = 0;
                    frameStart = k - 1;
                } else if (b != kDle) {
                    state = State::Idle;
                }
                break;
            case State::Body:
                if (b == kDle) {
                    state = State::BodyDle;
                } else if (size < body.size()) {
                    body[size++] = b;
                } else {
                    state = State::Idle;  // longer than any frame: not a frame
                }
                break;
            case State::BodyDle:
                if (b == kDle && size < body.size()) {
                    body[size++] = b;
                    state = State::Body;
                } else if (b == kEtx) {
                    N2kFrame frame;
                    if (ReadN2kFrameBody({body.data(), size}, frame)) take(frame);
                    state = State::Idle;
                } else if (b == kStx) {
                    state = State::Body;  // a new frame starts: the one before was cut
                    size = 0;
                    frameStart = k - 1;
                } else {
                    state = State::Idle;
                }
                break;
        }
    }
    // Carry the unfinished frame's received bytes, when it can still become a frame.
    std::vector<std::uint8_t> rest;
    if ((state == State::Body || state == State::BodyDle) && total - frameStart <= kMaxCarry) {
        rest.reserve(total - frameStart);
        for (std::size_t k = frameStart; k < total; ++k)
            rest.push_back(k < carried ? carry[k] : block[k - carried]);
    } else if (state == State::IdleDle) {
        rest.push_back(kDle);  // a DLE at the very end may start the next frame
    }
    carry.swap(rest);
}

// The PGNs binary frames are dispatched for.
bool IsListedBinaryPgn(std::uint32_t pgn);

}  // namespace decode
