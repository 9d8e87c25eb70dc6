/*
 * Handles two PGNs beside the gauge-table path. A switch bank status from the dashboard's own bank
 * sets the switch buttons, while other banks go to FormatByTable. A system time from the chosen
 * source becomes the text that DecodeHexSentences appends to the link-time title.
 */
#include "decode/N2kSwitchBankAndTime.h"

#include <ctime>

#include "app/CData_ViewerDlg.h"
#include "decode/N2kFormatters.h"

namespace decode {

std::string OwnSwitchStates(const N2kMessage& msg) {
    std::string states(12, '0');
    for (int k = 0; k < 12; ++k)
        if (SwitchIndicatorState(msg, k + 1) == 1) states[k] = '1';
    return states;
}

bool FromChosenTimeSource(const N2kMessage& msg, int timeSource) {
    const int chosen = timeSource & 15;
    // For example, timeSource 3 picks messages whose byte 1 low nibble is 2, and a low nibble of 0
    // rejects every message.
    return chosen != 0 && chosen == (msg.payload[1] & 15) + 1;
}

std::optional<std::int64_t> SystemTimeSeconds(const N2kMessage& msg) {
    const unsigned days = msg.U16(2);
    const std::uint32_t time = msg.U32(4);
    if (!msg.Carries(2, 6) || IsFieldCode(FieldType::U16, days) || IsFieldCode(FieldType::U32, time))
        return std::nullopt;
    // Fractions of a second are dropped: days 2 and time 432,000,000 give 172,800 + 43,200 =
    // 216,000 s.
    return static_cast<std::int64_t>(days) * 86400 + time / 10000;
}

std::string SystemTimeText(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    const std::size_t n = std::strftime(text, sizeof text, "  System Time %m/%d/%y  %H:%M:%S", &tm);
    return std::string(text, n);
}

}  // namespace decode

int CData_ViewerDlg::FormatSwitchBankStatus(const decode::N2kMessage& msg) {
    if (msg.pgn != decode::kPgnSwitchBankStatus) return 0;
    // The own bank drives the dashboard's switch buttons and no gauge slot.
    if (msg.payload[0] == m_nSwitchBank) {
        ApplySwitchStatus(decode::OwnSwitchStates(msg));
        return 0;
    }
    return FormatByTable(msg, decode::kPgnSwitchBankStatus);
}

int CData_ViewerDlg::FormatSystemTime(const decode::N2kMessage& msg) {
    // Both members return 0 whatever they decode.
    if (msg.pgn != decode::kPgnSystemTime || !decode::FromChosenTimeSource(msg, m_nTimeSource)) return 0;
    // Shown in the title with the next link-time update; a message without a whole moment changes nothing.
    if (const std::optional<std::int64_t> seconds = decode::SystemTimeSeconds(msg))
        m_strSystemTime = decode::SystemTimeText(*seconds);
    return 0;
}
