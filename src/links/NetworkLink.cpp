// The TCP and UDP links to a network gateway of the unit.
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/CData_ViewerDlg.h"
#include "links/LinkKinds.h"
#include "links/NetworkReceive.h"

namespace {

bool IsDatagramType(int connectionType) {
    return connectionType == 6 || connectionType == 7;
}

}  // namespace

int CData_ViewerDlg::OpenNetworkConnection() {
    // The socket library needs no start-up here.
    const int socketType = IsDatagramType(m_nOpenLinkType) ? SOCK_DGRAM : SOCK_STREAM;
    sockaddr_in address{};
    const int fd = CreateSocket(m_strIPAddress, m_nTcpPort, socketType, address);
    if (fd == io::kInvalidSocket) return 1;
    {
        std::lock_guard link(m_mxLink);
        m_addrUnit = address;
    }
    m_socket = fd;
    const std::string failure =
        StartReader(links::kReaderNetwork, &CData_ViewerDlg::NetworkReadThread, false);
    if (!failure.empty()) {
        int open = m_socket.exchange(io::kInvalidSocket);
        io::CloseSocket(open);
        ui::ErrorBox(m_host, failure);
        return 1;
    }
    return 0;
}

int CData_ViewerDlg::CreateSocket(const std::string& host, int port, int socketType, sockaddr_in& address) {
    int fd = ::socket(AF_INET, socketType | SOCK_CLOEXEC, 0);
    if (fd < 0) return io::kInvalidSocket;
    in_addr ip{};
    // A host text that begins with a digit is a dotted address and is never looked up by name.
    const bool known = !host.empty() && std::isdigit(static_cast<unsigned char>(host[0]))
                           ? io::ParseDottedAddress(host, ip)
                           : io::LookUpHost(host, ip);
    if (!known) {
        io::CloseSocket(fd);
        return io::kInvalidSocket;
    }
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr = ip;
    if (socketType == SOCK_DGRAM) {
        // The settings name the local address and port the gateway's datagrams arrive at.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            io::CloseSocket(fd);
            return io::kInvalidSocket;
        }
        if (!io::SetNonBlocking(fd)) {
            std::printf("failed to set non-blocking socket\n");
            io::CloseSocket(fd);  // nothing else would ever close it
            return io::kInvalidSocket;
        }
        return fd;
    }
    if (!io::ConnectWithTimeout(fd, address, m_nConnectTimeoutMs)) {
        io::CloseSocket(fd);
        return io::kInvalidSocket;
    }
    return fd;
}

int CData_ViewerDlg::ReceiveWithTimeout(int socket, char* buffer, int size, int /*unused*/,
                                        sockaddr_in* from) {
    links::ReceiveOptions options;
    options.waitMs = m_nNetworkWaitMs;
    options.datagram = IsDatagramType(m_nOpenLinkType);
    // A unit's reply is read whole: all its bytes, or what came before the line stayed quiet the wait.
    options.quietGapMs = options.waitMs;
    options.gatherMs = std::numeric_limits<int>::max();
    return links::ReceiveWithTimeout(socket, buffer, size, from, options);
}

int CData_ViewerDlg::NetworkSend(const void* buffer, int length, int waitReply) {
    std::lock_guard link(m_mxLink);
    std::array<char, 16> reply{};
    const int fd = m_socket;
    if (fd == io::kInvalidSocket) return 0;
    const bool datagram = IsDatagramType(m_nOpenLinkType);
    // What the socket holds already came before the command, so it is no part of the reply: it goes to
    // the reader, ahead of what follows, as the stream it is.
    if (waitReply == 1) links::TakeQueued(fd, datagram, m_aheadOfReply, datagram ? &m_addrUnit : nullptr);
    const auto* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        const long n = io::SendBytes(fd, bytes + sent, static_cast<std::size_t>(length - sent),
                                     datagram ? &m_addrUnit : nullptr);
        if (n <= 0) break;
        sent += static_cast<int>(n);
    }
    if (waitReply == 1) {
        // The reply is kept whatever came, zero-filled.
        ReceiveWithTimeout(fd, reply.data(), static_cast<int>(reply.size()), 0, &m_addrUnit);
        std::memcpy(m_szUnitReply.data(), reply.data(), reply.size());
        m_szUnitReply[16] = '\0';
    }
    return 0;
}
