// Playback of a read-only capture file: the transport rules, the forwarded sentences, the file read in
// chunks, the window, the thread's steps through the decoders, its end and its stop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "app/CData_ViewerDlg.h"
#include "links/ReaderCycle.h"
#include "logging/CaptureFormat.h"
#include "logging/Playback.h"
#include "logging/PlaybackWindow.h"
#include "platform/ui/BitmapButton.h"
#include "platform/ui/headless/DialogDriver.h"
#include "sim/SimUnit.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"

namespace {

using namespace std::chrono_literals;
using logging::PlaybackButton;

std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(TAVIX_FIXTURES) + "/logging/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The fixture's three sentences as the unit gets them.
const std::string kOilTemp = "$IIXDR,G,123.4#80,G,OIL TEMP5*1C";
const std::string kDepth = "$IIXDR,G,  12#000,G,DEPTH   1*02";
const std::string kLinkTime = "$PZRQN,01F801,0038CEF8,00,0102030405060708*42";

using testsupport::Eventually;

// ----------------------------------------------------------------------------- transport rules

TEST(PlaybackRules, ButtonsSetTheModeFlags) {
    using namespace logging;
    struct Case {
        PlaybackButton button;
        unsigned before, after;
    };
    for (const Case& c : {
             Case{PlaybackButton::FastForward, kStopAndSlide, kFastForward},
             Case{PlaybackButton::FastForward, kFastForward, kStopAndSlide},  // a second press stops
             Case{PlaybackButton::FastForward, kFastReverse, kFastForward},
             Case{PlaybackButton::StepForward, kFastForward | 0u, kStepForward},
             Case{PlaybackButton::StepForward, kFastReverse, kStepForward},
             Case{PlaybackButton::Stop, kStepBackward, kStopAndSlide},
             Case{PlaybackButton::StepBackward, kFastReverse, kStepBackward},
             Case{PlaybackButton::FastReverse, kStopAndSlide, kFastReverse},  // clears the group
             Case{PlaybackButton::FastReverse, kFastReverse, kStopAndSlide},  // twice: stop is on again
         }) {
        EXPECT_EQ(PlaybackModeAfter(c.button, c.before), c.after)
            << static_cast<int>(c.button) << " from " << c.before;
    }
}

TEST(PlaybackRules, NextPositionAndOffset) {
    using namespace logging;
    struct Case {
        int p;
        unsigned mode;
        int slider;
        int next;
        unsigned consumed;
    };
    for (const Case& c : {
             Case{0, kStopAndSlide, 0, 0, 0},  // just opened: nothing moves
             Case{10, kStopAndSlide, 500, 500, 0},
             Case{10, kStopAndSlide, -7, 0, 0},
             Case{10, kStopAndSlide, 4000, 1000, 0},
             Case{999, kStepForward, 0, 1000, kStepForward},
             Case{1000, kStepForward, 0, 1000, kStepForward},
             Case{1000, kFastForward, 0, 1000, 0},
             Case{0, kStepBackward, 0, 0, kStepBackward},
             Case{5, kFastReverse, 0, 4, 0},
             Case{5, kFastForward | kFastReverse, 0, 6, 0},  // the group goes first
             Case{5, 0, 900, 5, 0},
         }) {
        const NextPosition n = NextPlaybackPosition(c.p, c.mode, c.slider);
        EXPECT_EQ(n.position, c.next) << c.p << " mode " << c.mode;
        EXPECT_EQ(n.consumed, c.consumed) << c.p << " mode " << c.mode;
    }
    // A single step is taken once.
    PlaybackControls controls;
    controls.mode = kStepForward;
    EXPECT_EQ(controls.TakeNextPosition(3), 4);
    EXPECT_EQ(controls.mode.load(), 0u);
    EXPECT_EQ(controls.TakeNextPosition(4), 4);

    EXPECT_EQ(PlaybackOffset(500, 0), 0);  // an empty file is read from its start at every position
    EXPECT_EQ(PlaybackOffset(1, 137), 0);  // a small file is read from overlapping offsets
    EXPECT_EQ(PlaybackOffset(999, 137), 136);
    EXPECT_EQ(PlaybackOffset(1000, 137), 137);
    // Exact for files far larger than single precision holds.
    EXPECT_EQ(PlaybackOffset(999, 20'000'001), 19'980'000);
    EXPECT_EQ(PlaybackOffset(1, 5'000'000'000), 5'000'000);
}

TEST(PlaybackRules, SentencesForwardedFromAChunk) {
    const std::string ninety(89, 'A');  // with "$" and "*" the longest sentence that is kept
    struct Case {
        std::string chunk;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"12,$IIXDR,1*1C,$PZRQN,2*33\nrest", {"$IIXDR,1*1C\r\n", "$PZRQN,2*33\r\n"}},
        {"$A*12$B*3", {"$A*12\r\n"}},
        {"$A*", {}},
        {"x$" + ninety + "*AB", {"$" + ninety + "*AB\r\n"}},
        {"$" + ninety + "B*AB$C*00", {"$C*00\r\n"}},
        {"$A$B*CD", {"$A$B*CD\r\n"}},
        {"no sentence", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(logging::SentencesToForward(c.chunk), c.sent) << c.chunk;
}

TEST(PlaybackRules, WholeLinesOfAChunk) {
    using Lines = std::vector<std::string_view>;
    struct Case {
        const char* chunk;
        bool atLineStart;
        Lines lines;
    };
    for (const Case& c : {Case{"ab\ncd\nef", true, {"ab", "cd"}}, Case{"ab\ncd\nef", false, {"cd"}},
                          Case{"ab\n\ncd\n", false, {"", "cd"}}, Case{"\nab\n", false, {"ab"}},
                          Case{"abc", true, {}}, Case{"abc", false, {}}, Case{"", true, {}}})
        EXPECT_EQ(logging::WholeLines(c.chunk, c.atLineStart), c.lines) << c.chunk << " " << c.atLineStart;
}

TEST(PlaybackRules, PositionText) {
    EXPECT_EQ(logging::FilePositionText(0), "File Position =  0.0%");
    EXPECT_EQ(logging::FilePositionText(5), "File Position =  0.5%");
    EXPECT_EQ(logging::FilePositionText(1000), "File Position = 100.0%");
}

// ----------------------------------------------------------------------------- the file

TEST(PlaybackFile, ReadsChunksAsATextModeStream) {
    TempDir dir;
    dir.Write("log.txt", "ab\r\ncd\r\nef\x1Agh");
    logging::PlaybackFile file;
    ASSERT_TRUE(file.Open(dir.File("log.txt")));
    EXPECT_EQ(file.Size(), 13);
    std::string text;
    ASSERT_TRUE(file.ReadChunk(0, 1000, text));
    EXPECT_EQ(text, "ab\ncd\nef");  // CR LF read as LF; 0x1A ends the text
    ASSERT_TRUE(file.ReadChunk(3, 4, text));
    EXPECT_EQ(text, "\ncd\r");                    // the LF of that CR lies past the chunk
    ASSERT_TRUE(file.ReadChunk(13, 1000, text));  // the end: an empty chunk
    EXPECT_EQ(text, "");
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.ReadChunk(0, 10, text));

    EXPECT_FALSE(file.Open(dir.File("missing.txt")));
    EXPECT_FALSE(file.Open(dir.Path()));  // a folder is no capture file
    // A file the system opens but cannot read: the kernel refuses the process's own address 0.
    ASSERT_TRUE(file.Open("/proc/self/mem"));
    EXPECT_FALSE(file.ReadChunk(0, 1000, text));
}

// ----------------------------------------------------------------------------- main window and host

// What the window is asked to show; safe to read while the thread runs.
struct Sink : links::CycleSink {
    mutable std::mutex mx;
    std::vector<std::string> titles;
    int repaints = 0;
    int fullRepaints = 0;
    void SetTitle(const std::string& title) override {
        std::lock_guard lock(mx);
        titles.push_back(title);
    }
    void RequestRepaint(bool full) override {
        std::lock_guard lock(mx);
        ++(full ? fullRepaints : repaints);
    }
    void ShowComStatus(const std::string&) override {}
    std::string LastTitle() const {
        std::lock_guard lock(mx);
        return titles.empty() ? std::string() : titles.back();
    }
    int Repaints() const {
        std::lock_guard lock(mx);
        return repaints;
    }
};

// Counts how often the thread looks at the clock (msReads: at its milliseconds, as a link reader does).
struct CountingClock : io::ManualClock {
    using io::ManualClock::ManualClock;
    std::atomic<long> reads{0};
    std::atomic<long> msReads{0};
    std::time_t Now() override {
        ++reads;
        return io::ManualClock::Now();
    }
    std::uint64_t NowMs() override {
        ++msReads;
        return io::ManualClock::NowMs();
    }
};

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::SetButtonImageLoader([](const std::string& name) -> std::optional<ui::ButtonImage> {
            return ui::ButtonImage{nullptr, 32, 32, name};
        });
        dlg.m_readerSink.Set(fixtures::Lent(sink));
        dlg.m_nPlaybackIdleMs = 5;
        dlg.m_nPlaybackStepPauseMs = 1;
        dlg.m_nCaptureSeconds = 0;
        dlg.m_abPageKind[0][5] = 6;  // channel 5 shows on page 0
        dir.Write("capture.txt", FixtureText("playback.txt"));
        ::chmod(dir.File("capture.txt").c_str(), 0444);
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strLogFile = "capture.txt";
    }
    void TearDown() override {
        dlg.m_readerSink.Set(nullptr);
        ui::SetButtonImageLoader(nullptr);
    }
    CFilePLayback& Window() {
        EXPECT_NE(dlg.m_pPlaybackWnd, nullptr);
        return *dlg.m_pPlaybackWnd;
    }
    // Starts playback and holds the thread, so that a test takes each step itself.
    void StartWithoutThread() {
        dlg.OnBnClickedRecord();
        ASSERT_EQ(dlg.m_bPlaying, 1);
        ASSERT_TRUE(dlg.m_hPlaybackThread.StopAndJoin());
        host.RunPosted();
    }
    std::string SlotText(int slot) {
        std::lock_guard data(dlg.m_mxData);
        return std::string(dlg.m_aszSlotValueText[slot].data(), 4);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    TempDir dir;
    TestHost host;
    CountingClock clock{1'796'819'696};
    Sink sink;
    CData_ViewerDlg dlg{host, clock};
    int p = 0;
};

TEST_F(Playback, WindowOpensInStopModeAndItsButtonsSetTheMode) {
    StartWithoutThread();
    CFilePLayback& w = Window();
    ASSERT_EQ(host.OpenModeless().size(), 1u);
    EXPECT_EQ(w.GetWindowText(), "Log Playback");
    EXPECT_EQ(w.TemplateId(), 494);
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(w.GetDlgItemText(CFilePLayback::kIdPosition), "File Position =  0.0%");
    ui::DialogDriver d(w);
    EXPECT_EQ(d.ToolTip(CFilePLayback::kIdStop), "Stop Playback and use Slider");
    EXPECT_EQ(d.ToolTip(CFilePLayback::kIdFastReverse), "Fast Reverse through Log File");

    const auto upImage = [&](int id) { return w.GetDlgItem(id).Images()[0].name; };
    ASSERT_TRUE(d.Click(CFilePLayback::kIdFastForward));
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_EQ(upImage(CFilePLayback::kIdFastForward), "PB_PFD");
    EXPECT_EQ(upImage(CFilePLayback::kIdStop), "PB_STOPU");
    ASSERT_TRUE(d.Click(CFilePLayback::kIdFastForward));
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(upImage(CFilePLayback::kIdFastForward), "PB_PFU");
    EXPECT_EQ(upImage(CFilePLayback::kIdStop), "PB_STOPD");
    ASSERT_TRUE(d.Click(CFilePLayback::kIdFastReverse));
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 0, 0, 1}));
    EXPECT_EQ(upImage(CFilePLayback::kIdFastReverse), "PB_PBD");
    EXPECT_EQ(upImage(CFilePLayback::kIdStop), "PB_STOPU");
    ASSERT_TRUE(d.Click(CFilePLayback::kIdFastReverse));
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStepBackward));
    EXPECT_EQ(w.PlaybackMode(), (std::array<std::uint8_t, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(upImage(CFilePLayback::kIdStepBackward), "PB_SBD");

    // The slider reports its position; OK, Cancel and the close button leave the window open.
    ASSERT_TRUE(d.Slide(CFilePLayback::kIdSlider, 257));
    EXPECT_EQ(w.GetDlgItemText(CFilePLayback::kIdPosition), "File Position = 25.7%");
    EXPECT_EQ(dlg.m_playbackControls.slider.load(), 257);
    d.Enter();
    d.Escape();
    d.Close();
    EXPECT_EQ(host.OpenModeless().size(), 1u);
    EXPECT_EQ(dlg.m_pPlaybackWnd, &w);
}

TEST_F(Playback, StepsFeedTheDecodersAndTheWindowFollows) {
    StartWithoutThread();
    EXPECT_EQ(sink.LastTitle(), ":: recording .");
    ui::DialogDriver d(Window());

    // Just opened: stop mode at 0 reads nothing.
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Idle);
    EXPECT_EQ(SlotText(5), std::string(4, '\0'));

    // A single step forward reads the whole small file from offset 0: values and title arrive.
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(dlg.m_nPlaybackPos, 1);
    EXPECT_EQ(SlotText(5), "123.");
    EXPECT_EQ(sink.LastTitle(), "connected to Pelvorin.Net N2K: Link Time 01:02:03  ");
    EXPECT_EQ(dlg.m_bFullRedraw, 0);
    EXPECT_EQ(sink.Repaints(), 1);
    host.RunPosted();
    EXPECT_EQ(Window().GetFilePosition(), 1);
    EXPECT_EQ(Window().GetDlgItemText(CFilePLayback::kIdPosition), "File Position =  0.1%");
    // The step was taken once.
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Idle);

    // The slider in stop mode: from 999 a step forward reads at the end (an empty chunk) and stays.
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStop));
    ASSERT_TRUE(d.Slide(CFilePLayback::kIdSlider, 999));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(p, 999);
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(p, 1000);
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Idle);
    EXPECT_EQ(p, 1000);
    host.RunPosted();
    EXPECT_EQ(Window().GetDlgItemText(CFilePLayback::kIdPosition), "File Position = 100.0%");
    // Fast reverse moves back one thousandth a step.
    ASSERT_TRUE(d.Click(CFilePLayback::kIdFastReverse));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(p, 998);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Playback, OneStepPerCaptureInterval) {
    dlg.m_nCaptureSeconds = 2;
    StartWithoutThread();
    dlg.m_tLastPlaybackStep = clock.Now();
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdFastForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::NotDue);
    clock.AdvanceMs(1000);
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::NotDue);
    clock.AdvanceMs(1000);
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::NotDue);
    EXPECT_EQ(p, 1);
}

TEST_F(Playback, RowValuesAreShownAsRecordedAndReceivedTextIsCalibratedOnce) {
    // Channels 1 and 2 are calibrated by a table that doubles the value.
    for (int c : {1, 2}) {
        for (int n = 0; n < 256; ++n) {
            char entry[9];
            std::snprintf(entry, sizeof entry, "%4d##%02X", 2 * n, n);
            std::memcpy(dlg.m_tblCal[c].data() + n * 8, entry, 8);
        }
        dlg.m_abChannelCfg[16 + c] = 0x80;
        dlg.m_abPageKind[0][c] = 1;
    }
    // A sentence logged as it was received (channel 1, reading 101), and a row whose channel line holds
    // what channel 2 showed (202, already calibrated).
    logging::ChannelLines lines;
    lines[0] = fixtures::Xdr(" 202##65", "SENSOR  ", 2);
    const std::string row =
        logging::LogRow(logging::kLogText, logging::RowCells(logging::kLogText, lines, true),
                        "20261212185031", 1, false, {}, {});
    dir.Write("calibrated.txt",
              logging::TextModeBytes(fixtures::Xdr("  101.80", "SENSOR  ", 1) + "\r\n" + row));
    ::chmod(dir.File("calibrated.txt").c_str(), 0444);
    dlg.m_strLogFile = "calibrated.txt";
    StartWithoutThread();
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    EXPECT_EQ(SlotText(1), " 202");
    EXPECT_EQ(SlotText(2), " 202");
}

TEST_F(Playback, ThreadPlaysToTheEndWaitsThereAndRecordStopsIt) {
    dlg.m_nPlaybackIdleMs = 20;
    dlg.OnBnClickedRecord();
    ASSERT_EQ(dlg.m_bPlaying, 1);
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdFastForward));
    ASSERT_TRUE(Eventually([&] { return dlg.m_nPlaybackPos == 1000; }, 20s));
    EXPECT_EQ(SlotText(5), "123.");

    // At the end it neither ends nor spins: it reads the clock about once per idle wait, so ten reads
    // take at least four waits even if a pass read it twice (a spinning thread takes microseconds).
    clock.reads = 0;
    const auto counting = std::chrono::steady_clock::now();
    ASSERT_TRUE(Eventually([&] { return clock.reads >= 10; }));
    EXPECT_GE(std::chrono::steady_clock::now() - counting, 4 * 20ms);
    EXPECT_TRUE(dlg.m_hPlaybackThread.Running());
    EXPECT_EQ(dlg.m_nPlaybackPos, 1000);
    host.RunPosted();
    EXPECT_EQ(Window().GetFilePosition(), 1000);

    // RECORD again: the thread is joined, the file closed, the window gone.
    dlg.OnBnClickedRecord();
    EXPECT_FALSE(dlg.m_hPlaybackThread.Running());
    EXPECT_FALSE(dlg.m_playbackFile.IsOpen());
    EXPECT_EQ(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_TRUE(host.OpenModeless().empty());
    EXPECT_EQ(dlg.m_bPlaying, 0);
    EXPECT_EQ(sink.LastTitle(), "Log Complete");
    host.RunPosted();  // positions posted before the stop find no window
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Playback, ReadErrorEndsTheThreadWithItsMessage) {
    // Opens, but every read fails. (Its mode bits let the owner write, so RECORD would record into it:
    // the playback side is started directly.)
    dlg.m_strLogFile = "/proc/self/mem";
    dlg.StartOrStopPlayback();
    ASSERT_EQ(dlg.m_bPlaying, 1);
    ASSERT_TRUE(ui::DialogDriver(Window()).Slide(CFilePLayback::kIdSlider, 500));
    ASSERT_TRUE(Eventually([&] { return !dlg.m_hPlaybackThread.Running(); }));
    host.RunPosted();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Error Reading from file"});
    EXPECT_FALSE(dlg.m_playbackFile.IsOpen());
    // Playing stays on until RECORD.
    EXPECT_EQ(dlg.m_bPlaying, 1);
    EXPECT_NE(dlg.m_pPlaybackWnd, nullptr);
    dlg.OnBnClickedRecord();
    EXPECT_EQ(dlg.m_bPlaying, 0);
    EXPECT_EQ(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_EQ(host.Boxes().size(), 1u);
}

TEST_F(Playback, FileGoneBeforeItOpensIsNotPlayed) {
    dlg.m_strLogFile = "gone.txt";  // RECORD found it read-only a moment ago
    dlg.StartOrStopPlayback();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Could not Open Capture File"});
    EXPECT_EQ(dlg.m_bPlaying, 0);
    EXPECT_EQ(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_FALSE(dlg.m_hPlaybackThread.Running());
}

TEST_F(Playback, RemovingTheWindowEndsPlayback) {
    dlg.OnBnClickedRecord();
    ASSERT_NE(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_EQ(dlg.OnDestroyPlaybackWindow(), 0);
    EXPECT_EQ(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_TRUE(host.OpenModeless().empty());
    EXPECT_FALSE(dlg.m_hPlaybackThread.Running());
    EXPECT_FALSE(dlg.m_playbackFile.IsOpen());
    EXPECT_EQ(dlg.m_bPlaying, 0);
    EXPECT_EQ(sink.LastTitle(), "Log Complete");
    EXPECT_EQ(dlg.OnDestroyPlaybackWindow(), 0);  // none left: nothing happens
}

TEST_F(Playback, ShutDownStopsPlaybackQuietly) {
    dlg.OnBnClickedRecord();
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdFastForward));
    ASSERT_TRUE(Eventually([&] { return dlg.m_nPlaybackPos > 3; }));
    dlg.StopLinksAndCloseHandles();
    EXPECT_FALSE(dlg.m_hPlaybackThread.Running());
    EXPECT_FALSE(dlg.m_playbackFile.IsOpen());
    EXPECT_EQ(dlg.m_pPlaybackWnd, nullptr);
    EXPECT_TRUE(host.OpenModeless().empty());
    EXPECT_EQ(dlg.m_bPlaying, 0);
    EXPECT_NE(sink.LastTitle(), "Log Complete");  // none for a closing window
    host.RunPosted();
    EXPECT_TRUE(host.Boxes().empty());
}

// Sentences go on to a connected unit: here the simulated unit behind a loopback TCP gateway.
TEST_F(Playback, SentencesAreForwardedToTheConnectedUnit) {
    sim::SimUnit unit;
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    dlg.m_strIPAddress = "127.0.0.1";
    dlg.m_nTcpPort = unit.Port();
    dlg.m_nConnectionType = 1;
    dlg.m_nReaderSleepMs = 20;
    dlg.OnBnClickedConnect();
    ASSERT_EQ(dlg.m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));

    StartWithoutThread();
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdStepForward));
    EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    const std::string sent = kOilTemp + "\r\n" + kDepth + "\r\n" + kLinkTime + "\r\n";
    ASSERT_TRUE(unit.WaitForReceived(sent.size(), 3s));
    EXPECT_EQ(unit.Received(), sent);

    dlg.OnBnClickedConnect();
}

// Values a playback feeds stay while the connected link brings nothing; once playback has stopped, the
// link's silence takes the values off the page.
TEST_F(Playback, ASilentLinkLeavesThePlaybacksValuesUntilPlaybackStops) {
    sim::SimUnit unit;  // it sends nothing
    ASSERT_TRUE(unit.StartTcp()) << unit.Error();
    dlg.m_strIPAddress = "127.0.0.1";
    dlg.m_nTcpPort = unit.Port();
    dlg.m_nConnectionType = 1;
    dlg.m_nReaderSleepMs = 20;
    dlg.m_nNetworkWaitMs = 20;
    dlg.OnBnClickedConnect();
    ASSERT_EQ(dlg.m_bConnected, 1);
    ASSERT_TRUE(unit.WaitForPeer(3s));
    const auto drawKind5 = [&] {
        std::lock_guard data(dlg.m_mxData);
        return dlg.m_anDrawKind[5];
    };
    // The reader looks at the clock before each cycle and after one that heard nothing.
    const auto cyclesRun = [&] {
        const long seen = clock.msReads;
        return Eventually([&] { return clock.msReads >= seen + 3; });
    };

    StartWithoutThread();
    ASSERT_TRUE(ui::DialogDriver(Window()).Click(CFilePLayback::kIdStepForward));
    ASSERT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    ASSERT_EQ(drawKind5(), 6);
    clock.AdvanceMs(links::kNoDataWatchdogMs);
    ASSERT_TRUE(cyclesRun());
    EXPECT_EQ(drawKind5(), 6);
    EXPECT_FALSE(sink.LastTitle().ends_with("no data")) << sink.LastTitle();

    dlg.StopPlayback();
    clock.AdvanceMs(links::kNoDataWatchdogMs);
    EXPECT_TRUE(Eventually([&] { return sink.LastTitle().ends_with("no data"); })) << sink.LastTitle();
    EXPECT_EQ(drawKind5(), 0);
    dlg.OnBnClickedConnect();
}

TEST_F(Playback, FailedSendsShowOneBoxAtATimeAndPlaybackGoesOn) {
    StartWithoutThread();
    // Connected over a COM port that is no longer open: every send fails.
    dlg.m_nOpenLinkType = 0;
    dlg.m_bConnected = 1;
    ui::DialogDriver d(Window());
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(d.Click(CFilePLayback::kIdStepForward));
        EXPECT_EQ(dlg.ReadLogFileStep(p), logging::PlaybackPass::Moved);
    }
    EXPECT_EQ(p, 3);
    EXPECT_EQ(SlotText(5), "123.");
    host.RunPosted();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Unable to write to serial port: code =9"});
    // Once it is dismissed the next failure shows again.
    ASSERT_TRUE(d.Click(CFilePLayback::kIdStepForward));
    dlg.ReadLogFileStep(p);
    host.RunPosted();
    EXPECT_EQ(host.Boxes().size(), 2u);
    dlg.m_bConnected = 0;
    dlg.m_nOpenLinkType = -1;
}

}  // namespace
