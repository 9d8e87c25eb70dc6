// The channel value update: display characters, draw-list entries and the alarm window.
#include <gtest/gtest.h>

#include <cstring>

#include "decode/ChannelUpdate.h"
#include "decode/XdrSentences.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;

// CharToCode reads only the first character: "-x" gets the same code as "#", and an empty text
// gets 0, like blank and "*".
TEST(ChannelUpdate, HexDigitsAndCharacterCodes) {
    const std::string digits = "0123456789ABCDEFabcdefG#- ";
    // Only 0-9 and upper-case A-F count as hex digits; lower-case a-f, "G", "#", "-" and blank all
    // give 0.
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t k = 0; k < digits.size(); ++k)
        EXPECT_EQ(decode::HexDigitValue(digits[k]), values[k]) << k;

    struct Case {
        const char* text;
        int code;
    };
    for (const Case& c :
         {Case{"#", 13}, Case{"-x", 13}, Case{".", 11}, Case{"0", 1}, Case{"9", 10}, Case{"A", 14},
          Case{"Z", 39}, Case{"a", 40}, Case{"z", 65}, Case{" ", 0}, Case{"*", 0}, Case{"", 0}})
        EXPECT_EQ(decode::CharToCode(c.text), c.code) << c.text;
}

TEST(ChannelUpdate, UncalibratedTextsOfEveryLength) {
    struct Case {
        const char* value;
        const char* display;  // the 8 display characters after the update
    };
    // The value is padded with blanks to six characters, "FF" is added and the result cut to
    // eight: "1234567" becomes "1234567FF", shown as "1234567F", while "1000##28" keeps its own
    // level digits.
    for (const Case& c :
         {Case{"12.5", "12.5  FF"}, Case{"123456", "123456FF"}, Case{"1234567", "1234567F"},
          Case{"1000##28", "1000##28"}, Case{"-122.5000", "-122.500"}, Case{"", "      FF"}}) {
        Dashboard d;
        // Every cell starts as 'x', so each expected character proves the update wrote that cell.
        d.dlg.m_achDisplayBuf = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
        d.dlg.m_strChanValue = c.value;
        d.dlg.UpdateChannelValue(0, 8);
        EXPECT_EQ(std::string(d.dlg.m_achDisplayBuf.data(), 8), c.display) << c.value;
    }
}

TEST(ChannelUpdate, CalibratedChannelsReadTheirTable) {
    Dashboard d;
    for (int n = 0; n < 256; ++n) {
        char entry[9];
        // Entry n holds n x 2 and then n in hex, so the display shows which index was chosen;
        // snprintf writes a ninth byte, the terminator, which memcpy leaves out.
        std::snprintf(entry, sizeof entry, "%4d##%02X", n * 2, n);
        std::memcpy(d.dlg.m_tblCal[3].data() + n * 8, entry, 8);
    }
    // The 0x80 bit in the second half of m_abChannelCfg marks channels 3 and 13 as calibrated.
    d.dlg.m_abChannelCfg[16 + 3] = 0x80;
    d.dlg.m_abChannelCfg[16 + 13] = 0x80;
    struct Case {
        const char* value;
        const char* display;
    };
    // The value is read as an integer and held to 0..255: " 300" and the 20-digit text pick entry
    // 255, while "-5" and "abc" pick entry 0.
    for (const Case& c : {Case{"7", "  14##07"}, Case{" 300", " 510##FF"}, Case{"-5", "   0##00"},
                          Case{"abc", "   0##00"}, Case{"99999999999999999999", " 510##FF"}}) {
        d.dlg.m_strChanValue = c.value;
        d.dlg.UpdateChannelValue(3, 8);
        EXPECT_EQ(std::string(d.dlg.m_achDisplayBuf.data(), 8), c.display) << c.value;
    }
    // Channels 12..15 have no table: dashes, and level 0 since "-" is no hex digit.
    d.dlg.m_abPageKind[0][13] = 6;
    d.dlg.m_strChanValue = "42";
    d.dlg.UpdateChannelValue(13, 8);
    EXPECT_EQ(std::string(d.dlg.m_achDisplayBuf.data(), 8), "--------");
    EXPECT_EQ(d.dlg.m_anDrawLevel[13], 0);
}

TEST(ChannelUpdate, DrawListEntryByGaugeKind) {
    struct Case {
        int kind;
        int width;
        int length;  // stored text length; -1: nothing stored
        int frame;   // for level 0x80
    };
    // Frame = level x frames of the kind's style / 256, with the default frame counts.
    for (const Case& c :
         {Case{1, 8, 4, 0}, Case{2, 6, 6, 0}, Case{2, 9, 8, 0}, Case{4, 8, 4, 5}, Case{5, 8, 4, 0},
          Case{6, 8, 4, 7}, Case{8, 8, 6, 7}, Case{9, 8, 6, 7}, Case{10, 8, 4, 0}, Case{11, 8, 4, 5},
          Case{12, 8, 4, 0}, Case{13, 8, 4, 0}, Case{0, 8, -1, 0}, Case{3, 8, -1, 0}, Case{7, 8, -1, 0},
          Case{14, 8, -1, 0}, Case{0xF6, 8, 4, 7}}) {
        Dashboard d;
        d.dlg.m_abPageKind[0][2] = static_cast<std::uint8_t>(c.kind);
        // The sentinel 99 shows whether the kind was written at all; kinds 0, 3, 7 and 14 leave
        // it.
        d.dlg.m_anDrawKind[2] = 99;
        // The last two characters, "80", are the level 0x80, half the scale.
        d.dlg.m_strChanValue = "12.34580";
        d.dlg.UpdateChannelValue(2, c.width);
        if (c.length < 0) {
            EXPECT_EQ(d.dlg.m_anDrawKind[2], 99) << c.kind;
            EXPECT_EQ(d.SlotText(2), "");
            continue;
        }
        // Only the low four bits are stored as the kind, so 0xF6 draws as kind 6.
        EXPECT_EQ(d.dlg.m_anDrawKind[2], c.kind & 15);
        EXPECT_EQ(d.dlg.m_anDrawLevel[2], c.frame) << c.kind;
        EXPECT_EQ(d.dlg.m_anDrawX[2], 102);
        EXPECT_EQ(d.dlg.m_anDrawY[2], 202);
        // Kinds 8 and 9 keep six characters, kind 2 keeps the width up to eight, and the other
        // kinds keep four.
        EXPECT_EQ(d.SlotText(2), std::string("12.34580").substr(0, c.length)) << c.kind;
    }
}

TEST(ChannelUpdate, EntriesFromOutOfRangeTablesAreLeftAlone) {
    Dashboard d;
    d.dlg.m_anDrawKind[4] = 99;
    // Cell 48 and page 16 each lie just past their tables, and both leave the entry unchanged.
    d.dlg.m_abPageCell[0][4] = 48;  // past the 48 cell anchors
    d.dlg.m_strChanValue = "12.5";
    d.dlg.UpdateChannelValue(4, 8);
    EXPECT_EQ(d.dlg.m_anDrawKind[4], 99);
    d.dlg.m_abPageCell[0][4] = 47;
    d.dlg.m_nCurPage = 16;
    d.dlg.UpdateChannelValue(4, 8);
    EXPECT_EQ(d.dlg.m_anDrawKind[4], 99);
    // These two calls have no expectations: they pass by returning without effect for channels
    // outside 0..15.
    d.dlg.UpdateChannelValue(16, 8);  // no channel 16: nothing happens
    d.dlg.UpdateChannelValue(-1, 8);
}

TEST(ChannelUpdate, SlotTextTurnsBlanksAndPatchesTheCaptureLine) {
    Dashboard d;
    std::memcpy(d.dlg.m_tblDisplayLabels.data() + 8 * 5, "OIL#TEMP", 8);
    // Both glyph rows start at 7, so each 0 afterwards was written by the update.
    d.dlg.m_aanSegGlyph[5].fill(7);
    d.dlg.m_aanValueGlyph[5].fill(7);
    d.dlg.m_strChanValue = "1#2#3#80";
    d.dlg.UpdateChannelValue(5, 8);
    // Only four characters are kept, with "#" shown as a blank.
    EXPECT_EQ(d.SlotText(5), "1 2 ");
    // The patched line keeps a checksum that holds, so that a capture of it plays back.
    EXPECT_EQ(d.dlg.m_astrXdrPlaceholder[5], "$IIXDR,G,1#2#3#80,G,OIL#TEMP5*05\r");
    EXPECT_EQ(d.dlg.m_aanSegGlyph[5], (std::array<int, 8>{0, 0, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(d.dlg.m_aanValueGlyph[5], (std::array<int, 8>{0, 0, 0, 0, 7, 7, 7, 7}));
    // The slot's name follows the label of the same channel.
    EXPECT_EQ(d.dlg.m_astrSlotName[5], d.dlg.m_astrLabel[5]);
}

// A channel line's checksum ("$IIXDR,G,vvvvvvvv,G,llllllllc*hh") is the XOR of columns 1..28.
TEST(ChannelUpdate, LineSumCountsColumnsOneToTwentyEightOnce) {
    std::string line = "$IIXDR,G,1#2#3#80,G,OIL#TEMP5*05\r";
    // The end bound is exclusive, so 1..29 covers columns 1 to 28; the "$", the checksum and the
    // carriage return stay outside.
    ASSERT_EQ(decode::XorOf(line, 1, 29), 0x05);
    // A bit flipped in any one column moves the sum by that bit, and only inside the columns summed.
    for (std::size_t column = 0; column < line.size(); ++column) {
        std::string changed = line;
        // Each column flips a different bit (column mod 8), so an error in the range shows up as
        // exactly that bit.
        changed[column] = static_cast<char>(changed[column] ^ (1 << (column % 8)));
        const int expected = column >= 1 && column <= 28 ? 0x05 ^ (1 << (column % 8)) : 0x05;
        EXPECT_EQ(decode::XorOf(changed, 1, 29), expected) << "column " << column;
    }
}

TEST(ChannelUpdate, AlarmWindows) {
    struct Case {
        // In mode 0 both ends belong to the window, with 10..20 taking 10 and 20 but not 9 or 21;
        // mode 1 mirrors it to 235..245, and mode 2 also counts 15 as inside.
        int low, high, mode, level;
        bool inside;
    };
    // Mode 1 turns the window around: low 0, high 0 is the window 255..255.
    for (const Case& c : {Case{10, 20, 0, 10, true}, Case{10, 20, 0, 20, true}, Case{10, 20, 0, 9, false},
                          Case{10, 20, 0, 21, false}, Case{0, 0, 1, 255, true}, Case{0, 0, 1, 254, false},
                          Case{10, 20, 1, 235, true}, Case{10, 20, 1, 245, true}, Case{10, 20, 1, 246, false},
                          Case{10, 20, 1, 234, false}, Case{10, 20, 2, 15, true}})
        EXPECT_EQ(decode::LevelInWindow({c.low, c.high, c.mode, 1}, c.level), c.inside)
            << c.low << ".." << c.high << " mode " << c.mode << " level " << c.level;
}

TEST(ChannelUpdate, OutsideTheWindowBlinksAndBeepsWhenAsked) {
    for (int enable : {0, 1, 2}) {
        Dashboard d;
        // Bit 0x80 of option 24 turns alarms on, bytes 64 + 2 x 6 and 65 + 2 x 6 are channel 6's
        // window 0..100, and byte 160 + 6 chooses the reaction.
        d.dlg.m_tblOptions[24] = 0x80;
        d.dlg.m_tblOptions[64 + 2 * 6] = 0;
        d.dlg.m_tblOptions[65 + 2 * 6] = 100;
        d.dlg.m_tblOptions[160 + 6] = static_cast<std::uint8_t>(enable);
        std::vector<std::string> texts;
        for (int update = 0; update < 4; ++update) {
            // Level digits C8 give 200, which lies above the window's high end of 100.
            d.dlg.m_strChanValue = "99.9##C8";
            d.dlg.UpdateChannelValue(6, 8);
            texts.push_back(d.SlotText(6));
            // The blank is only shown: the channel line, which captures record, keeps the reading.
            EXPECT_EQ(d.dlg.m_astrXdrPlaceholder[6].substr(9, 8), "99.9##C8") << update;
        }
        if (enable == 0) {
            EXPECT_EQ(texts, (std::vector<std::string>{"99.9", "99.9", "99.9", "99.9"}));
            EXPECT_TRUE(d.host.Beeps().empty());
            continue;
        }
        // Every second update blanks the value.
        EXPECT_EQ(texts, (std::vector<std::string>{"99.9", "      ", "99.9", "      "})) << enable;
        // With enable 2 it beeps on each of the four updates, the shown ones too; enable 1 only
        // blinks.
        EXPECT_EQ(d.host.Beeps().size(), enable > 1 ? 4u : 0u);
    }
    // A slot with no gauge on this page still blinks and beeps.
    Dashboard none;
    none.dlg.m_tblOptions[24] = 0x80;
    none.dlg.m_tblOptions[160 + 6] = 2;
    none.dlg.m_abPageKind[0][6] = 0;
    none.dlg.m_strChanValue = "99.9##C8";
    none.dlg.UpdateChannelValue(6, 8);
    none.dlg.UpdateChannelValue(6, 8);
    EXPECT_EQ(none.SlotText(6), "      ");
    // The draw kind stays 0 because no gauge is placed, yet the text is blanked on the second
    // update.
    EXPECT_EQ(none.dlg.m_anDrawKind[6], 0);
    EXPECT_EQ(none.host.Beeps().size(), 2u);
    // Alarms off in the options: nothing.
    Dashboard d;
    // The enable byte alone does nothing without the 0x80 bit in option 24, and m_abBlink stays 0.
    d.dlg.m_tblOptions[160 + 6] = 2;
    d.dlg.m_strChanValue = "99.9##C8";
    d.dlg.UpdateChannelValue(6, 8);
    EXPECT_TRUE(d.host.Beeps().empty());
    EXPECT_EQ(d.dlg.m_abBlink[6], 0);
}

}  // namespace
