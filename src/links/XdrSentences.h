#pragma once
// "$IIXDR" transducer sentences: one channel value each, in fixed columns
// ("$IIXDR,G,123.4#80,G,OIL TEMP5*1C" and a CR).
#include <cstddef>
#include <string_view>

class CData_ViewerDlg;

namespace links {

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

// Walks every sentence of the text in order, calling take(const XdrSentence&) for each one taken.
// Returns the index the receive buffer keeps from: the last find (the last sentence is looked at again
// with what follows it), or 0 when nothing was found or the text is too short.
template <class Take>
std::size_t WalkXdrSentences(std::string_view text, Take&& take) {
    constexpr std::string_view kPrefix = "$IIXDR,";
    if (text.size() < 34) return 0;
    std::size_t i = text.find(kPrefix);
    if (i == std::string_view::npos) return 0;
    std::size_t last = i;
    while (i + 32 < text.size()) {
        XdrSentence sentence;
        const bool taken = ReadXdrSentence(text, i, sentence);
        if (taken) take(sentence);
        if (i + 33 >= text.size()) break;
        // Search again from this sentence's "*"; after a sentence that was not taken, just past its "$",
        // so that a sentence cut short does not take the whole next one with it.
        const std::size_t next = text.find(kPrefix, taken ? i + 29 : i + 1);
        if (next == std::string_view::npos) break;
        i = last = next;
    }
    return last;
}

// Applies every taken sentence to its channel; returns the keep index as WalkXdrSentences does.
std::size_t DecodeXdrSentences(CData_ViewerDlg& dlg, std::string_view text);

}  // namespace links
