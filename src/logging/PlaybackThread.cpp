// Playback of a read-only capture file: the window, the thread that reads one chunk per capture
// interval and feeds it through the decoders and on to the unit, and its end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "app/CData_ViewerDlg.h"
#include "decode/ColourDisplayRecords.h"
#include "decode/N2kHexSentences.h"
#include "decode/XdrSentences.h"
#include "links/ReaderCycle.h"
#include "links/ReceiveBuffer.h"
#include "logging/CaptureFormat.h"
#include "logging/PlaybackWindow.h"
#include "platform/io/Paths.h"

namespace {

constexpr std::size_t npos = std::string::npos;
// A receive buffer and chunk past this keep only the unfinished sentence.
constexpr std::size_t kRxTextLimit = 4000;
// A thread that does not end within this bound is reported and left running rather than lose its file.
constexpr std::chrono::milliseconds kPlaybackJoinBound{10000};

// Step 8 and 9 of a pass: the chunk joins the receive buffer, which the transducer and hex sentence
// decoders both read from their marks, as a live text link does; the buffer then keeps only what they
// still need. Colour display records are read from the chunk's own whole lines.
void DecodePlaybackChunk(CData_ViewerDlg& dlg, const std::string& chunk, bool atLineStart) {
    std::string& rx = dlg.m_strRxText;
    links::RxMarks& marks = dlg.m_rxMarks;
    links::AppendReceived(rx, marks, chunk, kRxTextLimit);
    links::RxKeeps keeps;
    keeps.found = rx.find("$IIXDR", marks.xdr) != npos || rx.find("$PZRQN,", marks.hex) != npos;
    // A row's channel lines hold the values as shown; sentences logged as received are calibrated as they
    // were live.
    keeps.xdr = decode::DecodeXdrSentencesFrom(dlg, rx, marks.xdr, logging::IsRowChannelLine).keep;
    keeps.hex = decode::DecodeHexSentences(dlg, rx, marks.hex);
    keeps.colour = rx.size();
    links::SettleReceived(rx, marks, keeps);
    // Colour display records, from the chunk's whole lines: a line holds the records of one scan of the
    // live reader, whose slot counter starts again with every scan.
    for (std::string_view line : logging::WholeLines(chunk, atLineStart))
        decode::ApplyColourRecords(dlg, line, 0);
}

void PostErrorBox(ui::Host& host, const std::string& text) {
    host.Post([&host, text] { ui::ErrorBox(host, text); });
}

}  // namespace

void CData_ViewerDlg::StartOrStopPlayback() {
    if (m_bPlaying != 0) {
        StopLogging();
        return;
    }
    const std::string path = io::ResolveForReading(m_strProjectDir, m_strLogFile);
    if (!m_playbackFile.Open(path)) {
        ui::ErrorBox(m_host, "Could not Open Capture File");
        m_bPlaying = 0;
        return;
    }
    m_bCapturing = 0;
    if (!StartLogPlayback()) return;
    std::string title;
    {
        std::lock_guard data(m_mxData);
        m_strStatus2 = " recording .";
        title = WindowTitle();
    }
    ReaderSink()->SetTitle(title);
}

bool CData_ViewerDlg::StartLogPlayback() {
    if (m_hPlaybackThread.Running()) {
        ui::ErrorBox(m_host, "Unable to create the read log file thread");
        m_playbackFile.Close();
        return false;
    }
    ShowRecordButtonPressed(true);
    m_nPlaybackFileSize = m_playbackFile.Size();
    // A window still there is raised; otherwise a new one is made.
    if (m_pPlaybackWnd == nullptr) {
        auto* window = new CFilePLayback(*this);
        m_pPlaybackWnd = window;
        window->CreateModeless();
    }
    m_pPlaybackWnd->ShowWindow(ui::SW_SHOW);
    m_pPlaybackWnd->GetDlgItem(CFilePLayback::kIdSlider).SetRange(0, logging::kPlaybackEnd);
    m_playbackControls.slider = 0;
    m_pPlaybackWnd->SetFilePosition(0);
    m_fPlaybackScale = m_nPlaybackFileSize > 0 ? 1000.0f / static_cast<float>(m_nPlaybackFileSize) : 0.0f;
    m_nPlaybackPos = m_pPlaybackWnd->GetFilePosition();
    m_tLastPlaybackStep = 0;
    if (!m_hPlaybackThread.Start([this](io::Worker& self) { ReadLogFileThread(self); })) {
        ui::ErrorBox(m_host, "Unable to create the read log file thread");
        StopPlayback();
        return false;
    }
    m_bPlaying = 1;
    return true;
}

int CData_ViewerDlg::ReadLogFileThread(io::Worker& worker) {
    int p = 0;
    while (!worker.StopRequested()) {
        int waitMs = m_nPlaybackIdleMs;
        switch (ReadLogFileStep(p)) {
            case logging::PlaybackPass::Ended:
                return 0;
            case logging::PlaybackPass::Moved: {
                std::lock_guard data(m_mxData);
                // The next step is due at once only with an interval of 0; a short pause keeps the
                // window responsive.
                if (m_nCaptureSeconds <= 0) waitMs = m_nPlaybackStepPauseMs;
                break;
            }
            case logging::PlaybackPass::NotDue:
            case logging::PlaybackPass::Idle:
                break;
        }
        if (!worker.SleepFor(std::chrono::milliseconds(std::max(waitMs, 0)))) break;
    }
    return 0;
}

logging::PlaybackPass CData_ViewerDlg::ReadLogFileStep(int& p) {
    const std::time_t now = m_clock.Now();
    int interval = 0;
    {
        std::lock_guard data(m_mxData);
        interval = m_nCaptureSeconds;
    }
    if (now < m_tLastPlaybackStep + interval) return logging::PlaybackPass::NotDue;
    m_tLastPlaybackStep = now;

    const int n = m_playbackControls.TakeNextPosition(p);
    if (n == m_nPlaybackPos) {
        p = n;
        return logging::PlaybackPass::Idle;
    }
    m_nPlaybackPos = n;
    std::string chunk;
    const std::int64_t offset = logging::PlaybackOffset(n, m_nPlaybackFileSize);
    if (!m_playbackFile.ReadChunk(offset, logging::kPlaybackChunkBytes, chunk)) {
        PostErrorBox(m_host, "Error Reading from file");
        if (!m_playbackFile.Close()) PostErrorBox(m_host, "Could not Close File");
        return logging::PlaybackPass::Ended;
    }

    // Whether the chunk starts a line: colour records are read from whole lines only.
    std::string before;
    const bool atLineStart =
        offset == 0 || (m_playbackFile.ReadChunk(offset - 1, 1, before) && before == "\n");

    // The window follows the newest position; positions posted while one is on its way merge.
    m_playbackControls.slider = n;
    m_playbackPosts->position = n;
    if (!m_playbackPosts->positionPending.exchange(true)) {
        m_host.Post([this, posts = std::weak_ptr(m_playbackPosts)] {
            const auto shared = posts.lock();
            if (!shared) return;
            shared->positionPending = false;
            if (m_pPlaybackWnd != nullptr) m_pPlaybackWnd->SetFilePosition(shared->position);
        });
    }

    std::string title;
    {
        std::lock_guard data(m_mxData);
        DecodePlaybackChunk(*this, chunk, atLineStart);
    }

    if (m_bConnected != 0) {
        for (const std::string& sentence : logging::SentencesToForward(chunk)) {
            const int code = SendToUnit(sentence.data(), static_cast<int>(sentence.size()), 0);
            if (code == 0 || m_playbackPosts->sendBoxShowing.exchange(true)) continue;
            char text[64];
            std::snprintf(text, sizeof text, "Unable to write to serial port: code =%d", code);
            m_host.Post([&host = m_host, text = std::string(text), posts = std::weak_ptr(m_playbackPosts)] {
                ui::ErrorBox(host, text);
                if (const auto shared = posts.lock()) shared->sendBoxShowing = false;
            });
        }
    }

    {
        std::lock_guard data(m_mxData);
        title = WindowTitle();
    }
    const std::shared_ptr<links::CycleSink> sink = ReaderSink();
    sink->SetTitle(title);
    m_bFullRedraw = 0;
    sink->RequestRepaint(false);
    p = n;
    return logging::PlaybackPass::Moved;
}

void CData_ViewerDlg::StopPlayback() {
    if (CFilePLayback* window = std::exchange(m_pPlaybackWnd, nullptr)) window->DestroyWindow();
    if (!m_hPlaybackThread.StopAndJoin(kPlaybackJoinBound)) {
        ui::ErrorBox(m_host, "Unable terminate read log file thread");
        return;
    }
    if (!m_playbackFile.Close()) ui::ErrorBox(m_host, "Could not Close File");
    m_bPlaying = 0;
}

int CData_ViewerDlg::OnDestroyPlaybackWindow() {
    if (m_pPlaybackWnd != nullptr) m_pPlaybackWnd->DestroyWindow();
    return 0;
}

void CData_ViewerDlg::OnPlaybackWindowGone(CFilePLayback* window) {
    if (window == nullptr || m_pPlaybackWnd != window) return;
    m_pPlaybackWnd = nullptr;
    StopLogging();
}
