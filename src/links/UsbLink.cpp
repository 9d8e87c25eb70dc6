// The USB link through a library with the FTDI D2XX entry points, loaded at run time.
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "app/CData_ViewerDlg.h"
#include "links/FtdiCalls.h"
#include "links/LinkKinds.h"
#include "platform/io/SettingsStore.h"

using namespace ftd2xx;

namespace {

constexpr const char* kOwnLibraryName = "libtavix_ftd2xx.so";

}  // namespace

std::vector<std::string> CData_ViewerDlg::FtdiLibraryCandidates(const io::SettingsStore* store) const {
    std::string configured;
    if (store != nullptr) store->ReadString("FtdiLibrary", configured);
    const std::string own =
        !m_strOwnFtdiLibrary.empty() ? m_strOwnFtdiLibrary : io::ProgramFolder() + "/" + kOwnLibraryName;
    return {configured, "libftd2xx.so", own};
}

void CData_ViewerDlg::LoadFtdiLibrary() {
    m_pfnFT.fill(nullptr);
    if (!m_libFtdi.LoadFirst(FtdiLibraryCandidates(OpenSettingsStore().get()))) {
        m_host.MessageBox("Error: Can't Load ft8u245.dll", m_strProgramName);
        return;
    }
    for (int i = 0; i < kEntryPointCount; ++i) {
        void* entry = m_libFtdi.Symbol(kEntryPointNames[static_cast<std::size_t>(i)]);
        if (!entry) {
            m_host.MessageBox(
                std::string("Error: Can't Find ") + kEntryPointNames[static_cast<std::size_t>(i)],
                m_strProgramName);
            return;
        }
        m_pfnFT[static_cast<std::size_t>(i)] = entry;
    }
}

int CData_ViewerDlg::OpenUsbDevice() {
    // The library is loaded anew for every open, so a device that is still open cannot be kept
    // across the reload; the caller closes the old device first.
    LoadFtdiLibrary();
    links::FtdiCalls ft(m_pfnFT, [this](const char* name) {
        m_host.MessageBox(std::string(name) + " is not valid!", m_strProgramName);
    });
    const auto fail = [this, &ft](const char* message) {
        // The device was opened: close it again so that the next connect can have it.
        if (m_hFtdi) ft.Close(m_hFtdi);
        m_hFtdi = nullptr;
        ui::ErrorBox(m_host, message);
        return -1;
    };
    FT_HANDLE handle = nullptr;
    if (!Succeeded(ft.Open(m_nUsbDevice, &handle)) || !handle) {
        ui::ErrorBox(m_host, "Unable to Open USB Device");
        return -1;
    }
    m_hFtdi = handle;
    ft.ResetDevice(handle);
    if (!Succeeded(ft.SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE)))
        return fail("Unable to set USB Data Characteristics");
    if (!Succeeded(ft.SetBaudRate(handle, static_cast<ULONG>(m_nUsbBaudRate))))
        return fail("Unable to set USB Baud Rate");
    ft.SetFlowControl(handle, FT_FLOW_NONE, 0, 0);
    ft.SetRts(handle);
    ft.SetTimeouts(handle, 2000, 2000);
    ft.Purge(handle, FT_PURGE_RX);
    DWORD queued = 0;
    if (!Succeeded(ft.GetQueueStatus(handle, &queued))) return fail("Unable to get USB Que Status");
    // Two reads drop up to 400 bytes of stale input.
    std::array<char, 200> scratch{};
    DWORD got = 0;
    if (!Succeeded(ft.Read(handle, scratch.data(), scratch.size(), &got)))
        return fail("Unable to Read from USB Device");
    ft.Read(handle, scratch.data(), scratch.size(), &got);
    ft.SetTimeouts(handle, 2000, 2000);
    g_bUsbReaderRun = 1;
    const std::string failure = StartReader(links::kReaderUsb, &CData_ViewerDlg::UsbReadThread, false);
    if (!failure.empty()) {
        g_bUsbReaderRun = 0;
        return fail(failure.c_str());
    }
    return 0;
}

int CData_ViewerDlg::UsbSend(const void* buffer, int length, int waitReply) {
    std::lock_guard link(m_mxLink);
    if (!m_hFtdi) return 0;
    // The playback thread sends too, and workers never show boxes themselves: the box is posted.
    links::FtdiCalls ft(m_pfnFT, [this](const char* name) {
        m_host.Post([this, text = std::string(name) + " is not valid!"] {
            m_host.MessageBox(text, m_strProgramName);
        });
    });
    std::array<char, 16> reply{};
    if (waitReply == 1) ft.Purge(m_hFtdi, FT_PURGE_RX);
    DWORD written = 0;
    ft.Write(m_hFtdi, const_cast<void*>(buffer), static_cast<DWORD>(length > 0 ? length : 0), &written);
    if (waitReply != 1) return 0;
    // The unit answers within the device's read time-out or not at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nUsbReplyWaitMs);
    DWORD queued = 0;
    while (ft.GetQueueStatus(m_hFtdi, &queued) == FT_OK && queued < reply.size() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    DWORD got = 0;
    ft.Read(m_hFtdi, reply.data(), static_cast<DWORD>(reply.size()), &got);
    std::memcpy(m_szUnitReply.data(), reply.data(), reply.size());
    m_szUnitReply[16] = '\0';
    return 0;
}
