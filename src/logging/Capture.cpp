// RECORD, the capture tick and the capture writers.
#include <cstdio>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "links/ReaderCycle.h"
#include "logging/CaptureFormat.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

namespace {

constexpr const char* kNoLogPath = "No Log file path specified";
constexpr const char* kCouldNotOpen = "Could not Open Capture File";
constexpr const char* kWriteError = "Error Writing to file";
constexpr const char* kCloseError = "Could not Close File";
constexpr const char* kWebDataName = "WebData.htm";

}  // namespace

void CData_ViewerDlg::OnBnClickedRecord() {
    {
        std::lock_guard data(m_mxData);
        m_nCaptureCount = 0;
    }
    // Whatever the path names by now, a second press ends what runs: a recording and a playback
    // never share the stream.
    if (m_bCapturing != 0 || m_bPlaying != 0) {
        StopLogging();
        return;
    }
    if (m_strLogFile.empty()) {
        ui::ErrorBox(m_host, kNoLogPath);
        return;
    }
    const std::optional<int> format = logging::LogFormatOfPath(m_strLogFile);
    if (!format) {
        ui::ErrorBox(m_host, kNoLogPath);
        return;
    }
    const std::time_t now = m_clock.Now();
    if (logging::IsReadOnlyFile(io::ResolveForReading(m_strProjectDir, m_strLogFile))) {
        {
            std::lock_guard data(m_mxData);
            m_nLogFormat = *format;
            m_tmCaptureFile = now;
        }
        StartOrStopPlayback();
        return;
    }

    const std::string ext = logging::LogExtension(m_strLogFile);
    const std::string path =
        io::ResolveForWriting(m_strProjectDir, logging::ExpandDateTokens(m_strLogFile, now));
    // Opened before the data lock is taken: the readers and the paint never wait on a file system.
    // The web log is rewritten whole for every record, so RECORD only makes sure it can be made; every
    // other kind is appended to: a raw capture is a byte stream, so a new recording simply continues
    // it and the blocks already there are kept.
    logging::CaptureStream stream;
    bool opened = stream.Open(path);
    if (opened && ext == "htm") opened = stream.Close();
    std::string title;
    {
        std::lock_guard data(m_mxData);
        if (opened) {
            m_fpCapture = std::move(stream);
            m_nLogFormat = *format;
            m_strCaptureTemplate = m_strLogFile;
            m_strCaptureExt = ext;
            m_strCapturePath = path;
            m_tmCaptureFile = now;
            m_abCaptureCarry.clear();
            for (int k = 1; k < 16; ++k) m_astrXdrPlaceholder[k] = logging::ResetChannelLine(k);
            m_tLastCapture = now;  // the first record follows one interval later
            ++m_nCaptureSession;
            m_bCapturing = 1;
            m_strStatus2 = " recording .";
            title = WindowTitle();
        } else {
            m_bCapturing = 0;
        }
    }
    if (!opened) {
        ui::ErrorBox(m_host, kCouldNotOpen);
        return;
    }
    ShowRecordButtonPressed(true);
    ReaderSink()->SetTitle(title);
}

void CData_ViewerDlg::StartCaptureOnConnect() {
    // Connecting starts a recording; it never stops one that runs.
    if (m_bCapturing == 0 && m_bPlaying == 0) OnBnClickedRecord();
}

void CData_ViewerDlg::StopLogging() {
    StopPlayback();
    std::string title;
    {
        std::lock_guard data(m_mxData);
        CloseCaptureFile();
        m_bCapturing = 0;
        m_bPlaying = 0;
        m_strStatus = "Log Complete";
        m_strStatus2.clear();
        m_strStatusTail.clear();
        title = WindowTitle();
    }
    ShowRecordButtonPressed(false);
    const std::shared_ptr<links::CycleSink> sink = ReaderSink();
    sink->SetTitle(title);
    sink->RequestRepaint(true);
}

bool CData_ViewerDlg::CloseCaptureFile() {
    const bool closed = m_fpCapture.Close();
    m_bCapturing = 0;
    if (!closed) PostCaptureError(kCloseError);
    return closed;
}

void CData_ViewerDlg::ShowRecordButtonPressed(bool pressed) {
    ui::BitmapButton& record = m_abtn[kBtnRecord];
    if (!record.IsAttached()) return;
    if (pressed)
        record.LoadBitmaps("RECORDD", "RECORDU");
    else
        record.LoadBitmaps("RECORDU", "RECORDD");
}

void CData_ViewerDlg::PostCaptureError(const std::string& message) {
    // Capture errors arise on the reader thread as well; boxes are only shown by the window's thread.
    ui::Host* host = &m_host;
    host->Post([host, message] { ui::ErrorBox(*host, message); });
}

void CData_ViewerDlg::EndCaptureOnError(const std::string& message) {
    PostCaptureError(message);
    CloseCaptureFile();
}

// ---------------------------------------------------------------- the capture tick

void CData_ViewerDlg::CaptureTimedRecord(int readerKind, const std::uint8_t* bytes, int count, bool rotate) {
    if (m_bCapturing != 1) return;
    const std::time_t now = m_clock.Now();
    m_tmNow = now;
    if (static_cast<std::int64_t>(now) < m_tLastCapture + m_nCaptureSeconds) return;
    m_tLastCapture = now;
    if (rotate && !RotateCaptureFile(now)) return;
    const int kind = m_nLogFormat;
    if (readerKind == static_cast<int>(links::ReaderKind::SerialBinary)) {
        if (m_strCaptureExt == "csv")
            WriteLogRowNoCode(kind);
        else
            LogBinaryBlock(bytes, count, nullptr);  // blocks between records are not joined
    } else {
        WriteLogRow(kind);
    }
    if (m_nLogFormat == logging::kLogCsvHeader) m_nLogFormat = logging::kLogCsv;
}

bool CData_ViewerDlg::RotateCaptureFile(std::time_t now) {
    if (!logging::CaptureFileDue(m_strCaptureTemplate, m_tmCaptureFile, now)) return true;
    m_tmCaptureFile = now;
    const std::string path =
        io::ResolveForWriting(m_strProjectDir, logging::ExpandDateTokens(m_strCaptureTemplate, now));
    if (path == m_strCapturePath && (m_fpCapture.IsOpen() || m_strCaptureExt == "htm")) return true;
    m_strCapturePath = path;
    if (m_strCaptureExt == "htm") return true;
    if (!m_fpCapture.Close()) PostCaptureError(kCloseError);
    if (!m_fpCapture.Open(path)) {
        PostCaptureError(kCouldNotOpen);
        CloseCaptureFile();
        // The rest of the stop (button, title) is the window's; a recording started since is left alone.
        const int session = m_nCaptureSession;
        m_host.Post([this, session] {
            if (m_nCaptureSession == session && m_bCapturing == 0 && m_bPlaying == 0) StopLogging();
        });
        return false;
    }
    // A new csv file starts with its header row.
    if (m_strCaptureExt == "csv" && m_fpCapture.IsEmpty()) m_nLogFormat = logging::kLogCsvHeader;
    return true;
}

// ---------------------------------------------------------------- the writers

bool CData_ViewerDlg::WriteLogRow(int kind) {
    return WriteCaptureRow(kind, true);
}

bool CData_ViewerDlg::WriteLogRowNoCode(int kind) {
    return WriteCaptureRow(kind, false);
}

bool CData_ViewerDlg::WriteCaptureRow(int kind, bool withCode) {
    const std::time_t now = m_clock.Now();
    m_tmNow = now;
    const std::string time = logging::FormatLocalTime(now, "%Y%m%d%H%M%S");
    const std::string cells = logging::RowCells(kind, m_astrXdrPlaceholder, withCode);
    if (m_strCaptureExt == "htm") {
        const std::string row =
            logging::LogRow(kind, logging::EscapeForPage(cells), time, m_nCaptureCount, true,
                            logging::EscapeForPage(m_strUnitD), logging::EscapeForPage(m_strUnitS));
        if (!WriteWebLog(row)) return false;
    } else {
        const std::string row = logging::LogRow(kind, cells, time, m_nCaptureCount, false, {}, {});
        if (!WriteCaptureBytes(row, m_strCaptureExt != "ebl")) return false;
    }
    ++m_nCaptureCount;
    char status[48];
    std::snprintf(status, sizeof status, " recording ... %d", m_nCaptureCount);
    m_strStatus2 = status;
    return true;
}

bool CData_ViewerDlg::WriteCaptureBytes(std::string_view text, bool textMode) {
    if (!m_fpCapture.IsOpen()) return false;
    const bool written = textMode ? m_fpCapture.Write(logging::TextModeBytes(text)) : m_fpCapture.Write(text);
    if (!written) {
        EndCaptureOnError(kWriteError);
        return false;
    }
    return true;
}

bool CData_ViewerDlg::WriteWebLog(const std::string& body) {
    // The page is made whole beside the log ("WebData.htm", for a browser that watches it) and then
    // replaces the log; a reader of either never sees half a page. Both hold the latest record only and
    // are replaced by the next, so neither is flushed to the storage on every record.
    const std::string page = logging::TextModeBytes(logging::WebLogPage(body));
    const std::string folder = io::SplitPath(m_strCapturePath).dir;
    const std::string webData = folder.empty() ? kWebDataName : io::JoinPath(folder, kWebDataName);
    if (!io::WriteFileAtomic(webData, page, io::Durability::Replaceable)) {
        EndCaptureOnError(kCouldNotOpen);
        return false;
    }
    if (!io::WriteFileAtomic(m_strCapturePath, page, io::Durability::Replaceable)) {
        EndCaptureOnError(kWriteError);
        return false;
    }
    return true;
}

void CData_ViewerDlg::LogN2kBinaryBlock(const std::uint8_t* bytes, int count) {
    if (m_bCapturing != 1) return;
    // A csv log holds channel rows: binary links write them at the capture interval, as the serial
    // binary reader does.
    if (m_strCaptureExt == "csv") {
        CaptureTimedRecord(static_cast<int>(links::ReaderKind::SerialBinary), bytes, count, true);
        return;
    }
    const std::time_t now = m_clock.Now();
    m_tmNow = now;
    if (!RotateCaptureFile(now)) return;
    LogBinaryBlock(bytes, count, &m_abCaptureCarry);
}

bool CData_ViewerDlg::LogBinaryBlock(const std::uint8_t* bytes, int count, std::vector<std::uint8_t>* carry) {
    const std::span<const std::uint8_t> block(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
    bool written = true;
    if (m_strCaptureExt == "htm") {
        written = WriteWebLog(logging::N2kBlockText(block, carry));
    } else if (m_strCaptureExt == "txt") {
        written = WriteCaptureBytes(logging::N2kBlockText(block, carry), true);
    } else if (m_strCaptureExt == "ebl") {
        // The bytes exactly as they arrived, doubled 10 bytes and all.
        written = WriteCaptureBytes(
            std::string_view(reinterpret_cast<const char*>(block.data()), block.size()), false);
    }
    if (!written) return false;
    ++m_nCaptureCount;
    m_strStatus = " recording ... ";
    m_strStatusTail.clear();
    return true;
}

void CData_ViewerDlg::WriteTextLogLine(const std::string& chunk) {
    if (m_bCapturing != 1) return;
    // A cycle that finished no sentence adds no empty line.
    if (m_strCaptureExt == "txt" && !chunk.empty() && !WriteCaptureBytes(chunk + "\r\n", true)) return;
    m_strStatus = " recording ... ";
    m_strStatusTail.clear();
}

void CData_ViewerDlg::LogColourRecords(const std::string& line) {
    // Rows hold channel lines only: a text capture keeps a colour display's records as they came, so
    // that playback shows them.
    if (m_bCapturing == 1 && m_strCaptureExt == "txt" && !line.empty())
        WriteCaptureBytes(line + "\r\n", true);
}
