// Programming the gateway's NMEA 2000 adapter right after CONNECT.
#include <gtest/gtest.h>

#include "UnitTestSupport.h"
#include "unit/UnitCommandText.h"

using namespace unittest;

namespace {

// Replaces the dialog's adapter pause with a recorder, so each requested delay lands in pauses and
// the tests check timing without waiting.
class AdapterProgramming : public UnitFixture {
  protected:
    void SetUp() override {
        UnitFixture::SetUp();
        dlg->m_fnAdapterPause = [this](int ms) { pauses.push_back(ms); };
    }
    // The 25 bytes of a step.
    static std::string K(char step, char flag, const std::string& pgn) {
        // A step carries its step digit, flag and six-digit hex PGN; for example
        // K('1','1',"01F211") is the transmit row of PGN 127505 (0x01F211).
        return Nul2(std::string("\r$PZRQC,K,") + step + "," + flag + "," + pgn + "*\r\n");
    }
    // Sets the 30 row bytes 336..365 to fill and byte 367 and the init byte to 0xFF; byte 366 is
    // left for each test to set.
    void EnableList(std::uint8_t fill) {
        for (int i = 336; i < 366; ++i) dlg->m_tblOptions[static_cast<std::size_t>(i)] = fill;
        dlg->m_tblOptions[367] = 0xFF;
        dlg->m_nAdapterInitByte = 0xFF;
    }

    std::vector<int> pauses;
};

}  // namespace

// Row byte 0 enables every row: steps 4 and 3, then one step 1 for each of the 24 adapter PGNs,
// then steps 2 and 5, and the yes answer adds step 6.
TEST_F(AdapterProgramming, EverythingEnabledOverTcpAndTheUserAgrees) {
    EnableList(0x00);
    dlg->m_bProgramAdapter = 0xFF;
    host.AnswerNext(ui::IDYES);
    ConnectTcp(1);

    std::string expected = K('4', '0', "01F200") + K('3', '0', "01F200");
    for (int row = 0; row < 24; ++row)
        expected += K('1', '1', unit::kAdapterPgns[static_cast<std::size_t>(row)]);
    expected += K('2', '1', "01F212") + K('5', '1', "01F212") + K('6', '1', "01F212");
    EXPECT_EQ(Received(expected.size()), expected);

    // One 100 ms pause, then one 50 ms pause per row step: 24 rows give 25 entries.
    std::vector<int> wanted{100};
    wanted.insert(wanted.end(), 24, 50);
    EXPECT_EQ(pauses, wanted);
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Program N2K Adapter ?");
    EXPECT_EQ(boxes[0].caption, "Status");
    EXPECT_EQ(boxes[0].type & 0xF, ui::MB_YESNO);
}

// Without m_bProgramAdapter no question is asked and step 6 is not sent.
TEST_F(AdapterProgramming, EveryCommandReachesAComPortWhole) {
    // The unit writes purge the port first; the commands before them must have left by then.
    EnableList(0x00);
    ConnectPty(0);
    std::string expected = K('4', '0', "01F200") + K('3', '0', "01F200");
    for (int row = 0; row < 24; ++row)
        expected += K('1', '1', unit::kAdapterPgns[static_cast<std::size_t>(row)]);
    expected += K('2', '1', "01F212") + K('5', '1', "01F212");
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(AdapterProgramming, ChosenRowsOverABinaryGatewayAndTheUserDeclines) {
    EnableList(0xFF);
    dlg->m_tblOptions[336 + 3] = 0x0F;   // transmit 127505
    dlg->m_tblOptions[336 + 16] = 0xF0;  // receive 129026
    dlg->m_tblOptions[336 + 26] = 0x00;  // never transmitted, received
    dlg->m_tblOptions[336 + 30] = 0xFF;  // receive only the chosen rows
    dlg->m_bProgramAdapter = 0xFF;
    host.AnswerNext(ui::IDNO);
    ConnectTcp(4);

    // 0x0F marks a transmit row (step 1), 0xF0 and 0x00 mark receive rows (step 0); step 5 here
    // carries 01F80F, and three row steps give three 50 ms pauses.
    const std::string expected = K('4', '0', "01F200") + K('3', '0', "01F200") + K('1', '1', "01F211") +
                                 K('0', '1', "01F802") + K('0', '1', "01F80F") + K('5', '1', "01F80F");
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_FALSE(unit.WaitForReceived(expected.size() + 1, 300ms));  // no step 6
    EXPECT_EQ(pauses, (std::vector<int>{100, 50, 50, 50}));
    EXPECT_EQ(host.Boxes().size(), 1u);
}

TEST_F(AdapterProgramming, NothingIsSentWithoutTheInitByteOrALink) {
    EnableList(0x00);
    dlg->m_bProgramAdapter = 0xFF;
    EXPECT_FALSE(dlg->ProgramAdapterPgnList());  // not connected

    // An init byte of 0xFE makes the run send nothing, yet it still reports success once
    // connected.
    dlg->m_nAdapterInitByte = 0xFE;
    ConnectTcp(1);  // connect runs it: connected, nothing to do
    EXPECT_TRUE(dlg->ProgramAdapterPgnList());
    EXPECT_FALSE(unit.WaitForReceived(1, 300ms));
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(AdapterProgramming, FailedUnitWritesAreReportedAndTheSequenceGoesOn) {
    EnableList(0xFF);
    dlg->m_tblOptions[336 + 30] = 0x00;  // receive all: one more unit write
    // Every unit write on this link fails with EBADF; each failure shows a box and the remaining
    // steps still run.
    ConnectBroken();
    EXPECT_TRUE(dlg->ProgramAdapterPgnList());
    const auto boxes = host.Boxes();
    ASSERT_EQ(boxes.size(), 3u);  // steps 4, 3 and 2; step 5 is a direct write and step 6 not offered
    for (const auto& box : boxes)
        EXPECT_EQ(box.text, "Unable to write to serial port: code =" + std::to_string(EBADF));
    // Only the opening 100 ms pause: all rows are 0xFF, so there is no row step and no 50 ms
    // pause.
    EXPECT_EQ(pauses, (std::vector<int>{100}));
}

TEST_F(AdapterProgramming, UsbWithoutItsWriteEntryPointSaysSoForEachDirectWrite) {
    EnableList(0xFF);
    dlg->m_tblOptions[336 + 0] = 0x0F;  // one transmit row
    dlg->m_tblOptions[336 + 30] = 0x00;
    // A USB link marked connected without going through a connect call.
    dlg->m_nOpenLinkType = 2;
    dlg->m_bConnected = 1;
    dlg->m_hFtdi = reinterpret_cast<ftd2xx::FT_HANDLE>(&pauses);  // a device whose library lacks FT_Write
    EXPECT_TRUE(dlg->ProgramAdapterPgnList());
    // Cleared so the dialog keeps no handle to a non-device after the test.
    dlg->m_hFtdi = nullptr;
    int direct = 0;
    for (const auto& box : host.Boxes()) direct += box.text == "FT_Write is not valid!" ? 1 : 0;
    EXPECT_EQ(direct, 2);  // the transmit row and step 5
}

TEST_F(AdapterProgramming, DirectWritesGoStraightOutOnASerialPort) {
    ConnectPty(3);
    const std::string step = K('5', '1', "01F212");
    // A direct write on a serial port reaches the other end byte for byte.
    dlg->WriteToLinkDirect(step);
    EXPECT_EQ(Received(step.size()), step);
}
