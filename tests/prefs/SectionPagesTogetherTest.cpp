// The pages that rewrite their own section of one options file keep each other's sections.
#include <gtest/gtest.h>

#include "PageTestSupport.h"
#include "prefs/AlarmProperty.h"
#include "prefs/GaugeChanels.h"
#include "prefs/N2kTags.h"
#include "support/TestHost.h"

namespace {

TEST(SectionPages, SavesInOneSheetRunKeepEachOthersSections) {
    TestHost host;
    TempDir dir;
    const prefs::OptionsImage start = PatternImage();
    dir.Write("opt.txt", prefs::OptionsFileBytes(start));
    const std::string folder = dir.Path() + "/";

    ui::PropertySheet sheet(host, "Tavix Preferences");
    CN2KTags n2k(host);
    GaugeChanels channels(host);
    CAlarmProperty alarms(host);
    n2k.m_values.optionsFile = channels.m_values.tableFile = alarms.m_values.tableFile = "opt.txt";
    n2k.m_values.projectDir = channels.m_values.projectDir = alarms.m_values.projectDir = folder;
    std::copy_n(start.begin() + 256, 80, n2k.m_values.bytes.begin());
    sheet.AddPage(n2k);
    sheet.AddPage(channels);
    sheet.AddPage(alarms);

    host.ScriptNextDialog([](ui::DialogDriver& d) {
        EXPECT_TRUE(d.Select(prefs::n2k_ids::Pgn(3), 4));  // a fluid level: its capacity is shown
        EXPECT_TRUE(d.Type(prefs::n2k_ids::Scale(3), "513"));
        EXPECT_TRUE(d.Click(prefs::n2k_ids::kPrefSave));
        EXPECT_TRUE(d.SelectTab("CHANNELS"));
        EXPECT_TRUE(d.Type(prefs::channel_ids::OutputEdit(2), "9"));
        EXPECT_TRUE(d.Click(prefs::channel_ids::kPrefSave));
        EXPECT_TRUE(d.SelectTab("ALARMS"));
        EXPECT_TRUE(d.Type(prefs::alarm_ids::High(15), "250"));
        EXPECT_TRUE(d.Click(prefs::alarm_ids::kPrefSave));
        EXPECT_TRUE(d.Click(prefs::alarm_ids::kPrefClose));
    });
    EXPECT_EQ(sheet.DoModal(), 0);

    prefs::OptionsImage want = start;
    want[256 + 32 + 6] = 513 >> 8;
    want[256 + 33 + 6] = 513 & 0xFF;
    want[256 + 6] = 0x40;  // PGN 4, instance 0, its first parameter
    want[256 + 7] = 0;
    // The channel section is written from what the rows show: bits a row does not show go.
    for (std::size_t k = 0; k < 16; ++k) {
        const auto in = prefs::ShowInput(start[32 + k]);
        want[32 + k] = prefs::SaveInput(in.number, in.nmea);
        const auto out = prefs::ShowOutput(start[48 + k]);
        want[48 + k] = prefs::SaveOutput(k == 2 ? 9 : out.number, out.kind);
    }
    // The alarm section is written whole from the page: the unused bytes become 0.
    const auto alarmTable = alarms.AlarmTable();
    std::copy(alarmTable.begin(), alarmTable.end(), want.begin() + 64);
    EXPECT_EQ(want[64 + 31], 250);
    EXPECT_TRUE(dir.Read("opt.txt") == prefs::OptionsFileBytes(want));
    EXPECT_EQ(host.Boxes().size(), 3u);
}

}  // namespace
