/*
 * Reads a theme definition file line by line into ThemeData, in this order: two header lines, the
 * background bitmap entries, one dial record per gauge style, the grid colour, then the
 * cell-position sections. Most entries are a label line followed by a value line whose numbers sit
 * at fixed columns as three digits inside brackets. Failures in the headers, dial records, grid
 * colour or positions end the read and leave what was already stored; most are reported through
 * report_. Bitmap names are resolved by find_ within folder_.
 */
#include "app/ThemeFile.h"

#include "platform/io/Paths.h"

namespace {

constexpr const char* kErrThemeDef = "Error Reading from ThemeDef file";
constexpr const char* kErrFile = "Error Reading from file";
constexpr const char* kErrPosition = "Position Information Missing from Theme File";
constexpr const char* kMissingXY = "Wrong format - missing [XXX,YYY]";
constexpr const char* kMissingXYZ = "Wrong format - missing [XXX,YYY,ZZZ]";
constexpr const char* kMissingX = "Wrong format - missing [XXX]";
constexpr const char* kMissingRGB = "Wrong format - missing [RRR,GGG,BBB]";
constexpr const char* kMissingFont = "Wrong format - missing [FONTNAME]";
constexpr const char* kMissingRow = "Wrong format - missing [XXX,XXX,XXX,XXX,XXX,XXX]";

constexpr int kLineBuffer = 80;  // lines of at most 79 characters

bool Has(const std::string& line, const char* text) {
    return line.find(text) != std::string::npos;
}
bool ValueAtColumn0(const std::string& line) {
    return !line.empty() && line[0] == '[';
}
bool CommaAt(const std::string& line, std::size_t column) {
    return column < line.size() && line[column] == ',';
}

// The channels sit at columns 1, 5 and 9, as in [RRR,GGG,BBB], with red in the low byte:
// "[010,230,240]" gives 10 + 256 * 230 + 65536 * 240 = 0xF0E60A. The double modulo folds any
// number into 0..255, so 300 gives 44.
COLORREF ThemeColour(const std::string& line) {
    auto channel = [&](std::size_t column) { return ((ThemeNumber(line, column) % 256) + 256) % 256; };
    return static_cast<COLORREF>(channel(1) + 256 * channel(5) + 65536 * channel(9));
}

}  // namespace

// Record n fills style kThemeRecordOrder[n] while its type name stays at index n, so the third
// record (n = 2) fills style 8.
const std::array<int, kGaugeStyleCount> kThemeRecordOrder = {0, 1, 8, 3, 2, 4, 5, 6, 7, 9, 10};

int ThemeNumber(const std::string& line, std::size_t column) {
    // Characters past the end of the line count as '0'.
    auto digit = [&](std::size_t i) { return (i < line.size() ? line[i] : '0') - '0'; };
    // Exactly three characters from column: on "[12", column 1 gives 1, 2 and a padded 0, so 120.
    // A non-digit counts by its distance from '0'.
    return digit(column) * 100 + digit(column + 1) * 10 + digit(column + 2);
}

// A theme path without a folder is looked up in the project folder.
std::string ThemeFolder(const std::string& themePath, const std::string& projectDir) {
    std::string dir = io::SplitPath(themePath).dir;
    return dir.empty() ? projectDir : dir;
}

ThemeFileReader::ThemeFileReader(io::TextReader& file, std::string folder, ThemeData& data, Report report,
                                 FindBitmap find)
    : file_(file),
      folder_(std::move(folder)),
      data_(data),
      report_(std::move(report)),
      find_(std::move(find)) {}

// At end of file, the message names what was being read, chosen by missing.
bool ThemeFileReader::Line(std::string& line, Missing missing) {
    if (file_.Fgets(line, kLineBuffer)) {
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return true;
    }
    report_(missing == Missing::ThemeDef ? kErrThemeDef : missing == Missing::File ? kErrFile : kErrPosition);
    return false;
}

// The name is the text between the first '[' and the next ']': "[Arial] x" gives "Arial", and "[]"
// succeeds with an empty name.
bool ThemeFileReader::NameBetween(const std::string& line, std::string& name, const char* message) {
    std::size_t open = line.find('[');
    std::size_t close = open == std::string::npos ? open : line.find(']', open + 1);
    if (close == std::string::npos) {
        report_(message);
        return false;
    }
    name = line.substr(open + 1, close - open - 1);
    return true;
}

std::string ThemeFileReader::Bitmap(const std::string& line, const char* noBracket, const char* noBmp,
                                    bool& formatOk) {
    // formatOk turns true once the bracket and ".bmp]" are both present, even when the file is
    // then not found; callers use it to tell a malformed entry from a missing file.
    formatOk = false;
    if (!Has(line, "[")) {
        report_(noBracket);
        return {};
    }
    std::size_t bmp = line.find(".bmp]");
    if (bmp == std::string::npos) {
        report_(noBmp);
        return {};
    }
    formatOk = true;
    // A name whose '[' is not in column 0 is looked for as an empty name, which never exists.
    std::string name = ValueAtColumn0(line) ? line.substr(1, bmp + 3) : std::string();
    std::optional<std::string> path;
    if (!name.empty()) path = find_(folder_, name);
    if (!path) {
        report_("Theme BMP File does not exist - " + name);
        return {};
    }
    return *path;
}

std::string ThemeFileReader::BitmapEntry() {
    std::string label, value;
    if (!Line(label, Missing::ThemeDef) || !Line(value, Missing::ThemeDef)) {
        // Only running out of lines sets ended_; a malformed entry or an absent file yields an
        // empty path and the loop goes on.
        ended_ = true;
        return {};
    }
    bool formatOk;
    return Bitmap(value, "Wrong format - missing [BackGroundBitmap]",
                  "Wrong format - missing [BackGroundBitmap.bmp]", formatOk);
}

bool ThemeFileReader::DialRecord(int n) {
    GaugeStyle& style = data_.styles[kThemeRecordOrder[n]];
    std::string label, value;

    // Entry 1: the sprite strip. A strip that is not there leaves the built-in one for this kind.
    if (!Line(label, Missing::ThemeDef) || !Line(value, Missing::ThemeDef)) return false;
    bool formatOk;
    std::string strip = Bitmap(value, "Wrong format - missing [LargeDialBItmap]",
                               "Wrong format - missing [LargeDialBItmap.bmp]", formatOk);
    // Only a malformed entry stops the record, and with it the whole read, here.
    if (!formatOk) return false;
    style.m_strBitmap = strip;

    // Entry 2: the graphic name, also the kind's menu text.
    if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
    if (!NameBetween(value, style.m_strGraphic, "Wrong format - missing [GRAPHICNAME]")) return false;
    data_.typeNames[n] = style.m_strGraphic;

    // Entry 3: frame width, height, count and the optional level offset.
    if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
    // Both checks look anywhere in the line, but numbers are read only when '[' is in column 0;
    // otherwise the fields keep their earlier values.
    if (!Has(value, "[")) return report_(kMissingXY), false;
    if (!Has(value, ",")) return report_(kMissingXYZ), false;
    if (ValueAtColumn0(value)) {
        style.m_nWidth = ThemeNumber(value, 1);
        style.m_nHeight = ThemeNumber(value, 5);
        style.m_nFrames = ThemeNumber(value, 9);
        // The level offset is read only when column 12 holds a comma, as in "[064,064,032,010]".
        if (CommaAt(value, 12)) style.m_nLevelOffset = ThemeNumber(value, 13);
    }

    // Entry 4: value offset, optional multiplier and divisor.
    if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
    if (!Has(value, "[") || !Has(value, ",")) return report_(kMissingXY), false;
    if (ValueAtColumn0(value)) {
        style.m_nValueX = ThemeNumber(value, 1);
        style.m_nValueY = ThemeNumber(value, 5);
        if (CommaAt(value, 8)) style.m_nValueMul = ThemeNumber(value, 9);
        // A divisor needs the multiplier's comma too: "[010,020,002,005]" gives offset (10, 20),
        // multiplier 2 and divisor 5.
        if (CommaAt(value, 8) && CommaAt(value, 12)) style.m_nValueDiv = ThemeNumber(value, 13);
    }

    // Entries 5..7 and 9..11: font name, height and colour of the value, then of the label.
    auto fontEntries = [&](std::string& face, std::int32_t& height, COLORREF& colour) {
        if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
        if (!NameBetween(value, face, kMissingFont)) return false;
        if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
        if (!Has(value, "[") || !Has(value, "]")) return report_(kMissingX), false;
        if (ValueAtColumn0(value)) height = ThemeNumber(value, 1);
        if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
        if (!Has(value, "[") || !Has(value, "]")) return report_(kMissingRGB), false;
        if (ValueAtColumn0(value)) colour = ThemeColour(value);
        return true;
    };
    if (!fontEntries(style.m_strValueFont, style.m_nValueFontHeight, style.m_clrValue)) return false;

    // Entry 8: label offset.
    if (!Line(label, Missing::File) || !Line(value, Missing::File)) return false;
    if (!Has(value, "[") || !Has(value, ",")) return report_(kMissingXY), false;
    if (ValueAtColumn0(value)) {
        style.m_nLabelX = ThemeNumber(value, 1);
        style.m_nLabelY = ThemeNumber(value, 5);
    }
    return fontEntries(style.m_strLabelFont, style.m_nLabelFontHeight, style.m_clrLabel);
}

bool ThemeFileReader::GridColour() {
    std::string label, value;
    // A missing label line here reports the position message; a missing value line reports the
    // file message.
    if (!Line(label, Missing::Position) || !Line(value, Missing::File)) return false;
    if (!Has(value, "[")) return report_(kMissingX), false;
    if (!Has(value, "]")) return report_(kMissingRGB), false;
    if (ValueAtColumn0(value)) data_.grid = ThemeColour(value);
    return true;
}

bool ThemeFileReader::Positions(int section) {
    std::string label, value;
    if (!Line(label, Missing::Position) || !Line(value, Missing::File)) return false;
    if (!Has(value, "[") || !Has(value, "]")) return report_(kMissingX), false;
    // The section number in column 1 must equal the one expected; a mismatch ends the read without
    // a report.
    if (!ValueAtColumn0(value) || ThemeNumber(value, 1) != section) return false;
    for (int row = 0; row < 16; ++row) {
        // The sixteen rows follow with no label lines between them.
        if (!Line(value, Missing::File)) return false;
        if (!Has(value, "[") || !Has(value, "]")) return report_(kMissingRow), false;
        // A row that does not start with '[' keeps the values already there.
        if (!ValueAtColumn0(value)) continue;
        // Rows 0..7 fill x and rows 8..15 fill y, six numbers each at columns 1, 5, ..., 21, so
        // row 9's third number lands at y[section][8].
        auto& target = row < 8 ? data_.cells.x[section] : data_.cells.y[section];
        for (int i = 0; i < 6; ++i) target[(row % 8) * 6 + i] = ThemeNumber(value, 1 + 4 * i);
    }
    return true;
}

bool ThemeFileReader::ReadAll(const std::string& themePath) {
    std::string line;
    if (!file_.Fgets(line, kLineBuffer)) return report_(kErrFile), false;
    if (!Has(line, "[Tavix_Theme_Defination_file]"))
        return report_("Wrong File Format -  " + themePath), false;
    if (!file_.Fgets(line, kLineBuffer)) return report_(kErrFile), false;
    if (!Has(line, "[Version 1.1]")) return report_("Wrong Version [Version 1.1] -  " + themePath), false;

    for (int k = 0; k < kThemeBitmapCount; ++k) {
        data_.bitmaps[k] = BitmapEntry();
        // A file that ends here would repeat its message for every entry left: say it once.
        if (ended_) return false;
    }
    // A failing record ends the read, so the styles after it keep whatever they held.
    for (int n = 0; n < kGaugeStyleCount; ++n)
        if (!DialRecord(n)) return false;
    if (!GridColour()) return false;
    for (int k = 0; k < kCellSectionCount; ++k)
        if (!Positions(k)) return false;
    return true;
}
