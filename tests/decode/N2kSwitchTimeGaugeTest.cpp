// The PGNs that do more than fill gauge slots: the own switch bank, the system time and the
// proprietary direct-gauge message that writes draw-list entry 0.
#include <gtest/gtest.h>

#include "decode/BinaryN2kFrames.h"
#include "decode/N2kDirectGauge.h"
#include "decode/N2kFrameBuilder.h"
#include "decode/N2kSwitchBankAndTime.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;

decode::N2kMessage Message(std::uint32_t pgn, const std::vector<std::uint8_t>& payload) {
    decode::N2kMessage msg;
    msg.pgn = pgn;
    std::copy(payload.begin(), payload.end(), msg.payload.begin());
    return msg;
}

TEST(SwitchBankStatus, OwnBankGoesToTheSwitchButtonsAndNoSlot) {
    // Indicators 1, 2 and 4 on, 3 off; 5 error, 6 undefined, 12 on.
    const decode::N2kMessage msg = Message(127501, {0x02, 0x45, 0x0E, 0x40, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(decode::OwnSwitchStates(msg), "110100000001");

    Dashboard d;
    d.dlg.m_nSwitchBank = 2;
    d.Source(4, 14, 2, 0);
    d.dlg.FormatN2kMessage(msg);
    EXPECT_EQ(d.SlotText(4), "");
    // Another bank with the same low nibble is not the own bank: the whole number is compared.
    decode::N2kMessage other = msg;
    other.payload[0] = 0x12;
    d.dlg.m_nSwitchBank = 0x12;
    d.dlg.FormatN2kMessage(msg);
    EXPECT_EQ(d.SlotText(4), "  ON");
}

TEST(SystemTime, OnlyTheChosenSourceSetsTheTitleText) {
    // 20796 days and 45296.0000 s: 2026-12-09 12:34:56 (TZ=UTC in the tests); source 2.
    const std::vector<std::uint8_t> payload = {0x00, 0xF2, 0x3C, 0x51, 0x00, 0x9F, 0xFF, 0x1A};
    struct Case {
        int timeSource;
        std::uint8_t days0, days1;
        const char* text;
    };
    for (const Case& c : {Case{0x13, 0x3C, 0x51, "  System Time 12/09/26  12:34:56"},
                          Case{0xF3, 0x3C, 0x51, "  System Time 12/09/26  12:34:56"},
                          Case{0x03, 0xFF, 0xFF, "before"},  // days not available: no moment
                          Case{0x00, 0x3C, 0x51, "before"},  // no source chosen
                          Case{0x10, 0x3C, 0x51, "before"},  // low four bits 0: none
                          Case{0x02, 0x3C, 0x51, "before"},  // source 1 chosen
                          Case{0x04, 0x3C, 0x51, "before"}}) {
        Dashboard d;
        d.dlg.m_nTimeSource = c.timeSource;
        d.dlg.m_strSystemTime = "before";
        decode::N2kMessage msg = Message(126992, payload);
        msg.payload[2] = c.days0;
        msg.payload[3] = c.days1;
        d.dlg.FormatN2kMessage(msg);
        EXPECT_EQ(d.dlg.m_strSystemTime, c.text) << "time source " << c.timeSource;
    }
}

TEST(SystemTime, ShownAfterTheLinkTimeOfTheSameRead) {
    Dashboard d;
    d.dlg.m_nTimeSource = 3;
    d.Source(0, 9, 0, 0);
    d.dlg.ParsePzrqnSentences(
        fixtures::Pzrqn(126992, 4000, {0x00, 0xF2, 0x3C, 0x51, 0x00, 0x9F, 0xFF, 0x1A}) +
        fixtures::Pzrqn(127250, 5000, {0x00, 0x00, 0x00, 0, 0, 0xFF, 0x7F, 0xFD}));
    EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 00:00:05    System Time 12/09/26  12:34:56");
    EXPECT_EQ(d.SlotText(0), "   0");
}

// The ASCII payload of a direct-gauge message.
decode::N2kMessage DirectGauge(const std::string& mode, const std::string& x, const std::string& y,
                               const std::string& value, const std::string& chars, const std::string& label) {
    const std::string ascii =
        "SU01" + mode + "  " + x + "," + y + "  " + value + "  " + chars + "   " + label;
    return Message(130960, std::vector<std::uint8_t>(ascii.begin(), ascii.end()));
}

TEST(DirectGauge, KindAndFrameByMode) {
    struct Case {
        int mode, value, dialOffset, rampOffset;
        int kind, frame;
    };
    for (const Case& c : {
             Case{3, 47, 255, 255, 6, 19},  // (47 - 29) x 1.077 = 19.4
             Case{3, 73, 255, 255, 6, 29},  // 47.4: frame 47 is the dial's 29
             Case{3, 74, 255, 255, 6, 30},  // 48.5: 48 is 30
             Case{3, 75, 255, 255, 6, 49},
             Case{3, 29, 255, 255, 6, 0},
             Case{3, 10, 255, 255, 6, -20},  // below the strip: the painter clamps
             Case{3, 47, 10, 255, 6, 37},
             Case{2, 47, 255, 255, 9, 24},  // 45 x 0.5555 = 24.99
             Case{2, 47, 255, 7, 9, 40},
             Case{5, 1, 255, 255, 5, 1},
             Case{0, 12, 255, 255, 0, 12},
             Case{877, 40, 255, 255, 877, 40},
         }) {
        const decode::KindAndFrame got =
            decode::DirectGaugeKindAndFrame(c.mode, c.value, c.dialOffset, c.rampOffset);
        EXPECT_EQ(got.kind, c.kind) << "mode " << c.mode << " value " << c.value;
        EXPECT_EQ(got.frame, c.frame) << "mode " << c.mode << " value " << c.value;
    }
}

TEST(DirectGauge, WritesDrawEntryZeroAndTheSlotNameNotTheStoredLabel) {
    Dashboard d;
    d.dlg.m_nDisplayType = 10;
    d.dlg.m_astrLabel[0] = "ENGINE  ";
    d.dlg.FormatN2kMessage(DirectGauge("003", "120", "045", "47", "12.5", "OIL TEMP"));
    EXPECT_EQ(d.dlg.m_astrSlotName[0], "OIL TEMP");
    EXPECT_EQ(d.dlg.m_astrLabel[0], "ENGINE  ");  // SAVE writes the labels: the message must not
    EXPECT_EQ(std::string(d.dlg.m_aszSlotValueText[0].data(), 4), "12.5");
    EXPECT_EQ(d.dlg.m_aszSlotValueText[0][8], 0);  // the length byte stays
    EXPECT_EQ(d.dlg.m_anDrawKind[0], 6);
    EXPECT_EQ(d.dlg.m_anDrawLevel[0], 19);
    EXPECT_EQ(d.dlg.m_anDrawX[0], 276);
    EXPECT_EQ(d.dlg.m_anDrawY[0], 108);
    // A NUL ends the label early.
    d.dlg.FormatN2kMessage(DirectGauge("003", "120", "045", "47", "12.5", std::string("RPM\0XXXX", 8)));
    EXPECT_EQ(d.dlg.m_astrSlotName[0], "RPM");
}

TEST(DirectGauge, PositionByLayout) {
    struct Case {
        int layout;
        int x, y;  // -1: the draw list is not written
    };
    // X 050 and Y 100: 50 x 2.3 is 115 exactly, not 114.99.
    for (const Case& c :
         {Case{10, 115, 240}, Case{12, 115, 240}, Case{3, 120, 199}, Case{6, 120, 199}, Case{7, 120, 199},
          Case{9, 120, 199}, Case{11, 120, 199}, Case{13, 85, 150}, Case{14, 85, 150}, Case{0, -1, -1},
          Case{1, -1, -1}, Case{2, -1, -1}, Case{4, -1, -1}, Case{5, -1, -1}, Case{8, -1, -1},
          Case{15, -1, -1}, Case{255, -1, -1}, Case{-1, -1, -1}}) {
        Dashboard d;
        d.dlg.m_nDisplayType = c.layout;
        d.dlg.m_anDrawX[0] = d.dlg.m_anDrawY[0] = -1;
        d.dlg.FormatN2kMessage(DirectGauge("002", "050", "100", "47", "WXYZ", "LABEL   "));
        EXPECT_EQ(d.dlg.m_anDrawX[0], c.x) << "layout " << c.layout;
        EXPECT_EQ(d.dlg.m_anDrawY[0], c.y) << "layout " << c.layout;
        EXPECT_EQ(d.dlg.m_anDrawKind[0], c.x < 0 ? 0 : 9) << "layout " << c.layout;
        // Label and characters are set in every layout.
        EXPECT_EQ(d.dlg.m_astrSlotName[0], "LABEL   ");
        EXPECT_EQ(std::string(d.dlg.m_aszSlotValueText[0].data(), 4), "WXYZ");
    }
}

TEST(DirectGauge, ArrivesInBinaryFramesAndTakesAnyCharacters) {
    Dashboard d;
    d.dlg.m_nDisplayType = 13;
    const decode::N2kMessage msg = DirectGauge("003", "100", "200", "73", "+1.5", "COOLANT ");
    const std::vector<std::uint8_t> data(msg.payload.begin(), msg.payload.begin() + 37);
    const auto frame = decode::BuildN2kFrame(decode::kFrameReceived, {6, 130960, 0xFF, 0x22, 0x1000, data});
    EXPECT_EQ(d.dlg.ParseBinaryN2kFrames(frame.data(), static_cast<int>(frame.size())), 1);
    EXPECT_EQ(d.dlg.m_anDrawKind[0], 6);
    EXPECT_EQ(d.dlg.m_anDrawLevel[0], 29);
    EXPECT_EQ(d.dlg.m_anDrawX[0], 170);
    EXPECT_EQ(d.dlg.m_anDrawY[0], 300);
    EXPECT_EQ(d.dlg.m_astrSlotName[0], "COOLANT ");

    // A frame too short for its fields: the missing bytes read as 0xFF, taken as character - "0"
    // like any other; nothing is rejected and nothing is read outside the message.
    const std::vector<std::uint8_t> shortData = {'S', 'U', '0', '1', '0', '0'};
    const auto cut =
        decode::BuildN2kFrame(decode::kFrameReceived, {6, 130960, 0xFF, 0x22, 0x1000, shortData});
    EXPECT_EQ(d.dlg.ParseBinaryN2kFrames(cut.data(), static_cast<int>(cut.size())), 1);
    const decode::DirectGauge gauge = decode::ReadDirectGauge([&] {
        decode::N2kMessage m;
        std::copy(shortData.begin(), shortData.end(), m.payload.begin());
        return m;
    }());
    EXPECT_EQ(d.dlg.m_anDrawKind[0], gauge.mode);
    EXPECT_EQ(d.dlg.m_anDrawLevel[0], gauge.value);
    EXPECT_EQ(d.dlg.m_astrSlotName[0], std::string(8, '\xFF'));
}

}  // namespace
