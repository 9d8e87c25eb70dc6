// CONNECT: open the link ConnectionType names, or close the one that is open; SendToUnit.
#include <array>
#include <chrono>
#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "links/FtdiCalls.h"
#include "links/LinkKinds.h"
#include "links/ReaderCycle.h"
#include "links/UnitCommands.h"

namespace {

// What the user is told of a reader that does not end when asked, by reader.
constexpr std::array<const char*, 3> kReaderStuckMessage{"Unable terminate sio read thread",
                                                         "Unable terminate TCP read thread",
                                                         "Unable terminate USB read thread"};

}  // namespace

void CData_ViewerDlg::OnBnClickedConnect() {
    if (m_bConnected != 0) {
        Disconnect();
        return;
    }
    const int type = m_nConnectionType;
    const links::LinkTypeInfo link = links::LinkTypeOf(type);
    if (link.kind == links::LinkKind::None) return;

    // A reader of an earlier link that ended by itself (a lost link) is joined here. One that has not
    // ended still uses its handle: no new link is opened over it.
    if (!ShutDownLinks()) return;
    ++m_nLinkSession;
    {
        // An unfinished binary frame of an earlier link would join the first bytes of this one, and the
        // title an earlier link's silence stood for would come back with this link's first values.
        std::lock_guard data(m_mxData);
        m_abN2kCarry.clear();
        m_strNoDataTitle.clear();
        m_strStatus2BeforeNoData.clear();
    }
    m_nOpenLinkType = type;
    bool opened = false;
    switch (link.kind) {
        case links::LinkKind::Serial:
            opened = OpenSerialPort("\\\\.\\COM" + std::to_string(m_nComPort + 1), type);
            break;
        case links::LinkKind::Network:
            opened = OpenNetworkConnection() == 0;
            break;
        case links::LinkKind::Usb:
            opened = OpenUsbDevice() == 0;
            break;
        case links::LinkKind::None:
            break;
    }
    const std::shared_ptr<links::CycleSink> sink = ReaderSink();
    const auto setStatus = [this, &sink](const char* status2) {
        std::string title;
        {
            std::lock_guard data(m_mxData);
            m_strStatus.clear();
            m_strStatus2 = status2;
            title = WindowTitle();
        }
        sink->SetTitle(title);
    };
    if (!opened) {
        m_nOpenLinkType = -1;
        ui::ErrorBox(m_host, links::OpenFailureMessage(link.kind));
        SetConnectBitmaps(170, 171);
        m_bConnected = 0;
        setStatus("disconnected");
        m_bFullRedraw = 0;
        sink->RequestRepaint(false);
        return;
    }
    SetConnectBitmaps(171, 170);
    setStatus("connected");
    m_bConnected = 1;
    m_bFullRedraw = 0;
    if (m_tblOptions[194] & 1) StartCaptureOnConnect();
    ProgramAdapterPgnList();
    if (m_bPassthrough == 1 && type == 0) {
        int error = 0;
        {
            std::lock_guard exchange(m_mxLink);
            m_hComm.Purge(true, true);
            std::size_t written = 0;
            if (!m_hComm.Write(links::kCmdPassThrough.data(), links::kCmdPassThrough.size(), written))
                error = m_hComm.LastError();
        }
        if (error != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "Unable to write to serial port: code =%d", error);
            ui::ErrorBox(m_host, text);
        }
        setStatus("connected port passthrough");
    }
    sink->RequestRepaint(false);
}

void CData_ViewerDlg::Disconnect() {
    // The link that is open decides what is closed, whatever ConnectionType says by now.
    ShutDownLinks();
    const std::shared_ptr<links::CycleSink> sink = ReaderSink();
    m_bFullRedraw = 0;
    sink->RequestRepaint(false);
    SetConnectBitmaps(170, 170);
    m_bConnected = 0;
    std::string title;
    {
        std::lock_guard data(m_mxData);
        m_strStatus.clear();
        m_strStatus2 = "disconnected";
        title = WindowTitle();
    }
    sink->SetTitle(title);
    m_bFullRedraw = 0;
    sink->RequestRepaint(false);
}

bool CData_ViewerDlg::StopReader(int reader, bool report) {
    io::Worker& worker = ReaderWorker(reader);
    ReaderEnd& end = m_aReaderEnd[static_cast<std::size_t>(reader)];
    bool leftRunning = false;
    {
        std::lock_guard lock(end.mx);
        leftRunning = end.closeOnEnd;
    }
    const auto bound = std::chrono::milliseconds(leftRunning ? 0 : m_nReaderJoinBoundMs);
    if (worker.StopAndJoin(bound)) return true;
    {
        std::lock_guard lock(end.mx);
        // It ended just now: it saw no request to close, so the caller closes as usual.
        if (!end.running) return worker.StopAndJoin(std::chrono::milliseconds(m_nReaderJoinBoundMs));
        end.closeOnEnd = true;
    }
    if (report) ui::ErrorBox(m_host, kReaderStuckMessage[static_cast<std::size_t>(reader)]);
    return false;
}

void CData_ViewerDlg::CloseLinkHandle(int reader) {
    switch (reader) {
        case links::kReaderSerial:
            m_hComm.Close();
            break;
        case links::kReaderNetwork: {
            int socket = m_socket.exchange(io::kInvalidSocket);
            io::CloseSocket(socket);
            m_aheadOfReply.Clear();
            break;
        }
        default:
            if (m_hFtdi) links::FtdiCalls(m_pfnFT, nullptr).Close(m_hFtdi);
            m_hFtdi = nullptr;
            break;
    }
}

bool CData_ViewerDlg::ShutDownLinks(bool report) {
    // Stop, wake and join each reader first; only then close what it was using.
    g_bUsbReaderRun = 0;
    const bool serialEnded = StopReader(links::kReaderSerial, report);
    const bool usbEnded = StopReader(links::kReaderUsb, report);
    const bool networkEnded = StopReader(links::kReaderNetwork, report);
    m_nOpenLinkType = -1;
    // A reader still running may hold the link lock; it closes its own handle when it ends, and only
    // one link is open at a time, so nothing else is left to close.
    if (!serialEnded || !usbEnded || !networkEnded) return false;
    std::lock_guard link(m_mxLink);
    for (int reader : {links::kReaderSerial, links::kReaderNetwork, links::kReaderUsb})
        CloseLinkHandle(reader);
    return true;
}

int CData_ViewerDlg::SendToUnit(const void* buffer, int length, int waitReply) {
    switch (links::LinkTypeOf(m_nOpenLinkType).kind) {
        case links::LinkKind::Serial:
            return SerialSend(buffer, length, waitReply);
        case links::LinkKind::Network:
            return NetworkSend(buffer, length, waitReply);
        case links::LinkKind::Usb:
            return UsbSend(buffer, length, waitReply);
        case links::LinkKind::None:
            break;
    }
    return 0;  // no link open: nothing is sent
}

void CData_ViewerDlg::SetConnectBitmaps(int normal, int selected) {
    m_nConnectBitmap = normal;
    m_nConnectBitmapSel = selected;
    // Without a window (tests, before start-up attaches the buttons) only the numbers are kept.
    if (m_abtn[kBtnConnect].IsAttached()) m_abtn[kBtnConnect].LoadBitmaps(normal, selected);
}
