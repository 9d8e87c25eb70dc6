#include "DemoContent.h"

#include <cstdio>

#include "app/GaugeStyle.h"
#include "prefs/CalTableModel.h"

namespace demo {

const std::array<const char*, 16> kChannelLabels = {
    "RPM",      "OIL PSI", "ENG TEMP", "VOLTS",    "FUEL",     "WATER", "WIND SPD", "WIND DIR",
    "AIR TEMP", "BARO",    "DEPTH",    "ENG ROOM", "SEA TEMP", "SPEED", "CHK ENG",  "AMPS"};

namespace {

const std::array<const char*, 12> kSwitchNames = {"NAV LTS", "ANCHOR", "BILGE",  "WIPER",
                                                  "HORN",    "CABIN",  "DECK",   "SPREADER",
                                                  "FRESH W", "VHF",    "STEREO", "SPARE"};

// Where each slot's value comes from on the NMEA 2000 side: PGN index, instance, selector
// (0 = the slot is fed by "$IIXDR" sentences instead).
struct SlotSource {
    int pgnIndex, instance, selector;
};
constexpr std::array<SlotSource, 16> kSlotSources = {{
    {1, 0, 0},   // RPM: engine rapid
    {1, 0, 1},   // OIL PSI: engine rapid
    {2, 0, 0},   // ENG TEMP: engine dynamic
    {3, 0, 0},   // VOLTS: battery status
    {4, 0, 0},   // FUEL: fluid level, fuel
    {4, 0, 1},   // WATER: fluid level, fresh water
    {8, 0, 0},   // WIND SPD: apparent wind
    {8, 0, 1},   // WIND DIR: apparent wind
    {6, 1, 0},   // AIR TEMP: environmental, outside
    {6, 1, 2},   // BARO: environmental, outside
    {0, 0, 0},   // DEPTH: analog sender, calibration table 10
    {0, 0, 0},   // ENG ROOM: analog sender, calibration table 11
    {12, 0, 0},  // SEA TEMP: temperature, sea
    {0, 0, 0},   // SPEED: transducer sentence
    {2, 0, 8},   // CHK ENG: engine dynamic, check engine
    {3, 0, 1},   // AMPS: battery status
}};

// Analog inputs of the channels that are not fed from NMEA 2000, and the two calibrated channels.
constexpr int kDepthChannel = 10;
constexpr int kEngineRoomChannel = 11;
constexpr int kSpeedChannel = 13;

struct Placement {
    int slot, kind, cell;
};
namespace K = GaugeKind;

// Page 0 shows every gauge kind at once; the other pages regroup the same channels.
const std::vector<std::vector<Placement>> kPages = {
    {{0, K::LargeDial, 0},
     {1, K::Dial, 13},
     {2, K::Dial, 14},
     {3, K::Dial, 15},
     {4, K::LargeRamp, 1},
     {5, K::Bargraph, 24},
     {6, K::BarText, 16},
     {7, K::Dial, 12},
     {8, K::SmallText, 17},
     {9, K::Data, 30},
     {10, K::LargeText, 8},
     {11, K::Histogram, 26},
     {12, K::SmallText, 23},
     {13, K::HugeText, 2},
     {14, K::Indicator, 9},
     {15, K::Data, 31}},
    // Engine room.
    {{0, K::LargeRamp, 0},
     {1, K::LargeDial, 1},
     {2, K::BarText, 16},
     {3, K::Bargraph, 24},
     {14, K::Indicator, 9},
     {15, K::Dial, 12},
     {11, K::Dial, 13},
     {13, K::LargeText, 8},
     {4, K::HugeText, 2}},
    // Wind and weather.
    {{7, K::LargeDial, 0},
     {6, K::LargeRamp, 1},
     {9, K::HugeText, 2},
     {8, K::LargeText, 8},
     {12, K::BarText, 16},
     {10, K::Dial, 12},
     {13, K::Dial, 13},
     {5, K::Histogram, 26},
     {4, K::Bargraph, 24},
     {14, K::Indicator, 9}},
    // Every value as text.
    {{0, K::HugeText, 2},
     {13, K::LargeText, 8},
     {1, K::Data, 24},
     {2, K::Data, 25},
     {3, K::Data, 30},
     {4, K::Data, 31},
     {5, K::SmallText, 36},
     {6, K::SmallText, 37},
     {7, K::SmallText, 38},
     {8, K::SmallText, 39},
     {9, K::SmallText, 40},
     {10, K::SmallText, 41},
     {11, K::SmallText, 18},
     {12, K::SmallText, 20},
     {14, K::Indicator, 22},
     {15, K::SmallText, 23}},
};

std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

}  // namespace

void FillLabels(CData_ViewerDlg& dlg) {
    for (int c = 0; c < 16; ++c)
        dlg.m_astrLabel[static_cast<std::size_t>(c)] = kChannelLabels[static_cast<std::size_t>(c)];
    for (int s = 0; s < 12; ++s)
        dlg.m_astrSwitchName[static_cast<std::size_t>(s)] = kSwitchNames[static_cast<std::size_t>(s)];
    dlg.m_abLabelSettings = {};
    // Reset and clock-set marks are characters: "0" = nothing pending.
    for (int mark : {7, 14, 21, 29}) dlg.m_abLabelSettings[static_cast<std::size_t>(mark)] = '0';
    // A date and time the NMEA TAGS page takes (26-06-15 12:30:00), shown until the user sets the clock:
    // second, minute, hour, year, day, month.
    struct Setting {
        std::size_t at;
        std::uint8_t value;
    };
    static constexpr Setting kClock[] = {{22, 0}, {23, 30}, {24, 12}, {26, 26}, {27, 15}, {28, 6}};
    for (const Setting& s : kClock) dlg.m_abLabelSettings[s.at] = s.value;
    dlg.m_abLabelFlag = {};
    dlg.m_anSwitchIcon = {};
    dlg.m_strIPAddress = "127.0.0.1";
}

void FillPages(CData_ViewerDlg::PageImage& pages) {
    pages = {};
    for (std::size_t p = 0; p < kPages.size(); ++p) {
        for (const Placement& place : kPages[p]) {
            pages.kind[p][place.slot] = static_cast<std::uint8_t>(place.kind);
            pages.cell[p][place.slot] = static_cast<std::uint8_t>(place.cell);
        }
    }
}

prefs::OptionsImage OptionsImage() {
    prefs::OptionsValues v;
    v.modelCode = kDisplayType;
    v.pages = kPageCount;
    v.analogInputs = 3;
    v.inputPorts = 1;
    v.baudIndex = 3;
    v.backlight = 0x80 | 60;
    // Twelve switch buttons driving a switch module on bank 0 (module mode): the simulated unit's
    // module answers each press with the bank's status.
    v.switchMode = 4;
    v.switchCount = 12;
    v.switchId = 0;
    // Channel table: NMEA 2000 channels are inputs with bit 7; the analog ones count 0, 1, 2. Outputs
    // with bit 7 map their value through the channel's calibration table.
    for (int c = 0; c < 16; ++c) {
        const bool nmea = kSlotSources[static_cast<std::size_t>(c)].pgnIndex != 0;
        v.channels[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(nmea ? 0x80 | c : 0);
        v.channels[static_cast<std::size_t>(16 + c)] = static_cast<std::uint8_t>(c);
    }
    v.channels[kDepthChannel] = 0;
    v.channels[kEngineRoomChannel] = 1;
    v.channels[kSpeedChannel] = 2;
    v.channels[16 + kDepthChannel] |= 0x80;
    v.channels[16 + kEngineRoomChannel] |= 0x80;
    // Alarms on; the engine temperature blinks above level 190 (about 188 F).
    v.alarmEnable = 1;
    v.unitAlarm = 0x80;
    for (int row = 0; row < 16; ++row) v.alarmValues[static_cast<std::size_t>(2 * row + 1)] = 255;
    v.alarmValues[2 * 2] = 0;
    v.alarmValues[2 * 2 + 1] = 190;
    v.alarmMode[2] = 1;

    prefs::OptionsImage table{};
    for (int s = 0; s < 16; ++s) {
        const SlotSource& source = kSlotSources[static_cast<std::size_t>(s)];
        table[static_cast<std::size_t>(256 + 2 * s)] =
            static_cast<std::uint8_t>(source.pgnIndex << 4 | source.instance);
        table[static_cast<std::size_t>(257 + 2 * s)] = static_cast<std::uint8_t>(source.selector);
    }
    // Tank capacities in litres (fuel 300, water 150).
    table[288 + 2 * 4] = 300 >> 8;
    table[289 + 2 * 4] = 300 & 0xFF;
    table[288 + 2 * 5] = 0;
    table[289 + 2 * 5] = 150;
    return prefs::BuildOptionsImage(v, table, "127.0.0.1", false);
}

std::string CalibrationTableFile(int table) {
    prefs::CalTableModel model;
    model.address = Hex4(0x0800 * (table + 1));
    auto& rows = model.Rows();
    struct Point {
        int row;
        const char* measured;
        const char* dial;
    };
    std::vector<Point> points;
    int group = 0, parameter = 0, unit = prefs::kFahrenheit, format = 0;
    std::string comment = "level";
    if (table == kDepthChannel) {
        // A depth sounder's analog output: 0..60 feet over the whole range.
        points = {{0, "0.0", "0x00"}, {255, "60.0", "0xFF"}};
        format = 1;
        comment = "depth ft, level";
    } else if (table == kEngineRoomChannel) {
        // An engine room temperature sender: its level falls as the temperature rises, not in a
        // straight line; the dial shows 60..160 F.
        points = {{0, "160", "0xFF"},   {40, "140", "0xCC"}, {90, "120", "0x99"},
                  {150, "100", "0x66"}, {210, "80", "0x33"}, {255, "60", "0x00"}};
        group = 12;     // temperature
        parameter = 3;  // engine room
        comment = "room F, level";
    } else {
        points = {{0, "0", "0x00"}, {255, "255", "0xFF"}};
    }
    for (const Point& point : points) {
        rows[static_cast<std::size_t>(point.row)].measured = point.measured;
        rows[static_cast<std::size_t>(point.row)].dial = point.dial;
    }
    for (int r = 0; r < prefs::CalTableModel::kRows; ++r)
        rows[static_cast<std::size_t>(r)].comment = comment + " " + std::to_string(r);
    model.Interpolate(group, parameter, unit, format);
    return model.FileBytes();
}

Section DemoLayoutSection() {
    // Rows of six anchors; each row has its own columns so that the large gauges sit side by side.
    static const int kRowY[8] = {0, 150, 250, 310, 440, 540, 620, 700};
    static const int kRowX[8][6] = {{0, 270, 560, 900, 940, 980}, {0, 270, 560, 920, 950, 980},
                                    {0, 140, 280, 420, 560, 900}, {0, 140, 280, 420, 560, 900},
                                    {0, 380, 780, 900, 940, 980}, {0, 380, 780, 900, 940, 980},
                                    {0, 200, 400, 600, 800, 980}, {0, 200, 400, 600, 800, 980}};
    Section s;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 6; ++col) {
            s.x[static_cast<std::size_t>(row * 6 + col)] = kRowX[row][col];
            s.y[static_cast<std::size_t>(row * 6 + col)] = kRowY[row];
        }
    }
    return s;
}

}  // namespace demo
