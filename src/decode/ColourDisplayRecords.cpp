#include "decode/ColourDisplayRecords.h"

#include <algorithm>

#include "app/CData_ViewerDlg.h"
#include "decode/SentencePrefix.h"

namespace decode {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kShortestText = 33;  // shorter texts are kept whole and not looked at
constexpr std::size_t kRecordColumns = 36;

// A record's six quotes come within this many characters of its "m" (whole records take about 40).
constexpr std::size_t kLongestRecord = 120;

// The earlier of the next "m0" and "m1", so that neither kind of record is passed over.
std::size_t FindRecordStart(std::string_view text, std::size_t pos) {
    return std::min(text.find("m0", pos), text.find("m1", pos));
}

// A record key followed by its code, a blank and the first string's quote.
bool HasRecordShape(std::string_view text, std::size_t f) {
    return f + 6 <= text.size() && text[f + 4] == ' ' && text[f + 5] == '"';
}

// Whether the record at f, whose quotes run to `until` (the text's end when its sixth has not come),
// is broken: another record or a sentence starts before its end, or it runs longer than a record can.
// Such a record is passed over, so that it does not hold the text after it in the buffer.
bool IsBrokenRecord(std::string_view text, std::size_t f, std::size_t until) {
    if (until - f > kLongestRecord) return true;
    const std::string_view span = text.substr(0, until);
    if (span.find('$', f) != npos) return true;
    for (std::size_t k = FindRecordStart(span, f + 2); k != npos; k = FindRecordStart(span, k + 2)) {
        if (HasRecordShape(text, k)) return true;
    }
    return false;
}

// How a code becomes a kind and a frame. With the unit's own scale (level offset 255) the value is
// first remapped ([remapFrom, remapFrom + remapCount) to remapTo on), then frame = (value - base) x
// num / den, truncated; otherwise frame = value - offset.
enum class FrameRule : std::uint8_t { Scaled, Zero };
struct CodeRule {
    std::array<int, 4> codes;  // -1: unused
    int kind;
    FrameRule rule;
    int remapFrom = 0, remapCount = 0, remapTo = 0;
    int base = 0;
    std::int64_t num = 1, den = 1;
};
constexpr CodeRule kCodeRules[] = {
    {{3, 103, -1, -1}, GaugeKind::Dial, FrameRule::Scaled, 47, 2, 29, 29},  // 47, 48 give frames 0, 1
    {{4, 104, -1, -1}, GaugeKind::LargeDial, FrameRule::Scaled, 0, 0, 0, 2, 5555, 10000},
    {{2, 9, 102, 109}, GaugeKind::LargeRamp, FrameRule::Scaled, 0, 0, 0, 2, 833333, 1000000},
    {{6, 106, -1, -1}, GaugeKind::Bargraph, FrameRule::Scaled, 49, 3, 55, 55, 52381, 100000},
    {{7, 107, -1, -1}, GaugeKind::BarText, FrameRule::Scaled, 52, 3, 76, 76, 52381, 100000},
    {{8, 108, -1, -1}, GaugeKind::HugeText, FrameRule::Scaled},
    {{70, -1, -1, -1}, GaugeKind::LargeText, FrameRule::Zero},
    {{79, -1, -1, -1}, GaugeKind::Data, FrameRule::Zero},
    {{110, 111, 112, 113}, GaugeKind::Indicator, FrameRule::Zero},
};

// Up to `count` characters from `at`, none past the end.
std::string Clamped(std::string_view text, std::size_t at, std::size_t count) {
    return at < text.size() ? std::string(text.substr(at, count)) : std::string();
}

}  // namespace

const LayoutScales kColourRecordScales = [] {
    LayoutScales scales{};
    for (int layout : {3, 6, 7, 9, 11}) scales[layout] = {200, 210};
    for (int layout : {10, 12}) scales[layout] = {230, 240};
    scales[13] = {170, 150};
    scales[14] = {136, 120};
    return scales;
}();

int ColourRecordValue(std::string_view record) {
    if (record.size() < 18) return 0;
    const char c17 = record[17];
    if (c17 == ' ') return UncheckedDigits(record.data() + 15, 2);
    if (c17 >= '0' && c17 <= '9') return UncheckedDigits(record.data() + 16, 2);
    return 0;
}

KindAndFrame ColourKindAndFrame(int code, int value, const std::array<GaugeStyle, kGaugeStyleCount>& styles) {
    for (const CodeRule& rule : kCodeRules) {
        if (std::find(rule.codes.begin(), rule.codes.end(), code) == rule.codes.end()) continue;
        if (rule.rule == FrameRule::Zero) return {rule.kind, 0};
        const int offset = LevelOffsetOfKind(styles, rule.kind);
        if (offset != 255) return {rule.kind, value - offset};
        std::int64_t p = value;
        if (p >= rule.remapFrom && p < rule.remapFrom + rule.remapCount) p += rule.remapTo - rule.remapFrom;
        return {rule.kind, static_cast<int>((p - rule.base) * rule.num / rule.den)};
    }
    return {GaugeKind::None, value};
}

ColourScan ScanColourRecords(std::string_view text, std::size_t pos) {
    ColourScan scan;
    const std::size_t n = text.size();
    pos = std::min(pos, n);
    scan.needed = pos;
    if (n < kShortestText) return scan;
    int slot = 0;
    std::size_t last = npos;
    // Set where a record is cut by the end of the text.
    std::size_t unfinished = npos;
    for (;;) {
        const std::size_t f = FindRecordStart(text, pos);
        if (f == npos) break;
        last = f;
        if (f + kRecordColumns > n) {
            if (IsBrokenRecord(text, f, n)) {
                pos = f + 2;
                continue;
            }
            unfinished = f;
            break;
        }
        if (!HasRecordShape(text, f)) {
            pos = f + 2;  // not a record: look on after its "m0"
            continue;
        }
        const std::string_view record = text.substr(f);
        std::array<std::size_t, 6> quote{};
        std::size_t from = f + 2;
        for (std::size_t& q : quote) {
            q = from == npos ? npos : text.find('"', from);
            from = q == npos ? npos : q + 1;
        }
        if (IsBrokenRecord(text, f, quote[5] == npos ? n : quote[5])) {
            pos = f + 2;
            continue;
        }
        if (quote[5] == npos) {  // cut by the end of the read
            unfinished = f;
            break;
        }
        slot = (slot + 1) % 16;
        ColourRecord r;
        r.slot = slot;
        r.code = UncheckedDigits(record.data() + 1, 3);
        r.x = UncheckedDigits(record.data() + 6, 3);
        r.y = UncheckedDigits(record.data() + 10, 3);
        r.value = ColourRecordValue(record);
        r.text = Clamped(text, quote[2] + 1, 4);
        r.label = Clamped(text, quote[4] + 1, 8);
        r.start = f;
        r.end = quote[5] + 1;
        scan.records.push_back(std::move(r));
        // On right after the closing quote: a record that follows with no line break is not passed over.
        pos = quote[5] + 1;
    }
    scan.keep = last == npos ? 0 : last;
    scan.needed = unfinished != npos ? unfinished : TrailingPrefixStart(text, pos, "m0");
    return scan;
}

std::string ColourRecordsLine(std::string_view text, const ColourScan& scan) {
    std::string line;
    for (const ColourRecord& r : scan.records) {
        if (!line.empty()) line += ' ';
        line += text.substr(r.start, r.end - r.start);
    }
    return line;
}

std::string WithoutColourRecords(std::string_view text) {
    const ColourScan scan = ScanColourRecords(text);
    if (scan.records.empty()) return std::string(text);
    std::string rest;
    std::size_t from = 0;
    for (const ColourRecord& r : scan.records) {
        rest += text.substr(from, r.start - from);
        from = r.end;
    }
    rest += text.substr(from);
    return rest;
}

}  // namespace decode

decode::ColourScan decode::ApplyColourRecords(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos) {
    ColourScan scan = ScanColourRecords(text, pos);
    for (const ColourRecord& r : scan.records) {
        dlg.m_astrSlotName[r.slot] = r.label;
        // The slot text's characters as they came; the length byte stays.
        std::array<char, 9>& shown = dlg.m_aszSlotValueText[r.slot];
        std::fill_n(shown.begin(), 4, ' ');
        std::copy(r.text.begin(), r.text.end(), shown.begin());
        const KindAndFrame look = ColourKindAndFrame(r.code, r.value, dlg.m_aGaugeStyle);
        if (const auto at = ScalePosition(kColourRecordScales, dlg.m_nDisplayType, r.x, r.y)) {
            dlg.m_anDrawKind[r.slot] = look.kind;
            dlg.m_anDrawLevel[r.slot] = look.frame;
            dlg.m_anDrawX[r.slot] = at->x;
            dlg.m_anDrawY[r.slot] = at->y;
        }
    }
    return scan;
}

int CData_ViewerDlg::ParseColorDisplayRecords(const std::string& text) {
    // text may be m_strRxText itself: everything is read from the scan before the buffer changes.
    const decode::ColourScan scan = decode::ApplyColourRecords(*this, text, 0);
    m_strRxText = text.substr(scan.keep);
    m_rxMarks = {};
    return static_cast<int>(scan.records.size());
}
