#pragma once
// The CONNECT page's tools: COM port search and open test, the TCP connection test and the UDP
// discovery of network gateways. Each gives the lines its result list shows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace prefs {

// The device a COM number opens.
using ComDeviceFn = std::function<std::string(int comNumber)>;

struct ComSearchRow {
    std::string text;
    int port = 0;  // the row's data: its COM number (0 for the closing line)
};
// Tries COM 1..59 (only for connection type 0) and lists those that open.
std::vector<ComSearchRow> SearchComPorts(int connectionType, const ComDeviceFn& device);
// Opens the port, reads its speed, sets it raw 8N1 at that speed, reads it back and closes it.
std::vector<std::string> ComOpenTest(int comNumber, const ComDeviceFn& device);

// A host name to an IPv4 address (the system's resolver by default).
using ResolveFn = std::function<bool(const std::string& name, std::uint32_t& addressNetworkOrder)>;
std::vector<std::string> TestTcpConnection(const std::string& host, int port, const ResolveFn& resolve = {});

// The attached USB serial devices by description, through the first of `libraries` that loads (the
// D2XX entry point FT_ListDevices); error holds the failure line instead.
struct UsbDeviceList {
    std::vector<std::string> descriptions;
    std::string error;
};
UsbDeviceList ListUsbDevices(const std::vector<std::string>& libraries);

// Where discovery sends its request and how long it listens.
struct DiscoveryConfig {
    std::string address = "192.168.1.255";  // the subnet broadcast of the factory network
    int port = 30718;
    int seconds = 15;
};
// The lines one received datagram gives (fields past a short reply read as zero).
std::vector<std::string> DiscoveryReplyLines(const std::uint8_t* data, std::size_t size,
                                             const std::string& sender);
// Sends the request and lists the replies; addLine gets each line as it comes.
void RunDiscovery(const DiscoveryConfig& config, const std::function<void(const std::string&)>& addLine);

}  // namespace prefs
