#include "app/Settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "platform/io/SettingsStore.h"

namespace app {

namespace {
constexpr std::array<int, 9> kCaptureSeconds = {0, 1, 2, 5, 10, 30, 60, 300, 600};
// Index 7 is 210400 on purpose: the units' own rate table has it so.
constexpr std::array<int, 8> kSerialBaud = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 210400};
constexpr std::array<int, 8> kUsbBaud = {2400, 4800, 9600, 19200, 38400, 57800, 115200, 210400};
}  // namespace

int CaptureSecondsForIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kCaptureSeconds.size())) return 1;
    return kCaptureSeconds[index];
}

int SerialBaudForIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kSerialBaud.size())) return kSerialBaud[4];
    return kSerialBaud[index];
}

int UsbBaudForIndex(int index) {
    return kUsbBaud[static_cast<unsigned>(index) & 7u];
}

}  // namespace app

namespace {

// Numbers the CONNECT page edits, held at load to the bounds the page accepts (the COM number less
// one, as it is stored). A port or device number outside them names nothing that was meant, so the
// default stays; a buffer size is brought to the nearest size the page allows.
struct SettingRange {
    const char* name;
    int CData_ViewerDlg::*field;
    int low, high;
    bool clamp;  // false: an out-of-range value is refused and the default kept
};
// The COM port is stored less one.
constexpr std::array<SettingRange, 6> kSettingRanges = {{
    {"ComPort", &CData_ViewerDlg::m_nComPort, app::kComPortBounds.low - 1, app::kComPortBounds.high - 1,
     false},
    {"TCPPort", &CData_ViewerDlg::m_nTcpPort, app::kTcpPortBounds.low, app::kTcpPortBounds.high, false},
    {"USBDeviceNumber", &CData_ViewerDlg::m_nUsbDevice, app::kUsbDeviceBounds.low, app::kUsbDeviceBounds.high,
     false},
    {"TCPBufferSize", &CData_ViewerDlg::m_nTcpBufferSize, app::kTcpBufferBounds.low,
     app::kTcpBufferBounds.high, true},
    {"SerialBufferSize", &CData_ViewerDlg::m_nSerialBufferSize, app::kSerialBufferBounds.low,
     app::kSerialBufferBounds.high, true},
    {"USBBufferSize", &CData_ViewerDlg::m_nUsbBufferSize, app::kUsbBufferBounds.low,
     app::kUsbBufferBounds.high, true},
}};

// Stored strings are cut at the first NUL, as the value's text ends there.
std::string CutAtNul(std::string text) {
    if (const auto at = text.find('\0'); at != std::string::npos) text.resize(at);
    return text;
}

}  // namespace

void CData_ViewerDlg::SetDefaultSettings() {
    m_nBaudIndex = 4;
    m_nBaudRate = app::SerialBaudForIndex(4);
    m_nComPort = 1;
    m_nCaptureIndex = 1;
    m_nCaptureSeconds = 1;
    m_nDisplayType = 0;
    m_nDisplayScale = 100;
    m_nShowComStatus = 0;
    m_bTouchMode = 0;
    m_nTcpPort = 10001;
    m_nConnectionType = 0;
    m_nAutoConnect = 0;
    m_nTcpBufferSize = 500;
    m_nSerialBufferSize = 700;
    m_nUsbDevice = 0;
    m_nUsbBufferSize = 600;
    m_nUsbBaudIndex = 5;
    m_nUsbBaudRate = 57600;
    m_strIPAddress = app::kFactoryIpAddress;
    m_nTimeSource = 0;
    m_bPassthrough = 0;
    m_nSerialCommandMode2 = 0;
}

bool CData_ViewerDlg::ReadRegistrySettings(const io::SettingsStore& store, std::string* projectFilePath) {
    auto dword = [&store](const char* name, int& field) {
        std::int32_t value = 0;
        if (store.ReadDword(name, value)) field = value;
    };
    for (const SettingRange& r : kSettingRanges) {
        std::int32_t value = 0;
        if (!store.ReadDword(r.name, value)) continue;
        if (value >= r.low && value <= r.high) {
            this->*r.field = value;
            continue;
        }
        if (r.clamp) this->*r.field = std::clamp<int>(value, r.low, r.high);
        std::fprintf(stderr, "tavix: setting %s=%d is outside %d..%d; %d is used\n", r.name, value, r.low,
                     r.high, this->*r.field);
    }
    dword("BaudRate", m_nBaudIndex);
    if (m_nBaudIndex < 0) m_nBaudIndex = 0;
    dword("CaptureInterval", m_nCaptureIndex);
    if (m_nCaptureIndex < 0) m_nCaptureIndex = 0;
    dword("DisplayType", m_nDisplayType);
    dword("DisplayScale", m_nDisplayScale);
    if (m_nDisplayScale < 1) m_nDisplayScale = 100;
    if (m_nDisplayScale > 200) m_nDisplayScale = 200;
    int showStatus = m_nShowComStatus | (m_bTouchMode ? 0x80 : 0);
    dword("ShowCOMStatus", showStatus);
    m_bTouchMode = (showStatus & 0x80) ? 1 : 0;
    m_nShowComStatus = showStatus & 0x7F;
    int connection = m_nConnectionType | m_nAutoConnect;
    dword("ConnectionType", connection);
    m_nAutoConnect = connection & 0x80;
    m_nConnectionType = connection & 0x7F;
    dword("USBBaudRate", m_nUsbBaudIndex);
    if (m_nUsbBaudIndex < 0) m_nUsbBaudIndex = 2;
    if (std::string ip; store.ReadString("IPAddress", ip)) m_strIPAddress = CutAtNul(ip);
    std::string path;
    const bool havePath = store.ReadString("ProjectFilePath", path);
    if (projectFilePath) *projectFilePath = havePath ? CutAtNul(path) : std::string();
    return havePath;
}

bool CData_ViewerDlg::WriteRegistrySettings(io::SettingsStore& store) const {
    store.WriteDword("BaudRate", m_nBaudIndex);
    store.WriteDword("ComPort", m_nComPort);
    store.WriteDword("CaptureInterval", m_nCaptureIndex);
    store.WriteDword("DisplayType", m_nDisplayType);
    store.WriteDword("DisplayScale", m_nDisplayScale);
    store.WriteDword("SerialBufferSize", m_nSerialBufferSize);
    store.WriteDword("TCPPort", m_nTcpPort);
    store.WriteDword("ConnectionType", m_nAutoConnect | m_nConnectionType);
    store.WriteDword("TCPBufferSize", m_nTcpBufferSize);
    store.WriteDword("USBDeviceNumber", m_nUsbDevice);
    store.WriteDword("USBBufferSize", m_nUsbBufferSize);
    store.WriteDword("USBBaudRate", m_nUsbBaudIndex);
    store.WriteDword("ShowCOMStatus", m_bTouchMode ? (m_nShowComStatus | 0x80) : (m_nShowComStatus & 0x7F));
    store.WriteString("IPAddress", m_strIPAddress);
    // An end from outside while start-up was still asking where the project is closed those boxes
    // unanswered: the project the settings name stays theirs.
    if (m_bProjectLocated || !m_host.Ending())
        store.WriteString("ProjectFilePath", m_strProjectDir + m_strProjectFile);
    return store.Sync();
}

void CData_ViewerDlg::ApplySettingIndexes() {
    m_nCaptureSeconds = app::CaptureSecondsForIndex(m_nCaptureIndex);
    m_nBaudRate = app::SerialBaudForIndex(m_nBaudIndex);
    m_nUsbBaudRate = app::UsbBaudForIndex(m_nUsbBaudIndex);
}

std::string CData_ViewerDlg::SettingsPath() const {
    return m_strSettingsPath.empty() ? io::SettingsStore::DefaultPath(m_strProgramName) : m_strSettingsPath;
}

std::unique_ptr<io::SettingsStore> CData_ViewerDlg::OpenSettingsStore() const {
    return io::SettingsStore::OpenFile(SettingsPath());
}
