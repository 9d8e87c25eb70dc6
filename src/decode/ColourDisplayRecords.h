#pragma once
// Colour display records: a colour display unit describes what it shows as text records that begin
// with "m0" or "m1", each placed directly into the draw list in the order the records come.
//
// Columns from the "m": 1..3 code, 4 a blank, 5 the quote opening the first string, 6..8 X, 10..12 Y,
// 15..17 the value; then a second quoted string (its first 4 characters are the slot text) and a third
// (its first 8 characters are the slot label). Digits are taken as character - "0" unchecked.
//   m003 "120,045, 47 " "12.5" "OIL TEMP"
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "decode/DirectDraw.h"

class CData_ViewerDlg;

namespace decode {

struct ColourRecord {
    int slot = 0;  // 1, 2, .. 15, 0, 1, ..: the order the record came in the text
    int code = 0;
    int x = 0;  // unscaled
    int y = 0;
    int value = 0;
    std::string text;                // the 4 characters after the third quote (fewer at the end of the text)
    std::string label;               // the 8 characters after the fifth quote (fewer at the end of the text)
    std::size_t start = 0, end = 0;  // the record in the scanned text: its "m" to past its sixth quote
};

struct ColourScan {
    std::vector<ColourRecord> records;
    std::size_t keep = 0;  // ParseColorDisplayRecords keeps the text from here on
    // What this decoder still needs: a record cut by the end of the text (or a cut "m" at its end);
    // the text's size when it is done with all of it. A text too short to be looked at is needed whole.
    std::size_t needed = 0;
};

// Reads every whole record from `pos`; a record is looked at only with 36 characters from its "m".
// keep is the last record start found (a record cut by the end of the read is finished next time), or
// everything when there was none. A record that can no longer complete (another record or a "$"
// sentence starts before its sixth quote, or that quote is not within 120 characters) is passed over.
ColourScan ScanColourRecords(std::string_view text, std::size_t pos = 0);

// The records a scan took, each as it came, one after another with a blank between them: one line of a
// text capture. Played back as one scan, every record lands in the slot it had live.
std::string ColourRecordsLine(std::string_view text, const ColourScan& scan);

// The text without its whole records (they are logged on lines of their own).
std::string WithoutColourRecords(std::string_view text);

// Scans from `pos` and places every whole record into its slot's name, text and draw entry.
ColourScan ApplyColourRecords(CData_ViewerDlg& dlg, std::string_view text, std::size_t pos);

// The value of a record: 2 digits at 15..16 when column 17 is a blank, at 16..17 when it is a digit,
// otherwise 0 (also for a record cut short before column 17).
int ColourRecordValue(std::string_view record);

// Gauge kind and frame of a code. A level offset of 255 in the style drawing the kind means the unit's
// own scale; any other offset is taken from the value.
KindAndFrame ColourKindAndFrame(int code, int value, const std::array<GaugeStyle, kGaugeStyleCount>& styles);

// Canvas position factors of the colour records by layout.
extern const LayoutScales kColourRecordScales;

}  // namespace decode
