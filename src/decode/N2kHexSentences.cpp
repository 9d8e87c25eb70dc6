/*
 * Decodes "$PZRQN" hex sentences into N2kMessage objects for the dialog's PGN formatters.
 * WalkHexSentences finds each complete sentence whose checksum matches. The sentence's PGN field
 * picks a rule from a fixed table, and BuildHexMessage fills one reused message from the payload
 * pairs. Rules marked formatted go on to FormatN2kMessage. The last time stamp read becomes the
 * link-time title, and the index the walk returns tells ParsePzrqnSentences what text to keep for
 * the next read.
 */
#include "decode/N2kHexSentences.h"

#include <algorithm>
#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "decode/ChannelUpdate.h"
#include "decode/XdrSentences.h"

namespace decode {

std::size_t CheckNmeaChecksum(std::string_view text, std::size_t start) {
    const std::size_t star = text.find('*', start);
    // Both checksum digits must lie inside the text. A match returns the star, which lies past the
    // "$" and so is never 0; 0 can therefore only mean failure.
    if (star == std::string_view::npos || star + 2 >= text.size()) return 0;
    const int sum = HexDigitValue(text[star + 1]) * 16 + HexDigitValue(text[star + 2]);
    return XorOf(text, start + 1, star) == sum ? star : 0;
}

std::int32_t ReadHexField(std::string_view text, std::size_t at, std::size_t width, std::size_t end) {
    // Width, end and text size all bound the read. For example, "01F010" at width 6 reads as
    // 0x1F010 = 126992.
    end = std::min({end, text.size(), at + width});
    std::size_t k = at;
    while (k < end && (text[k] == ' ' || (text[k] >= '\t' && text[k] <= '\r'))) ++k;
    bool negative = false;
    if (k < end && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    std::int64_t value = 0;
    for (; k < end; ++k) {
        const char c = text[k];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        value = value * 16 + digit;  // at most 8 digits: no overflow
    }
    if (negative) return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, 0x7FFFFFFF));
}

const HexPgnRule* FindHexPgnRule(std::uint32_t pgn) {
    // 129025 (position) carries no course or speed: it only keeps the link time alive.
    static constexpr HexPgnRule kRules[] = {
        {126992, 8, true}, {127245, 8, true},  {127250, 8, true},  {127251, 8, true}, {127257, 8, true},
        {127488, 8, true}, {127489, 26, true}, {127493, 8, true},  {127501, 8, true}, {127505, 8, true},
        {127508, 8, true}, {129025, 8, false}, {129026, 8, true},  {130306, 8, true}, {130311, 8, true},
        {130312, 8, true}, {130323, 30, true}, {127497, 8, false}, {65280, 7, false}, {65281, 7, false},
        {65282, 7, false},
    };
    // This is a linear search of the static table, so the pointer stays valid after return. An
    // unlisted PGN gives nullptr, and its sentence is skipped.
    for (const HexPgnRule& rule : kRules)
        if (rule.pgn == pgn) return &rule;
    return nullptr;
}

std::int32_t BuildHexMessage(std::string_view text, std::size_t start, std::size_t star,
                             const HexPgnRule& rule, N2kMessage& msg) {
    msg.pgn = rule.pgn;
    msg.carried = 0;
    // Offset 26 skips "$PZRQN," (7), the PGN (6), a comma, the time stamp (8), a comma, the source
    // (2) and a comma; the source itself is not read.
    std::size_t at = start + 26;
    for (int k = 0; k < rule.pairs; ++k, at += 2) {
        // A pair needs both digits before the star, so once one is missing every later one is too.
        // For example, an 8-pair rule over 5 present pairs gives carried 5 and payload[5..7] 0xFF.
        const bool there = at + 1 < star;
        msg.payload[k] =
            there ? static_cast<std::uint8_t>(HexDigitValue(text[at]) * 16 + HexDigitValue(text[at + 1]))
                  : 0xFF;
        if (there) msg.carried = static_cast<std::size_t>(k) + 1;
    }
    std::fill(msg.payload.begin() + rule.pairs, msg.payload.begin() + kLongestHexPayload, 0xFF);
    return ReadHexField(text, start + 14, 8, star);
}

std::int32_t DecodeHexSentence(CData_ViewerDlg& dlg, std::string_view text, std::size_t start,
                               std::size_t star, const HexPgnRule& rule, N2kMessage& msg) {
    const std::int32_t stamp = BuildHexMessage(text, start, star, rule, msg);
    if (rule.formatted) dlg.FormatN2kMessage(msg);
    return stamp;
}

std::size_t DecodeHexSentences(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos) {
    N2kMessage msg;
    std::int32_t stamp = 0;
    // stamp keeps the time of the last listed sentence, including unformatted rules such as
    // 129025.
    const std::size_t keep = WalkHexSentences(text, pos, [&](std::size_t s, std::size_t star) {
        const auto pgn = static_cast<std::uint32_t>(ReadHexField(text, s + 7, 6, star));
        const HexPgnRule* rule = FindHexPgnRule(pgn);
        if (rule != nullptr) stamp = DecodeHexSentence(dlg, text, s, star, *rule, msg);
    });
    // A zero stamp, or no listed sentence, leaves the title as it was. For example, 45,296,000 ms
    // prints 12:34:56; hours are not wrapped at 24.
    if (stamp != 0) {
        char title[96];
        std::snprintf(title, sizeof title, "N2K: Link Time %02d:%02d:%02d  ", stamp / 3600000,
                      stamp % 3600000 / 60000, stamp % 60000 / 1000);
        dlg.m_strStatus2 = title;
        // FormatSystemTime sets this text, so a system time decoded earlier shows with this link
        // time.
        dlg.m_strStatus2 += dlg.m_strSystemTime;
        dlg.m_strStatus = "connected to Pelvorin.Net ";
    }
    return keep;
}

}  // namespace decode

namespace {

// The sentence at start read by the rule of `pgn`, whatever PGN the sentence itself names.
std::int32_t DecodeHexSentenceAs(CData_ViewerDlg& dlg, const std::string& text, std::size_t start,
                                 std::uint32_t pgn) {
    const decode::HexPgnRule* rule = decode::FindHexPgnRule(pgn);
    if (rule == nullptr || start >= text.size()) return 0;
    // Without a "*", the payload and the time stamp are read up to the end of the text.
    const std::size_t star = std::min(text.find('*', start), text.size());
    decode::N2kMessage msg;
    return decode::DecodeHexSentence(dlg, text, start, star, *rule, msg);
}

}  // namespace

// Each expansion defines a dialog member that decodes the sentence at start by a fixed PGN's rule.
// It returns the time stamp, or 0 for a start past the text.
#define TAVIX_HEX_BUILDER(Name, pgn)                                                 \
    std::int32_t CData_ViewerDlg::Name(const std::string& text, std::size_t start) { \
        return DecodeHexSentenceAs(*this, text, start, pgn);                         \
    }
TAVIX_HEX_BUILDER(DecodeN2kFrame126992, 126992)
TAVIX_HEX_BUILDER(DecodeN2kFrame127245, 127245)
TAVIX_HEX_BUILDER(DecodeN2kFrame127250, 127250)
TAVIX_HEX_BUILDER(DecodeN2kFrame127251, 127251)
TAVIX_HEX_BUILDER(DecodeN2kFrame127257, 127257)
TAVIX_HEX_BUILDER(DecodeN2kFrame127488, 127488)
TAVIX_HEX_BUILDER(DecodeN2kFrame127489, 127489)
TAVIX_HEX_BUILDER(DecodeN2kFrame127493, 127493)
TAVIX_HEX_BUILDER(DecodeN2kFrame127501, 127501)
TAVIX_HEX_BUILDER(DecodeN2kFrame127505, 127505)
TAVIX_HEX_BUILDER(DecodeN2kFrame127508, 127508)
TAVIX_HEX_BUILDER(DecodeN2kFrame129026, 129026)
TAVIX_HEX_BUILDER(DecodeN2kFrame130306, 130306)
TAVIX_HEX_BUILDER(DecodeN2kFrame130311, 130311)
TAVIX_HEX_BUILDER(DecodeN2kFrame130312, 130312)
TAVIX_HEX_BUILDER(DecodeN2kFrame130323, 130323)
TAVIX_HEX_BUILDER(ReadN2kTimestamp127497, 127497)
TAVIX_HEX_BUILDER(ReadN2kTimestampProprietary, 65280)
#undef TAVIX_HEX_BUILDER

int CData_ViewerDlg::ParsePzrqnSentences(const std::string& text) {
    const std::size_t keep = decode::DecodeHexSentences(*this, text, 0);
    // The tail from keep stays for the next read, so a cut sentence is finished then; it is empty
    // when everything was consumed.
    m_strRxText = text.substr(keep);
    m_rxMarks = {};
    return 0;
}
