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

}  // namespace app
