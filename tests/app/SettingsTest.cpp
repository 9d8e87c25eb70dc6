#include <gtest/gtest.h>

#include "app/CData_ViewerDlg.h"
#include "app/Settings.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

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

    void Read(std::initializer_list<Stored> values) {
        auto store = io::SettingsStore::OpenFile(Ini());
        for (const auto& v : values) store->WriteString(v.name, std::to_string(v.value));
        store->Sync();
        dlg.SetDefaultSettings();
        dlg.ReadRegistrySettings(*store);
        dlg.ApplySettingIndexes();
    }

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
    EXPECT_FALSE(f.dlg.ReadRegistrySettings(*store, &path));
    EXPECT_EQ(path, "");
}

// Each stored value, what the working field becomes, and what is written back at shut-down.
TEST(Settings, ClampsSplitsAndIndexTables) {
    struct Case {
        Stored stored;
        std::function<int(const CData_ViewerDlg&)> field;
        int expected;
        long long writtenBack;
    };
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
        SettingsFixture f;
        f.Read({c.stored});
        EXPECT_EQ(c.field(f.dlg), c.expected);
        EXPECT_EQ(f.Written(c.stored.name), c.writtenBack);
    }
}

TEST(Settings, TouchOffWritesTheStatusWithoutBitSeven) {
    SettingsFixture f;
    f.Read({{"ShowCOMStatus", 0x81}});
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

    f.dlg.m_strProjectDir = "/boat/other/";
    f.dlg.m_strProjectFile = "second.zrp";
    f.dlg.WriteRegistrySettings(*store);
    auto again = io::SettingsStore::OpenFile(f.Ini());
    ASSERT_TRUE(again->ReadString("ProjectFilePath", path));
    EXPECT_EQ(path, "/boat/other/second.zrp");
}

}  // namespace
