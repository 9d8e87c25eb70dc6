#pragma once
// "$PZRQN" sentences: an NMEA 2000 message carried as hexadecimal text,
// "$PZRQN,<PGN 6 hex>,<time stamp 8 hex, ms>,<source 2 hex>,<payload pairs>*<checksum>".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/N2kMessage.h"
#include "decode/SentencePrefix.h"

class CData_ViewerDlg;

namespace decode {

// From the "$" at start: the index of the first "*" when both checksum digits are there and the XOR of
// the characters between "$" and "*" matches them; otherwise 0.
std::size_t CheckNmeaChecksum(std::string_view text, std::size_t start);

// Up to `width` characters from `at` (none past `end`) read as a hexadecimal number: leading blanks
// and a sign are skipped and reading stops at the first non-digit (either case). Negative values give
// 0, values above 7FFFFFFF give 7FFFFFFF.
std::int32_t ReadHexField(std::string_view text, std::size_t at, std::size_t width, std::size_t end);

// A hex sentence's PGN as the dispatch table knows it.
struct HexPgnRule {
    std::uint32_t pgn;  // in the sentence
    int pairs;          // payload pairs read
    bool formatted;     // false: only the time stamp is taken
};
const HexPgnRule* FindHexPgnRule(std::uint32_t pgn);

// The most payload pairs a hex sentence's rule reads.
constexpr int kLongestHexPayload = 30;

// Fills msg from the sentence [start, star): PGN and the rule's payload pairs; pairs that run into
// the "*" read as 0xFF, and so do the bytes after them up to the longest hex payload, so a message
// reused for the next sentence keeps nothing of the one before. Returns the time stamp.
std::int32_t BuildHexMessage(std::string_view text, std::size_t start, std::size_t star,
                             const HexPgnRule& rule, N2kMessage& msg);

// Builds the message of one sentence by its rule and hands it to the formatter when the rule has one.
// Returns the time stamp.
std::int32_t DecodeHexSentence(CData_ViewerDlg& dlg, std::string_view text, std::size_t start,
                               std::size_t star, const HexPgnRule& rule, N2kMessage& msg);

// Walks the sentences from `pos`, calling take(start, star) for each complete sentence whose checksum
// matches. A complete sentence with a wrong checksum is skipped; a "$" before a sentence's "*" starts
// the search again there. Returns the index to keep from: an unfinished sentence (or a trailing part of
// "$PZRQN,"), or the end of the text.
template <class Take>
std::size_t WalkHexSentences(std::string_view text, std::size_t pos, Take&& take) {
    constexpr std::string_view kPrefix = "$PZRQN,";
    const std::size_t n = text.size();
    while (pos < n) {
        const std::size_t s = text.find(kPrefix, pos);
        if (s == std::string_view::npos) return TrailingPrefixStart(text, pos, kPrefix);  // a cut prefix
        const std::size_t star = text.find('*', s + kPrefix.size());
        const std::size_t dollar = text.find('$', s + 1);
        if (dollar < star) {
            pos = dollar;  // this sentence was cut short; the next one starts there
            continue;
        }
        if (star == std::string_view::npos || star + 2 >= n) return s;
        if (CheckNmeaChecksum(text, s) == star) take(s, star);
        pos = star + 1;
    }
    return n;
}

// Decodes every sentence from `pos`: builds each listed PGN's message and hands it to its formatter,
// and sets the link-time title from the last time stamp. Returns the keep index of WalkHexSentences.
std::size_t DecodeHexSentences(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos);

}  // namespace decode
