#pragma once
// The CHANNELS page: per gauge channel an input byte (analog or NMEA input and its number) and an
// output byte (enabled, disabled or index, and its number). It always shows the channel section of
// an options file: loaded when the page is first shown and with OPEN, rewritten in place by PREFSAVE.
#include <array>
#include <cstdint>
#include <string>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

namespace channel_ids {
int InputEdit(int row);
int InputSpin(int row);
int Analog(int row);  // the "NEMA" radio is one id above
int OutputEdit(int row);
inline int OutputSpin(int row) {
    return OutputEdit(row) + 1;
}
inline int Enabled(int row) {
    return 1391 + 3 * row;
}  // then "Disabled", "Index"
int InputName(int row);
int OutputName(int row);
inline constexpr int kFile = 1068;
inline constexpr int kOpen = 1161;
inline constexpr int kPrefSave = 1162;
inline constexpr int kPrefClose = 1677;
inline constexpr int kPrefOk = 1679;
}  // namespace channel_ids

// What the rows show of a channel byte.
struct InputShown {
    int number;
    bool nmea;
};
enum class OutputKind { Enabled, Disabled, Index };
struct OutputShown {
    int number;
    OutputKind kind;
};
InputShown ShowInput(std::uint8_t byte);
OutputShown ShowOutput(std::uint8_t byte);
// The byte saved from a typed number (its low byte) and the radios.
std::uint8_t SaveInput(int typed, bool nmea);
std::uint8_t SaveOutput(int typed, OutputKind kind);

ui::DialogTemplate ChannelPageTemplate();

}  // namespace prefs

class GaugeChanels : public prefs::CPageCommon {
  public:
    static constexpr int kRows = 16;

    explicit GaugeChanels(ui::Host& host);
    ~GaugeChanels() override;

    // What the sheet hands in and takes back (the table as loaded or saved).
    prefs::ChannelsPageValues m_values;

    std::array<std::uint8_t, 32> m_abChannels{};  // option bytes 32..63
    std::array<std::string, kRows> m_astrLabel;
    std::string m_strProjectDir;
    std::string m_strFileName;

    bool OnInitDialog() override;
    // Leaving the page, Enter and PREFOK take the rows the user changed into the table (numbers are
    // not range-checked, as PREFSAVE does not); an untouched row keeps its byte, bits not shown
    // included. Only PREFSAVE writes the file.
    bool OnKillActive() override {
        ReadRows(true);
        return true;
    }
    void OnDestroy() override;

    bool LoadChannelsTable();
    void OnBnClickedOpen();
    void OnBnClickedPrefSave();

  private:
    void ShowTable();
    void ReadRows(bool keepUntouched);
    std::string FilePath() const;
};
