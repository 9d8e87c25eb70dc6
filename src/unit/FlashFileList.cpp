/*
 * Lays out and runs the Flash File List chooser, and holds the main window's side that fills it
 * and acts on the choice. OnBnClickedFlash builds a chooser, PrepareFlashChooser copies file
 * names, channel names and sent marks into it, and DoModal runs it. A row button, Load file or
 * Backup sets m_strPath and m_strAddress and ends with IDOK. The main window then backs up when
 * the address is "FFFF" and otherwise loads the file at that address. In either case it takes the
 * sent marks back.
 */
#include "unit/FlashFileList.h"

#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "app/DisplayLabels.h"
#include "platform/ui/Host.h"
#include "unit/DialogColours.h"

namespace unit {

// Indexed by file index, not screen row: 0 to 11 are the calibration tables, then labels, pages
// and options. The load addresses step by 0x800 from 0800 to 7800, one 2 KB area each.
const std::array<FlashRow, CFlashFileList::kRowCount> kFlashRows = {{
    {1037, 1194, "0800"},
    {1042, 1195, "1000"},
    {1045, 1196, "1800"},
    {1048, 1197, "2000"},
    {1051, 1198, "2800"},
    {1054, 1199, "3000"},
    {1057, 1200, "3800"},
    {1060, 1201, "4000"},
    {2065, 1204, "4800"},
    {2055, 1205, "5000"},
    {2058, 1206, "5800"},
    {2061, 1207, "6000"},
    {1033, 1203, "6800"},
    {1036, 1193, "7000"},
    {1186, 1050, "7800"},
}};

}  // namespace unit

namespace {

constexpr int kIdLoadFile = 1202;
constexpr int kIdBackup = 1233;
constexpr int kIdClose = 1680;
constexpr int kIdAlarms = 1039;
constexpr int kIdChannels = 1044;
// Edits for files 15 and 16. They are shown read-only and have no flash button.
constexpr std::array<int, 2> kFurtherEdits = {1035, 1041};
// Calibration captions: tables 0..7, then 8..11.
constexpr std::array<int, 12> kCalCaptionIds = {1225, 1226, 1227, 1228, 1229, 1230,
                                                1231, 1232, 1234, 1235, 1236, 1237};
// Row button pictures: the first pair before a row has been chosen, the second pair after.
constexpr int kImageUnsent = 483, kImageUnsentDown = 484, kImageSent = 485, kImageSentDown = 486;

// CalCaption(3, name) gives "Cal Table 3  - " followed by the name and one trailing space.
std::string CalCaption(int table, const std::string& channel) {
    return "Cal Table " + std::to_string(table) + "  - " + channel + " ";
}

}  // namespace

// Screen order differs from file index. Rows 0 to 2 hold labels, pages and options, rows 3 to 14
// calibration tables 0 to 11, rows 15 and 16 the further tables, and row 17 the command buttons.
// Each file row has its caption in columns 0 and 1, the read-only edit in 2 and 3, and the flash
// button in 4.
ui::DialogTemplate FlashFileListTemplate() {
    ui::DialogTemplate t(247, "Flash File List");
    t.cellWidth = 120;
    t.cellHeight = 30;
    int row = 0;
    const auto addRow = [&t, &row](int captionId, const std::string& caption, const unit::FlashRow& r) {
        auto& text = t.Add(ui::ControlKind::Static, captionId, caption).At(row, 0, 1, 2);
        // Fixed captions pass -1. Calibration captions reserve room for a name because
        // OnInitDialog rewrites them with the channel names.
        if (captionId != -1) text.HoldsName(app::kNameChars, caption);
        t.Add(ui::ControlKind::Edit, r.editId).At(row, 2, 1, 2).Style(ui::kReadOnly);
        t.Add(ui::ControlKind::BitmapButton, r.buttonId, "FLASH").At(row, 4);
        ++row;
    };
    addRow(-1, "Display Labels", unit::kFlashRows[CFlashFileList::kLabelsRow]);
    addRow(-1, "Display Pages", unit::kFlashRows[CFlashFileList::kPagesRow]);
    addRow(-1, "Options", unit::kFlashRows[CFlashFileList::kOptionsRow]);
    for (int k = 0; k < 12; ++k)
        addRow(kCalCaptionIds[static_cast<std::size_t>(k)], CalCaption(k, ""),
               unit::kFlashRows[static_cast<std::size_t>(k)]);
    for (int id : kFurtherEdits) {
        t.Add(ui::ControlKind::Static, -1, "Table").At(row, 0, 1, 2);
        t.Add(ui::ControlKind::Edit, id).At(row++, 2, 1, 2).Style(ui::kReadOnly);
    }
    t.Add(ui::ControlKind::Button, kIdAlarms, "ALARMS").At(row, 0);
    t.Add(ui::ControlKind::Button, kIdChannels, "CHANNELS").At(row, 1);
    t.Add(ui::ControlKind::BitmapButton, kIdLoadFile, "FLASH").At(row, 2);
    t.Add(ui::ControlKind::BitmapButton, kIdBackup, "SAVE").At(row, 3);
    t.Add(ui::ControlKind::BitmapButton, kIdClose, "PREFCLOSE").At(row, 4);
    return t;
}

CFlashFileList::CFlashFileList(ui::Host& host) : ui::Dialog(host, FlashFileListTemplate()) {
    // The k bound here is the file index, so the button on screen row 0 calls
    // OnBnClickedFlashRow(12).
    for (int k = 0; k < kRowCount; ++k) {
        On(unit::kFlashRows[static_cast<std::size_t>(k)].buttonId, ui::Notify::Clicked,
           [this, k] { OnBnClickedFlashRow(k); });
    }
    On(kIdLoadFile, ui::Notify::Clicked, [this] { OnBnClickedLoadFile(); });
    On(kIdBackup, ui::Notify::Clicked, [this] { OnBnClickedBackup(); });
    On(kIdClose, ui::Notify::Clicked, [this] { OnBnClickedPrefClose(); });
    On(kIdAlarms, ui::Notify::Clicked, [this] { OnBnClickedFlashAlarms(); });
    On(kIdChannels, ui::Notify::Clicked, [this] { OnBnClickedFlashChannels(); });
}

CFlashFileList::~CFlashFileList() = default;

bool CFlashFileList::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The captions get the channel names that PrepareFlashChooser copied in.
    for (int k = 0; k < 12; ++k)
        SetDlgItemText(kCalCaptionIds[static_cast<std::size_t>(k)],
                       CalCaption(k, m_astrChannelName[static_cast<std::size_t>(k)]));
    for (int k = 0; k < kRowCount; ++k)
        SetDlgItemText(unit::kFlashRows[static_cast<std::size_t>(k)].editId,
                       m_astrFile[static_cast<std::size_t>(k)]);
    // Files 15 and 16 sit after the row files, at kRowCount + k.
    for (std::size_t k = 0; k < kFurtherEdits.size(); ++k)
        SetDlgItemText(kFurtherEdits[k], m_astrFile[static_cast<std::size_t>(kRowCount) + k]);
    EnableToolTips(true);
    GetDlgItem(kIdLoadFile).SetToolTip("Load file - click to copy new Firmware/File to unit from PC");
    GetDlgItem(kIdBackup).SetToolTip("Backup - click to copy firmware from unit to PC directory");
    GetDlgItem(kIdClose).SetToolTip("Exit - click to exit without saving changes");
    for (int k = 0; k < kRowCount; ++k) {
        ui::BitmapButton& button = m_abtn[static_cast<std::size_t>(k)];
        button.AutoLoad(unit::kFlashRows[static_cast<std::size_t>(k)].buttonId, *this);
        // Mark k chooses row k's pictures, so rows already chosen in an earlier session show as
        // sent.
        if (m_abSent[static_cast<std::size_t>(k)]) {
            button.LoadBitmaps(kImageSent, kImageSentDown);
        } else {
            button.LoadBitmaps(kImageUnsent, kImageUnsentDown);
        }
    }
    // Slots 15 to 17 of m_abtn hold the three bottom bitmap buttons.
    m_abtn[kRowCount].AutoLoad(kIdLoadFile, *this);
    m_abtn[kRowCount + 1].AutoLoad(kIdBackup, *this);
    m_abtn[kRowCount + 2].AutoLoad(kIdClose, *this);
    return true;
}

std::optional<ui::Dialog::CtlColours> CFlashFileList::OnCtlColor(int) {
    return unit::kDialogColours;
}

// Marks the row sent as soon as it is chosen, before any flashing takes place. An empty file name
// is passed on as it is.
void CFlashFileList::OnBnClickedFlashRow(int row) {
    if (row < 0 || row >= kRowCount) return;
    m_strPath = m_astrFile[static_cast<std::size_t>(row)];
    m_strAddress = unit::kFlashRows[static_cast<std::size_t>(row)].address;
    m_abSent[static_cast<std::size_t>(row)] = 1;
    EndDialog(ui::IDOK);
}

void CFlashFileList::OnBnClickedLoadFile() {
    ui::FileDialogRequest request;
    request.open = true;
    request.defaultExt = "txt";
    request.filter = "Text Files (*.txt)|*.txt|HEX Files (*.hex)|*.hex||";
    request.flags = ui::OFN_HIDEREADONLY;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    if (!path) return;  // the chooser stays open
    m_strPath = *path;
    // An empty address tells the main window to load the file as it is.
    m_strAddress.clear();
    EndDialog(ui::IDOK);
}

void CFlashFileList::OnBnClickedBackup() {
    ui::FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.fileName = "Ambrel_Backup.hex";
    request.filter = "HEX Files (*.hex)|*.hex||";
    request.flags = ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT;
    const std::optional<std::string> path = GetHost().FileDialog(request);
    // A cancelled save dialog is a cancelled backup: nothing is flashed or loaded.
    if (!path) {
        EndDialog(ui::IDCANCEL);
        return;
    }
    m_strPath = *path;
    // "FFFF" is the only address the main window treats as a backup.
    m_strAddress = kBackupAddress;
    EndDialog(ui::IDOK);
}

void CFlashFileList::OnBnClickedPrefClose() {
    EndDialog(ui::IDCANCEL);
}

// Only informs the user. The chooser stays open and nothing is chosen.
void CFlashFileList::OnBnClickedFlashAlarms() {
    ui::StatusBox(
        GetHost(),
        "Alarm Values are located in OPTIONS file for this model. Please load OPTIONS file to update "
        "alarms");
}

void CFlashFileList::OnBnClickedFlashChannels() {
    ui::StatusBox(
        GetHost(),
        "Channel assignments are located in OPTIONS file for this model. Please load OPTIONS file to "
        "update channels");
}

// Fills the chooser before DoModal. Calibration files go to indices 0 to 11, then labels, pages,
// options and the two further tables. Channel names are read under m_mxData.
void CData_ViewerDlg::PrepareFlashChooser(CFlashFileList& chooser) {
    for (std::size_t k = 0; k < 12; ++k) chooser.m_astrFile[k] = m_astrCalFile[k];
    chooser.m_astrFile[CFlashFileList::kLabelsRow] = m_strLabelsFile;
    chooser.m_astrFile[CFlashFileList::kPagesRow] = m_strPageDescFile;
    chooser.m_astrFile[CFlashFileList::kOptionsRow] = m_strOptionsFile;
    chooser.m_astrFile[15] = m_strTableFile5;
    chooser.m_astrFile[16] = m_strTableFile6;
    chooser.m_nDisplayType = m_nDisplayType;
    {
        std::lock_guard data(m_mxData);
        for (std::size_t k = 0; k < 12; ++k) chooser.m_astrChannelName[k] = m_astrLabel[k];
    }
    chooser.m_abSent = m_abFlashSent;
}

void CData_ViewerDlg::OnBnClickedFlash() {
    CFlashFileList chooser(m_host);
    PrepareFlashChooser(chooser);
    // Only IDOK acts. Cancel, a cancelled backup and the close button all skip to the bookkeeping
    // below.
    if (chooser.DoModal() == ui::IDOK) {
        if (chooser.m_strAddress == CFlashFileList::kBackupAddress) {
            SaveFlashData(chooser.m_strPath);
        } else {
            LoadFlashFile(chooser.m_strPath, chooser.m_strAddress);
        }
    }
    // The marks come back on every close. Only a row choice changes them, so a cancel leaves them
    // as they were.
    m_abFlashSent = chooser.m_abSent;
    // The STOP state ends with any flash choice; its button shows the released pictures again.
    m_bStopActive = 0;
    if (m_abtn[kBtnStop].IsAttached()) m_abtn[kBtnStop].LoadBitmaps("STOPU", "STOPD");
}
