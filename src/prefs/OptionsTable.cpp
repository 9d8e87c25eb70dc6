/*
 * Converts the unit's options table between three forms: an OptionsValues record, a byte image,
 * and a text file. The file has a header line and then one "db %XX;" line per byte, labelled by
 * the byte's section, with a running number and the byte index. BuildOptionsImage packs values
 * over a base table and UnpackOptions reads them back. OptionsFileBytes and SaveOptionsFile write
 * the whole file, and ParseOptionsFile reads its first 256 byte lines back. RewriteOptionsSection
 * replaces only one section's lines in an existing file, which relies on line n+1 holding byte n.
 */
#include "prefs/OptionsTable.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "app/FileCommit.h"
#include "platform/io/TextFile.h"

namespace prefs {

namespace {

// Names of bytes 0..31 (a name appears twice: the unit's own list has it so).
constexpr std::array<const char*, 32> kNamedBytes{
    "NumOfPages",
    "NumNMEAPages",
    "NumControlPages",
    "AnalogInputs",
    "NMEAInputs",
    "Switch Mode",
    "DisplayType",
    "Contrase",
    "P0Scale",
    "P0Time",
    "Pulse0Enable",
    "P0Edge",
    "P1Scale",
    "P1Time",
    "Pulse1Enable",
    "P1Edge",
    "SerialDataInMode",
    "SerialDataOutMode",
    "NotUsed",
    "BaudRate",
    "SerialCommandMode",
    "SerialCommandMode",
    "MasterSlave",
    "NumOfDrelkin",
    "AlarmEnable",
    "AlarmMode",
    "Invert Display",
    "Backlight Init",
    "Scroll Button",
    "Set Button",
    "Pulse0 Dial Scale facor",
    "Pulse1 Dial Scale facor",
};

// Names of bytes 192..223, twelve characters each.
constexpr std::array<const char*, 32> kNamedOptions{
    "USB AUTODET ", "USB 1 ENABLE", "USB 2 ENABLE", "USB STATUS  ", "PORT0DISPLAY", "PORT1DISPLAY",
    "USB BAUDRATE", "DISPLAY SYNC", "RPM2 SCALE  ", "RPM2 TIME   ", "RPM2 ENABLE ", "RPM2 EDGE   ",
    "P2 DIAL SCAL", "STAT ENABLE ", "GPHReset    ", "HTTPEnable  ", "TIMER0ENABLE", "TIMER1ENABLE",
    "TIMER2ENABLE", "TIMER3ENABLE", "TIMER0 HB   ", "TIMER0 LB   ", "TIMER1 HB   ", "TIMER1 LB   ",
    "TIMER2 HB   ", "TIMER2 LB   ", "TIMER3 HB   ", "TIMER3 LB   ", "BASE TIMMER ", "Update Rate ",
    "LCD TEMP ADJ", "            ",
};

// Adapter list names (bytes 336..367), 26 characters each, as the whole-file writer lays them.
constexpr std::array<const char*, 32> kAdapterNamesWholeFile{
    "127488 Engine Param, Rapid", "127489 Engine Param, Dynam", "127508 Battery Status     ",
    "127505 Fluid Level        ", "127493 Trans Param, Dynmic", "130311 Environ Params     ",
    "130323 Metrological Data  ", "130306 Wind Data          ", "127250 Vessel Heading     ",
    "127257 Attitude           ", "127251 Rate of Turn       ", "130312 Temperature        ",
    "127501 Switch Status      ", "129026 COG SOG RAPID      ", "129029 GNSS Data          ",
    "129025 Position Rapid     ", "129284 Nav Data           ", "128259 Water Speed        ",
    "128267 Water Depth        ", "128257 Distance           ", "130310 Environ Params     ",
    "127498 Engine Param, Statc", "127501 Switch Bank Status ", "127502 Switch Bank Control",
    "Unassigned PGN            ", "Unassigned PGN            ", "Unassigned PGN            ",
    "Unassigned PGN            ", "Unassigned PGN            ", "Unassigned PGN            ",
    "Unassigned PGN            ", "Init N2K Adapter if 0xFF  ",
};

// The same lines as the CONNECT page names them.
constexpr std::array<const char*, 32> kAdapterNamesConnectPage{
    "127488 Engine Param, Rapid", "127489 Engine Param, Dynam", "127508 Battery Status     ",
    "127505 Fluid Level        ", "127493 Trans Param, Dynmic", "130312 Temperature        ",
    "130323 Metrological Data  ", "130306 Wind Data          ", "127250 Vessel Heading     ",
    "127257 Attitude           ", "127251 Rate of Turn       ", "127245 Rudder             ",
    "130311 Environ Params     ", "127501 Switch Status      ", "127501 Switch Control     ",
    "129025 Position Rapid     ", "129026 COG SOG RAPID      ", "128259 Water Speed        ",
    "128267 Water Depth        ", "130310 Environ Params     ", "126992 System Time        ",
    "127496 Trip Vessel        ", "127467 Trip Engine        ", "127506 DC Status Detail   ",
    "127513 Battery Config     ", "129038 AIS Class A        ", "129039 AIS Class B        ",
    "129040 AIS Class B EX     ", "129809 AIS Class B Static ", "129810 AIS Class B Static ",
    "Enable All Rx             ", "Init N2K Adapter if 0xFF  ",
};

// Line shapes: A = 40-character label + byte index; B = 36-character label + running number + index.
enum class Shape { A, B };

// Sections of the file in byte order, with the label of their lines.
struct SectionLabel {
    // Inclusive byte range: SectionOf matches when first <= index <= last.
    int first;
    int last;
    Shape shape;
    const char* label;  // nullptr: the label comes from a name list
    bool pairs;         // two lines per running number
};
// The sections run contiguously from 0 to 1535. LabelOf switches on first, so every entry with a
// null label needs a matching case there.
constexpr std::array<SectionLabel, 17> kSections{{
    {0, 31, Shape::A, nullptr, false},
    {32, 63, Shape::B, " Channels", false},
    {64, 127, Shape::B, " Alarm Values", false},
    {128, 159, Shape::B, " Invert Flag", false},
    {160, 175, Shape::B, " Alarm Mode", false},
    {176, 191, Shape::B, " Alarm Map", false},
    {192, 223, Shape::A, nullptr, false},
    {224, 255, Shape::A, "OPTIONS", false},
    {256, 287, Shape::B, nullptr, true},
    {288, 319, Shape::B, nullptr, true},
    {320, 335, Shape::B, "N2K PGN ENABLE  IN/OUT", false},
    {336, 367, Shape::B, nullptr, false},
    {368, 431, Shape::B, "HTTP POST ADDRESS", false},
    {432, 447, Shape::B, "NMEA 0183 Scale", false},
    {448, 479, Shape::B, "Update EEPROM from FLASH if = 0x23", false},
    {480, 511, Shape::B, "Update FLASH from EEPROM if = 0x3D", false},
    {512, 1535, Shape::B, nullptr, false},
}};

// The pieces one after another. Appended into one string: GCC 12 takes a literal put in front of a
// temporary string for an overlapping copy (a false -Wrestrict warning).
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// Cuts to width, then fills with spaces: Padded("abc", 5) gives "abc  ", and a longer text keeps
// only its first width characters.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Decimal with at least two digits, as "%02d" prints a non-negative number.
std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Upper-case digits: 0x3D gives "3D", which FileHexDigit reads back to 61.
std::string Hex2(std::uint8_t v) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[v >> 4], kDigits[v & 0x0F]};
}

// Linear scan in table order. An index past every range falls into the last section (512..1535),
// so it gets that section's label and numbering.
const SectionLabel& SectionOf(int index) {
    for (const auto& s : kSections) {
        if (index >= s.first && index <= s.last) return s;
    }
    return kSections.back();
}

// k is the offset inside the section and indexes the 32-entry name lists. The pieces add up to the
// shape's width: 1+31+8 and 8+12+20 make 40 for shape A, and 8+26+2 makes 36 for shape B.
std::string LabelOf(const SectionLabel& s, int index, AdapterNames names) {
    const int k = index - s.first;
    switch (s.first) {
        case 0:
            return Joined({" ", Padded(kNamedBytes[k], 31), std::string(8, ' ')});
        case 192:
            return Joined({"OPTIONS ", Padded(kNamedOptions[k], 12), std::string(20, ' ')});
        // Byte pairs alternate labels: index 259 gives k=3, which is odd, so "N2K PARAMS  INDEX"
        // with running number 1.
        case 256:
            return Padded(k % 2 == 0 ? "N2K PGN INDEX" : "N2K PARAMS  INDEX", 36);
        case 288:
            return Padded(k % 2 == 0 ? "N2K CAPACITY HB" : "N2K CAPACITY LB", 36);
        case 336: {
            const auto& list =
                names == AdapterNames::WholeFile ? kAdapterNamesWholeFile : kAdapterNamesConnectPage;
            return Joined({"N2K PGN ", Padded(list[k], 26), "  "});
        }
        // The 1024 calibration bytes split into two halves of 512, each numbered from 0.
        case 512:
            return Padded(index < 1024 ? "Fuel Flow Calibration 0" : "Fuel Flow Calibration 1", 36);
        default:
            return Padded(s.label, s.shape == Shape::A ? 40 : 36);
    }
}

// Examples: 1030 gives 6, and 300 in the paired section from 288 gives (300-288)/2 = 6. Other
// sections count from their first byte.
int RunningNumber(const SectionLabel& s, int index) {
    if (s.first == 512) return index < 1024 ? index - 512 : index - 1024;
    return s.pairs ? (index - s.first) / 2 : index - s.first;
}

}  // namespace

// Index 40 with value 0x0A lies in the Channels section, so the line is "db %0A;", then "
// Channels" padded to 36, then "08  " and "40 ". Shape A lines skip the running number.
std::string OptionsLine(int index, std::uint8_t value, AdapterNames names) {
    const SectionLabel& s = SectionOf(index);
    std::string line = Joined({"db %", Hex2(value), ";", LabelOf(s, index, names)});
    if (s.shape == Shape::B) line += TwoDigits(RunningNumber(s, index)) + "  ";
    line += TwoDigits(index) + " ";
    return line;
}

// Covers bytes first..first+count-1 and indexes the image directly, so the section must lie inside
// it.
std::vector<std::string> OptionsLines(const OptionsImage& image, OptionsSection section, AdapterNames names) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(section.count));
    for (int i = section.first; i < section.first + section.count; ++i)
        lines.push_back(OptionsLine(i, image[static_cast<std::size_t>(i)], names));
    return lines;
}

// The header comes first, then one line per byte in order, so file line n+1 holds byte n. The
// names argument is left at its default.
std::string OptionsFileBytes(const OptionsImage& image) {
    io::TextWriter writer;
    writer.Line(kOptionsHeader);
    for (int i = 0; i < static_cast<int>(kOptionsSize); ++i)
        writer.Line(OptionsLine(i, image[static_cast<std::size_t>(i)]));
    return writer.Bytes();
}

namespace {

// Keeps the low eight bits: 300 gives 44, and -1 gives 255.
std::uint8_t Byte(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

// TIMER2 bytes 216/217 follow the time-base modes of the pulse inputs.
void SetTimer2(OptionsImage& b, const OptionsValues& v) {
    // The groups are tried in order and the first match wins. For example, pulse 0 on input 5 and
    // pulse 2 on input 4 takes the 0xFF branch, because input 4 is tested before 5. With no match,
    // byte 216 is 0 and 217 holds pulse 2's prescale.
    const int p0 = v.pulse[0].input;
    const int p1 = v.pulse[1].input;
    const int p2 = v.pulse[2].input;
    auto any = [&](int in01, int in2) { return p0 == in01 || p1 == in01 || p2 == in01 || p2 == in2; };
    if (any(4, 7)) {
        b[216] = 0xFF, b[217] = 0xFF;
    } else if (any(5, 8)) {
        b[216] = 0xBB, b[217] = 0x80;
    } else if (any(6, 9)) {
        b[216] = 0x8C, b[217] = 0xA0;
    } else {
        b[216] = 0, b[217] = Byte(v.pulse[2].prescale);
    }
}

}  // namespace

OptionsImage BuildOptionsImage(const OptionsValues& v, const OptionsImage& table,
                               std::string_view httpAddress, bool updateEeprom) {
    // Starts from the given table, so bytes from 224 on keep its values unless set below. Bytes
    // 0..223 are cleared first, so any byte there not written below ends as 0.
    OptionsImage b = table;
    std::fill(b.begin(), b.begin() + 224, std::uint8_t{0});
    b[0] = Byte(v.pages);
    b[1] = 0;
    b[2] = Byte(v.pulseCount);
    b[3] = Byte(v.analogInputs);
    b[4] = Byte(v.nmeaInputs);
    // Switch mode's low three bits go to bits 4..6 and only bit 7 of demoMode is kept: mode 3 with
    // demo 0x80 gives 0xB0.
    b[5] = Byte(((v.switchMode & 0x07) << 4) | (v.demoMode & 0x80));
    b[6] = Byte(v.modelCode);
    b[7] = Byte(v.rtcAdjust);
    // Pulse inputs 0 and 1: scale, time, input, mode at 8..11 and 12..15; gains at 30, 31.
    for (int p = 0; p < 2; ++p) {
        const auto& in = v.pulse[static_cast<std::size_t>(p)];
        b[static_cast<std::size_t>(8 + 4 * p)] = Byte(in.scale);
        b[static_cast<std::size_t>(9 + 4 * p)] = Byte(in.time);
        b[static_cast<std::size_t>(10 + 4 * p)] = Byte(in.input);
        b[static_cast<std::size_t>(11 + 4 * p)] = Byte(in.mode);
        b[static_cast<std::size_t>(30 + p)] = Byte(in.gain);
    }
    // An input-ports value of 0 is stored as 1.
    b[16] = Byte(v.inputPorts == 0 ? 1 : v.inputPorts);
    b[17] = Byte(v.serialOutMode);
    b[18] = 0;
    // Clamping to 0..5 keeps an out-of-range index from reading past the divisor list.
    b[19] = Byte(kBaudDivisors[static_cast<std::size_t>(std::clamp(v.baudIndex, 0, 5))]);
    b[20] = Byte(v.serialCommandMode);
    b[21] = Byte(v.cluster);
    b[22] = Byte(v.slave);
    // Count in the low nibble, id in the high one: count 5 with id 2 gives 0x25.
    b[23] = Byte((v.switchCount & 0x0F) | ((v.switchId & 0x0F) << 4));
    b[24] = Byte((v.alarmEnable & 0x07) | (v.unitAlarm & 0x80));
    b[25] = Byte(v.alarmPolarity);
    b[26] = Byte(v.invertDisplay);
    b[27] = Byte(v.backlight);
    b[28] = 4;
    b[29] = 2;

    // Each array is copied at its full size; UnpackOptions reads 32 bytes back at 32 and at 64,
    // and 16 at 160 and at 176.
    std::copy(v.channels.begin(), v.channels.end(), b.begin() + 32);
    std::copy(v.alarmValues.begin(), v.alarmValues.end(), b.begin() + 64);
    // Each flag takes two bytes: the flag, then 0 if the flag is set or 1 if it is zero.
    // UnpackOptions reads only the first.
    for (std::size_t k = 0; k < v.invert.size(); ++k) {
        b[128 + 2 * k] = Byte(v.invert[k]);
        b[129 + 2 * k] = v.invert[k] ? 0 : 1;
    }
    std::copy(v.alarmMode.begin(), v.alarmMode.end(), b.begin() + 160);
    std::copy(v.alarmMap.begin(), v.alarmMap.end(), b.begin() + 176);

    const auto& p2 = v.pulse[2];
    b[193] = Byte(v.usb1Mode);
    b[194] = Byte(v.usb2);
    b[196] = Byte(v.port0Display);
    b[197] = Byte(v.timeSource);
    b[198] = Byte(v.usbBaudIndex);
    // Any display-sync value other than 1 is stored as 0.
    b[199] = v.displaySync == 1 ? 1 : 0;
    b[200] = Byte(p2.scale);
    b[201] = Byte(p2.time);
    b[202] = Byte(p2.input);
    b[203] = Byte(p2.mode);
    b[204] = Byte(p2.gain);
    b[205] = Byte(v.statusOff);
    b[206] = Byte(v.resetGph);
    b[207] = Byte(v.httpEnable);
    for (std::size_t t = 0; t < 4; ++t) b[208 + t] = Byte(v.timerEnable[t]);
    b[213] = Byte(v.pulse[0].prescale);
    b[215] = Byte(v.pulse[1].prescale);
    SetTimer2(b, v);
    b[218] = Byte(v.timer3Hb);
    b[219] = Byte(v.timer3Lb);
    // Bit 3 is set when the base timer is 8, bit 1 when pulse 2's input is 4..6, and bit 2 when it
    // is 7..9. Base timer 8 with input 5 gives 0x0A. Unpacking keeps only bit 3.
    b[220] = Byte((v.baseTimer == 8 ? 0x08 : 0) | (p2.input >= 4 && p2.input <= 6 ? 0x02 : 0) |
                  (p2.input >= 7 && p2.input <= 9 ? 0x04 : 0));
    b[222] = Byte(v.lcdTempAdjust);

    // The reserved bytes start at 224, and byte 227 is then overwritten by the log rate.
    std::copy(v.reserved.begin(), v.reserved.end(), b.begin() + 224);
    b[227] = Byte(v.logRate);

    // HTTP post address: the text, ":80" right after it, "#" up to 64 characters.
    std::string field(httpAddress.substr(0, 61));
    field += ":80";
    field.resize(64, '#');
    std::copy(field.begin(), field.end(), b.begin() + 368);

    // Bytes 448..511 are cleared. With updateEeprom, bytes 450..479 get 0x23, the value the
    // section label at 448 names, while 448, 449 and the 480 section stay zero.
    std::fill(b.begin() + 448, b.begin() + 512, std::uint8_t{0});
    if (updateEeprom) std::fill(b.begin() + 450, b.begin() + 480, std::uint8_t{0x23});
    return b;
}

// Reverses BuildOptionsImage for the stored fields. Bytes written only as constants (1, 18, 28,
// 29) are not read back. rtcAdjust is read as signed, so 0xFF becomes -1.
OptionsValues UnpackOptions(const OptionsImage& b) {
    OptionsValues v;
    v.pages = b[0];
    v.pulseCount = b[2];
    v.analogInputs = b[3];
    v.nmeaInputs = b[4];
    v.switchMode = (b[5] >> 4) & 0x07;
    v.demoMode = b[5] & 0x80;
    v.modelCode = b[6];
    v.rtcAdjust = static_cast<std::int8_t>(b[7]);
    for (int p = 0; p < 2; ++p) {
        auto& in = v.pulse[static_cast<std::size_t>(p)];
        in.scale = b[static_cast<std::size_t>(8 + 4 * p)];
        in.time = b[static_cast<std::size_t>(9 + 4 * p)];
        in.input = b[static_cast<std::size_t>(10 + 4 * p)];
        in.mode = b[static_cast<std::size_t>(11 + 4 * p)];
        in.gain = b[static_cast<std::size_t>(30 + p)];
    }
    v.inputPorts = b[16];
    v.serialOutMode = b[17];
    v.baudDivisor = b[19];
    v.baudIndex = 0;  // 240 and every divisor not in the list read as 4800
    // Starts at 1 so that a divisor matching no later entry keeps index 0. If divisors repeat, the
    // last match wins.
    for (std::size_t i = 1; i < kBaudDivisors.size(); ++i) {
        if (b[19] == kBaudDivisors[i]) v.baudIndex = static_cast<int>(i);
    }
    v.serialCommandMode = b[20];
    v.cluster = b[21];
    v.slave = b[22];
    v.switchCount = b[23] & 0x0F;
    v.switchId = b[23] >> 4;
    v.alarmEnable = b[24] & 0x07;
    v.unitAlarm = b[24] & 0x80;
    v.alarmPolarity = b[25];
    v.invertDisplay = b[26];
    v.backlight = b[27];

    std::copy(b.begin() + 32, b.begin() + 64, v.channels.begin());
    std::copy(b.begin() + 64, b.begin() + 96, v.alarmValues.begin());
    for (std::size_t k = 0; k < v.invert.size(); ++k) v.invert[k] = b[128 + 2 * k];
    std::copy(b.begin() + 160, b.begin() + 176, v.alarmMode.begin());
    std::copy(b.begin() + 176, b.begin() + 192, v.alarmMap.begin());

    auto& p2 = v.pulse[2];
    v.usb1Mode = b[193];
    v.usb2 = b[194];
    v.port0Display = b[196];
    v.timeSource = b[197];
    v.usbBaudIndex = b[198];
    v.displaySync = b[199] == 1 ? 1 : 0;
    p2.scale = b[200];
    p2.time = b[201];
    p2.input = b[202];
    p2.mode = b[203];
    p2.gain = b[204];
    v.statusOff = b[205];
    v.resetGph = b[206];
    v.httpEnable = b[207];
    for (std::size_t t = 0; t < 4; ++t) v.timerEnable[t] = b[208 + t];
    v.pulse[0].prescale = b[213];
    v.pulse[1].prescale = b[215];
    // Pulse 2's prescale comes from byte 216 when its input is 4 or 5, and from 217 otherwise.
    p2.prescale = (p2.input == 4 || p2.input == 5) ? b[216] : b[217];
    v.timer3Hb = b[218];
    v.timer3Lb = b[219];
    v.baseTimer = b[220] & 0x08;
    v.lcdTempAdjust = b[222];
    std::copy(b.begin() + 224, b.begin() + 256, v.reserved.begin());
    v.logRate = b[227];
    return v;
}

namespace {

// The page's reader takes lower-case digits as well; anything else counts as 0.
int FileHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

// The first line must contain "[TABLE]". Then exactly 256 lines are read, each cut at 80 by Fgets,
// and each must start with "db %". The two characters after it form the byte. Image bytes from 256
// on keep their default values, and bytesRead counts the bytes filled before any failure.
OptionsReadResult ParseOptionsFile(std::string_view fileBytes) {
    using Status = OptionsReadResult::Status;
    OptionsReadResult result;
    auto reader = io::TextReader::FromBytes(fileBytes);
    std::string line;
    if (!reader.Fgets(line, 80)) {
        result.status = Status::NothingRead;
        return result;
    }
    if (line.find("[TABLE]") == std::string::npos) {
        result.status = Status::NoTableTag;
        return result;
    }
    for (int n = 0; n < 256; ++n) {
        if (!reader.Fgets(line, 80)) {
            // A file that ends early is reported; its missing bytes are never made up.
            result.status = Status::TooShort;
            return result;
        }
        if (line.rfind("db %", 0) != 0) {
            result.status = Status::BadLine;
            return result;
        }
        // A missing character counts as digit 0, so "db %A" reads as 0xA0.
        const char hi = line.size() > 4 ? line[4] : '\0';
        const char lo = line.size() > 5 ? line[5] : '\0';
        result.image[static_cast<std::size_t>(n)] =
            static_cast<std::uint8_t>(16 * FileHexDigit(hi) + FileHexDigit(lo));
        result.bytesRead = n + 1;
    }
    return result;
}

// A file that cannot be read gives CannotOpen, with no image filled.
OptionsReadResult ReadOptionsFile(const std::string& path) {
    auto bytes = io::ReadFileBytes(path);
    if (!bytes) {
        OptionsReadResult result;
        result.status = OptionsReadResult::Status::CannotOpen;
        return result;
    }
    return ParseOptionsFile(*bytes);
}

std::string OptionsReadMessage(const OptionsReadResult& result, std::string_view path) {
    return app::TableReadMessage(result.status, path, kBadOptionsLine);
}

// An empty path or one ending in '/' is refused before anything is written.
bool SaveOptionsFile(ui::Host& host, const std::string& path, const OptionsImage& image) {
    if (path.empty() || path.back() == '/') {
        ui::ErrorBox(host, "Not a valid file name");
        return false;
    }
    // "Could not Open File" when the file cannot be made there, "Error Writing to file" when writing it
    // failed; the old file stays whole either way.
    if (!app::ReportCommit(host, app::CommitFileBytes(OptionsFileBytes(image), path))) return false;
    ui::StatusBox(host, "File Saved");
    return true;
}

RewriteResult RewriteOptionsSection(const std::string& path, const OptionsImage& image,
                                    OptionsSection section, AdapterNames names) {
    const auto bytes = io::ReadFileBytes(path);
    if (!bytes) return RewriteResult::CannotOpen;
    // The section's lines follow the header line; a file without all of them is left as it is.
    const std::size_t needed = 1 + static_cast<std::size_t>(section.first + section.count);
    std::size_t lines = static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n'));
    // A last line with no final newline still counts as a line.
    if (!bytes->empty() && bytes->back() != '\n') ++lines;
    if (lines < needed) return RewriteResult::TooShort;
    // Replaces the section's count lines, starting after the header and the lines for bytes
    // 0..first-1, with freshly formatted ones.
    const bool ok =
        io::ReplaceLines(path, 1 + static_cast<std::size_t>(section.first),
                         static_cast<std::size_t>(section.count), OptionsLines(image, section, names));
    return ok ? RewriteResult::Done : RewriteResult::WriteFailed;
}

RewriteResult RewriteOptionsSection(const std::string& path, OptionsSection section,
                                    std::span<const std::uint8_t> bytes, AdapterNames names) {
    // The bytes are placed at section.first in a zeroed image. Bytes beyond count are ignored, and
    // a shorter span leaves the rest of the section 0.
    OptionsImage image{};
    const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(section.count));
    std::copy_n(bytes.begin(), n, image.begin() + section.first);
    return RewriteOptionsSection(path, image, section, names);
}

bool ReportRewrite(ui::Host& host, RewriteResult result, const std::string& path) {
    // Each result shows one message box; only Done returns true.
    switch (result) {
        case RewriteResult::Done:
            ui::StatusBox(host, "File Saved");
            return true;
        case RewriteResult::CannotOpen:
            ui::ErrorBox(host, "Could not Open File");
            return false;
        case RewriteResult::TooShort:
            ui::ErrorBox(host, "Error Reading from file " + path);
            return false;
        case RewriteResult::WriteFailed:
            ui::ErrorBox(host, "Error Writing to file");
            return false;
    }
    return false;
}

}  // namespace prefs
