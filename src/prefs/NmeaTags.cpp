/*
 * Builds the NMEA TAGS page: each row picks a sentence and one of its fields, and the page also
 * holds a UTC adjust, three tac hour counters of six digits and a date/time block, each counter
 * and the clock with a reset mark. Each row packs into one byte, with the sentence in the high
 * nibble and the field in the low nibble; the numbers go into a 30-byte label settings array.
 * CNMEATags copies m_values into members at OnInitDialog, lets the data exchange select sentences
 * and write the numbers, and then fills each field list. PREFSAVE or OK validate and end the
 * dialog, and OnDestroy writes the members back into m_values.
 */
#include "prefs/NmeaTags.h"

#include "app/DisplayLabels.h"
#include "platform/ui/DataExchange.h"
#include "prefs/PageKit.h"

namespace prefs {

// The list index is the sentence number stored in a row's high nibble, so 16 entries use the whole
// nibble, and item 0 marks a row as unused. The list is built once, on the first call.
const std::vector<std::string>& NmeaSentenceNames() {
    static const std::vector<std::string> names = {"DISABLED",
                                                   "$IIXDR,G - Instrumentation",
                                                   "$GPGGA - Sat Info",
                                                   "$GPVTG - Track and Speed",
                                                   "$SDDBT- Sonar Depth",
                                                   "$SDMTW - Sonar Water Temp",
                                                   "$WIMWD - Wind Data True ",
                                                   "$GPRMB - Bearing to WP",
                                                   "$HCHDT - True Heading",
                                                   "$WIMWV - Wind Data Bow",
                                                   "$WIMDA - Weather Data ",
                                                   "$GPGLL - Position Data",
                                                   "$SDVHW - Water Speed",
                                                   "$TIROT - Rate Of Turn",
                                                   "$YXXDR,B - Pitch and Roll",
                                                   "$GPRMC - GPS Data"};
    return names;
}

// List k holds the fields of sentence k, and the field index goes into the row byte's low nibble;
// list 1 has 16 channels, which fills that nibble exactly. A sentence outside 0..15, such as -1
// from an empty combo, gets the shared empty list.
const std::vector<std::string>& NmeaFieldNames(int sentence) {
    static const std::array<std::vector<std::string>, 16> fields = [] {
        std::array<std::vector<std::string>, 16> f;
        f[0] = {"DISABLED"};
        for (int c = 0; c < 16; ++c) f[1].push_back("Torvanel Channel " + std::to_string(c));
        f[2] = {"UTC", "Latitude", "NS", "Longitude", "QOS"};
        f[3] = {"Track True", "Track Mag", "Speed Knots", "Speed KPH"};
        f[4] = {"Depth"};
        f[5] = {"Temp"};
        f[6] = {"Direction True", "Direction Mag", "Speed Knots", "Speed MPS"};
        f[7] = {"Cross Track Err", "Steer Direction", "Range to Dest", "Bearing to Dest", "Speed to Dest"};
        f[8] = {"Heading True", "Heading Mag"};
        f[9] = {"Direction Realitive", "DirectionTheorical", "Speed Knots", "Speed MPH", "Speed KPH"};
        f[10] = {"Baro Pressure inHg", "Baro Pressure Bars", "Air Temp C",       "Air Temp F",
                 "Wind Dir True",      "Wind Dir Mag",       "Wind Speed Knots", "Wind Speed mps"};
        f[11] = {"Latitude", "Longitude", "UTC Time"};
        f[12] = {"Speed", "Heading"};
        f[13] = {"Rate of Turn"};
        f[14] = {"Pitch", "Roll"};
        f[15] = {"UTC Time", "Latitude", "Longitude", "Speed", "Track", "Data", "Mag Var"};
        return f;
    }();
    static const std::vector<std::string> none;
    if (sentence < 0 || sentence > 15) return none;
    return fields[static_cast<std::size_t>(sentence)];
}

namespace nmea_ids {

// The ids are not evenly spaced, so they come from a table. The index is not checked, so row must
// be 0..11.
int RowCaption(int row) {
    static constexpr std::array<int, 12> kIds{1136, 1140, 1144, 1148, 1152, 1156,
                                              1157, 1160, 1161, 1162, 1163, 1164};
    return kIds[static_cast<std::size_t>(row)];
}

// tac 0..2 and digit 0..5 (hour thousands down to minute units) index the table unchecked; for
// example, TacDigit(1, 4) is tac 1's minute-tens edit.
int TacDigit(int tac, int digit) {
    static constexpr std::array<std::array<int, 6>, 3> kIds{{{1282, 1211, 1209, 1206, 1276, 1204},
                                                             {1284, 1207, 1214, 1216, 1278, 1218},
                                                             {1287, 1220, 1222, 1224, 1280, 1226}}};
    return kIds[static_cast<std::size_t>(tac)][static_cast<std::size_t>(digit)];
}

// item 0..5 follows the order month, day, year, hour, minute, second, the same order as
// kClockRanges and kClockSetting.
int Clock(int item) {
    static constexpr std::array<int, 6> kIds{1261, 1264, 1266, 1268, 1270, 1289};
    return kIds[static_cast<std::size_t>(item)];
}

}  // namespace nmea_ids

namespace {

struct Range {
    int low;
    int high;
};
// What the exchange accepts: hour digits 0..9, minute tens 0..5, minute units 0..9.
constexpr Range TacRange(int digit) {
    return digit == 4 ? Range{0, 5} : Range{0, 9};
}
// Listed in clock-item order, so month accepts 1..12, day 1..31 and year 0..99.
constexpr std::array<Range, 6> kClockRanges{{{1, 12}, {1, 31}, {0, 99}, {0, 23}, {0, 59}, {0, 59}}};
constexpr Range kUtcRange{0, 23};
// Spins that keep the control's default range (the exchange still checks them).
constexpr bool TacSpinRanged(int tac, int digit) {
    constexpr std::array<std::array<bool, 6>, 3> ranged{{{false, false, true, true, true, true},
                                                         {true, false, true, true, true, true},
                                                         {true, true, false, false, true, false}}};
    // true gives the spin TacRange(digit) in the template; false adds no range.
    return ranged[static_cast<std::size_t>(tac)][static_cast<std::size_t>(digit)];
}
// Label settings bytes of the clock items (month, day, year, hour, minute, second).
constexpr std::array<int, 6> kClockSetting{28, 27, 26, 24, 23, 22};

}  // namespace

// Rows fill the left side in columns 0..8. From column 10 the page has the UTC edit on row 0, then
// each tac on two rows: a caption, Reset and Enable, then six digit edits with their spins in
// columns 16..21. The date/time block starts at row 7, and the page buttons are on row 14. The
// field combos start empty; OnInitDialog fills them.
ui::DialogTemplate NmeaTagsPageTemplate() {
    using ui::ControlKind;
    namespace id = nmea_ids;
    ui::DialogTemplate t(209, "NMEA TAGS");
    t.cellWidth = 60;
    t.cellHeight = 24;
    const std::vector<std::string> fields =
        EveryItem(static_cast<int>(NmeaSentenceNames().size()), NmeaFieldNames);
    for (int r = 0; r < CNMEATags::kRows; ++r) {
        t.Add(ControlKind::Static, id::RowCaption(r), "NMEA " + std::to_string(r))
            .At(r, 0, 1, 2)
            .HoldsName(app::kNameChars);
        t.Add(ControlKind::Combo, id::Sentence(r)).At(r, 2, 1, 4).Items(NmeaSentenceNames());
        t.Add(ControlKind::Combo, id::Field(r)).At(r, 6, 1, 3).RoomFor(fields);
    }
    t.Add(ControlKind::Static, -1, "UTC Time Adjust").At(0, 10, 1, 2);
    t.Add(ControlKind::Edit, id::kUtc).At(0, 12).Style(ui::kNumber);
    t.Add(ControlKind::Spin, id::UtcSpin()).At(0, 13).Buddy(id::kUtc);
    for (int tac = 0; tac < 3; ++tac) {
        // Tac 0 takes rows 1-2, tac 1 rows 3-4 and tac 2 rows 5-6, which leaves row 7 for the
        // clock.
        const int row = 1 + 2 * tac;
        t.Add(ControlKind::Static, -1, "Tac " + std::to_string(tac) + " Hour Adjust").At(row, 10, 1, 2);
        t.Add(ControlKind::CheckBox, id::Reset(tac), "Reset").At(row, 12);
        t.Add(ControlKind::Button, 1363 + tac, "Enable").At(row, 13);
        for (int d = 0; d < 6; ++d) {
            t.Add(ControlKind::Edit, id::TacDigit(tac, d)).At(row + 1, 10 + d).Style(ui::kNumber);
            auto& spin =
                t.Add(ControlKind::Spin, id::TacSpin(tac, d)).At(row + 1, 16 + d).Buddy(id::TacDigit(tac, d));
            if (TacSpinRanged(tac, d)) spin.Range(TacRange(d).low, TacRange(d).high);
        }
    }
    static constexpr std::array<const char*, 6> kClockNames{"Month", "Day",    "Year",
                                                            "Hour",  "Minute", "Seconds"};
    t.Add(ControlKind::Static, -1, "Date/Time").At(7, 10, 1, 2);
    // Reset(3) is the clock's reset box; the constructor's loop handles it together with the three
    // tac boxes.
    t.Add(ControlKind::CheckBox, id::Reset(3), "Reset").At(7, 12);
    t.Add(ControlKind::Button, 1366, "Enable").At(7, 13);
    for (int i = 0; i < 6; ++i) {
        t.Add(ControlKind::Static, -1, kClockNames[static_cast<std::size_t>(i)]).At(8 + i, 10);
        t.Add(ControlKind::Edit, id::Clock(i)).At(8 + i, 11).Style(ui::kNumber);
        t.Add(ControlKind::Spin, id::ClockSpin(i))
            .At(8 + i, 12)
            .Buddy(id::Clock(i))
            .Range(kClockRanges[static_cast<std::size_t>(i)].low,
                   kClockRanges[static_cast<std::size_t>(i)].high);
    }
    t.Add(ControlKind::Button, 1368, "Enable").At(14, 10);
    t.Add(ControlKind::Button, 1372, "Enable").At(14, 11);
    t.Add(ControlKind::BitmapButton, id::kPrefSave, "PREFSAVE").At(14, 2, 1, 2);
    t.Add(ControlKind::BitmapButton, id::kPrefOk, "PREFOK").At(14, 4, 1, 2);
    t.Add(ControlKind::BitmapButton, id::kPrefClose, "PREFCLOSE").At(14, 6, 1, 2);
    return t;
}

}  // namespace prefs

namespace id = prefs::nmea_ids;
using prefs::kClockRanges;
using prefs::kClockSetting;
using prefs::kUtcRange;
using prefs::TacRange;

// OK is not mapped with the common buttons; its own handler below runs the exchange first.
// Sentences start at -1 so that, until OnInitDialog copies in the handed-in rows, OnDestroy writes
// no row back.
CNMEATags::CNMEATags(ui::Host& host) : prefs::CPageCommon(host, prefs::NmeaTagsPageTemplate()) {
    MapCommonButtons(0, id::kPrefClose);
    m_anSentence.fill(-1);
    for (int r = 0; r < kRows; ++r) {
        On(id::Sentence(r), ui::Notify::SelChange, [this, r] { OnCbnSelchangeSentence(r); });
        // The field member follows its combo, so OK keeps a field chosen on screen.
        On(id::Field(r), ui::Notify::SelChange, [this, r] {
            const int field = GetDlgItem(id::Field(r)).GetCurSel();
            if (field >= 0) m_anField[static_cast<std::size_t>(r)] = field;
        });
    }
    for (int n = 0; n < 4; ++n) On(id::Reset(n), ui::Notify::Clicked, [this, n] { OnBnClickedReset(n); });
    On(id::kPrefSave, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
    On(id::kPrefOk, ui::Notify::Clicked, [this] {
        // The dialog stays open when the exchange rejects a value, for example a minute-tens digit
        // of 6.
        if (UpdateData(true)) EndDialog(1);
    });
}

CNMEATags::~CNMEATags() = default;

// s[0] is the UTC adjust. Tac t has its six digits at 1+7t..6+7t and its reset mark at 7+7t (for
// tac 2, 15..20 and 21). The clock items sit at 22..24 and 26..28 per kClockSetting, and the clock
// mark is at 29. Neither this method nor ApplyToLabelSettings touches byte 25, so it passes
// through unchanged.
void CNMEATags::SetFromLabelSettings(const std::array<std::uint8_t, 30>& s) {
    m_nUtcAdjust = s[0];
    for (std::size_t tac = 0; tac < 3; ++tac) {
        for (std::size_t d = 0; d < 6; ++d) m_anTac[tac][d] = s[1 + 7 * tac + d];
        m_astrTacReset[tac] = std::string(1, static_cast<char>(s[7 + 7 * tac]));
    }
    for (std::size_t i = 0; i < 6; ++i) m_anClock[i] = s[static_cast<std::size_t>(kClockSetting[i])];
    m_strClockReset = std::string(1, static_cast<char>(s[29]));
}

void CNMEATags::ApplyToLabelSettings(std::array<std::uint8_t, 30>& s) const {
    // An empty mark is stored as '0', the same value OnInitDialog gives any mark other than "#".
    auto mark = [](const std::string& text) {
        return static_cast<std::uint8_t>(text.empty() ? '0' : text[0]);
    };
    s[0] = static_cast<std::uint8_t>(m_nUtcAdjust);
    for (std::size_t tac = 0; tac < 3; ++tac) {
        for (std::size_t d = 0; d < 6; ++d) s[1 + 7 * tac + d] = static_cast<std::uint8_t>(m_anTac[tac][d]);
        s[7 + 7 * tac] = mark(m_astrTacReset[tac]);
    }
    for (std::size_t i = 0; i < 6; ++i)
        s[static_cast<std::size_t>(kClockSetting[i])] = static_cast<std::uint8_t>(m_anClock[i]);
    s[29] = mark(m_strClockReset);
}

void CNMEATags::SetFromOutputBlock(const std::array<std::uint8_t, kRows>& block) {
    for (std::size_t r = 0; r < kRows; ++r) {
        // For example, 0x71 gives sentence 7 and field 1.
        m_anSentence[r] = block[r] >> 4;
        m_anField[r] = block[r] & 0x0F;
    }
}

std::array<std::uint8_t, CNMEATags::kRows> CNMEATags::OutputBlock() const {
    std::array<std::uint8_t, kRows> block{};
    for (std::size_t r = 0; r < kRows; ++r)
        block[r] = static_cast<std::uint8_t>((m_anSentence[r] << 4) | (m_anField[r] & 0x0F));
    return block;
}

bool CNMEATags::OnInitDialog() {
    m_anSentence = m_values.sentence;
    m_anField = m_values.field;
    SetFromLabelSettings(m_values.settings);
    m_pLabelTable = m_values.labelTable;
    LoadCommonButtons({id::kPrefSave, id::kPrefOk, id::kPrefClose});
    // Cleared on each init, so saveLabels goes back as 1 only after PREFSAVE during this showing.
    m_bSaveLabels = 0;
    for (int r = 0; r < kRows; ++r) {
        std::string caption;
        if (m_pLabelTable) {
            // Each row owns 8 bytes of the label table; the caption stops at the first NUL or
            // after 8 characters. With no table the caption stays empty.
            for (std::size_t i = 0; i < 8; ++i) {
                const char c = static_cast<char>((*m_pLabelTable)[8 * static_cast<std::size_t>(r) + i]);
                if (c == '\0') break;
                caption += c;
            }
        }
        SetDlgItemText(id::RowCaption(r), caption);
    }
    for (int n = 0; n < 4; ++n) {
        // Only "#" counts as set; any other mark is rewritten to '0', so OnBnClickedReset's toggle
        // sees just these two values.
        if (Mark(n) == "#") {
            CheckDlgButton(id::Reset(n), 1);
        } else {
            Mark(n) = '0';
            CheckDlgButton(id::Reset(n), 0);
        }
    }
    // The exchange selects the sentences and writes the numbers.
    prefs::CPageCommon::OnInitDialog();
    // The lists are filled from the members after the exchange. A sentence outside 0..15 leaves
    // its combo's items as they were, and the stored field is then selected by index.
    for (int r = 0; r < kRows; ++r) {
        FillFieldList(id::Field(r), m_anSentence[static_cast<std::size_t>(r)]);
        GetDlgItem(id::Field(r)).SetCurSel(m_anField[static_cast<std::size_t>(r)]);
    }
    return true;
}

void CNMEATags::DoDataExchange(ui::DataExchange& dx) {
    // Each sentence combo is linked to its member by index. The edits are converted and checked
    // against the same ranges the spins use, so any value out of range fails the exchange.
    for (int r = 0; r < kRows; ++r) dx.CBIndex(id::Sentence(r), m_anSentence[static_cast<std::size_t>(r)]);
    dx.Text(id::kUtc, m_nUtcAdjust);
    dx.MinMax(id::kUtc, m_nUtcAdjust, kUtcRange.low, kUtcRange.high);
    for (int tac = 0; tac < 3; ++tac) {
        for (int d = 0; d < 6; ++d) {
            int& digit = m_anTac[static_cast<std::size_t>(tac)][static_cast<std::size_t>(d)];
            dx.Text(id::TacDigit(tac, d), digit);
            dx.MinMax(id::TacDigit(tac, d), digit, TacRange(d).low, TacRange(d).high);
        }
    }
    for (int i = 0; i < 6; ++i) {
        int& value = m_anClock[static_cast<std::size_t>(i)];
        dx.Text(id::Clock(i), value);
        dx.MinMax(id::Clock(i), value, kClockRanges[static_cast<std::size_t>(i)].low,
                  kClockRanges[static_cast<std::size_t>(i)].high);
    }
}

// Gives the tac digit edits readable names; for example, TacDigit(2, 0) becomes "Tac 2 hour
// thousands". Every other id goes to the base.
std::string CNMEATags::FieldName(int id) const {
    static constexpr std::array<const char*, 6> kPlaces{"hour thousands", "hour hundreds", "hour tens",
                                                        "hour units",     "minute tens",   "minute units"};
    for (int tac = 0; tac < 3; ++tac) {
        for (int d = 0; d < 6; ++d) {
            if (id == id::TacDigit(tac, d))
                return "Tac " + std::to_string(tac) + " " + kPlaces[static_cast<std::size_t>(d)];
        }
    }
    return prefs::CPageCommon::FieldName(id);
}

void CNMEATags::FillFieldList(int fieldComboId, int sentence) {
    // A sentence outside 0..15 leaves the combo's items as they were; otherwise the list is
    // replaced and item 0 is selected.
    if (sentence < 0 || sentence > 15) return;
    auto& combo = GetDlgItem(fieldComboId);
    combo.ResetContent();
    for (const auto& name : prefs::NmeaFieldNames(sentence)) combo.AddString(name);
    combo.SetCurSel(0);
}

void CNMEATags::OnCbnSelchangeSentence(int row) {
    const int sentence = GetDlgItem(id::Sentence(row)).GetCurSel();
    if (sentence < 0) return;
    m_anSentence[static_cast<std::size_t>(row)] = sentence;
    // Zeroed to match the SetCurSel(0) in FillFieldList.
    m_anField[static_cast<std::size_t>(row)] = 0;
    FillFieldList(id::Field(row), sentence);
}

void CNMEATags::OnBnClickedReset(int n) {
    // Flips between '0' and '#' and keeps the box in step; any mark other than "0" becomes '0'.
    if (Mark(n) == "0") {
        Mark(n) = '#';
        CheckDlgButton(id::Reset(n), 1);
    } else {
        Mark(n) = '0';
        CheckDlgButton(id::Reset(n), 0);
    }
}

void CNMEATags::OnBnClickedPrefSave() {
    // The exchange's checks apply here too: a digit of 12 would push the reset mark out of its row.
    if (!TakePageEdits()) return;
    for (int r = 0; r < kRows; ++r) {
        // The combos are read again because the member changes only on a selection change; -1 (no
        // selection) keeps the member.
        const int field = GetDlgItem(id::Field(r)).GetCurSel();
        if (field >= 0) m_anField[static_cast<std::size_t>(r)] = field;
    }
    // m_bSaveLabels reaches the sheet as m_values.saveLabels in OnDestroy.
    m_bSaveLabels = 1;
    SetModified(true);
    EndDialog(1);
}

void CNMEATags::OnDestroy() {
    // A row without a sentence on screen keeps what it was handed.
    for (std::size_t r = 0; r < kRows; ++r) {
        if (m_anSentence[r] < 0) continue;
        m_values.sentence[r] = m_anSentence[r];
        m_values.field[r] = m_anField[r];
    }
    // The settings are written back however the dialog ended (PREFSAVE, OK or close); only the
    // rows are filtered.
    ApplyToLabelSettings(m_values.settings);
    m_values.saveLabels = m_bSaveLabels;
}
