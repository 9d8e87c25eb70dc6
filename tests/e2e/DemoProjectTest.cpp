// The demo project of examples/demo: the committed files are what tools/make-demo writes, the whole
// project (with the theme's bitmaps made by tools/theme-art) loads through the program's readers
// without a single box, and the demo stream gives every gauge of the first page a value.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "platform/gfx/Bmp.h"
#include "platform/io/SettingsStore.h"
#include "platform/io/TextFile.h"
#include "platform/ui/PropertySheet.h"
#include "support/DemoProject.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

const std::string kDemoDir = DemoProjectSource();

struct KeepCurrentDirectory {
    std::string dir = fs::current_path().string();
    ~KeepCurrentDirectory() { fs::current_path(dir); }
};

int RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string Bytes(const std::string& path) {
    return io::ReadFileBytes(path, io::kLogFileLimit).value_or("<missing>");
}

TEST(DemoProject, CommittedFilesAreWhatMakeDemoWrites) {
    TempDir out;
    std::string command = "'";
    command.append(ToolPath("make-demo")).append("' '").append(out.Path()).append("'");
    ASSERT_EQ(RunQuietly(command), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(Bytes(entry.path().string()), Bytes(kDemoDir + "/" + name))
            << name << " differs from what make-demo writes; run make-demo examples/demo";
        ++files;
    }
    // Project, labels, pages, options, 12 calibration tables, theme and stream.
    EXPECT_EQ(files, 18);
}

// The project copied to a scratch folder with the theme's bitmaps made there, as scripts/run-demo does.
struct DemoCopy {
    KeepCurrentDirectory keep;
    TempDir config, project;
    TestHost host;
    CData_ViewerDlg dlg{host};

    DemoCopy() {
        EXPECT_TRUE(CopyDemoProject(project.Path()));
        io::SettingsStore::OpenFile(config.File("tavix.ini"))
            ->WriteString("ProjectFilePath", project.File("demo.zrp"));
        dlg.m_strSettingsPath = config.File("tavix.ini");
    }
};

TEST(DemoProject, LoadsWithoutABox) {
    DemoCopy demo;
    auto& dlg = demo.dlg;
    ASSERT_TRUE(dlg.OnInitDialog());
    for (const auto& box : demo.host.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;

    EXPECT_EQ(dlg.m_astrLabel[0], "RPM     ");
    EXPECT_EQ(dlg.m_astrSwitchName[0], "NAV LTS ");
    EXPECT_EQ(dlg.m_nPageCount, 4);
    EXPECT_EQ(dlg.m_nDisplayType, 14);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dlg.m_astrCalFile[i], "cal" + std::to_string(i) + ".txt");
    // The theme: every bitmap found, the demo's colours and its own anchors for the demo's layout.
    for (const auto& path : dlg.m_astrThemeBitmap) EXPECT_TRUE(fs::exists(path)) << path;
    for (const auto& style : dlg.m_aGaugeStyle)
        EXPECT_TRUE(fs::exists(style.m_strBitmap)) << style.m_strBitmap;
    EXPECT_EQ(dlg.m_clrGrid, gfx::Rgb(40, 60, 110));
    EXPECT_EQ(dlg.m_anThemeCellX[14][2], 560);
    EXPECT_NE(dlg.m_anThemeCellY[6][6], 0);  // a layout whose built-in section is empty
    // Channels 10 and 11 are calibrated, through tables whose middle entries are interpolated.
    EXPECT_EQ(dlg.m_abChannelCfg[16 + 10] & 0x80, 0x80);
    EXPECT_EQ(dlg.m_abChannelCfg[16 + 11] & 0x80, 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dlg.m_tblCal[10][8 * 128]), 8), "30.1  80");
    EXPECT_EQ(dlg.m_bWebSnapshot, 1);

    const std::string before = demo.project.Read("demo.zrp");
    dlg.OnDestroy();
    EXPECT_EQ(demo.project.Read("demo.zrp"), before);
}

// The demo's indicator lights with its value: the theme gives it an off and an on frame that differ,
// where the built-in plate has only the one.
TEST(DemoProject, TheIndicatorHasAnOffAndAnOnFrame) {
    DemoCopy demo;
    ASSERT_TRUE(demo.dlg.OnInitDialog());
    const GaugeStyle& style =
        demo.dlg.m_aGaugeStyle[static_cast<std::size_t>(LookOfKind(GaugeKind::Indicator).record)];
    EXPECT_EQ(style.m_nFrames, 2);
    const auto strip = gfx::LoadBmpFile(style.m_strBitmap);
    ASSERT_TRUE(strip) << style.m_strBitmap;
    ASSERT_EQ(strip->Width(), 2 * style.m_nWidth);
    ASSERT_EQ(strip->Height(), style.m_nHeight);
    const auto frame = [&](int n) {
        return strip->Crop(gfx::Rect::FromSize(n * style.m_nWidth, 0, style.m_nWidth, style.m_nHeight));
    };
    EXPECT_NE(frame(0), frame(1));
    EXPECT_EQ(
        DefaultGaugeStyles()[static_cast<std::size_t>(LookOfKind(GaugeKind::Indicator).record)].m_nFrames, 1);
    // With two frames its level follows the reading, so the stream lights it (its name in the value
    // style) and puts it out again.
    int indicator = -1;
    for (int slot = 0; slot < 16; ++slot)
        if ((demo.dlg.m_abPageKind[0][slot] & 0x0F) == GaugeKind::Indicator) indicator = slot;
    ASSERT_GE(indicator, 0);
    auto stream = io::TextReader::FromBytes(Bytes(kDemoDir + "/demo-stream.txt"));
    std::set<int> levels;
    std::string line, chunk;
    for (bool more = true; more;) {
        chunk.clear();
        for (int i = 0; i < 30 && (more = stream.ReadLine(line, 200)); ++i) chunk += line + "\r\n";
        demo.dlg.ParseXdrSentences(chunk);
        demo.dlg.ParsePzrqnSentences(chunk);
        if (demo.dlg.m_anDrawKind[indicator] == GaugeKind::Indicator)
            levels.insert(demo.dlg.m_anDrawLevel[indicator]);
    }
    EXPECT_EQ(levels, (std::set<int>{0, 1}));
    demo.dlg.OnDestroy();
}

// A fresh demo's preferences take what they show: every page can be left without a message.
TEST(DemoProject, EveryPreferencesPageTakesTheDemoAsItIs) {
    DemoCopy demo;
    ASSERT_TRUE(demo.dlg.OnInitDialog());
    demo.host.ScriptNextDialog([](ui::DialogDriver& d) {
        ui::PropertySheet* sheet = d.GetDialog().AsSheet();
        for (int i = 0; i < sheet->GetPageCount(); ++i) EXPECT_TRUE(d.SelectTab(i)) << d.LastRefusal();
        EXPECT_TRUE(d.SelectTab(0)) << d.LastRefusal();
        d.Escape();
    });
    demo.dlg.OnBnClickedDisplay();
    for (const auto& box : demo.host.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

TEST(DemoProject, StreamGivesEveryGaugeOfTheFirstPageAValue) {
    DemoCopy demo;
    auto& dlg = demo.dlg;
    ASSERT_TRUE(dlg.OnInitDialog());
    // Three seconds of the stream, a second at a time, through the two text decoders.
    auto stream = io::TextReader::FromBytes(Bytes(kDemoDir + "/demo-stream.txt"));
    std::string line;
    for (int second = 0; second < 3; ++second) {
        std::string chunk;
        for (int i = 0; i < 30 && stream.ReadLine(line, 200); ++i) chunk += line + "\r\n";
        dlg.ParseXdrSentences(chunk);
        dlg.ParsePzrqnSentences(chunk);
    }
    for (int slot = 0; slot < 16; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(dlg.m_anDrawKind[slot], dlg.m_abPageKind[0][slot] & 0x0F);
        EXPECT_GT(dlg.m_aszSlotValueText[slot][8], 0) << "no value reached this slot";
        EXPECT_EQ(dlg.m_anDrawX[slot], dlg.m_anCellX[dlg.m_abPageCell[0][slot]]);
    }
    // The calibrated depth shows feet from its table, not the raw level the sender gave.
    const std::string depth(dlg.m_aszSlotValueText[10].data(), 4);
    EXPECT_EQ(depth[2], '.') << depth;
    EXPECT_EQ(dlg.m_strStatus, "connected to Pelvorin.Net ");
    EXPECT_EQ(dlg.m_strStatus2.rfind("N2K: Link Time 08:15:0", 0), 0u) << dlg.m_strStatus2;
    dlg.OnDestroy();
}

}  // namespace
