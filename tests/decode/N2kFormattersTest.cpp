// The PGN formatters: one table of cases per PGN, each case one slot source and the value text it gets.
#include <gtest/gtest.h>

#include "decode/N2kFormatters.h"
#include "decode/N2kHexSentences.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;
constexpr const char* kUntouched = "untouched";

struct Case {
    int instance;
    int selector;
    const char* value;  // kUntouched: the slot is left alone
    const char* name = nullptr;
};

decode::N2kMessage Message(std::uint32_t pgn, const std::vector<std::uint8_t>& payload) {
    decode::N2kMessage msg;
    msg.pgn = pgn;
    std::copy(payload.begin(), payload.end(), msg.payload.begin());
    return msg;
}

// The message a "$PZRQN" sentence of PGN pgn carries.
decode::N2kMessage FromSentence(const std::string& sentence, std::uint32_t pgn) {
    decode::N2kMessage msg;
    decode::BuildHexMessage(sentence, 0, sentence.find('*'), *decode::FindHexPgnRule(pgn), msg);
    return msg;
}

// Formats msg for one slot of PGN index `index` and returns the value text it handed over.
void Check(int index, const decode::N2kMessage& msg, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Dashboard d;
        d.Source(9, index, c.instance, c.selector);
        d.dlg.m_strChanValue = kUntouched;
        d.dlg.m_strChanName = kUntouched;
        d.dlg.FormatN2kMessage(msg);
        EXPECT_EQ(d.dlg.m_strChanValue, c.value)
            << "PGN " << msg.pgn << " instance " << c.instance << " selector " << c.selector;
        if (c.name != nullptr) {
            EXPECT_EQ(d.dlg.m_strChanName, c.name);
        }
        if (std::string(c.value) != kUntouched) {
            EXPECT_EQ(d.SlotText(9), std::string(c.value).substr(0, 4));
        }
    }
}

TEST(N2kFormatters, EngineRapid) {
    Check(1, Message(127488, {0x00, 0xA0, 0x0F, 0xE8, 0x03, 100, 0, 0}),
          {{0, 0, "1000##28", "RPM     "},
           {0, 1, "  15##5C", "OIL PSI "},
           {0, 2, " 100##FF", "TRIM    "},
           {0, 3, kUntouched},
           {1, 0, kUntouched}});
    Check(1, Message(127488, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}),
          {{0, 0, " NA ##00"}, {0, 1, " NA ##00"}});
    // Wider than the field: written as it comes.
    Check(1, Message(127488, {0x00, 0x32, 0xFF, 0, 0, 0, 0, 0}), {{0, 0, "16332##FF"}});
}

TEST(N2kFormatters, EngineDynamic) {
    const std::string sentence =
        "$PZRQN,01F201,00001000,00,00B80BAC0DF3898C057B00407E0500E8039001FF06000000323C*41";
    ASSERT_EQ(fixtures::Pzrqn(127489, 0x1000,
                              {0x00, 0xB8, 0x0B, 0xAC, 0x0D, 0xF3, 0x89, 0x8C, 0x05, 0x7B, 0x00, 0x40, 0x7E,
                               0x05, 0x00, 0xE8, 0x03, 0x90, 0x01, 0xFF, 0x06, 0x00, 0x00, 0x00, 0x32, 0x3C}),
              sentence + "\r\n");
    const decode::N2kMessage msg = FromSentence(sentence, 127489);
    // Discrete status 0x06: selector 8 + b shows bit b.
    Check(2, msg,
          {{0, 0, " 176##B4", "TEMP    "},
           {0, 1, "  44##48", "OIL PSI "},
           {0, 2, " 170##6D"},
           {0, 3, "14.2##96", "VOLTS   "},
           {0, 4, " 3.2##1A"},
           {0, 5, kUntouched},
           {0, 6, "  14##64"},
           {0, 7, "  58##50"},
           {0, 8, " OFF##00", "STATUS 1"},
           {0, 9, "  ON##FF"},
           {0, 10, "  ON##FF"},
           {0, 11, " OFF##00"},
           {0, 12, kUntouched},
           {2, 0, kUntouched}});
    decode::N2kMessage na = Message(127489, std::vector<std::uint8_t>(26, 0x00));
    na.payload[1] = na.payload[2] = 0xFF;
    na.payload[7] = 0xFF, na.payload[8] = 0x7F;
    na.payload[9] = 0xFF, na.payload[10] = 0x7F;
    na.payload[17] = na.payload[18] = 0xFF;
    Check(2, na, {{0, 1, " NA ##00"}, {0, 3, " NA ##00"}, {0, 4, " NA ##00"}, {0, 7, " NA ##00"}});
}

TEST(N2kFormatters, BatteryStatus) {
    // 12.50 V, -5.0 A, 308.15 K (95 F exactly), 10.0 A.
    Check(3, Message(127508, {0x00, 0xE2, 0x04, 0xCE, 0xFF, 0x5F, 0x78, 0}),
          {{0, 0, "12.5##84", "VOLTS   "},
           {0, 1, " -50##00", "CURRENT "},
           {0, 2, "  95##61"},
           {0, 3, " -50##00"},
           {0, 4, kUntouched},
           {1, 0, kUntouched}});
    Check(3, Message(127508, {0x01, 0, 0, 0x64, 0x00, 0, 0, 0}), {{1, 1, " 100##64"}, {1, 3, " 100##C8"}});
}

TEST(N2kFormatters, FluidLevelSelectorIsTheFluidType) {
    // Byte 0: fluid type 1 in the high nibble, instance 2 in the low one; 25000 x 0.004 % = 100 %.
    Check(4, Message(127505, {0x12, 0xA8, 0x61, 0, 0, 0, 0, 0}),
          {{2, 1, " 100##FA", "Fluid"}, {2, 0, kUntouched}, {3, 1, kUntouched}});
    Check(4, Message(127505, {0x12, 0x39, 0x30, 0, 0, 0, 0, 0}), {{2, 1, "  49##7A"}});
}

TEST(N2kFormatters, Transmission) {
    Check(5, Message(127493, {0x00, 0x00, 0xD0, 0x07, 0xCC, 0x0D, 0, 0}),
          {{0, 0, "  29##14", "OIL PSI "}, {0, 1, " 176##B4", "TEMP    "}, {0, 2, kUntouched}});
}

TEST(N2kFormatters, EnvironmentalParametersAndTheCommonRules) {
    // Golden sentence: 293.15 K and 1013 hPa.
    const std::string sentence = "$PZRQN,01FD07,000003E8,00,000083720000F503*43";
    ASSERT_EQ(fixtures::Pzrqn(130311, 1000, {0x00, 0x00, 0x83, 0x72, 0x00, 0x00, 0xF5, 0x03}),
              sentence + "\r\n");
    const decode::N2kMessage msg = FromSentence(sentence, 130311);
    Check(6, msg,
          {{0, 0, "68.00092", "OUT TEMP"},
           {0, 1, " 0.00000", "Humidity"},
           {0, 2, "29.91498", "BARO IHG"},
           {0, 3, kUntouched},
           {1, 0, kUntouched}});
    // The instance is the temperature source, the low 6 bits of byte 1 (the humidity source above it):
    // source 49 reaches no slot. Temperature at 100 F and up: whole degrees; below -10 F: seven
    // characters. Humidity from 100 % with two decimals; pressure below 90643 Pa: level 0.
    Check(6, Message(130311, {0x00, 0x41, 0x53, 0x7A, 0xA8, 0x61, 0x84, 0x03}),
          {{1, 0, " 104##DF"}, {1, 1, "100.00FA"}, {1, 2, "26.57700"}});
    Check(6, Message(130311, {0x00, 0x31, 0x53, 0x7A, 0xA8, 0x61, 0x84, 0x03}), {{1, 0, kUntouched}});
    Check(6, Message(130311, {0x00, 0x01, 0x53, 0x61, 0xD4, 0x30, 0, 0}),
          {{1, 0, "-11.20000"}, {1, 1, "50.0007D"}});
}

TEST(N2kFormatters, TemperatureBySource) {
    // 308.15 K is 95 F exactly; the level depends on the source byte, which the slot's whole selector
    // byte must equal.
    auto message = [](int instance, int source) {
        return Message(130312, {0x00, static_cast<std::uint8_t>(instance), static_cast<std::uint8_t>(source),
                                0x5F, 0x78, 0, 0, 0});
    };
    Check(12, message(3, 2), {{3, 2, "  95##61", "TEMP"}, {3, 3, kUntouched}, {4, 2, kUntouched}});
    Check(12, message(3, 130), {{3, 130, "  95##14"}, {3, 2, kUntouched}});
    Check(12, message(3, 140), {{3, 140, "  95##08"}});
    // Instance 19 never equals a 4-bit slot instance.
    Check(12, message(19, 2), {{3, 2, kUntouched}});
}

TEST(N2kFormatters, WindDataAngleBoundaries) {
    auto wind = [](unsigned speed, unsigned angle, int reference) {
        return Message(130306, {0x00, static_cast<std::uint8_t>(speed), static_cast<std::uint8_t>(speed >> 8),
                                static_cast<std::uint8_t>(angle), static_cast<std::uint8_t>(angle >> 8),
                                static_cast<std::uint8_t>(0xF8 | reference), 0xFF, 0xFF});
    };
    Check(8, wind(1000, 31416, 2),
          {{0, 0, "19.4##3C", "WIND SPD"},
           {5, 1, " 180##FB", "WIND DIR"},
           {0, 2, kUntouched},
           {0, 3, kUntouched}});
    Check(8, wind(1000, 31591, 0), {{0, 3, " 181##04"}, {0, 2, "19.4##3C"}, {0, 1, kUntouched}});
    Check(8, wind(0, 0, 2), {{0, 1, "   0##7C"}, {0, 0, " 0.0##00"}});
    Check(8, wind(0, 62832, 2), {{0, 1, "----##00"}});  // 360 degrees
    Check(8, wind(0, 0xFFFF, 2), {{0, 1, "----##00"}});
}

TEST(N2kFormatters, MeteorologicalStation) {
    const std::string sentence =
        "$PZRQN,01FD13,00010000,23,F03C51009FFF1AD075161CC0FBFBB6E8035C3DFAB004F503837202010201*3F";
    decode::N2kMessage msg = FromSentence(sentence, 130323);
    // Wind reference 2: the wind rows need the slot's instance to be 2. Texts without level digits are
    // handed over as they are (TZ=UTC in the tests).
    Check(7, msg,
          {{2, 0, "19.4##3C", "WIND SPD"},
           {2, 1, "  90##BB", "WIND DIR"},
           {0, 0, kUntouched},
           {0, 1, kUntouched},
           {0, 2, "29.91498", "BARO IHG"},
           {0, 3, "68.00092", "OUT TEMP"},
           {0, 4, "23.3##48", "WIND GST"},
           {0, 5, " 47.1234", "LAT"},
           {0, 6, "-122.5000", "LONG"},
           {0, 7, "12/09/26", "Date"},
           {0, 8, "12:34:56", "Time"},
           {0, 9, kUntouched}});
    // A date or time needs both fields: a code in either makes both not available.
    msg.payload[1] = msg.payload[2] = 0xFF;
    Check(7, msg, {{0, 7, " NA ##00"}, {0, 8, " NA ##00"}});
}

TEST(N2kFormatters, DateAndTimeSlotsOfOneMessage) {
    Dashboard d;
    d.Source(0, 7, 0, 7);
    d.Source(1, 7, 0, 8);
    const std::string sentence =
        "$PZRQN,01FD13,00010000,23,F03C51009FFF1AD075161CC0FBFBB6E8035C3DFAB004F503837202010201*3F";
    d.dlg.ParsePzrqnSentences(sentence);
    EXPECT_EQ(d.SlotText(0), "12/0");
    EXPECT_EQ(d.dlg.m_strChanValue, "12:34:56");
}

std::uint8_t Lo(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t Hi(int v) {
    return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}

TEST(N2kFormatters, VesselHeading) {
    auto heading = [](int raw, int deviation) {
        return Message(127250, {0x00, Lo(raw), Hi(raw), Lo(deviation), Hi(deviation), 0xFF, 0x7F, 0xFD});
    };
    // No instance test: any instance of the slot takes the message.
    Check(9, heading(31416, 1745),
          {{0, 0, " 180##FB", "HEADING"},
           {7, 0, " 180##FB"},
           {0, 1, "   9##82", "WIND DIR"},
           {0, 2, kUntouched}});
    Check(9, heading(0, 31591), {{0, 0, "   0##7C"}, {0, 1, " 181##04"}});
    // 360 degrees and up, the not-available code among them. The deviation is signed: -2 degrees is
    // negative like a pitch, and its own codes are not available.
    Check(9, heading(62832, -349), {{0, 0, "----##00"}, {0, 1, "----##80"}});
    Check(9, heading(0xFFFF, 0x7FFF), {{0, 0, "----##00"}, {0, 1, " NA ##00"}});
}

TEST(N2kFormatters, AttitudeAnglesAreSigned) {
    auto attitude = [](int pitch, int roll) {
        return Message(127257, {0x00, 0xFF, 0x7F, Lo(pitch), Hi(pitch), Lo(roll), Hi(roll), 0xFF});
    };
    Check(10, attitude(-1000, 5235),
          {{0, 0, "----##80", "PITCH"}, {3, 1, "  29##90", "Roll"}, {0, 2, kUntouched}});
    // -174 is -0.997 degrees, truncated to 0; -175 is -1.003 degrees.
    Check(10, attitude(-174, -175), {{0, 0, "   0##7C"}, {0, 1, "----##80"}});
    // The not-available code 7FFF is no angle.
    Check(10, attitude(0x7FFF, 0), {{0, 0, " NA ##00"}});
}

TEST(N2kFormatters, RateOfTurnLevelKeepsItsLowEightBits) {
    auto rate = [](std::int32_t raw) {
        const auto u = static_cast<std::uint32_t>(raw);
        return Message(127251, {0x00, static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24), 0xFF,
                                0xFF, 0xFF});
    };
    // Every slot of the type, whatever its instance and selector.
    Check(11, rate(64000000), {{0, 0, "   2##01", "HEADING"}, {7, 99, "   2##01"}});
    Check(11, rate(-64000000), {{0, 0, "  -2##FF"}});
    Check(11, rate(31999999), {{0, 0, "   0##00"}});
    Check(11, rate(-31999999), {{0, 0, "   0##00"}});
    Check(11, rate(INT32_MAX - 3), {{0, 0, "  67##32"}});
    Check(11, rate(INT32_MAX), {{0, 0, " NA ##00"}});
    Check(11, rate(INT32_MIN), {{0, 0, " -67##CE"}});
}

TEST(N2kFormatters, RudderLevelCentresOn128) {
    auto rudder = [](int instance, int order, int position) {
        return Message(127245, {static_cast<std::uint8_t>(instance), 0xFF, Lo(order), Hi(order), Lo(position),
                                Hi(position), 0xFF, 0xFF});
    };
    Check(13, rudder(2, -1745, 0),
          {{2, 0, "   0##80", "Position"},
           {2, 1, "  -9##79", "Angle"},
           {2, 2, kUntouched},
           {3, 0, kUntouched}});
    Check(13, rudder(2, 1745, 0x7FFF), {{2, 1, "   9##86"}, {2, 0, " NA ##00"}});
    Check(13, rudder(2, 0, -32768), {{2, 0, "-187##00"}});
}

TEST(N2kFormatters, CogSogByCogReference) {
    auto cogSog = [](int reference, int cog, int sog) {
        return Message(129026, {0x00, static_cast<std::uint8_t>(0xFC | reference), Lo(cog), Hi(cog), Lo(sog),
                                Hi(sog), 0xFF, 0xFF});
    };
    // Reference 1 (magnetic): slot instances whose low two bits are 1.
    Check(15, cogSog(1, 31416, 1000),
          {{1, 0, "19.4##7B", "WIND SPD"},
           {5, 1, " 180##FB", "WIND DIR"},
           {1, 2, "22.4##1C"},
           {1, 3, "19.4##18"},
           {1, 4, kUntouched},
           {0, 0, kUntouched},
           {2, 0, kUntouched}});
    Check(15, cogSog(0, 0, 0), {{0, 0, " 0.0##00"}, {0, 1, "   0##7C"}});
    // The not-available codes: no speed; the course shows the angle rule's text. The level stops at 255.
    Check(15, cogSog(0, 0xFFFF, 0xFFFF), {{0, 0, " NA ##00"}, {0, 1, "----##00"}, {0, 2, " NA ##00"}});
    Check(15, cogSog(0, 0, 0xFFFC), {{0, 0, "1273.8##FF"}, {0, 2, "1465.9##FF"}});
}

TEST(N2kFormatters, SwitchIndicatorsOfAnotherBank) {
    // Indicators 1..4 off, on, error, undefined; indicator 6 (byte 2 bits 2..3) on; indicator 16 on.
    const decode::N2kMessage msg = Message(127501, {0x03, 0xE4, 0x04, 0x00, 0x40, 0xFF, 0xFF, 0xFF});
    Check(14, msg,
          {{3, 0, " OFF##00", "SWITCH"},
           {3, 1, "  ON##FF"},
           {3, 2, " ERR##00"},
           {3, 3, "UNDF##00"},
           {3, 4, " OFF##00"},
           {3, 5, "  ON##FF"},
           {3, 15, "  ON##FF"},
           {3, 16, kUntouched},
           {4, 1, kUntouched}});
}

TEST(N2kFormatters, PositionMessagesLeaveCourseAndSpeedAlone) {
    // 129025 (position) shares nothing with 129026: it only keeps the link time.
    Dashboard d;
    d.Source(0, 15, 0, 0);
    d.Source(1, 15, 0, 1);
    d.dlg.ParsePzrqnSentences(
        fixtures::Pzrqn(129025, 3723000, {0x10, 0x20, 0x30, 0x1C, 0x40, 0x50, 0x60, 0xB7}));
    EXPECT_EQ(d.SlotText(0), "");
    EXPECT_EQ(d.SlotText(1), "");
    EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 01:02:03  ");
    d.dlg.ParsePzrqnSentences(
        fixtures::Pzrqn(129026, 3723000, {0x00, 0xFC, 0x00, 0x00, 0xE8, 0x03, 0xFF, 0xFF}));
    EXPECT_EQ(d.SlotText(0), "19.4");
}

TEST(N2kFormatters, EverySlotOfTheSourceGetsItsOwnUpdate) {
    Dashboard d;
    d.Source(0, 1, 0, 0);
    d.Source(7, 1, 0, 0);
    d.Source(15, 1, 0, 2);
    d.dlg.FormatN2kMessage(Message(127488, {0x00, 0xA0, 0x0F, 0xE8, 0x03, 100, 0, 0}));
    EXPECT_EQ(d.SlotText(0), "1000");
    EXPECT_EQ(d.SlotText(7), "1000");
    EXPECT_EQ(d.SlotText(15), " 100");
    // A formatter ignores a message of another PGN.
    Dashboard other;
    other.Source(0, 1, 0, 0);
    other.dlg.FormatEngineRapid(Message(127489, {0x00, 0xA0, 0x0F}));
    EXPECT_EQ(other.SlotText(0), "");
}

}  // namespace
