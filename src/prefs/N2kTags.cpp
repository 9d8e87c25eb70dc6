/*
 * Builds the NMEA 2000 page: name lists for the PGN, instance and parameter combos, the scale
 * caption each choice shows, the packing of sixteen slots into eighty option bytes, and a dialog
 * template of sixteen rows. CN2KTags decodes m_values.bytes into m_aSlot at init, loads each row's
 * combos, and refills the instance and parameter lists whenever a row's PGN changes. Selection
 * handlers keep m_aSlot in step with the screen. PREFSAVE reads every control back and rewrites
 * the N2k section of the options file, and OnDestroy re-encodes the slots into m_values.bytes for
 * the sheet.
 */
#include "prefs/N2kTags.h"

#include <cstdio>

#include "app/DisplayLabels.h"
#include "platform/ui/DataExchange.h"
#include "prefs/CalTableModel.h"
#include "prefs/PageKit.h"

namespace prefs {

namespace {

// Both ends are included, so Numbers(0, 9) gives the ten source items "0".."9" and Numbers(5, 16)
// gives twelve items.
std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> list;
    for (int n = from; n <= to; ++n) list.push_back(std::to_string(n));
    return list;
}

// The parameter combo's index is the stored parameter number, so positions matter. The literal
// list fills indexes 0..33 and the loop adds 34..37. Engine Load then lands at 38, Engine Torque
// at 39 and a last Reserved at 40, for 41 names in all. Index 4, Fuel Rate, is the one that
// N2kScaleForParameter gives a scale for.
std::vector<std::string> EngineDynamicNames() {
    std::vector<std::string> names = {
        "Engine Temp **",    "Oil Pressure",       "Oil Temp",          "Alternator Volt",
        "Fuel Rate",         "Engine Hours",       "Coolant Pressure",  "Fuel Pressure",
        "Check Engine",      "Over Temperature",   "Low Oil Pressure",  "Low Oil Level",
        "Low Fuel Pressure", "Low Voltage",        "Low Coolant Level", "Water Flow",
        "Water In Fuel",     "Charge Indicator",   "Preheat Indicator", "High Boost Pressure",
        "Rev Limit",         "EGR System",         "Throttle Position", "Emergency Stop",
        "Warn Level 1",      "Warn Level 2",       "Power Reduction",   "Maintance Needed",
        "Engine Comm Error", "Secondary Throttle", "Neutral Start",     "Engine Shutdown",
        "Reserved",          "Reservedr"};
    for (int i = 34; i <= 37; ++i) names.push_back("Reserved");
    names.push_back("Engine Load");
    names.push_back("Engine Torque");
    names.push_back("Reserved");
    return names;
}

// Each switch gets two entries, 24 in all: switch k is at index 2k-2 for the greater-than test and
// at 2k-1 for the lesser-than test. The number is padded to four characters, so "1**" becomes "1**
// " and "7" becomes "7   ", which lines up the symbols.
std::vector<std::string> SwitchNames() {
    std::vector<std::string> names;
    for (int k = 1; k <= 12; ++k) {
        std::string number = k == 1 ? "1**" : std::to_string(k);
        number.resize(4, ' ');
        names.push_back(number + "> Greater Then");
        names.push_back(number + "< Lesser  Then");
    }
    return names;
}

}  // namespace

// The PGN list is the calibration editor's group list, so a PGN index and a calibration group
// index name the same thing. Its size sets how many lists the template gathers when it sizes the
// combos.
const std::vector<std::string>& N2kPgnNames() {
    return CalGroupNames();
}

// Each call returns a fresh list by value; the index picked from it is what the slot stores as its
// parameter.
std::vector<std::string> N2kParameterNames(int pgnIndex) {
    switch (pgnIndex) {
        case 2:
            return EngineDynamicNames();
        case 6:
            return {"Temperature **", "Humidity", "Baro Pressure"};
        case 7:
            return {"Wind Speed **", "Wind Direction", "Baro Pressure", "Air Temp", "Gust",
                    "Lat",           "Long",           "Date",          "Time"};
        case 8:
            return {"Wind Speed A **", "Wind Direction A", "Wind Speed T", "Wind Direction T"};
        case 9:
            return {"Heading **", "Deviation", "Variation"};
        case 10:
            return {"Pitch**", "Roll", "Yaw"};
        case 11:
            return {"Rate of Turn**"};
        case 13:
            return {"Position***", "Angle"};
        case 14:
            return SwitchNames();
        case 15:
            return {"SOG Knots 40Max**", "COG", "SOG MPH", "SOG Knots"};
        default:
            // The other lists are the calibration editor's: its groups are these PGN indexes.
            return CalParameterNames(pgnIndex);
    }
}

// Every PGN from 1 to 15 gets 17 items, so a list position is the instance number stored. Most
// PGNs list "0".."16". PGN 6 puts five named places at 0..4 and numbers from "5"; PGN 7 puts three
// names at 0..2 and numbers from "3". Index 0 and out-of-range indexes give an empty list, which
// FillParameterList takes to mean that the instance combo is left as it is.
std::vector<std::string> N2kInstanceNames(int pgnIndex) {
    if (pgnIndex <= 0 || pgnIndex > 15) return {};
    std::vector<std::string> names;
    int firstNumber = 0;
    if (pgnIndex == 6) {
        names = {"Sea", "Out", "In", "Engine", "Cabin"};
        firstNumber = 5;
    } else if (pgnIndex == 7) {
        names = {"TN", "MN", "AW"};
        firstNumber = 3;
    }
    for (auto& n : Numbers(firstNumber, 16)) names.push_back(n);
    return names;
}

// Used right after a PGN is picked, when the parameter has just been reset to 0. UpdateScaleLabel
// later replaces it with N2kScaleForParameter: for PGN 12 that gives the Kelvin caption, and for
// PGN 2 it shows the edit only on parameter 4.
N2kScaleShown N2kScaleForPgn(int pgnIndex) {
    switch (pgnIndex) {
        case 1:
            return {true, "RPM Scale"};
        case 4:
            return {true, "Capacity (Liters)"};
        case 12:
            return {true, "Set Temp"};
        case 14:
            return {true, "Threshold"};
        default:
            return {false, ""};
    }
}

// Tests run in order. PGN 1 shows RPM Scale only on parameter 0, and PGN 2 shows Fuel Rate Scale
// only on parameter 4. PGNs 4, 12 and 14 show their edit for every parameter. Any other pair hides
// the edit, including a combo with no selection (-1).
N2kScaleShown N2kScaleForParameter(int pgnIndex, int param) {
    if (pgnIndex == 1 && param == 0) return {true, "RPM Scale"};
    if (pgnIndex == 2 && param == 4) return {true, "Fuel Rate Scale"};
    if (pgnIndex == 4) return {true, "Capacity (Liters)"};
    if (pgnIndex == 12) return {true, "Set Temp (Kelvin)"};
    if (pgnIndex == 14) return {true, "Threshold"};
    return {false, ""};
}

// Byte layout: slot r's PGN/instance byte is at 2r and its parameter at 2r+1. Its scale is
// big-endian at 32+2r and 33+2r, and its input flag is at 64+r. For example, bytes 0x23, 0x04 and
// then 0x01, 0x2C give slot 0 PGN 2, instance 3, parameter 4 and scale 300.
std::array<N2kSlot, 16> DecodeN2kSlots(const N2kBytes& bytes) {
    std::array<N2kSlot, 16> slots{};
    for (std::size_t r = 0; r < 16; ++r) {
        slots[r].pgn = bytes[2 * r] >> 4;
        slots[r].instance = bytes[2 * r] & 0x0F;
        slots[r].parameter = bytes[2 * r + 1];
        slots[r].scale = static_cast<unsigned>(bytes[32 + 2 * r] * 256 + bytes[33 + 2 * r]);
        slots[r].inputFlag = bytes[64 + r];
    }
    return slots;
}

// This is the inverse of DecodeN2kSlots. Values wider than their field are cut: the PGN keeps its
// low 4 bits, and an instance above 15 (the "16" list item) is written as 0. The parameter and
// input flag keep their low byte, and the scale keeps its low 16 bits.
N2kBytes EncodeN2kSlots(const std::array<N2kSlot, 16>& slots) {
    N2kBytes bytes{};
    for (std::size_t r = 0; r < 16; ++r) {
        const int instance = slots[r].instance > 15 ? 0 : slots[r].instance;
        bytes[2 * r] = static_cast<std::uint8_t>(((slots[r].pgn & 0x0F) << 4) | (instance & 0x0F));
        bytes[2 * r + 1] = static_cast<std::uint8_t>(slots[r].parameter);
        bytes[32 + 2 * r] = static_cast<std::uint8_t>((slots[r].scale >> 8) & 0xFF);
        bytes[33 + 2 * r] = static_cast<std::uint8_t>(slots[r].scale & 0xFF);
        bytes[64 + r] = static_cast<std::uint8_t>(slots[r].inputFlag);
    }
    return bytes;
}

// Each row is one slot laid out in columns 0..13. The instance and parameter combos get no items
// here, only room for the names any PGN can load, because OnInitDialog fills them row by row
// through FillParameterList. The common buttons go on row kRows+1, which leaves one empty row.
ui::DialogTemplate N2kPageTemplate() {
    using ui::ControlKind;
    namespace id = n2k_ids;
    ui::DialogTemplate t(426, "NMEA 2000");
    t.cellWidth = 70;
    t.cellHeight = 24;
    const std::vector<std::string> sources = Numbers(0, 9);
    const int pgns = static_cast<int>(N2kPgnNames().size());
    const std::vector<std::string> instances = EveryItem(pgns, N2kInstanceNames);
    const std::vector<std::string> parameters = EveryItem(pgns, N2kParameterNames);
    for (int r = 0; r < CN2KTags::kRows; ++r) {
        t.Add(ControlKind::Static, id::Label(r)).At(r, 0).HoldsName(app::kNameChars);
        t.Add(ControlKind::Combo, id::Pgn(r)).At(r, 1, 1, 4).Items(N2kPgnNames());
        t.Add(ControlKind::Combo, id::Instance(r)).At(r, 5).RoomFor(instances);
        t.Add(ControlKind::Combo, id::Parameter(r)).At(r, 6, 1, 3).RoomFor(parameters);
        t.Add(ControlKind::Combo, id::Source(r)).At(r, 9).Items(sources);
        t.Add(ControlKind::CheckBox, id::Input(r), "In").At(r, 10).Style(ui::kAutoCheck);
        t.Add(ControlKind::Edit, id::Scale(r)).At(r, 11).Style(ui::kNumber);
        t.Add(ControlKind::Static, id::ScaleCaption(r)).At(r, 12, 1, 2);
    }
    const int bottom = CN2KTags::kRows + 1;
    AddCommonButtons(t, {id::kPrefSave, id::kPrefOk, id::kPrefClose}, bottom, 6, 2);
    return t;
}

}  // namespace prefs

namespace id = prefs::n2k_ids;

// Each row's handlers capture the row by value, so one member function serves all 16 rows. OK and
// Close go through MapCommonButtons, while PREFSAVE gets its own handler.
CN2KTags::CN2KTags(ui::Host& host) : prefs::CPageCommon(host, prefs::N2kPageTemplate()) {
    MapCommonButtons(id::kPrefOk, id::kPrefClose);
    for (int r = 0; r < kRows; ++r) {
        On(id::Pgn(r), ui::Notify::SelChange, [this, r] { OnCbnSelchangePgn(r); });
        On(id::Parameter(r), ui::Notify::SelChange, [this, r] { OnCbnSelchangeParam(r); });
        On(id::Instance(r), ui::Notify::SelChange, [this, r] { OnCbnSelchangeInstance(r); });
        On(id::Source(r), ui::Notify::SelChange, [this, r] { OnCbnSelchangeSource(r); });
        On(id::Input(r), ui::Notify::Clicked, [this, r] { OnBnClickedDirection(r); });
    }
    On(id::kPrefSave, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
}

CN2KTags::~CN2KTags() = default;

bool CN2KTags::OnInitDialog() {
    SetFromOptionBytes(m_values.bytes);
    m_astrLabel = m_values.labels;
    m_strOptionsFile = m_values.optionsFile;
    m_strProjectDir = m_values.projectDir;
    prefs::CPageCommon::OnInitDialog();
    LoadCommonButtons({id::kPrefSave, id::kPrefOk, id::kPrefClose});
    for (int r = 0; r < kRows; ++r) {
        auto& slot = m_aSlot[static_cast<std::size_t>(r)];
        SetDlgItemText(id::Label(r), m_astrLabel[static_cast<std::size_t>(r)]);
        SetDlgItemInt(id::Scale(r), static_cast<int>(slot.scale), false);
        // The source combo takes bits 0..6 and the In box takes bit 7: an inputFlag of 0x83
        // selects source 3 and checks the box.
        GetDlgItem(id::Source(r)).SetCurSel(slot.inputFlag & 0x7F);
        CheckDlgButton(id::Input(r), (slot.inputFlag & 0x80) ? 1 : 0);
        GetDlgItem(id::Pgn(r)).SetCurSel(slot.pgn);
        // Refilling puts the selections on item 0; the stored ones are chosen again after it.
        const int instance = slot.instance;
        const int parameter = slot.parameter;
        FillParameterList(r, slot.pgn);
        slot.instance = instance;
        slot.parameter = parameter;
        GetDlgItem(id::Parameter(r)).SetCurSel(parameter);
        // This runs after the parameter is selected because it reads both combos, and it replaces
        // the PGN-only caption that FillParameterList set.
        UpdateScaleLabel(r);
        GetDlgItem(id::Instance(r)).SetCurSel(instance);
    }
    return true;
}

void CN2KTags::FillParameterList(int row, int pgnIndex) {
    // A PGN outside 0..15, such as -1 from an empty selection, changes nothing.
    if (pgnIndex < 0 || pgnIndex > 15) return;
    auto& param = GetDlgItem(id::Parameter(row));
    param.ResetContent();
    for (const auto& name : prefs::N2kParameterNames(pgnIndex)) param.AddString(name);
    param.SetCurSel(0);
    const auto instances = prefs::N2kInstanceNames(pgnIndex);
    // The instance combo is refilled only when the PGN has an instance list; for index 0 the old
    // items and the slot's instance stay.
    if (!instances.empty()) {
        auto& instance = GetDlgItem(id::Instance(row));
        instance.ResetContent();
        for (const auto& name : instances) instance.AddString(name);
        instance.SetCurSel(0);
        m_aSlot[static_cast<std::size_t>(row)].instance = 0;
    }
    // The members follow the screen: a new PGN starts at its first parameter.
    m_aSlot[static_cast<std::size_t>(row)].parameter = 0;
    const auto scale = prefs::N2kScaleForPgn(pgnIndex);
    GetDlgItem(id::Scale(row)).EnableWindow(true);
    GetDlgItem(id::Scale(row)).ShowWindow(scale.shown);
    SetDlgItemText(id::ScaleCaption(row), scale.caption);
}

void CN2KTags::UpdateScaleLabel(int row) {
    // Reads the combos rather than m_aSlot, so the caption follows what is on screen even before a
    // member is updated.
    const int pgn = GetDlgItem(id::Pgn(row)).GetCurSel();
    const int param = GetDlgItem(id::Parameter(row)).GetCurSel();
    const auto scale = prefs::N2kScaleForParameter(pgn, param);
    GetDlgItem(id::Scale(row)).EnableWindow(true);
    GetDlgItem(id::Scale(row)).ShowWindow(scale.shown);
    SetDlgItemText(id::ScaleCaption(row), scale.caption);
}

void CN2KTags::OnCbnSelchangePgn(int row) {
    const int pgn = GetDlgItem(id::Pgn(row)).GetCurSel();
    // -1 means no selection; in that case the member and the lists are left as they were.
    if (pgn < 0) return;
    m_aSlot[static_cast<std::size_t>(row)].pgn = pgn;
    FillParameterList(row, pgn);
}

void CN2KTags::OnCbnSelchangeParam(int row) {
    const int param = GetDlgItem(id::Parameter(row)).GetCurSel();
    if (param >= 0) m_aSlot[static_cast<std::size_t>(row)].parameter = param;
    UpdateScaleLabel(row);
}

void CN2KTags::OnCbnSelchangeInstance(int row) {
    const int instance = GetDlgItem(id::Instance(row)).GetCurSel();
    if (instance >= 0) m_aSlot[static_cast<std::size_t>(row)].instance = instance;
}

void CN2KTags::OnCbnSelchangeSource(int row) {
    const int source = GetDlgItem(id::Source(row)).GetCurSel();
    if (source < 0) return;
    auto& slot = m_aSlot[static_cast<std::size_t>(row)];
    // Bit 7 is kept here and then recomputed from the check box, so it always ends up equal to the
    // box: source 5 with the box checked gives 0x85.
    slot.inputFlag = (slot.inputFlag & 0x80) | (source & 0x7F);
    RebuildInputFlag(row);
}

void CN2KTags::OnBnClickedDirection(int row) {
    // Only bit 7 changes; the source bits are taken from the member.
    RebuildInputFlag(row);
}

void CN2KTags::RebuildInputFlag(int row) {
    auto& slot = m_aSlot[static_cast<std::size_t>(row)];
    const int source = slot.inputFlag & 0x7F;
    slot.inputFlag = IsDlgButtonChecked(id::Input(row)) ? (source | 0x80) : source;
}

// A scale edit that holds no number keeps its member.
void CN2KTags::TakeScales() {
    for (int r = 0; r < kRows; ++r) {
        bool numeric = false;
        // The value is masked to 16 bits because the scale is stored in two bytes, so 70000 is
        // kept as 4464.
        const int scale = GetDlgItemInt(id::Scale(r), &numeric, false);
        if (numeric) m_aSlot[static_cast<std::size_t>(r)].scale = static_cast<unsigned>(scale) & 0xFFFFu;
    }
}

void CN2KTags::OnBnClickedPrefSave() {
    // Every control into the members; a combo without a selection keeps its member.
    TakeScales();
    for (int r = 0; r < kRows; ++r) {
        auto& slot = m_aSlot[static_cast<std::size_t>(r)];
        auto keep = [this](int controlId, int& member) {
            const int sel = GetDlgItem(controlId).GetCurSel();
            if (sel >= 0) member = sel;
        };
        keep(id::Instance(r), slot.instance);
        keep(id::Pgn(r), slot.pgn);
        keep(id::Parameter(r), slot.parameter);
        int source = slot.inputFlag & 0x7F;
        keep(id::Source(r), source);
        slot.inputFlag = IsDlgButtonChecked(id::Input(r)) ? (source | 0x80) : source;
    }
    // The members are already updated by the time the name is found empty, so a later OnDestroy
    // still hands them back to the sheet.
    if (m_strOptionsFile.empty()) {
        ui::ErrorBox(GetHost(), "Not a valid file name");
        return;
    }
    // RewriteOptionsSection writes OptionBytes() into the N2k section of the file under the
    // project directory; its result and the path go to ReportRewrite.
    const std::string path = prefs::TableFilePath(m_strProjectDir, m_strOptionsFile);
    prefs::ReportRewrite(GetHost(), prefs::RewriteOptionsSection(path, prefs::kN2kSection, OptionBytes()),
                         path);
}
