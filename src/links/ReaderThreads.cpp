// The four reader threads: each sleeps, then runs one cycle of the reader cycle over its open link,
// until it is asked to stop. The cycle does the decoding; here the link is read.
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <utility>

#include "app/CData_ViewerDlg.h"
#include "links/FtdiCalls.h"
#include "links/LinkKinds.h"
#include "links/NetworkReceive.h"
#include "links/ReaderCycle.h"

namespace {

using namespace std::chrono_literals;

// A queue that is read only in whole reads of the asked size: whether bytes came into it since the last
// look, though too few to be read.
class QueueGrowth {
  public:
    // queued: what the queue held at this look; taken: what the read took of it.
    void Look(int queued, int taken) {
        grew_ = queued > left_;
        left_ = queued - taken;
    }
    bool Grew() const { return grew_; }

  private:
    int left_ = 0;
    bool grew_ = false;
};

// The COM port: reads only whole reads of the asked size, as the cycle expects.
class SerialLinkPort : public links::LinkPort {
  public:
    explicit SerialLinkPort(CData_ViewerDlg& dlg) : dlg_(dlg) {}
    int Read(std::uint8_t* buf, int size) override {
        std::lock_guard link(dlg_.m_mxLink);
        const int queued = dlg_.m_hComm.InQueue();
        if (queued < 0) return -1;
        if (size < 1 || queued < size) {
            queue_.Look(queued, 0);
            return 0;
        }
        std::size_t got = 0;
        if (!dlg_.m_hComm.Read(buf, static_cast<std::size_t>(size), got)) return -1;
        queue_.Look(queued, static_cast<int>(got));
        return static_cast<int>(got);
    }
    void Purge() override {
        std::lock_guard link(dlg_.m_mxLink);
        dlg_.m_hComm.Purge(true, true);
    }
    bool QueueGrew() override { return queue_.Grew(); }

  private:
    CData_ViewerDlg& dlg_;
    QueueGrowth queue_;
};

// The gateway socket: waits without the link lock (a stop request wakes the wait), receives under it,
// so that a command waiting for its reply gets the bytes that follow it; what such a command took out
// of the socket before it was sent is received first.
class NetworkLinkPort : public links::LinkPort {
  public:
    NetworkLinkPort(CData_ViewerDlg& dlg, io::Worker& worker, bool datagram)
        : dlg_(dlg), worker_(worker), datagram_(datagram) {}
    int Read(std::uint8_t* buf, int size) override {
        links::ReceiveOptions options;
        options.waitMs = dlg_.m_nNetworkWaitMs;
        options.datagram = datagram_;
        options.wakeFd = worker_.WakeFd();
        options.receiveLock = &dlg_.m_mxLink;
        options.ahead = &dlg_.m_aheadOfReply;
        return links::ReceiveWithTimeout(dlg_.m_socket, reinterpret_cast<char*>(buf), size, &dlg_.m_addrUnit,
                                         options);
    }
    void Purge() override {}
    // A stream read has waited for the line to go quiet: the next one waits for the next bytes, so it
    // runs at once and a busy line with short pauses is never left a whole sleep behind. One read takes
    // one datagram: read again at once when another is already queued.
    bool ReadAgainAtOnce() override {
        if (!datagram_) return true;
        pollfd p[2] = {{dlg_.m_socket, POLLIN, 0}, {dlg_.m_aheadOfReply.ReadyFd(), POLLIN, 0}};
        return ::poll(p, 2, 0) > 0 && ((p[0].revents | p[1].revents) & POLLIN) != 0;
    }

  private:
    CData_ViewerDlg& dlg_;
    io::Worker& worker_;
    bool datagram_;
};

// The USB device: a status other than OK or I/O error is a failure that ends the reader.
class UsbLinkPort : public links::LinkPort {
  public:
    explicit UsbLinkPort(CData_ViewerDlg& dlg) : dlg_(dlg) {}
    int Read(std::uint8_t* buf, int size) override {
        std::lock_guard link(dlg_.m_mxLink);
        // A missing entry point cannot be reported from here; it ends the reader like a failure.
        links::FtdiCalls ft(dlg_.m_pfnFT, nullptr);
        ftd2xx::DWORD queued = 0;
        const ftd2xx::FT_STATUS status = ft.GetQueueStatus(dlg_.m_hFtdi, &queued);
        if (!ftd2xx::Succeeded(status) || ft.SkippedAny()) return -1;
        const int inQueue = static_cast<int>(std::min<ftd2xx::DWORD>(queued, 1 << 30));
        if (size < 1 || queued < static_cast<ftd2xx::DWORD>(size)) {
            queue_.Look(inQueue, 0);
            return 0;
        }
        ftd2xx::DWORD got = 0;
        const ftd2xx::FT_STATUS read = ft.Read(dlg_.m_hFtdi, buf, static_cast<ftd2xx::DWORD>(size), &got);
        if (!ftd2xx::Succeeded(read) || ft.SkippedAny()) return -1;
        const int taken = static_cast<int>(std::min<ftd2xx::DWORD>(got, static_cast<ftd2xx::DWORD>(size)));
        queue_.Look(inQueue, taken);
        return taken;
    }
    void Purge() override {
        std::lock_guard link(dlg_.m_mxLink);
        links::FtdiCalls(dlg_.m_pfnFT, nullptr)
            .Purge(dlg_.m_hFtdi, ftd2xx::FT_PURGE_RX | ftd2xx::FT_PURGE_TX);
    }
    bool QueueGrew() override { return queue_.Grew(); }

  private:
    CData_ViewerDlg& dlg_;
    QueueGrowth queue_;
};

// Read sizes change when the preferences are copied back, which happens under the data lock.
int ReadSize(CData_ViewerDlg& dlg, const int& setting) {
    std::lock_guard data(dlg.m_mxData);
    return setting;
}

// The weakest nice level of this thread. Not the idle scheduling class: a reader holds the data lock
// that the window's paint takes, and an idle-class thread starved while holding it would freeze the
// window on a busy machine.
bool LowerToIdlePriority() {
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19) == 0;
}

}  // namespace

io::Worker& CData_ViewerDlg::ReaderWorker(int reader) {
    return reader == links::kReaderSerial    ? m_hSerialThread
           : reader == links::kReaderNetwork ? m_hTcpThread
                                             : m_hUsbThread;
}

std::string CData_ViewerDlg::StartReader(int reader, int (CData_ViewerDlg::*thread)(io::Worker&), bool idle) {
    io::Worker& worker = ReaderWorker(reader);
    ReaderEnd& end = m_aReaderEnd[static_cast<std::size_t>(reader)];
    {
        std::lock_guard lock(end.mx);
        end.running = true;
        end.closeOnEnd = false;
    }
    m_nReaderStartMs = m_clock.NowMs();
    auto priority = std::make_shared<std::promise<bool>>();
    std::future<bool> prioritySet = priority->get_future();
    const bool started = worker.Start([this, thread, idle, priority, reader, &end](io::Worker& self) {
        bool ok = true;
        if (idle) ok = LowerToIdlePriority();
        priority->set_value(ok);
        if (ok) (this->*thread)(self);
        // A stop that gave up waiting for this reader left the handle to it.
        bool close = false;
        {
            std::lock_guard lock(end.mx);
            end.running = false;
            close = std::exchange(end.closeOnEnd, false);
        }
        if (close) {
            std::lock_guard link(m_mxLink);
            CloseLinkHandle(reader);
        }
    });
    if (!started) {
        std::lock_guard lock(end.mx);
        end.running = false;
        return "Unable to create the read thread";
    }
    if (!prioritySet.get()) {
        worker.StopAndJoin();
        return "Unable to set thread priority";
    }
    return {};
}

void CData_ViewerDlg::ReportLinkLost(int session) {
    m_host.Post([this, session, alive = std::weak_ptr(m_linkPosts)] {
        if (alive.lock()) OnLinkLost(session);
    });
}

void CData_ViewerDlg::OnLinkLost(int session) {
    // A link closed or opened again since the loss is not touched.
    if (session != m_nLinkSession.load() || m_bConnected == 0) return;
    ShutDownLinks();
    SetConnectBitmaps(170, 171);
    m_bConnected = 0;
}

namespace {

// The loop every reader runs: pause, one cycle, until the link is closed, the reader is stopped or the
// link is lost. isOpen is checked before each cycle; cycle runs one. binary: the link carries binary
// frames (for the title of a silent link).
template <typename IsOpen, typename Cycle>
void RunReader(CData_ViewerDlg& dlg, io::Worker& worker, links::ReaderKind kind, bool binary, IsOpen isOpen,
               Cycle cycle) {
    const int session = dlg.m_nLinkSession.load();
    links::CyclePacer pacer(dlg.m_nReaderSleepMs > 0 ? dlg.m_nReaderSleepMs : links::CycleSleepMs(kind));
    links::SilenceWatch silence(dlg.m_nReaderStartMs);
    int pauseMs = pacer.FirstPauseMs(kind);
    while (isOpen() && worker.SleepFor(std::chrono::milliseconds(pauseMs))) {
        // Taken before the cycle: values it shows were heard no earlier than this.
        const std::uint64_t cycleMs = dlg.m_clock.NowMs();
        if (dlg.m_bFlashing == 1) {  // a flash operation owns the link
            silence.Heard(cycleMs);
            pauseMs = pacer.SleepMs();
            continue;
        }
        // The cycle holds the sink until it ends: a window closed meanwhile does not free it under a read
        // that hangs.
        const std::shared_ptr<links::CycleSink> sink = dlg.ReaderSink();
        const links::CycleOutcome outcome = cycle(*sink);
        if (outcome.linkLost && !worker.StopRequested()) dlg.ReportLinkLost(session);
        if (outcome.stopReader) break;
        // Values a playback feeds are not the link's: the link's silence does not take them away.
        if (outcome.heard || dlg.m_bPlaying == 1)
            silence.Heard(cycleMs);
        else if (silence.SilenceReached(dlg.m_clock.NowMs()))
            links::ShowNoValues(dlg, *sink, binary, links::NoValuesCause::NoData);
        pauseMs = pacer.PauseMsAfter(outcome);
    }
}

}  // namespace

int CData_ViewerDlg::SerialReadThread(io::Worker& worker) {
    if (m_bFlashing == 1) return 0;
    SerialLinkPort port(*this);
    RunReader(
        *this, worker, links::ReaderKind::SerialText, false, [this] { return m_hComm.IsOpen(); },
        [&](links::CycleSink& sink) {
            return links::SerialTextCycle(*this, port, sink, ReadSize(*this, m_nSerialBufferSize));
        });
    return 0;
}

int CData_ViewerDlg::SerialBinaryReadThread(io::Worker& worker) {
    if (m_bFlashing == 1) return 0;
    SerialLinkPort port(*this);
    RunReader(
        *this, worker, links::ReaderKind::SerialBinary, true, [this] { return m_hComm.IsOpen(); },
        [&](links::CycleSink& sink) {
            return links::SerialBinaryCycle(*this, port, sink, ReadSize(*this, m_nSerialBufferSize));
        });
    return 0;
}

int CData_ViewerDlg::NetworkReadThread(io::Worker& worker) {
    if (m_bFlashing == 1) return 0;
    const links::LinkTypeInfo link = links::LinkTypeOf(m_nOpenLinkType);
    NetworkLinkPort port(*this, worker, link.datagram);
    RunReader(
        *this, worker, links::ReaderKind::Network, link.binary,
        [this] { return m_socket != io::kInvalidSocket; },
        [&](links::CycleSink& sink) {
            return links::NetworkCycle(*this, port, sink, ReadSize(*this, m_nTcpBufferSize), link.binary);
        });
    return 0;
}

int CData_ViewerDlg::UsbReadThread(io::Worker& worker) {
    const links::LinkTypeInfo link = links::LinkTypeOf(m_nOpenLinkType);
    UsbLinkPort port(*this);
    RunReader(
        *this, worker, links::ReaderKind::Usb, link.binary, [this] { return g_bUsbReaderRun != 0; },
        [&](links::CycleSink& sink) {
            const links::CycleOutcome outcome =
                links::UsbCycle(*this, port, sink, ReadSize(*this, m_nUsbBufferSize), link.binary);
            if (outcome.stopReader) g_bUsbReaderRun = 0;  // the run flag says the device is no longer read
            return outcome;
        });
    return 0;
}
