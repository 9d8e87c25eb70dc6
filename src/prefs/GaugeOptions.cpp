/*
 * Runs the OPTIONS page from static tables: model radios with codes and per-model defaults, edit
 * fields with ranges and accessors, combo lists, status bits and baud divisors. Layout, display
 * and exchange loop over the same rows. Handlers from MapHandlers change m_values.values on each
 * click. ApplyModel normalizes those values and pushes them onto every control, and DoDataExchange
 * moves edits and combo selections back. Open reads a file into the values, and Save builds an
 * image from them and writes it. OnInitDialog loads the common buttons and runs the base init
 * before reading and showing the file.
 */
#include "prefs/GaugeOptions.h"

#include <algorithm>

#include "app/FileCommit.h"
#include "platform/io/Paths.h"
#include "platform/ui/DataExchange.h"

namespace prefs {

namespace id = options_ids;

// An entry's index is both its radio's offset from kModelFirst and its index into kModelDefaults.
// Indexes 8 and 9 share code 9, so a code read from a file cannot tell them apart.
const std::array<ModelRadio, 15> kModelRadios = {{{"AmbrelQ1", 1},
                                                  {"AmbrelQ2", 2},
                                                  {"AmbrelQ3", 3},
                                                  {"DM-C2", 4},
                                                  {"AmbrelQ4R", 5},
                                                  {"DM-A2", 6},
                                                  {"DM-C1", 7},
                                                  {"DM-A1", 8},
                                                  {"AmbrelQ5R", 9},
                                                  {"DM-A3", 9},
                                                  {"DM-A7", 10},
                                                  {"DM-A4", 11},
                                                  {"DM-A8", 12},
                                                  {"DM-A6", 13},
                                                  {"DM-A9", 14}}};

namespace {

using V = OptionsPageValues;

// An edit with its spin: caption, the exchange's range, the spin's range and the value it shows.
struct EditField {
    int id;
    const char* caption;
    // Example: Scale accepts a typed 255 in the exchange although its spin stops at 200. Switches
    // spins 1..12 but accepts 0..15.
    int low, high;
    int spinLow, spinHigh;
    // Null marks the backlight row, whose value is the low 7 bits of the backlight byte; bit 7
    // belongs to a check box.
    int& (*value)(V&);
};

// Order matters twice: the template lays fields out in this order, and FieldName numbers
// same-caption fields by position, so the three Scale rows read Scale 0, Scale 1 and Scale 2.
const std::array<EditField, 21> kEditFields = {{
    {id::kPages, "Pages", 0, 15, 0, 15, [](V& v) -> int& { return v.values.pages; }},
    {id::kPulseCount, "Pulse", 0, 8, 0, 8, [](V& v) -> int& { return v.values.pulseCount; }},
    {id::kAnalog, "Analog", 0, 12, 0, 12, [](V& v) -> int& { return v.values.analogInputs; }},
    {id::kPrescale0, "Prescale", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[0].prescale; }},
    {id::kPrescale0 + 1, "Prescale", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[1].prescale; }},
    {id::kPrescale0 + 2, "Prescale", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[2].prescale; }},
    {id::kScale0, "Scale", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[0].scale; }},
    {id::kScale0 + 1, "Scale", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[1].scale; }},
    {id::kScale0 + 2, "Scale", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[2].scale; }},
    {id::kTime0, "Time", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[0].time; }},
    {id::kTime0 + 1, "Time", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[1].time; }},
    {id::kTime0 + 2, "Time", 0, 255, 0, 200, [](V& v) -> int& { return v.values.pulse[2].time; }},
    {id::kGain0, "Display Gain", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[0].gain; }},
    {id::kGain0 + 1, "Display Gain", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[1].gain; }},
    {id::kGain0 + 2, "Display Gain", 0, 255, 0, 255, [](V& v) -> int& { return v.values.pulse[2].gain; }},
    {id::kSwitchCount, "Switches", 0, 15, 1, 12, [](V& v) -> int& { return v.values.switchCount; }},
    {id::kSwitchId, "ID", 0, 15, 0, 15, [](V& v) -> int& { return v.values.switchId; }},
    {id::kRtcAdjust, "RTC Adjust", -128, 128, -127, 127, [](V& v) -> int& { return v.values.rtcAdjust; }},
    {id::kLogRate, "Log Rate", 0, 255, 0, 255, [](V& v) -> int& { return v.values.logRate; }},
    {id::kBacklight, "Backlight adjust", 0, 127, 0, 100, nullptr},  // level bits of the backlight byte
    {id::kZoom, "Display Scale", 0, 400, 0, 400, [](V& v) -> int& { return v.zoom; }},
}};

// Pulse 0 and 1 use the four-entry list and pulse 2 the ten-entry one. The stored input is the
// position in the list.
const std::vector<std::string> kInput01 = {"Disabled", "Enabled 1X", "Enabled 2X", "Enabled 4X"};
const std::vector<std::string> kInput2 = {
    "Disabled",      "Enabled 1X",    "Enabled 2X",      "Enabled 4X",     "TimeBase 0.455",
    "TimeBase 0.33", "TimeBase 0.25", "PulseBase 0.455", "PulseBase 0.33", "PulseBase 0.25"};
// Stored modes are positions in these lists, so the "-" entries hold later positions fixed. The
// pulse 2 list has 13 entries, the others 12.
const std::array<std::vector<std::string>, 3> kPulseModes = {{
    {"Pulse0/1", "Pulse0/10", "Pulse0/100", "-", "(P0-P2)/1", "(P0-P2)/10", "(P0-P2/100", "-", "P0 Totalizer",
     "-", "P0 Fuel Flow", "(P0-P2) Fuel Flow"},
    {"Pulse1/1", "Pulse1/10", "Pulse1/100", "-", "(P1-P2)/1", "(P1-P2)/10", "(P1-P2/100", "-", "P1 Totalizer",
     "-", "P1 Fuel Flow", "(P1-P2) Fuel Flow"},
    {"Pulse2/1", "Pulse2/10", "Pulse2/100", "-", "(P2-P1)/1", "(P2-P1)/10", "(P2-P1/100", "-", "P2 Totalizer",
     "(P0-P1) Totalizer", "(P1-P2) Totalizer", "(P1-P0) SYNC", "(P1-P2) Fuel Total"},
}};
// Shared by the Baud Rate and USB Baud combos. For example, usbBaudIndex 4 selects 57600.
const std::vector<std::string> kBaudList = {"4800", "9600", "19200", "38400", "57600", "115200"};
const std::vector<std::string> kSwitchModes = {"Drelkin Disabled", "Indicator Mode", "Indicator Display Bar",
                                               "Drelkin Remote (serial)", "Drelkin Module (direct)"};
const std::vector<std::string> kUsb1Modes = {
    "Disabled",        "NMEA 0183",       "NMEA 2000",       "NMEA Status",
    "Drelkin Command", "DM-A5 Lanscape",  "DM-A5 Portrait",  "DM-B1 Landscape",
    "DM-B1 Portrait",  "DM-B2 Landscape", "DM-B3 Landscape", "-----------------------------"};
const std::vector<std::string> kUsb2Modes = {"LOG TXT", "LOG CSV", "NMEA Status", "Drelkin Command"};
const std::vector<std::string> kDisplayModes = {
    "Disabled",       "NMEA 0183",       "NMEA 2000",      "Drelkin Command", "DM-A5 Lanscape",
    "DM-A5 Portrait", "DM-B1 Landscape", "DM-B1 Portrait", "DM-B2 Landscape", "DM-B3 Landscape"};
// The input's index is the low nibble of timeSource. The output list puts "Disabled" first, so
// output index k+1 names input k.
const std::vector<std::string> kTimeInputs = {"Local",  "GPS",     "GLONASS", "VHF",
                                              "Cesium", "Rabidum", "Crystal", "Torvanel"};

// Model defaults, by radio (AmbrelQ5R and DM-A3 share a code but not the defaults).
struct ModelDefaults {
    // When has is false, a model click only stores the code and checks its radio.
    bool has;
    int portRadio;
    int port0Display;
    int pulse2Input;
    int pulse2Prescale;
    int analog;
    int baudDivisor;
    int usb1Mode;
    int usbBaud;
};
constexpr ModelDefaults kNoDefaults{false, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr ModelDefaults kAmbrel{true, id::kPortDmA5, 8, 0, 1, 12, 20, 1, 4};
constexpr ModelDefaults kDmC{true, id::kPortNmea, 1, 0, 1, 12, 20, 0, 4};
constexpr ModelDefaults kDmA12{true, id::kPortDisabled, 0, 4, 255, 0, 30, 0, 3};
constexpr ModelDefaults kDmA378{true, id::kPortDmA5, 4, 0, 1, 12, 20, 1, 4};
constexpr ModelDefaults kDmA4{true, id::kPortDmA5, 6, 0, 1, 12, 20, 1, 4};
constexpr ModelDefaults kDmA69{true, id::kPortDmA5, 8, 0, 1, 12, 20, 1, 4};
// Lines up with kModelRadios by index: indexes 5 and 7 share one set, and indexes 2, 4 and 8 have
// no defaults.
constexpr std::array<ModelDefaults, 15> kModelDefaults = {
    kAmbrel,     kAmbrel, kNoDefaults, kDmC,  kNoDefaults, kDmA12, kDmC,  kDmA12,
    kNoDefaults, kDmA378, kDmA378,     kDmA4, kDmA378,     kDmA69, kDmA69};

struct StatusCheck {
    int id;
    int bit;
};
// A set bit in statusOff turns its message off, so each check shows while its bit is clear.
constexpr std::array<StatusCheck, 4> kStatusChecks = {
    {{id::kVersionMsg, 0x02}, {id::kClockMsg, 0x04}, {id::kTachMsg, 0x08}, {id::kSwitchMsg, 0x10}}};

struct BaudRadio {
    int id;
    int divisor;
};
// Each doubling of the rate halves the divisor, from 120 at 9600 to 20 at 57600.
constexpr std::array<BaudRadio, 4> kBaudRadios = {
    {{id::kBaud9600, 120}, {id::kBaud19200, 60}, {id::kBaud38400, 30}, {id::kBaud57600, 20}}};

// The two "0.455" entries (4 and 7) give 255, the "0.33" ones (5 and 8) give 160, the "0.25" ones
// (6 and 9) give 128, and all other inputs give 1.
int Pulse2Prescale(int input) {
    switch (input) {
        case 4:
        case 7:
            return 255;
        case 5:
        case 8:
            return 160;
        case 6:
        case 9:
            return 128;
        default:
            return 1;
    }
}

}  // namespace

ui::DialogTemplate GaugeOptionsTemplate() {
    using K = ui::ControlKind;
    ui::DialogTemplate t(201, "OPTIONS");
    t.cellWidth = 100;
    // Fifteen radios, five to a row, fill grid rows 0..2. Radio i gets id kModelFirst + i.
    for (int i = 0; i < 15; ++i)
        t.Add(K::Radio, id::kModelFirst + i, kModelRadios[static_cast<std::size_t>(i)].caption)
            .At(i / 5, i % 5);
    int row = 3;
    int col = 0;
    for (const EditField& f : kEditFields) {
        t.Add(K::Static, -1, f.caption).At(row, col);
        t.Add(K::Edit, f.id).At(row, col + 1).Style(ui::kNumber);
        t.Add(K::Spin, f.id + id::kSpinOffset).At(row, col + 2).Buddy(f.id).Range(f.spinLow, f.spinHigh);
        // Fields fill rows 3..13 in groups of three columns (caption, edit, spin). After 11 fields
        // the group moves three columns right, so the 21 fields take 11 rows at column 0 and 10 at
        // column 3.
        if (++row == 14) row = 3, col += 3;
    }
    const auto combo = [&](int cid, const char* caption, std::vector<std::string> items, int r, int c,
                           unsigned style = 0) {
        t.Add(K::Static, -1, caption).At(r, c);
        t.Add(K::Combo, cid).At(r, c + 1, 1, 2).Items(std::move(items)).Style(style);
    };
    combo(id::kPulseInput0, "Pulse 0 Input", kInput01, 14, 0);
    combo(id::kPulseInput0 + 1, "Pulse 1 Input", kInput01, 15, 0);
    combo(id::kPulseInput0 + 2, "Pulse 2 Input", kInput2, 16, 0);
    for (int k = 0; k < 3; ++k)
        combo(id::kPulseMode0 + k, "Mode", kPulseModes[static_cast<std::size_t>(k)], 14 + k, 3);
    combo(id::kBaudCombo, "Baud Rate", kBaudList, 17, 0);
    combo(id::kSwitchMode, "Drelkin Mode", kSwitchModes, 17, 3);
    // Only USB1 Mode is editable, which is why it also gets an EditChange handler.
    combo(id::kUsb1Mode, "USB1 Mode", kUsb1Modes, 18, 0, ui::kEditable);
    combo(id::kUsb2Mode, "USB2 Mode", kUsb2Modes, 18, 3);
    combo(id::kUsbBaud, "USB Baud", kBaudList, 19, 0);
    combo(id::kDisplayMode, "Display Mode", kDisplayModes, 19, 3);
    combo(id::kTimeInput, "INPUT", kTimeInputs, 20, 0);
    std::vector<std::string> outputs = {"Disabled"};
    outputs.insert(outputs.end(), kTimeInputs.begin(), kTimeInputs.end());
    combo(id::kTimeOutput, "OUTPUT", outputs, 20, 3);
    struct Button {
        int id;
        const char* caption;
        K kind;
    };
    const std::vector<Button> buttons = {
        {id::kUsb, "USB", K::CheckBox},
        {id::kSerial, "Serial", K::CheckBox},
        {id::kMaster, "Master", K::Radio},
        {id::kSlave, "Slave", K::Radio},
        {id::kAlarmEnable, "Enable", K::Radio},
        {id::kAlarmDisable, "Disable", K::Radio},
        {id::kUnitAlarm, "Tavix Alarm", K::CheckBox},
        {id::kActiveHigh, "Active High", K::Radio},
        {id::kActiveLow, "Active Low", K::Radio},
        {id::kBacklightAtStart, "Backlight On at Start", K::CheckBox},
        {id::kInvertDisplay, "Invert Display", K::CheckBox},
        {id::kTempSensor, "Enable Temp Sensor", K::CheckBox},
        {id::kTempAdjust, "Temperature Adjust", K::CheckBox},
        {id::kDemoMode, "Demo Mode", K::CheckBox},
        {id::kCluster, "Cluster", K::CheckBox},
        {id::kPowerUp, "PowerUp", K::CheckBox},
        {id::kBuffer, "Buffer", K::CheckBox},
        {id::kAppend, "Append", K::CheckBox},
        {id::kLogEnable, "", K::CheckBox},
        {id::kSync, "Sync Displays on both ports", K::CheckBox},
        {id::kVersionMsg, "Version Status Msg", K::CheckBox},
        {id::kClockMsg, "Clock Status Msg", K::CheckBox},
        {id::kTachMsg, "Tach Hours Msg", K::CheckBox},
        {id::kSwitchMsg, "Switch Status Msg", K::CheckBox},
        {id::kResetGph, "Reset GPH Totalizer", K::CheckBox},
        {id::kHttp, "Enable HTTP Output", K::CheckBox},
        {id::kBase1X, "1X", K::Radio},
        {id::kBase2X, "2X", K::Radio},
        {id::kTouch, "Enable Touch", K::CheckBox},
        {id::kUpdateEeprom, "Update EEPROM", K::CheckBox},
        {id::kBaud9600, "9600", K::Radio},
        {id::kBaud19200, "19200", K::Radio},
        {id::kBaud38400, "38400", K::Radio},
        {id::kBaud57600, "57600", K::Radio},
        {id::kPortDmA5, "DM-A5", K::Radio},
        {id::kPortRemote, "Remote", K::Radio},
        {id::kPortNmea, "NMEA", K::Radio},
        {id::kPortDisabled, "Disabled", K::Radio},
    };
    int i = 0;
    for (const Button& b : buttons) {
        // The 38 buttons go six to a row, filling rows 21..27.
        t.Add(b.kind, b.id, b.caption).At(21 + i / 6, i % 6);
        ++i;
    }
    // Rounds the row count up: 21 + 43/6 = 28, the row right after the last button row.
    const int last = 21 + (i + 5) / 6;
    t.Add(K::Static, -1, "File").At(last, 0);
    t.Add(K::Edit, id::kFileName).At(last, 1, 1, 2);
    AddCommonButtons(t, kGaugeOptionsButtons, last, 3);
    // Relies on AddCommonButtons adding its three buttons last, in save, open, exit order.
    t.controls[t.controls.size() - 3].Tip("Save - click save changes to specified DISPLAY LABELS file");
    t.controls[t.controls.size() - 2].Tip("Open - click to Open existing DISPLAY LABELS file");
    t.controls[t.controls.size() - 1].Tip("Exit - click to exit without saving changes");
    return t;
}

GaugeOptions::GaugeOptions(ui::Host& host) : CPageCommon(host, GaugeOptionsTemplate()) {
    // The ok slot is mapped as 0, and its button is bound to OnBnClickedOpen instead.
    MapCommonButtons(0, kGaugeOptionsButtons.close);
    On(kGaugeOptionsButtons.ok, ui::Notify::Clicked, [this] { OnBnClickedOpen(); });
    On(kGaugeOptionsButtons.save, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
    MapHandlers();
}

void GaugeOptions::MapHandlers() {
    auto& v = m_values.values;
    const auto toggle = [this](int cid, std::function<int&()> value, int on,
                               std::function<bool(int)> checked) {
        On(cid, ui::Notify::Clicked, [this, cid, value, on, checked] {
            int& x = value();
            // Any value other than on becomes on, and on becomes 0. For example, cluster 0x40
            // turns into 0x80 on one click and 0 on the next.
            x = x == on ? 0 : on;
            SetCheck(cid, checked(x));
        });
    };
    const auto is = [](int on) { return [on](int x) { return x == on; }; };
    toggle(
        id::kHttp, [&v]() -> int& { return v.httpEnable; }, 1, is(1));
    toggle(
        id::kResetGph, [&v]() -> int& { return v.resetGph; }, 1, is(1));
    toggle(
        id::kTouch, [this]() -> int& { return m_values.touchMode; }, 1, is(1));
    toggle(
        id::kUpdateEeprom, [this]() -> int& { return m_values.updateEeprom; }, 1, is(1));
    toggle(
        id::kInvertDisplay, [&v]() -> int& { return v.invertDisplay; }, 1, is(1));
    toggle(
        id::kSync, [&v]() -> int& { return v.displaySync; }, 1, is(1));
    toggle(
        id::kCluster, [&v]() -> int& { return v.cluster; }, 0x80, is(0x80));
    toggle(
        id::kDemoMode, [&v]() -> int& { return v.demoMode; }, 0x80, is(0x80));
    toggle(
        id::kUnitAlarm, [&v]() -> int& { return v.unitAlarm; }, 0x80, is(0x80));
    // Bits of a byte: the check shows the bit (or its absence).
    const auto bit = [this](int cid, int& (*value)(V&), int mask, bool checkedWhenClear) {
        On(cid, ui::Notify::Clicked, [this, cid, value, mask, checkedWhenClear] {
            int& x = value(m_values);
            x ^= mask;
            // For example, Append with usb2 0x10: the click clears the bit, giving 0x00, and the
            // check goes on.
            SetCheck(cid, ((x & mask) != 0) != checkedWhenClear);
        });
    };
    bit(
        id::kUsb, [](V& p) -> int& { return p.values.inputPorts; }, 0x01, false);
    bit(
        id::kSerial, [](V& p) -> int& { return p.values.inputPorts; }, 0x02, false);
    bit(
        id::kPowerUp, [](V& p) -> int& { return p.values.usb2; }, 0x01, false);
    bit(
        id::kAppend, [](V& p) -> int& { return p.values.usb2; }, 0x10, true);
    bit(
        id::kBacklightAtStart, [](V& p) -> int& { return p.values.backlight; }, 0x80, false);
    // Every status check shows a clear bit, matching ApplyModel.
    for (const StatusCheck& s : kStatusChecks)
        bit(
            s.id, [](V& p) -> int& { return p.values.statusOff; }, s.bit, true);
    On(id::kLogEnable, ui::Notify::Clicked, [this, &v] {
        v.usb2 ^= 0x20;
        // A set 0x20 turns logging off, and the USB2 Mode combo stays usable only while the bit is
        // clear.
        const bool on = (v.usb2 & 0x20) == 0;
        SetCheck(id::kLogEnable, on);
        GetDlgItem(id::kUsb2Mode).EnableWindow(on);
    });
    On(id::kBuffer, ui::Notify::Clicked, [this, &v] {
        // The buffer bit can be set only while USB1 mode is not 3. With mode 3, every click leaves
        // it clear.
        const bool set = v.usb1Mode != 3 && (v.usb2 & 0x08) == 0;
        v.usb2 = set ? (v.usb2 | 0x08) : (v.usb2 & ~0x08);
        SetCheck(id::kBuffer, set);
    });
    const auto clearBuffer = [this, &v] {
        v.usb2 &= ~0x08;
        SetCheck(id::kBuffer, false);
    };
    On(id::kUsb1Mode, ui::Notify::SelChange, [this, &v, clearBuffer] {
        v.usb1Mode = GetDlgItem(id::kUsb1Mode).GetCurSel();
        // Choosing USB1 mode 3 clears the buffer bit, so the two never stand together.
        if (v.usb1Mode == 3) clearBuffer();
    });
    On(id::kUsb1Mode, ui::Notify::EditChange, [this, clearBuffer] {
        // Typing text that matches that list item exactly also clears the buffer.
        if (GetDlgItemText(id::kUsb1Mode) == "NMEA 0183") clearBuffer();
    });
    On(id::kPulseInput0 + 2, ui::Notify::SelChange, [this, &v] {
        const int sel = GetDlgItem(id::kPulseInput0 + 2).GetCurSel();
        if (sel < 0) return;
        v.pulse[2].input = sel;
        // Example: selection 8 gives 160, shown at once in pulse 2's Prescale edit.
        v.pulse[2].prescale = Pulse2Prescale(sel);
        SetDlgItemInt(id::kPrescale0 + 2, v.pulse[2].prescale);
    });
    On(id::kTempAdjust, ui::Notify::Clicked, [this, &v] {
        // Cycles 0, 64, 255 and back to 0; any other value goes to 0.
        v.lcdTempAdjust = v.lcdTempAdjust == 0 ? 64 : v.lcdTempAdjust == 64 ? 255 : 0;
        ShowTemperature();
    });
    On(id::kTempSensor, ui::Notify::Clicked, [this, &v] {
        // 0 or 64 becomes 255 and anything else becomes 64. Both checks show only for 64.
        v.lcdTempAdjust = (v.lcdTempAdjust == 0 || v.lcdTempAdjust == 64) ? 255 : 64;
        SetCheck(id::kTempSensor, v.lcdTempAdjust == 64);
        SetCheck(id::kTempAdjust, v.lcdTempAdjust == 64);
    });
    // Radio pairs: each sets its value and checks itself only.
    struct RadioValue {
        int cid;
        int other;
        int& (*value)(V&);
        int set;
    };
    // A click writes its own set value, checks itself and unchecks its partner. For example, 2X
    // stores 8 in baseTimer and 1X stores 0.
    const std::array<RadioValue, 8> radios = {{
        {id::kMaster, id::kSlave, [](V& p) -> int& { return p.values.slave; }, 0},
        {id::kSlave, id::kMaster, [](V& p) -> int& { return p.values.slave; }, 1},
        {id::kAlarmEnable, id::kAlarmDisable, [](V& p) -> int& { return p.values.alarmEnable; }, 1},
        {id::kAlarmDisable, id::kAlarmEnable, [](V& p) -> int& { return p.values.alarmEnable; }, 0},
        {id::kActiveHigh, id::kActiveLow, [](V& p) -> int& { return p.values.alarmPolarity; }, 0},
        {id::kActiveLow, id::kActiveHigh, [](V& p) -> int& { return p.values.alarmPolarity; }, 1},
        {id::kBase1X, id::kBase2X, [](V& p) -> int& { return p.values.baseTimer; }, 0},
        {id::kBase2X, id::kBase1X, [](V& p) -> int& { return p.values.baseTimer; }, 8},
    }};
    for (const RadioValue& r : radios)
        On(r.cid, ui::Notify::Clicked, [this, r] {
            r.value(m_values) = r.set;
            SetCheck(r.cid, true);
            SetCheck(r.other, false);
        });
    for (const BaudRadio& b : kBaudRadios)
        On(b.id, ui::Notify::Clicked, [this, b, &v] {
            v.baudDivisor = b.divisor;
            ShowBaudRadios();
        });
    const auto portRadio = [this, &v](int cid, int display) {
        On(cid, ui::Notify::Clicked, [this, cid, display, &v] {
            // Only the first two port radios set port0Display (4 and 3) and reset serialOutMode.
            // The other two only move the check.
            if (display >= 0) {
                v.port0Display = display;
                v.serialOutMode = 0;
            }
            CheckRadioButton(id::kPortDmA5, id::kPortDisabled, cid);
        });
    };
    portRadio(id::kPortDmA5, 4);
    portRadio(id::kPortRemote, 3);
    portRadio(id::kPortNmea, -1);
    portRadio(id::kPortDisabled, -1);
    for (int i = 0; i < 15; ++i) On(id::kModelFirst + i, ui::Notify::Clicked, [this, i] { OnModelRadio(i); });
}

bool GaugeOptions::OnInitDialog() {
    LoadCommonButtons(kGaugeOptionsButtons);
    EnableToolTips(true);
    CPageCommon::OnInitDialog();
    SetDlgItemText(id::kFileName, m_values.optionsFile);
    // ReadOptionsFile runs ApplyModel only on success. The next call shows the values even when
    // the read fails.
    ReadOptionsFile();
    ApplyModel();
    return true;
}

int GaugeOptions::ReadOptionsFile() {
    const std::string name = GetDlgItemText(id::kFileName);
    // Joins the project folder with the name in the file edit.
    const std::string path = app::TableFileForReading(m_values.projectDir, name);
    const OptionsReadResult result = prefs::ReadOptionsFile(path);
    if (!result.ok()) {
        ui::ErrorBox(GetHost(), OptionsReadMessage(result, path));
        // A failed read keeps the previous values and returns 0.
        return 0;
    }
    m_values.values = UnpackOptions(result.image);
    ApplyModel();
    return 1;
}

void GaugeOptions::ShowLogFlags() {
    // Bit 0x01 is power-up and 0x08 is buffer. A set 0x10 unchecks Append and a set 0x20 turns
    // logging off. Bits 1..2 hold the USB2 mode. Example: 0x14 shows mode 2, Append unchecked and
    // logging on.
    const int usb2 = m_values.values.usb2;
    SetCheck(id::kPowerUp, usb2 & 0x01);
    SetCheck(id::kBuffer, usb2 & 0x08);
    SetCheck(id::kAppend, (usb2 & 0x10) == 0);
    SetCheck(id::kLogEnable, (usb2 & 0x20) == 0);
    GetDlgItem(id::kUsb2Mode).EnableWindow((usb2 & 0x20) == 0);
}

void GaugeOptions::ShowTemperature() {
    int& t = m_values.values.lcdTempAdjust;
    // t ends as 0, 64 or 255: 0 checks both boxes, 64 only the sensor, 255 neither.
    if (t != 0 && t != 64) t = 255;
    SetCheck(id::kTempSensor, t == 0 || t == 64);
    SetCheck(id::kTempAdjust, t == 0);
}

void GaugeOptions::ShowBaudRadios() {
    int& divisor = m_values.values.baudDivisor;
    const bool listed = std::any_of(kBaudRadios.begin(), kBaudRadios.end(),
                                    [divisor](const BaudRadio& b) { return b.divisor == divisor; });
    // Example: divisor 40 becomes 120, so exactly one radio ends up checked.
    if (!listed) divisor = 120;
    for (const BaudRadio& b : kBaudRadios) SetCheck(b.id, b.divisor == divisor);
}

void GaugeOptions::ApplyModel() {
    OptionsValues& v = m_values.values;
    // resetGph is cleared on every show, so a reset chosen earlier does not carry over a read or a
    // model change.
    v.resetGph = 0;
    SetCheck(id::kResetGph, false);
    for (int i = 0; i < 15; ++i) {
        const ModelRadio& m = kModelRadios[static_cast<std::size_t>(i)];
        // Code 9 shows as DM-A3, never as AmbrelQ5R.
        SetCheck(id::kModelFirst + i, m.code == v.modelCode && std::string(m.caption) != "AmbrelQ5R");
    }
    for (const StatusCheck& s : kStatusChecks) SetCheck(s.id, (v.statusOff & s.bit) == 0);
    // Cluster and demo mode end as exactly 0x80 or 0, the two values their toggles use.
    if (v.cluster != 0x80) v.cluster = 0;
    if (v.demoMode != 0x80) v.demoMode = 0;
    SetCheck(id::kCluster, v.cluster == 0x80);
    SetCheck(id::kDemoMode, v.demoMode == 0x80);
    SetCheck(id::kSync, v.displaySync == 1);
    SetCheck(id::kTouch, m_values.touchMode == 1);
    SetCheck(id::kUpdateEeprom, m_values.updateEeprom == 1);
    SetCheck(id::kUnitAlarm, v.unitAlarm == 0x80);
    // A value past a combo's list leaves it without a selection.
    const auto select = [this](int cid, int index) { GetDlgItem(cid).SetCurSel(index); };
    for (int k = 0; k < 3; ++k) {
        select(id::kPulseInput0 + k, v.pulse[static_cast<std::size_t>(k)].input);
        select(id::kPulseMode0 + k, v.pulse[static_cast<std::size_t>(k)].mode);
    }
    select(id::kUsbBaud, v.usbBaudIndex);
    select(id::kUsb1Mode, v.usb1Mode);
    select(id::kDisplayMode, v.port0Display);
    select(id::kSwitchMode, v.switchMode);
    select(id::kBaudCombo, v.baudIndex);
    // Example: usb2 0x14 selects USB2 mode 2.
    select(id::kUsb2Mode, (v.usb2 >> 1) & 0x03);
    ShowLogFlags();
    if (v.baseTimer != 8) v.baseTimer = 0;
    SetCheck(id::kBase2X, v.baseTimer == 8);
    SetCheck(id::kBase1X, v.baseTimer != 8);
    // Low nibble is the input and high nibble the output entry. Example: 0x21 selects input 1 and
    // output entry 2.
    select(id::kTimeInput, v.timeSource & 0x0F);
    select(id::kTimeOutput, v.timeSource >> 4);
    for (const EditField& f : kEditFields) {
        const int value = f.value ? f.value(m_values) : (v.backlight & 0x7F);
        SetDlgItemInt(f.id, value);
    }
    SetCheck(id::kBacklightAtStart, v.backlight & 0x80);
    ShowTemperature();
    SetCheck(id::kMaster, v.slave == 0);
    SetCheck(id::kSlave, v.slave != 0);
    // inputPorts ends as 1, 2 or 3. Any value but 2 keeps USB on, and only 2 or 3 keeps serial on.
    // Examples: 0 and 5 become 1, 3 stays 3.
    const bool serial = v.inputPorts == 2 || v.inputPorts == 3;
    const bool usb = v.inputPorts != 2;
    v.inputPorts = (usb ? 1 : 0) | (serial ? 2 : 0);
    SetCheck(id::kUsb, usb);
    SetCheck(id::kSerial, serial);
    ShowBaudRadios();
    // Alarm enable and polarity end as 0 or 1, the values their radios write.
    if (v.alarmEnable != 1) v.alarmEnable = 0;
    SetCheck(id::kAlarmEnable, v.alarmEnable == 1);
    SetCheck(id::kAlarmDisable, v.alarmEnable != 1);
    if (v.alarmPolarity != 1) v.alarmPolarity = 0;
    SetCheck(id::kActiveLow, v.alarmPolarity == 1);
    SetCheck(id::kActiveHigh, v.alarmPolarity != 1);
}

void GaugeOptions::OnModelRadio(int index) {
    OptionsValues& v = m_values.values;
    const ModelRadio& m = kModelRadios[static_cast<std::size_t>(index)];
    const ModelDefaults& d = kModelDefaults[static_cast<std::size_t>(index)];
    // Example: index 5 stores code 6, checks the Disabled port radio, sets pulse 2 input 4 with
    // prescale 255, analog 0, divisor 30, USB1 mode 0 and USB baud index 3, and zeroes pulse 0 and
    // 1 inputs.
    v.modelCode = m.code;
    if (!d.has) {
        SetCheck(id::kModelFirst + index, true);
        // Radios without defaults leave the other radios and all fields as they were.
        return;
    }
    for (int i = 0; i < 15; ++i) SetCheck(id::kModelFirst + i, i == index);
    CheckRadioButton(id::kPortDmA5, id::kPortDisabled, d.portRadio);
    v.port0Display = d.port0Display;
    v.pulse[2].input = d.pulse2Input;
    v.pulse[2].prescale = d.pulse2Prescale;
    v.analogInputs = d.analog;
    v.baudDivisor = d.baudDivisor;
    v.usb1Mode = d.usb1Mode;
    v.usbBaudIndex = d.usbBaud;
    // Only defaults whose pulse 2 input is 4 zero the pulse 0 and 1 inputs.
    if (d.pulse2Input == 4) v.pulse[0].input = v.pulse[1].input = 0;
    v.serialOutMode = 0;
    v.lcdTempAdjust = 255;
    v.slave = 0;
    v.usb2 = 0;
    // The combos, edits and checks for the values just set are refreshed so the page matches them.
    GetDlgItem(id::kPulseInput0 + 2).SetCurSel(v.pulse[2].input);
    GetDlgItem(id::kUsbBaud).SetCurSel(v.usbBaudIndex);
    GetDlgItem(id::kPulseInput0).SetCurSel(v.pulse[0].input);
    GetDlgItem(id::kPulseInput0 + 1).SetCurSel(v.pulse[1].input);
    SetDlgItemInt(id::kPrescale0 + 2, v.pulse[2].prescale);
    SetDlgItemInt(id::kAnalog, v.analogInputs);
    ShowBaudRadios();
    ShowTemperature();
    SetCheck(id::kMaster, true);
    SetCheck(id::kSlave, false);
}

std::string GaugeOptions::FieldName(int cid) const {
    const auto field = std::find_if(kEditFields.begin(), kEditFields.end(),
                                    [cid](const EditField& f) { return f.id == cid; });
    if (field == kEditFields.end()) return CPageCommon::FieldName(cid);
    const auto same = [&field](const EditField& f) { return std::string_view(f.caption) == field->caption; };
    // A unique caption is used as is. Shared ones get the count of same-caption fields before
    // them, so kGain0 + 2 reads "Display Gain 2".
    if (std::count_if(kEditFields.begin(), kEditFields.end(), same) == 1) return field->caption;
    std::string name = field->caption;
    return name.append(" ").append(std::to_string(std::count_if(kEditFields.begin(), field, same)));
}

void GaugeOptions::DoDataExchange(ui::DataExchange& dx) {
    OptionsValues& v = m_values.values;
    for (const EditField& f : kEditFields) {
        int value = f.value ? f.value(m_values) : (v.backlight & 0x7F);
        dx.Text(f.id, value);
        // The typed value must lie in low..high, the exchange's range, not the spin's.
        dx.MinMax(f.id, value, f.low, f.high);
        if (!dx.SaveAndValidate()) continue;
        if (f.value)
            f.value(m_values) = value;
        else
            v.backlight = (v.backlight & 0x80) | (value & 0x7F);
    }
    dx.Text(id::kFileName, m_values.optionsFile);
    // From here on, the code runs only when saving.
    if (!dx.SaveAndValidate()) return;
    // The display scale stays within what the layouts draw.
    if (m_values.zoom < 1) m_values.zoom = 100;
    // The exchange allows 0..400 here, so a typed 0 becomes 100 and 300 becomes 200.
    if (m_values.zoom > 200) m_values.zoom = 200;
    // A combo without a selection keeps its value.
    const auto take = [this](int cid, int& value) {
        if (const int sel = GetDlgItem(cid).GetCurSel(); sel >= 0) value = sel;
    };
    for (std::size_t k = 0; k < 3; ++k) {
        take(id::kPulseInput0 + static_cast<int>(k), v.pulse[k].input);
        take(id::kPulseMode0 + static_cast<int>(k), v.pulse[k].mode);
    }
    take(id::kBaudCombo, v.baudIndex);
    take(id::kSwitchMode, v.switchMode);
    take(id::kUsb1Mode, v.usb1Mode);
    take(id::kUsbBaud, v.usbBaudIndex);
    take(id::kDisplayMode, v.port0Display);
    int usb2Mode = (v.usb2 >> 1) & 0x03;
    take(id::kUsb2Mode, usb2Mode);
    // Only bits 1..2 are replaced. Example: usb2 0x21 with mode 3 gives 0x27.
    v.usb2 = (v.usb2 & ~0x06) | (usb2Mode << 1);
    int input = v.timeSource & 0x0F;
    int output = v.timeSource >> 4;
    take(id::kTimeInput, input);
    take(id::kTimeOutput, output);
    // Packs input into the low nibble and output into the high nibble, the split ApplyModel reads.
    v.timeSource = input | (output << 4);
}

void GaugeOptions::OnBnClickedOpen() {
    ui::FileDialogRequest request;
    request.open = true;
    request.defaultExt = "txt";
    request.fileName = GetDlgItemText(id::kFileName);
    request.filter = "Text Files (*.txt)|*.txt||";
    const auto chosen = ui::RunFileDialog(GetHost(), request);
    if (!chosen) return;
    m_values.optionsFile = chosen->fileName;
    SetDlgItemText(id::kFileName, m_values.optionsFile);
    const std::string projectDir = m_values.projectDir;
    // A file picked outside the project folder is read where it is.
    m_values.projectDir = chosen->folder;
    const int read = ReadOptionsFile();
    // The project folder is restored, so later saves still join the original folder with the
    // chosen name.
    m_values.projectDir = projectDir;
    if (!read) ui::ErrorBox(GetHost(), "Error loading Options file");
}

void GaugeOptions::OnBnClickedPrefSave() {
    // Nothing is saved when TakePageEdits fails.
    if (!TakePageEdits()) return;
    // Shows the zoom as clamped by the exchange.
    SetDlgItemInt(id::kZoom, m_values.zoom);
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.fileName = io::JoinPath(m_values.projectDir, m_values.optionsFile);
    request.filter = "Text Files (*.txt)|*.txt||";
    const auto chosen = ui::RunFileDialog(GetHost(), request);
    if (!chosen) return;
    m_values.optionsFile = chosen->fileName;
    SetDlgItemText(id::kFileName, m_values.optionsFile);
    const OptionsImage image =
        BuildOptionsImage(m_values.values, m_values.table, m_values.ipAddress, m_values.updateEeprom != 0);
    // Bytes 448..511 of the built image go into m_values.table at the same offsets, before the
    // name check.
    std::copy(image.begin() + 448, image.begin() + 512, m_values.table.begin() + 448);
    if (m_values.optionsFile.empty()) {
        ui::ErrorBox(GetHost(), "Not a valid file name");
        return;
    }
    SaveOptionsFile(GetHost(), io::JoinPath(m_values.projectDir, m_values.optionsFile), image);
}

}  // namespace prefs
