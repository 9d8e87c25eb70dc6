// The flash loader against the simulated unit: the whole exchange of a table file and of a table
// image over a pseudo-terminal and a loopback gateway, and the files and units it must refuse before
// anything on the unit is erased.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"
#include "unit/FlashHex.h"

using namespace std::chrono_literals;

namespace {

std::string LabelsTable(int lines) {
    // The header claims 128 labels of 8 bytes at 0x6800, and lines sets how many label lines
    // follow, which may be fewer.
    std::string text = "[TABLE][6800][8][128]\r\n";
    for (int i = 0; i < lines; ++i) {
        char line[32];
        // Each label is exactly 8 characters, "LABEL" plus three digits.
        std::snprintf(line, sizeof line, "db 'LABEL%03d'\r\n", i);
        text += line;
    }
    return text;
}

class FlashLoader : public ::testing::Test {
  protected:
    void ConnectPty() {
        ASSERT_TRUE(unit.StartPty()) << unit.Error();
        const std::string settings = dir.File("tavix.ini");
        // The settings file maps COM6 to the simulated unit's pseudo-terminal.
        ASSERT_TRUE(MapComPort(settings, 6, unit.PtyPath()));
        dlg->m_strSettingsPath = settings;
        dlg->m_nComPort = 5;  // COM6
        dlg->m_nConnectionType = 0;
        {
            std::lock_guard data(dlg->m_mxData);
            dlg->m_nSerialBufferSize = 16;  // a reader that read now would take the unit's replies
        }
        Connect();
    }
    void ConnectTcp() {
        ASSERT_TRUE(unit.StartTcp()) << unit.Error();
        dlg->m_strIPAddress = "127.0.0.1";
        dlg->m_nTcpPort = unit.Port();
        dlg->m_nConnectionType = 1;
        Connect();
    }
    void Connect() {
        dlg->m_nReaderSleepMs = 5;
        // The connect button toggles: pressed here it connects, and in TearDown it disconnects.
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        ASSERT_TRUE(unit.WaitForPeer(3s));
        // Boxes from connecting are cleared so each test sees only those of the load.
        host.ClearRecord();
    }
    void TearDown() override {
        if (dlg->m_bConnected) dlg->OnBnClickedConnect();
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    TestHost host;
    sim::SimUnit unit;
    // The dialog starts on page 3 so that a finished load can be seen resetting it to page 0.
    std::unique_ptr<CData_ViewerDlg> dlg = [this] {
        auto d = std::make_unique<CData_ViewerDlg>(host);
        d->m_strProjectDir = dir.Path() + "/";
        d->m_strStatus2 = " Page 3";
        d->m_nCurPage = 3;
        return d;
    }();
};

}  // namespace

TEST_F(FlashLoader, TableGoesToTheUnitOverTheComPort) {
    ConnectPty();
    dir.Write("labels.txt", LabelsTable(128));
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("labels.txt", "");

    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure you want to  Flash Data?",
                                                    "Loaded Flash: bytes =1024"}));
    // 4 control commands, 64 records for the 1024 bytes of labels, and the end record.
    ASSERT_TRUE(unit.WaitForCommands(4 + 64 + 1, 3s));
    const std::vector<std::string> commands = unit.Commands();
    ASSERT_EQ(commands.size(), 4u + 64u + 1u);
    // Two sync requests, the erase for pages 0x34 to 0x36, then E, all before any record.
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              (std::vector<std::string>{"$PZRQC,P", "$PZRQC,P", "  *3436", "$PZRQC,E"}));
    std::vector<std::uint8_t> first;
    for (char c : std::string("LABEL000LABEL001")) first.push_back(static_cast<std::uint8_t>(c));
    // The first record carries LABEL000 and LABEL001.
    EXPECT_EQ(commands[4], unit::HexRecordLine(0x6800, first.data(), 16));
    EXPECT_EQ(commands[67].substr(0, 9), ":106BF000");
    EXPECT_EQ(commands.back(), ":00000001FF");
    // The stream must end with the end record, CR LF and two NUL bytes; the explicit length 15
    // keeps the NULs.
    const std::string end(":00000001FF\r\n\0\0", 15);
    const auto endArrived = [&] {
        const std::string received = unit.Received();
        return received.size() >= end.size() &&
               received.compare(received.size() - end.size(), end.size(), end) == 0;
    };
    // Flashing state and page are checked only once the last bytes have arrived.
    EXPECT_TRUE(testsupport::Eventually(endArrived));
    EXPECT_EQ(dlg->m_bFlashing, 0);
    EXPECT_EQ(dlg->m_nCurPage, 0);
    EXPECT_EQ(dlg->m_strStatus2, " Page 0");
}

TEST_F(FlashLoader, ImageGoesToTheUnitOverTheGatewayWithTheChosenAddress) {
    // The simulated unit answers as for an image, so the erase prompt appears.
    unit.SetAnswers(sim::FlashImageAnswers());
    ConnectTcp();
    dir.Write("TVOPTION.HEX",
              "[ZRQHEXFLASH]\n*3C40\n:1078000041424344454647484142434445464748"
              "30\n"
              ":1078100041424344454647484142434445464748"
              "20\n:00000001FF\r");
    // Two Yes answers, one to confirm the load and one to erase the pages.
    host.AnswerNext(ui::IDYES);
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("TVOPTION.HEX", "");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure you want to  Flash Data?",
                                                    "Erase and Flash Data? \n\r ERASE PAGES OK  ",
                                                    "Erased Flash Memory", "Loaded Flash: bytes =32"}));
    ASSERT_TRUE(unit.WaitForCommands(8, 3s));
    // The image's end record reaches the unit twice.
    EXPECT_EQ(unit.Commands(), (std::vector<std::string>{"$PZRQC,P", "$PZRQC,P", "  *3C40", "$PZRQC,E",
                                                         ":107800004142434445464748414243444546474830",
                                                         ":107810004142434445464748414243444546474820",
                                                         ":00000001FF", ":00000001FF"}));
    EXPECT_EQ(dlg->m_bFlashing, 0);
}

TEST_F(FlashLoader, BadFileChangesNothingOnTheUnit) {
    ConnectPty();
    // A cut record, an erase line without '*', a table line without db, and an unknown file type.
    const std::pair<const char*, std::string> files[] = {
        {"bad.hex",
         "[ZRQHEXFLASH]\n*3C40\n:10780000414243444546474841424344454647483"
         "0\n:1078100041\n"},
        {"norange.hex", "[ZRQHEXFLASH]\n3C40\n:00000001FF\r"},
        {"odd.txt", "[TABLE][6800][8][128]\ndb 'LABEL000'\nLABEL001\n"},
        {"what.txt", "hello\n"},
    };
    for (const auto& [name, text] : files) {
        dir.Write(name, text);
        host.ClearRecord();
        dlg->LoadFlashFile(name, "");
        ASSERT_EQ(host.Boxes().size(), 1u) << name;
        EXPECT_EQ(host.Boxes()[0].caption, "Error");
    }
    // Every file was refused before the first sync command went out.
    EXPECT_EQ(unit.Received(), "");
    EXPECT_EQ(dlg->m_bFlashing, 0);
}

TEST_F(FlashLoader, UnitThatNeverAnswersEndsWithoutErasing) {
    // With no answers, the unit never replies.
    unit.SetAnswers({});
    ConnectPty();
    dir.Write("labels.txt", LabelsTable(2));
    host.AnswerNext(ui::IDYES);
    const auto start = std::chrono::steady_clock::now();
    dlg->LoadFlashFile("labels.txt", "");
    // The load has to give up within 5 seconds instead of waiting for a reply.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(BoxTexts().back(), "Error sync with device");
    unit.WaitForCommands(2, 3s);
    // Only the two sync requests were sent; no erase command followed.
    EXPECT_EQ(unit.Commands(), (std::vector<std::string>{"$PZRQC,P", "$PZRQC,P"})) << unit.Received();
    EXPECT_EQ(dlg->m_bFlashing, 0);
}

TEST_F(FlashLoader, RecordNotEchoedStopsTheLoad) {
    std::vector<sim::AnswerRule> rules = sim::DefaultAnswers();
    // Placed first so that this rule answers the record at 0x6810 with a reply other than its
    // echo.
    rules.insert(rules.begin(), {":106810", "RECORD  6666 OK", sim::AnswerRule::Stream::Keep});
    unit.SetAnswers(rules);
    ConnectPty();
    // 8 labels make 4 records.
    dir.Write("labels.txt", LabelsTable(8));
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("labels.txt", "");
    EXPECT_EQ(BoxTexts().back(), "Error Writing to device \n\r RECORD  6666 OK ");
    ASSERT_TRUE(unit.WaitForCommands(6, 3s));
    // Two sync requests, the erase, E, the record at 0x6800 and the one that was not echoed.
    EXPECT_EQ(unit.Commands().size(), 6u);  // no further record and no end record
}

TEST_F(FlashLoader, NothingStartsWithoutALinkOrAFile) {
    // Without a link, the file is not even looked at.
    dlg->LoadFlashFile("labels.txt", "");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Not connected to unit"}));
    ConnectPty();
    dlg->LoadFlashFile("", "");
    dlg->LoadFlashFile("missing.txt", "");
    // A path through a missing directory fails the same way as a missing file.
    dlg->LoadFlashFile("No such/labels.txt", "");
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"No Flash file path specified", "Could not Open Flash File",
                                        "Could not Open Flash File"}));
    EXPECT_EQ(unit.Received(), "");
}
