#include "decode/XdrSentences.h"

#include <cstdint>
#include <cstring>

#include "app/CData_ViewerDlg.h"
#include "decode/ChannelUpdate.h"

namespace decode {

unsigned char XorOf(std::string_view text, std::size_t from, std::size_t to) {
    // Eight bytes at a time: XOR is bytewise, so folding the words' XOR down to a byte gives the XOR of
    // the bytes, whatever the byte order. Every sentence read is summed, and every slot update patches
    // and sums a line, so a message feeding many slots sums many lines.
    std::uint64_t x = 0;
    std::size_t k = from;
    for (; k + 8 <= to; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + k, 8);
        x ^= word;
    }
    for (; k < to; ++k) x ^= static_cast<unsigned char>(text[k]);
    x ^= x >> 32;
    x ^= x >> 16;
    x ^= x >> 8;
    return static_cast<unsigned char>(x);
}

bool ReadXdrSentence(std::string_view text, std::size_t i, XdrSentence& out) {
    // "*" must stand at column 29, so every comma lies before it.
    const std::string_view head = text.substr(0, i + 29);
    std::size_t comma[4];
    std::size_t from = i + 1;
    for (std::size_t& c : comma) {
        c = head.find(',', from);
        if (c == std::string_view::npos) return false;
        from = c + 1;
    }
    const std::size_t star = text.find('*', comma[3] + 1);
    if (star != i + 29 || text[i + 19] != ',') return false;
    const int sum = HexDigitValue(text[star + 1]) * 16 + HexDigitValue(text[star + 2]);
    if (XorOf(text, i + 1, star) != sum) return false;
    out.channel = HexDigitValue(text[star - 1]);
    out.value = text.substr(comma[1] + 1, comma[2] - comma[1]);
    out.name = text.substr(comma[3] + 1, 7);
    out.line = text.substr(i, 33);
    return true;
}

XdrWalk DecodeXdrSentencesFrom(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos,
                               bool (*asShown)(std::string_view line)) {
    return WalkXdrSentencesFrom(text, pos, [&dlg, asShown](const XdrSentence& s) {
        dlg.m_strChanName.assign(s.name);
        dlg.m_strChanValue.assign(s.value);
        dlg.m_astrXdrPlaceholder[s.channel].assign(s.line);
        dlg.UpdateChannelValue(s.channel, static_cast<int>(s.value.size()),
                               asShown != nullptr && asShown(s.line));
    });
}

std::size_t DecodeXdrSentences(CData_ViewerDlg& dlg, std::string_view text) {
    return DecodeXdrSentencesFrom(dlg, text, 0).lastFind;
}

}  // namespace decode

int CData_ViewerDlg::ParseXdrSentences(const std::string& text) {
    const std::size_t keep = decode::DecodeXdrSentences(*this, text);
    m_strRxText = text.substr(keep);
    m_rxMarks = {};
    return 0;
}
