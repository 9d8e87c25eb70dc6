/*
 * Picks unit status texts out of a read buffer without consuming it. Find locates the first
 * "$PZRQS,<letter>," of each letter, and a letter is taken only when enough text follows its "$".
 * The unchecked variant reads fixed columns and cuts at a delimiter, while the checked variant
 * lets CheckNmeaChecksum bound V, D and H. Both share TakeSwitches, whose S sentence carries no
 * checksum test.
 */
#include "decode/StatusSentences.h"

#include "decode/N2kHexSentences.h"

namespace decode {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view Clamped(std::string_view text, std::size_t from, std::size_t count) {
    // A start past the end gives an empty view instead of letting substr throw; substr itself cuts
    // a count that runs past the end.
    return from >= text.size() ? std::string_view{} : text.substr(from, count);
}

// Where the first sentence of `letter` ("$PZRQS,<letter>,") starts, or npos.
std::size_t Find(std::string_view text, char letter) {
    const std::size_t head = kStatusHead.size();
    // Every occurrence of the head is tried, so heads with other letters are passed over; the
    // letter and the comma must both lie inside the text.
    for (std::size_t p = text.find(kStatusHead); p != npos; p = text.find(kStatusHead, p + 1))
        if (p + head + 1 < text.size() && text[p + head] == letter && text[p + head + 1] == ',') return p;
    return npos;
}

// Where a sentence's text starts, after its head, its letter and a comma.
constexpr std::size_t kTextAt = kStatusHead.size() + 2;

void TakeSwitches(std::string_view text, StatusFinds& finds) {
    const std::size_t p = Find(text, 'S');
    if (p != npos && p + kStatusLength < text.size()) {
        finds.hasSwitches = true;
        finds.unitS = Clamped(text, p, 32);
        finds.switches = Clamped(text, p + kTextAt, 16);
    }
}

}  // namespace

std::string_view CutBefore(std::string_view text, std::size_t from, std::size_t count, char cut) {
    const std::string_view taken = Clamped(text, from, count);
    const std::size_t at = taken.find(cut);
    return at == npos ? std::string_view{} : taken.substr(0, at);
}

StatusFinds FindStatusSentences(std::string_view text) {
    StatusFinds finds;
    const std::size_t n = text.size();
    std::size_t p = Find(text, 'V');
    if (p == npos) {
        finds.versionAbsent = true;
    } else if (p + 17 < n) {
        finds.hasVersion = true;
        // The version is the text up to a comma within ten characters. Without such a comma it is
        // empty, but hasVersion is set all the same.
        finds.version = CutBefore(text, p + kTextAt, 10, ',');
    }
    p = Find(text, 'D');
    if (p != npos && p + 37 < n) {
        finds.hasUnitD = true;
        finds.unitD = Clamped(text, p, 32);
        // D and H texts each land between spaces, so with both present appended reads " D  H ".
        finds.appended += " ";
        finds.appended += CutBefore(text, p + kTextAt, 30, '*');
        finds.appended += " ";
    }
    p = Find(text, 'H');
    if (p != npos && p + kStatusLength < n) {
        finds.appended += " ";
        finds.appended += CutBefore(text, p + kTextAt, kStatusLength, '*');
        finds.appended += " ";
    }
    TakeSwitches(text, finds);
    return finds;
}

StatusFinds FindStatusSentencesChecked(std::string_view text) {
    StatusFinds finds;
    const std::size_t n = text.size();
    std::size_t p = Find(text, 'V');
    if (p == npos) {
        finds.versionAbsent = true;
    } else if (p + 34 < n && CheckNmeaChecksum(text.substr(p, 34), 0) != 0) {
        finds.hasVersion = true;
        finds.version = std::string(text.substr(p + kTextAt, 8)) + " ";
    }
    p = Find(text, 'D');
    if (p != npos && p + 37 < n) {
        finds.hasUnitD = true;
        finds.unitD = Clamped(text, p, 32);
        // k is the star's index from "$", and it is at least 9 because the head holds no "*". The
        // taken text runs from after the letter's comma to the star. unitD is set whether or not
        // the checksum passes.
        if (const std::size_t k = CheckNmeaChecksum(text.substr(p, 35), 0); k != 0) {
            finds.appended += " ";
            finds.appended += text.substr(p + kTextAt, k - kTextAt);
            finds.appended += " ";
        }
    }
    p = Find(text, 'H');
    if (p != npos && p + kStatusLength < n) {
        if (const std::size_t k = CheckNmeaChecksum(text.substr(p, kStatusLength), 0); k != 0) {
            finds.appended += " ";
            finds.appended += text.substr(p + kTextAt, k - kTextAt);
            finds.appended += " ";
        }
    }
    TakeSwitches(text, finds);
    return finds;
}

}  // namespace decode
