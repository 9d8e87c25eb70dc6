// The debugger exchange over the USB adapter, against entry points of our own: the echo and answer
// come back over the command, a short answer is a failure, a missing entry point is named.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "app/CData_ViewerDlg.h"
#include "support/TestHost.h"

namespace {

using namespace ftd2xx;

// One wire: what is written comes back (the echo), followed by the scripted answer.
struct Wire {
    // Bytes waiting to be read: each write's echo followed by the answer.
    std::deque<std::uint8_t> rx;
    // Appended after the echo of every write.
    std::vector<std::uint8_t> answer;
    // Every buffer written, in order.
    std::vector<std::vector<std::uint8_t>> written;
    // The read timeout last passed to SetTimeouts.
    ULONG readTimeout = 0;
};
// The entry points get only a handle, which they ignore, so they reach the wire through this
// pointer, set in SetUp and cleared in TearDown.
Wire* g_wire = nullptr;

FT_STATUS Purge(FT_HANDLE, ULONG mask) {
    // Only a receive purge empties the queue.
    if (mask & FT_PURGE_RX) g_wire->rx.clear();
    return FT_OK;
}
FT_STATUS SetTimeouts(FT_HANDLE, ULONG read, ULONG) {
    g_wire->readTimeout = read;
    return FT_OK;
}
FT_STATUS Write(FT_HANDLE, void* buffer, DWORD n, DWORD* written) {
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    g_wire->written.emplace_back(bytes, bytes + n);
    g_wire->rx.insert(g_wire->rx.end(), bytes, bytes + n);
    g_wire->rx.insert(g_wire->rx.end(), g_wire->answer.begin(), g_wire->answer.end());
    *written = n;
    return FT_OK;
}
FT_STATUS GetQueueStatus(FT_HANDLE, DWORD* queued) {
    *queued = static_cast<DWORD>(g_wire->rx.size());
    return FT_OK;
}
// Hands over as many queued bytes as there are, up to n, and still reports success, so a short
// answer shows only in the count.
FT_STATUS Read(FT_HANDLE, void* buffer, DWORD n, DWORD* got) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    DWORD k = 0;
    for (; k < n && !g_wire->rx.empty(); ++k) {
        bytes[k] = g_wire->rx.front();
        g_wire->rx.pop_front();
    }
    *got = k;
    return FT_OK;
}

class FlashUsb : public ::testing::Test {
  protected:
    void SetUp() override {
        g_wire = &wire;
        // The dialog calls the adapter through this table, so these functions take the place of
        // its entry points.
        dlg.m_pfnFT[kPurge] = reinterpret_cast<void*>(&Purge);
        dlg.m_pfnFT[kSetTimeouts] = reinterpret_cast<void*>(&SetTimeouts);
        dlg.m_pfnFT[kWrite] = reinterpret_cast<void*>(&Write);
        dlg.m_pfnFT[kGetQueueStatus] = reinterpret_cast<void*>(&GetQueueStatus);
        dlg.m_pfnFT[kRead] = reinterpret_cast<void*>(&Read);
        // The handle only has to be non-null, because the functions ignore it.
        dlg.m_hFtdi = &wire;
        dlg.m_nOpenLinkType = 2;
    }
    void TearDown() override {
        dlg.m_hFtdi = nullptr;
        g_wire = nullptr;
    }
    Wire wire;
    TestHost host;
    CData_ViewerDlg dlg{host};
};

}  // namespace

TEST_F(FlashUsb, AnswerOverwritesTheCommandAndOnlyAWholeOneCounts) {
    wire.answer = {0x01, 0x22};
    std::uint8_t buf[8] = {0x00};
    // One byte is sent and three are expected back. The echo lands in buf[0] and the answer 0x01,
    // 0x22 fills buf[1] and buf[2]; 0 means success.
    EXPECT_EQ(dlg.FlashLinkTransfer(buf, 1, 3), 0);
    EXPECT_EQ(buf[0], 0x00);
    EXPECT_EQ(buf[1], 0x01);
    EXPECT_EQ(buf[2], 0x22);
    EXPECT_EQ(wire.readTimeout, 1000u);

    // The echo plus one answer byte is two of the three expected bytes, so the exchange fails, and
    // no message box is shown.
    wire.answer = {0x01};
    buf[0] = 0x00;
    EXPECT_NE(dlg.FlashLinkTransfer(buf, 1, 3), 0);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(FlashUsb, MissingEntryPointIsNamedAndTheExchangeFails) {
    dlg.m_pfnFT[kWrite] = nullptr;
    std::uint8_t buf[4] = {0x05};
    EXPECT_NE(dlg.FlashLinkTransfer(buf, 1, 2), 0);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "FT_Write is not valid!");
}

TEST_F(FlashUsb, QuestionWithoutSerialPreparationAndNoWireOnAGateway) {
    host.AnswerNext(ui::IDYES);
    // On the USB link the question is asked but nothing is written to the adapter.
    EXPECT_TRUE(dlg.PrepareFlashPort("Save Flash Data?", {}));
    EXPECT_TRUE(wire.written.empty());

    // On link type 1 no exchange succeeds, and preparing the port fails with a message.
    dlg.m_nOpenLinkType = 1;
    std::uint8_t buf[4] = {0x05};
    EXPECT_NE(dlg.FlashLinkTransfer(buf, 1, 2), 0);
    EXPECT_FALSE(dlg.PrepareFlashPort("Save Flash Data?", {}));
    EXPECT_EQ(host.Boxes().back().text, "Unable to configure the serial port");
}
