// The LABELS and NMEA TAGS pages: what they show, what reaches their members and how they end the sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/ui/DataExchange.h"
#include "prefs/DisplayLabelsPage.h"
#include "prefs/NmeaTags.h"
#include "support/TestHost.h"

namespace {

namespace lid = prefs::label_ids;
namespace nid = prefs::nmea_ids;

struct LabelsPageTest : ::testing::Test {
    void SetUp() override {
        // Values in place before the page is added, so the tests see them shown in the controls.
        page.m_values.labels[9] = "Oil";
        page.m_values.switchNames[0] = "Pump";
        page.m_values.switchIcons[0] = 65;   // M:Bilge
        // 200 lies past the 128 entries of the icon list, so it is shown with no selection.
        page.m_values.switchIcons[1] = 200;  // from a file: no item of the list
        page.m_values.flags[12] = 1;
        sheet.AddPage(page);
    }
    TestHost host;
    ui::PropertySheet sheet{host, "Tavix Preferences"};
    // Declared after host and sheet, so it is destroyed before them.
    DisplayLabels page{host};
};

TEST(SwitchIcons, TypeTimesSixtyFourPlusSymbol) {
    const auto& names = prefs::SwitchIconNames();
    // Index = type x 64 + symbol: 83 = 64 + 19, so M:Fan has the same symbol as T:Fan at 19; a
    // symbol with no name shows "Sym n".
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names[19], "T:Fan");
    EXPECT_EQ(names[20], "T:Sym 20");
    EXPECT_EQ(names[83], "M:Fan");
    EXPECT_EQ(names[127], "M:Sym 63");
    // Neither page template repeats a control id.
    EXPECT_TRUE(prefs::LabelsPageTemplate().DuplicateIds().empty());
    EXPECT_TRUE(prefs::NmeaTagsPageTemplate().DuplicateIds().empty());
}

TEST_F(LabelsPageTest, SaveReadsEveryControlAndAsksTheSheetToWrite) {
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_EQ(d.Text(lid::ChannelLabel(9)), "Oil");
        EXPECT_EQ(d.Target().GetDlgItem(lid::SwitchIcon(0)).GetCurSel(), 65);
        EXPECT_EQ(d.Target().IsDlgButtonChecked(lid::Flag(12)), 1);
        EXPECT_EQ(d.ToolTip(lid::kPrefOk), "Exit SAVE - click to Exit and SAVE changes");
        // A label takes at most 8 characters, so a ninth is refused.
        EXPECT_FALSE(d.Type(lid::ChannelLabel(0), "NINECHARS"));  // a ninth character is refused
        EXPECT_TRUE(d.Type(lid::ChannelLabel(0), "Engine 1"));
        EXPECT_TRUE(d.Type(lid::SwitchName(11), "Horn"));
        // Selecting "M:Fan" stores 83.
        EXPECT_TRUE(d.Select(lid::SwitchIcon(3), "M:Fan"));
        EXPECT_TRUE(d.Click(lid::Flag(3)));
        EXPECT_TRUE(d.Click(lid::kPrefSave));
    });
    // Save ends the sheet with 1 and sets saveLabels.
    EXPECT_EQ(sheet.DoModal(), 1);
    EXPECT_EQ(page.m_values.saveLabels, 1);
    EXPECT_EQ(page.m_values.labels[0], "Engine 1");
    EXPECT_EQ(page.m_values.switchNames[11], "Horn");
    EXPECT_EQ(page.m_values.switchIcons[3], 83);
    EXPECT_EQ(page.m_values.switchIcons[1], 200);  // shown without a selection, kept
    EXPECT_EQ(page.m_values.flags[3], 1);
}

TEST_F(LabelsPageTest, OkKeepsTheTypedTextWithoutAskingToSave) {
    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Type(lid::ChannelLabel(15), "Pulse0"));
        EXPECT_TRUE(d.Click(lid::kPrefOk));
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    // OK ends the sheet with 1 too, but leaves saveLabels at 0.
    EXPECT_EQ(page.m_values.saveLabels, 0);
    EXPECT_EQ(page.m_values.labels[15], "Pulse0");
}

struct NmeaTagsPageTest : ::testing::Test {
    void SetUp() override {
        // Labels are 8 bytes each: label 2 sits at offset 16, padded with NULs; label 3 copies
        // only 8 of its 9 characters, so "EIGHTCHR" is shown.
        std::memcpy(labels.data() + 8 * 2, "Depth\0\0\0", 8);
        std::memcpy(labels.data() + 8 * 3, "EIGHTCHRx", 8);
        // The page keeps a pointer to labels, declared before page, so it is destroyed after it.
        page.m_values.labelTable = &labels;
        page.m_values.sentence[0] = 10;  // $WIMDA, field 5
        page.m_values.field[0] = 5;
        page.m_values.sentence[1] = 2;
        page.m_values.field[1] = 1;
        // By the asserts, the UTC adjustment is byte 0, TacDigit(t, d) lands at 1 + 7t + d ((0,2)
        // is 3, (2,4) is 19), reset marks at 7, 14 and 29, and the month at 28.
        std::array<std::uint8_t, 30> settings{};
        settings[0] = 5;
        settings[3] = 7;
        settings[7] = '#';
        settings[14] = 'x';  // not a mark: shown as "0"
        settings[21] = '0';
        settings[28] = 12;
        settings[27] = settings[24] = settings[23] = settings[22] = 1;
        settings[26] = 26;
        settings[29] = '#';
        page.m_values.settings = settings;
        sheet.AddPage(page);
    }
    TestHost host;
    std::array<std::uint8_t, 740> labels{};
    ui::PropertySheet sheet{host, "Tavix Preferences"};
    CNMEATags page{host};
};

TEST_F(NmeaTagsPageTest, ShowsRowsMarksAndValues) {
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.GetDlgItemText(nid::RowCaption(2)), "Depth");
    EXPECT_EQ(page.GetDlgItemText(nid::RowCaption(3)), "EIGHTCHR");
    EXPECT_EQ(page.GetDlgItem(nid::Sentence(0)).GetCurSel(), 10);
    EXPECT_EQ(page.GetDlgItem(nid::Field(0)).GetCurSel(), 5);
    EXPECT_EQ(page.GetDlgItem(nid::Field(0)).GetLBText(4), "Wind Dir True");
    EXPECT_EQ(page.GetDlgItem(nid::Field(0)).GetLBText(7), "Wind Speed mps");
    EXPECT_EQ(page.GetDlgItemText(nid::kUtc), "5");
    EXPECT_EQ(page.GetDlgItemText(nid::TacDigit(0, 2)), "7");
    EXPECT_EQ(page.GetDlgItemText(nid::Clock(0)), "12");
    EXPECT_EQ(page.IsDlgButtonChecked(nid::Reset(0)), 1);
    EXPECT_EQ(page.IsDlgButtonChecked(nid::Reset(1)), 0);
    EXPECT_EQ(page.m_astrTacReset[1], "0");
    EXPECT_EQ(page.IsDlgButtonChecked(nid::Reset(3)), 1);
    // Field 5 gets no stored selection, and 0 selects its first entry.
    EXPECT_EQ(page.GetDlgItem(nid::Field(5)).GetCurSel(), 0);  // a stored 0 is "DISABLED"
}

TEST_F(NmeaTagsPageTest, EditsResetsAndTheRangeCheckBeforeSaving) {
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        // A new sentence resets its field selection to 0.
        EXPECT_TRUE(d.Select(nid::Sentence(1), 15));
        EXPECT_EQ(d.Target().GetDlgItem(nid::Field(1)).GetCurSel(), 0);
        EXPECT_EQ(page.m_anField[1], 0);
        EXPECT_TRUE(d.Select(nid::Field(1), 6));
        // Reset toggles between the mark '#' and '0'.
        EXPECT_TRUE(d.Click(nid::Reset(0)));
        EXPECT_EQ(page.m_astrTacReset[0], "0");
        EXPECT_EQ(d.Target().IsDlgButtonChecked(nid::Reset(0)), 0);
        EXPECT_TRUE(d.Click(nid::Reset(1)));
        EXPECT_EQ(page.m_astrTacReset[1], "#");
        EXPECT_TRUE(d.Type(nid::Clock(0), "13"));
        // Month 13 brings a 1 to 12 range box, and the sheet stays open.
        EXPECT_TRUE(d.Click(nid::kPrefSave));  // refused: month 13
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_TRUE(d.Type(nid::Clock(0), "11"));
        EXPECT_TRUE(d.Type(nid::TacDigit(2, 4), "5"));
        EXPECT_TRUE(d.Click(nid::kPrefSave));
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, ui::DataExchange::RangeMessage(1L, 12L));
    EXPECT_EQ(page.m_values.saveLabels, 1);
    EXPECT_EQ(page.m_values.sentence[1], 15);
    EXPECT_EQ(page.m_values.field[1], 6);
    const auto& settings = page.m_values.settings;
    EXPECT_EQ(settings[28], 11);
    EXPECT_EQ(settings[19], 5);
    // Reset 0 now stores '0' and reset 1 stores '#'.
    EXPECT_EQ(settings[7], '0');
    EXPECT_EQ(settings[14], '#');
    EXPECT_EQ(settings[0], 5);
}

// Midnight, minute 0 and second 0 can be entered; each clock field still refuses what lies past its ends.
TEST_F(NmeaTagsPageTest, ClockTakesEveryTimeOfDay) {
    struct Case {
        int item;  // month, day, year, hour, minute, second
        const char* typed;
        int low, high;  // the range a refusal names; 0, 0: taken
    };
    // Hour, minute and second take 0 and their top values; month and day refuse 0, and the year
    // refuses 100.
    const Case cases[] = {
        {3, "0", 0, 0},  {4, "0", 0, 0},   {5, "0", 0, 0},   {3, "23", 0, 0},   {4, "59", 0, 0},
        {5, "59", 0, 0}, {3, "24", 0, 23}, {4, "60", 0, 59}, {5, "60", 0, 59},  {0, "0", 1, 12},
        {1, "0", 1, 31}, {0, "12", 0, 0},  {1, "31", 0, 0},  {2, "100", 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + ": " + c.typed);
        // Each case uses its own host, sheet and page, so boxes and the ended state do not carry
        // over.
        TestHost host;
        ui::PropertySheet sheet{host, "Tavix Preferences"};
        CNMEATags page{host};
        // The copy of the fixture's values includes its pointer to labels.
        page.m_values = this->page.m_values;
        sheet.AddPage(page);
        host.ScriptNextDialog([&](ui::DialogDriver& d) {
            EXPECT_TRUE(d.Type(nid::Clock(c.item), c.typed));
            EXPECT_TRUE(d.Click(nid::kPrefOk));
            // A refusal leaves the sheet open; kPrefClose then ends it, and DoModal returns 0.
            if (!sheet.IsEnded()) d.Click(nid::kPrefClose);
        });
        const bool taken = c.low == 0 && c.high == 0;
        EXPECT_EQ(sheet.DoModal(), taken ? 1 : 0);
        if (taken) {
            EXPECT_TRUE(host.Boxes().empty());
            EXPECT_EQ(page.m_anClock[static_cast<std::size_t>(c.item)], std::atoi(c.typed));
        } else {
            ASSERT_EQ(host.Boxes().size(), 1u);
            EXPECT_EQ(host.Boxes()[0].text, ui::DataExchange::RangeMessage(long{c.low}, long{c.high}));
        }
    }
}

// Values from the labels file that the page's checks refuse (a labels file holding 0 for the month, a
// minute tens digit of 7) leave the page usable: one message names them, leaving the page keeps them
// as they were, and only a value the user types is checked.
TEST_F(NmeaTagsPageTest, ValuesFromTheFileOutsideTheRangesAreNamedAndKept) {
    auto& settings = page.m_values.settings;
    settings[0] = 30;  // UTC adjustment
    settings[5] = 7;   // tachometer 0, minute tens
    settings[28] = 0;  // month
    settings[27] = 0;  // day
    // The expected settings after leaving: the file's values, with the fixture's 'x' at byte 14
    // read back as '0'.
    auto given = settings;
    given[14] = '0';  // the fixture's "x" is no mark
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        // The box naming the refused values is shown as the page opens, before the script runs.
        const auto boxes = host.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "NMEA TAGS");
        const std::string& text = boxes[0].text;
        for (const char* named :
             {"UTC Time Adjust: \"30\" (an integer between 0 and 23)",
              "Tac 0 minute tens: \"7\" (an integer between 0 and 5)",
              "Month: \"0\" (an integer between 1 and 12)", "Day: \"0\" (an integer between 1 and 31)"})
            EXPECT_NE(text.find(named), std::string::npos) << named << " in " << text;
        // The year, 26, is within its range, so it is not named.
        EXPECT_EQ(text.find("Year"), std::string::npos);
        EXPECT_TRUE(d.Type(nid::Clock(0), "13"));
        EXPECT_TRUE(d.Click(nid::kPrefOk));
        EXPECT_FALSE(sheet.IsEnded());
        // The file's 0 is accepted again because only values the user types are checked.
        EXPECT_TRUE(d.Type(nid::Clock(0), "0"));  // back to the value the file gave
        EXPECT_TRUE(d.Click(nid::kPrefOk));
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_EQ(host.Boxes()[1].text, ui::DataExchange::RangeMessage(1L, 12L));
    // Every value from the file, refused or not, is kept unchanged.
    EXPECT_EQ(page.m_values.settings, given);
}

}  // namespace
