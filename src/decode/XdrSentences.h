#pragma once
// "$IIXDR" transducer sentences: one channel value each, in fixed columns
// ("$IIXDR,G,123.4#80,G,OIL TEMP5*1C" and a CR).
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "decode/SentencePrefix.h"

class CData_ViewerDlg;

namespace decode {

struct XdrSentence {
    int channel = 0;         // the hex digit before "*"
    std::string_view value;  // from after the second comma up to and including the third
    std::string_view name;   // the 7 characters after the fourth comma
    std::string_view line;   // the 33 characters from "$"
};

// XOR of the characters in [from, to).
unsigned char XorOf(std::string_view text, std::size_t from, std::size_t to);

// Checks the sentence found at i (i + 32 < text.size()); true and fills out when it is taken.
bool ReadXdrSentence(std::string_view text, std::size_t i, XdrSentence& out);

struct XdrWalk {
    std::size_t lastFind = 0;  // the last sentence start found (0 when none)
    // What this decoder still needs: an unfinished sentence or a cut "$IIXDR," at the end; the text's
    // size when it is done with all of it. A text too short to be looked at is needed whole.
    std::size_t keep = 0;
};

// Walks every sentence of the text from `pos` in order, calling take(const XdrSentence&) for each one
// taken.
template <class Take>
XdrWalk WalkXdrSentencesFrom(std::string_view text, std::size_t pos, Take&& take) {
    constexpr std::string_view kPrefix = "$IIXDR,";
    const std::size_t n = text.size();
    XdrWalk walk;
    walk.keep = std::min(pos, n);
    if (n < 34) return walk;
    std::size_t i = text.find(kPrefix, pos);
    if (i == std::string_view::npos) {
        walk.keep = TrailingPrefixStart(text, pos, kPrefix);
        return walk;
    }
    walk.lastFind = i;
    while (i + 32 < n) {
        XdrSentence sentence;
        const bool taken = ReadXdrSentence(text, i, sentence);
        if (taken) take(sentence);
        // Search again from this sentence's "*"; after a sentence that was not taken, just past its "$",
        // so that a sentence cut short does not take the whole next one with it.
        const std::size_t from = taken ? i + 29 : i + 1;
        const std::size_t next = text.find(kPrefix, from);
        if (next == std::string_view::npos) {
            walk.keep = TrailingPrefixStart(text, from, kPrefix);
            return walk;
        }
        i = walk.lastFind = next;
    }
    walk.keep = i;  // fewer than 33 characters from its "$": unfinished
    return walk;
}

// The walk from the start; returns the index ParseXdrSentences keeps from: the last find (the last
// sentence is looked at again with what follows it), or 0 when nothing was found or the text is too
// short.
template <class Take>
std::size_t WalkXdrSentences(std::string_view text, Take&& take) {
    return WalkXdrSentencesFrom(text, 0, std::forward<Take>(take)).lastFind;
}

// Applies every taken sentence from `pos` to its channel. asShown, when given, tells the sentences
// whose value holds the display characters as they were shown (calibration done).
XdrWalk DecodeXdrSentencesFrom(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos,
                               bool (*asShown)(std::string_view line) = nullptr);
// The same from the start; returns the keep index as WalkXdrSentences does.
std::size_t DecodeXdrSentences(CData_ViewerDlg& dlg, std::string_view text);

}  // namespace decode
