/*
 * Backs the CONNECT page: six radios plus an N2K box choose a connection type, bounded edits and
 * combos set ports, buffers, baud and interval, and a 31-row list of RX/TX boxes with Init and
 * Program boxes sets a 32-byte adapter section. All values live in m_values; the exchange moves
 * edits, combos and three checks, TakeAdapterChecks folds the adapter boxes in when values are
 * taken, and radio clicks recompute connectionType at once. Four tool buttons fill list boxes with
 * COM ports, USB devices, a TCP test and a network scan, and picking a row copies its port, device
 * or address into the edits. PREFSAVE rewrites the adapter section of the options file and then
 * calls the OK handler.
 */
#include "prefs/CConnectSettings.h"

#include "app/Settings.h"
#include "platform/io/SerialPort.h"
#include "platform/ui/DataExchange.h"
#include "prefs/PageKit.h"

namespace prefs {

namespace id = connect_ids;

// One caption per adapter row byte, in order; row k's caption, RX box and TX box use ids
// kRowCaption0 + k, kRx0 + k and kTx0 + k.
const std::array<const char*, 31> kAdapterRowCaptions = {"127488 Engine  Rapid",
                                                         "127489 Engine Dynamic",
                                                         "127508 Battery Status",
                                                         "127505 Fluid Levels",
                                                         "127493 Transmission",
                                                         "130312 Temperatures",
                                                         "130323 Meteorological",
                                                         "130306 Wind Data",
                                                         "127250 Vessel Heading",
                                                         "127257 Attitude",
                                                         "127251 Rate Of Turn",
                                                         "127245 Rudder",
                                                         "130311 Environmental",
                                                         "127501 Switch Status",
                                                         "127502 Switch Control",
                                                         "129025 Position Rapid",
                                                         "129026 COG & SOG Rapid",
                                                         "128259 Water Speed",
                                                         "128267 Water Depth",
                                                         "130310 Environ Param",
                                                         "126992 System Time",
                                                         "127496 Trip Vessel",
                                                         "127467 Trip Engine",
                                                         "127506 DC Detail",
                                                         "127513 Battery Config",
                                                         "129038 AIS Class A Report",
                                                         "129039 AIS Class B Report",
                                                         "129040 AIS Class B ReportX",
                                                         "129809 AIS Class B",
                                                         "129810 AIS Class B",
                                                         "Enable All Rx"};

namespace {

constexpr const char* kTitleFirst = "NMEA 2000 Adapter PGN Enable List  0 - 20";
constexpr const char* kTitleSecond = "NMEA 2000 Adapter PGN Enable List  21 - 31";
// Rows 0..20 form the group shown at start; rows 21..30 share the same grid rows, start hidden,
// and PAGE swaps the groups.
constexpr int kFirstGroupRows = 21;
// The six exclusive type radios; the N2K box is not among them and only modifies TCP and UDP.
constexpr std::array<int, 6> kTypeRadios = {id::kComEnable, id::kTcp,    id::kUsbEnable,
                                            id::kN2kEnable, id::kUsbN2k, id::kUdp};

// One bounded numeric edit: low and high bound the exchange, spinLow and spinHigh the spin, and
// value points at its ConnectPageValues field.
struct NumberEdit {
    int id;
    const char* caption;
    unsigned low, high;
    int spinLow, spinHigh;  // 0, 0: no spin
    int ConnectPageValues::*value;
};
constexpr unsigned Low(app::SettingBounds b) {
    return static_cast<unsigned>(b.low);
}
constexpr unsigned High(app::SettingBounds b) {
    return static_cast<unsigned>(b.high);
}
// The order sets the grid rows 4..9 in the template; only COM PORT, TCP Buffer and Serial Buffer
// get spins.
const std::array<NumberEdit, 6> kNumberEdits = {{
    {id::kComPort, "COM PORT", Low(app::kComPortBounds), High(app::kComPortBounds), 1, 99,
     &ConnectPageValues::comPort},
    {id::kTcpBuffer, "TCP Buffer", Low(app::kTcpBufferBounds), High(app::kTcpBufferBounds), 10, 900,
     &ConnectPageValues::tcpBuffer},
    {id::kSerialBuffer, "Serial Buffer", Low(app::kSerialBufferBounds), High(app::kSerialBufferBounds), 200,
     799, &ConnectPageValues::serialBuffer},
    {id::kTcpPort, "TCP PORT", Low(app::kTcpPortBounds), High(app::kTcpPortBounds), 0, 0,
     &ConnectPageValues::tcpPort},
    {id::kDevice, "Device Number", Low(app::kUsbDeviceBounds), High(app::kUsbDeviceBounds), 0, 0,
     &ConnectPageValues::usbDevice},
    {id::kUsbBuffer, "USB BUFFER", Low(app::kUsbBufferBounds), High(app::kUsbBufferBounds), 0, 0,
     &ConnectPageValues::usbBuffer},
}};
const std::vector<std::string> kBauds = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
const std::vector<std::string> kIntervals = {"fastest", "1 Sec", "2 Sec", "5 Sec", "10 Sec",
                                             "30 Sec",  "1 Min", "5 Min", "10 Min"};

}  // namespace

AdapterRowChecks RowChecks(std::uint8_t row) {
    // A set nibble means off: RX shows checked when the low nibble is 0, TX when the high nibble
    // is 0. So 0x00 checks both, 0x0F only TX, 0xF0 only RX, 0xFF neither, and 0x05 only TX.
    return {(row & 0x0F) == 0, row < 0x10};
}

std::uint8_t RowByte(bool rx, bool tx) {
    // The inverse of RowChecks for its four bytes, e.g. RowByte(true, false) is 0xF0; other bytes
    // do not survive a round trip, 0x05 returns as 0x0F.
    return static_cast<std::uint8_t>((rx ? 0x00 : 0x0F) | (tx ? 0x00 : 0xF0));
}

int ConnectionTypeOf(bool usbPort, bool tcp, bool n2k, bool n2kEnable, bool udp, bool usbN2k) {
    // Checked boxes are tested in this order and the first hit wins; N2K only turns TCP's 1 into 4
    // and UDP's 6 into 7. No radio and COM ENABLE both give 0, since COM is never consulted.
    if (usbPort) return 2;
    if (tcp) return n2k ? 4 : 1;
    if (n2kEnable) return 3;
    if (udp) return n2k ? 7 : 6;
    if (usbN2k) return 5;
    return 0;
}

ui::DialogTemplate CConnectSettingsTemplate() {
    using K = ui::ControlKind;
    ui::DialogTemplate t(270, "CONNECT");
    t.cellWidth = 120;
    t.Add(K::Radio, id::kComEnable, "COM ENABLE").At(0, 0);
    t.Add(K::Radio, id::kTcp, "TCP").At(0, 1);
    t.Add(K::CheckBox, id::kN2k, "N2K").At(0, 2).Style(ui::kAutoCheck);
    t.Add(K::Radio, id::kUdp, "UDP").At(0, 3);
    t.Add(K::Radio, id::kUsbEnable, "USB PORT ENABLE").At(1, 0);
    t.Add(K::Radio, id::kN2kEnable, "N2K ENABLE").At(1, 1);
    t.Add(K::Radio, id::kUsbN2k, "USB N2K").At(1, 2);
    t.Add(K::Static, -1, "Baud Rate").At(2, 0);
    t.Add(K::Combo, id::kBaud).At(2, 1).Items(kBauds);
    t.Add(K::Static, -1, "Update Interval").At(2, 2);
    t.Add(K::Combo, id::kInterval).At(2, 3).Items(kIntervals);
    t.Add(K::Static, -1, "Baud Rate").At(3, 2);
    t.Add(K::Combo, id::kUsbBaud).At(3, 3).Items(kBauds);
    // One grid row per kNumberEdits entry from row 4; a spin's id is its edit's id plus
    // kSpinOffset, and entries with equal spin bounds get none.
    int row = 4;
    for (const NumberEdit& e : kNumberEdits) {
        t.Add(K::Static, -1, e.caption).At(row, 0);
        t.Add(K::Edit, e.id).At(row, 1).Style(ui::kNumber);
        if (e.spinLow != e.spinHigh)
            t.Add(K::Spin, e.id + id::kSpinOffset).At(row, 2).Buddy(e.id).Range(e.spinLow, e.spinHigh);
        ++row;
    }
    // The IP edit takes row 10 and the three Enable boxes rows 11..13, so the four tool buttons
    // land on row 14 with their lists below.
    t.Add(K::Static, -1, "IP Address").At(row, 0);
    t.Add(K::Edit, id::kIpAddress).At(row, 1, 1, 2).MaxChars(16);
    ++row;
    t.Add(K::Static, -1, "Com Status Window").At(row, 0);
    t.Add(K::CheckBox, id::kShowStatus, "Enable").At(row, 1).Style(ui::kAutoCheck);
    t.Add(K::Static, -1, "Connect On Start").At(row + 1, 0);
    t.Add(K::CheckBox, id::kConnectAtStart, "Enable").At(row + 1, 1).Style(ui::kAutoCheck);
    t.Add(K::Static, -1, "Port Pass Through").At(row + 2, 0);
    t.Add(K::CheckBox, id::kPassThrough, "Enable").At(row + 2, 1).Style(ui::kAutoCheck);
    row += 3;
    t.Add(K::Button, id::kSearchCom, "Search Com Ports").At(row, 0);
    t.Add(K::ListBox, id::kComList).At(row + 1, 0, 4, 1);
    t.Add(K::Button, id::kDiscoverUsb, "Discover USB Devices").At(row, 1);
    t.Add(K::ListBox, id::kUsbList).At(row + 1, 1, 4, 1);
    t.Add(K::Button, id::kTestConnection, "Test Connection").At(row, 2);
    t.Add(K::ListBox, id::kTestList).At(row + 1, 2, 4, 1);
    t.Add(K::Button, id::kScan, "SCAN").At(row, 3);
    t.Add(K::ListBox, id::kScanList).At(row + 1, 3, 4, 1);
    t.Add(K::Static, id::kListTitle, kTitleFirst).At(0, 5, 1, 3);
    // Row k of the first group sits on grid row 1 + k; a row of the second sits on 1 + k - 21,
    // over the same cells, and carries kHidden so only the first group shows at start.
    for (int k = 0; k < 31; ++k) {
        const int r = 1 + (k < kFirstGroupRows ? k : k - kFirstGroupRows);
        const unsigned hidden = k < kFirstGroupRows ? 0u : static_cast<unsigned>(ui::kHidden);
        t.Add(K::Static, id::kRowCaption0 + k, kAdapterRowCaptions[static_cast<std::size_t>(k)])
            .At(r, 5)
            .Style(hidden);
        t.Add(K::CheckBox, id::kRx0 + k, "RX").At(r, 6).Style(ui::kAutoCheck | hidden);
        t.Add(K::CheckBox, id::kTx0 + k, "TX").At(r, 7).Style(ui::kAutoCheck | hidden);
    }
    // Row 22 lies just below the first group's last row, grid row 21.
    t.Add(K::CheckBox, id::kInit, "Init").At(22, 5).Style(ui::kAutoCheck);
    t.Add(K::CheckBox, id::kProgram, "Program").At(22, 6).Style(ui::kAutoCheck);
    // The picture buttons are taller than a row: all of them sit on the bottom row, so the rows of the
    // adapter list beside the left column stay evenly spaced.
    constexpr int kButtonRow = 23;
    t.Add(K::BitmapButton, id::kPage, "PAGE").At(kButtonRow, 5);
    t.Add(K::BitmapButton, id::kDown, "DOWN").At(kButtonRow, 6);
    AddCommonButtons(t, kCConnectSettingsButtons, kButtonRow, 0);
    return t;
}

CConnectSettings::CConnectSettings(ui::Host& host) : CPageCommon(host, CConnectSettingsTemplate()) {
    MapCommonButtons(kCConnectSettingsButtons.ok, kCConnectSettingsButtons.close);
    // SearchComPorts and ComOpenTest use this to turn a COM number into a device: 3 is passed as
    // the name "COM3".
    m_fnComDevice = [](int n) { return io::ResolveSerialDevice("COM" + std::to_string(n), nullptr); };
    On(kCConnectSettingsButtons.save, ui::Notify::Clicked, [this] { OnBnClickedPrefSave(); });
    On(id::kInit, ui::Notify::Clicked, [this] { OnBnClickedInit(); });
    On(id::kPage, ui::Notify::Clicked, [this] { OnBnClickedPage(); });
    On(id::kDown, ui::Notify::Clicked, [] { OnNothing(); });
    // The N2K box is not a type radio but changes the type, so its click recomputes it from all
    // boxes.
    On(id::kN2k, ui::Notify::Clicked, [this] { m_values.connectionType = CurrentType(); });
    On(id::kSearchCom, ui::Notify::Clicked, [this] { OnBnClickedSearchComPorts(); });
    On(id::kComList, ui::Notify::DblClk, [this] { OnLbnDblclkComList(); });
    On(id::kDiscoverUsb, ui::Notify::Clicked, [this] { OnBnClickedDiscoverUsb(); });
    On(id::kUsbList, ui::Notify::SelChange, [this] { OnLbnSelchangeUsbList(); });
    On(id::kTestConnection, ui::Notify::Clicked, [this] { OnBnClickedTestConnection(); });
    On(id::kScan, ui::Notify::Clicked, [this] { OnBnClickedScan(); });
    On(id::kScanList, ui::Notify::SelChange, [this] { OnLbnSelchangeScanList(); });
    for (int radio : kTypeRadios) On(radio, ui::Notify::Clicked, [this, radio] { OnTypeRadio(radio); });
}

bool CConnectSettings::OnInitDialog() {
    LoadCommonButtons(kCConnectSettingsButtons);
    m_btnPageDown[0].AutoLoad(id::kPage, *this);
    m_btnPageDown[1].AutoLoad(id::kDown, *this);
    CPageCommon::OnInitDialog();  // the exchange fills combos and edits
    SetDlgItemText(id::kListTitle, kTitleFirst);
    ConnectPageValues& v = m_values;
    // Out-of-range stored types fall back to 0, so kRadioOfType below is indexed only 0..7.
    if (v.connectionType < 0 || v.connectionType > 7) v.connectionType = 0;
    // Types 1 and 4 both show the TCP radio, 6 and 7 the UDP radio; the N2K box tells them apart.
    constexpr std::array<int, 8> kRadioOfType = {id::kComEnable, id::kTcp,    id::kUsbEnable, id::kN2kEnable,
                                                 id::kTcp,       id::kUsbN2k, id::kUdp,       id::kUdp};
    CheckDlgButton(kRadioOfType[static_cast<std::size_t>(v.connectionType)], 1);
    CheckDlgButton(id::kN2k, v.connectionType == 4 || v.connectionType == 7);
    // Init shows checked only for 0xFF; Program for any nonzero byte.
    CheckDlgButton(id::kInit, v.initByte == 0xFF);
    CheckDlgButton(id::kProgram, v.programAdapter != 0);
    for (std::size_t k = 0; k < v.adapterRows.size(); ++k) {
        const AdapterRowChecks c = RowChecks(v.adapterRows[k]);
        CheckDlgButton(id::kRx0 + static_cast<int>(k), c.rx);
        CheckDlgButton(id::kTx0 + static_cast<int>(k), c.tx);
    }
    // Only an init byte of 0 disables the RX/TX boxes: 0x01 leaves Init unchecked yet the rows
    // enabled.
    if (v.initByte == 0) ShowRows(false);
    return true;
}

void CConnectSettings::DoDataExchange(ui::DataExchange& dx) {
    ConnectPageValues& v = m_values;
    for (const NumberEdit& e : kNumberEdits) {
        // Each int field is exchanged as unsigned through a copy and written back through the
        // member pointer, so the table alone drives all six edits.
        unsigned value = static_cast<unsigned>(v.*e.value);
        dx.Text(e.id, value);
        dx.MinMax(e.id, value, e.low, e.high);
        v.*e.value = static_cast<int>(value);
    }
    dx.Text(id::kIpAddress, v.ipAddress);
    // The address is held to 16 characters, matching the edit's limit in the template.
    dx.MaxChars(id::kIpAddress, v.ipAddress, 16);
    // A combo without a selection (an index past its list) keeps the value.
    const auto combo = [&dx](int cid, int& value) {
        int index = value;
        dx.CBIndex(cid, index);
        if (index >= 0) value = index;
    };
    combo(id::kBaud, v.baudIndex);
    combo(id::kInterval, v.captureIndex);
    combo(id::kUsbBaud, v.usbBaudIndex);
    dx.Check(id::kShowStatus, v.showStatus);
    dx.Check(id::kConnectAtStart, v.connectAtStart);
    dx.Check(id::kPassThrough, v.passThrough);
    // Adapter boxes are taken only in the saving direction; OnInitDialog sets them when the page
    // opens.
    if (dx.SaveAndValidate()) TakeAdapterChecks();
}

// The adapter checks have no exchange of their own; a check the user did not change keeps the value it
// shows, so a row byte other than 00/0F/F0/FF survives leaving the page.
void CConnectSettings::TakeAdapterChecks() {
    ConnectPageValues& v = m_values;
    const auto on = [this](int cid) { return IsDlgButtonChecked(cid) != 0; };
    // Program follows the same rule: an untouched box keeps a byte such as 0x01, a changed one
    // becomes 0xFF or 0.
    if (on(id::kProgram) != (v.programAdapter != 0)) v.programAdapter = on(id::kProgram) ? 0xFF : 0;
    for (std::size_t k = 0; k < v.adapterRows.size(); ++k) {
        const bool rx = on(id::kRx0 + static_cast<int>(k));
        const bool tx = on(id::kTx0 + static_cast<int>(k));
        const AdapterRowChecks shown = RowChecks(v.adapterRows[k]);
        // Example: byte 0x05 shows RX off, TX on; left alone it stays 0x05, while ticking RX turns
        // it into RowByte(true, true) = 0x00.
        if (rx != shown.rx || tx != shown.tx) v.adapterRows[k] = RowByte(rx, tx);
    }
}

void CConnectSettings::OnTypeRadio(int radioId) {
    // Only the clicked radio stays checked among the six; the N2K box is left as it is.
    for (int radio : kTypeRadios) CheckDlgButton(radio, radio == radioId);
    m_values.connectionType = CurrentType();
}

int CConnectSettings::CurrentType() const {
    const auto on = [this](int cid) { return IsDlgButtonChecked(cid) != 0; };
    return ConnectionTypeOf(on(id::kUsbEnable), on(id::kTcp), on(id::kN2k), on(id::kN2kEnable), on(id::kUdp),
                            on(id::kUsbN2k));
}

// Enables or disables the RX and TX boxes of all 31 rows, both groups; captions and visibility are
// untouched.
void CConnectSettings::ShowRows(bool enabled) {
    for (int k = 0; k < 31; ++k) {
        GetDlgItem(id::kRx0 + k).EnableWindow(enabled);
        GetDlgItem(id::kTx0 + k).EnableWindow(enabled);
    }
}

void CConnectSettings::OnBnClickedInit() {
    // Init sets the stored byte at once and locks or unlocks the rows.
    m_values.initByte = IsDlgButtonChecked(id::kInit) ? 0xFF : 0;
    ShowRows(m_values.initByte != 0);
}

void CConnectSettings::OnBnClickedPage() {
    // The first click shows rows 21..30 and hides 0..20, the next swaps back, and the title
    // follows the group shown.
    m_bSecondGroup = !m_bSecondGroup;
    for (int k = 0; k < 31; ++k) {
        const bool show = (k >= kFirstGroupRows) == m_bSecondGroup;
        for (int cid : {id::kRowCaption0 + k, id::kRx0 + k, id::kTx0 + k}) GetDlgItem(cid).ShowWindow(show);
    }
    SetDlgItemText(id::kListTitle, m_bSecondGroup ? kTitleSecond : kTitleFirst);
}

void CConnectSettings::OnBnClickedPrefSave() {
    // TakePageEdits runs the exchange first, so out-of-range numbers stop the save.
    if (!TakePageEdits()) return;
    ConnectPageValues& v = m_values;
    const auto on = [this](int cid) { return IsDlgButtonChecked(cid) != 0; };
    v.connectionType = CurrentType();
    v.programAdapter = on(id::kProgram) ? 0xFF : 0;
    // Unlike TakeAdapterChecks, every row and the Program byte are rebuilt from their boxes here,
    // so a stored 0x05 is written as 0x0F and Program as 0xFF or 0.
    for (std::size_t k = 0; k < v.adapterRows.size(); ++k)
        v.adapterRows[k] = RowByte(on(id::kRx0 + static_cast<int>(k)), on(id::kTx0 + static_cast<int>(k)));
    v.initByte = on(id::kInit) ? 0xFF : 0;
    if (v.optionsFile.empty()) {
        ui::ErrorBox(GetHost(), "Not a valid file name");
        return;
    }
    std::array<std::uint8_t, 32> bytes{};
    // The row bytes fill the front of the 32 bytes and byte 31 carries the init byte.
    std::copy(v.adapterRows.begin(), v.adapterRows.end(), bytes.begin());
    bytes[31] = static_cast<std::uint8_t>(v.initByte);
    const std::string path = TableFilePath(v.projectDir, v.optionsFile);
    const RewriteResult result =
        RewriteOptionsSection(path, kAdapterSection, bytes, AdapterNames::ConnectPage);
    // A failed rewrite leaves the page open; on success it goes on to OnBnClickedPrefOk.
    if (!ReportRewrite(GetHost(), result, path)) return;
    OnBnClickedPrefOk();
}

void CConnectSettings::FillList(int listId, const std::vector<std::string>& lines) {
    ui::Control& list = GetDlgItem(listId);
    list.ResetContent();
    for (const std::string& line : lines) list.AddString(line);
}

void CConnectSettings::OnBnClickedSearchComPorts() {
    ui::Control& list = GetDlgItem(id::kComList);
    list.ResetContent();
    for (const ComSearchRow& row : SearchComPorts(m_values.connectionType, m_fnComDevice)) {
        // Each row keeps its port number as item data, which a double click reads back.
        const int at = list.AddString(row.text);
        list.SetItemData(at, static_cast<std::intptr_t>(row.port));
    }
}

void CConnectSettings::OnLbnDblclkComList() {
    ui::Control& list = GetDlgItem(id::kComList);
    const int sel = list.GetCurSel();
    // No selection gives 0, and port numbers of 0 or less count as no port.
    const int rowPort = sel >= 0 ? static_cast<int>(list.GetItemData(sel)) : 0;
    // The port of the chosen row is the one tested; a row without one tests the COM PORT value.
    const int port = rowPort > 0 ? rowPort : GetDlgItemInt(id::kComPort);
    // The test's lines replace the search rows in the same list; the COM PORT edit changes only
    // when the chosen row had a port.
    FillList(id::kComList, ComOpenTest(port, m_fnComDevice));
    if (rowPort > 0) SetDlgItemInt(id::kComPort, rowPort);
}

void CConnectSettings::OnBnClickedDiscoverUsb() {
    ui::Control& list = GetDlgItem(id::kUsbList);
    list.ResetContent();
    // With no USB lister the list shows a single error line instead.
    if (!m_fnListUsb) {
        list.AddString("Error: Can't Load ft8u245.dll");
        return;
    }
    const UsbListResult result = m_fnListUsb();
    if (!result.error.empty()) {
        list.AddString(result.error);
        return;
    }
    for (std::size_t i = 0; i < result.descriptions.size(); ++i) {
        char index[8];
        // Each line is the two-digit index (i mod 100), then "  | " and at most 32 characters of
        // the description: the fourth device reads "03  | " followed by its text.
        std::snprintf(index, sizeof index, "%2.2d", static_cast<int>(i % 100));
        list.AddString(std::string(index) + "  | " + result.descriptions[i].substr(0, 32));
    }
}

void CConnectSettings::OnLbnSelchangeUsbList() {
    const int sel = GetDlgItem(id::kUsbList).GetCurSel();
    if (sel < 0) return;
    // The list position is taken as the device number and copied into both m_values and the Device
    // Number edit.
    m_values.usbDevice = sel;
    SetDlgItemInt(id::kDevice, sel);
}

void CConnectSettings::OnBnClickedTestConnection() {
    // Uses the address and port in m_values as last exchanged, not the edits' current text.
    FillList(id::kTestList, TestTcpConnection(m_values.ipAddress, m_values.tcpPort, m_fnResolve));
}

void CConnectSettings::OnBnClickedScan() {
    // RunDiscovery runs inside this handler, adding each line as it is reported; the caption reads
    // "waiting..." until it returns.
    SetDlgItemText(id::kScan, "waiting...");
    ui::Control& list = GetDlgItem(id::kScanList);
    list.ResetContent();
    RunDiscovery(m_discovery, [&list](const std::string& line) { list.AddString(line); });
    SetDlgItemText(id::kScan, "SCAN");
}

void CConnectSettings::OnLbnSelchangeScanList() {
    ui::Control& list = GetDlgItem(id::kScanList);
    const int sel = list.GetCurSel();
    if (sel < 0) return;
    const std::string line = list.GetLBText(sel);
    constexpr std::string_view kPrefix = "IP Addr : ";
    if (line.rfind(kPrefix, 0) == 0) SetDlgItemText(id::kIpAddress, line.substr(kPrefix.size()));
}

}  // namespace prefs
