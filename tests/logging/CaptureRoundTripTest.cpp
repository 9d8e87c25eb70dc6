// A text capture recorded from a live link against the simulated unit plays back to the values that
// were shown live: a serial (pseudo-terminal) link and network (TCP, UDP) links, with the unit's
// sentences cut at all sorts of places by the link's reads, a calibrated channel and a channel with an
// alarm window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "app/CData_ViewerDlg.h"
#include "links/LinkFixtures.h"
#include "links/LinkPeers.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/BitmapButton.h"
#include "sim/SimUnit.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCalibrated = 1;
constexpr int kAlarmed = 2;

// Slots 0..3 show transducer channels 0..3, slots 8 and 9 the speeds of engines 0 and 1. Channel 1 is
// calibrated by a table that doubles the value (a value calibrated twice shows four times the reading);
// channel 2 blinks outside the levels 90..FF.
void ShowTheGauges(CData_ViewerDlg& dlg) {
    for (int s : {0, 1, 2, 3, 8, 9}) {
        dlg.m_abPageKind[0][s] = 1;
        dlg.m_abPageCell[0][s] = static_cast<std::uint8_t>(s);
    }
    for (int s : {8, 9}) {
        dlg.m_tblOptions[256 + 2 * s] = static_cast<std::uint8_t>(1 << 4 | (s - 8));
        dlg.m_tblOptions[257 + 2 * s] = 0;
    }
    for (int n = 0; n < 256; ++n) {
        char entry[9];
        std::snprintf(entry, sizeof entry, "%4d##%02X", 2 * n, n);
        std::memcpy(dlg.m_tblCal[kCalibrated].data() + n * 8, entry, 8);
    }
    dlg.m_abChannelCfg[16 + kCalibrated] = 0x80;
    dlg.m_tblOptions[24] = 0x80;
    dlg.m_tblOptions[64 + 2 * kAlarmed] = 0x90;
    dlg.m_tblOptions[65 + 2 * kAlarmed] = 0xFF;
    dlg.m_tblOptions[160 + kAlarmed] = 1;
}

std::string Engine(int instance, int rpm) {
    const unsigned raw = static_cast<unsigned>(rpm) * 4;
    return fixtures::Pzrqn(127488, 120000,
                           {static_cast<std::uint8_t>(instance), static_cast<std::uint8_t>(raw & 0xFF),
                            static_cast<std::uint8_t>(raw >> 8), 0, 0, 0, 0, 0});
}

// Readings that change every time: transducer channels 0..3 and the two engines in turn. At the end
// channel 0 shows "  156.80" and the engines 1540 and 1570 rpm. Channel 2 is outside its alarm window
// (level 80) until its last reading (level A0), which it shows steadily.
std::string UnitStream() {
    std::string stream;
    for (int k = 0; k < 60; ++k) {
        char value[16];
        std::snprintf(value, sizeof value, "%5d.%s", 100 + k, k == 58 ? "A0" : "80");
        stream += fixtures::Xdr(value, "SENSOR  ", k % 4);
        if (k % 3 == 0) stream += Engine(k % 2, 1000 + 10 * k);
    }
    return stream;
}

struct Shown {
    std::array<std::string, 16> text;
    std::array<int, 16> kind{};
    std::array<int, 16> level{};
    bool operator==(const Shown&) const = default;
};

Shown ShownNow(CData_ViewerDlg& dlg) {
    std::lock_guard data(dlg.m_mxData);
    Shown shown;
    for (int s = 0; s < 16; ++s) {
        const auto& rec = dlg.m_aszSlotValueText[s];
        shown.text[s] = std::string(rec.data(), static_cast<std::size_t>(rec[8]));
        shown.kind[s] = dlg.m_anDrawKind[s];
        shown.level[s] = dlg.m_anDrawLevel[s];
    }
    return shown;
}

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    for (int s = 0; s < 16; ++s)
        out << "\n  slot " << s << " \"" << shown.text[s] << "\" kind " << shown.kind[s] << " level "
            << shown.level[s];
    return out;
}

class CaptureRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
    }
    void TearDown() override { ui::SetButtonImageLoader(nullptr); }

    // Records the stream the unit serves while the link is open; returns what the gauges showed.
    Shown RecordLive(CData_ViewerDlg& dlg, const sim::ChunkPlan& plan) {
        dlg.m_pReaderSink = &sink;
        dlg.m_nReaderSleepMs = 10;
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strLogFile = "live.txt";
        {
            std::lock_guard data(dlg.m_mxData);
            dlg.m_nCaptureSeconds = 0;  // a record every cycle
        }
        ShowTheGauges(dlg);
        dlg.OnBnClickedConnect();
        EXPECT_EQ(dlg.m_bConnected, 1);
        EXPECT_TRUE(unit.WaitForPeer(3s));
        dlg.OnBnClickedRecord();
        EXPECT_EQ(dlg.m_bCapturing, 1);
        unit.Serve(plan);
        EXPECT_TRUE(unit.WaitForChunksSent(plan.size(), 10s));
        // The reader has taken everything once the last readings show and only blanks are left.
        const bool drained = linktest::Eventually(
            [&] {
                const Shown now = ShownNow(dlg);
                std::lock_guard data(dlg.m_mxData);
                return now.text[0].starts_with("  15") && now.text[8] + now.text[9] == "15401570" &&
                       dlg.m_strRxText.find_first_not_of(' ') == std::string::npos;
            },
            10s);
        EXPECT_TRUE(drained) << ShownNow(dlg);
        std::this_thread::sleep_for(50ms);
        const Shown live = ShownNow(dlg);
        dlg.OnBnClickedRecord();  // stop
        EXPECT_EQ(dlg.m_bCapturing, 0);
        dlg.OnBnClickedConnect();
        EXPECT_EQ(dlg.m_bConnected, 0);
        dlg.m_pReaderSink = nullptr;
        return live;
    }

    // Every row of the capture holds the alarmed channel's reading, also while it blinks on the screen.
    void ExpectRowsHoldTheAlarmedValue() {
        std::ifstream file(dir.File("live.txt"));
        std::string line;
        int rows = 0;
        // A row: time, count, then a 33-character cell per channel line.
        const std::size_t cell = 22 + 33 * kAlarmed;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '$' || line.size() < cell + 33) continue;
            ++rows;
            EXPECT_NE(line.substr(cell + 9, 4), "    ") << line;
        }
        EXPECT_GT(rows, 0);
    }

    // Plays the capture on a fresh window, from the start to the end.
    Shown PlayBack() {
        ::chmod(dir.File("live.txt").c_str(), 0444);
        TestHost playHost;
        CData_ViewerDlg dlg{playHost};
        linktest::RecordingSink playSink;
        dlg.m_pReaderSink = &playSink;
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strLogFile = "live.txt";
        dlg.m_nCaptureSeconds = 0;
        ShowTheGauges(dlg);
        dlg.OnBnClickedRecord();
        EXPECT_EQ(dlg.m_bPlaying, 1);
        EXPECT_TRUE(dlg.m_hPlaybackThread.StopAndJoin());  // the test takes the steps itself
        dlg.m_playbackControls.mode = logging::kFastForward;
        int p = 0;
        for (int step = 0; step < 2000 && p < logging::kPlaybackEnd; ++step) dlg.ReadLogFileStep(p);
        EXPECT_EQ(p, logging::kPlaybackEnd);
        const Shown played = ShownNow(dlg);
        dlg.StopLogging();
        playHost.RunPosted();
        EXPECT_TRUE(playHost.Boxes().empty());
        dlg.m_pReaderSink = nullptr;
        return played;
    }

    TempDir dir;
    TestHost host;
    linktest::RecordingSink sink;
    sim::SimUnit unit;
};

TEST_F(CaptureRoundTrip, SerialTextCapturePlaysBackToTheLiveValues) {
    ASSERT_TRUE(unit.StartPty()) << unit.Error();
    const std::string settings = dir.File("tavix.ini");
    {
        auto store = io::SettingsStore::OpenFile(settings);
        ASSERT_TRUE(store);
        store->SetComPortDevice(5, unit.PtyPath());
        ASSERT_TRUE(store->Sync());
    }
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = settings;
    dlg.m_nComPort = 4;  // COM5
    dlg.m_nConnectionType = 0;
    constexpr int kReadSize = 29;  // cuts the 33-character sentences at a different place each time
    {
        std::lock_guard data(dlg.m_mxData);
        dlg.m_nSerialBufferSize = kReadSize;
    }
    // A serial read waits for its whole size: blanks make the stream's end a whole read.
    std::string stream = UnitStream();
    stream.append(kReadSize - stream.size() % kReadSize + kReadSize, ' ');
    const Shown live = RecordLive(dlg, sim::CutPlan(stream, {13, 61, 7, 40}, 2));
    ExpectRowsHoldTheAlarmedValue();
    EXPECT_EQ(PlayBack(), live);
}

TEST_F(CaptureRoundTrip, NetworkTextCapturePlaysBackToTheLiveValues) {
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    CData_ViewerDlg dlg{host};
    dlg.m_strIPAddress = "127.0.0.1";
    dlg.m_nTcpPort = unit.Port();
    dlg.m_nConnectionType = 1;
    {
        std::lock_guard data(dlg.m_mxData);
        dlg.m_nTcpBufferSize = 37;
    }
    const std::string stream = UnitStream() + std::string(8, ' ');
    const Shown live = RecordLive(dlg, sim::CutPlan(stream, {13, 61, 7, 40}, 2));
    ExpectRowsHoldTheAlarmedValue();
    EXPECT_EQ(PlayBack(), live);
}

TEST_F(CaptureRoundTrip, UdpTextCapturePlaysBackToTheLiveValues) {
    CData_ViewerDlg dlg{host};
    dlg.m_strIPAddress = "127.0.0.1";
    dlg.m_nTcpPort = linktest::FreeUdpPort();
    dlg.m_nConnectionType = 6;
    {
        std::lock_guard data(dlg.m_mxData);
        dlg.m_nTcpBufferSize = 64;  // every datagram fits a read
    }
    ASSERT_TRUE(unit.StartUdp(0, static_cast<std::uint16_t>(dlg.m_nTcpPort))) << unit.Error();
    const std::string stream = UnitStream() + std::string(8, ' ');
    const Shown live = RecordLive(dlg, sim::CutPlan(stream, {13, 61, 7, 40}, 2));
    ExpectRowsHoldTheAlarmedValue();
    EXPECT_EQ(PlayBack(), live);
}

}  // namespace
