// The serial link end to end over a pseudo-terminal: CONNECT, the reader, commands with and without
// a reply, pass-through, a busy port, disconnect and repeated cycles.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

std::vector<std::string> BoxTexts(const ui::ScriptedHost& host) {
    std::vector<std::string> texts;
    for (const auto& box : host.Boxes()) texts.push_back(box.text);
    return texts;
}

class LinkSerial : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty.name.empty());
        const std::string settings = dir.File("tavix.ini");
        ASSERT_TRUE(MapComPort(settings, 5, pty.name));
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_strSettingsPath = settings;
        dlg->m_nComPort = 4;  // COM5
        dlg->m_nConnectionType = 0;
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        ShowChannel5(*dlg);
        dlg->m_nReaderSleepMs = 20;
    }

    TempDir dir;
    TestHost host;
    PtyPair pty;
    RecordingSink sink;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkSerial, ConnectStartsTheReaderAndDisconnectEndsItAndFreesThePort) {
    const int threadsBefore = ThreadCount();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(sink.Titles().front(), "connected");
    EXPECT_EQ(dlg->m_nConnectBitmap, 171);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore + 1), threadsBefore + 1);

    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nSerialBufferSize = 26;
    }
    WriteFd(pty.master, kUnitStream);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(sink.LastTitle(), "disconnected");
    EXPECT_EQ(dlg->m_nConnectBitmap, 170);
    EXPECT_EQ(dlg->m_nConnectBitmapSel, 170);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
    // Nothing of ours holds the port any more.
    const int fd = ::open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(LinkSerial, TwentyConnectCyclesLeaveNoReaderBehind) {
    // The first connect may set up what the later ones reuse (the settings store's cache).
    dlg->OnBnClickedConnect();
    dlg->OnBnClickedConnect();
    sink.Clear();
    const int threadsBefore = ThreadCount();
    const int fdsBefore = OpenFdCount();
    const std::size_t bytesBefore = AllocatedBytes();
    for (int i = 0; i < 20; ++i) {
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1) << i;
        EXPECT_LE(ThreadCountSettledAt(threadsBefore + 1), threadsBefore + 1);
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 0) << i;
    }
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    sink.Clear();
    EXPECT_LT(AllocatedBytes(), bytesBefore + kStormAllowanceBytes);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkSerial, APortHeldElsewhereCannotBeOpened) {
    const int holder = ::open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const int threadsBefore = ThreadCount();
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(BoxTexts(host),
              (std::vector<std::string>{"Unable to open the port", "Unable to Initialize  the port"}));
    EXPECT_EQ(host.Boxes().back().caption, "Error");
    EXPECT_EQ(sink.LastTitle(), "disconnected");
    EXPECT_EQ(dlg->m_nConnectBitmap, 170);
    EXPECT_EQ(dlg->m_nConnectBitmapSel, 171);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);

    // Once the other holder lets go, CONNECT works.
    ::close(holder);
    host.ClearRecord();
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkSerial, ATypeChangeWhileConnectedStillClosesThePortThatIsOpen) {
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    dlg->m_nConnectionType = 1;  // the CONNECT page switched to TCP meanwhile
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_FALSE(dlg->m_hComm.IsOpen());
    EXPECT_FALSE(dlg->m_hSerialThread.Running());
    const int fd = ::open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(LinkSerial, PassThroughIsSentOnlyOnTheTextLink) {
    dlg->m_bPassthrough = 1;
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(ReadFd(pty.master, 9), "$PZRQC,Z\r");
    EXPECT_EQ(sink.LastTitle(), "connected port passthrough");
    dlg->OnBnClickedConnect();

    dlg->m_nConnectionType = 3;
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(ReadFd(pty.master, 9, 300), "");
    EXPECT_EQ(sink.LastTitle(), "connected");
}

TEST_F(LinkSerial, SendWaitsForASixteenByteReplyOrItsTimeOut) {
    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nSerialBufferSize = 3999;
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);

    // Without a reply wait the command goes out and the call returns 0.
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,N\r", 9, 0), 0);
    EXPECT_EQ(ReadFd(pty.master, 9), "$PZRQC,N\r");

    // The unit answers 16 bytes.
    std::thread unit([&] {
        if (ReadFd(pty.master, 9) == "$PZRQC,P\r") WriteFd(pty.master, "FLASH READY 1234");
    });
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,P\r", 9, 1), 0);
    unit.join();
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "FLASH READY 1234");

    // It answers only 5: those, then zeros, once the time-out has passed.
    std::thread shortUnit([&] {
        if (!ReadFd(pty.master, 9).empty()) WriteFd(pty.master, "ERASE");
    });
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    shortUnit.join();
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "ERASE");
    EXPECT_EQ(dlg->m_szUnitReply[5], '\0');
    EXPECT_EQ(dlg->m_szUnitReply[15], '\0');
}

TEST_F(LinkSerial, NothingIsSentWithoutAnOpenLinkAndAnUnknownTypeDoesNothing) {
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,N\r", 9, 0), 0);
    EXPECT_EQ(ReadFd(pty.master, 9, 100), "");
    dlg->m_nConnectionType = 9;
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_TRUE(sink.Titles().empty());
    EXPECT_EQ(dlg->m_nConnectBitmap, 170);
    EXPECT_EQ(dlg->m_nConnectBitmapSel, 171);
}

TEST_F(LinkSerial, AFailureAfterTheOpenClosesThePortAgain) {
    dlg->m_nBaudRate = 0;  // no line speed can be set
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(BoxTexts(host), (std::vector<std::string>{"Unable to configure the serial port",
                                                        "Unable to Initialize  the port"}));
    const int fd = ::open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(LinkSerial, APurgeRequestDiscardsWhatThePortHolds) {
    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nSerialBufferSize = 3999;  // never enough queued for the reader to read
    }
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    WriteFd(pty.master, "stale bytes");
    // The bytes reach the port a moment after the write; a purge before that would leave them.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard link(dlg->m_mxLink);
        return dlg->m_hComm.InQueue() == 11;
    }));
    dlg->m_bPurgeRequest = 1;
    EXPECT_TRUE(Eventually([&] {
        std::lock_guard link(dlg->m_mxLink);
        return dlg->m_bPurgeRequest == 0 && dlg->m_hComm.InQueue() == 0;
    }));
}
