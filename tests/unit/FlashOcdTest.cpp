// The on-chip debugger link against a scripted debugger on a pseudo-terminal: the byte exchanges of
// both erase sequences, the line speed around them, bounded waits, the flash read-out into a hex file
// and chip images loaded back through the debugger.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "OcdPeer.h"
#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "support/ComPortSettings.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"
#include "unit/FlashHex.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using ocdtest::OcdPeer;

namespace {

// Each test builds its own OcdPeer and calls Connect first; the fixture keeps the temporary
// project directory, the recording host and the dialog under test.
class FlashOcd : public ::testing::Test {
  protected:
    void Connect(OcdPeer& peer) {
        const std::string settings = dir.File("tavix.ini");
        // The settings file ties port 3 to the peer's pseudo-terminal, and the dialog's index 2
        // below selects that port, so the connect opens the peer.
        ASSERT_TRUE(MapComPort(settings, 3, peer.Path()));
        dlg = std::make_unique<CData_ViewerDlg>(host);
        dlg->m_strSettingsPath = settings;
        dlg->m_strProjectDir = dir.Path() + "/";
        dlg->m_nComPort = 2;  // COM3
        dlg->m_nConnectionType = 0;
        dlg->m_nBaudRate = 38400;
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        // Connect leaves the line at 38400, the speed the tests expect to find again after each
        // flash operation.
        ASSERT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
    }
    void TearDown() override {
        // Clicking connect while connected disconnects, so a test that ends connected closes its
        // port here.
        if (dlg && dlg->m_bConnected) dlg->OnBnClickedConnect();
    }
    // Message-box texts in the order the host recorded them.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // Drops the recorded line speed so that whole byte sequences can be compared.
    static std::vector<Bytes> Sent(const OcdPeer& peer) {
        std::vector<Bytes> sent;
        for (const auto& c : peer.Commands()) sent.push_back(c.bytes);
        return sent;
    }

    TempDir dir;
    TestHost host;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

// Four writes of register 0x0FF8. The peer passes the fifth byte of each to FlashControl, so the
// values 0x00, 0x00, 0x73, 0x8C first relock its flash and then unlock it.
const Bytes kUnlock[] = {{0x08, 0x0F, 0xF8, 0x04, 0x00, 0x00, 0x48, 0x00},
                         {0x08, 0x0F, 0xF8, 0x01, 0x00},
                         {0x08, 0x0F, 0xF8, 0x01, 0x73},
                         {0x08, 0x0F, 0xF8, 0x01, 0x8C}};

}  // namespace

TEST_F(FlashOcd, StandardEraseSendsTheSequenceAt57600AndLeavesFlashUnlocked) {
    OcdPeer peer(OcdPeer::Chip::Standard);
    Connect(peer);
    host.AnswerNext(ui::IDYES);
    ASSERT_TRUE(dlg->OcdEraseAndUnlockFlash());

    // The peer answers 0x00 with the bytes 0x01, 0x22, which the dialog shows as version 1.34:
    // 0x22 is decimal 34.
    std::vector<Bytes> expected = {{0x80}, {0x05},       {0x05}, {0x04, 0x80},
                                   {0x05}, {0x04, 0x81}, {0x05}, {0x00}};
    expected.insert(expected.end(), std::begin(kUnlock), std::end(kUnlock));
    // Control value 0x63 while unlocked starts the mass erase, which leaves erasePolls status
    // reads that report busy.
    expected.push_back({0x08, 0x0F, 0xF8, 0x01, 0x63});
    // With erasePolls = 3 the loop expects four one-byte status reads: three busy ones, then the
    // ready one.
    for (int poll = 0; poll <= peer.erasePolls; ++poll) expected.push_back({0x09, 0x0F, 0xF8, 0x01});
    // The unlock is sent again after the erase, so the test can require the flash to be left
    // unlocked.
    expected.insert(expected.end(), std::begin(kUnlock), std::end(kUnlock));
    EXPECT_EQ(Sent(peer), expected);
    // Every command goes at 57600 although Connect set 38400, so the speed is switched only around
    // the erase.
    for (const auto& c : peer.Commands()) EXPECT_EQ(c.baud, 57600);
    EXPECT_TRUE(peer.Erased());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Erase and Flash Data?", "OCD VERSION: 1.34",
                                                    "Flash Memory Erased"}));
    EXPECT_EQ(host.Boxes()[0].caption, "Status");
}

TEST_F(FlashOcd, Z16EraseChecksEachAnswer) {
    OcdPeer peer(OcdPeer::Chip::Z16);
    Connect(peer);
    host.AnswerNext(ui::IDYES);
    ASSERT_TRUE(dlg->Z16OcdEraseAndUnlockFlash());
    const std::vector<Bytes> sent = Sent(peer);
    ASSERT_GE(sent.size(), 11u);
    // A 0xB2 command with second byte 0x00 takes 6 + 2 = 8 bytes in the peer; it writes bank 0xFF
    // at 0xE066, which the peer answers with 0x85.
    EXPECT_EQ(sent[8], (Bytes{0xB2, 0x00, 0x00, 0xFF, 0xE0, 0x66, 0x48, 0x00}));
    // The 7-byte write to 0xE060 of bank 0xFF makes the peer mass-erase.
    EXPECT_EQ(sent[9], (Bytes{0xB1, 0x00, 0x00, 0xFF, 0xE0, 0x60, 0x63}));
    // The exchange ends with a status read of bank 0xFF. The version answer 0x08, 0x02 is shown as
    // 8.2.
    EXPECT_EQ(sent.back(), (Bytes{0xA1, 0x00, 0x00, 0xFF, 0xE0, 0x60}));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Erase and Flash Data?", "OCD VERSION: 8.2", "Flash Memory Erased"}));
}

TEST_F(FlashOcd, Z16WithAnotherIdentityStopsBeforeAnyWrite) {
    OcdPeer peer(OcdPeer::Chip::Z16);
    // The peer's default identity is 0xC1, and any other value must make the dialog stop after the
    // version read.
    peer.identity = 0xC2;
    Connect(peer);
    host.AnswerNext(ui::IDYES);
    EXPECT_FALSE(dlg->Z16OcdEraseAndUnlockFlash());
    EXPECT_EQ(BoxTexts().back(), "Error getting Version - check FLASH cable");
    // Commands with high nibble 0xB are the Z16 writes in the peer, so none of them may go out.
    for (const Bytes& c : Sent(peer)) EXPECT_NE(c[0] & 0xF0, 0xB0);
    EXPECT_FALSE(peer.Erased());
}

TEST_F(FlashOcd, AnswerNoTouchesNothingAndGivesTheLineItsSpeedBack) {
    OcdPeer peer(OcdPeer::Chip::Standard);
    Connect(peer);
    host.AnswerNext(ui::IDNO);
    EXPECT_FALSE(dlg->OcdEraseAndUnlockFlash());
    // Declining the question sends nothing, and the line speed must still be 38400.
    EXPECT_TRUE(peer.Commands().empty());
    EXPECT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Erase and Flash Data?"}));
}

TEST_F(FlashOcd, SilentWireAndEndlessEraseEndWithinTheirBounds) {
    struct Case {
        bool silent;
        const char* message;
    };
    // One case drops every byte, so not even the echo returns. The other echoes and answers but
    // reports busy forever.
    for (const Case& c : {Case{true, "Error Reading data - check FLASH cable"},
                          Case{false, "Error waiting for FLASH Erase - check FLASH cable"}}) {
        OcdPeer peer(OcdPeer::Chip::Standard);
        peer.silent = c.silent;
        peer.neverReady = true;
        Connect(peer);
        // Bounds the wait for the erase so that the whole call returns well within the 5 seconds
        // checked below.
        dlg->m_nFlashPollLimitMs = 300;
        // Clears the earlier case's message boxes, so the boxes checked belong to this case.
        host.ClearRecord();
        host.AnswerNext(ui::IDYES);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(dlg->OcdEraseAndUnlockFlash());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(BoxTexts().back(), c.message);
        // Disconnects so that the next case can connect to its own peer.
        dlg->OnBnClickedConnect();
    }
}

TEST_F(FlashOcd, SaveFlashWritesTheZ16BanksAsHexRecords) {
    OcdPeer peer(OcdPeer::Chip::Z16);
    Connect(peer);
    // Reads only 0x40 bytes of each bank, which is four 16-byte records per bank.
    dlg->m_nFlashReadEnd = 0x40;
    host.AnswerNext(ui::IDYES);
    dlg->SaveFlashData(dir.File("backup.hex"));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Save Flash Data?", "Connected: OCD VERSION: 8.2",
                                                    "FLASH Completed: "}));
    // The peer fills bank 0 with 0xA5 and bank 1 with 0x5A, and the reads return those fills.
    const Bytes a5(16, 0xA5), b5(16, 0x5A);
    std::string expected = "[ZRQZ16FLASH]\r\n";
    for (unsigned a = 0; a < 0x40; a += 16) expected += unit::HexRecordLine(a, a5.data(), 16) + "\r\n";
    // The Intel HEX type-04 record with upper address 0x0001 separates bank 0 from bank 1, and the
    // end-of-file record closes the file.
    expected += ":020000040001F9\r\n";
    for (unsigned a = 0; a < 0x40; a += 16) expected += unit::HexRecordLine(a, b5.data(), 16) + "\r\n";
    expected += ":00000001FF\r\n";
    EXPECT_EQ(dir.Read("backup.hex"), expected);
    EXPECT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
    EXPECT_EQ(dlg->m_bFlashing, 0);
}

TEST_F(FlashOcd, SaveFlashOfAnUnknownChipKeepsTheOldBackup) {
    OcdPeer peer(OcdPeer::Chip::Z16);
    // Identity 0x00 is not a known chip, so nothing may be written over the existing file.
    peer.identity = 0x00;
    Connect(peer);
    dir.Write("backup.hex", "old backup");
    host.AnswerNext(ui::IDYES);
    dlg->SaveFlashData(dir.File("backup.hex"));
    EXPECT_EQ(BoxTexts().back(), "Error Reading data - check FLASH cable");
    EXPECT_EQ(dir.Read("backup.hex"), "old backup");
    EXPECT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
}

TEST_F(FlashOcd, StandardImageLoadsIntoTheChipAndShowsItsChecksum) {
    OcdPeer peer(OcdPeer::Chip::Standard);
    Connect(peer);
    Bytes data(16);
    // Sixteen bytes from 0x30 to 0x3F. The first record writes all of them at 0x0120 and the
    // second only the first eight at 0x0130, 24 bytes in all.
    for (int i = 0; i < 16; ++i) data[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x30 + i);
    dir.Write("chip.hex", "[ZRQFLASH]\r\n" + unit::HexRecordLine(0x0120, data.data(), 16) + "\r\n" +
                              unit::HexRecordLine(0x0130, data.data(), 8) + "\r\n:00000001FF\r\n");
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("chip.hex", "");
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Erase and Flash Data?", "OCD VERSION: 1.34", "Flash Memory Erased",
                                        "FLASH CRC: 1852", "Loaded Flash: bytes =24"}));
    EXPECT_FALSE(peer.WriteRefused());
    // 0x0137 holds the eighth byte of the second record, 0x37; 0x0138 keeps the 0xFF that the
    // erase left.
    EXPECT_EQ(peer.Flash(0, 0x0120), 0x30);
    EXPECT_EQ(peer.Flash(0, 0x0137), 0x37);
    EXPECT_EQ(peer.Flash(0, 0x0138), 0xFF);
    // Debug mode ended: the last command reads back only part of its echo, so the debugger may take it
    // a moment after the load has returned.
    testsupport::Eventually([&] { return Sent(peer).back() == Bytes{0x04, 0x00}; });
    EXPECT_EQ(Sent(peer).back(), (Bytes{0x04, 0x00}));
    EXPECT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
    EXPECT_EQ(dlg->m_bFlashing, 0);
    EXPECT_EQ(dlg->m_strStatus2, " Page 0");
}

TEST_F(FlashOcd, Z16ImageLoadsBothBanks) {
    OcdPeer peer(OcdPeer::Chip::Z16);
    Connect(peer);
    Bytes data(16, 0x42);
    dir.Write("z16.hex", "[ZRQZ16FLASH]\r\n" + unit::HexRecordLine(0x0010, data.data(), 16) +
                             "\r\n:020000040001F9\r\n" + unit::HexRecordLine(0x0020, data.data(), 16) +
                             "\r\n:00000001FF\r\n");
    host.AnswerNext(ui::IDYES);
    dlg->LoadFlashFile("z16.hex", "");
    EXPECT_EQ(BoxTexts().back(), "Loaded Flash: bytes =34");
    EXPECT_FALSE(peer.WriteRefused());
    // Bank 0 gets the record before the type-04 record and bank 1 the one after it, so bank 0 at
    // 0x0020 keeps the erased 0xFF.
    EXPECT_EQ(peer.Flash(0, 0x0010), 0x42);
    EXPECT_EQ(peer.Flash(1, 0x0020), 0x42);
    EXPECT_EQ(peer.Flash(0, 0x0020), 0xFF);
    EXPECT_EQ(io::GetLineSpeed(peer.MasterFd()), 38400);
}
