/*
 * Converts the display label table between the stored image, the dialog's fields and the file
 * text. DecodeLabelImage reads 8-byte records: records 0..63 as label texts, and records 48..71 as
 * settings, flags and icons coded in ASCII digits. RebuildLabelRows writes the same fields back as
 * rows in the layout decoding reads. FormatLabelTable adds the address rows and renders 88 lines.
 * WriteDisplayLabelTable runs both and commits the text into the project folder.
 */
#include "app/DisplayLabels.h"

#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "app/FileCommit.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

namespace app {

namespace {

constexpr std::array<const char*, 16> kOutputTags = {
    "DISABLED", "$IIXDR,G", "$GPGGA, ", "$GPVTG, ", "$SDDBT, ", "$SDMTW, ", "$WIMWD, ", "$GPRMB, ",
    "$HCHDT, ", "$WIMWV, ", "$WIMDA, ", "$GPGLL, ", "$SDVHW, ", "$TIROT, ", "$YXXDR,B", "$GPRMC, "};

// A stored digit; anything but '0'..'9' (a damaged or missing table) counts as 0.
int Digit(std::uint8_t c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

struct Record {
    const std::uint8_t* bytes;
    // Reads byte i of this record as a digit. Two and Three join consecutive digits, so "07" gives
    // 7 and "123" gives 123. Record n spans image bytes 8n..8n+7, and no bound is checked.
    int Digit(int i) const { return app::Digit(bytes[i]); }
    int Two(int i) const { return 10 * Digit(i) + Digit(i + 1); }
    int Three(int i) const { return 100 * Digit(i) + 10 * Digit(i + 1) + Digit(i + 2); }
};

// Zero-pads to at least width digits, so Decimal(5, 2) is "05". A wider value is kept whole, not
// cut.
std::string Decimal(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

}  // namespace

DecodedLabels DecodeLabelImage(const LabelImage& image) {
    auto record = [&image](int n) { return Record{image.data() + 8 * n}; };
    DecodedLabels out;
    auto& s = out.settings;
    s[0] = record(48).Two(0);
    for (int r = 0; r < 3; ++r) {
        const Record tac = record(54 + r);
        for (int i = 0; i < 6; ++i) s[1 + 7 * r + i] = tac.Digit(1 + i);
        s[7 + 7 * r] = tac.bytes[7];  // the reset mark, "0" or "#"
    }
    // The pair order (22, 23, 24, 27, then 28, 25, 26) matches the writer's rows 58 and 59, so a
    // saved table reads back into the same settings.
    s[22] = record(58).Two(0);
    s[23] = record(58).Two(2);
    s[24] = record(58).Two(4);
    s[27] = record(58).Two(6);
    s[28] = record(59).Two(0);
    s[25] = record(59).Two(2);
    s[26] = record(59).Two(4);
    s[29] = record(59).bytes[6];
    // An icon is stored in two parts: a 4-digit low part, read back through its last three digits,
    // and a bit in record 62 or 63 worth 64. For example, icon 70 is written as "0006" with bit
    // '1' and reads back as 6 + 64 = 70.
    for (int k = 0; k < 8; ++k) {
        out.switchIcon[2 * k] = record(64 + k).Three(1);
        out.switchIcon[2 * k + 1] = record(64 + k).Three(5);
    }
    for (int i = 0; i < 16; ++i)
        out.switchIcon[i] += 64 * (i < 8 ? record(62).Digit(i) : record(63).Digit(i - 8));
    for (int k = 0; k < 64; ++k) {
        const char* text = reinterpret_cast<const char*>(record(k).bytes);
        std::size_t length = 0;
        while (length < 8 && text[length] != '\0') ++length;
        out.labels[k].assign(text, length);
    }
    for (int i = 0; i < 8; ++i) out.flags[i] = record(60).bytes[i] == '1' ? 1 : 0;
    for (int i = 0; i < 5; ++i) out.flags[8 + i] = record(61).bytes[i] == '1' ? 1 : 0;
    return out;
}

void RebuildLabelRows(std::array<std::string, kLabelRows>& rows, const LabelSource& source) {
    const auto& s = source.settings;
    for (int i = 0; i < 12; ++i) rows[16 + i] = source.switchNames[i];
    for (int i = 0; i < 16; ++i) rows[32 + i] = kOutputTags[i];
    // Hour table: four hours per row from the UTC adjustment on (the first one as stored).
    const int utc = s[0];
    // With a stored adjustment of 22, row 48 is "22230001" and row 49 is "02030405". Only the
    // first entry skips the modulo, so Two(0) on row 48 decodes the adjustment unchanged.
    for (int k = 0; k < 6; ++k) {
        std::string row;
        for (int i = 0; i < 4; ++i) row += Decimal(k == 0 && i == 0 ? utc : (utc + 4 * k + i) % 24, 2);
        rows[48 + k] = row;
    }
    for (int r = 0; r < 3; ++r) {
        std::string row = "0";
        for (int i = 0; i < 6; ++i) row += std::to_string(s[1 + 7 * r + i]);
        row += static_cast<char>(s[7 + 7 * r]);
        rows[54 + r] = row;
    }
    rows[57] = "00000000";
    rows[58] = Decimal(s[22], 2) + Decimal(s[23], 2) + Decimal(s[24], 2) + Decimal(s[27], 2);
    // Setting 29 fills bytes 6 and 7; decoding reads it from byte 6.
    rows[59] = Decimal(s[28], 2) + Decimal(s[25], 2) + Decimal(s[26], 2) + static_cast<char>(s[29]) +
               static_cast<char>(s[29]);
    std::string flags;
    for (int i = 0; i < 8; ++i) flags += source.flags[i] ? '1' : '0';
    rows[60] = flags;
    flags.clear();
    for (int i = 8; i < 12; ++i) flags += source.flags[i] ? '1' : '0';
    // Flags 8..11, then flag 12 twice, then "00" make eight characters; decoding takes flag 12
    // from byte 4.
    rows[61] = flags + (source.flags[12] ? "11" : "00") + "00";
    for (int half = 0; half < 2; ++half) {
        std::string row;
        for (int i = 0; i < 8; ++i) row += source.switchIcon[8 * half + i] >= 64 ? '1' : '0';
        rows[62 + half] = row;
    }
    // Rows 64..69 hold the low six bits of icons 0..11, two per row; rows 70..79 are written as
    // zeros.
    for (int k = 0; k < 6; ++k) {
        rows[64 + k] =
            Decimal(source.switchIcon[2 * k] % 64, 4) + Decimal(source.switchIcon[2 * k + 1] % 64, 4);
    }
    for (int r = 70; r < 80; ++r) rows[r] = "00000000";
}

std::array<std::string, 8> AddressRows(const std::string& ipAddress) {
    // Cutting to 61 characters keeps the address plus ":80" within 64. A 12-character address
    // gives 15 characters followed by 49 '#'.
    std::string field = ipAddress.substr(0, 61) + ":80";
    field.resize(64, '#');
    std::array<std::string, 8> rows;
    for (int i = 0; i < 8; ++i) rows[i] = field.substr(8 * i, 8);
    return rows;
}

std::string FileRow(std::string text) {
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    text.resize(8, ' ');
    return text;
}

std::string FormatLabelTable(const std::array<std::string, kLabelRows>& rows, const std::string& ipAddress) {
    io::TextWriter out;
    out.Line("[TABLE][6800][8][128]");
    const auto address = AddressRows(ipAddress);
    for (int r = 0; r < 88; ++r) {
        out.Line("db '" + FileRow(r < 80 ? rows[r] : address[r - 80]) + "' ; " + std::to_string(r) + " ");
    }
    return io::TextModeDecode(out.Bytes());
}

}  // namespace app

bool CData_ViewerDlg::WriteDisplayLabelTable() {
    app::LabelSource source;
    source.switchNames = m_astrSwitchName;
    source.settings = m_abLabelSettings;
    source.flags = m_abLabelFlag;
    source.switchIcon = m_anSwitchIcon;
    // The rows in m_astrLabel are rebuilt before the file name is checked, so they change even
    // when nothing is written.
    app::RebuildLabelRows(m_astrLabel, source);
    if (m_strLabelsFile.empty()) {
        ui::ErrorBox(m_host, "Not a valid file name");
        return false;
    }
    io::TextWriter out;
    out.Write(app::FormatLabelTable(m_astrLabel, m_strIPAddress));
    return app::ReportCommit(
        m_host, app::CommitTextFile(out, app::TableFileForWriting(m_strProjectDir, m_strLabelsFile)));
}

void CData_ViewerDlg::OnBnClickedSave() {
    // The two questions are independent: the page question is asked whatever happened with the
    // labels.
    if (ui::StatusBox(m_host, "Save Display Labels?", ui::MB_YESNO) == ui::IDYES) SaveLabelTable();
    if (ui::StatusBox(m_host, "Save Page Definations?", ui::MB_YESNO) == ui::IDYES) SavePageTable();
}
