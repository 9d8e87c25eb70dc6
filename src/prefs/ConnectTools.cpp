/*
 * Backs the connection page's diagnostic tools, each of which returns or streams the text lines
 * its result list shows. SearchComPorts and ComOpenTest probe serial devices by COM number through
 * the caller's device-name function. ListUsbDevices loads the first usable USB serial library and
 * reads its device list. TestTcpConnection makes one TCP connection attempt. RunDiscovery
 * broadcasts a UDP request and turns each reply into lines through DiscoveryReplyLines until its
 * time runs out.
 */
#include "prefs/ConnectTools.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "platform/io/Ftd2xx.h"
#include "platform/io/SerialPort.h"
#include "platform/io/SharedLibrary.h"
#include "platform/io/Socket.h"

namespace prefs {

namespace {

// Output longer than 127 characters is cut by snprintf, and the zeroed buffer keeps the result
// terminated even when nothing is written.
std::string Format(const char* format, auto... args) {
    std::array<char, 128> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return buffer.data();
}

// Uses the steady clock, so discovery timing is unaffected by wall-clock changes; whole seconds
// are truncated, so a 2.9 s wait counts as 2.
long long NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::vector<ComSearchRow> SearchComPorts(int connectionType, const ComDeviceFn& device) {
    std::vector<ComSearchRow> rows;
    // Other connection types try no ports, yet still get the closing row.
    if (connectionType == 0) {
        for (int n = 1; n <= 59; ++n) {
            io::SerialPort port;
            // Each try uses a fresh port object; a device that fails to open adds no row.
            if (!port.Open(device(n))) continue;
            rows.push_back({Format("COM %d  Baud = %d", n, io::GetLineSpeed(port.Fd())), n});
        }
    }
    // The closing row carries port 0, so its data cannot be mistaken for a real COM number.
    rows.push_back({"Finished Search", 0});
    return rows;
}

std::vector<std::string> ComOpenTest(int comNumber, const ComDeviceFn& device) {
    std::vector<std::string> lines;
    io::SerialPort port;
    if (!port.Open(device(comNumber))) {
        lines.push_back("Unable to Open Port");
        return lines;
    }
    lines.push_back("Successful Open Port");
    const int baud = io::GetLineSpeed(port.Fd());
    lines.push_back(Format("Current Baud = %d", baud));
    // A speed read as zero or negative is reported as a failure to set, without calling Configure.
    if (baud <= 0 || !port.Configure(baud)) {
        lines.push_back("Unable to Set port");
        return lines;
    }
    lines.push_back("Successful Set Port");
    lines.push_back(Format("New Baud = %d", io::GetLineSpeed(port.Fd())));
    // Closed explicitly so that "Port Closed" is listed only after the close has happened.
    port.Close();
    lines.push_back("Port Closed");
    return lines;
}

UsbDeviceList ListUsbDevices(const std::vector<std::string>& libraries) {
    UsbDeviceList result;
    io::SharedLibrary library;
    if (!library.LoadFirst(libraries)) {
        result.error = "Error: Can't Load ft8u245.dll";
        return result;
    }
    // The library builds its device list once and hands it out whole into nodes sized by that list, so a
    // device plugged in between the two calls cannot make it write past them.
    const auto create =
        reinterpret_cast<ftd2xx::PFN_FT_CreateDeviceInfoList>(library.Symbol("FT_CreateDeviceInfoList"));
    const auto get =
        reinterpret_cast<ftd2xx::PFN_FT_GetDeviceInfoList>(library.Symbol("FT_GetDeviceInfoList"));
    // Both entry points are needed; if either is missing the list is not attempted.
    if (!create || !get) {
        result.error = "Error: Can't Find FT_ListDevices";
        return result;
    }
    ftd2xx::DWORD count = 0;
    if (create(&count) != ftd2xx::FT_OK) {
        result.error = "FT_ListDevices failed";
        return result;
    }
    // No devices is not an error: descriptions and error both stay empty.
    if (count == 0) return result;
    std::vector<ftd2xx::FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ftd2xx::DWORD listed = count;
    if (get(nodes.data(), &listed) != ftd2xx::FT_OK) {
        result.error = "FT_ListDevices failed";
        return result;
    }
    // The library may lower listed; the bound also keeps i within nodes if it ever reported more.
    for (std::size_t i = 0; i < std::min<std::size_t>(listed, nodes.size()); ++i) {
        // The last byte is forced to zero, so the string stops inside the array even if the
        // library filled it without a terminator.
        nodes[i].Description[sizeof nodes[i].Description - 1] = '\0';
        result.descriptions.emplace_back(nodes[i].Description);
    }
    return result;
}

std::vector<std::string> TestTcpConnection(const std::string& host, int port, const ResolveFn& resolve) {
    std::vector<std::string> lines = {"Initialize  success"};
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        lines.push_back("Failed Connection attempt");
        return lines;
    }
    lines.push_back("Socket created");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    bool valid = false;
    if (!host.empty() && host[0] >= '0' && host[0] <= '9') {
        valid = io::ParseDottedAddress(host, address.sin_addr);
        lines.push_back(valid ? "Valid IP address" : "Invalid IP address");
    } else {
        std::uint32_t found = 0;
        // A supplied resolve function replaces the system lookup, and its address, already in
        // network order, is copied in only on success.
        valid = resolve ? resolve(host, found) : io::LookUpHost(host, address.sin_addr);
        if (resolve && valid) address.sin_addr.s_addr = found;
        lines.push_back(valid ? "Valid Hostname" : "Invalid Hostname");
    }
    if (valid && io::ConnectWithTimeout(fd, address)) {
        lines.push_back("Connection to host successful");
        ::shutdown(fd, SHUT_RDWR);
        io::CloseSocket(fd);
        lines.push_back("Socket closed");
    } else {
        lines.push_back("Failed Connection attempt");
    }
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        io::CloseSocket(fd);
    }
    return lines;
}

// Replies shorter than five bytes or whose fourth byte is not 0xF7 give a single line. Otherwise
// up to 30 bytes are copied into a zeroed array, so a 10-byte reply lists its serial number and
// MAC as zeros. The version is printed minor byte last, from b[7] then b[6].
std::vector<std::string> DiscoveryReplyLines(const std::uint8_t* data, std::size_t size,
                                             const std::string& sender) {
    if (size < 5) return {"erroneous data."};
    if (data[3] != 0xF7) return {Format("Wrong type buf[3]=%x", data[3])};
    std::array<std::uint8_t, 30> b{};
    for (std::size_t i = 0; i < b.size() && i < size; ++i) b[i] = data[i];
    const auto ch = [](std::uint8_t c) { return static_cast<char>(c); };
    return {
        Format("Type    : %02x-%02x (%c%c)", b[8], b[9], ch(b[8]), ch(b[9])),
        Format("Version : Major.Minor: %d.%d", b[7], b[6]),
        Format("Serial #: %02x-%02x-%02x-%02x", b[20], b[21], b[22], b[23]),
        Format("MAC     : %02x-%02x-%02x-%02x-%02x-%02x", b[24], b[25], b[26], b[27], b[28], b[29]),
        "IP Addr : " + sender,
    };
}

void RunDiscovery(const DiscoveryConfig& config, const std::function<void(const std::string&)>& addLine) {
    addLine("Start Scan");
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    // Binding to port 0 on any address lets the system pick the local port that replies come back
    // to.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        addLine("Bind failed");
        if (fd >= 0) io::CloseSocket(fd);
        addLine("End Scan");
        return;
    }
    // A datagram to a broadcast address needs the permission on this system.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(config.port));
    const std::array<std::uint8_t, 4> request = {0x00, 0x00, 0x00, 0xF6};
    // An address that does not parse is reported the same way as a failed send.
    if (!io::ParseDottedAddress(config.address, to.sin_addr) ||
        ::sendto(fd, request.data(), request.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) != static_cast<ssize_t>(request.size())) {
        addLine("Sendto failed");
        io::CloseSocket(fd);
        addLine("End Scan");
        return;
    }
    long long remaining = config.seconds;
    const long long start = NowSeconds();
    // No reply, however chatty the sender, keeps the scan beyond its time.
    const long long deadline = start + config.seconds;
    // The inner loop waits for a datagram, bounded by both remaining and the deadline, and ends on
    // a timeout, an error or an accounted reply. With seconds = 15 and a reply at 4 s, remaining
    // becomes 11 and the next wait is min(11, 11). A second reply at 9 s subtracts the full 9 s
    // since the start, leaving 2. With no reply at all, the 15 s timeout gives elapsed =
    // remaining, so "Continue scan ..." is printed once and remaining reaches 0.
    for (;;) {
        bool waitAgain = true;
        while (waitAgain) {
            waitAgain = false;
            const long long left = std::min(remaining, deadline - NowSeconds());
            pollfd p{fd, POLLIN, 0};
            // Converting to milliseconds: 15 s becomes 15000 ms.
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left * 1000)) <= 0) break;
            std::array<std::uint8_t, 2048> buffer{};
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t got = ::recvfrom(fd, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (got < 0) break;
            std::array<char, INET_ADDRSTRLEN> text{};
            ::inet_ntop(AF_INET, &from.sin_addr, text.data(), text.size());
            const auto lines = DiscoveryReplyLines(buffer.data(), static_cast<std::size_t>(got), text.data());
            for (const std::string& line : lines) addLine(line);
            waitAgain = got >= 5 && buffer[3] != 0xF7;  // a wrong type waits again without accounting
        }
        const long long elapsed = NowSeconds() - start;
        if (elapsed > remaining) break;
        remaining -= elapsed;
        addLine("Continue scan ...");
        addLine(" ");
        if (remaining == 0 || NowSeconds() >= deadline) break;
    }
    io::CloseSocket(fd);
    addLine("End Scan");
}

}  // namespace prefs
