// The USB link with a scripted D2XX library, and with our own library over a pseudo-terminal.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "LinkPeers.h"
#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace linktest;

namespace {

std::string DoublePath(const char* variant) {
    return std::string(TAVIX_BUILD_DIR) + "/tests/ftd2xx_double/libtavix_ftd2xx_double_" + variant + ".so";
}

// The test's own handle on the library the link loads: the same copy, so the same script.
class Double {
  public:
    explicit Double(const char* variant = "full") : handle_(::dlopen(DoublePath(variant).c_str(), RTLD_NOW)) {
        if (handle_) Fn<void (*)()>("FtdiDouble_Reset")();
    }
    ~Double() {
        if (!handle_) return;
        Hold(0);  // a reader left waiting in the device is let go, whatever the test did
        ::dlclose(handle_);
    }
    bool Loaded() const { return handle_ != nullptr; }
    void SetStatus(const char* entry, unsigned long status) {
        Fn<void (*)(const char*, unsigned long)>("FtdiDouble_SetStatus")(entry, status);
    }
    void SetDeviceCount(int n) { Fn<void (*)(int)>("FtdiDouble_SetDeviceCount")(n); }
    // Non-zero: the device's queue query hangs until released; Held counts the callers waiting in it.
    void Hold(int on) { Fn<void (*)(int)>("FtdiDouble_HoldQueueStatus")(on); }
    int Held() { return Fn<int (*)()>("FtdiDouble_HeldInQueueStatus")(); }
    void Feed(const std::string& bytes) {
        Fn<void (*)(const void*, std::size_t)>("FtdiDouble_Feed")(bytes.data(), bytes.size());
    }
    void ReplyToNextWrite(const std::string& bytes) {
        Fn<void (*)(const void*, std::size_t)>("FtdiDouble_ReplyToNextWrite")(bytes.data(), bytes.size());
    }
    std::string Written() { return Text("FtdiDouble_Written"); }
    std::string Calls() { return Text("FtdiDouble_Calls"); }
    int OpenHandles() { return Fn<int (*)()>("FtdiDouble_OpenHandles")(); }
    unsigned long LastBaudRate() { return Fn<unsigned long (*)()>("FtdiDouble_LastBaudRate")(); }

  private:
    template <typename F>
    F Fn(const char* name) {
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }
    std::string Text(const char* name) {
        auto fn = Fn<std::size_t (*)(char*, std::size_t)>(name);
        std::string text(fn(nullptr, 0), '\0');
        fn(text.data(), text.size());
        return text;
    }
    void* handle_;
};

class LinkUsb : public ::testing::Test {
  protected:
    void SetUp() override {
        settings = dir.File("tavix.ini");
        UseLibrary(DoublePath("full"));
        MakeWindow(io::SystemClock::Instance());
    }
    void MakeWindow(io::Clock& clock) {
        dlg = std::make_unique<CData_ViewerDlg>(host, clock);
        dlg->m_strSettingsPath = settings;
        dlg->m_strOwnFtdiLibrary = dir.File("no-such-library.so");
        dlg->m_readerSink.Set(fixtures::Lent(sink));
        ShowChannel5(*dlg);
        dlg->m_nReaderSleepMs = 20;
        dlg->m_nConnectionType = 2;
        dlg->m_nUsbBaudRate = 57800;
        dlg->m_nUsbBufferSize = 26;  // two whole reads of the unit's stream
    }
    void UseLibrary(const std::string& path) {
        auto store = io::SettingsStore::OpenFile(settings);
        store->WriteString("FtdiLibrary", path);
        ASSERT_TRUE(store->Sync());
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.Boxes()) texts.push_back(box.text);
        return texts;
    }

    TempDir dir;
    std::string settings;
    TestHost host;
    RecordingSink sink;
    std::unique_ptr<CData_ViewerDlg> dlg;
};

}  // namespace

TEST_F(LinkUsb, ConnectConfiguresTheDeviceReadsItAndClosesItOnDisconnect) {
    Double device;
    ASSERT_TRUE(device.Loaded());
    const int threadsBefore = ThreadCount();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(device.Calls(),
              "FT_Open,FT_ResetDevice,FT_SetDataCharacteristics,FT_SetBaudRate,FT_SetFlowControl,FT_SetRts,"
              "FT_SetTimeouts,FT_Purge(RX),FT_Read,FT_Read,FT_SetTimeouts");
    EXPECT_EQ(device.LastBaudRate(), 57800u);
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore + 1), threadsBefore + 1);

    device.Feed(kUnitStream);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));

    // PAGE's purge request empties both of the device's buffers.
    dlg->m_bPurgeRequest = 1;
    EXPECT_TRUE(Eventually([&] { return device.Calls().find("FT_Purge(RX|TX)") != std::string::npos; }));

    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(device.OpenHandles(), 0);
    EXPECT_EQ(dlg->m_hFtdi, nullptr);
    EXPECT_EQ(sink.LastTitle(), "disconnected");
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
}

TEST_F(LinkUsb, TwentyConnectCyclesLeaveNoReaderDeviceOrDescriptorBehind) {
    Double device;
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
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 0) << i;
        ASSERT_EQ(device.OpenHandles(), 0) << i;
    }
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    sink.Clear();
    EXPECT_LT(AllocatedBytes(), bytesBefore + kStormAllowanceBytes);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkUsb, SendWithAReplyAndABoundedWaitWhenNoneComes) {
    Double device;
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);

    EXPECT_EQ(dlg->SendToUnit("$PZRQC,N\r", 9, 0), 0);
    EXPECT_EQ(device.Written(), "$PZRQC,N\r");

    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nUsbBufferSize = 3999;
    }
    device.ReplyToNextWrite("FLASH READY 1234");
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,P\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "FLASH READY 1234");

    dlg->m_nUsbReplyWaitMs = 100;
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,E\r", 9, 1), 0);
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "");
}

TEST_F(LinkUsb, EachFailedStepHasItsMessageAndLeavesNothingOpen) {
    struct Case {
        const char* entry;
        unsigned long status;
        const char* message;
    };
    // One count for every case: a thread joined in the case before may still be leaving /proc.
    const int threadsBefore = ThreadCount();
    for (const Case& c : std::initializer_list<Case>{
             {"FT_Open", 2, "Unable to Open USB Device"},
             {"FT_SetDataCharacteristics", 3, "Unable to set USB Data Characteristics"},
             {"FT_SetBaudRate", 7, "Unable to set USB Baud Rate"},
             {"FT_GetQueueStatus", 1, "Unable to get USB Que Status"},
             {"FT_Read", 3, "Unable to Read from USB Device"},
         }) {
        Double device;
        device.SetStatus(c.entry, c.status);
        host.ClearRecord();
        dlg->OnBnClickedConnect();
        EXPECT_EQ(dlg->m_bConnected, 0) << c.entry;
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.message, "Unable to Initialize  USB connection"}))
            << c.entry;
        EXPECT_EQ(device.OpenHandles(), 0) << c.entry;
        EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore) << c.entry;
    }
}

TEST_F(LinkUsb, AnIoErrorStatusCountsAsSuccessAndNoDeviceIsNotFound) {
    {
        Double device;
        for (const char* entry : {"FT_Open", "FT_ResetDevice", "FT_SetDataCharacteristics", "FT_SetBaudRate",
                                  "FT_SetRts", "FT_SetTimeouts", "FT_Purge(RX)", "FT_Read"}) {
            device.SetStatus(entry, 4);
        }
        dlg->OnBnClickedConnect();
        EXPECT_EQ(dlg->m_bConnected, 1);
        EXPECT_TRUE(host.Boxes().empty());
        dlg->OnBnClickedConnect();
    }
    Double device;
    device.SetDeviceCount(0);
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Unable to Open USB Device",
                                                    "Unable to Initialize  USB connection"}));
}

TEST_F(LinkUsb, BytesTooFewForAReadStillCountAsHeard) {
    // The device is read only in whole reads of the read size: bytes waiting in its queue show the link
    // is alive, so its silence counts from them.
    CountingClock clock;
    MakeWindow(clock);
    Double device;
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    ASSERT_TRUE(LetCyclesRun(clock));
    clock.AdvanceMs(20000);
    device.Feed("$PZRQS");  // fewer than the 26 bytes a read takes
    ASSERT_TRUE(LetCyclesRun(clock));
    clock.AdvanceMs(20000);  // 40 s since the link opened, 20 s since those bytes
    ASSERT_TRUE(LetCyclesRun(clock));
    for (const std::string& title : sink.Titles()) EXPECT_FALSE(title.ends_with("no data")) << title;
    clock.AdvanceMs(10000);
    EXPECT_TRUE(sink.WaitForTitle([](const std::string& t) { return t.ends_with("no data"); }))
        << sink.LastTitle();
    dlg->OnBnClickedConnect();
}

TEST_F(LinkUsb, AReadErrorIsALostLinkThatClosesTheDeviceAndConnectConnectsAgain) {
    Double device;
    const int threadsBefore = ThreadCount();
    const int fdsBefore = OpenFdCount();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    device.Feed(kUnitStream);
    EXPECT_TRUE(WaitForDecodedStream(*dlg, sink));

    device.SetStatus("FT_GetQueueStatus", 2);  // the adapter was unplugged
    EXPECT_TRUE(sink.WaitForTitle([](const std::string& t) { return t == "1.04 link lost"; }, 3s))
        << sink.LastTitle();
    EXPECT_TRUE(Eventually([&] { return !dlg->m_hUsbThread.Running(); }));
    EXPECT_EQ(dlg->g_bUsbReaderRun, 0);
    // The window's thread then ends the link as CONNECT would.
    EXPECT_TRUE(Eventually([&] {
        host.RunPosted();
        return dlg->m_bConnected == 0;
    }));
    EXPECT_EQ(device.OpenHandles(), 0);
    EXPECT_EQ(dlg->m_hFtdi, nullptr);
    EXPECT_EQ(dlg->m_nConnectBitmap, 170);
    EXPECT_EQ(dlg->WindowTitle(), "1.04 link lost");
    EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(OpenFdCount(), fdsBefore);

    device.SetStatus("FT_GetQueueStatus", 0);  // plugged in again
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 1);
    EXPECT_EQ(device.OpenHandles(), 1);
    dlg->OnBnClickedConnect();
    EXPECT_EQ(device.OpenHandles(), 0);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(LinkUsb, AReaderThatDoesNotEndIsReportedAndClosesTheDeviceWhenItEnds) {
    // The device hangs in its driver while the reader asks it for its queue; the reader holds the link
    // lock meanwhile. Disconnect and shut-down wait their bound, say so, and do not freeze on the lock;
    // the device is closed once the reader has ended.
    dlg->m_nReaderJoinBoundMs = 1000;
    // Counted once: the first round's reader, joined at its end, may still be leaving /proc when the
    // second round starts.
    const int threadsBefore = ThreadCount();
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut-down" : "disconnect");
        Double device;
        host.ClearRecord();
        dlg->OnBnClickedConnect();
        ASSERT_EQ(dlg->m_bConnected, 1);
        device.Hold(1);
        ASSERT_TRUE(Eventually([&] { return device.Held() == 1; }));  // the reader's query hangs

        if (shutDown) {
            dlg->StopLinksAndCloseHandles();
        } else {
            dlg->OnBnClickedConnect();
            EXPECT_EQ(dlg->m_bConnected, 0);
            // CONNECT opens nothing over the handle the reader still uses; it says why, without waiting.
            const auto start = std::chrono::steady_clock::now();
            dlg->OnBnClickedConnect();
            EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
            EXPECT_EQ(dlg->m_bConnected, 0);
        }
        std::vector<std::string> expected(shutDown ? 1 : 2, "Unable terminate USB read thread");
        EXPECT_EQ(BoxTexts(), expected);
        EXPECT_EQ(device.OpenHandles(), 1);
        EXPECT_TRUE(dlg->m_hUsbThread.Running());

        device.Hold(0);
        EXPECT_TRUE(Eventually([&] { return device.OpenHandles() == 0; }));
        // The reader forgets the handle after closing it: read once the reader has ended.
        EXPECT_TRUE(Eventually([&] { return !dlg->m_hUsbThread.Running(); }));
        EXPECT_EQ(dlg->m_hFtdi, nullptr);
        EXPECT_EQ(ThreadCountSettledAt(threadsBefore), threadsBefore);
        if (shutDown) continue;
        dlg->OnBnClickedConnect();  // the link can be had again
        EXPECT_EQ(dlg->m_bConnected, 1);
        dlg->OnBnClickedConnect();
        EXPECT_EQ(device.OpenHandles(), 0);
    }
}

TEST_F(LinkUsb, AReaderThatOutlivesTheWindowsSinkFinishesItsCycleOnASinkStillAlive) {
    // The window closes while the reader hangs in the device: the stop gives up waiting, the window drops
    // its sink, and the device answers afterwards. The reader's last cycle still reports to that sink,
    // which lives until the cycle ends.
    dlg->m_nReaderJoinBoundMs = 200;
    Double device;
    auto windowSink = std::make_shared<RecordingSink>();
    dlg->m_readerSink.Set(windowSink);
    dlg->OnBnClickedConnect();
    ASSERT_EQ(dlg->m_bConnected, 1);
    device.Hold(1);
    ASSERT_TRUE(Eventually([&] { return device.Held() == 1; }));
    dlg->StopLinksAndCloseHandles();
    ASSERT_TRUE(dlg->m_hUsbThread.Running());

    dlg->m_readerSink.Clear(windowSink.get());
    const std::weak_ptr<RecordingSink> watch = windowSink;
    windowSink.reset();
    EXPECT_FALSE(watch.expired()) << "the held cycle owns the sink";
    device.Feed(kUnitStream);
    device.Hold(0);
    EXPECT_TRUE(Eventually([&] { return watch.expired(); }));
    EXPECT_TRUE(Eventually([&] { return device.OpenHandles() == 0; }));
}

TEST_F(LinkUsb, MissingLibraryAndMissingEntryPointMessages) {
    struct Case {
        std::string library;
        bool connects;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases{
        {dir.File("no-such-ftd2xx.so"),
         false,
         {"Error: Can't Load ft8u245.dll", "FT_Open is not valid!", "Unable to Open USB Device",
          "Unable to Initialize  USB connection"}},
        {DoublePath("no_write"),
         false,
         {"Error: Can't Find FT_Write", "FT_Open is not valid!", "Unable to Open USB Device",
          "Unable to Initialize  USB connection"}},
        // Loading stops at FT_SetRts, so the entry point after it is missing too; both calls are skipped.
        {DoublePath("no_setrts"),
         true,
         {"Error: Can't Find FT_SetRts", "FT_SetDataCharacteristics is not valid!",
          "FT_SetRts is not valid!"}},
    };
    for (const Case& c : cases) {
        UseLibrary(c.library);
        host.ClearRecord();
        dlg->OnBnClickedConnect();
        EXPECT_EQ(dlg->m_bConnected, c.connects ? 1 : 0) << c.library;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.library;
        if (dlg->m_bConnected) dlg->OnBnClickedConnect();
    }
    // The library's own messages carry the program's name; the open's carry "Error".
    UseLibrary(dir.File("no-such-ftd2xx.so"));
    host.ClearRecord();
    dlg->OnBnClickedConnect();
    ASSERT_EQ(host.Boxes().size(), 4u);
    EXPECT_EQ(host.Boxes()[0].caption, "tavix");
    EXPECT_EQ(host.Boxes()[2].caption, "Error");
}

TEST_F(LinkUsb, OurOwnLibraryDrivesASerialDevice) {
    PtyPair pty;
    // Device 1 of the list.
    ::setenv("TAVIX_FTDI_DEVICES", (dir.File("no-such-tty") + ":" + pty.name).c_str(), 1);
    dlg->m_nUsbDevice = 1;
    UseLibrary(std::string(TAVIX_BUILD_DIR) + "/src/libtavix_ftd2xx.so");
    // Opening drops two reads' worth of stale input, each waiting up to 2 s for 200 bytes: keep the
    // line busy until the open is done.
    std::atomic<bool> opening{true};
    std::thread chatter([&] {
        while (opening) {
            WriteFd(pty.master, std::string(64, '#'));
            std::this_thread::sleep_for(2ms);
        }
    });
    dlg->OnBnClickedConnect();
    opening = false;
    chatter.join();
    ::unsetenv("TAVIX_FTDI_DEVICES");
    ASSERT_EQ(dlg->m_bConnected, 1);
    EXPECT_TRUE(host.Boxes().empty());

    {  // the reader reads this setting under the data lock
        std::lock_guard data(dlg->m_mxData);
        dlg->m_nUsbBufferSize = 3999;
    }
    ReadFd(pty.master, 1 << 16, 50);
    std::thread unit([&] {
        if (ReadFd(pty.master, 9) == "$PZRQC,P\r") WriteFd(pty.master, "FLASH READY 1234");
    });
    EXPECT_EQ(dlg->SendToUnit("$PZRQC,P\r", 9, 1), 0);
    unit.join();
    EXPECT_EQ(std::string(dlg->m_szUnitReply.data()), "FLASH READY 1234");
    dlg->OnBnClickedConnect();
    EXPECT_EQ(dlg->m_bConnected, 0);
}
