// After a connect: tell the gateway's NMEA 2000 adapter which PGNs to pass each way.
#include <chrono>
#include <mutex>
#include <span>
#include <thread>

#include "app/CData_ViewerDlg.h"
#include "links/FtdiCalls.h"
#include "links/LinkKinds.h"
#include "unit/UnitCommandText.h"

// Returns false only when no link is connected. It returns true in every other case, including
// when nothing is sent and when the user declines partway. A declined or refused ask-first step
// ends the whole sequence, and the steps already sent stay sent.
bool CData_ViewerDlg::ProgramAdapterPgnList() {
    if (m_bConnected == 0) return false;
    // Programming runs only when the adapter init byte is 0xFF. Any other value skips every step
    // but still reports success.
    if (m_nAdapterInitByte != 0xFF) return true;
    // Bytes 336 to 367 of the options table are the 32 enable bytes that AdapterProgramSteps turns
    // into the step list.
    const auto enableList = std::span<const std::uint8_t>(m_tblOptions).subspan<336, 32>();
    for (const unit::AdapterStep& step : unit::AdapterProgramSteps(enableList)) {
        if (step.askFirst) {
            // A refusal here breaks out of the loop rather than skipping the one step, so no later
            // step is sent either.
            if (m_bProgramAdapter != 0xFF) break;
            if (ui::StatusBox(m_host, "Program N2K Adapter ?", ui::MB_YESNO) != ui::IDYES) break;
        }
        // Unit steps go through the unit command path. Every other step is written raw onto the
        // open link by WriteToLinkDirect.
        if (step.way == unit::AdapterStep::Way::Unit)
            SendUnitCommand(step.bytes.data(), static_cast<int>(step.bytes.size()));
        else
            WriteToLinkDirect(step.bytes);
        // A pause hook, when one is set, replaces the plain sleep.
        if (step.pauseAfterMs > 0) {
            // The user-interface thread waits here, as the adapter needs; no lock is held.
            if (m_fnAdapterPause)
                m_fnAdapterPause(step.pauseAfterMs);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseAfterMs));
        }
    }
    return true;
}

// Writes raw bytes on whichever link type is open, holding m_mxLink for the whole write. A closed
// or missing handle writes nothing and reports nothing.
void CData_ViewerDlg::WriteToLinkDirect(const std::string& bytes) {
    const links::LinkTypeInfo link = links::LinkTypeOf(m_nOpenLinkType);
    bool writeMissing = false;
    {
        std::lock_guard exchange(m_mxLink);
        switch (link.kind) {
            case links::LinkKind::Serial: {
                // Failures are not reported: the sequence goes on with its next command.
                std::size_t written = 0;
                if (m_hComm.IsOpen()) m_hComm.Write(bytes.data(), bytes.size(), written);
                break;
            }
            case links::LinkKind::Network: {
                const int fd = m_socket;
                if (fd == io::kInvalidSocket) break;
                std::size_t sent = 0;
                // Partial sends are resumed from where they stopped. A send returning zero or less
                // abandons the rest. Datagram links address every send to m_addrUnit.
                while (sent < bytes.size()) {
                    const long n = io::SendBytes(fd, bytes.data() + sent, bytes.size() - sent,
                                                 link.datagram ? &m_addrUnit : nullptr);
                    if (n <= 0) break;
                    sent += static_cast<std::size_t>(n);
                }
                break;
            }
            case links::LinkKind::Usb: {
                if (!m_hFtdi) break;
                // The callback only sets writeMissing. The flag carries the report out of the
                // locked block and is acted on after it.
                links::FtdiCalls ft(m_pfnFT, [&writeMissing](const char*) { writeMissing = true; });
                ftd2xx::DWORD written = 0;
                ft.Write(m_hFtdi, const_cast<char*>(bytes.data()), static_cast<ftd2xx::DWORD>(bytes.size()),
                         &written);
                break;
            }
            case links::LinkKind::None:
                break;
        }
    }
    // The box waits until the link is free again.
    if (writeMissing) m_host.MessageBox("FT_Write is not valid!", m_strProgramName);
}
