#pragma once
// The CONNECT page: how the dashboard reaches the unit, the NMEA 2000 adapter's PGN enable list, and
// the tools that run at once (COM search and open test, USB device list, TCP test, gateway discovery).
#include <functional>
#include <string>
#include <vector>

#include "prefs/ConnectTools.h"
#include "prefs/PageCommon.h"
#include "prefs/PageValues.h"

namespace prefs {

inline constexpr CommonButtonIds kCConnectSettingsButtons{1007, 1679, 1677};

namespace connect_ids {
inline constexpr int kComEnable = 3301, kTcp = 3302, kUsbEnable = 3303, kN2kEnable = 3304, kUsbN2k = 3305;
inline constexpr int kUdp = 3306, kN2k = 3307;
inline constexpr int kBaud = 3310, kInterval = 3311, kUsbBaud = 3312;
inline constexpr int kComPort = 3320, kTcpBuffer = 3321, kSerialBuffer = 3322, kTcpPort = 3323,
                     kIpAddress = 3324;
inline constexpr int kDevice = 3325, kUsbBuffer = 3326;
inline constexpr int kSpinOffset = 100;  // the spin of edit e is e + kSpinOffset
inline constexpr int kShowStatus = 3330, kConnectAtStart = 3331, kPassThrough = 3332;
inline constexpr int kInit = 3333, kProgram = 3334, kListTitle = 3335, kPage = 3336, kDown = 3337;
inline constexpr int kSearchCom = 3340, kComList = 3341, kDiscoverUsb = 3342, kUsbList = 3343;
inline constexpr int kTestConnection = 3344, kTestList = 3345, kScan = 3346, kScanList = 3347;
inline constexpr int kRowCaption0 = 3500;  // + k
inline constexpr int kRx0 = 3540;          // + k
inline constexpr int kTx0 = 3580;          // + k
}  // namespace connect_ids

ui::DialogTemplate CConnectSettingsTemplate();
extern const std::array<const char*, 31> kAdapterRowCaptions;

// What an adapter row byte shows: RX checked when its low nibble is 0, TX when the byte is below 0x10.
struct AdapterRowChecks {
    bool rx;
    bool tx;
};
AdapterRowChecks RowChecks(std::uint8_t row);
std::uint8_t RowByte(bool rx, bool tx);
// The connection type the radios and the N2K check give (first match wins).
int ConnectionTypeOf(bool usbPort, bool tcp, bool n2k, bool n2kEnable, bool udp, bool usbN2k);

// The USB device list: descriptions of the attached devices, or the failure line.
using UsbListResult = UsbDeviceList;
using UsbListerFn = std::function<UsbListResult()>;

class CConnectSettings : public CPageCommon {
  public:
    explicit CConnectSettings(ui::Host& host);
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;

    void OnBnClickedPrefSave();
    void OnBnClickedInit();
    void OnBnClickedPage();
    void OnBnClickedSearchComPorts();
    void OnLbnDblclkComList();
    void OnBnClickedDiscoverUsb();
    void OnLbnSelchangeUsbList();
    void OnBnClickedTestConnection();
    void OnBnClickedScan();
    void OnLbnSelchangeScanList();
    void OnTypeRadio(int radioId);

    ConnectPageValues m_values;
    // The tools' surroundings (the sheet sets the COM map from the settings; tests use loopback).
    ComDeviceFn m_fnComDevice;
    DiscoveryConfig m_discovery;
    ResolveFn m_fnResolve;
    UsbListerFn m_fnListUsb;

  private:
    int CurrentType() const;
    void TakeAdapterChecks();
    void ShowRows(bool enabled);
    void FillList(int listId, const std::vector<std::string>& lines);
    bool m_bSecondGroup = false;
    std::array<ui::BitmapButton, 2> m_btnPageDown;
};

}  // namespace prefs
