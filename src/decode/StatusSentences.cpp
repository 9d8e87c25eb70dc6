#include "decode/StatusSentences.h"

#include "decode/N2kHexSentences.h"

namespace decode {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view Clamped(std::string_view text, std::size_t from, std::size_t count) {
    return from >= text.size() ? std::string_view{} : text.substr(from, count);
}

void TakeSwitches(std::string_view text, StatusFinds& finds) {
    const std::size_t p = text.find("$PZRQS,S,");
    if (p != npos && p + 48 < text.size()) {
        finds.hasSwitches = true;
        finds.unitS = Clamped(text, p, 32);
        finds.switches = Clamped(text, p + 9, 16);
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
    std::size_t p = text.find("$PZRQS,V,");
    if (p == npos) {
        finds.versionAbsent = true;
    } else if (p + 17 < n) {
        finds.hasVersion = true;
        finds.version = CutBefore(text, p + 9, 10, ',');
    }
    p = text.find("$PZRQS,D,");
    if (p != npos && p + 37 < n) {
        finds.hasUnitD = true;
        finds.unitD = Clamped(text, p, 32);
        finds.appended += " ";
        finds.appended += CutBefore(text, p + 9, 30, '*');
        finds.appended += " ";
    }
    p = text.find("$PZRQS,H,");
    if (p != npos && p + 48 < n) {
        finds.appended += " ";
        finds.appended += CutBefore(text, p + 9, 48, '*');
        finds.appended += " ";
    }
    TakeSwitches(text, finds);
    return finds;
}

StatusFinds FindStatusSentencesChecked(std::string_view text) {
    StatusFinds finds;
    const std::size_t n = text.size();
    std::size_t p = text.find("$PZRQS,V,");
    if (p == npos) {
        finds.versionAbsent = true;
    } else if (p + 34 < n && CheckNmeaChecksum(text.substr(p, 34), 0) != 0) {
        finds.hasVersion = true;
        finds.version = std::string(text.substr(p + 9, 8)) + " ";
    }
    p = text.find("$PZRQS,D,");
    if (p != npos && p + 37 < n) {
        finds.hasUnitD = true;
        finds.unitD = Clamped(text, p, 32);
        if (const std::size_t k = CheckNmeaChecksum(text.substr(p, 35), 0); k != 0) {
            finds.appended += " ";
            finds.appended += text.substr(p + 9, k - 9);
            finds.appended += " ";
        }
    }
    p = text.find("$PZRQS,H,");
    if (p != npos && p + 48 < n) {
        if (const std::size_t k = CheckNmeaChecksum(text.substr(p, 48), 0); k != 0) {
            finds.appended += " ";
            finds.appended += text.substr(p + 9, k - 9);
            finds.appended += " ";
        }
    }
    TakeSwitches(text, finds);
    return finds;
}

}  // namespace decode
