#pragma once
// Which link each ConnectionType opens, what its reader decodes, and what CONNECT says when the open
// fails.
#include <array>

namespace links {

enum class LinkKind { None, Serial, Network, Usb };

// The reader of each link kind, as an index (CData_ViewerDlg::m_aReaderEnd).
constexpr int kReaderSerial = 0;
constexpr int kReaderNetwork = 1;
constexpr int kReaderUsb = 2;

struct LinkTypeInfo {
    LinkKind kind;
    bool binary;  // BinaryN2kFrame stream rather than text sentences
    bool datagram;
};

inline constexpr std::array<LinkTypeInfo, 8> kLinkTypes{{
    {LinkKind::Serial, false, false},   // 0 COM port, text
    {LinkKind::Network, false, false},  // 1 TCP, text
    {LinkKind::Usb, false, false},      // 2 USB, text
    {LinkKind::Serial, true, false},    // 3 COM port, binary
    {LinkKind::Network, true, false},   // 4 TCP, binary
    {LinkKind::Usb, true, false},       // 5 USB, binary
    {LinkKind::Network, false, true},   // 6 UDP, text
    {LinkKind::Network, true, true},    // 7 UDP, binary
}};

inline LinkTypeInfo LinkTypeOf(int connectionType) {
    if (connectionType < 0 || connectionType >= static_cast<int>(kLinkTypes.size())) {
        return {LinkKind::None, false, false};
    }
    return kLinkTypes[static_cast<std::size_t>(connectionType)];
}

// CONNECT's message when the open fails (UDP says "TCP" too).
inline const char* OpenFailureMessage(LinkKind kind) {
    switch (kind) {
        case LinkKind::Serial:
            return "Unable to Initialize  the port";
        case LinkKind::Network:
            return "Unable to Initialize  TCP connection";
        case LinkKind::Usb:
            return "Unable to Initialize  USB connection";
        case LinkKind::None:
            break;
    }
    return "";
}

}  // namespace links
