#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "platform/io/Paths.h"
#include "platform/io/SettingsStore.h"
#include "prefs/CConnectSettings.h"
#include "prefs/OptionsTable.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace {

namespace id = prefs::connect_ids;
constexpr int kConnectTab = 3;

// Reads every string of a list control in order.
std::vector<std::string> ListLines(ui::Dialog& page, int listId) {
    std::vector<std::string> lines;
    const ui::Control& list = page.GetDlgItem(listId);
    for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetLBText(i));
    return lines;
}

// A UDP socket on 127.0.0.1 playing a network gateway: it answers the request with its datagrams.
struct LoopbackGateway {
    // The members are built in the order they are declared. The socket exists before the
    // constructor body binds it, and the thread starts only after every other member is ready.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    std::vector<std::uint8_t> request;
    std::thread thread;
    explicit LoopbackGateway(std::vector<std::vector<std::uint8_t>> replies) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Binding to port 0 lets the system choose a free port, which getsockname then reads back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // The thread waits up to five seconds for a single datagram and records it. It then sends
        // each reply, in order, back to the sender. The replies are copied into the thread.
        thread = std::thread([this, replies] {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return;
            std::array<std::uint8_t, 64> buffer{};
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t got =
                ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (got > 0) request.assign(buffer.begin(), buffer.begin() + got);
            for (const auto& reply : replies)
                ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        });
    }
    ~LoopbackGateway() {
        if (thread.joinable()) thread.join();
        ::close(fd);
    }
};

// A 30-byte reply: byte 3 is the type, 6 and 7 the version parts, 8 and 9 the type characters, 20
// to 23 the serial and 24 to 29 the MAC.
std::vector<std::uint8_t> GatewayReply(std::uint8_t type) {
    std::vector<std::uint8_t> r(30, 0);
    r[3] = type;
    r[6] = 7;  // minor
    r[7] = 2;  // major
    r[8] = 'X';
    r[9] = '5';
    for (int i = 0; i < 4; ++i) r[20 + i] = static_cast<std::uint8_t>(0xA0 + i);
    for (int i = 0; i < 6; ++i) r[24 + i] = static_cast<std::uint8_t>(0x10 + i);
    return r;
}

// Only type 0xF7 is read as a gateway. A four-byte reply is refused as bad data. The address line
// shows the sender address passed in.
TEST(ConnectDiscovery, ReplyLines) {
    const auto good = GatewayReply(0xF7);
    const std::vector<std::string> five = {"Type    : 58-35 (X5)", "Version : Major.Minor: 2.7",
                                           "Serial #: a0-a1-a2-a3", "MAC     : 10-11-12-13-14-15",
                                           "IP Addr : 10.1.2.3"};
    EXPECT_EQ(prefs::DiscoveryReplyLines(good.data(), good.size(), "10.1.2.3"), five);
    EXPECT_EQ(prefs::DiscoveryReplyLines(good.data(), 4, "x"), std::vector<std::string>{"erroneous data."});
    const auto wrong = GatewayReply(0xF6);
    EXPECT_EQ(prefs::DiscoveryReplyLines(wrong.data(), wrong.size(), "x"),
              std::vector<std::string>{"Wrong type buf[3]=f6"});
    // A short reply shows zeros for what it does not hold.
    const auto shortLines = prefs::DiscoveryReplyLines(good.data(), 10, "x");
    ASSERT_EQ(shortLines.size(), 5u);
    EXPECT_EQ(shortLines[2], "Serial #: 00-00-00-00");
    EXPECT_EQ(shortLines[3], "MAC     : 00-00-00-00-00-00");
}

TEST(ConnectDiscovery, ScanFindsTheLoopbackGatewayAndItsAddressCanBeTaken) {
    TestHost host;
    prefs::CConnectSettings page(host);
    page.Create();
    LoopbackGateway gateway({GatewayReply(0xF6), GatewayReply(0xF7)});
    // The scan counts whole seconds, so a one-second scan may end within a millisecond of its start,
    // before the second reply is in; three leave at least two.
    page.m_discovery = {"127.0.0.1", gateway.port, 3};
    // rfind at position 0 checks that the address starts with "127.".
    ASSERT_EQ(std::string(page.m_discovery.address).rfind("127.", 0), 0u);
    page.OnBnClickedScan();
    // Joining first means the thread has finished writing the request before it is read.
    gateway.thread.join();
    // The scan request is four bytes, with the type 0xF6 last.
    EXPECT_EQ(gateway.request, (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xF6}));
    const auto lines = ListLines(page, id::kScanList);
    ASSERT_GE(lines.size(), 9u);
    const std::vector<std::string> head = {"Start Scan",
                                           "Wrong type buf[3]=f6",
                                           "Type    : 58-35 (X5)",
                                           "Version : Major.Minor: 2.7",
                                           "Serial #: a0-a1-a2-a3",
                                           "MAC     : 10-11-12-13-14-15",
                                           "IP Addr : 127.0.0.1",
                                           "Continue scan ..."};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
    EXPECT_EQ(lines.back(), "End Scan");
    EXPECT_EQ(page.GetDlgItemText(id::kScan), "SCAN");

    ui::DialogDriver d(page);
    // Row 6 is the address line of the found gateway. Choosing it copies the address into the IP
    // edit.
    EXPECT_TRUE(d.Select(id::kScanList, 6));
    EXPECT_EQ(page.GetDlgItemText(id::kIpAddress), "127.0.0.1");
}

TEST(ConnectTcpTest, AgainstLoopbackOnly) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The listener takes a free loopback port so the check can connect to it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    const std::vector<std::string> ok = {"Initialize  success", "Socket created", "Valid IP address",
                                         "Connection to host successful", "Socket closed"};
    EXPECT_EQ(prefs::TestTcpConnection("127.0.0.1", port), ok);
    ::close(listener);  // nobody listens there now
    // Once the listener is closed, the same port refuses the connection.
    EXPECT_EQ(prefs::TestTcpConnection("127.0.0.1", port).back(), "Failed Connection attempt");
    EXPECT_EQ(prefs::TestTcpConnection("300.1.2.3", port)[2], "Invalid IP address");
    // This resolver fails every lookup, so an unknown host name is reported without any real name
    // lookup.
    const prefs::ResolveFn none = [](const std::string&, std::uint32_t&) { return false; };
    const auto unknown = prefs::TestTcpConnection("no.such.host", port, none);
    EXPECT_EQ(unknown[2], "Invalid Hostname");
    EXPECT_EQ(unknown.back(), "Failed Connection attempt");
}

// A pseudo-terminal the settings map COM 3 to; every other COM number maps to nothing.
struct ComFixture : ::testing::Test {
    TestHost host;
    TempDir dir;
    CData_ViewerDlg dlg{host};
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    std::string slave;
    ComFixture() {
        ::grantpt(master);
        ::unlockpt(master);
        slave = ::ptsname(master);
        dlg.m_strSettingsPath = dir.File("tavix.ini");
        auto store = io::SettingsStore::OpenFile(dlg.m_strSettingsPath);
        for (int n = 1; n <= 59; ++n) store->SetComPortDevice(n, dir.File("none" + std::to_string(n)));
        store->SetComPortDevice(3, slave);
        store->Sync();
        dlg.m_strProjectDir = dir.Path() + "/";
        dlg.m_strProjectFile = "boat.zrp";
        io::ChangeDirectory(dlg.m_strProjectDir);
    }
    ~ComFixture() override { ::close(master); }
};

// The search lists only COM 3. Double-clicking its row runs the open test on it and puts 3 in the
// COM PORT edit.
TEST_F(ComFixture, SearchListsTheMappedPortAndTheOpenTestUsesTheChosenRow) {
    dlg.m_nConnectionType = 0;
    dlg.m_nComPort = 0;
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kConnectTab));
        ui::Dialog& page = d.Target();
        EXPECT_TRUE(d.Click(id::kSearchCom));
        EXPECT_EQ(ListLines(page, id::kComList),
                  (std::vector<std::string>{"COM 3  Baud = 38400", "Finished Search"}));
        EXPECT_TRUE(d.Select(id::kComList, 0));
        EXPECT_TRUE(d.DoubleClickRow(id::kComList, 0));
        EXPECT_EQ(ListLines(page, id::kComList),
                  (std::vector<std::string>{"Successful Open Port", "Current Baud = 38400",
                                            "Successful Set Port", "New Baud = 38400", "Port Closed"}));
        EXPECT_EQ(d.Text(id::kComPort), "3");
        // With TCP chosen, the search finds nothing.
        d.Click(id::kTcp);
        EXPECT_TRUE(d.Click(id::kSearchCom));  // only the serial text link searches
        EXPECT_EQ(ListLines(page, id::kComList), std::vector<std::string>{"Finished Search"});
        d.Enter();  // the page's exchange takes the COM PORT edit
    });
    // Opening the preferences runs the script. The COM port is kept from 0, so COM 3 is stored as
    // 2.
    dlg.OnBnClickedDisplay();
    EXPECT_EQ(dlg.m_nComPort, 2);
    EXPECT_EQ(dlg.m_nConnectionType, 1);
}

TEST_F(ComFixture, SaveRewritesTheAdapterLinesAndEndsTheSheet) {
    // Every byte holds its own index. Adapter rows start at 336, and the first four are set to F0,
    // 0F, 00 and FF.
    prefs::OptionsImage image{};
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = static_cast<std::uint8_t>(k);
    image[336] = 0xF0;
    image[337] = 0x0F;
    image[338] = 0x00;
    image[339] = 0xFF;
    image[367] = 0xFF;
    dir.Write("options.txt", prefs::OptionsFileBytes(image));
    dlg.m_strOptionsFile = "options.txt";
    dlg.m_tblOptions = image;
    host.ScriptNextDialog([&](ui::DialogDriver& d) {
        ASSERT_TRUE(d.SelectTab(kConnectTab));
        ui::Dialog& page = d.Target();
        const std::vector<std::pair<int, int>> shown = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
        // A row shows RX checked when its low nibble is 0 and TX checked when its high nibble is
        // 0. So 0x00 shows both checked and 0xFF neither.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(page.IsDlgButtonChecked(id::kRx0 + k), shown[k].first) << k;
            EXPECT_EQ(page.IsDlgButtonChecked(id::kTx0 + k), shown[k].second) << k;
        }
        // Turning RX on for row 3 clears the low nibble of 0xFF, giving 0xF0.
        d.Click(id::kRx0 + 3);  // row 3: RX on
        d.Click(id::kUdp);
        d.SetChecked(id::kN2k, true);
        d.SetChecked(id::kProgram, true);
        d.Type(id::kTcpPort, "5000");
        EXPECT_TRUE(d.Click(1007));
    });
    dlg.OnBnClickedDisplay();
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File Saved");
    // Every row is written as its checks show it.
    prefs::OptionsImage expected = image;
    // Each of the 31 rows is written back through its checks, so rows that hold other bytes come
    // out re-encoded.
    for (int k = 0; k < 31; ++k) {
        const auto c = prefs::RowChecks(image[336 + k]);
        expected[336 + k] = prefs::RowByte(c.rx, c.tx);
    }
    expected[339] = 0xF0;
    std::string want = prefs::OptionsFileBytes(expected);
    // The rewritten section carries this page's comment names.
    const auto lines =
        prefs::OptionsLines(expected, prefs::kAdapterSection, prefs::AdapterNames::ConnectPage);
    std::string wantAdapter;
    for (const auto& l : lines) wantAdapter += l + "\r\n";
    const std::string got = dir.Read("options.txt");
    // The file is compared in three pieces: the part before the first adapter line, the adapter
    // lines with this page's comment names, and the rest.
    const std::size_t from = want.find(prefs::OptionsLine(336, expected[336]));
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(got.substr(0, from), want.substr(0, from));
    EXPECT_EQ(got.substr(from, wantAdapter.size()), wantAdapter);
    EXPECT_EQ(got.substr(from + wantAdapter.size()), want.substr(from + wantAdapter.size()));
    // The sheet ended with 1 and took the values back.
    EXPECT_EQ(dlg.m_nConnectionType, 7);
    EXPECT_EQ(dlg.m_nTcpPort, 5000);
    EXPECT_EQ(dlg.m_bProgramAdapter, 0xFF);
    EXPECT_EQ(dlg.m_tblOptions[339], 0xF0);
}

// The four row bytes 0x00, 0x0F, 0xF0 and 0xFF come back unchanged through their checks.
TEST(ConnectValues, TypeRadiosAndRowBytes) {
    EXPECT_EQ(prefs::ConnectionTypeOf(true, true, true, true, true, true), 2);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, true, true, false, false, false), 4);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, true, false, false, false, false), 1);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, false, true, true, true, false), 3);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, false, true, false, true, false), 7);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, false, false, false, true, false), 6);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, false, false, false, false, true), 5);
    EXPECT_EQ(prefs::ConnectionTypeOf(false, false, false, false, false, false), 0);
    for (int row : {0x00, 0x0F, 0xF0, 0xFF}) {
        const auto c = prefs::RowChecks(static_cast<std::uint8_t>(row));
        EXPECT_EQ(prefs::RowByte(c.rx, c.tx), row);
    }
}

}  // namespace

namespace {

TEST(ConnectUsbList, TheOwnLibraryListsItsDevices) {
    // The library built here, over two devices it is told of: every one is listed by its description.
    ::setenv("TAVIX_FTDI_DEVICES", "/dev/ttyUSB7:/dev/ttyUSB9", 1);
    const prefs::UsbDeviceList list =
        prefs::ListUsbDevices({std::string(TAVIX_BUILD_DIR) + "/src/libtavix_ftd2xx.so"});
    ::unsetenv("TAVIX_FTDI_DEVICES");
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.descriptions, (std::vector<std::string>{"/dev/ttyUSB7", "/dev/ttyUSB9"}));
}

TEST(ConnectUsbList, RowsCutAtThirtyTwoAndTheChosenRowIsTheDevice) {
    // A library that cannot be loaded gives only an error text.
    EXPECT_EQ(prefs::ListUsbDevices({"/nonexistent/libnone.so"}).error, "Error: Can't Load ft8u245.dll");
    TestHost host;
    prefs::CConnectSettings page(host);
    // The list function set on the page takes the place of the library. A 40-character description
    // is shown cut to 32 characters.
    page.m_fnListUsb = [] { return prefs::UsbDeviceList{{"FT232R USB UART", std::string(40, 'D')}, ""}; };
    page.Create();
    ui::DialogDriver d(page);
    EXPECT_TRUE(d.Click(id::kDiscoverUsb));
    EXPECT_EQ(ListLines(page, id::kUsbList),
              (std::vector<std::string>{"00  | FT232R USB UART", "01  | " + std::string(32, 'D')}));
    // Choosing a row stores its number as the USB device and shows it in the device edit.
    EXPECT_TRUE(d.Select(id::kUsbList, 1));
    EXPECT_EQ(page.m_values.usbDevice, 1);
    EXPECT_EQ(d.Text(id::kDevice), "1");
    // A failed listing shows its error text in place of the rows.
    page.m_fnListUsb = [] { return prefs::UsbDeviceList{{}, "FT_ListDevices failed"}; };
    d.Click(id::kDiscoverUsb);
    EXPECT_EQ(ListLines(page, id::kUsbList), std::vector<std::string>{"FT_ListDevices failed"});
}

}  // namespace
