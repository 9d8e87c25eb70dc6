/*
 * Backs the ALARMS page: it lays out sixteen alarm rows of threshold edits, spins, value texts,
 * invert boxes, mode combos and relay edits, and maps each row to its control ids. Opening the
 * page copies m_values into the members (LoadValues); exchanges then move thresholds, modes and
 * relays between members and controls, while the invert boxes are read by hand, and closing copies
 * the members back (StoreValues). Every threshold edit's change notification rebuilds its value
 * text through ThresholdText, which picks a calibration string, the raw level or a scaled pulse
 * figure by row. OPEN reads the alarm section of a file into the controls, and PREFSAVE writes the
 * members back to it as a 128-byte table.
 */
#include "prefs/AlarmProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/DisplayLabels.h"
#include "platform/ui/DataExchange.h"
#include "prefs/PageKit.h"

namespace prefs {

const std::vector<std::string>& AlarmModeNames() {
    // Twelve names, so a stored mode runs 0..11; the template loads them into every row's combo in
    // this order.
    static const std::vector<std::string> names = {"Disable",         "Flash",           "Beep",
                                                   "Relay ON",        "Relay OFF",       "Relay Latch ON",
                                                   "Relay Latch OFF", "Relay Latch L/H", "Relay Latch H/L",
                                                   "Beep P0 > 0",     "Beep P1 > 0",     "Beep P2 > 0"};
    return names;
}

namespace {

// '<' alarms below the threshold, '>' above; the invert box swaps them where the row has one.
char SignOf(const ThresholdTextInput& in) {
    if (in.row <= 11) {
        if (!in.high) return in.inverted ? '>' : '<';
        if (in.row <= 7) return in.inverted ? '<' : '>';
        // On rows 8..11 the invert box swaps only the low sign, so an inverted row there shows '>'
        // on both sides.
        return '>';
    }
    return in.high ? '>' : '<';
}

// "%5.0f" of the pulse value; a divisor of 0 gives the C library's infinite text, the same everywhere.
std::string PulseText(char sign, int level, int multiplier, int divisor) {
    // The product is formed in int before the float conversion. Example: level 10, multiplier 2,
    // divisor 4 gives product 20, scaled by 80/4 = 20 to 400, printed ">   400" for a high
    // threshold (sign, space, then "%5.0f" pads 400 to five places).
    const float product = static_cast<float>(level * multiplier);
    float value = 0.0f;
    if (divisor != 0) {
        value = (80.0f / static_cast<float>(divisor)) * product;
    } else {
        value = product == 0.0f ? std::numeric_limits<float>::quiet_NaN()
                                : std::numeric_limits<float>::infinity();
    }
    char buffer[64];
    // NaN is written as the literal "nan" right-aligned in five places, so its text does not come
    // from printf's NaN formatting.
    if (std::isnan(value)) {
        std::snprintf(buffer, sizeof buffer, "%5s", "nan");
    } else {
        std::snprintf(buffer, sizeof buffer, "%5.0f", static_cast<double>(value));
    }
    return std::string(1, sign) + " " + buffer;
}

}  // namespace

std::optional<std::string> ThresholdText(const ThresholdTextInput& in) {
    const char sign = SignOf(in);
    // Levels 0 and 255 read as off; the text starts with a space, e.g. " < OFF", and this test
    // comes before any row rule, so it holds for all sixteen rows.
    if (in.level == 0 || in.level == 255) return std::string(" ") + sign + " OFF";
    if (in.row <= 11) {
        std::string text{sign, ' '};
        if (in.calTable) {
            // Each level owns eight bytes of the row's 2048-byte table and up to four of them are
            // shown: level 3 reads bytes 24..27. Levels from UpdateThresholdText arrive here only
            // as 1..254, so the read stays below byte 2036.
            const std::size_t at = static_cast<std::size_t>(in.level) * 8;
            for (std::size_t i = 0; i < 4; ++i) {
                const char c = static_cast<char>((*in.calTable)[at + i]);
                // A NUL ends the string early and returns it without the three trailing spaces; a
                // full four characters get them, e.g. "< 12.5   ".
                if (c == '\0') return text;
                text += c;
            }
        } else {
            // Without calibration tables the four characters are blanks, so the text is the sign
            // followed by eight spaces.
            text += "    ";
        }
        return text + "   ";
    }
    if (in.row == 12) {
        // No calibration table serves row 12: its low text shows the level itself.
        if (in.high) return std::nullopt;
        // Example: level 40 on the low side gives "< 40".
        return std::string(1, sign) + " " + std::to_string(in.level);
    }
    // Rows 13..15, and any row above 12, turn the level into a pulse figure with the row's
    // multiplier and divisor.
    return PulseText(sign, in.level, in.multiplier, in.divisor);
}

namespace alarm_ids {

// Rows 0..7 share a block of six ids each (label, high, high spin, low, low spin, invert), e.g.
// row 2 uses 1142..1147; row 8 and rows 9..15 use separate runs.
int Label(int row) {
    if (row < 8) return 1130 + 6 * row;
    if (row == 8) return 1293;
    return 1298 + (row - 9);
}
int Low(int row) {
    if (row < 8) return 1133 + 6 * row;
    if (row == 8) return 1291;
    // Rows 9..11 and 12..15 step by two so each spin can take the id above its edit: row 10's low
    // edit is 1307, its spin 1308.
    if (row < 12) return 1305 + 2 * (row - 9);
    return 1311 + 2 * (row - 12);
}
int High(int row) {
    if (row < 8) return 1131 + 6 * row;
    if (row == 8) return 1295;
    if (row < 12) return 1326 + 2 * (row - 9);
    return 1332 + 2 * (row - 12);
}
// Every spin sits one id above its edit.
int LowSpin(int row) {
    return Low(row) + 1;
}
int HighSpin(int row) {
    return High(row) + 1;
}
int Invert(int row) {
    if (row < 8) return 1135 + 6 * row;
    if (row == 8) return 1353;
    // Only rows 0..11 have an invert box; rows 9..11 get 1354..1356.
    return 1354 + (row - 9);
}
int LowText(int row) {
    if (row < 8) return 1213 + row;
    if (row == 8) return 1294;
    if (row < 12) return 1319 + (row - 9);
    return 1322 + (row - 12);
}
int HighText(int row) {
    if (row < 8) return 1221 + row;
    if (row == 8) return 1297;
    if (row < 12) return 1340 + (row - 9);
    return 1343 + (row - 12);
}

}  // namespace alarm_ids

ui::DialogTemplate AlarmPageTemplate() {
    using ui::ControlKind;
    namespace id = alarm_ids;
    // Each alarm row r sits on grid row r + 1 under the headings on row 0; a heading with empty
    // text adds no control, leaving its column unlabeled.
    ui::DialogTemplate t(208, "ALARMS");
    t.cellWidth = 64;
    t.cellHeight = 24;
    const char* headings[] = {"", "Low", "", "", "High", "", "", "Invert", "Mode", "Relay"};
    for (int c = 0; c < 10; ++c)
        if (*headings[c]) t.Add(ControlKind::Static, -1, headings[c]).At(0, c);
    for (int r = 0; r < CAlarmProperty::kRows; ++r) {
        const int row = r + 1;
        t.Add(ControlKind::Static, id::Label(r)).At(row, 0).HoldsName(app::kNameChars);
        t.Add(ControlKind::Edit, id::Low(r)).At(row, 1).Style(ui::kNumber);
        t.Add(ControlKind::Spin, id::LowSpin(r)).At(row, 2).Buddy(id::Low(r)).Range(0, 255);
        t.Add(ControlKind::Static, id::LowText(r)).At(row, 3);
        t.Add(ControlKind::Edit, id::High(r)).At(row, 4).Style(ui::kNumber);
        t.Add(ControlKind::Spin, id::HighSpin(r)).At(row, 5).Buddy(id::High(r)).Range(0, 255);
        t.Add(ControlKind::Static, id::HighText(r)).At(row, 6);
        // The invert box exists only below kInvertRows, the same rows SignOf and
        // UpdateThresholdText treat as invertible.
        if (r < CAlarmProperty::kInvertRows)
            t.Add(ControlKind::CheckBox, id::Invert(r), "Invert").At(row, 7).Style(ui::kAutoCheck);
        t.Add(ControlKind::Combo, id::Mode(r)).At(row, 8, 1, 2).Items(AlarmModeNames());
        t.Add(ControlKind::Edit, id::Relay(r)).At(row, 10).Style(ui::kNumber);
        t.Add(ControlKind::Spin, id::RelaySpin(r)).At(row, 11).Buddy(id::Relay(r)).Range(0, 11);
    }
    // Alarms fill grid rows 1..16, so the file edit, OPEN and the common buttons go on row 18, one
    // row clear of the last alarm.
    const int bottom = CAlarmProperty::kRows + 2;
    t.Add(ControlKind::Edit, id::kFile).At(bottom, 0, 1, 4);
    t.Add(ControlKind::Button, id::kOpen, "OPEN").At(bottom, 4);
    AddCommonButtons(t, {id::kPrefSave, id::kPrefOk, id::kPrefClose}, bottom, 6, 2);
    return t;
}

}  // namespace prefs

namespace id = prefs::alarm_ids;

CAlarmProperty::CAlarmProperty(ui::Host& host) : prefs::CPageCommon(host, prefs::AlarmPageTemplate()) {
    MapCommonButtons(0, id::kPrefClose);
    // Thirty-two notifications: n below 16 watches row n's low edit, n from 16 watches row n -
    // 16's high edit, and n is handed unchanged to UpdateThresholdText as its index.
    for (int n = 0; n < 2 * kRows; ++n) {
        const int row = n % kRows;
        On(n < kRows ? id::Low(row) : id::High(row), ui::Notify::Change,
           [this, n] { UpdateThresholdText(n); });
    }
    // An invert click refreshes both texts of its row, since the box can change the sign of each
    // side.
    for (int r = 0; r < kInvertRows; ++r)
        On(id::Invert(r), ui::Notify::Clicked, [this, r] { RefreshRowTexts(r); });
    On(id::kOpen, ui::Notify::Clicked, [this] { OnBnClickedOpen(); });
    On(id::kPrefSave, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
    // Ending with OK keeps what is on screen only when it passes the checks.
    On(id::kPrefOk, ui::Notify::Clicked, [this] {
        // A failed check leaves the dialog open with the edits as typed.
        if (UpdateData(true)) EndDialog(1);
    });
}

CAlarmProperty::~CAlarmProperty() = default;

// Byte layout: 0..31 hold low/high pairs (row 3 at 6 and 7), 64..87 the invert pairs of rows
// 0..11, 96..111 the modes and 112..127 the relays; bytes 32..63 and 88..95 are not read.
void CAlarmProperty::SetFromAlarmTable(const std::array<std::uint8_t, 128>& table) {
    for (int r = 0; r < kRows; ++r) {
        m_anLow[r] = table[2 * r];
        m_anHigh[r] = table[2 * r + 1];
        m_anMode[r] = table[96 + r];
        m_anRelay[r] = table[112 + r];
    }
    // Only the first byte of each invert pair is read: any nonzero value there means inverted.
    for (int r = 0; r < kInvertRows; ++r) m_abInvert[r] = table[64 + 2 * r] != 0 ? 1 : 0;
}

std::array<std::uint8_t, 128> CAlarmProperty::AlarmTable() const {
    // Zero-filled first, so the bytes never written below (32..63 and 88..95) go out as 0; members
    // above 255 keep only their low eight bits.
    std::array<std::uint8_t, 128> table{};
    for (int r = 0; r < kRows; ++r) {
        table[2 * r] = static_cast<std::uint8_t>(m_anLow[r]);
        table[2 * r + 1] = static_cast<std::uint8_t>(m_anHigh[r]);
        table[96 + r] = static_cast<std::uint8_t>(m_anMode[r]);
        table[112 + r] = static_cast<std::uint8_t>(m_anRelay[r]);
    }
    for (int r = 0; r < kInvertRows; ++r) {
        table[64 + 2 * r] = m_abInvert[r] ? 1 : 0;
        // An inverted row writes 01 00, any other 00 01.
        table[65 + 2 * r] = m_abInvert[r] ? 0 : 1;
    }
    return table;
}

void CAlarmProperty::LoadValues() {
    // Thresholds come interleaved as in the option table, low at 2r and high at 2r + 1; the P2
    // scale and gain land in m_nOption200 and m_nOption204, the multiplier and divisor of row 13.
    const auto& v = m_values;
    m_pCalTables = v.calTables;
    m_astrLabel = v.labels;
    for (std::size_t r = 0; r < kRows; ++r) {
        m_anLow[r] = v.thresholds[2 * r];
        m_anHigh[r] = v.thresholds[2 * r + 1];
        m_anMode[r] = v.mode[r];
        m_anRelay[r] = v.relay[r];
    }
    for (std::size_t r = 0; r < kInvertRows; ++r) m_abInvert[r] = v.invert[r] ? 1 : 0;
    m_nP0Scale = v.p0Scale;
    m_nP0DialFactor = v.p0Gain;
    m_nP1Scale = v.p1Scale;
    m_nP1DialFactor = v.p1Gain;
    m_nOption200 = v.p2Scale;
    m_nOption204 = v.p2Gain;
    m_nDisplayType = v.displayType;
    m_strFileName = v.tableFile;
    m_strProjectDir = v.projectDir;
}

void CAlarmProperty::StoreValues() {
    // Only thresholds, modes, relays and invert flags go back to m_values; labels, scales, tables
    // and file names are not written back.
    auto& v = m_values;
    for (std::size_t r = 0; r < kRows; ++r) {
        v.thresholds[2 * r] = m_anLow[r];
        v.thresholds[2 * r + 1] = m_anHigh[r];
        v.mode[r] = m_anMode[r];
        v.relay[r] = m_anRelay[r];
    }
    for (std::size_t r = 0; r < kInvertRows; ++r) v.invert[r] = m_abInvert[r];
}

bool CAlarmProperty::OnInitDialog() {
    // Members first, then labels, invert boxes and file name, all before the base call, so the
    // texts written during the exchange already see the invert state.
    LoadValues();
    LoadCommonButtons({id::kPrefSave, id::kPrefOk, id::kPrefClose});
    for (int r = 0; r < kRows; ++r) SetDlgItemText(id::Label(r), m_astrLabel[r]);
    for (int r = 0; r < kInvertRows; ++r) CheckDlgButton(id::Invert(r), m_abInvert[r] ? 1 : 0);
    SetDlgItemText(id::kFile, m_strFileName);
    // The exchange writes the thresholds; each edit's change notification writes its text.
    prefs::CPageCommon::OnInitDialog();
    // These spin ranges repeat the template's and the exchange's 0..255 and 0..11.
    for (int r = 0; r < kRows; ++r) {
        GetDlgItem(id::LowSpin(r)).SetRange(0, 255);
        GetDlgItem(id::HighSpin(r)).SetRange(0, 255);
        GetDlgItem(id::RelaySpin(r)).SetRange(0, 11);
    }
    // All 32 texts are written once more from the edits as they now stand, so each is filled once
    // the window exists, whatever the notifications did.
    for (int n = 0; n < 2 * kRows; ++n) UpdateThresholdText(n);
    return true;
}

void CAlarmProperty::DoDataExchange(ui::DataExchange& dx) {
    for (int r = 0; r < kRows; ++r) {
        // Each value is read, then held to its range, so a typed 300 fails the exchange instead of
        // being cut to a byte.
        dx.Text(id::Low(r), m_anLow[r]);
        dx.MinMax(id::Low(r), m_anLow[r], 0, 255);
        dx.Text(id::High(r), m_anHigh[r]);
        dx.MinMax(id::High(r), m_anHigh[r], 0, 255);
        // A combo without a selection keeps the member.
        int mode = m_anMode[r];
        dx.CBIndex(id::Mode(r), mode);
        if (mode >= 0) m_anMode[r] = mode;
        dx.Text(id::Relay(r), m_anRelay[r]);
        dx.MinMax(id::Relay(r), m_anRelay[r], 0, 11);
    }
}

std::string CAlarmProperty::FieldName(int id) const {
    for (int r = 0; r < kRows; ++r) {
        std::string label = m_astrLabel[static_cast<std::size_t>(r)];
        // find_last_not_of gives npos for an all-blank label and npos + 1 wraps to 0, so the whole
        // label is erased and the field reads " Low"; "OIL     " gives "OIL Low".
        label.erase(label.find_last_not_of(' ') + 1);  // labels are kept eight characters wide
        if (id == id::Low(r)) return label + " Low";
        if (id == id::High(r)) return label + " High";
        if (id == id::Relay(r)) return label + " Relay";
    }
    // Other ids, the mode combos and invert boxes among them, take the base class's name.
    return prefs::CPageCommon::FieldName(id);
}

void CAlarmProperty::OnDestroy() {
    // The invert boxes have no exchange, so their state is read here; the other members go back as
    // they stand, not re-read from the edits.
    for (int r = 0; r < kInvertRows; ++r) m_abInvert[r] = IsDlgButtonChecked(id::Invert(r)) ? 1 : 0;
    StoreValues();
}

void CAlarmProperty::UpdateThresholdText(int n) {
    // Out-of-range indexes and calls before the window exists do nothing.
    if (n < 0 || n >= 2 * kRows || !IsWindow()) return;
    prefs::ThresholdTextInput in;
    in.row = n % kRows;
    in.high = n >= kRows;
    const int editId = in.high ? id::High(in.row) : id::Low(in.row);
    // The cast keeps the low eight bits: a typed 300 reads as 44, and 256 as 0, which shows OFF.
    in.level = static_cast<std::uint8_t>(GetDlgItemInt(editId));
    in.inverted = in.row < kInvertRows && IsDlgButtonChecked(id::Invert(in.row));
    // Rows 12..15 never get a table, and with no tables at all rows 0..11 show blanks.
    if (in.row < 12 && m_pCalTables) in.calTable = &(*m_pCalTables)[static_cast<std::size_t>(in.row)];
    // Rows 13, 14 and 15 take the P2, P1 and P0 factors; row 12 keeps multiplier and divisor at 0,
    // which ThresholdText never uses for it.
    if (in.row == 13) {
        in.multiplier = m_nOption200;
        in.divisor = m_nOption204;
    } else if (in.row == 14) {
        in.multiplier = m_nP1Scale;
        in.divisor = m_nP1DialFactor;
    } else if (in.row == 15) {
        in.multiplier = m_nP0Scale;
        in.divisor = m_nP0DialFactor;
    }
    if (auto text = prefs::ThresholdText(in))
        SetDlgItemText(in.high ? id::HighText(in.row) : id::LowText(in.row), *text);
}

void CAlarmProperty::RefreshRowTexts(int row) {
    // row is the low index and row + kRows the high one in UpdateThresholdText's numbering.
    UpdateThresholdText(row);
    UpdateThresholdText(row + kRows);
}

std::string CAlarmProperty::FilePath() const {
    // The path comes from the file edit's current text, not from m_strFileName, so a name typed
    // there counts at once.
    return prefs::TableFilePath(m_strProjectDir, GetDlgItemText(id::kFile));
}

void CAlarmProperty::OnBnClickedOpen() {
    // Cancel keeps the page as it is: reloading the old file would drop unsaved edits.
    auto chosen = prefs::ChooseTableFile(GetHost(), GetDlgItemText(id::kFile));
    if (!chosen) return;
    // The chosen name goes into both the edit and the member before loading, so FilePath reads it.
    SetDlgItemText(id::kFile, *chosen);
    m_strFileName = *chosen;
    // A failed read shows two boxes, LoadAlarmTable's own message and then this one; the file name
    // stays changed either way.
    if (!LoadAlarmTable()) ui::ErrorBox(GetHost(), "Error loading Alarms file");
}

bool CAlarmProperty::LoadAlarmTable() {
    const std::string path = FilePath();
    const auto read = prefs::ReadOptionsSection(path, prefs::kAlarmSection);
    if (!read.ok()) {
        ui::ErrorBox(GetHost(), prefs::SectionReadMessage(read, path));
        return false;
    }
    std::array<std::uint8_t, 128> table{};
    // A section shorter than 128 bytes leaves the rest of the table zero, which SetFromAlarmTable
    // reads as threshold 0, mode 0 and relay 0.
    std::copy(read.bytes.begin(), read.bytes.end(), table.begin());
    SetFromAlarmTable(table);
    // Invert boxes first, so the value texts the thresholds raise carry the right signs.
    for (int r = 0; r < kInvertRows; ++r) CheckDlgButton(id::Invert(r), m_abInvert[r]);
    for (int r = 0; r < kRows; ++r) {
        // Setting the edits raises their change notifications, which rewrite the value texts; the
        // mode combos get the index directly.
        SetDlgItemInt(id::Low(r), m_anLow[r]);
        SetDlgItemInt(id::High(r), m_anHigh[r]);
        GetDlgItem(id::Mode(r)).SetCurSel(m_anMode[r]);
        SetDlgItemInt(id::Relay(r), m_anRelay[r]);
    }
    return true;
}

void CAlarmProperty::OnBnClickedPrefSave() {
    // The checks of the exchange first: a threshold of 300 is refused, not saved as 44.
    if (!TakePageEdits()) return;
    // Invert boxes are outside the exchange, so they are read here.
    for (int r = 0; r < kInvertRows; ++r) m_abInvert[r] = IsDlgButtonChecked(id::Invert(r)) ? 1 : 0;
    m_strFileName = GetDlgItemText(id::kFile);
    // Only an empty name is refused; nothing here ends the dialog, unlike the OK handler.
    if (m_strFileName.empty()) {
        ui::ErrorBox(GetHost(), "Not a valid file name");
        return;
    }
    const auto table = AlarmTable();
    const std::string path = FilePath();
    prefs::ReportRewrite(GetHost(), prefs::RewriteOptionsSection(path, prefs::kAlarmSection, table), path);
}
