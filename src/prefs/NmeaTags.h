#pragma once
// The NMEA TAGS page: what the unit sends as NMEA 0183 output (a sentence and a field for each of 12
// rows), its time-zone adjustment, three tachometer hour counters with reset marks and its clock with
// a set mark. PREFSAVE ends the sheet asking it to write the label file.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

const std::vector<std::string>& NmeaSentenceNames();
// The fields of a sentence (empty outside 0..15).
const std::vector<std::string>& NmeaFieldNames(int sentence);

namespace nmea_ids {
int RowCaption(int row);
inline int Sentence(int row) {
    return 1068 + row;
}
inline int Field(int row) {
    return 1682 + row;
}
inline constexpr int kUtc = 1188;
// Tachometer counter t: hour thousands, hundreds, tens, units, minute tens, minute units.
int TacDigit(int tac, int digit);
inline int Reset(int n) {
    return 1272 + n;
}  // 0..2 tachometers, 3 the clock
// Month, day, year, hour, minute, second.
int Clock(int item);
// Spins beside the edits (the unit's template leaves them unnumbered).
inline int UtcSpin() {
    return 1900;
}
inline int TacSpin(int tac, int digit) {
    return 1901 + 6 * tac + digit;
}
inline int ClockSpin(int item) {
    return 1920 + item;
}
inline constexpr int kPrefSave = 1474;
inline constexpr int kPrefClose = 1677;
inline constexpr int kPrefOk = 1679;
}  // namespace nmea_ids

ui::DialogTemplate NmeaTagsPageTemplate();

}  // namespace prefs

class CNMEATags : public prefs::CPageCommon {
  public:
    static constexpr int kRows = 12;

    explicit CNMEATags(ui::Host& host);
    ~CNMEATags() override;

    // What the sheet hands in and takes back.
    prefs::NmeaTagsPageValues m_values;

    std::array<int, kRows> m_anSentence;
    std::array<int, kRows> m_anField{};
    int m_nUtcAdjust = 0;
    std::array<std::array<int, 6>, 3> m_anTac{};
    std::array<std::string, 3> m_astrTacReset{"0", "0", "0"};
    // Month, day, year, hour, minute, second.
    std::array<int, 6> m_anClock{1, 1, 7, 1, 1, 1};
    std::string m_strClockReset = "0";
    const std::array<std::uint8_t, 740>* m_pLabelTable = nullptr;
    std::uint8_t m_bSaveLabels = 0;

    // The label settings bytes 0..24 and 26..29 to and from the members.
    void SetFromLabelSettings(const std::array<std::uint8_t, 30>& settings);
    void ApplyToLabelSettings(std::array<std::uint8_t, 30>& settings) const;
    // The NMEA output block of the page table: sentence in the high nibble, field in the low one.
    void SetFromOutputBlock(const std::array<std::uint8_t, kRows>& block);
    std::array<std::uint8_t, kRows> OutputBlock() const;

    bool OnInitDialog() override;
    void OnOK() override {}  // Enter does not end the sheet
    void DoDataExchange(ui::DataExchange& dx) override;
    // A tachometer digit is named by its counter and place.
    std::string FieldName(int id) const override;
    void OnDestroy() override;

    void FillFieldList(int fieldComboId, int sentence);
    void OnCbnSelchangeSentence(int row);
    void OnBnClickedReset(int n);
    void OnBnClickedPrefSave();

  private:
    std::string& Mark(int n) { return n < 3 ? m_astrTacReset[static_cast<std::size_t>(n)] : m_strClockReset; }
};
