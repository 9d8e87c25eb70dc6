/*
 * Moves the preferences between the main dialog and the sheet's pages. OnBnClickedDisplay copies
 * the main dialog's members into each page's m_values under m_mxData, attaches the CONNECT tools
 * outside the lock, and runs the sheet modally. Only on a result of 1 does it handle a changed
 * project (possibly ending the program), copy the values back under the lock, then reload the
 * table files whose names changed, offer to save labels, report a new theme, retitle the gauge
 * menu and apply the display type. OPTIONS bytes come back only for the indexes
 * IsOptionsByteCopiedBack accepts and only when that page was shown.
 */
#include "prefs/PreferencesSheet.h"

#include <algorithm>
#include <mutex>

#include "app/CData_ViewerDlg.h"
#include "app/Settings.h"
#include "platform/io/Paths.h"
#include "platform/io/SerialPort.h"
#include "platform/io/SettingsStore.h"
#include "platform/io/SharedLibrary.h"

namespace prefs {

SheetPages::SheetPages(ui::Host& host)
    : labels(host),
      files(host),
      options(host),
      connect(host),
      n2k(host),
      channels(host),
      alarms(host),
      nmeaTags(host),
      themes(host) {}

void SheetPages::AddTo(ui::PropertySheet& sheet) {
    sheet.AddPage(labels);
    sheet.AddPage(files);
    sheet.AddPage(options);
    sheet.AddPage(connect);
    sheet.AddPage(n2k);
    sheet.AddPage(channels);
    sheet.AddPage(alarms);
    sheet.AddPage(nmeaTags);
}

namespace {

// Copies labels 0..N-1 of m_astrLabel, which must hold at least N; FirstLabels<12> gives the
// twelve sensor names.
template <std::size_t N>
std::array<std::string, N> FirstLabels(const CData_ViewerDlg& dlg) {
    std::array<std::string, N> labels;
    std::copy_n(dlg.m_astrLabel.begin(), N, labels.begin());
    return labels;
}

// Serial rates of the stored indexes; another index leaves the rate as it is.
constexpr std::array<int, 8> kSerialBaud = {2400, 4800, 9600, 19200, 38400, 57600, 115200, 210400};

// Where the values of an ALARMS row live in the 128-byte working copy (option byte - 64).
constexpr int kAlarmInvertAt = 128 - 64;
// Offsets into m_abAlarmCfg: the mode of row r is at 96 + r (option byte 160 + r), its relay at
// 112 + r (option byte 176 + r).
constexpr int kAlarmModeAt = 160 - 64;
constexpr int kAlarmRelayAt = 176 - 64;

}  // namespace

// Reads only; the caller holds m_mxData because a reader thread uses the same members.
void CopyIntoPages(const CData_ViewerDlg& dlg, SheetPages& pages) {
    const auto& o = dlg.m_tblOptions;

    LabelsPageValues& lab = pages.labels.m_values;
    lab.labels = FirstLabels<16>(dlg);
    lab.switchNames = dlg.m_astrSwitchName;
    std::copy_n(dlg.m_anSwitchIcon.begin(), 12, lab.switchIcons.begin());
    for (std::size_t k = 0; k < lab.flags.size(); ++k) lab.flags[k] = dlg.m_abLabelFlag[k] ? 1 : 0;
    lab.saveLabels = 0;

    FilesPageValues& f = pages.files.m_values;
    f.labelsFile = dlg.m_strLabelsFile;
    f.pagesFile = dlg.m_strPageDescFile;
    f.logFile = dlg.m_strLogFile;
    f.projectPath = dlg.m_strProjectDir + dlg.m_strProjectFile;
    f.projectDir = dlg.m_strProjectDir;
    f.tableFile5 = dlg.m_strTableFile5;
    f.tableFile6 = dlg.m_strTableFile6;
    f.optionsFile = dlg.m_strOptionsFile;
    f.themeFile = dlg.m_strThemeFile;
    f.calFiles = dlg.m_astrCalFile;
    f.sensorNames = FirstLabels<12>(dlg);
    for (std::size_t n = 0; n < 12; ++n) {
        // The twelve NMEA 2000 entries are byte pairs from 256: for n = 3, byte 262 = 0x52 gives
        // PGN index 5 and byte 263 is the parameter.
        f.n2kPgnIndex[n] = o[256 + 2 * n] >> 4;
        f.n2kParameter[n] = o[257 + 2 * n];
    }

    // The whole block 0..255 goes in, so the page hands back what it was given where nobody changed it.
    OptionsPageValues& op = pages.options.m_values;
    op.displayType = dlg.m_nDisplayType;
    op.zoom = dlg.m_nDisplayScale;
    op.touchMode = dlg.m_bTouchMode;
    op.updateEeprom = dlg.m_bUpdateEeprom;
    op.ipAddress = dlg.m_strIPAddress;
    op.optionsFile = dlg.m_strOptionsFile;
    op.projectDir = dlg.m_strProjectDir;
    // The page gets the whole image, so its whole-file save keeps bytes 256..1535 as the main
    // window had them.
    op.table = o;
    op.values = UnpackOptions(o);
    // These fields are then replaced by the main window's own members, so the page shows those and
    // not what the image bytes say.
    op.values.modelCode = dlg.m_nDisplayType;
    // The switch mode lives in bits 4..6: 0x30 gives 3; CopyOptionsBack shifts it back by 4.
    op.values.switchMode = (dlg.m_nSwitchMode >> 4) & 0x07;
    op.values.switchCount = dlg.m_nSwitchCount;
    op.values.switchId = dlg.m_nSwitchBank;
    op.values.timeSource = dlg.m_nTimeSource;
    op.values.displaySync = dlg.m_bDisplaySync;

    ConnectPageValues& c = pages.connect.m_values;
    c.optionsFile = dlg.m_strOptionsFile;
    c.projectDir = dlg.m_strProjectDir;
    c.tcpPort = dlg.m_nTcpPort;
    // The page shows the COM number, one above the stored index: index 2 shows COM3;
    // CopyConnectBack subtracts 1 again.
    c.comPort = dlg.m_nComPort + 1;
    c.connectionType = dlg.m_nConnectionType;
    c.ipAddress = dlg.m_strIPAddress;
    c.baudIndex = dlg.m_nBaudIndex;
    c.captureIndex = dlg.m_nCaptureIndex;
    c.tcpBuffer = dlg.m_nTcpBufferSize;
    c.serialBuffer = dlg.m_nSerialBufferSize;
    c.usbBuffer = dlg.m_nUsbBufferSize;
    c.usbDevice = dlg.m_nUsbDevice;
    c.usbBaudIndex = dlg.m_nUsbBaudIndex;
    c.showStatus = dlg.m_nShowComStatus == 1 ? 1 : 0;
    // The stored value 0x80 means connect at start; any other value shows unticked.
    c.connectAtStart = dlg.m_nAutoConnect == 0x80 ? 1 : 0;
    c.passThrough = 0;  // pass-through is asked for anew every time
    // Rows 336..366 go in as 31 bytes; byte 367 travels on its own as initByte.
    std::copy_n(o.begin() + 336, c.adapterRows.size(), c.adapterRows.begin());
    c.initByte = o[367];
    c.programAdapter = dlg.m_bProgramAdapter;
    N2kPageValues& n = pages.n2k.m_values;
    n.optionsFile = dlg.m_strOptionsFile;
    n.projectDir = dlg.m_strProjectDir;
    n.labels = FirstLabels<16>(dlg);
    // The 80 bytes of kN2kSection (256..335) go to the page unchanged.
    std::copy_n(o.begin() + 256, n.bytes.size(), n.bytes.begin());

    ChannelsPageValues& ch = pages.channels.m_values;
    ch.labels = FirstLabels<16>(dlg);
    ch.table = dlg.m_abChannelCfg;
    ch.tableFile = dlg.m_strTableFile5;
    ch.projectDir = dlg.m_strProjectDir;

    AlarmsPageValues& a = pages.alarms.m_values;
    const auto& w = dlg.m_abAlarmCfg;
    // A pointer into dlg, valid while dlg lives; here the sheet exists only within
    // OnBnClickedDisplay.
    a.calTables = &dlg.m_tblCal;
    a.labels = FirstLabels<16>(dlg);
    for (std::size_t k = 0; k < 32; ++k) a.thresholds[k] = w[k];
    // The invert flag is the first byte of each pair: row k at m_abAlarmCfg[64 + 2k] (option byte
    // 128 + 2k). The second byte is rebuilt from it on the way back.
    for (std::size_t k = 0; k < 12; ++k) a.invert[k] = w[kAlarmInvertAt + 2 * k];
    for (std::size_t r = 0; r < 16; ++r) {
        a.mode[r] = w[kAlarmModeAt + r];
        a.relay[r] = w[kAlarmRelayAt + r];
    }
    a.p0Scale = o[8];
    a.p0Gain = o[30];
    a.p1Scale = o[12];
    a.p1Gain = o[31];
    a.p2Scale = o[200];
    a.p2Gain = o[204];
    a.displayType = dlg.m_nDisplayType;
    a.tableFile = dlg.m_strTableFile6;
    a.projectDir = dlg.m_strProjectDir;

    NmeaTagsPageValues& t = pages.nmeaTags.m_values;
    t.labelTable = &dlg.m_tblDisplayLabels;
    for (std::size_t i = 0; i < 12; ++i) {
        // The NMEA byte holds the sentence in the high nibble and the field in the low: 0x37 gives
        // sentence 3, field 7.
        t.sentence[i] = dlg.m_tblPages.nmea[i] >> 4;
        t.field[i] = dlg.m_tblPages.nmea[i] & 0x0F;
    }
    t.settings = dlg.m_abLabelSettings;
    // Setting 25 is never handed to the page; CopyNmeaTagsBack also forces it to 0.
    t.settings[25] = 0;
    t.saveLabels = 0;
}

void AttachConnectTools(const CData_ViewerDlg& dlg, SheetPages& pages) {
    // The COM search and open test find the ports where the links do ([ComPorts] of the settings); the USB
    // list looks for the D2XX library where the USB link does. The settings are read once, here.
    const std::shared_ptr<io::SettingsStore> store(dlg.OpenSettingsStore());
    // The library candidates are worked out once, now; each call of the function lists devices
    // again with that same list.
    pages.connect.m_fnListUsb = [libraries = dlg.FtdiLibraryCandidates(store.get())] {
        return prefs::ListUsbDevices(libraries);
    };
    // The lambda holds its own shared_ptr, so the settings store lives as long as the page keeps
    // the function; com 4 looks up "COM4".
    pages.connect.m_fnComDevice = [store](int com) {
        return io::ResolveSerialDevice("COM" + std::to_string(com), store.get());
    };
}

// Splits at the last slash or backslash and keeps it in the folder: "C:\proj\boat.prj" gives
// {"C:\proj\", "boat.prj"}; with no separator the folder is empty.
std::pair<std::string, std::string> SplitProjectPath(const std::string& path) {
    const auto at = path.find_last_of("/\\");
    if (at == std::string::npos) return {std::string(), path};
    return {path.substr(0, at + 1), path.substr(at + 1)};
}

void CopyConnectBack(CData_ViewerDlg& dlg, const ConnectPageValues& c) {
    dlg.m_nShowComStatus = c.showStatus == 1 ? 1 : 0;
    dlg.m_nAutoConnect = c.connectAtStart == 1 ? 0x80 : 0;
    // Pass-through is only ever switched on here, never off.
    if (c.passThrough != 0) dlg.m_bPassthrough = 1;
    dlg.m_nTcpPort = c.tcpPort;
    dlg.m_nComPort = c.comPort - 1;
    dlg.m_nConnectionType = c.connectionType;
    dlg.m_strIPAddress = c.ipAddress;
    dlg.m_nTcpBufferSize = c.tcpBuffer;
    dlg.m_nSerialBufferSize = c.serialBuffer;
    dlg.m_nUsbBufferSize = c.usbBuffer;
    dlg.m_nUsbDevice = c.usbDevice;
    dlg.m_nUsbBaudIndex = c.usbBaudIndex;
    dlg.m_nBaudIndex = c.baudIndex;
    dlg.m_nCaptureIndex = c.captureIndex;
    // Writes option bytes 336..367 directly; CopyOptionsBack touches only 0..255, so the two do
    // not overlap.
    std::copy(c.adapterRows.begin(), c.adapterRows.end(), dlg.m_tblOptions.begin() + 336);
    dlg.m_tblOptions[367] = static_cast<std::uint8_t>(c.initByte);
    dlg.m_nAdapterInitByte = dlg.m_tblOptions[367];
    dlg.m_bProgramAdapter = c.programAdapter ? 0xFF : 0;

    dlg.m_nCaptureSeconds = app::CaptureSecondsForIndex(c.captureIndex);
    // An index outside 0..7 leaves m_nBaudRate as it was.
    if (c.baudIndex >= 0 && c.baudIndex < static_cast<int>(kSerialBaud.size()))
        dlg.m_nBaudRate = kSerialBaud[static_cast<std::size_t>(c.baudIndex)];
    dlg.m_nUsbBaudRate = app::UsbBaudForIndex(c.usbBaudIndex);
}

// Takes indexes 0..255; only those in the ranges or 222 come back from the OPTIONS page. For
// example 18 is rejected and 19 accepted, and 32..191 never come back through here.
bool IsOptionsByteCopiedBack(int i) {
    struct Range {
        int first;
        int last;
    };
    static constexpr std::array<Range, 10> kRanges = {{{0, 0},
                                                       {2, 3},
                                                       {5, 5},
                                                       {7, 17},
                                                       {19, 27},
                                                       {30, 31},
                                                       {192, 205},
                                                       {213, 213},
                                                       {215, 215},
                                                       {217, 217}}};
    if (i == 222) return true;
    return std::any_of(kRanges.begin(), kRanges.end(), [i](Range r) { return i >= r.first && i <= r.last; });
}

void CopyOptionsBack(CData_ViewerDlg& dlg, const OptionsPageValues& page) {
    const OptionsValues& v = page.values;
    // Built from the page's values over the image copied in when the sheet opened; only the
    // selected bytes of it are used.
    const OptionsImage built = BuildOptionsImage(v, page.table, page.ipAddress, page.updateEeprom != 0);
    for (int i = 0; i < 256; ++i)
        if (IsOptionsByteCopiedBack(i))
            dlg.m_tblOptions[static_cast<std::size_t>(i)] = built[static_cast<std::size_t>(i)];
    dlg.m_nDisplayType = v.modelCode;
    dlg.m_nDisplayScale = page.zoom;
    dlg.m_bTouchMode = page.touchMode;
    dlg.m_bUpdateEeprom = page.updateEeprom;
    // Page count, serial command mode, switch bank and count, time source and display sync are
    // read from the built bytes, so they match what the image holds.
    dlg.m_nPageCount = built[0];
    dlg.m_nSwitchMode = (v.switchMode & 0x07) << 4;
    dlg.m_nSerialCommandMode2 = built[21];
    // Byte 23 holds the switch bank in the high nibble and the count in the low: 0x25 gives bank
    // 2, count 5.
    dlg.m_nSwitchBank = built[23] >> 4;
    dlg.m_nSwitchCount = built[23] & 0x0F;
    dlg.m_nTimeSource = built[197];
    dlg.m_bDisplaySync = built[199];
}

void CopyChannelsBack(CData_ViewerDlg& dlg, const ChannelsPageValues& page) {
    dlg.m_abChannelCfg = page.table;
}

void CopyN2kBack(CData_ViewerDlg& dlg, const N2kPageValues& page) {
    // Overwrites option bytes 256..335; a page that was never changed returns the bytes it was
    // given.
    std::copy(page.bytes.begin(), page.bytes.end(), dlg.m_tblOptions.begin() + 256);
}

void CopyAlarmsBack(CData_ViewerDlg& dlg, const AlarmsPageValues& a) {
    auto& w = dlg.m_abAlarmCfg;
    // Keeps the low 8 bits: 300 becomes 44.
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    for (std::size_t k = 0; k < 32; ++k) w[k] = byte(a.thresholds[k]);
    for (std::size_t k = 0; k < 12; ++k) {
        w[kAlarmInvertAt + 2 * k] = byte(a.invert[k]);
        // The pair's second byte is the complement of the flag: 1 when the flag is 0, otherwise 0.
        w[kAlarmInvertAt + 2 * k + 1] = a.invert[k] == 0 ? 1 : 0;
    }
    for (std::size_t r = 0; r < 16; ++r) {
        w[kAlarmModeAt + r] = byte(a.mode[r]);
        w[kAlarmRelayAt + r] = byte(a.relay[r]);
    }
}

void CopyNmeaTagsBack(CData_ViewerDlg& dlg, const NmeaTagsPageValues& t) {
    for (std::size_t i = 0; i < 12; ++i)
        dlg.m_tblPages.nmea[i] = static_cast<std::uint8_t>((t.sentence[i] << 4) | (t.field[i] & 0x0F));
    for (std::size_t s = 0; s < t.settings.size(); ++s)
        if (s != 25) dlg.m_abLabelSettings[s] = t.settings[s];
    dlg.m_abLabelSettings[25] = 0;
}

std::string FixedLabel(const std::string& text) {
    // Cuts at 8 characters and pads with spaces: "Oil" becomes "Oil" plus five spaces,
    // "Temperature" becomes "Temperat".
    std::string label = text.substr(0, 8);
    label.resize(8, ' ');
    return label;
}

void CopyLabelsBack(CData_ViewerDlg& dlg, const LabelsPageValues& l) {
    for (std::size_t i = 0; i < 16; ++i) dlg.m_astrLabel[i] = FixedLabel(l.labels[i]);
    dlg.m_astrSwitchName = l.switchNames;
    std::copy(l.switchIcons.begin(), l.switchIcons.end(), dlg.m_anSwitchIcon.begin());
    for (std::size_t k = 0; k < l.flags.size(); ++k) dlg.m_abLabelFlag[k] = l.flags[k] != 0 ? 1 : 0;
}

}  // namespace prefs

namespace {

// Step 3: the project question; true when the user chose to end the program for the new project.
bool AskToReloadProject(ui::Host& host) {
    // Only a Yes counts; No or closing the box leaves the project as it was chosen.
    return ui::StatusBox(host,
                         "The Project File has changed. Click YES to quit program to reload new project file",
                         ui::MB_YESNO) == ui::IDYES;
}

}  // namespace

void CData_ViewerDlg::OnBnClickedDisplay() {
    // The pages and their values live only for this call.
    prefs::SheetPages pages(m_host);
    {
        std::lock_guard lock(m_mxData);
        prefs::CopyIntoPages(*this, pages);
    }
    prefs::AttachConnectTools(*this, pages);  // reads the settings file: outside the data lock
    ui::PropertySheet sheet(m_host, prefs::kSheetCaption, 0);
    pages.AddTo(sheet);
    // Any result but 1, including 0 from PREFCLOSE, discards everything the pages hold.
    if (sheet.DoModal() != 1) return;

    // The project folder and name the FILES page chose. Quitting to load another project: page and label
    // changes not yet saved belong to the project being left, so they are asked about (and saved in its
    // folder) while its names are still in force; Cancel goes on as after No.
    const auto [newDir, newFile] = prefs::SplitProjectPath(pages.files.m_values.projectPath);
    const bool dirChanged = newDir != m_strProjectDir;
    const bool fileChanged = newFile != m_strProjectFile;
    // With short-circuiting, a Yes to the folder question skips the file question; after a No, the
    // file question still comes when the file name also changed.
    const bool reload =
        (dirChanged && AskToReloadProject(m_host)) || (fileChanged && AskToReloadProject(m_host));
    // ConfirmEnd is asked only once the user has chosen to reload.
    const bool end = reload && ConfirmEnd();
    {
        // The capture rotation reads the folder on a reader thread, under this lock.
        std::lock_guard lock(m_mxData);
        // The new names take effect whether or not the program ends.
        m_strProjectDir = newDir;
        m_strProjectFile = newFile;
    }
    // A failed change of folder shows the folder name and carries on.
    if (!io::ChangeDirectory(m_strProjectDir)) ui::StatusBox(m_host, m_strProjectDir);
    if (end) {
        // Before the program ends, the project file name becomes what ReadProjectFile returns for
        // the new folder and name.
        m_strProjectFile = ReadProjectFile(m_strProjectDir, m_strProjectFile);
        OnOK();
        if (m_pMainDialog) m_pMainDialog->EndDialog(ui::IDOK);  // the question is answered already
        return;
    }
    // The new project stays named after No, and the shut-down save writes these names into its file: take
    // the ones the FILES page read from it, so that file does not get the old project's tables.
    const prefs::FilesPageValues& projectNames = pages.files.m_values;
    prefs::OptionsPageValues& optionsPage = pages.options.m_values;
    // Only on a project change: table files 5 and 6 come from the FILES page. The options name is
    // replaced only when the OPTIONS page still shows the old one, so a choice made on that page
    // wins.
    if (dirChanged || fileChanged) {
        m_strTableFile5 = projectNames.tableFile5;
        m_strTableFile6 = projectNames.tableFile6;
        if (optionsPage.optionsFile == m_strOptionsFile) optionsPage.optionsFile = projectNames.optionsFile;
    }

    // The values, swapped in under the lock the readers take.
    {
        std::lock_guard lock(m_mxData);
        prefs::CopyConnectBack(*this, pages.connect.m_values);
        // An OPTIONS page never shown leaves m_tblOptions bytes 0..255 and the display fields
        // untouched.
        if (pages.options.WasOpened()) prefs::CopyOptionsBack(*this, pages.options.m_values);
        prefs::CopyChannelsBack(*this, pages.channels.m_values);
        prefs::CopyN2kBack(*this, pages.n2k.m_values);
        prefs::CopyAlarmsBack(*this, pages.alarms.m_values);
        prefs::CopyNmeaTagsBack(*this, pages.nmeaTags.m_values);
        prefs::CopyLabelsBack(*this, pages.labels.m_values);
    }

    // Tables whose file changed.
    const prefs::FilesPageValues& files = pages.files.m_values;
    // Reloads come after the copy-back, so a newly loaded table replaces what the pages just
    // wrote; a new options file replaces all of m_tblOptions, including the bytes CopyConnectBack
    // and CopyOptionsBack set.
    if (files.labelsFile != m_strLabelsFile) {
        m_projectTableNames.labels = files.labelsFile;
        // An empty result is taken as a failed load: the error is shown and the stored name stays
        // empty.
        m_strLabelsFile = ReadTableFile(files.labelsFile, m_tblDisplayLabels, 0);
        if (m_strLabelsFile.empty()) ui::ErrorBox(m_host, "Unable to load Display Labeltables");
        // The lock lasts until the end of this block, covering the unpacking and the saved mark.
        std::lock_guard lock(m_mxData);
        UnpackLabels();
        MarkLabelsSaved();
    }
    if (files.pagesFile != m_strPageDescFile) {
        m_projectTableNames.pages = files.pagesFile;
        m_strPageDescFile = ReadTableFile(files.pagesFile, m_tblPages, 0);
        if (m_strPageDescFile.empty()) ui::ErrorBox(m_host, "Unable to load Page tables");
        MarkPagesSaved();
    }
    const std::string& optionsFile = pages.options.m_values.optionsFile;
    // Compared with the page's name, which the project change above may have replaced.
    if (optionsFile != m_strOptionsFile) {
        m_projectTableNames.options = optionsFile;
        m_strOptionsFile = ReadTableFile(optionsFile, m_tblOptions, 0);
        if (m_strOptionsFile.empty()) ui::ErrorBox(m_host, "Unable to load Options tables");
    }
    for (std::size_t n = 0; n < 12; ++n) {
        // Only calibration tables whose name changed are reloaded; the message counts them from 0.
        if (files.calFiles[n] == m_astrCalFile[n]) continue;
        m_projectTableNames.cal[n] = files.calFiles[n];
        m_astrCalFile[n] = ReadTableFile(files.calFiles[n], m_tblCal[n], 1);
        if (m_astrCalFile[n].empty())
            ui::ErrorBox(m_host, "Unable to load calibration " + std::to_string(n) + " tables");
    }

    m_strLogFile = files.logFile;
    // Asked once, however many of the two pages set saveLabels.
    if ((pages.nmeaTags.m_values.saveLabels || pages.labels.m_values.saveLabels) &&
        ui::StatusBox(m_host, "Save Display Labels?", ui::MB_YESNO) == ui::IDYES)
        SaveLabelTable();
    // The new theme is only stored here; the user is told to restart, and an empty name is
    // reported as the default theme.
    if (files.themeFile != m_strThemeFile) {
        m_strThemeFile = files.themeFile;
        ui::StatusBox(m_host, "Please restart Tavix to load new theme");
        if (m_strThemeFile.empty()) ui::ErrorBox(m_host, "No Theme file selected - using default theme");
    }

    // The gauge-kind popup titles its slot submenus with the labels.
    for (int i = 0; i < 16; ++i) {
        // All 16 titles are updated, but only menu positions that exist are renamed.
        m_gaugeMenus.slotTitles[static_cast<std::size_t>(i)] = m_astrLabel[static_cast<std::size_t>(i)];
        if (i < m_menuGauge.GetMenuItemCount())
            m_menuGauge.ModifyMenu(i, ui::MF_BYPOSITION | ui::MF_POPUP, 0,
                                   m_astrLabel[static_cast<std::size_t>(i)]);
    }
    // Applied last, after CopyOptionsBack and any options reload may have changed m_nDisplayType.
    ApplyDisplayType(m_nDisplayType);
}
