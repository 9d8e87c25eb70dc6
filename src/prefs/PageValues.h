#pragma once
// What the preferences sheet hands each page and takes back from it. Every page class keeps one of
// these as its public member m_values: the sheet fills it before the sheet runs and reads it after
// a result of 1; the page shows it at its first activation and stores its controls back into it.
// Pages never hold a pointer into the main window except the two read-only table images named here.
#include <array>
#include <cstdint>
#include <string>

#include "prefs/OptionsTable.h"

namespace prefs {

using CalTableImages = std::array<std::array<std::uint8_t, 2048>, 12>;
using LabelTableImage = std::array<std::uint8_t, 740>;

// LABELS (template 203).
struct LabelsPageValues {
    std::array<std::string, 16> labels;       // display labels 0..15
    std::array<std::string, 12> switchNames;  // at most 8 characters each
    std::array<int, 12> switchIcons{};        // type x 64 + icon
    std::array<int, 13> flags{};              // 0/1
    int saveLabels = 0;                       // set by PREFSAVE: the sheet then offers to save the table
};

// FILES (template 200).
struct FilesPageValues {
    std::string labelsFile;
    std::string pagesFile;
    std::string logFile;      // capture file name template
    std::string projectPath;  // project folder followed by the project file name
    std::string projectDir;   // where chosen tables are copied to
    std::string tableFile5;   // project lines 5 and 6 and the options file: kept, not shown
    std::string tableFile6;
    std::string optionsFile;
    std::string themeFile;
    std::array<std::string, 12> calFiles;
    std::array<std::string, 12> sensorNames;  // display labels 0..11
    std::array<int, 12> n2kPgnIndex{};        // high nibble of option byte 256 + 2n
    std::array<int, 12> n2kParameter{};       // option byte 257 + 2n
};

// OPTIONS (template 201). `table` is the whole option image as the sheet opened: the page unpacks
// bytes 0..255 into `values` (so a page that is never changed gives them back as they were) and
// keeps 256..1535 for its whole-file save.
struct OptionsPageValues {
    int displayType = 0;
    int zoom = 100;  // display scale percent, 1..200
    int touchMode = 0;
    int updateEeprom = 0;
    std::string ipAddress;  // the HTTP post address of the saved file
    std::string optionsFile;
    std::string projectDir;
    OptionsImage table{};
    OptionsValues values;
};

// CONNECT (template 270).
struct ConnectPageValues {
    std::string optionsFile;
    std::string projectDir;
    int tcpPort = 0;
    int comPort = 0;  // COM number (stored index + 1)
    int connectionType = 0;
    std::string ipAddress;
    int baudIndex = 0;
    int captureIndex = 0;
    int tcpBuffer = 0;
    int serialBuffer = 700;
    int usbBuffer = 0;
    int usbDevice = 0;
    int usbBaudIndex = 0;
    int showStatus = 0;                          // the "Com Status Window" check
    int connectAtStart = 0;                      // "Connect On Start"
    int passThrough = 0;                         // "Port Pass Through"
    std::array<std::uint8_t, 31> adapterRows{};  // option bytes 336..366
    int initByte = 0;                            // option byte 367: 0xFF or 0
    int programAdapter = 0;                      // 0xFF or 0
};

// NMEA 2000 (template 426).
struct N2kPageValues {
    std::string optionsFile;
    std::string projectDir;
    std::array<std::string, 16> labels;
    std::array<std::uint8_t, 80> bytes{};  // option bytes 256..335, as the image holds them
};

// CHANNELS (template 204).
struct ChannelsPageValues {
    std::array<std::string, 16> labels;
    std::array<std::uint8_t, 32> table{};  // the ChannelTable (option bytes 32..63)
    std::string tableFile;                 // project line 5
    std::string projectDir;
};

// ALARMS (template 208).
struct AlarmsPageValues {
    const CalTableImages* calTables = nullptr;  // read only, for the value texts
    std::array<std::string, 16> labels;
    std::array<int, 32> thresholds{};  // option bytes 64..95: low and high of rows 0..15
    std::array<int, 12> invert{};      // first byte of each pair at 128..151
    std::array<int, 16> mode{};        // 160..175
    std::array<int, 16> relay{};       // 176..191
    int p0Scale = 0;                   // option byte 8
    int p0Gain = 0;                    // 30
    int p1Scale = 0;                   // 12
    int p1Gain = 0;                    // 31
    int p2Scale = 0;                   // 200
    int p2Gain = 0;                    // 204
    int displayType = 0;
    std::string tableFile;  // project line 6
    std::string projectDir;
};

// NMEA TAGS (template 209).
struct NmeaTagsPageValues {
    const LabelTableImage* labelTable = nullptr;  // read only
    std::array<int, 12> sentence{};               // high nibble of the page table's NMEA byte
    std::array<int, 12> field{};                  // low nibble
    std::array<std::uint8_t, 30> settings{};      // label settings (25 is not handed in)
    int saveLabels = 0;
};

}  // namespace prefs
