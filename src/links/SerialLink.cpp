// The COM-port link: open and configure the port, start its reader, send unit commands.
#include <cerrno>
#include <cstring>

#include "app/CData_ViewerDlg.h"
#include "links/LinkKinds.h"

bool CData_ViewerDlg::OpenSerialPort(const std::string& path, int type) {
    if (!m_hComm.Open(io::ResolveSerialDevice(path, OpenSettingsStore().get()))) {
        ui::ErrorBox(m_host, "Unable to open the port");
        return false;
    }
    // From here on every failure closes the port again, so that a later connect can have it.
    if (!m_hComm.Configure(m_nBaudRate)) {
        m_hComm.Close();
        ui::ErrorBox(m_host, "Unable to configure the serial port");
        return false;
    }
    m_hComm.SetTimeouts(m_ctoSerial);
    m_hComm.SetRts(true);  // a line without modem lines has no RTS to raise; not an error
    const std::string failure = StartReader(
        links::kReaderSerial,
        type == 3 ? &CData_ViewerDlg::SerialBinaryReadThread : &CData_ViewerDlg::SerialReadThread, true);
    if (!failure.empty()) {
        m_hComm.Close();
        ui::ErrorBox(m_host, failure);
        return false;
    }
    return true;
}

int CData_ViewerDlg::SerialSend(const void* buffer, int length, int waitReply) {
    std::lock_guard link(m_mxLink);
    if (!m_hComm.IsOpen()) return EBADF;
    // Both queues are purged before every command; the previous command has already left, since
    // every write waits until its bytes are out.
    m_hComm.Purge(true, true);
    std::array<char, 16> reply{};
    std::size_t written = 0;
    if (!m_hComm.Write(buffer, length > 0 ? static_cast<std::size_t>(length) : 0, written)) {
        return m_hComm.LastError() ? m_hComm.LastError() : EIO;
    }
    if (waitReply != 1) return 0;
    std::size_t got = 0;
    if (!m_hComm.Read(reply.data(), reply.size(), got)) return 1;
    std::memcpy(m_szUnitReply.data(), reply.data(), reply.size());
    m_szUnitReply[16] = '\0';
    return 0;
}
