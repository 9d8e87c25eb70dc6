#pragma once
// The LABELS page: the 16 channel labels and 12 switch names of the display label table, each
// switch's icon (type and symbol) and flag, and the power-on relay reset flag. PREFSAVE ends the
// sheet asking it to write the label file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

// The 128 icon items: "T:" names (type 0), then the same with "M:" (type 1); index = type * 64 + symbol.
const std::vector<std::string>& SwitchIconNames();

namespace label_ids {
int ChannelLabel(int n);  // 0..15
inline int SwitchName(int k) {
    return 1068 + k;
}
inline int SwitchIcon(int k) {
    return 1785 + k;
}
inline int Flag(int k) {
    return 1553 + k;
}  // 0..12; 12 is the relay reset
inline constexpr int kPrefSave = 1475;
inline constexpr int kPrefOk = 1756;
inline constexpr int kPrefClose = 1757;
}  // namespace label_ids

ui::DialogTemplate LabelsPageTemplate();

}  // namespace prefs

class DisplayLabels : public prefs::CPageCommon {
  public:
    static constexpr int kLabels = 16;
    static constexpr int kSwitches = 12;
    static constexpr int kFlags = 13;

    explicit DisplayLabels(ui::Host& host);
    ~DisplayLabels() override;

    // What the sheet hands in and takes back.
    prefs::LabelsPageValues m_values;

    std::array<std::string, kLabels> m_astrLabel;
    std::array<std::string, kSwitches> m_astrSwitchName;
    std::array<int, kSwitches> m_anSwitchIcon{};
    std::array<int, kFlags> m_anFlag{};
    std::uint8_t m_bSaveLabels = 0;

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnDestroy() override;

    void OnBnClickedPrefSave();
};
