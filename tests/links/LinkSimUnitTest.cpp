// CONNECT against the simulated unit: its stream reaches the gauges and the title, and its answers
// reach the program, over a loopback TCP gateway and over a pseudo-terminal COM port.
#include <gtest/gtest.h>

#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "sim/SimUnit.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

class LinkSimUnit : public ::testing::Test {
  protected:
    void SetUp() override {
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_pReaderSink = &sink;
        dlg->m_nReaderSleepMs = 20;
        ShowChannel5(*dlg);
    }
    bool CommandSeen(const std::string& command) const {
        for (const std::string& c : unit.Commands()) {
            if (c == command) return true;
        }
        return false;
    }

    TempDir dir;
    TestHost host;
    RecordingSink sink;
    sim::SimUnit unit;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkSimUnit, TcpGatewayStreamIsDecodedAndItsAnswerIsTheReply) {
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    dlg->m_strIPAddress = "127.0.0.1";
    dlg->m_nTcpPort = unit.Port();
    dlg->m_nConnectionType = 1;
    const std::string stream = kUnitStream + kUnitVersion;
    {  // one read takes the whole stream, so it ends without waiting out the quiet time
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nTcpBufferSize = static_cast<int>(stream.size());
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));

    // The network reader takes a transducer sentence only once more text follows it.
    // Pieces that cut the sentences apart, a few milliseconds between them.
    const sim::ChunkPlan plan = sim::CutPlan(stream, {10, 25}, 5);
    unit.Serve(plan);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));
    ASSERT_TRUE(unit.WaitForChunksSent(plan.size(), 3s));

    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "ERASED FLASH    ");
    EXPECT_TRUE(CommandSeen("$PZRQC,E"));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_TRUE(unit.WaitForNoPeer(3s));
}

TEST_F(LinkSimUnit, PtyComPortStreamIsDecodedAfterPassThroughAndItsAnswerIsTheReply) {
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    const std::string settings = dir.File("tavix.ini");
    {
        auto store = io::SettingsStore::OpenFile(settings);
        ASSERT_TRUE(store);
        store->SetComPortDevice(5, unit.PtyPath());
        ASSERT_TRUE(store->Sync());
    }
    dlg->m_strSettingsPath = settings;
    dlg->m_nComPort = 4;  // COM5
    dlg->m_nConnectionType = 0;
    dlg->m_bPassthrough = 1;
    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nSerialBufferSize = 26;  // two whole reads of the unit's stream
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());
    ASSERT_TRUE(unit.WaitForCommands(1, 3s));
    EXPECT_TRUE(CommandSeen("$PZRQC,Z"));

    // Served once the pass-through command's purge is behind us, in pieces that cut the sentences apart.
    const sim::ChunkPlan plan = sim::CutPlan(kUnitStream, {10, 25}, 5);
    unit.Serve(plan);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));
    ASSERT_TRUE(unit.WaitForChunksSent(plan.size(), 3s));

    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "ERASED FLASH    ");
    EXPECT_TRUE(CommandSeen("$PZRQC,E"));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_TRUE(unit.WaitForNoPeer(3s));
}
