// Colour display records: the scan over received text, the code and layout tables, and the draw-list
// entries they give.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "decode/ColourDisplayRecords.h"
#include "support/LinkFixtures.h"

namespace {

using fixtures::ColourRecord;
using fixtures::Dashboard;

const std::string kOilTemp = ColourRecord("003", "120", "045", "47 ", "12.5", "OIL TEMP");
const std::string kBoost = ColourRecord("104", "300", "150", " 47", "15.0", "BOOST   ");

// Parses the receive buffer as the reader does (the buffer itself is the text).
int Parse(Dashboard& d, const std::string& more) {
    d.dlg.m_strRxText += more;
    return d.dlg.ParseColorDisplayRecords(d.dlg.m_strRxText);
}

struct Drawn {
    int kind, level, x, y;
    bool operator==(const Drawn&) const = default;
};
Drawn DrawEntry(const Dashboard& d, int slot) {
    return {d.dlg.m_anDrawKind[slot], d.dlg.m_anDrawLevel[slot], d.dlg.m_anDrawX[slot],
            d.dlg.m_anDrawY[slot]};
}
std::string ShownText(const Dashboard& d, int slot) {
    return std::string(d.dlg.m_aszSlotValueText[slot].data(), 4);
}

TEST(ColourRecords, FirstRecordFillsSlotOneAndStaysDrawn) {
    Dashboard d;
    d.dlg.m_nDisplayType = 10;
    d.dlg.m_aszSlotValueText[1][8] = 6;
    EXPECT_EQ(Parse(d, "\r\n" + kOilTemp + "\r\n"), 1);
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "OIL TEMP");
    EXPECT_EQ(ShownText(d, 1), "12.5");
    EXPECT_EQ(d.dlg.m_aszSlotValueText[1][8], 6);  // the length byte stays
    // Dial value 47 is frame 0 on the unit's own scale; 120 x 2.3, 45 x 2.4.
    EXPECT_EQ(DrawEntry(d, 1), (Drawn{6, 0, 276, 108}));
    EXPECT_EQ(DrawEntry(d, 0), (Drawn{0, 0, 0, 0}));
    // The last record found stays in the buffer.
    EXPECT_EQ(d.dlg.m_strRxText, kOilTemp + "\r\n");
}

TEST(ColourRecords, KindAndFrameByCode) {
    struct Case {
        int code, value;
        int kind, frame;
    };
    const auto styles = DefaultGaugeStyles();  // every strip kind on the unit's own scale (offset 255)
    for (const Case& c : {
             Case{3, 47, 6, 0},    Case{103, 48, 6, 1}, Case{3, 60, 6, 31},    Case{3, 20, 6, -9},
             Case{4, 20, 8, 9},    Case{104, 2, 8, 0},  Case{2, 50, 9, 39},    Case{9, 50, 9, 39},
             Case{102, 14, 9, 9},  Case{109, 2, 9, 0},  Case{6, 49, 4, 0},     Case{106, 51, 4, 1},
             Case{6, 60, 4, 2},    Case{6, 40, 4, -7},  Case{7, 52, 11, 0},    Case{107, 54, 11, 1},
             Case{7, 99, 11, 12},  Case{8, 33, 13, 33}, Case{108, 33, 13, 33}, Case{70, 33, 10, 0},
             Case{170, 33, 0, 33}, Case{79, 33, 1, 0},  Case{110, 33, 5, 0},   Case{113, 33, 5, 0},
             Case{114, 33, 0, 33}, Case{0, 33, 0, 33},  Case{-49, 33, 0, 33},
         }) {
        const decode::KindAndFrame got = decode::ColourKindAndFrame(c.code, c.value, styles);
        EXPECT_EQ(got.kind, c.kind) << "code " << c.code << " value " << c.value;
        EXPECT_EQ(got.frame, c.frame) << "code " << c.code << " value " << c.value;
    }
    // Another offset: the frame is the value less the offset of the style drawing the kind, with no
    // remapping of the unit's special values.
    auto offset = styles;
    offset[1].m_nLevelOffset = 10;  // dial
    offset[3].m_nLevelOffset = 5;   // bargraph
    offset[4].m_nLevelOffset = 3;   // huge text
    EXPECT_EQ(decode::ColourKindAndFrame(3, 47, offset).frame, 37);
    EXPECT_EQ(decode::ColourKindAndFrame(106, 49, offset).frame, 44);
    EXPECT_EQ(decode::ColourKindAndFrame(8, 33, offset).frame, 30);
    EXPECT_EQ(decode::ColourKindAndFrame(70, 33, offset).frame, 0);
}

TEST(ColourRecords, ValueColumns) {
    struct Case {
        const char* columns;  // 15..17
        int value;
    };
    for (const Case& c : {Case{"47 ", 47}, Case{" 47", 47}, Case{"123", 23}, Case{"47,", 0}, Case{"4 x", 0},
                          Case{"4x7", ('x' - '0') * 10 + 7}}) {
        const std::string record = ColourRecord("003", "120", "045", c.columns, "12.5", "OIL TEMP");
        EXPECT_EQ(decode::ColourRecordValue(record), c.value) << c.columns;
    }
    // A record cut short before its value columns has none; nothing past its end is read.
    const std::string whole = ColourRecord("003", "120", "045", "47 ", "12.5", "OIL TEMP");
    EXPECT_EQ(decode::ColourRecordValue(std::string_view(whole).substr(0, 17)), 0);
}

TEST(ColourRecords, SlotsFollowTheOrderOfTheRecords) {
    Dashboard d;
    d.dlg.m_nDisplayType = 3;
    std::string text;
    for (int k = 1; k <= 17; ++k) {
        char label[16];
        std::snprintf(label, sizeof label, "REC %02d  ", k);
        char x[4];
        std::snprintf(x, sizeof x, "%03d", k);
        text += ColourRecord("079", x, "010", "00 ", "DATA", label);
    }
    // Records with no line break between them are all read.
    EXPECT_EQ(Parse(d, text), 17);
    // The first record fills slot 1, the sixteenth slot 0, the seventeenth slot 1 again.
    EXPECT_EQ(d.dlg.m_astrSlotName[0], "REC 16  ");
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "REC 17  ");
    EXPECT_EQ(d.dlg.m_astrSlotName[2], "REC 02  ");
    EXPECT_EQ(d.dlg.m_astrSlotName[15], "REC 15  ");
    EXPECT_EQ(DrawEntry(d, 0), (Drawn{1, 0, 32, 21}));
    EXPECT_EQ(DrawEntry(d, 1), (Drawn{1, 0, 34, 21}));
    EXPECT_EQ(DrawEntry(d, 15), (Drawn{1, 0, 30, 21}));
}

TEST(ColourRecords, PositionByLayout) {
    struct Case {
        int layout;
        int x, y;  // -1: the draw list is not written
    };
    // X 050 and Y 100: 50 x 2.3 is 115 exactly, not 114.99.
    for (const Case& c :
         {Case{3, 100, 210}, Case{6, 100, 210}, Case{7, 100, 210}, Case{9, 100, 210}, Case{11, 100, 210},
          Case{10, 115, 240}, Case{12, 115, 240}, Case{13, 85, 150}, Case{14, 68, 120}, Case{0, -1, -1},
          Case{1, -1, -1}, Case{2, -1, -1}, Case{4, -1, -1}, Case{5, -1, -1}, Case{8, -1, -1},
          Case{15, -1, -1}, Case{255, -1, -1}, Case{-3, -1, -1}}) {
        Dashboard d;
        d.dlg.m_nDisplayType = c.layout;
        d.dlg.m_anDrawX[1] = d.dlg.m_anDrawY[1] = -1;
        Parse(d, ColourRecord("106", "050", "100", "51 ", " 4.2", "VOLTS   "));
        EXPECT_EQ(d.dlg.m_anDrawX[1], c.x) << "layout " << c.layout;
        EXPECT_EQ(d.dlg.m_anDrawY[1], c.y) << "layout " << c.layout;
        EXPECT_EQ(d.dlg.m_anDrawKind[1], c.x < 0 ? 0 : 4) << "layout " << c.layout;
        // Label and text are written in every layout.
        EXPECT_EQ(d.dlg.m_astrSlotName[1], "VOLTS   ");
        EXPECT_EQ(ShownText(d, 1), " 4.2");
    }
}

TEST(ColourRecords, RecordCutAnywhereBetweenTwoReadsIsTakenOnceWhole) {
    const std::string text = "xx\r\n" + kOilTemp + "\r\n" + kBoost + "\r\n";
    const std::set<std::string> labels = {"", "OIL TEMP", "BOOST   "};
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        Dashboard d;
        d.dlg.m_nDisplayType = 7;
        const int first = Parse(d, text.substr(0, cut));
        const int second = Parse(d, text.substr(cut));
        EXPECT_GE(first + second, 2) << "cut " << cut;
        // Only whole records are taken; the last one is drawn where it says.
        int boost = -1;
        for (int s = 0; s < 16; ++s) {
            EXPECT_TRUE(labels.contains(d.dlg.m_astrSlotName[s])) << "cut " << cut << " slot " << s;
            if (d.dlg.m_astrSlotName[s] == "BOOST   ") boost = s;
        }
        ASSERT_GE(boost, 1) << "cut " << cut;
        EXPECT_EQ(ShownText(d, boost), "15.0");
        EXPECT_EQ(DrawEntry(d, boost), (Drawn{8, 24, 600, 315})) << "cut " << cut;
        EXPECT_EQ(d.dlg.m_strRxText, kBoost + "\r\n");
    }
}

TEST(ColourRecords, MissingClosingQuoteEndsTheScanUntilTheRestArrives) {
    Dashboard d;
    d.dlg.m_nDisplayType = 7;
    const std::string open = kBoost.substr(0, kBoost.size() - 1);
    EXPECT_EQ(Parse(d, kOilTemp + " " + open), 1);
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "OIL TEMP");
    EXPECT_EQ(d.dlg.m_strRxText, open);
    EXPECT_EQ(Parse(d, "\"\r\n"), 1);
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "BOOST   ");
}

TEST(ColourRecords, MalformedRecordsAreSkippedAndDrawnSlotsKept) {
    Dashboard d;
    d.dlg.m_nDisplayType = 7;
    // Column 4 is not a blank in the middle one.
    const std::string bad = kOilTemp.substr(0, 4) + "X" + kOilTemp.substr(5);
    EXPECT_EQ(Parse(d, kOilTemp + bad + kBoost), 2);
    EXPECT_EQ(DrawEntry(d, 1), (Drawn{6, 0, 240, 94}));
    EXPECT_EQ(DrawEntry(d, 2), (Drawn{8, 24, 600, 315}));
}

TEST(ColourRecords, ARecordThatCanNoLongerCompleteIsPassedOver) {
    // Five of its six quotes; then what shows it will never complete. The scan goes on past it, and the
    // text after it is not held for it (nor are the next record's quotes taken as its own).
    const std::string broken = kOilTemp.substr(0, kOilTemp.size() - 4) + "\r\n";
    struct Case {
        const char* name;
        std::string after;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"the next record", kBoost, {"BOOST   "}},
        {"a sentence", "$IIXDR,G,123.4#80,G,OIL TEMP5*1C\r\n", {}},
        {"more text than a record takes", std::string(120, '.'), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "x" + broken + c.after;
        const decode::ColourScan scan = decode::ScanColourRecords(text);
        std::vector<std::string> labels;
        for (const decode::ColourRecord& r : scan.records) labels.push_back(r.label);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(scan.needed, text.size());
    }
    // Until then it may still complete, and is needed from its start.
    EXPECT_EQ(decode::ScanColourRecords("x" + broken).needed, 1u);
}

TEST(ColourRecords, AnMOneRecordBeforeAnMZeroRecordIsRead) {
    Dashboard d;
    d.dlg.m_nDisplayType = 7;
    EXPECT_EQ(Parse(d, ColourRecord("110", "010", "010", "01 ", " ON ", "PUMP    ") + kOilTemp), 2);
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "PUMP    ");
    EXPECT_EQ(d.dlg.m_anDrawKind[1], 5);
    EXPECT_EQ(d.dlg.m_anDrawKind[2], 6);
}

TEST(ColourRecords, UnfinishedRecordsAreKeptFromTheirStart) {
    Dashboard d;
    d.dlg.m_nDisplayType = 7;
    // Fewer than 33 characters: kept whole.
    EXPECT_EQ(Parse(d, "0123456789" + kOilTemp.substr(0, 20)), 0);
    EXPECT_EQ(d.dlg.m_strRxText, "0123456789" + kOilTemp.substr(0, 20));
    // A record start with fewer than 36 characters from it: kept from its "m".
    EXPECT_EQ(Parse(d, kOilTemp.substr(20, 10)), 0);
    EXPECT_EQ(d.dlg.m_strRxText, kOilTemp.substr(0, 30));
    EXPECT_EQ(Parse(d, kOilTemp.substr(30)), 1);
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "OIL TEMP");
}

TEST(ColourRecords, TextsAtTheEndOfTheReadAreCutThere) {
    Dashboard d;
    d.dlg.m_nDisplayType = 7;
    // The last four quotes close the read: after the third come three characters, after the fifth one.
    const std::string record = "m003 \"120,045, 47 " + std::string(20, '.') + "\"\"\"\"\"";
    EXPECT_EQ(Parse(d, record), 1);
    EXPECT_EQ(ShownText(d, 1), "\"\"\" ");
    EXPECT_EQ(d.dlg.m_astrSlotName[1], "\"");
}

TEST(ColourRecords, AnyCharactersFromTheWireAreDrawnSafely) {
    Dashboard d;
    d.dlg.CreateGaugeGraphics();
    const std::string records =
        ColourRecord("0A3", "!!!", "ZZZ", "4x7", "\x01\x02\x03\x04", "\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8") +
        ColourRecord("003", "!!!", "999", "4x7", "9999", "DIAL    ") +
        ColourRecord("106", "999", "!!!", "4x7", "9999", "BAR     ") +
        ColourRecord("108", "999", "999", "4x7", "9999", "HUGE    ");
    const decode::ColourScan scan = decode::ScanColourRecords(records);
    ASSERT_EQ(scan.records.size(), 4u);
    EXPECT_EQ(scan.records[0].code, 10 * ('A' - '0') + 3);
    EXPECT_EQ(scan.records[0].x, -15 * 111);
    EXPECT_EQ(scan.records[0].y, ('Z' - '0') * 111);
    EXPECT_EQ(scan.records[0].value, ('x' - '0') * 10 + 7);
    for (int layout : {3, 7, 10, 11, 12, 13, 14}) {
        d.dlg.m_nDisplayType = layout;
        d.dlg.ApplyDisplayType(layout);
        d.dlg.m_strRxText.clear();
        EXPECT_EQ(Parse(d, records), 4);
        EXPECT_EQ(d.dlg.m_anDrawLevel[2], 727 - 29);  // far beyond the dial's strip
        d.dlg.OnPaint();
    }
}

TEST(ColourRecords, ReaderDrawsARecordCutBetweenTwoSerialReads) {
    Dashboard d;
    fixtures::RecordingSink sink;
    fixtures::ScriptedLink link;
    d.dlg.m_nDisplayType = 14;
    link.reads = {"\r\n" + kOilTemp.substr(0, 20), kOilTemp.substr(20) + "\r\n"};
    links::SerialTextCycle(d.dlg, link, sink, 3999);
    EXPECT_EQ(d.dlg.m_anDrawKind[1], 0);
    links::SerialTextCycle(d.dlg, link, sink, 3999);
    EXPECT_EQ(DrawEntry(d, 1), (Drawn{6, 0, 163, 54}));
    EXPECT_EQ(sink.titles.back(), "connected to color display port    System Time 12/09/26  12:34:56");
}

TEST(ColourRecords, RecordsOfAScanAsOneLineAndTheTextWithoutThem) {
    // Each record as it came, a blank between them; what lies around and between them is left out.
    const std::string text = "$PZRQS,V,1.0*00\r\n" + kOilTemp + "\r\n" + kBoost + "m0x $IIXDR";
    const decode::ColourScan scan = decode::ScanColourRecords(text);
    ASSERT_EQ(scan.records.size(), 2u);
    EXPECT_EQ(decode::ColourRecordsLine(text, scan), kOilTemp + " " + kBoost);
    EXPECT_EQ(decode::WithoutColourRecords(text), "$PZRQS,V,1.0*00\r\n\r\nm0x $IIXDR");
    // Played back as one scan, the line gives the records the slots they had.
    const decode::ColourScan again = decode::ScanColourRecords(decode::ColourRecordsLine(text, scan));
    ASSERT_EQ(again.records.size(), 2u);
    EXPECT_EQ(again.records[1].slot, 2);
    EXPECT_EQ(again.records[1].label, "BOOST   ");
    EXPECT_EQ(decode::WithoutColourRecords("no records here"), "no records here");
}

}  // namespace
