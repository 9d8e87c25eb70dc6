#pragma once
// "$PZRQS" unit status sentences: V (version), D and H (texts shown in the title) and S (switch states).
// Only the first sentence of each letter in the buffer is looked at; the search never removes text.
#include <cstddef>
#include <string>
#include <string_view>

namespace decode {

// Every status sentence starts with this head and a letter. A sentence is taken only when the text holds
// more than kStatusLength characters from its "$": the length of the longest (H and S), so a search
// runs over at most that many characters after the last "$" a later read may still finish.
constexpr std::string_view kStatusHead = "$PZRQS,";
constexpr std::size_t kStatusLength = 48;

struct StatusFinds {
    bool versionAbsent = false;  // no "$PZRQS,V," at all
    bool hasVersion = false;     // a version text was taken
    std::string version;         // the new left title text
    std::string appended;        // " D-text  H-text " to add to the left title
    bool hasUnitD = false;
    std::string unitD;  // first 32 characters of the D sentence
    bool hasSwitches = false;
    std::string unitS;     // first 32 characters of the S sentence
    std::string switches;  // its 16 state characters
};

// The serial text and USB readers: fixed columns, no checksum.
StatusFinds FindStatusSentences(std::string_view text);
// The network reader: V, D and H must pass their checksums.
StatusFinds FindStatusSentencesChecked(std::string_view text);

// Characters [from, from + count) of text, clamped to the text, cut before the first `cut`; empty when
// `cut` is not among them.
std::string_view CutBefore(std::string_view text, std::size_t from, std::size_t count, char cut);

}  // namespace decode
