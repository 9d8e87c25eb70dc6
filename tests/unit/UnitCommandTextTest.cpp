// The bytes of the unit commands, checked against golden texts and frames.
#include <gtest/gtest.h>

#include "links/UnitCommands.h"
#include "unit/UnitCommandText.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the 16 switch states with each listed index set to 1 and every other entry 0, e.g.
// States({1, 3}) gives 0, 1, 0, 1, then zeros.
std::array<std::uint8_t, 16> States(std::initializer_list<int> on) {
    std::array<std::uint8_t, 16> states{};
    for (int k : on) states[static_cast<std::size_t>(k)] = 1;
    return states;
}

// The tach commands end in two NUL bytes, so each golden text gets them here and its size grows by
// two.
std::string Nul2(const std::string& text) {
    return text + std::string(2, '\0');
}

}  // namespace

TEST(UnitCommandText, FrontPanelAndTachCommands) {
    EXPECT_EQ(links::kCmdHoldOn, "\r$PZRQC,I,0,1\r\n");
    EXPECT_EQ(links::kCmdHoldOff.size(), 15u);
    EXPECT_EQ(links::kCmdNextPage, "$PZRQC,N\r");
    struct Case {
        char sign;
        int tach, parameter, value;
        std::string bytes;
    } cases[] = {
        {'+', 1, 3, 1, Nul2("\r$PZRQC,+,1,3,1*\r\n")},  // 20 bytes in all
        {'-', 0, 0, 0, Nul2("\r$PZRQC,-,0,0,0*\r\n")},
        {'+', 0, 1, 10, Nul2("\r$PZRQC,+,0,1,10*\r\n")},
        {'+', 0, 0, 255, Nul2("\r$PZRQC,+,0,0,255*\r\n")},
    };
    for (const Case& c : cases) {
        const std::string bytes = links::TachCommand(c.sign, c.tach, c.parameter, c.value);
        EXPECT_EQ(bytes, c.bytes);
        // The fixed parts are the 14 characters up to the value's comma, as in "\r$PZRQC,+,1,3,",
        // and the 5 of "*\r\n" plus the two NULs, so value 1 gives 20 bytes and 255 gives 22; the
        // formula holds only for one-digit tach and parameter numbers.
        EXPECT_EQ(bytes.size(), 14 + std::to_string(c.value).size() + 5);
    }
    EXPECT_EQ(unit::SendFailureText(5), "Unable to write to serial port: code =5");
}

TEST(UnitCommandText, CountersPagesAndTitles) {
    EXPECT_EQ(unit::TachCounterUp(0), 1);
    EXPECT_EQ(unit::TachCounterUp(255), 255);  // saturates; the command repeats 255
    EXPECT_EQ(unit::TachCounterDown(1), 0);
    EXPECT_EQ(unit::TachCounterDown(0), 0);
    EXPECT_EQ(unit::TachCounterDown(9), 8);

    struct Case {
        int page, count, next;
    } pages[] = {{3, 4, 0}, {0, 4, 1}, {15, 16, 0}, {0, 0, 0}, {15, 200, 0}, {7, 200, 8}, {20, 16, 0}};
    for (const Case& c : pages)
        EXPECT_EQ(unit::NextPage(c.page, c.count), c.next) << c.page << "/" << c.count;
    EXPECT_EQ(unit::PageStatusText(0, false), " Page 0");
    EXPECT_EQ(unit::PageStatusText(10, false), " Page 10");
    // With the split flag set the page shows as a display and a page, which fits 10 = 1 × 8 + 2.
    EXPECT_EQ(unit::PageStatusText(10, true), " Display 1 Page 2");
}

TEST(UnitCommandText, SwitchWordTogglesThePressedSwitchAndLeavesTheTopAlone) {
    // Each switch takes two bits, 01 on and 00 off, with switch 0 at the bottom; switches 12 to 15
    // are always 11, hence the top byte 0xFF. With all switches off, pressing 0 turns it on and
    // gives 0xFF000001.
    EXPECT_EQ(unit::SwitchStateWord(States({}), 0), 0xFF000001u);
    EXPECT_EQ(unit::SwitchStateWord(States({0}), 0), 0xFF000000u);
    // Switch 5 goes from on to off (bits 10 and 11 become 00), switch 11 stays on (0x400000 is 01
    // at bits 22 and 23), and switch 0 stays on.
    EXPECT_EQ(unit::SwitchStateWord(States({0, 5, 11}), 5), 0xFF400001u);
    // Entries 12..15 never leave "unchanged", whatever the array holds.
    auto states = States({12, 13, 14, 15});
    EXPECT_EQ(unit::SwitchStateWord(states, 11), 0xFF400000u);
}

TEST(UnitCommandText, SwitchSentencesForTextLinks) {
    const std::string hex = unit::SwitchHexSentence(0, 0xFF000001u);
    // The word's bytes follow the bank in low-to-high order: 0xFF000001 becomes 01 00 00 FF, then
    // FFFFFFFF; bank 15 shows as "0F".
    EXPECT_EQ(hex, "$PZRQN,01F20E,00000000,FF,00010000FFFFFFFF*22\r\n");
    EXPECT_EQ(hex.size(), 47u);
    EXPECT_EQ(unit::SwitchHexSentence(15, 0xFF400001u), "$PZRQN,01F20E,00000000,FF,0F010040FFFFFFFF*22\r\n");

    // The switch number shows in decimal after "SW" and again as one hex digit before the last
    // comma, so 10 ends in "A".
    EXPECT_EQ(unit::SwitchXdrSentence(5, true), "\r$IIXDR,S,OFF ,R,SW5     5,*66\r");
    EXPECT_EQ(unit::SwitchXdrSentence(0, false), "\r$IIXDR,S, ON ,R,SW0     0,*66\r");
    EXPECT_EQ(unit::SwitchXdrSentence(10, false), "\r$IIXDR,S, ON ,R,SW10    A,*66\r");
    EXPECT_EQ(unit::SwitchXdrSentence(11, true).size(), 31u);
}

TEST(UnitCommandText, SwitchFramesForBinaryLinks) {
    struct Case {
        int bank;
        std::uint32_t word;
        Bytes frame;
    } cases[] = {
        // All off, switch 0 pressed.
        {0, 0xFF000001u, {0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x00,
                          0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x52, 0x10, 0x03}},
        // A bank of 0x10 is doubled.
        {0x10, 0xFF000001u, {0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x10,
                             0x10, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x42, 0x10, 0x03}},
        // Switch 2 on gives a word byte of 0x10, doubled too.
        {0, 0xFF000010u, {0x10, 0x02, 0x94, 0x0E, 0x07, 0x0E, 0xF2, 0x01, 0xFF, 0x08, 0x00,
                          0x10, 0x10, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x43, 0x10, 0x03}},
    };
    // Each frame lies between 10 02 and 10 03, and any 0x10 inside is sent twice. The byte before
    // the end makes the sum of the bytes from 0x94 up to it 0 modulo 256, with a doubled byte
    // counted once: the first frame sums to 0xAE, so it carries 0x52; a bank of 0x10 gives 0xBE
    // and 0x42.
    for (const Case& c : cases) {
        const Bytes frame = unit::SwitchControlFrame(c.bank, c.word);
        EXPECT_EQ(frame, c.frame) << c.bank << " " << std::hex << c.word;
        EXPECT_LE(frame.size(), unit::kSwitchFrameMax);
    }
}

TEST(UnitCommandText, SwitchStatusChangesOnlyOnAClearZeroOrOne) {
    auto states = States({1, 3});
    // Switch 0 turns on, 1 stays (not a digit), 2 stays off, 3 turns off, 4 no change; short text.
    const auto changed = unit::ApplySwitchText("1x00", states);
    EXPECT_EQ(changed[0], 1);
    EXPECT_EQ(changed[1], -1);
    EXPECT_EQ(changed[2], -1);
    EXPECT_EQ(changed[3], 0);
    EXPECT_EQ(changed[4], -1);
    EXPECT_EQ(states, States({0, 1}));
    // Characters past the twelfth are not switches of the module.
    states = States({});
    unit::ApplySwitchText("0000000000001111", states);
    EXPECT_EQ(states, States({}));
}

namespace {

struct StepView {
    std::string text;  // the 23 characters
    unit::AdapterStep::Way way;
    int pause;
    bool ask;
};

// Each step is 23 characters plus two NULs; the check is made on every step, and only the text,
// way, pause and question flag are kept for the comparisons.
std::vector<StepView> Steps(const std::array<std::uint8_t, 32>& list) {
    std::vector<StepView> out;
    for (const auto& s : unit::AdapterProgramSteps(list)) {
        EXPECT_EQ(s.bytes.size(), 25u);
        EXPECT_EQ(s.bytes.substr(23), std::string(2, '\0'));
        out.push_back({s.bytes.substr(0, 23), s.way, s.pauseAfterMs, s.askFirst});
    }
    return out;
}

// Builds the 23 characters of a K command from its step character, flag and six-digit hex PGN.
std::string K(char step, char flag, const std::string& pgn) {
    return std::string("\r$PZRQC,K,") + step + "," + flag + "," + pgn + "*\r\n";
}

using Way = unit::AdapterStep::Way;

}  // namespace

TEST(UnitCommandText, AdapterSequenceWithEverythingEnabled) {
    std::array<std::uint8_t, 32> list{};
    list[31] = 0xFF;
    const auto steps = Steps(list);
    // Two opening steps, one transmit step per row of kAdapterPgns, one step of kind '2', then the
    // steps of kind '5' and '6'.
    ASSERT_EQ(steps.size(), 2u + 24u + 1u + 1u + 1u);
    EXPECT_EQ(steps[0].text, K('4', '0', "01F200"));
    EXPECT_EQ(steps[0].way, Way::Unit);
    EXPECT_EQ(steps[1].text, K('3', '0', "01F200"));
    EXPECT_EQ(steps[1].pause, 100);
    for (int row = 0; row < 24; ++row) {
        const StepView& s = steps[static_cast<std::size_t>(2 + row)];
        EXPECT_EQ(s.text, K('1', '1', unit::kAdapterPgns[static_cast<std::size_t>(row)]));
        EXPECT_EQ(s.way, Way::Direct);
        EXPECT_EQ(s.pause, 50);
    }
    // Receive all: the flag and PGN are what the last transmit command left.
    EXPECT_EQ(steps[26].text, K('2', '1', "01F212"));
    EXPECT_EQ(steps[26].way, Way::Unit);
    EXPECT_EQ(steps[27].text, K('5', '1', "01F212"));
    EXPECT_EQ(steps[27].way, Way::Direct);
    EXPECT_EQ(steps[28].text, K('6', '1', "01F212"));
    EXPECT_TRUE(steps[28].ask);
    EXPECT_EQ(steps[28].way, Way::Unit);
}

TEST(UnitCommandText, AdapterSequenceWithChosenRows) {
    std::array<std::uint8_t, 32> list;
    list.fill(0xFF);
    list[3] = 0x0F;   // 127505 transmitted only
    list[16] = 0xF0;  // 129026 received only
    for (int row = 24; row < 30; ++row) list[static_cast<std::size_t>(row)] = 0x0F;  // never transmitted
    list[30] = 0x0F;
    const auto steps = Steps(list);
    // Only the two rows that are enabled add steps: row 3 transmits with kind '1', row 16 receives
    // with kind '0', each sent directly with a 50 ms pause, and no step of kind '2' appears.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[2].text, K('1', '1', "01F211"));
    EXPECT_EQ(steps[3].text, K('0', '1', "01F802"));
    EXPECT_EQ(steps[3].way, Way::Direct);
    EXPECT_EQ(steps[3].pause, 50);
    EXPECT_EQ(steps[4].text, K('5', '1', "01F802"));
    EXPECT_TRUE(steps[5].ask);

    // Nothing enabled: the frame of the sequence only.
    list.fill(0xFF);
    const auto bare = Steps(list);
    ASSERT_EQ(bare.size(), 4u);
    // With no rows, kind '5' keeps the flag and PGN of the opening steps.
    EXPECT_EQ(bare[2].text, K('5', '0', "01F200"));
}
