#pragma once
// The fifteen values kept in the per-user settings store between runs, and the index tables that turn
// the stored indexes into rates and intervals.

namespace app {

// The factory address of a unit as shipped: a private LAN address. Only a user's own unit answers there;
// tests never connect to it.
inline constexpr const char* kFactoryIpAddress = "192.168.1.50";

// Seconds between capture records for a stored capture interval index (other indexes give 1).
int CaptureSecondsForIndex(int index);
// Serial rate for a stored baud index; an index outside the table gives the default index's 38400.
int SerialBaudForIndex(int index);
// USB rate for a stored USB baud index; the index is taken modulo 8.
int UsbBaudForIndex(int index);

// What the CONNECT page takes for each number of the link (the COM port as the user counts it, from 1);
// the settings file is held to the same bounds when it is read.
struct SettingBounds {
    int low, high;
};
inline constexpr SettingBounds kComPortBounds{1, 200};
inline constexpr SettingBounds kTcpPortBounds{0, 64000};
inline constexpr SettingBounds kUsbDeviceBounds{0, 99};
inline constexpr SettingBounds kTcpBufferBounds{10, 2000};
inline constexpr SettingBounds kSerialBufferBounds{200, 1500};
inline constexpr SettingBounds kUsbBufferBounds{10, 2000};

}  // namespace app
