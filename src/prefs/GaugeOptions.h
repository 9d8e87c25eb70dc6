#pragma once
// The OPTIONS page: the unit settings of option bytes 0..255, read from and saved to the whole options
// file, with the display model's defaults; plus the main window's display scale, touch mode and Update
// EEPROM flag, which the sheet takes back.
#include <string>

#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kGaugeOptionsButtons{1185, 1679, 1677};

// Controls named by caption get ids of their own.
namespace options_ids {
inline constexpr int kModelFirst = 3001;  // 15 model radios in the order of kModelRadios
inline constexpr int kPages = 3020, kPulseCount = 3021, kAnalog = 3022;
inline constexpr int kPulseInput0 = 3030;  // + k: pulse input k combo
inline constexpr int kPulseMode0 = 3033;   // + k
inline constexpr int kPrescale0 = 3036;    // + k
inline constexpr int kScale0 = 3039;       // + k
inline constexpr int kTime0 = 3042;        // + k
inline constexpr int kGain0 = 3045;        // + k
inline constexpr int kUsb = 3050, kSerial = 3051, kBaudCombo = 3052, kMaster = 3053, kSlave = 3054;
inline constexpr int kSwitchMode = 3055, kSwitchCount = 3056, kSwitchId = 3057;
inline constexpr int kAlarmEnable = 3058, kAlarmDisable = 3059, kUnitAlarm = 3060;
inline constexpr int kActiveHigh = 3061, kActiveLow = 3062, kRtcAdjust = 3063, kBacklight = 3064;
inline constexpr int kBacklightAtStart = 3065, kInvertDisplay = 3066, kTempSensor = 3067, kTempAdjust = 3068;
inline constexpr int kDemoMode = 3069, kCluster = 3070, kUsb1Mode = 3071, kUsb2Mode = 3072;
inline constexpr int kPowerUp = 3073, kBuffer = 3074, kAppend = 3075, kLogEnable = 3076;
inline constexpr int kUsbBaud = 3077, kDisplayMode = 3078, kTimeInput = 3079, kTimeOutput = 3080;
inline constexpr int kSync = 3081, kVersionMsg = 3082, kClockMsg = 3083, kTachMsg = 3084, kSwitchMsg = 3085;
inline constexpr int kResetGph = 3086, kHttp = 3087, kBase1X = 3088, kBase2X = 3089, kLogRate = 3090;
inline constexpr int kZoom = 3091, kTouch = 3092, kUpdateEeprom = 3093, kFileName = 3094;
inline constexpr int kBaud9600 = 3095, kBaud19200 = 3096, kBaud38400 = 3097, kBaud57600 = 3098;
inline constexpr int kPortDmA5 = 3100, kPortRemote = 3101, kPortNmea = 3102, kPortDisabled = 3103;
inline constexpr int kSpinOffset = 200;  // the spin of edit e is e + kSpinOffset
}  // namespace options_ids

ui::DialogTemplate GaugeOptionsTemplate();

// The model radios: caption and the DisplayType code each sets.
struct ModelRadio {
    const char* caption;
    int code;
};
extern const std::array<ModelRadio, 15> kModelRadios;

class GaugeOptions : public CPageCommon {
  public:
    explicit GaugeOptions(ui::Host& host);
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    // Edits of the three pulse inputs share their captions; the name adds the input's number.
    std::string FieldName(int id) const override;

    // Reads bytes 0..255 of the file named in the file-name edit; 1 when read.
    int ReadOptionsFile();
    void ApplyModel();
    void OnBnClickedOpen();
    void OnBnClickedPrefSave();
    void OnModelRadio(int index);

    OptionsPageValues m_values;

  private:
    void MapHandlers();
    void SetCheck(int id, bool on) { CheckDlgButton(id, on ? 1 : 0); }
    void ShowLogFlags();
    void ShowTemperature();
    void ShowBaudRadios();
};

}  // namespace prefs
