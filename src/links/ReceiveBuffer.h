#pragma once
// The receive buffer of the text readers and of playback: what a read appends, and what is kept once
// the decoders have been through it. Each decoder goes on from its own mark, so text it has finished
// with is never decoded twice, and the buffer keeps only what a decoder still needs: an unfinished
// sentence.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "decode/SentencePrefix.h"

namespace links {

// Indices into the buffer where each decoder goes on; the text before a mark is done for it.
struct RxMarks {
    std::size_t xdr = 0;
    std::size_t hex = 0;
    std::size_t colour = 0;
};

// Unfinished text longer than this is no sentence (the longest sentence is well under it).
constexpr std::size_t kLongestSentence = 256;

// A read joins the buffer. When the buffer and the read together pass `limit`, the buffer first keeps only
// from its last sentence start ("$", "m0", "m1"), and that only when it is no longer than a sentence: the
// read itself is never thrown away.
void AppendReceived(std::string& rx, RxMarks& marks, std::string_view chunk, std::size_t limit);

// What each decoder still needs after a pass: an index of the buffer, its size when nothing.
struct RxKeeps {
    std::size_t xdr = std::string::npos;
    std::size_t hex = std::string::npos;
    std::size_t colour = std::string::npos;
    bool found = false;  // some decoder found its sentences; without that nothing is cut
};

// Start of an unfinished "$PZRQS" status sentence (one its search may still take with more text), or
// text.size().
std::size_t UnfinishedStatusStart(std::string_view text);

// Cuts the text every decoder (and the status search) is done with; the marks follow the text.
// finished, when given, gets the text cut: whole sentences, each handed out once.
void SettleReceived(std::string& rx, RxMarks& marks, const RxKeeps& keeps, std::string* finished = nullptr);

}  // namespace links
