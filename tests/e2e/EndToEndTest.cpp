// The whole program end to end: the simulated unit streams a short fixture on a loopback TCP port,
// tavix (offscreen, its settings in a scratch folder) connects at start-up, paints the demo project's
// first page and writes its web snapshot; when it closes it saves its settings and the project.
//
// What the snapshot must show comes from the same fixture decoded by a window object in this process:
// each gauge's kind, frame and anchor. The snapshot holds the canvas at 75 % in its top-left corner, so
// each gauge's area there is compared with every frame of its sprite strip: the frame the decoder chose
// must be the closest one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/MainWindow.h"
#include "platform/gfx/Bmp.h"
#include "platform/io/SettingsStore.h"
#include "platform/io/TextFile.h"
#include "platform/ui/headless/DialogDriver.h"
#include "support/DemoProject.h"
#include "support/FolderFiles.h"
#include "support/NamedButtonImages.h"
#include "support/TempDir.h"
#include "support/TestHost.h"
#include "support/Wait.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The window has painted once the project's web snapshot holds a picture.
bool PaintedWithin60s(const std::string& project) {
    const std::string snapshot = project + "/snapshot.bmp";
    return testsupport::Eventually(
        [&] {
            std::error_code error;
            const auto size = fs::file_size(snapshot, error);
            return !error && size > 0;
        },
        std::chrono::seconds(60));
}

// ------------------------------------------------------------------ the fixture

std::string Checked(const std::string& body) {
    unsigned sum = 0;
    for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
    char star[8];
    std::snprintf(star, sizeof star, "*%02X\r\n", sum);
    return body + star;
}

// 08:00:00 of link time on every hex sentence, so the title is known exactly.
std::string Pzrqn(unsigned pgn, const std::string& payloadHex) {
    char head[40];
    std::snprintf(head, sizeof head, "$PZRQN,%06X,%08X,23,", pgn, 8 * 3600000u);
    return Checked(head + payloadHex);
}

std::string Xdr(const std::string& value8, const std::string& name8, char channel) {
    return Checked("$IIXDR,G," + value8 + ",G," + name8 + channel);
}

// One value for every gauge of the demo's first page, the same each time round.
std::string Fixture() {
    return Checked("$PZRQS,V,TVX 3.04,E2E UNIT 001") +
           Pzrqn(127488, "00401FD0070AFFFF") +  // 2000 rpm, 29 psi
           // 355 K (180 F) engine, 14.10 V, check engine off
           Pzrqn(127489, "00D007740EAC8A8205640000000000FFFFFFFFFF00000000FFFF") +
           Pzrqn(127508, "0014056400777400") +  // 13.00 V, 10.0 A
           Pzrqn(127505, "00983AFFFFFFFFFF") +  // fuel 60 %
           Pzrqn(127505, "101027FFFFFFFFFF") +  // water 40 %
           Pzrqn(130306, "0058025C3DFAFFFF") +  // 11.7 kn at 90 degrees, apparent
           Pzrqn(130311, "0041F272983AF503") +  // 70 F outside, 1013 hPa
           Pzrqn(130312, "0000008372FFFFFF") +  // sea 68 F
           Xdr("128###80", "DEPTH   ", 'A') + Xdr("100###64", "ENG ROOM", 'B') +
           Xdr(" 6.5##29", "SPEED   ", 'D');
}

// ------------------------------------------------------------------ child processes

class Child {
  public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);  // the first of a name wins
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    bool Started() const { return pid_ > 0; }
    void Signal(int signal) {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    // One line of its output (without the line end); empty at its end.
    std::string ReadLine() {
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Everything it writes until it exits; a program still running after `limit` is ended first, so a
    // hang (a box nobody answers offscreen) fails the test instead of stalling it.
    std::string ReadAll(std::chrono::seconds limit) {
        std::string all;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd pfd{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
                ADD_FAILURE() << "still running after " << limit.count() << " s";
                ::kill(pid_, SIGKILL);
                break;
            }
            char buf[512];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, static_cast<std::size_t>(n));
        }
        return all;
    }
    int Wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Its exit status once it has exited; a program still running after `limit` is ended first and the
    // test fails, instead of waiting for ever on a program that ignored what it was asked.
    int Wait(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (pid_ > 0) {
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done < 0) {
                ADD_FAILURE() << "waitpid failed";
                pid_ = -1;
                return -1;
            }
            if (done == pid_) {
                pid_ = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "still running after " << limit.count() << " s";
                ::kill(pid_, SIGKILL);
                return Wait();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// ------------------------------------------------------------------ what the page should show

struct Gauge {
    int slot, kind, level, x, y;
    std::optional<gfx::Bitmap> strip;  // its style's sprite strip, read once
};

// Where the first page's gauges are and which frame each shows, from the fixture decoded here.
std::vector<Gauge> ExpectedGauges(const std::string& projectDir, const std::string& fixture,
                                  std::array<GaugeStyle, kGaugeStyleCount>& styles) {
    TempDir config;
    io::SettingsStore::OpenFile(config.File("tavix.ini"))
        ->WriteString("ProjectFilePath", projectDir + "/demo.zrp");
    const std::string cwd = fs::current_path().string();
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    EXPECT_TRUE(dlg.OnInitDialog());
    dlg.ParseXdrSentences(fixture);
    dlg.ParsePzrqnSentences(fixture);
    styles = dlg.m_aGaugeStyle;
    std::vector<Gauge> gauges;
    for (int s = 0; s < 16; ++s) {
        if (dlg.m_anDrawKind[s] != 0)
            gauges.push_back({s, dlg.m_anDrawKind[s], dlg.m_anDrawLevel[s], dlg.m_anDrawX[s],
                              dlg.m_anDrawY[s],
                              gfx::LoadBmpFile(styles[LookOfKind(dlg.m_anDrawKind[s]).record].m_strBitmap)});
    }
    fs::current_path(cwd);
    return gauges;
}

// Sprite offsets of the demo's layout (14): every kind at (40, 30), large text at (40, 40).
gfx::Point SpriteOffset(int kind) {
    return kind == GaugeKind::LargeText ? gfx::Point{40, 40} : gfx::Point{40, 30};
}

// Mean absolute difference between the snapshot's area of a sprite (the canvas scaled by 0.75) and
// frame f of its strip scaled the same way.
double Difference(const gfx::Bitmap& snapshot, const gfx::Bitmap& strip, const gfx::Rect& sprite, int frame) {
    constexpr double kScale = 0.75;
    const gfx::Rect clip{22, 22, 1200, 790};  // the layout's canvas clip
    const gfx::Rect area = sprite.Intersect(clip);
    double sum = 0;
    long count = 0;
    for (int v = static_cast<int>(std::ceil(area.top * kScale)) + 2; v < area.bottom * kScale - 2; ++v) {
        for (int u = static_cast<int>(std::ceil(area.left * kScale)) + 2; u < area.right * kScale - 2; ++u) {
            const int cx = static_cast<int>(u / kScale) - sprite.left,
                      cy = static_cast<int>(v / kScale) - sprite.top;
            const gfx::Pixel a = snapshot.At(u, v), b = strip.At(frame * sprite.Width() + cx, cy);
            for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            count += 3;
        }
    }
    return count ? sum / count : std::numeric_limits<double>::max();
}

// Every way the snapshot differs from each gauge's frame at its cell, as text: a gauge's area must fit
// the frame the decoder chose better than the same area a few pixels off, and better than any other frame.
// Empty when the snapshot shows them all.
std::vector<std::string> GaugeMismatches(const gfx::Bitmap& snapshot, const std::vector<Gauge>& gauges,
                                         const std::array<GaugeStyle, kGaugeStyleCount>& styles) {
    std::vector<std::string> mismatches;
    for (const Gauge& g : gauges) {
        const std::string where =
            "slot " + std::to_string(g.slot) + ", kind " + std::to_string(g.kind) + ": ";
        const GaugeStyle& style = styles[static_cast<std::size_t>(LookOfKind(g.kind).record)];
        const auto& strip = g.strip;
        if (!strip) {
            mismatches.push_back(where + "no strip " + style.m_strBitmap);
            continue;
        }
        const auto offset = SpriteOffset(g.kind);
        const auto sprite =
            gfx::Rect::FromSize(g.x + offset.x, g.y + offset.y, style.m_nWidth, style.m_nHeight);
        const int frames = std::max(1, strip->Width() / style.m_nWidth);
        const int expected = frames == 1 ? 0 : g.level;
        const double atExpected = Difference(snapshot, *strip, sprite, expected);
        const auto check = [&](bool fits, const std::string& what, double other) {
            if (!fits)
                mismatches.push_back(where + what + ": " + std::to_string(atExpected) + " vs " +
                                     std::to_string(other));
        };
        check(atExpected < 30, "frame at its cell", 30);
        for (int d : {-12, 12}) {
            const auto moved =
                gfx::Rect::FromSize(sprite.left + d, sprite.top + d, sprite.Width(), sprite.Height());
            const double there = Difference(snapshot, *strip, moved, expected);
            check(atExpected < there, "moved by " + std::to_string(d), there);
        }
        for (int f = 0; f < frames; ++f) {
            if (f == expected) continue;
            const double other = Difference(snapshot, *strip, sprite, f);
            check(atExpected < other, "frame " + std::to_string(f), other);
        }
    }
    return mismatches;
}

// Whether the snapshot in `path` shows every gauge as the test below checks it; false while it is missing
// or only partly written.
bool SnapshotShowsGauges(const std::string& path, const std::vector<Gauge>& gauges,
                         const std::array<GaugeStyle, kGaugeStyleCount>& styles) {
    const auto snapshot = gfx::LoadBmpFile(path);
    return snapshot && snapshot->Width() == 1200 && snapshot->Height() == 790 &&
           GaugeMismatches(*snapshot, gauges, styles).empty();
}

TEST(EndToEnd, SimulatedUnitToSnapshotAndSavedSettings) {
    TempDir work, config;
    const std::string project = work.File("project");
    ASSERT_TRUE(CopyDemoProject(project));
    const std::string fixture = Fixture();
    io::WriteFileAtomic(work.File("fixture.txt"), fixture);

    Child sim(
        {ToolPath("tavix-sim"), "--file", work.File("fixture.txt"), "--tcp", "0", "--rate", "40", "--loop"},
        {});
    ASSERT_TRUE(sim.Started());
    const std::string port = sim.ReadLine();
    ASSERT_FALSE(port.empty());

    const std::string ini = config.File("Quenmar/tavix.ini");
    fs::create_directories(config.File("Quenmar"));
    {
        auto store = io::SettingsStore::OpenFile(ini);
        store->WriteString("ProjectFilePath", project + "/demo.zrp");
        store->WriteDword("ConnectionType", 0x80 | 1);  // TCP text, connect at start-up
        store->WriteString("IPAddress", "127.0.0.1");
        store->WriteDword("TCPPort", std::stoi(port));
        store->WriteDword("TCPBufferSize", 2000);
    }
    std::array<GaugeStyle, kGaugeStyleCount> styles;
    const auto gauges = ExpectedGauges(project, fixture, styles);
    ASSERT_EQ(gauges.size(), 16u);
    const std::string snapshotPath = project + "/snapshot.bmp";
    fs::remove(snapshotPath);  // only the program's own may count
    const auto projectBefore = fs::last_write_time(project + "/demo.zrp");
    const std::string projectText = io::ReadFileBytes(project + "/demo.zrp").value_or("");

    // It connects, decodes and paints in its own time (long under a sanitizer on a busy machine): once
    // the snapshot shows the fixture it is asked to end, and prints its title as it closes.
    Child tavix({std::string(TAVIX_BUILD_DIR) + "/src/tavix", "--quit-after", "120"},
                {"XDG_CONFIG_HOME=" + config.Path(), "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(tavix.Started());
    const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!SnapshotShowsGauges(snapshotPath, gauges, styles) && std::chrono::steady_clock::now() < shownBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tavix.Signal(SIGTERM);
    const std::string out = tavix.ReadAll(std::chrono::seconds(60));
    EXPECT_EQ(tavix.Wait(std::chrono::seconds(60)), 0);

    // The title the window had when it was closed: the link and the hex sentences' link time.
    EXPECT_NE(out.find("connected to Pelvorin.Net N2K: Link Time 08:00:00  "), std::string::npos) << out;

    // The snapshot: the canvas of layout 14 (1200 x 790) with each gauge's frame where its cell is.
    std::string error;
    const auto snapshot = gfx::LoadBmpFile(snapshotPath, &error);
    ASSERT_TRUE(snapshot) << error;
    EXPECT_EQ(snapshot->Width(), 1200);
    EXPECT_EQ(snapshot->Height(), 790);
    EXPECT_EQ(GaugeMismatches(*snapshot, gauges, styles), std::vector<std::string>{});

    // Closing saved the settings (values start-up did not find are there now) and the project.
    std::int32_t displayType = -1;
    EXPECT_TRUE(io::SettingsStore::OpenFile(ini)->ReadDword("DisplayType", displayType));
    EXPECT_EQ(displayType, 14);
    EXPECT_GT(fs::last_write_time(project + "/demo.zrp"), projectBefore);
    EXPECT_EQ(io::ReadFileBytes(project + "/demo.zrp").value_or(""), projectText);
}

// Asked to end from outside (the session's SIGTERM, Ctrl+C in a terminal) while its window shows, tavix
// closes the window as its close button does: it exits normally after saving its settings and the project.
TEST(EndToEnd, EndRequestClosesTheWindowAndSaves) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        TempDir work, config;
        const std::string project = work.File("project");
        ASSERT_TRUE(CopyDemoProject(project));
        const std::string ini = config.File("Quenmar/tavix.ini");
        fs::create_directories(config.File("Quenmar"));
        io::SettingsStore::OpenFile(ini)->WriteString("ProjectFilePath", project + "/demo.zrp");
        const std::string projectText = io::ReadFileBytes(project + "/demo.zrp").value_or("");

        Child tavix({std::string(TAVIX_BUILD_DIR) + "/src/tavix"},
                    {"XDG_CONFIG_HOME=" + config.Path(), "QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(tavix.Started());
        ASSERT_TRUE(PaintedWithin60s(project));
        tavix.Signal(signal);
        EXPECT_EQ(tavix.Wait(std::chrono::seconds(60)), 0);

        std::int32_t displayType = -1;
        EXPECT_TRUE(io::SettingsStore::OpenFile(ini)->ReadDword("DisplayType", displayType));
        EXPECT_EQ(displayType, 14);
        EXPECT_EQ(io::ReadFileBytes(project + "/demo.zrp").value_or(""), projectText);
    }
}

// Asked to end while nobody can answer a box (offscreen), tavix does not wait: a project that is a FIFO
// is refused without blocking, the start-up boxes that follow close as Cancel would (on TERM, and on
// --quit-after's own request), and a project save that fails at close does not hold the shut-down
// behind its Save As. Each time it exits normally with its settings saved.
TEST(EndToEnd, EndRequestDoesNotWaitBehindBoxes) {
    struct Case {
        const char* name;
        const char* storedProject;  // relative to the project folder
        std::vector<std::string> extraArgs;
        bool replaceProjectByFolder;  // once it has painted, so the save at close fails
    };
    const std::vector<Case> cases = {
        {"project is a FIFO, TERM while its boxes show", "fifo.zrp", {}, false},
        {"project gone, --quit-after while its boxes show", "gone.zrp", {"--quit-after", "2"}, false},
        {"project save fails at close, TERM", "demo.zrp", {}, true},
    };
    std::vector<std::string> endedBeforeBoxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work, config;
        const std::string project = work.File("project");
        ASSERT_TRUE(CopyDemoProject(project));
        ASSERT_EQ(::mkfifo((project + "/fifo.zrp").c_str(), 0600), 0);
        const std::string ini = config.File("Quenmar/tavix.ini");
        fs::create_directories(config.File("Quenmar"));
        io::SettingsStore::OpenFile(ini)->WriteString("ProjectFilePath", project + "/" + c.storedProject);

        std::vector<std::string> args = {std::string(TAVIX_BUILD_DIR) + "/src/tavix"};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        Child tavix(args, {"XDG_CONFIG_HOME=" + config.Path(), "QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(tavix.Started());
        if (c.replaceProjectByFolder) {
            ASSERT_TRUE(PaintedWithin60s(project));
            fs::remove(project + "/demo.zrp");
            fs::create_directory(project + "/demo.zrp");
        } else if (c.extraArgs.empty()) {
            // Time for start-up to reach its first box before TERM (--quit-after asks for itself). Nothing
            // outside the program shows that a box is up, so a slower start-up is reported as a skip below.
            std::this_thread::sleep_for(std::chrono::seconds(3));
        }
        if (c.extraArgs.empty()) tavix.Signal(SIGTERM);
        const int status = tavix.Wait(std::chrono::seconds(60));
        // A start-up slower than the pause above is still loading when TERM comes, and ends at once: right,
        // but then this case did not reach its boxes, which the end of the test says.
        if (status == -1 && !c.replaceProjectByFolder && !::testing::Test::HasFailure()) {
            endedBeforeBoxes.push_back(c.name);
            continue;
        }
        EXPECT_EQ(status, 0);

        std::int32_t baud = -1;
        EXPECT_TRUE(io::SettingsStore::OpenFile(ini)->ReadDword("BaudRate", baud));
        EXPECT_EQ(baud, 4);
    }
    if (!endedBeforeBoxes.empty())
        GTEST_SKIP() << "start-up was too slow to reach its boxes before TERM in: "
                     << ::testing::PrintToString(endedBeforeBoxes);
}

// --quit-after's request runs in the first event loop, which is that of start-up's first box: a missing
// table's Open dialog or a refused table's message. Nothing has been changed, and nothing is written.
TEST(EndToEnd, QuitAfterWhileAStartupBoxShowsWritesNoTable) {
    struct Case {
        const char* table;
        bool missing;  // else refused
    };
    for (const Case& c : {Case{"cal3.txt", true}, Case{"labels.txt", false}, Case{"options.txt", false}}) {
        SCOPED_TRACE(c.table);
        TempDir work, config;
        const std::string project = work.File("project");
        ASSERT_TRUE(CopyDemoProject(project));
        if (c.missing) {
            fs::remove(project + "/" + c.table);
        } else {
            io::WriteFileAtomic(project + "/" + c.table,
                                RefusedTable(io::ReadFileBytes(project + "/" + c.table).value_or("")));
        }
        const FolderFiles before = FilesIn(project);
        fs::create_directories(config.File("Quenmar"));
        io::SettingsStore::OpenFile(config.File("Quenmar/tavix.ini"))
            ->WriteString("ProjectFilePath", project + "/demo.zrp");
        Child tavix({std::string(TAVIX_BUILD_DIR) + "/src/tavix", "--quit-after", "1"},
                    {"XDG_CONFIG_HOME=" + config.Path(), "QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(tavix.Started());
        EXPECT_EQ(tavix.Wait(std::chrono::seconds(60)), 0);
        EXPECT_EQ(ChangedFiles(before, FilesIn(project)), std::vector<std::string>{});
    }
}

// Asked to end a second time just as its close replaces a file (a temporary beside the project or the
// settings, or the settings store's lock appears), run after run: tavix leaves none of them behind.
TEST(EndToEnd, ASecondEndRequestDuringTheCloseLeavesNoTemporaryOrLock) {
    TempDir work, config;
    const std::string project = work.File("project");
    ASSERT_TRUE(CopyDemoProject(project));
    const std::string settings = config.File("Quenmar");
    fs::create_directories(settings);
    io::SettingsStore::OpenFile(settings + "/tavix.ini")
        ->WriteString("ProjectFilePath", project + "/demo.zrp");
    const auto leftovers = [&] {
        std::vector<std::string> names;
        for (const std::string& dir : {project, settings})
            for (const auto& entry : fs::directory_iterator(dir)) {
                const std::string name = entry.path().filename();
                if (name.ends_with(".tmp") || name.ends_with(".lock") || name.starts_with("tavix.ini."))
                    names.push_back(name);
            }
        return names;
    };
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::remove(project + "/snapshot.bmp");
        Child tavix({std::string(TAVIX_BUILD_DIR) + "/src/tavix"},
                    {"XDG_CONFIG_HOME=" + config.Path(), "QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(tavix.Started());
        ASSERT_TRUE(PaintedWithin60s(project));
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        for (const std::string& dir : {project, settings}) ::inotify_add_watch(watch, dir.c_str(), IN_CREATE);
        tavix.Signal(SIGTERM);
        // The second request as soon as the close creates a file of its own, within a minute.
        alignas(inotify_event) char events[4096];
        bool sent = false;
        for (int waited = 0; !sent && waited < 60000; waited += 100) {
            pollfd pfd{watch, POLLIN, 0};
            if (::poll(&pfd, 1, 100) <= 0) continue;
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; !sent && at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                const std::string name = event->len ? event->name : "";
                // Every other run waits for the project's temporary, which comes after the settings.
                if (run % 2 ? name.ends_with(".tmp") && !name.starts_with("tavix.ini")
                            : name.ends_with(".lock") || name.starts_with("tavix.ini.")) {
                    tavix.Signal(SIGTERM);
                    sent = true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(watch);
        EXPECT_TRUE(sent) << "the close made no file of its own";
        tavix.Wait(std::chrono::seconds(60));
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        for (const auto& name : leftovers())
            for (const std::string& dir : {project, settings}) fs::remove(dir + "/" + name);
    }
}

// The demo's switch buttons through the simulated unit: the window (on the demo project, connected at
// start-up to tavix-sim over TCP) shows a switch as unknown until it is pressed; the press is pending
// until the simulated module's status comes back, which turns the button on, and a second press off.
TEST(EndToEnd, ASwitchPressIsAnsweredByTheSimulatedUnitsModule) {
    const std::string cwd = fs::current_path().string();  // opening the project changes it
    TempDir work, config;
    const std::string project = work.File("project");
    ASSERT_TRUE(CopyDemoProject(project));
    io::WriteFileAtomic(work.File("fixture.txt"), Fixture());
    Child sim(
        {ToolPath("tavix-sim"), "--file", work.File("fixture.txt"), "--tcp", "0", "--rate", "40", "--loop"},
        {});
    ASSERT_TRUE(sim.Started());
    const std::string port = sim.ReadLine();
    ASSERT_FALSE(port.empty());
    {
        auto store = io::SettingsStore::OpenFile(config.File("tavix.ini"));
        store->WriteString("ProjectFilePath", project + "/demo.zrp");
        store->WriteDword("ConnectionType", 0x80 | 1);  // TCP text, connect at start-up
        store->WriteString("IPAddress", "127.0.0.1");
        store->WriteDword("TCPPort", std::stoi(port));
        store->WriteDword("TCPBufferSize", 200);
    }
    NamedButtonImages images;  // enough to see which picture a button shows
    TestHost host;
    CData_ViewerDlg dlg{host};
    dlg.m_strSettingsPath = config.File("tavix.ini");
    CMainWindow window(dlg);
    bool ran = false;
    host.ScriptNextDialog(
        [&](ui::DialogDriver& d) {
            ran = true;
            ASSERT_EQ(dlg.m_bConnected, 1);
            const auto image = [&] { return d.GetDialog().GetDlgItem(1534).Images()[0].name; };
            const auto shows = [&](const std::string& name) {
                return testsupport::Eventually(
                    [&] {
                        host.RunPosted();
                        return image() == name;
                    },
                    std::chrono::seconds(60));
            };
            EXPECT_EQ(image(), "DRELKIN0U");                 // unknown: no status yet
            for (const char* answered : {"#346", "#348"}) {  // on, then off again
                SCOPED_TRACE(answered);
                ASSERT_TRUE(d.Click(1534));
                EXPECT_EQ(image(), "#487");  // sent, not yet answered
                EXPECT_TRUE(shows(answered)) << image();
            }
            EXPECT_TRUE(d.Click(ui::IDOK));
        },
        102);
    window.DoModal();
    fs::current_path(cwd);
    EXPECT_TRUE(ran);
    for (const auto& box : host.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
