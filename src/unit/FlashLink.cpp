// The single-wire link to the on-chip debugger: one exchange writes the command and reads back its
// echo and the answer, over the serial port or the USB adapter of the open link.
#include "unit/FlashLink.h"

#include <cerrno>
#include <cstring>

#include "app/CData_ViewerDlg.h"
#include "links/FtdiCalls.h"
#include "links/LinkKinds.h"
#include "links/ReaderCycle.h"

namespace {

constexpr int kOcdBaud = 57600;
constexpr int kTxEmptyWaitMs = 2000;
constexpr int kDiscardChunk = 6;
constexpr int kDiscardRounds = 1000;  // a line that never stops talking cannot hold us forever
constexpr unsigned kUsbTimeoutMs = 1000;

}  // namespace

int CData_ViewerDlg::FlashLinkTransfer(std::uint8_t* buffer, int writeCount, int readCount) {
    switch (links::LinkTypeOf(m_nOpenLinkType).kind) {
        case links::LinkKind::Serial:
            return SerialWriteRead(buffer, writeCount, readCount);
        case links::LinkKind::Usb:
            return UsbWriteRead(buffer, writeCount, readCount);
        case links::LinkKind::Network:
        case links::LinkKind::None:
            break;
    }
    // A gateway has no debugger wire: nothing can be exchanged, and saying so stops the operation.
    return 1;
}

int CData_ViewerDlg::SerialWriteRead(std::uint8_t* buffer, int writeCount, int readCount) {
    std::lock_guard link(m_mxLink);
    if (!m_hComm.IsOpen()) return EBADF;
    m_hComm.Purge(true, true);
    std::size_t written = 0;
    if (!m_hComm.Write(buffer, static_cast<std::size_t>(std::max(writeCount, 0)), written)) {
        return m_hComm.LastError() ? m_hComm.LastError() : EIO;
    }
    if (written != static_cast<std::size_t>(std::max(writeCount, 0))) return EIO;
    if (readCount <= 0) return 0;
    std::size_t got = 0;
    if (!m_hComm.Read(buffer, static_cast<std::size_t>(readCount), got)) {
        return m_hComm.LastError() ? m_hComm.LastError() : EIO;
    }
    return got == static_cast<std::size_t>(readCount) ? 0 : static_cast<int>(got) | 0x80;
}

int CData_ViewerDlg::UsbWriteRead(std::uint8_t* buffer, int writeCount, int readCount) {
    std::lock_guard link(m_mxLink);
    if (!m_hFtdi) return 1;
    links::FtdiCalls ft(
        m_pfnFT, [this](const char* name) { ui::ErrorBox(m_host, std::string(name) + " is not valid!"); });
    using namespace ftd2xx;
    ft.Purge(m_hFtdi, FT_PURGE_RX);
    ft.SetTimeouts(m_hFtdi, kUsbTimeoutMs, kUsbTimeoutMs);
    DWORD written = 0;
    ft.Write(m_hFtdi, buffer, static_cast<DWORD>(std::max(writeCount, 0)), &written);
    DWORD queued = 0;
    ft.GetQueueStatus(m_hFtdi, &queued);
    DWORD got = 0;
    const FT_STATUS read = ft.Read(m_hFtdi, buffer, static_cast<DWORD>(std::max(readCount, 0)), &got);
    // Only a complete answer counts: a short one would leave the command bytes to be taken as data.
    if (ft.SkippedAny() || !Succeeded(read)) return 1;
    return got == static_cast<DWORD>(std::max(readCount, 0)) ? 0 : 1;
}

bool CData_ViewerDlg::PrepareFlashPort(const std::string& question, const io::CommTimeouts& timeouts) {
    switch (links::LinkTypeOf(m_nOpenLinkType).kind) {
        case links::LinkKind::Usb:
            return ui::StatusBox(m_host, question, ui::MB_YESNO) == ui::IDYES;
        case links::LinkKind::Serial:
            break;
        case links::LinkKind::Network:
        case links::LinkKind::None:
            ui::ErrorBox(m_host, "Unable to configure the serial port");
            return false;
    }
    bool configured = false;
    {
        std::lock_guard link(m_mxLink);
        configured = m_hComm.SetBaudRate(kOcdBaud);
        if (!configured) m_hComm.SetBaudRate(m_nBaudRate);
    }
    if (!configured) {
        ui::ErrorBox(m_host, "Unable to configure the serial port");
        return false;
    }
    {
        std::lock_guard link(m_mxLink);
        m_hComm.SetTimeouts(timeouts);
        m_hComm.WaitTxEmpty(kTxEmptyWaitMs);
        std::uint8_t discard[kDiscardChunk];
        for (int round = 0; round < kDiscardRounds && m_hComm.InQueue() > 0; ++round) {
            std::size_t got = 0;
            if (!m_hComm.Read(discard, sizeof discard, got) || got == 0) break;
        }
        m_hComm.SetBreak(true);  // a line without BREAK (a pseudo-terminal) just goes on
    }
    const int answer = ui::StatusBox(m_host, question, ui::MB_YESNO);
    {
        std::lock_guard link(m_mxLink);
        m_hComm.SetBreak(false);
    }
    if (answer != ui::IDYES) {
        RestoreFlashPort();
        return false;
    }
    return true;
}

void CData_ViewerDlg::RestoreFlashPort() {
    if (links::LinkTypeOf(m_nOpenLinkType).kind != links::LinkKind::Serial) return;
    std::lock_guard link(m_mxLink);
    if (!m_hComm.IsOpen()) return;
    m_hComm.SetBaudRate(m_nBaudRate);
    m_hComm.SetTimeouts(m_ctoSerial);
    // Echoes left unread go; the last command may still be on its way out and stays.
    m_hComm.Purge(true, false);
}

void CData_ViewerDlg::ShowFlashProgress(const std::string& status, const std::string& digits,
                                        bool dashboard) {
    std::string title;
    {
        std::lock_guard data(m_mxData);
        m_strStatus = status;
        title = WindowTitle();
        if (dashboard) {
            m_anDrawKind.fill(0);
            m_anDrawKind[0] = 1;
            m_anDrawX[0] = 0;
            m_anDrawY[0] = 0;
            m_astrSlotName[0] = "FLASH";
            auto& text = m_aszSlotValueText[0];
            text.fill(' ');
            const std::size_t n = std::min<std::size_t>(digits.size(), 8);
            std::memcpy(text.data(), digits.data(), n);
            text[8] = static_cast<char>(n);
        }
    }
    const std::shared_ptr<links::CycleSink> sink = ReaderSink();
    sink->SetTitle(title);
    sink->RequestRepaint(false);
}
