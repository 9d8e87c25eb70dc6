/*
 * Turns a channel's value text into its slot. UpdateChannelValue first builds eight display
 * characters in m_achDisplayBuf, taken either from a calibration table row or from the text
 * itself, and reads a level 0..255 from characters 6 and 7. For the current page it then writes
 * the slot's draw-list entry and, through SetSlotDisplayText, the slot's shown characters. Last it
 * checks the channel's alarm window. SetSlotDisplayText reads m_achDisplayBuf, so the buffer must
 * be filled before it is called.
 */
#include "decode/ChannelUpdate.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/CData_ViewerDlg.h"
#include "decode/XdrSentences.h"

namespace decode {

// Codes by first character: '0'..'9' give 1..10, '.' gives 11, '#' or '-' gives 13, 'A'..'Z' give
// 14..39 and 'a'..'z' give 40..65; an empty text or any other character gives 0.
int CharToCode(std::string_view text) {
    if (text.empty()) return 0;
    const char c = text[0];
    if (c == '#' || c == '-') return 13;
    if (c == '.') return 11;
    if (c >= '0' && c <= '9') return c - '0' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 14;
    if (c >= 'a' && c <= 'z') return c - 'a' + 40;
    return 0;
}

long long LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Saturates once a further digit could pass LLONG_MAX, so a sign with no digits after it
        // gives 0.
        if (value > (LLONG_MAX - 9) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

KindRule RuleOfKind(int kind) {
    // kind -> {stores, text length, style record}; the style records are those of the gauge styles.
    static constexpr KindRule kRules[16] = {
        {},             // 0 none
        {true, 4, -1},  // 1 Data
        {true, 0, -1},  // 2 Histogram: the caller's width
        {},             // 3
        {true, 4, 3},   // 4 Bargraph
        {true, 4, 10},  // 5 Indicator
        {true, 4, 1},   // 6 Dial
        {},             // 7
        {true, 6, 8},   // 8 LargeDial
        {true, 6, 0},   // 9 LargeRamp
        {true, 4, -1},  // 10 LargeText
        {true, 4, 2},   // 11 BarText
        {true, 4, -1},  // 12 SmallText
        {true, 4, 4},   // 13 HugeText
        {},             // 14
        {},             // 15
    };
    // Only the low 4 bits select the rule, so any int lands in the table: kind 20 reads as 4,
    // Bargraph.
    return kRules[kind & 15];
}

std::array<char, 8> UncalibratedDisplay(std::string_view value, const std::array<char, 8>& previous) {
    std::array<char, 8> display = previous;
    // Characters 6..7 start as "FF" (level 255) and are overwritten only by a text longer than 6,
    // so "12.5" gives "12.5  FF".
    display[6] = 'F';
    display[7] = 'F';
    const std::size_t copied = std::min<std::size_t>(value.size(), 8);
    std::copy_n(value.begin(), copied, display.begin());
    for (std::size_t k = copied; k < 6; ++k) display[k] = ' ';
    return display;
}

bool LevelInWindow(const AlarmWindow& window, int level) {
    // Bounds are inclusive; mode 1 mirrors them, so low 10 and high 200 give the window 55..245.
    if (window.mode == 1) return 255 - window.high <= level && level <= 255 - window.low;
    return window.low <= level && level <= window.high;
}

}  // namespace decode

void CData_ViewerDlg::UpdateChannelValue(int channel, int width, bool asShown) {
    if (channel < 0 || channel > 15) return;
    const int c = channel;
    m_astrSlotName[c] = m_astrLabel[c];

    // Config bit 0x80 selects the calibration table unless the text is to be shown as it came.
    if ((m_abChannelCfg[16 + c] & 0x80) && !asShown) {
        const long long n = std::clamp<long long>(decode::LeadingInteger(m_strChanValue), 0, 255);
        // Row n of the channel's table is the eight characters at n x 8.
        if (c < 12)
            std::memcpy(m_achDisplayBuf.data(), m_tblCal[c].data() + n * 8, 8);
        else
            m_achDisplayBuf.fill('-');
    } else {
        m_achDisplayBuf = decode::UncalibratedDisplay(m_strChanValue, m_achDisplayBuf);
    }
    const int level = decode::LevelOfDisplay(m_achDisplayBuf);

    // The page table and the cell come from files: out-of-range entries leave the draw list alone.
    const int page = m_nCurPage.load();
    if (page >= 0 && page < 16) {
        const decode::KindRule rule = decode::RuleOfKind(m_abPageKind[page][c]);
        const int cell = m_abPageCell[page][c];
        // A Histogram's length is the caller's width clamped to 0..8. The level is scaled to the
        // style's frames: level 255 with 32 frames gives 255 x 32 / 256 = 31.
        if (rule.stores && cell < static_cast<int>(m_anCellX.size())) {
            const int kind = m_abPageKind[page][c] & 15;
            const int length = rule.textLength != 0 ? rule.textLength : std::clamp(width, 0, 8);
            m_anDrawX[c] = m_anCellX[cell];
            m_anDrawY[c] = m_anCellY[cell];
            SetSlotDisplayText(c, length);
            m_anDrawKind[c] = kind;
            // A theme's frame count is not checked here; the painter clamps the frame to its strip.
            m_anDrawLevel[c] =
                rule.styleRecord < 0
                    ? 0
                    : static_cast<int>(std::int64_t{level} * m_aGaugeStyle[rule.styleRecord].m_nFrames / 256);
        }
    }

    // Bit 0x80 of option byte 24 turns alarms on for every channel.
    if (!(m_tblOptions[24] & 0x80)) return;
    const decode::AlarmWindow window{m_tblOptions[64 + 2 * c], m_tblOptions[65 + 2 * c],
                                     m_tblOptions[128 + 2 * c], m_tblOptions[160 + c]};
    // Inside the window, or with enable 0, the blink state is left as it is.
    if (window.enable == 0 || decode::LevelInWindow(window, level)) return;
    // Each out-of-window update flips the blink, so every second one blanks the first four
    // characters.
    if (m_abBlink[c] == 1) {
        // The blank is only shown: the channel line keeps the reading, so that a capture records it.
        std::fill_n(m_achDisplayBuf.begin(), 4, ' ');
        SetSlotDisplayText(c, 6, false);
        m_abBlink[c] = 0;
    } else {
        m_abBlink[c] = 1;
    }
    // Enable above 1 beeps on every out-of-window update, blanked or not.
    if (window.enable > 1) m_host.Beep(0);
}

void CData_ViewerDlg::SetSlotDisplayText(int channel, int length, bool patchLine) {
    if (channel < 0 || channel > 15) return;
    const int c = channel;
    length = std::clamp(length, 0, 8);
    const std::uint8_t* label = m_tblDisplayLabels.data() + c * 8;
    // Glyph cache entries are cleared for label positions that are not '#'.
    for (int k = 0; k < 8; ++k)
        if (label[k] != '#') m_aanSegGlyph[c][k] = 0;

    if (patchLine) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string& line = m_astrXdrPlaceholder[c];
        // The template is 33 characters: value at 9..16, label at 20..27, the channel's hex digit
        // at 28, '*' at 29 and the checksum at 30..31.
        if (line.size() < 33) {
            line = "$IIXDR,G, 0000000,G,NOTUSED ";
            line += kHex[c];
            line += "*00\r";
        }
        std::copy_n(label, 8, line.begin() + 20);
        std::copy_n(m_achDisplayBuf.begin(), 8, line.begin() + 9);
        // The line is recorded in captures and read back on playback: it stays a sentence whose checksum
        // holds for what it now says.
        if (line[29] == '*') {
            const unsigned char sum = decode::XorOf(line, 1, 29);
            line[30] = kHex[sum >> 4];
            line[31] = kHex[sum & 15];
        }
    }

    for (int k = 0; k < length; ++k) {
        const char ch = m_achDisplayBuf[k];
        // A '#' in the display shows as a blank.
        m_aszSlotValueText[c][k] = ch == '#' ? ' ' : ch;
        m_aanValueGlyph[c][k] = 0;
    }
    // Element 8 holds the count of characters set, not a character.
    m_aszSlotValueText[c][8] = static_cast<char>(length);
}
