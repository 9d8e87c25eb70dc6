#pragma once
// The NMEA 2000 page: for each gauge slot the PGN that feeds it, the device instance, the parameter
// within the PGN, a source number with an input flag and, for some parameters, a scale or capacity.
// The slots are option bytes 256..335; PREFSAVE rewrites them in the options file in place.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

// The PGN list (index = N2kPgnIndex), the parameters of each and the instance names (empty: the
// instance list is left as it is).
const std::vector<std::string>& N2kPgnNames();
std::vector<std::string> N2kParameterNames(int pgnIndex);
std::vector<std::string> N2kInstanceNames(int pgnIndex);

// The scale edit of a row: shown or hidden, and its caption.
struct N2kScaleShown {
    bool shown;
    std::string caption;
};
N2kScaleShown N2kScaleForPgn(int pgnIndex);                   // when the PGN is chosen
N2kScaleShown N2kScaleForParameter(int pgnIndex, int param);  // when a parameter is chosen

// One slot's values as the page holds them.
struct N2kSlot {
    int pgn = 0;
    int instance = 0;
    int parameter = 0;
    int inputFlag = 0;  // source in bits 0..6, input flag in bit 7
    unsigned scale = 0;
    bool operator==(const N2kSlot&) const = default;
};
using N2kBytes = std::array<std::uint8_t, 80>;  // option bytes 256..335
std::array<N2kSlot, 16> DecodeN2kSlots(const N2kBytes& bytes);
N2kBytes EncodeN2kSlots(const std::array<N2kSlot, 16>& slots);

namespace n2k_ids {
inline int Label(int row) {
    return 1603 + 4 * row;
}
inline int Instance(int row) {
    return 1604 + 4 * row;
}
inline int Pgn(int row) {
    return 1605 + 4 * row;
}
inline int Parameter(int row) {
    return 1606 + 4 * row;
}
inline int Scale(int row) {
    return 1068 + row;
}
inline int ScaleCaption(int row) {
    return 1667 + row;
}
inline int Source(int row) {
    return row == 0 ? 1689 : 1701 + row;
}
inline int Input(int row) {
    return row < 4 ? 1685 + row : 1686 + row;
}
inline constexpr int kPrefSave = 1007;
inline constexpr int kPrefClose = 1683;
inline constexpr int kPrefOk = 1684;
}  // namespace n2k_ids

ui::DialogTemplate N2kPageTemplate();

}  // namespace prefs

class CN2KTags : public prefs::CPageCommon {
  public:
    static constexpr int kRows = 16;

    explicit CN2KTags(ui::Host& host);
    ~CN2KTags() override;

    // What the sheet hands in and takes back.
    prefs::N2kPageValues m_values;

    std::array<prefs::N2kSlot, kRows> m_aSlot{};
    std::array<std::string, kRows> m_astrLabel;
    std::string m_strOptionsFile;
    std::string m_strProjectDir;

    void SetFromOptionBytes(const prefs::N2kBytes& bytes) { m_aSlot = prefs::DecodeN2kSlots(bytes); }
    prefs::N2kBytes OptionBytes() const { return prefs::EncodeN2kSlots(m_aSlot); }

    bool OnInitDialog() override;
    void OnOK() override {}  // Enter does not end the sheet
    // What the sheet takes back holds the scales on screen too, not only those PREFSAVE read.
    void OnDestroy() override {
        TakeScales();
        m_values.bytes = OptionBytes();
    }

    void FillParameterList(int row, int pgnIndex);
    void UpdateScaleLabel(int row);
    void OnCbnSelchangePgn(int row);
    void OnCbnSelchangeParam(int row);
    void OnCbnSelchangeInstance(int row);
    void OnCbnSelchangeSource(int row);
    void OnBnClickedDirection(int row);
    void OnBnClickedPrefSave();

  private:
    void RebuildInputFlag(int row);
    void TakeScales();
};
