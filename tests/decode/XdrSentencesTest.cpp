// "$IIXDR" transducer sentences.
#include <gtest/gtest.h>

#include <cstring>

#include "decode/XdrSentences.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::Dashboard;
using fixtures::Xdr;

const std::string kOilTemp = "$IIXDR,G,123.4#80,G,OIL TEMP5*1C\r";

std::vector<decode::XdrSentence> Taken(const std::string& text, std::size_t* keep = nullptr) {
    std::vector<decode::XdrSentence> taken;
    const std::size_t k =
        decode::WalkXdrSentences(text, [&](const decode::XdrSentence& s) { taken.push_back(s); });
    if (keep != nullptr) *keep = k;
    return taken;
}

TEST(XdrSentences, GoldenSentenceUpdatesItsChannel) {
    ASSERT_EQ(Xdr("123.4#80", "OIL TEMP", 5), kOilTemp);
    Dashboard d;
    d.dlg.m_abPageKind[0][5] = 6;
    std::memcpy(d.dlg.m_tblDisplayLabels.data() + 5 * 8, "ENGINE 1", 8);
    d.dlg.ParseXdrSentences(kOilTemp + "x");
    EXPECT_EQ(d.dlg.m_strChanValue, "123.4#80,");
    EXPECT_EQ(d.dlg.m_strChanName, "OIL TEM");
    // The capture line is the sentence with the channel's own label in the name columns, and the
    // checksum of what it now says.
    EXPECT_EQ(d.dlg.m_astrXdrPlaceholder[5], "$IIXDR,G,123.4#80,G,ENGINE 15*65\r");
    EXPECT_EQ(d.SlotText(5), "123.");
    EXPECT_EQ(d.dlg.m_anDrawLevel[5], 0x80 * 14 / 256);
    EXPECT_EQ(d.dlg.m_strRxText, kOilTemp + "x");  // the last sentence stays for the next pass
}

TEST(XdrSentences, RejectedSentences) {
    std::string bad = Xdr("  12#000", "DEPTH   ", 1);
    bad[31] = bad[31] == '0' ? '1' : '0';
    const std::string noComma19 = fixtures::Nmea("IIXDR,G,  12#000;G,DEPTH   1") + "\r";
    const std::string starMoved = fixtures::Nmea("IIXDR,G,12#000,G,DEPTH   1") + "\r--";  // "*" at column 27
    for (const std::string& s : {bad, noComma19, starMoved}) {
        EXPECT_TRUE(Taken(s + "\r\n").empty()) << s;
    }
    // A checksum with a lower-case digit: build one whose XOR has a letter.
    std::string withLetter;
    for (int channel = 0; channel < 16 && withLetter.empty(); ++channel) {
        std::string s = Xdr("  12#000", "DEPTH   ", channel);
        const auto at = s.find_first_of("ABCDEF", 30);
        if (at == 30 || at == 31) {
            s[at] = static_cast<char>(s[at] - 'A' + 'a');
            withLetter = s;
        }
    }
    ASSERT_FALSE(withLetter.empty());
    EXPECT_TRUE(Taken(withLetter + "\r\n").empty());
}

TEST(XdrSentences, WalkAndKeepPoint) {
    const std::string a = Xdr("  12#000", "DEPTH   ", 2);
    const std::string b = Xdr("  13#000", "DEPTH   ", 2);
    std::size_t keep = 0;
    // Two for the same channel: both in order; the second stays for the next pass.
    const std::string both = "junk" + a + b + "x";
    auto taken = Taken(both, &keep);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].value, "  12#000,");
    EXPECT_EQ(taken[1].value, "  13#000,");
    EXPECT_EQ(keep, 4 + a.size());
    // 33 characters are not enough: 34 are needed.
    EXPECT_TRUE(Taken(a).empty());
    EXPECT_EQ(Taken(a + "x").size(), 1u);
    // A sentence cut short stays.
    taken = Taken(a + b.substr(0, 20), &keep);
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(keep, a.size());
    // A sentence cut short by the next one: the next one is taken.
    const std::string cut = a.substr(0, 20) + b + "x";
    taken = Taken(cut, &keep);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].value, "  13#000,");
    EXPECT_EQ(keep, 20u);
    // No sentence: keep everything.
    EXPECT_TRUE(Taken(std::string(50, 'q'), &keep).empty());
    EXPECT_EQ(keep, 0u);
}

TEST(XdrSentences, WiderValueFieldIsBoundedInTheSlot) {
    // Fields are found by their commas: a 10-character value still works when "*" stands at 29.
    Dashboard d;
    d.dlg.m_abPageKind[0][3] = 2;  // Histogram: the text length is the value width
    d.dlg.ParseXdrSentences(fixtures::Nmea("IIXDR,G,12345.6789,G,ABCDEF3") + "\r\n");
    EXPECT_EQ(d.dlg.m_strChanValue, "12345.6789,");
    EXPECT_EQ(d.SlotText(3), "12345.67");
}

}  // namespace
