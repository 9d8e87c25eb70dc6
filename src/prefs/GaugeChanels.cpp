/*
 * Runs the CHANNELS page over a 32-byte table in which bytes 0..15 are the sixteen rows' input
 * bytes and bytes 16..31 their output bytes. The free functions turn a row number into control
 * ids, split a byte into what its row shows, and pack a row back into a byte. OnInitDialog copies
 * the handed values into members, shows them, and then tries the file. ShowTable pushes bytes onto
 * the controls, and ReadRows takes them back, either for every row or only for rows that changed.
 * OnDestroy hands the table back.
 */
#include "prefs/GaugeChanels.h"

#include <algorithm>

#include "app/DisplayLabels.h"
#include "prefs/PageKit.h"

namespace prefs {

namespace channel_ids {

// Input edits run 1056..1067 and 1069..1072: 1068 is the file name.
int InputEdit(int row) {
    // Row must be 0..15. Example: row 11 gives 1067 and row 12 gives 1069.
    return row < 12 ? 1056 + row : 1057 + row;
}
int InputSpin(int row) {
    static constexpr std::array<int, 4> kLast{1159, 1160, 1187, 1188};
    // Ids come in three runs: rows 0..7 use 1105..1112, rows 8..11 use 1155..1158, and rows 12..15
    // take kLast, so row 13 gets 1160. A row above 15 would index past kLast.
    if (row < 8) return 1105 + row;
    if (row < 12) return 1147 + row;
    return kLast[static_cast<std::size_t>(row - 12)];
}
int Analog(int row) {
    // Row 1 gets 1439 and row 15 gets 1467. Each row also uses the next id for its NEMA radio, so
    // the step of 2 keeps the pairs from overlapping.
    return row == 0 ? 1389 : 1437 + 2 * row;
}
int OutputEdit(int row) {
    // Each edit's spin takes the next id (OutputSpin), hence the step of 2. Rows 0..7 use
    // 1113..1127, and rows 8..15 start at 1131.
    return row < 8 ? 1113 + 2 * row : 1115 + 2 * row;
}
int InputName(int row) {
    // Rows 0..7 use 1163..1170 and rows 8..15 use 1179..1186.
    return row < 8 ? 1163 + row : 1179 + (row - 8);
}
int OutputName(int row) {
    return row < 8 ? 1171 + row : 1214 + (row - 8);
}

}  // namespace channel_ids

InputShown ShowInput(std::uint8_t byte) {
    // Bits 4..6 are not shown. Example: 0x85 shows 5 with NMEA, and 0x35 shows 5 with Analog.
    return {byte & 0x0F, (byte & 0x80) != 0};
}

OutputShown ShowOutput(std::uint8_t byte) {
    // Bit 7 is tested first, so 0xC3 shows 3 Disabled. Only a byte with neither bit set shows
    // Enabled.
    const OutputKind kind = (byte & 0x80)   ? OutputKind::Disabled
                            : (byte & 0x40) ? OutputKind::Index
                                            : OutputKind::Enabled;
    return {byte & 0x0F, kind};
}

std::uint8_t SaveInput(int typed, bool nmea) {
    // The whole low byte of the typed number is kept, not only the nibble. Example: typed 3 with
    // NMEA gives 0x83.
    return static_cast<std::uint8_t>((typed & 0xFF) | (nmea ? 0x80 : 0));
}

std::uint8_t SaveOutput(int typed, OutputKind kind) {
    // The flags mirror ShowOutput, so typed 7 with Index gives 0x47.
    const int flag = kind == OutputKind::Disabled ? 0x80 : kind == OutputKind::Index ? 0x40 : 0;
    return static_cast<std::uint8_t>((typed & 0xFF) | flag);
}

ui::DialogTemplate ChannelPageTemplate() {
    using ui::ControlKind;
    namespace id = channel_ids;
    // Grid: row 0 holds the two headers, rows 1..16 the channel rows, row 17 stays empty, and row
    // 18 holds the file name, OPEN and the common buttons.
    ui::DialogTemplate t(204, "CHANNELS");
    t.cellWidth = 70;
    t.cellHeight = 24;
    t.Add(ControlKind::Static, -1, "Input").At(0, 1);
    t.Add(ControlKind::Static, -1, "Output").At(0, 7);
    for (int r = 0; r < GaugeChanels::kRows; ++r) {
        const int row = r + 1;
        t.Add(ControlKind::Static, id::InputName(r)).At(row, 0).HoldsName(app::kNameChars);
        t.Add(ControlKind::Edit, id::InputEdit(r)).At(row, 1).Style(ui::kNumber);
        // Input rows 7 and 14 count only to 7 on the unit.
        const int top = (r == 7 || r == 14) ? 7 : 15;
        t.Add(ControlKind::Spin, id::InputSpin(r)).At(row, 2).Buddy(id::InputEdit(r)).Range(0, top);
        // ShowTable and ReadRows reach these radios as Analog(r)+0/+1 and Enabled(r)+0/+1/+2, so
        // the order added here must stay Analog, NEMA and Enabled, Disabled, Index.
        t.Add(ControlKind::Radio, id::Analog(r), "Analog").At(row, 3).Style(ui::kAutoCheck | ui::kGroup);
        t.Add(ControlKind::Radio, id::Analog(r) + 1, "NEMA").At(row, 4).Style(ui::kAutoCheck);
        t.Add(ControlKind::Static, id::OutputName(r)).At(row, 6).HoldsName(app::kNameChars);
        t.Add(ControlKind::Edit, id::OutputEdit(r)).At(row, 7).Style(ui::kNumber);
        t.Add(ControlKind::Spin, id::OutputSpin(r)).At(row, 8).Buddy(id::OutputEdit(r)).Range(0, 15);
        t.Add(ControlKind::Radio, id::Enabled(r), "Enabled").At(row, 9).Style(ui::kAutoCheck | ui::kGroup);
        t.Add(ControlKind::Radio, id::Enabled(r) + 1, "Disabled").At(row, 10).Style(ui::kAutoCheck);
        t.Add(ControlKind::Radio, id::Enabled(r) + 2, "Index").At(row, 11).Style(ui::kAutoCheck);
    }
    const int bottom = GaugeChanels::kRows + 2;
    t.Add(ControlKind::Edit, id::kFile).At(bottom, 0, 1, 4);
    t.Add(ControlKind::Button, id::kOpen, "OPEN").At(bottom, 4);
    AddCommonButtons(t, {id::kPrefSave, id::kPrefOk, id::kPrefClose}, bottom, 6, 2);
    return t;
}

}  // namespace prefs

namespace id = prefs::channel_ids;

GaugeChanels::GaugeChanels(ui::Host& host) : prefs::CPageCommon(host, prefs::ChannelPageTemplate()) {
    MapCommonButtons(id::kPrefOk, id::kPrefClose);
    On(id::kOpen, ui::Notify::Clicked, [this] { OnBnClickedOpen(); });
    On(id::kPrefSave, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
}

GaugeChanels::~GaugeChanels() = default;

bool GaugeChanels::OnInitDialog() {
    m_abChannels = m_values.table;
    m_astrLabel = m_values.labels;
    m_strFileName = m_values.tableFile;
    m_strProjectDir = m_values.projectDir;
    LoadCommonButtons({id::kPrefSave, id::kPrefOk, id::kPrefClose});
    for (int r = 0; r < kRows; ++r) {
        // Each row's one label goes to both its input and its output name.
        SetDlgItemText(id::InputName(r), m_astrLabel[r]);
        SetDlgItemText(id::OutputName(r), m_astrLabel[r]);
    }
    SetDlgItemText(id::kFile, m_strFileName);
    for (int r = 0; r < kRows; ++r) {
        // Same ranges as the template: rows 7 and 14 stop at 7.
        GetDlgItem(id::InputSpin(r)).SetRange(0, (r == 7 || r == 14) ? 7 : 15);
        GetDlgItem(id::OutputSpin(r)).SetRange(0, 15);
    }
    // The handed table shows until the file's replaces it, so a failed load leaves no blank rows for
    // leaving the page to take.
    ShowTable();
    LoadChannelsTable();
    return true;
}

// The table as the page last loaded, saved or took it goes back to the sheet.
void GaugeChanels::OnDestroy() {
    m_values.table = m_abChannels;
}

std::string GaugeChanels::FilePath() const {
    // Takes the name currently in the file edit, not m_strFileName, so a typed but unopened name
    // is what loads and saves use.
    return prefs::TableFilePath(m_strProjectDir, GetDlgItemText(id::kFile));
}

void GaugeChanels::ShowTable() {
    for (int r = 0; r < kRows; ++r) {
        const auto in = prefs::ShowInput(m_abChannels[static_cast<std::size_t>(r)]);
        SetDlgItemInt(id::InputEdit(r), in.number);
        // Bit 7 clear checks Analog; bit 7 set checks NEMA.
        CheckRadioButton(id::Analog(r), id::Analog(r) + 1, id::Analog(r) + (in.nmea ? 1 : 0));
        const auto out = prefs::ShowOutput(m_abChannels[static_cast<std::size_t>(16 + r)]);
        SetDlgItemInt(id::OutputEdit(r), out.number);
        const int offset = out.kind == prefs::OutputKind::Disabled ? 1
                           : out.kind == prefs::OutputKind::Index  ? 2
                                                                   : 0;
        CheckRadioButton(id::Enabled(r), id::Enabled(r) + 2, id::Enabled(r) + offset);
    }
}

bool GaugeChanels::LoadChannelsTable() {
    const std::string path = FilePath();
    const auto read = prefs::ReadOptionsSection(path, prefs::kChannelSection);
    // A failed read shows the error and leaves the table and rows as they were.
    if (!read.ok()) {
        ui::ErrorBox(GetHost(), prefs::SectionReadMessage(read, path));
        return false;
    }
    // The section's bytes go to the front of the table in order.
    std::copy(read.bytes.begin(), read.bytes.end(), m_abChannels.begin());
    ShowTable();
    return true;
}

void GaugeChanels::OnBnClickedOpen() {
    // Cancel keeps the page as it is: reloading the old file would drop unsaved edits.
    auto chosen = prefs::ChooseTableFile(GetHost(), GetDlgItemText(id::kFile));
    if (!chosen) return;
    SetDlgItemText(id::kFile, *chosen);
    m_strFileName = *chosen;
    // On failure the page keeps what it showed before.
    if (!LoadChannelsTable()) ui::ErrorBox(GetHost(), "Error loading Channels file");
}

void GaugeChanels::ReadRows(bool keepUntouched) {
    for (int r = 0; r < kRows; ++r) {
        std::uint8_t& inByte = m_abChannels[static_cast<std::size_t>(r)];
        std::uint8_t& outByte = m_abChannels[static_cast<std::size_t>(16 + r)];
        const int typedIn = GetDlgItemInt(id::InputEdit(r));
        const bool nmea = IsDlgButtonChecked(id::Analog(r) + 1) != 0;
        const int typedOut = GetDlgItemInt(id::OutputEdit(r));
        // A checked Disabled wins over Index, and a row with neither checked reads as Enabled.
        const auto kind = IsDlgButtonChecked(id::Enabled(r) + 1)   ? prefs::OutputKind::Disabled
                          : IsDlgButtonChecked(id::Enabled(r) + 2) ? prefs::OutputKind::Index
                                                                   : prefs::OutputKind::Enabled;
        // A row showing what its byte shows keeps the byte, bits the row cannot show included.
        const auto shownIn = prefs::ShowInput(inByte);
        const auto shownOut = prefs::ShowOutput(outByte);
        // Example: byte 0x35 shows 5 Analog. Left at 5 Analog, it stays 0x35. Typed 6 instead, it
        // becomes SaveInput(6, false) = 0x06, dropping bits 4 and 5. With keepUntouched false,
        // every byte is rebuilt this way.
        if (!keepUntouched || typedIn != shownIn.number || nmea != shownIn.nmea)
            inByte = prefs::SaveInput(typedIn, nmea);
        if (!keepUntouched || typedOut != shownOut.number || kind != shownOut.kind)
            outByte = prefs::SaveOutput(typedOut, kind);
    }
}

void GaugeChanels::OnBnClickedPrefSave() {
    // Rows are taken before the name check, so the table holds them even when an empty name stops
    // the save.
    ReadRows(false);
    m_strFileName = GetDlgItemText(id::kFile);
    if (m_strFileName.empty()) {
        ui::ErrorBox(GetHost(), "Not a valid file name");
        return;
    }
    const std::string path = FilePath();
    // Only the channel section of the file at FilePath is rewritten, with all 32 table bytes.
    prefs::ReportRewrite(GetHost(), prefs::RewriteOptionsSection(path, prefs::kChannelSection, m_abChannels),
                         path);
}
