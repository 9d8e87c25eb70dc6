/*
 * Runs the settings round trip of CData_ViewerDlg against a settings file in a temporary folder.
 * Values go into an io::SettingsStore, are read into a freshly defaulted window object and are
 * turned from stored indexes into working values. They are then written back through a second
 * store opened on the same file. The fixture fixes the order SetDefaultSettings,
 * ReadRegistrySettings, ApplySettingIndexes, so a value absent from the file keeps its default.
 * Table-driven cases pin the clamping, bit splits and index tables, and a forked child checks the
 * error shown when the disk refuses the shut-down write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/CData_ViewerDlg.h"
#include "app/Settings.h"
#include "app/StartupLoad.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

// One stored entry, whose number is written to the store as decimal text, so negative and
// out-of-range values reach the reader as a hand-edited file would hold them.
struct Stored {
    const char* name;
    long long value;
};

// A window object that read a store holding exactly the given values.
struct SettingsFixture {
    TempDir dir;
    TestHost host;
    CData_ViewerDlg dlg{host};

    std::string Ini() const { return dir.File("tavix.ini"); }

    // Each value is synced to the file before the read, and defaults are set first, so any name
    // not in the list keeps its default.
    void Read(std::initializer_list<Stored> values) {
        auto store = io::SettingsStore::OpenFile(Ini());
        for (const auto& v : values) store->WriteString(v.name, std::to_string(v.value));
        store->Sync();
        dlg.SetDefaultSettings();
        dlg.ReadRegistrySettings(*store);
        // Turns read indexes into working values, e.g. the default baud index 4 into the rate
        // 38400 that the first test expects.
        dlg.ApplySettingIndexes();
    }

    // Writes through one store, then reads through a new store opened after the first is
    // destroyed, so the number checked is what reached the file; -12345 comes back only with a
    // failed expectation.
    std::int32_t Written(const char* name) {
        {
            auto store = io::SettingsStore::OpenFile(Ini());
            dlg.WriteRegistrySettings(*store);
        }
        auto store = io::SettingsStore::OpenFile(Ini());
        std::int32_t v = -12345;
        EXPECT_TRUE(store->ReadDword(name, v)) << name;
        return v;
    }
};

TEST(Settings, MissingValuesKeepTheDefaults) {
    SettingsFixture f;
    f.Read({});
    EXPECT_EQ(f.dlg.m_nBaudIndex, 4);
    EXPECT_EQ(f.dlg.m_nBaudRate, 38400);
    EXPECT_EQ(f.dlg.m_nComPort, 1);
    EXPECT_EQ(f.dlg.m_nCaptureSeconds, 1);
    EXPECT_EQ(f.dlg.m_nDisplayScale, 100);
    EXPECT_EQ(f.dlg.m_nTcpPort, 10001);
    EXPECT_EQ(f.dlg.m_nTcpBufferSize, 500);
    EXPECT_EQ(f.dlg.m_nSerialBufferSize, 700);
    EXPECT_EQ(f.dlg.m_nUsbBufferSize, 600);
    EXPECT_EQ(f.dlg.m_nUsbBaudRate, 57800);  // index 5 of the USB table
    EXPECT_EQ(f.dlg.m_strIPAddress, app::kFactoryIpAddress);
    std::string path = "unchanged";
    auto store = io::SettingsStore::OpenFile(f.Ini());
    // With no ProjectFilePath stored, the read reports false and still clears the caller's path.
    EXPECT_FALSE(f.dlg.ReadRegistrySettings(*store, &path));
    EXPECT_EQ(path, "");
}

// Each stored value, what the working field becomes, and what is written back at shut-down.
TEST(Settings, ClampsSplitsAndIndexTables) {
    // field picks the working value, packing two fields as high*1000+low where one stored number
    // splits in two; writtenBack is what the next shut-down stores under the same name.
    struct Case {
        Stored stored;
        std::function<int(const CData_ViewerDlg&)> field;
        int expected;
        long long writtenBack;
    };
    // Worked example: ShowCOMStatus 0x81 gives touch mode 1 and status 1, so 1*1000+1 = 1001, and
    // writing recombines them to 0x81; USBBaudRate -1 runs at 9600 but is stored again as 2.
    const std::vector<Case> cases = {
        {{"DisplayScale", 0}, [](auto& d) { return d.m_nDisplayScale; }, 100, 100},
        {{"DisplayScale", -5}, [](auto& d) { return d.m_nDisplayScale; }, 100, 100},
        {{"DisplayScale", 1}, [](auto& d) { return d.m_nDisplayScale; }, 1, 1},
        {{"DisplayScale", 250}, [](auto& d) { return d.m_nDisplayScale; }, 200, 200},
        {{"ShowCOMStatus", 0x81},
         [](auto& d) { return d.m_bTouchMode * 1000 + d.m_nShowComStatus; },
         1001,
         0x81},
        {{"ConnectionType", 0x83},
         [](auto& d) { return d.m_nAutoConnect * 1000 + d.m_nConnectionType; },
         0x80 * 1000 + 3,
         0x83},
        {{"CaptureInterval", 9}, [](auto& d) { return d.m_nCaptureSeconds; }, 1, 9},
        {{"CaptureInterval", 8}, [](auto& d) { return d.m_nCaptureSeconds; }, 600, 8},
        {{"CaptureInterval", -3},
         [](auto& d) { return d.m_nCaptureIndex * 1000 + d.m_nCaptureSeconds; },
         0,
         0},
        {{"USBBaudRate", -1}, [](auto& d) { return d.m_nUsbBaudRate; }, 9600, 2},
        {{"USBBaudRate", 14}, [](auto& d) { return d.m_nUsbBaudRate; }, 115200, 14},
        {{"USBBaudRate", 9}, [](auto& d) { return d.m_nUsbBaudRate; }, 4800, 9},
        {{"BaudRate", 7}, [](auto& d) { return d.m_nBaudRate; }, 210400, 7},
        {{"BaudRate", -2}, [](auto& d) { return d.m_nBaudRate; }, 2400, 0},
        {{"BaudRate", 8}, [](auto& d) { return d.m_nBaudRate; }, 38400, 8},
        {{"BaudRate", 4294967295LL}, [](auto& d) { return d.m_nBaudIndex; }, 0, 0},
        {{"TCPPort", 2000}, [](auto& d) { return d.m_nTcpPort; }, 2000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored.name) + "=" + std::to_string(c.stored.value));
        // A fresh fixture per case, so no file or field carries over between cases.
        SettingsFixture f;
        f.Read({c.stored});
        EXPECT_EQ(c.field(f.dlg), c.expected);
        EXPECT_EQ(f.Written(c.stored.name), c.writtenBack);
    }
}

// Every stored number at the extremes a damaged or hand-edited file may hold: what the program then
// works with stays inside what the CONNECT page allows (or what the value's table can look up), so no
// later arithmetic on it overflows and no port number is silently cut.
TEST(Settings, ExtremeValuesAreClampedOrRefusedAtLoad) {
    // Raw strings, so the non-number and both 32-bit limits reach the parser unchanged; each row's
    // expected array follows this order.
    const std::array<const char*, 6> stored = {"0", "-1", "65536", "2147483647", "-2147483648", "text"};
    struct Row {
        const char* name;
        std::function<int(const CData_ViewerDlg&)> field;
        std::array<int, 6> expected;  // for each stored value above, in order
    };
    // First row read across: 0, -1 and -2147483648 give 2400, while 65536, 2147483647 and text
    // give the default 38400.
    const std::vector<Row> rows = {
        {"BaudRate", [](auto& d) { return d.m_nBaudRate; }, {2400, 2400, 38400, 38400, 2400, 38400}},
        {"ComPort", [](auto& d) { return d.m_nComPort; }, {0, 1, 1, 1, 1, 1}},
        {"CaptureInterval", [](auto& d) { return d.m_nCaptureSeconds; }, {0, 0, 1, 1, 0, 1}},
        {"DisplayType",
         [](auto& d) { return app::BoundedDisplayType(d.m_nDisplayType); },
         {0, 5, 5, 5, 5, 0}},
        {"DisplayScale", [](auto& d) { return d.m_nDisplayScale; }, {100, 100, 200, 200, 100, 100}},
        {"ShowCOMStatus",
         [](auto& d) { return d.m_bTouchMode * 1000 + d.m_nShowComStatus; },
         {0, 1127, 0, 1127, 0, 0}},
        {"TCPPort", [](auto& d) { return d.m_nTcpPort; }, {0, 10001, 10001, 10001, 10001, 10001}},
        {"ConnectionType",
         [](auto& d) { return d.m_nAutoConnect * 1000 + d.m_nConnectionType; },
         {0, 128127, 0, 128127, 0, 0}},
        {"TCPBufferSize", [](auto& d) { return d.m_nTcpBufferSize; }, {10, 10, 2000, 2000, 10, 500}},
        {"SerialBufferSize", [](auto& d) { return d.m_nSerialBufferSize; }, {200, 200, 1500, 1500, 200, 700}},
        {"USBDeviceNumber", [](auto& d) { return d.m_nUsbDevice; }, {0, 0, 0, 0, 0, 0}},
        {"USBBufferSize", [](auto& d) { return d.m_nUsbBufferSize; }, {10, 10, 2000, 2000, 10, 600}},
        {"USBBaudRate", [](auto& d) { return d.m_nUsbBaudRate; }, {2400, 9600, 2400, 210400, 9600, 57800}},
    };
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < stored.size(); ++i) {
            SCOPED_TRACE(std::string(row.name) + "=" + stored[i]);
            SettingsFixture f;
            {
                auto store = io::SettingsStore::OpenFile(f.Ini());
                store->WriteString(row.name, stored[i]);
                store->Sync();
                f.dlg.SetDefaultSettings();
                f.dlg.ReadRegistrySettings(*store);
                f.dlg.ApplySettingIndexes();
            }
            EXPECT_EQ(row.field(f.dlg), row.expected[i]);
            // A value taken is what the next shut-down stores, so a refused one does not come back.
            if (std::string(row.name) == "TCPPort" || std::string(row.name) == "ComPort") {
                EXPECT_EQ(f.Written(row.name), row.expected[i]);
            }
        }
    }
}

// Settings that cannot be written at shut-down are told, not lost unseen: a folder that is no folder
// (the store cannot be opened) and a full disk (a file size limit in a child process, with SIGXFSZ
// ignored so the write itself fails).
TEST(Settings, ShutDownTellsWhenTheSettingsCannotBeSaved) {
    {
        TempDir dir;
        // A plain file named config stands where a folder is needed, so the path beneath it cannot
        // be opened.
        dir.Write("config", "");
        TestHost host;
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = dir.File("config/tavix.ini");
        dlg.OnDestroy();
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].caption + ": " + host.Boxes()[0].text,
                  "Error: Could not Open File " + dir.File("config/tavix.ini"));
    }
    TempDir dir;
    dir.Write("tavix.ini", "");
    const std::string expected = "Error: Error Writing to file " + dir.File("tavix.ini");
    // The file size limit and the ignored signal are set only in a forked child, leaving the test
    // process untouched.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ui::ScriptedHost host;
        CData_ViewerDlg dlg{host};
        dlg.m_strSettingsPath = dir.File("tavix.ini");
        dlg.OnDestroy();
        // The child reports only through its exit code; _exit skips the copied exit handlers and
        // stdio buffers.
        const bool told =
            host.Boxes().size() == 1 && host.Boxes()[0].caption + ": " + host.Boxes()[0].text == expected;
        ::_exit(told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a settings write the disk refused went untold";
}

TEST(Settings, TouchOffWritesTheStatusWithoutBitSeven) {
    SettingsFixture f;
    f.Read({{"ShowCOMStatus", 0x81}});
    // With touch mode cleared after the read, the written status loses bit seven: 0x81 goes out as
    // 0x01.
    f.dlg.m_bTouchMode = 0;
    EXPECT_EQ(f.Written("ShowCOMStatus"), 0x01);
}

TEST(Settings, StringsAndProjectPath) {
    SettingsFixture f;
    {
        auto store = io::SettingsStore::OpenFile(f.Ini());
        store->WriteString("IPAddress", "127.0.0.1");
        store->WriteString("ProjectFilePath", "/boat/project/main.zrp");
    }
    auto store = io::SettingsStore::OpenFile(f.Ini());
    std::string path;
    EXPECT_TRUE(f.dlg.ReadRegistrySettings(*store, &path));
    EXPECT_EQ(f.dlg.m_strIPAddress, "127.0.0.1");
    EXPECT_EQ(path, "/boat/project/main.zrp");

    // ProjectFilePath is written as the folder joined with the file name, the folder already
    // ending in a slash here.
    f.dlg.m_strProjectDir = "/boat/other/";
    f.dlg.m_strProjectFile = "second.zrp";
    f.dlg.WriteRegistrySettings(*store);
    auto again = io::SettingsStore::OpenFile(f.Ini());
    ASSERT_TRUE(again->ReadString("ProjectFilePath", path));
    EXPECT_EQ(path, "/boat/other/second.zrp");
}

}  // namespace
