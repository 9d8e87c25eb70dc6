// A text capture recorded from a live link against the simulated unit plays back to the values that
// were shown live: a serial (pseudo-terminal) link and network (TCP, UDP) links, with the unit's
// sentences cut at all sorts of places by the link's reads, a calibrated channel and a channel with an
// alarm window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "links/LinkPeers.h"
#include "platform/io/SettingsStore.h"
#include "platform/ui/BitmapButton.h"
#include "sim/SimUnit.h"
#include "support/ComPortSettings.h"
#include "support/LinkFixtures.h"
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
    dlg.m_nDisplayType = 3;  // a layout that places colour records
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

// A colour display screen: 30 records of every kind of gauge, three to a line; with engines, an engine
// speed after every line (at the end 1260 and 1290 rpm).
std::string ColourStream(bool engines = false) {
    static const char* const kCodes[] = {"003", "004", "006", "008", "079", "107", "110"};
    std::string stream;
    for (int k = 0; k < 30; ++k) {
        char x[4], y[4], value[4], text[5], label[9];
        std::snprintf(x, sizeof x, "%03d", 10 * k);
        std::snprintf(y, sizeof y, "%03d", 5 * k);
        std::snprintf(value, sizeof value, "%3d", 47 + k);
        std::snprintf(text, sizeof text, "%4d", 100 + k);
        std::snprintf(label, sizeof label, "GAUGE%3d", k);
        stream += fixtures::ColourRecord(kCodes[k % 7], x, y, value, text, label);
        if (k % 3 == 2) stream += "\r\n";
        if (k % 3 == 2 && engines) stream += Engine(k % 2, 1000 + 10 * k);
    }
    return stream;
}

struct Shown {
    std::array<std::string, 16> text;  // as long as the slot's length says
    std::array<std::string, 16> head;  // the first four characters, which colour records write
    std::array<std::string, 16> name;
    std::array<int, 16> kind{};
    std::array<int, 16> level{};
    std::array<int, 16> x{};
    std::array<int, 16> y{};
    bool operator==(const Shown&) const = default;
};

Shown ShownNow(CData_ViewerDlg& dlg) {
    std::lock_guard data(dlg.m_mxData);
    Shown shown;
    for (int s = 0; s < 16; ++s) {
        const auto& rec = dlg.m_aszSlotValueText[s];
        shown.text[s] = std::string(rec.data(), static_cast<std::size_t>(rec[8]));
        shown.head[s] = std::string(rec.data(), 4);
        shown.name[s] = dlg.m_astrSlotName[s];
        shown.kind[s] = dlg.m_anDrawKind[s];
        shown.level[s] = dlg.m_anDrawLevel[s];
        shown.x[s] = dlg.m_anDrawX[s];
        shown.y[s] = dlg.m_anDrawY[s];
    }
    return shown;
}

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    for (int s = 0; s < 16; ++s)
        out << "\n  slot " << s << " \"" << shown.text[s] << "\" \"" << shown.head[s] << "\" \""
            << shown.name[s] << "\" kind " << shown.kind[s] << " level " << shown.level[s] << " at "
            << shown.x[s] << "," << shown.y[s];
    return out;
}

// The unit's last readings show and the reader has taken everything.
bool ShowsTheLastReadings(const Shown& shown, const std::string& rx) {
    return shown.text[0].starts_with("  15") && shown.text[8] + shown.text[9] == "15401570" &&
           rx.find_first_not_of(' ') == std::string::npos;
}

bool ShowsTheLastColourRecord(const Shown& shown, const std::string&) {
    return std::find(shown.name.begin(), shown.name.end(), "GAUGE 29") != shown.name.end();
}

bool ShowsTheLastColourRecordAndEngines(const Shown& shown, const std::string& rx) {
    return ShowsTheLastColourRecord(shown, rx) && shown.text[8] + shown.text[9] == "12601290";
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
    Shown RecordLive(CData_ViewerDlg& dlg, const sim::ChunkPlan& plan,
                     bool (*drainedWhen)(const Shown&, const std::string& rx) = ShowsTheLastReadings) {
        dlg.m_readerSink.Set(fixtures::Lent(sink));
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
        const bool drained = linktest::Eventually(
            [&] {
                const Shown now = ShownNow(dlg);
                std::lock_guard data(dlg.m_mxData);
                return drainedWhen(now, dlg.m_strRxText);
            },
            10s);
        EXPECT_TRUE(drained) << ShownNow(dlg);
        // A cycle decodes and records under the data lock: what shows now is in the capture already.
        const Shown live = ShownNow(dlg);
        dlg.OnBnClickedRecord();  // stop
        EXPECT_EQ(dlg.m_bCapturing, 0);
        dlg.OnBnClickedConnect();
        EXPECT_EQ(dlg.m_bConnected, 0);
        dlg.m_readerSink.Set(nullptr);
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

    // The capture holds every colour record once, whatever else it logged of the received text.
    void ExpectEachColourRecordOnce() {
        std::ifstream file(dir.File("live.txt"), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (int k = 0; k < 30; ++k) {
            char label[16];
            std::snprintf(label, sizeof label, "\"GAUGE%3d\"", k);
            std::size_t count = 0;
            for (std::size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
                ++count;
            EXPECT_EQ(count, 1u) << label;
        }
    }

    // Plays the capture on a fresh window, from the start to the end.
    Shown PlayBack() {
        ::chmod(dir.File("live.txt").c_str(), 0444);
        TestHost playHost;
        CData_ViewerDlg dlg{playHost};
        linktest::RecordingSink playSink;
        dlg.m_readerSink.Set(fixtures::Lent(playSink));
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
        dlg.m_readerSink.Set(nullptr);
        return played;
    }

    // The window's serial text link on COM5, which the settings map to the unit's pseudo-terminal.
    void UseThePtyUnit(CData_ViewerDlg& dlg, int readSize) {
        ASSERT_TRUE(unit.StartPty()) << unit.Error();
        const std::string settings = dir.File("tavix.ini");
        ASSERT_TRUE(MapComPort(settings, 5, unit.PtyPath()));
        dlg.m_strSettingsPath = settings;
        dlg.m_nComPort = 4;  // COM5
        dlg.m_nConnectionType = 0;
        std::lock_guard data(dlg.m_mxData);
        dlg.m_nSerialBufferSize = readSize;
    }

    // The window's TCP text link to the unit on loopback.
    void UseTheTcpUnit(CData_ViewerDlg& dlg, int readSize) {
        ASSERT_TRUE(unit.StartTcp()) << unit.Error();
        dlg.m_strIPAddress = "127.0.0.1";
        dlg.m_nTcpPort = unit.Port();
        dlg.m_nConnectionType = 1;
        std::lock_guard data(dlg.m_mxData);
        dlg.m_nTcpBufferSize = readSize;
    }

    TempDir dir;
    TestHost host;
    linktest::RecordingSink sink;
    sim::SimUnit unit;
};

TEST_F(CaptureRoundTrip, SerialTextCapturePlaysBackToTheLiveValues) {
    constexpr int kReadSize = 29;  // cuts the 33-character sentences at a different place each time
    CData_ViewerDlg dlg{host};
    ASSERT_NO_FATAL_FAILURE(UseThePtyUnit(dlg, kReadSize));
    // A serial read waits for its whole size: blanks make the stream's end a whole read.
    std::string stream = UnitStream();
    stream.append(kReadSize - stream.size() % kReadSize + kReadSize, ' ');
    const Shown live = RecordLive(dlg, sim::CutPlan(stream, {13, 61, 7, 40}, 2));
    ExpectRowsHoldTheAlarmedValue();
    EXPECT_EQ(PlayBack(), live);
}

TEST_F(CaptureRoundTrip, ColourDisplayCapturePlaysBackToTheLiveSlots) {
    constexpr int kReadSize = 97;  // a read takes two or three records, cut at changing places
    CData_ViewerDlg dlg{host};
    ASSERT_NO_FATAL_FAILURE(UseThePtyUnit(dlg, kReadSize));
    std::string stream = ColourStream();
    stream.append(kReadSize - stream.size() % kReadSize + kReadSize, ' ');
    const Shown live = RecordLive(dlg, sim::CutPlan(stream, {13, 150, 61, 40}, 2), ShowsTheLastColourRecord);
    ExpectEachColourRecordOnce();
    EXPECT_EQ(PlayBack(), live);
}

TEST_F(CaptureRoundTrip, NetworkColourDisplayAndHexCapturePlaysBackToTheLiveSlots) {
    CData_ViewerDlg dlg{host};
    ASSERT_NO_FATAL_FAILURE(UseTheTcpUnit(dlg, 97));
    const std::string stream = ColourStream(true) + std::string(8, ' ');
    const Shown live =
        RecordLive(dlg, sim::CutPlan(stream, {13, 150, 61, 40}, 2), ShowsTheLastColourRecordAndEngines);
    ExpectEachColourRecordOnce();
    EXPECT_EQ(PlayBack(), live);
}

TEST_F(CaptureRoundTrip, NetworkTextCapturePlaysBackToTheLiveValues) {
    CData_ViewerDlg dlg{host};
    ASSERT_NO_FATAL_FAILURE(UseTheTcpUnit(dlg, 37));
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
