#pragma once
// The ALARMS page: per gauge channel a low and a high alarm threshold on the 0..255 level scale, an
// invert flag (rows 0..11), an alarm mode and a relay; beside every threshold what it means in the
// channel's own units. It loads the alarm section of an options file (OPEN) and rewrites it in place
// (PREFSAVE).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

using CalTables = std::array<std::array<std::uint8_t, 2048>, 12>;

// The alarm modes in combo order (the index is the value stored).
const std::vector<std::string>& AlarmModeNames();

// What a threshold's value text is made from.
struct ThresholdTextInput {
    int row = 0;  // 0..15
    bool high = false;
    int level = 0;  // the edit's value as an unsigned byte
    bool inverted = false;
    const std::array<std::uint8_t, 2048>* calTable = nullptr;  // the row's table (rows 0..11)
    int multiplier = 0;                                        // rows 13..15
    int divisor = 0;
};
// The text shown beside a threshold, or none when it is left as it was (row 12's high text for
// levels 1..254).
std::optional<std::string> ThresholdText(const ThresholdTextInput& in);

namespace alarm_ids {
int Label(int row);
int Low(int row);
int High(int row);
int LowSpin(int row);
int HighSpin(int row);
int Invert(int row);  // rows 0..11
int LowText(int row);
int HighText(int row);
inline int Mode(int row) {
    return 1516 + row;
}
inline int Relay(int row) {
    return 1532 + 2 * row;
}
inline int RelaySpin(int row) {
    return 1533 + 2 * row;
}
inline constexpr int kFile = 1068;
inline constexpr int kOpen = 1179;
inline constexpr int kPrefSave = 1180;
inline constexpr int kPrefClose = 1677;
inline constexpr int kPrefOk = 1679;
}  // namespace alarm_ids

ui::DialogTemplate AlarmPageTemplate();

}  // namespace prefs

class CAlarmProperty : public prefs::CPageCommon {
  public:
    static constexpr int kRows = 16;
    static constexpr int kInvertRows = 12;

    explicit CAlarmProperty(ui::Host& host);
    ~CAlarmProperty() override;

    // What the sheet hands in and takes back; the page works on the members below while it is open.
    prefs::AlarmsPageValues m_values;

    // The page's working values, taken from m_values when the page is first shown.
    const prefs::CalTables* m_pCalTables = nullptr;
    std::array<std::string, kRows> m_astrLabel;
    std::array<int, kRows> m_anLow{};
    std::array<int, kRows> m_anHigh{};
    std::array<std::uint8_t, kInvertRows> m_abInvert{};
    std::array<int, kRows> m_anMode{};
    std::array<int, kRows> m_anRelay{};
    int m_nP0Scale = 0;       // option byte 8
    int m_nP0DialFactor = 0;  // option byte 30
    int m_nP1Scale = 0;       // option byte 12
    int m_nP1DialFactor = 0;  // option byte 31
    int m_nOption200 = 0;     // multiplier of row 13
    int m_nOption204 = 0;     // divisor of row 13
    int m_nDisplayType = 0;
    std::string m_strProjectDir;
    std::string m_strFileName;

    // The working copy of option bytes 64..191 to and from the members (invert pairs as 01 00 / 00 01).
    void SetFromAlarmTable(const std::array<std::uint8_t, 128>& table);
    std::array<std::uint8_t, 128> AlarmTable() const;

    bool OnInitDialog() override;
    // A threshold or relay edit is named by its row's label and its column.
    std::string FieldName(int id) const override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnDestroy() override;

    void UpdateThresholdText(int n);  // n < 16: low of row n, else high of row n - 16
    void OnBnClickedOpen();
    bool LoadAlarmTable();
    void OnBnClickedPrefSave();

  private:
    void LoadValues();
    void StoreValues();
    void RefreshRowTexts(int row);
    std::string FilePath() const;
};
