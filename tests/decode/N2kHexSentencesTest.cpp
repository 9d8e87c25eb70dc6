// "$PZRQN" hex sentences: checksum, walk, builders and the link-time title.
#include <gtest/gtest.h>

#include "decode/N2kHexSentences.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;
using fixtures::Pzrqn;

const std::string kGolden = "$PZRQN,01F200,0001D4C0,00,0032FF0080000000*39";

// Collects each accepted sentence's text from its start up to, but not including, its "*", and
// stores in *keep the offset where the unconsumed tail begins, so a test can compare
// text.substr(keep) with the part left for the next read.
std::vector<std::string> Walk(const std::string& text, std::size_t* keep) {
    std::vector<std::string> taken;
    *keep = decode::WalkHexSentences(
        text, 0, [&](std::size_t s, std::size_t star) { taken.push_back(text.substr(s, star - s)); });
    return taken;
}

TEST(N2kHexSentences, GoldenSentence) {
    // The fixture must produce exactly the golden text plus CRLF, so the fixture and the
    // hand-written sentence agree before either is used to check the decoder.
    ASSERT_EQ(Pzrqn(127488, 120000, {0x00, 0x32, 0xFF, 0x00, 0x80, 0, 0, 0}), kGolden + "\r\n");
    decode::N2kMessage msg;
    const auto* rule = decode::FindHexPgnRule(127488);
    ASSERT_NE(rule, nullptr);
    // BuildHexMessage takes the sentence start and its "*" offset and returns the time stamp:
    // field 0001D4C0 is 120000.
    EXPECT_EQ(decode::BuildHexMessage(kGolden, 0, kGolden.find('*'), *rule, msg), 120000);
    EXPECT_EQ(msg.pgn, 127488u);
    EXPECT_EQ(std::vector<std::uint8_t>(msg.payload.begin(), msg.payload.begin() + 8),
              (std::vector<std::uint8_t>{0x00, 0x32, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00}));

    Dashboard d;
    // Preset so the title check below shows the system time appended after the link time of this
    // read.
    d.dlg.m_strSystemTime = "  System Time 12/09/26  12:34:56";
    d.dlg.ParsePzrqnSentences(kGolden);
    EXPECT_EQ(d.dlg.m_strStatus, "connected to Pelvorin.Net ");
    // Link time 120000 is shown as 00:02:00, so the stamp counts milliseconds.
    EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 00:02:00    System Time 12/09/26  12:34:56");
    EXPECT_EQ(d.dlg.m_strRxText, "");
}

TEST(N2kHexSentences, Checksum) {
    const std::size_t star = kGolden.find('*');
    struct Case {
        std::string text;
        std::size_t result;
    };
    // Only the exact sentence yields its "*" offset; a wrong digit, a single digit, no "*" at all,
    // or an offset that is not on the "$" each give 0.
    for (const Case& c :
         {Case{kGolden, star}, Case{kGolden.substr(0, star) + "*3A", 0},
          Case{kGolden.substr(0, star) + "*3", 0}, Case{kGolden.substr(0, star), 0}, Case{"xx" + kGolden, 0}})
        EXPECT_EQ(decode::CheckNmeaChecksum(c.text, 0), c.result) << c.text;
    // The result is the absolute "*" offset in the text, not one relative to the start argument.
    EXPECT_EQ(decode::CheckNmeaChecksum("xx" + kGolden, 2), star + 2);
    // Lower-case checksum digits count as 0 and never match.
    const std::string lower = "$PZRQN,01F801,00001388,00,0011223344556677*3b";
    EXPECT_EQ(decode::CheckNmeaChecksum(lower, 0), 0u);
    EXPECT_NE(decode::CheckNmeaChecksum("$PZRQN,01F801,00001388,00,0011223344556677*3B", 0), 0u);
}

TEST(N2kHexSentences, PairsAndFields) {
    // The PGN field is lower case, and the last pair "3a" has a lower-case digit.
    const std::string s = fixtures::Nmea("PZRQN,01f200,0001D4C0,00,3AA33a");
    decode::N2kMessage msg;
    EXPECT_EQ(decode::ReadHexField(s, 7, 6, s.size()), 127488);  // the PGN field reads either case
    // The lower-case "a" in "3a" counts as 0, so that pair yields 0x30.
    const auto stamp = decode::BuildHexMessage(s, 0, s.find('*'), *decode::FindHexPgnRule(127488), msg);
    EXPECT_EQ(stamp, 120000);
    // Pairs are upper-case hex; pairs that reach the "*" read as not available.
    EXPECT_EQ(std::vector<std::uint8_t>(msg.payload.begin(), msg.payload.begin() + 8),
              (std::vector<std::uint8_t>{0x3A, 0xA3, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // A shorter message built into the same record after a longer one keeps nothing of it.
    const std::string weather = Pzrqn(130323, 1, std::vector<std::uint8_t>(30, 0x11));
    // First fills the record with 30 bytes of 0x11 so the next build has to overwrite all of them.
    decode::BuildHexMessage(weather, 0, weather.find('*'), *decode::FindHexPgnRule(130323), msg);
    decode::BuildHexMessage(s, 0, s.find('*'), *decode::FindHexPgnRule(127488), msg);
    EXPECT_EQ(
        std::vector<std::uint8_t>(msg.payload.begin() + 3, msg.payload.begin() + decode::kLongestHexPayload),
        std::vector<std::uint8_t>(decode::kLongestHexPayload - 3, 0xFF));
    struct Case {
        std::string field;
        std::int32_t value;
    };
    // "FFFFFFFF" is clamped to 0x7FFFFFFF, leading spaces are skipped, a "-" or an empty field
    // gives 0, and reading stops at the first non-hex character ("12G..." gives 0x12).
    for (const Case& c :
         {Case{"0001D4C0", 120000}, Case{"FFFFFFFF", 0x7FFFFFFF}, Case{"7FFFFFFF", 0x7FFFFFFF},
          Case{"  1D4C0,", 120000}, Case{"-0001000", 0}, Case{"12G45678", 0x12}, Case{"", 0}})
        EXPECT_EQ(decode::ReadHexField(c.field, 0, 8, c.field.size()), c.value) << c.field;
}

TEST(N2kHexSentences, WalkKeepsOnlyAnUnfinishedTail) {
    const std::string a = Pzrqn(127488, 1000, {0, 1, 2, 3, 4, 5, 6, 7});
    const std::string b = Pzrqn(130306, 2000, {0, 1, 2, 3, 4, 5, 6, 7});
    std::string bad = a;
    // Flipping the low bit of the first checksum digit makes that sentence fail its checksum while
    // its length stays the same.
    bad[bad.find('*') + 1] ^= 1;
    struct Case {
        std::string text;
        std::size_t taken;
        std::string kept;
    };
    const std::size_t half = b.size() / 2;
    for (const Case& c : {
             Case{a + b + b.substr(0, half), 2, b.substr(0, half)},  // two and half a third
             Case{"noise" + a + "$GPRMC,x*00\r\n" + b, 2, ""},       // text between is dropped
             Case{bad + b, 1, ""},                                   // a bad sentence is skipped
             Case{a.substr(0, 20) + b, 1, ""},                       // cut short: "$" restarts
             Case{a + "$PZ", 1, "$PZ"},                              // a prefix cut by the read
             Case{a + "$PZRQN,01F2", 1, "$PZRQN,01F2"},              // no "*" yet
             Case{a + b.substr(0, b.find('*') + 2), 1, b.substr(0, b.find('*') + 2)},  // one digit
             Case{a + "PZRQN", 1, ""},
             Case{"", 0, ""},
         }) {
        std::size_t keep = 0;
        const auto taken = Walk(c.text, &keep);
        EXPECT_EQ(taken.size(), c.taken) << c.text;
        // keep must point at exactly the expected unfinished tail; everything before it counts as
        // consumed.
        EXPECT_EQ(c.text.substr(keep), c.kept) << c.text;
    }
}

TEST(N2kHexSentences, TitleFollowsTheLastRecognisedSentence) {
    Dashboard d;
    // A pass whose only sentence carries time stamp 0 leaves both title texts.
    d.dlg.ParsePzrqnSentences(Pzrqn(127488, 0, {0, 0, 0, 0, 0, 0, 0, 0}));
    // Presumably the dashboard's starting texts, since a zero stamp changes neither of them.
    EXPECT_EQ(d.dlg.m_strStatus, "::");
    EXPECT_EQ(d.dlg.m_strStatus2, "disconnected");
    // Unlisted PGNs leave the stamp; time-stamp-only PGNs (129025, 127497, 65280) set it.
    struct Case {
        std::uint32_t pgn;
        std::uint32_t stamp;
        std::string title;
    };
    // 90061000 ms is 25:01:01, so hours do not wrap at 24. 0xFFFFFFFF is clamped to 0x7FFFFFFF =
    // 2147483647 ms, which is 2147483 s or 596 h 31 m 23 s.
    for (const Case& c :
         {Case{59904, 3600000, "disconnected"}, Case{129025, 3723000, "N2K: Link Time 01:02:03  "},
          Case{127497, 60000, "N2K: Link Time 00:01:00  "},
          Case{65281, 90061000, "N2K: Link Time 25:01:01  "},
          Case{127488, 0xFFFFFFFF, "N2K: Link Time 596:31:23  "}}) {
        Dashboard dash;
        dash.dlg.ParsePzrqnSentences(Pzrqn(c.pgn, c.stamp, {0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(dash.dlg.m_strStatus2, c.title) << c.pgn;
    }
}

TEST(N2kHexSentences, NamedBuildersReadTheirPgnsPairs) {
    using Builder = std::int32_t (CData_ViewerDlg::*)(const std::string&, std::size_t);
    struct Case {
        Builder build;
        std::uint32_t pgn;
    };
    const Case cases[] = {
        {&CData_ViewerDlg::DecodeN2kFrame126992, 126992},
        {&CData_ViewerDlg::DecodeN2kFrame127245, 127245},
        {&CData_ViewerDlg::DecodeN2kFrame127250, 127250},
        {&CData_ViewerDlg::DecodeN2kFrame127251, 127251},
        {&CData_ViewerDlg::DecodeN2kFrame127257, 127257},
        {&CData_ViewerDlg::DecodeN2kFrame127488, 127488},
        {&CData_ViewerDlg::DecodeN2kFrame127489, 127489},
        {&CData_ViewerDlg::DecodeN2kFrame127493, 127493},
        {&CData_ViewerDlg::DecodeN2kFrame127501, 127501},
        {&CData_ViewerDlg::DecodeN2kFrame127505, 127505},
        {&CData_ViewerDlg::DecodeN2kFrame127508, 127508},
        {&CData_ViewerDlg::DecodeN2kFrame129026, 129026},
        {&CData_ViewerDlg::DecodeN2kFrame130306, 130306},
        {&CData_ViewerDlg::DecodeN2kFrame130311, 130311},
        {&CData_ViewerDlg::DecodeN2kFrame130312, 130312},
        {&CData_ViewerDlg::DecodeN2kFrame130323, 130323},
        {&CData_ViewerDlg::ReadN2kTimestamp127497, 127497},
        {&CData_ViewerDlg::ReadN2kTimestampProprietary, 65281},
    };
    for (const Case& c : cases) {
        Dashboard d;
        // "noise" is five characters long, so each builder is started at offset 5, on the "$".
        const std::string text = "noise" + Pzrqn(c.pgn, 4321, {0, 1, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ((d.dlg.*c.build)(text, 5), 4321) << c.pgn;
        // Without its "*" a sentence reads no further than the text.
        EXPECT_EQ((d.dlg.*c.build)(text.substr(0, 25), 5), 0x10) << c.pgn;  // stamp cut to "000010"
    }
    // The engine builder hands its message to the formatter.
    Dashboard d;
    // Slot 0 is given source index 1, which the value table maps to PGN 127488.
    d.Source(0, 1, 0, 0);
    EXPECT_EQ(d.dlg.DecodeN2kFrame127488(kGolden, 0), 120000);
    EXPECT_EQ(d.dlg.m_strChanValue, "16332##FF");
    // The time-stamp readers format nothing.
    d.dlg.m_strChanValue = "unchanged";
    // Feeds a 127488 sentence to the 127497 reader; it still reads the stamp, but it must leave
    // the slot text alone.
    d.dlg.ReadN2kTimestamp127497(Pzrqn(127488, 1, {0, 0xA0, 0x0F}), 0);
    EXPECT_EQ(d.dlg.m_strChanValue, "unchanged");
}

TEST(N2kHexSentences, PositionIsNotShownAsCourseAndSpeed) {
    Dashboard d;
    d.Source(0, 15, 0, 0);  // a COG/SOG slot
    d.dlg.m_strChanValue = "unchanged";
    // Slot index 15 maps to 129026, so position PGN 129025 fills no slot. It only moves the link
    // time: 5000 ms becomes 00:00:05.
    d.dlg.ParsePzrqnSentences(Pzrqn(129025, 5000, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x08}));
    EXPECT_EQ(d.dlg.m_strChanValue, "unchanged");
    EXPECT_EQ(d.dlg.m_strStatus2, "N2K: Link Time 00:00:05  ");
}

TEST(N2kHexSentences, ShortSentencesReadNothingPastTheirStar) {
    // Sentences cut right after the prefix or inside the fields: no read past the text (ASan).
    Dashboard d;
    d.Source(0, 2, 0, 0);
    // Each body is cut after the prefix, inside the PGN, inside the stamp, or just after the last
    // comma. Each is parsed once without and once with CRLF, because the walk may treat a tail
    // that has not ended differently.
    for (const char* body : {"PZRQN,", "PZRQN,01F201", "PZRQN,01F201,000", "PZRQN,01F201,00001000,00,"}) {
        d.dlg.ParsePzrqnSentences(fixtures::Nmea(body));
        d.dlg.ParsePzrqnSentences(fixtures::Nmea(body) + "\r\n");
    }
    // An engine message with only its instance byte: the speed is "not available".
    d.Source(1, 1, 0, 0);
    d.dlg.ParsePzrqnSentences(fixtures::Nmea("PZRQN,01F200,00001000,00,00") + "\r\n");
    EXPECT_EQ(d.dlg.m_strChanValue, " NA ##00");
}

}  // namespace
