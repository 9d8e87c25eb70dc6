/*
 * Builds and runs the display-labels page. A static template lays out 16 channel-label edits, then
 * 12 switch rows (name edit, icon combo, flag checkbox), a relay-reset checkbox and three buttons.
 * OnInitDialog copies m_values into the page's members, DoDataExchange moves those members to and
 * from the controls, and OnDestroy copies them back into m_values for the sheet. The save button
 * sets m_bSaveLabels before ending, so the sheet can tell it was asked to write the file.
 */
#include "prefs/DisplayLabelsPage.h"

#include "app/DisplayLabels.h"
#include "platform/ui/DataExchange.h"
#include "prefs/PageKit.h"

namespace prefs {

const std::vector<std::string>& SwitchIconNames() {
    // Built once on first call. The 20 named symbols are padded with "Sym 20" to "Sym 63" to 64
    // entries, then listed with "T:" and again with "M:", so "M:Horn" is index 64 + 4 = 68.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> symbols = {
            "Button",      "Bilge",      "Cruise", "HighBeam",  "Horn",      "InteriorLgt", "LowBeam",
            "RunLight",    "SideMarker", "Wiper",  "WorkLight", "AnchorLgt", "Anchor",      "Blower",
            "EngineStart", "EngineStop", "Trim",   "TrimTab",   "WaterPmp",  "Fan"};
        for (int n = static_cast<int>(symbols.size()); n < 64; ++n)
            symbols.push_back("Sym " + std::to_string(n));
        std::vector<std::string> all;
        for (const char* type : {"T:", "M:"})
            for (const auto& symbol : symbols) all.push_back(type + symbol);
        return all;
    }();
    return names;
}

namespace label_ids {

int ChannelLabel(int n) {
    static constexpr std::array<int, 16> kIds{1046, 1043, 1047, 1048, 1049, 1050, 1051, 1052,
                                              1053, 1044, 1054, 1055, 1056, 1057, 1058, 1059};
    // n must be 0..15, since it indexes the table directly, and the ids are not in caption order.
    return kIds[static_cast<std::size_t>(n)];
}

}  // namespace label_ids

ui::DialogTemplate LabelsPageTemplate() {
    using ui::ControlKind;
    namespace id = label_ids;
    ui::DialogTemplate t(203, "LABELS");
    t.cellWidth = 100;
    t.cellHeight = 24;
    t.Add(ControlKind::GroupBox, -1, "Ambrel Display Labels").At(0, 0, 1, 2);
    for (int n = 0; n < DisplayLabels::kLabels; ++n) {
        // Labels 0..11 are numbered upward, 12 is the NMEA label, and 13..15 count down: n = 13
        // gives "PULSE Label 2" and n = 15 gives "PULSE Label 0".
        std::string caption = n < 12    ? "Display Label " + std::to_string(n)
                              : n == 12 ? std::string("NMEA Label ")
                                        : "PULSE Label " + std::to_string(15 - n);
        t.Add(ControlKind::Static, -1, caption).At(n + 1, 0);
        t.Add(ControlKind::Edit, id::ChannelLabel(n))
            .At(n + 1, 1)
            .MaxChars(app::kNameChars)
            .HoldsName(app::kNameChars);
    }
    t.Add(ControlKind::GroupBox, -1, "Drelkin Display Labels").At(0, 2, 1, 4);
    for (int k = 0; k < DisplayLabels::kSwitches; ++k) {
        t.Add(ControlKind::Static, -1, "Drelkin Label " + std::to_string(k)).At(k + 1, 2);
        t.Add(ControlKind::Edit, id::SwitchName(k))
            .At(k + 1, 3)
            .MaxChars(app::kNameChars)
            .HoldsName(app::kNameChars);
        t.Add(ControlKind::Combo, id::SwitchIcon(k)).At(k + 1, 4).Items(SwitchIconNames());
        t.Add(ControlKind::CheckBox, id::Flag(k)).At(k + 1, 5).Style(ui::kAutoCheck);
    }
    // Flag 12 has no switch of its own, so it gets a spanning row just below the twelve switch
    // rows.
    t.Add(ControlKind::CheckBox, id::Flag(12), "Power-on Reset of all Drelkin Relays")
        .At(DisplayLabels::kSwitches + 1, 2, 1, 4)
        .Style(ui::kAutoCheck);
    // The buttons go two rows past the last channel label (row 16), leaving row 17 empty.
    const int bottom = DisplayLabels::kLabels + 2;
    t.Add(ControlKind::BitmapButton, id::kPrefSave, "PREFSAVE")
        .At(bottom, 2)
        .Tip("Save - click save changes to specified DISPLAY LABELS file");
    t.Add(ControlKind::BitmapButton, id::kPrefOk, "PREFOK")
        .At(bottom, 3)
        .Tip("Exit SAVE - click to Exit and SAVE changes");
    t.Add(ControlKind::BitmapButton, id::kPrefClose, "PREFCLOSE")
        .At(bottom, 4)
        .Tip("Exit - click to exit without saving changes");
    return t;
}

}  // namespace prefs

namespace id = prefs::label_ids;

DisplayLabels::DisplayLabels(ui::Host& host) : prefs::CPageCommon(host, prefs::LabelsPageTemplate()) {
    MapCommonButtons(0, id::kPrefClose);
    On(id::kPrefSave, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
    // Ending with OK keeps what was typed on this page too (its exchange runs first).
    On(id::kPrefOk, ui::Notify::Clicked, [this] {
        // If the exchange rejects a field, the page stays open rather than ending.
        if (UpdateData(true)) EndDialog(1);
    });
}

DisplayLabels::~DisplayLabels() = default;

bool DisplayLabels::OnInitDialog() {
    // Texts longer than an edit takes are shown cut, as the sheet stores them.
    for (std::size_t n = 0; n < kLabels; ++n) m_astrLabel[n] = m_values.labels[n].substr(0, 8);
    for (std::size_t k = 0; k < kSwitches; ++k) m_astrSwitchName[k] = m_values.switchNames[k].substr(0, 8);
    m_anSwitchIcon = m_values.switchIcons;
    // Flags become 0 or 1 for the checkbox exchange.
    for (std::size_t k = 0; k < kFlags; ++k) m_anFlag[k] = m_values.flags[k] ? 1 : 0;
    // Cleared on every open, so only a PREFSAVE in this session asks for a write.
    m_bSaveLabels = 0;
    prefs::CPageCommon::OnInitDialog();
    LoadCommonButtons({id::kPrefSave, id::kPrefOk, id::kPrefClose});
    EnableToolTips(true);
    return true;
}

void DisplayLabels::DoDataExchange(ui::DataExchange& dx) {
    for (int n = 0; n < kLabels; ++n) {
        auto& label = m_astrLabel[static_cast<std::size_t>(n)];
        dx.Text(id::ChannelLabel(n), label);
        dx.MaxChars(id::ChannelLabel(n), label, 8);
    }
    for (int k = 0; k < kSwitches; ++k) {
        auto& name = m_astrSwitchName[static_cast<std::size_t>(k)];
        dx.Text(id::SwitchName(k), name);
        dx.MaxChars(id::SwitchName(k), name, 8);
        // An icon the list does not hold shows no item and keeps its value.
        int icon = m_anSwitchIcon[static_cast<std::size_t>(k)];
        dx.CBIndex(id::SwitchIcon(k), icon);
        if (icon >= 0) m_anSwitchIcon[static_cast<std::size_t>(k)] = icon;
    }
    for (int k = 0; k < kFlags; ++k) dx.Check(id::Flag(k), m_anFlag[static_cast<std::size_t>(k)]);
}

void DisplayLabels::OnBnClickedPrefSave() {
    // When the page's edits are not accepted, the page stays open and no save is requested.
    if (!TakePageEdits()) return;
    m_bSaveLabels = 1;
    EndDialog(1);
}

void DisplayLabels::OnDestroy() {
    // This runs however the page ended, so the members as they stand go back, along with the save
    // request.
    m_values.labels = m_astrLabel;
    m_values.switchNames = m_astrSwitchName;
    m_values.switchIcons = m_anSwitchIcon;
    m_values.flags = m_anFlag;
    m_values.saveLabels = m_bSaveLabels;
}
