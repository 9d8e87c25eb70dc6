#pragma once
// A main window object on the headless host, linked to the simulated unit over loopback TCP or a
// pseudo-terminal COM port, with the main window's switch, STOP and PAGE buttons on a bare dialog so
// that their pictures can be read back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/MainWindow.h"
#include "links/ReaderCycle.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/BitmapButton.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"

namespace unittest {

using namespace std::chrono_literals;

// Readers set titles from their own thread.
struct TitleSink : links::CycleSink {
    void SetTitle(const std::string& title) override {
        std::lock_guard lock(mx);
        titles.push_back(title);
    }
    std::vector<std::string> Titles() const {
        std::lock_guard lock(mx);
        return titles;
    }
    std::string LastTitle() const {
        std::lock_guard lock(mx);
        return titles.empty() ? std::string("(none)") : titles.back();
    }
    mutable std::mutex mx;
    std::vector<std::string> titles;
    void RequestRepaint(bool) override {}
    void ShowComStatus(const std::string&) override {}
};

class UnitFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every picture "loads": a button keeps the name it was given, which the tests read.
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        dlg->m_nReaderSleepMs = 20;
        window.Create();
        for (int k = 0; k < 12; ++k) dlg->m_abtn[CData_ViewerDlg::kBtnSwitch0 + k].AutoLoad(1534 + k, window);
        dlg->m_abtn[CData_ViewerDlg::kBtnStop].AutoLoad(1005, window);
        dlg->m_abtn[CData_ViewerDlg::kBtnPage].AutoLoad(1002, window);
        dlg->m_pMainDialog = &window;
    }
    void TearDown() override {
        if (dlg->m_bConnected == 1 && dlg->m_nOpenLinkType >= 0) dlg->OnBnClickedConnect();
        dlg->m_bConnected = 0;
        dlg->m_nOpenLinkType = -1;
        dlg->m_pMainDialog = nullptr;
        dlg.reset();
        ui::SetButtonImageLoader(nullptr);
    }

    void ConnectTcp(int type) {
        ASSERT_TRUE(unit.StartTcp()) << unit.Error();
        dlg->m_strIPAddress = "127.0.0.1";
        dlg->m_nTcpPort = unit.Port();
        dlg->m_nConnectionType = type;
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        ASSERT_TRUE(unit.WaitForPeer(3s));
    }
    void ConnectPty(int type) {
        ASSERT_TRUE(unit.StartPty()) << unit.Error();
        const std::string settings = dir.File("tavix.ini");
        ASSERT_TRUE(MapComPort(settings, 5, unit.PtyPath()));
        dlg->m_strSettingsPath = settings;
        dlg->m_nComPort = 4;  // COM5
        dlg->m_nConnectionType = type;
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        ASSERT_TRUE(unit.WaitForPeer(3s));
    }
    // A link that fails every send: the serial type with no port open.
    void ConnectBroken() {
        dlg->m_nOpenLinkType = 0;
        dlg->m_bConnected = 1;
    }
    // Everything the unit got once `bytes` bytes are there (or what came within the bound).
    std::string Received(std::size_t bytes) {
        unit.WaitForReceived(bytes, 3s);
        return unit.Received();
    }
    std::string ImageOf(int id) const { return window.GetDlgItem(id).Images()[0].name; }
    std::string PressedImageOf(int id) const { return window.GetDlgItem(id).Images()[1].name; }

    TempDir dir;
    TestHost host;
    TitleSink sink;
    sim::SimUnit unit;
    ui::Dialog window{host, MainWindowTemplate()};
    std::unique_ptr<CData_ViewerDlg> dlg;
};

using testsupport::Eventually;

inline std::string Nul2(const std::string& text) {
    return text + std::string(2, '\0');
}

}  // namespace unittest
