/*
 * Backs the FILES page: it lays out the page's controls, keeps the typed file names in m_values
 * and wires each button to a handler. The Open buttons start a file dialog and, for a sensor
 * table, the calibration editor. The Choose buttons take a name, and a sensor table picked
 * elsewhere is copied into the current folder. The FLASH buttons turn tables into flash images in
 * the project folder. Choosing a project file reads its name lines through ReadProjectNames and
 * loads every name it finds into the page.
 */
#include "prefs/TableFileNames.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "app/DisplayLabels.h"
#include "app/FileCommit.h"
#include "app/ProjectFile.h"
#include "logging/LogToCsv.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"
#include "platform/ui/DataExchange.h"
#include "prefs/CalTableDlg.h"
#include "unit/FlashImageFiles.h"

namespace prefs {

// Row n of the sensor tables, in SensorTableIds order: edit field, Open button, Choose button,
// caption control, then the caption format that SensorCaption fills in.
const std::array<SensorTableIds, 12> kSensorTableIds = {{
    {1037, 1040, 1041, 1225, "A0 - %s "},
    {1042, 1043, 1044, 1226, "A1  - %s "},
    {1045, 1046, 1047, 1227, "A2  - %s "},
    {1048, 1049, 1050, 1228, "A3 - %s "},
    {1051, 1052, 1053, 1229, "A4  - %s "},
    {1054, 1055, 1056, 1230, "A5  - %s "},
    {1057, 1058, 3062, 1231, "A6  - %s "},
    {1060, 1061, 1062, 1232, "A7  - %s "},
    {2065, 1066, 1067, 1234, "A8  - %s "},
    {2055, 2071, 2072, 1235, "A9  - %s "},
    {2058, 2074, 2062, 1236, "A10  - %s "},
    {2061, 2077, 2078, 1237, "A11 - %s "},
}};

namespace {

// FLASH button k: the image table's entries in order, then the project button (the options image).
constexpr std::size_t kFlashButtonCount = std::tuple_size_v<decltype(unit::kFlashImageFiles)> + 1;
// Buttons 0 up to the image table's size take that entry's id; any higher k takes the options
// image's id, which is how button 14 becomes the project button.
int FlashButtonId(std::size_t k) {
    return k < unit::kFlashImageFiles.size() ? unit::kFlashImageFiles[k].buttonId
                                             : unit::kOptionsImageFile.buttonId;
}
// The Open buttons ask with kOpenFlags and the Choose buttons save with kSaveFlags; only the open
// set requires the path to exist.
constexpr unsigned kOpenFlags = ui::OFN_PATHMUSTEXIST | ui::OFN_NOCHANGEDIR | ui::OFN_OVERWRITEPROMPT;
constexpr unsigned kSaveFlags = ui::OFN_NOCHANGEDIR | ui::OFN_OVERWRITEPROMPT;
constexpr const char* kLogFilter =
    "CSV Files (*.csv)|*.csv|HTM Web Log Files (*.htm)|*.htm|N2K Log Files (*.ebl)|*.ebl|Text Files "
    "(*.txt)|*.txt||";

}  // namespace

// at() throws for an n outside 0..11. Every format holds "%s", so the find always succeeds; n = 0
// with "Depth" gives "A0 - Depth ".
std::string SensorCaption(int n, const std::string& name) {
    std::string text = kSensorTableIds.at(static_cast<std::size_t>(n)).format;
    const auto at = text.find("%s");
    return text.replace(at, 2, name);
}

ui::DialogTemplate TableFileNamesTemplate() {
    using K = ui::ControlKind;
    ui::DialogTemplate t(200, "FILES");
    t.cellWidth = 110;
    int row = 0;
    // Puts one file row on the current row and moves down one: caption in column 0, edit across
    // columns 1..3, then Open in column 4 and Choose in column 5; an id of 0 leaves that button
    // out.
    const auto fileRow = [&](const char* caption, int edit, int open, int choose) {
        t.Add(K::Static, -1, caption).At(row, 0);
        t.Add(K::Edit, edit).At(row, 1, 1, 3);
        if (open) t.Add(K::Button, open, "Open").At(row, 4);
        if (choose) t.Add(K::Button, choose, "Choose").At(row, 5);
        ++row;
    };
    fileRow("Display Labels", kFilesLabelsEdit, 1034, 1035);
    fileRow("Display Pages", kFilesPagesEdit, 1038, 1039);
    for (int n = 0; n < 12; ++n) {
        const SensorTableIds& s = kSensorTableIds[static_cast<std::size_t>(n)];
        // HoldsName is handed the caption with an empty name, the text OnInitDialog later adds the
        // sensor name to.
        t.Add(K::Static, s.caption, "Sensor " + std::to_string(n) + " Table")
            .At(row, 0)
            .HoldsName(app::kNameChars, SensorCaption(n, ""));
        t.Add(K::Edit, s.edit).At(row, 1, 1, 3);
        t.Add(K::Button, s.open, "Open").At(row, 4);
        t.Add(K::Button, s.choose, "Choose").At(row, 5);
        t.Add(K::BitmapButton, FlashButtonId(static_cast<std::size_t>(n)), "FLASH").At(row, 6);
        ++row;
    }
    fileRow("Log Data File", kFilesLogEdit, 0, 1063);
    fileRow("Tavix Project File", kFilesProjectEdit, 0, 1064);
    fileRow("Tavix Theme File", kFilesThemeEdit, 0, 1065);
    // After the three rows above, row is 17, so buttons 12, 13 and 14 land in column 6 of rows 14,
    // 15 and 16, the log, project and theme rows.
    for (std::size_t k = 12; k < kFlashButtonCount; ++k)
        t.Add(K::BitmapButton, FlashButtonId(k), "FLASH").At(row - 15 + static_cast<int>(k), 6);
    // Row 17, below every file row, holds Convert in column 0 and the common buttons from column
    // 3.
    t.Add(K::Button, 1501, "Convert").At(row, 0);
    AddCommonButtons(t, kTableFileNamesButtons, row, 3);
    return t;
}

// Returns 0 when nothing needed doing or the copy succeeded, else an errno value.
int CopyTableFile(const std::string& from, const std::string& target) {
    std::error_code ec;
    // The same file under another spelling (a link, "./") is never copied onto itself.
    if (std::filesystem::equivalent(from, target, ec) && !ec) return 0;
    struct stat st {};
    // Only an existing target without the owner write bit is refused; a missing target makes stat
    // fail and the copy goes ahead.
    if (::stat(target.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return EACCES;
    // errno is cleared before each step so only that step's failure is reported; when a failure
    // sets no errno, ENOENT (read) or EIO (write) is returned.
    errno = 0;
    const auto bytes = io::ReadFileBytes(from);
    if (!bytes) return errno ? errno : ENOENT;
    errno = 0;
    if (!io::WriteFileAtomic(target, *bytes)) return errno ? errno : EIO;
    return 0;
}

ProjectNames ReadProjectNames(const std::string& path) {
    ProjectNames names;
    auto file = io::TextReader::Open(path);
    if (!file) return names;
    names.opened = true;
    constexpr std::size_t kLineChars = 254;
    std::string line;
    for (int skip = 0; skip < 2; ++skip)
        if (!file->ReadLine(line, kLineChars)) return names;
    // Pointers let one loop fill the five members in the order the lines appear.
    std::array<std::string*, 5> first = {&names.labels, &names.pages, &names.table5, &names.table6,
                                         &names.options};
    for (std::string* member : first) {
        if (!file->ReadLine(line, kLineChars)) return names;
        *member = app::CutAtExtension(line, ".txt");
        ++names.linesRead;
    }
    if (!file->ReadLine(line, kLineChars)) return names;
    names.log = app::CutLogFileName(line);
    ++names.linesRead;
    for (std::string& cal : names.cal) {
        if (!file->ReadLine(line, kLineChars)) return names;
        cal = app::CutAtExtension(line, ".txt");
        ++names.linesRead;
    }
    if (!file->ReadLine(line, kLineChars)) return names;  // line 21: the project's own name
    names.complete = true;
    if (file->ReadLine(line, kLineChars)) {
        names.theme = app::CutAtExtension(line, ".txt");
        ++names.linesRead;
    }
    return names;
}

// Copies sensor n's file name, label and N2K group and parameter, plus the project folder, into
// the editor before it is shown.
void PrepareCalEditor(CCalTable& editor, const FilesPageValues& values, int n) {
    const auto k = static_cast<std::size_t>(n);
    editor.m_strFileName = values.calFiles[k];
    editor.m_strProjectDir = values.projectDir;
    editor.m_strLabel = values.sensorNames[k];
    editor.m_nGroup = values.n2kPgnIndex[k];
    editor.m_nParameter = values.n2kParameter[k];
}

TableFileNames::TableFileNames(ui::Host& host) : CPageCommon(host, TableFileNamesTemplate()) {
    // PREFSAVE and PREFOK both take the typed names, then end the sheet with 1.
    On(kTableFileNamesButtons.save, ui::Notify::Clicked, [this] { OnBnClickedPrefOk(); });
    MapCommonButtons(kTableFileNamesButtons.ok, kTableFileNamesButtons.close);
    // n is captured by value so each sensor's buttons call their handlers with their own row.
    for (int n = 0; n < 12; ++n) {
        const SensorTableIds& s = kSensorTableIds[static_cast<std::size_t>(n)];
        On(s.open, ui::Notify::Clicked, [this, n] { OnBnClickedOpenSensorTable(n); });
        On(s.choose, ui::Notify::Clicked, [this, n] { OnBnClickedChooseSensorTable(n); });
    }
    On(1034, ui::Notify::Clicked, [this] { OnBnClickedOpenDisplayLabels(); });
    On(1038, ui::Notify::Clicked, [this] { OnBnClickedOpenDisplayPages(); });
    On(1035, ui::Notify::Clicked, [this] { OnBnClickedChooseDisplayLabels(); });
    On(1039, ui::Notify::Clicked, [this] { OnBnClickedChooseDisplayPages(); });
    On(1063, ui::Notify::Clicked, [this] { OnBnClickedChooseLogDataFile(); });
    On(1065, ui::Notify::Clicked, [this] { OnBnClickedChooseThemeFile(); });
    On(1064, ui::Notify::Clicked, [this] { OnBnClickedChooseProjectFile(); });
    On(1501, ui::Notify::Clicked, [this] { OnBnClickedConvertLogFile(); });
    for (int n = 0; n < 12; ++n)
        On(FlashButtonId(static_cast<std::size_t>(n)), ui::Notify::Clicked,
           [this, n] { OnBnClickedFlashSensorTable(n); });
    // Buttons 12 and 13 flash image entries 12 and 13; button 14 converts the whole project.
    On(FlashButtonId(12), ui::Notify::Clicked, [this] { OnBnClickedFlashDisplayLabels(); });
    On(FlashButtonId(13), ui::Notify::Clicked, [this] { OnBnClickedFlashDisplayPages(); });
    On(FlashButtonId(14), ui::Notify::Clicked, [this] { OnBnClickedFlashProject(); });
}

bool TableFileNames::ConvertTableToHex(const std::string& sourcePath, const std::string& imagePath,
                                       unsigned startAddress, const std::string& eraseRange) {
    return unit::ConvertTableToHex(GetHost(), sourcePath, imagePath, startAddress, eraseRange);
}

// A FLASH button shows its "done" pictures once it has run, whatever the result.
void TableFileNames::MarkFlashDone(std::size_t button) {
    constexpr int kDoneUp = 485;
    constexpr int kDoneDown = 486;
    m_btnFlash[button].LoadBitmaps(kDoneUp, kDoneDown);
}

// Entry k of the image table: the table named in its field, the image beside it in the project folder.
void TableFileNames::FlashImage(std::size_t entry) {
    const unit::FlashImageFile& image = unit::kFlashImageFiles[entry];
    const std::string source =
        app::TableFileForReading(m_values.projectDir, GetDlgItemText(image.tableFieldId));
    const std::string target = io::JoinPath(m_values.projectDir, image.imageName);
    ConvertTableToHex(source, target, image.startAddress, image.eraseRange);
    MarkFlashDone(entry);
}

void TableFileNames::OnBnClickedFlashSensorTable(int n) {
    if (n >= 0 && n < 12) FlashImage(static_cast<std::size_t>(n));
}

void TableFileNames::OnBnClickedFlashDisplayLabels() {
    FlashImage(12);
}

void TableFileNames::OnBnClickedFlashDisplayPages() {
    FlashImage(13);
}

void TableFileNames::OnBnClickedFlashProject() {
    // Pulls the typed fields into m_values first, so the conversion uses the names on screen
    // rather than the last values exchanged.
    TakePageEdits();  // names only: nothing to refuse
    unit::ProjectTableFiles tables;
    tables.cal = m_values.calFiles;
    tables.labels = m_values.labelsFile;
    tables.pages = m_values.pagesFile;
    tables.options = m_values.optionsFile;
    unit::ConvertProjectToHex(GetHost(), m_values.projectDir, tables);
    // The project run marks all 15 buttons done, and Invalidate redraws them with their new
    // pictures.
    for (std::size_t k = 0; k < m_btnFlash.size(); ++k) MarkFlashDone(k);
    Invalidate();
}

bool TableFileNames::OnInitDialog() {
    // The bitmaps of every FLASH button are attached before the base dialog setup runs.
    for (std::size_t k = 0; k < kFlashButtonCount; ++k) m_btnFlash[k].AutoLoad(FlashButtonId(k), *this);
    LoadCommonButtons(kTableFileNamesButtons);
    CPageCommon::OnInitDialog();
    // Each caption is then given its sensor name, e.g. n = 3 with "Oil" becomes "A3 - Oil ".
    for (int n = 0; n < 12; ++n)
        SetDlgItemText(kSensorTableIds[static_cast<std::size_t>(n)].caption,
                       SensorCaption(n, m_values.sensorNames[static_cast<std::size_t>(n)]));
    return true;
}

// Only these fields have controls; tableFile5, tableFile6, optionsFile and projectDir are never
// exchanged with the page.
void TableFileNames::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kFilesLabelsEdit, m_values.labelsFile);
    dx.Text(kFilesPagesEdit, m_values.pagesFile);
    for (std::size_t n = 0; n < 12; ++n) dx.Text(kSensorTableIds[n].edit, m_values.calFiles[n]);
    dx.Text(kFilesLogEdit, m_values.logFile);
    dx.Text(kFilesProjectEdit, m_values.projectPath);
    dx.Text(kFilesThemeEdit, m_values.themeFile);
}

// An empty result means the dialog gave no file; every caller then leaves its field and member
// alone.
std::optional<std::string> TableFileNames::AskFile(bool open, const std::string& seed, unsigned flags,
                                                   const std::string& filter, const std::string& defaultExt,
                                                   const std::string& initialDir) {
    ui::FileDialogRequest request;
    request.open = open;
    request.defaultExt = defaultExt;
    request.fileName = seed;
    request.flags = flags;
    request.filter = filter;
    request.initialDir = initialDir;
    return GetHost().FileDialog(request);
}

void TableFileNames::OnBnClickedOpenSensorTable(int n) {
    const auto k = static_cast<std::size_t>(n);
    const SensorTableIds& s = kSensorTableIds[k];
    // Only the file name part of the picked path is kept, since tables are taken from the project
    // folder.
    const auto path = AskFile(true, m_values.calFiles[k], kOpenFlags);
    if (path) {
        m_values.calFiles[k] = io::SplitPath(*path).name;
        SetDlgItemText(s.edit, m_values.calFiles[k]);
    }
    // The calibration editor opens even when the file dialog was cancelled, on whatever name the
    // field then holds.
    CCalTable editor(GetHost());
    prefs::PrepareCalEditor(editor, m_values, n);
    // Only OK takes the editor's file name back; any other result keeps the name chosen before.
    if (editor.DoModal() != ui::IDOK) return;
    m_values.calFiles[k] = io::SplitPath(editor.m_strFileName).name;
    SetDlgItemText(s.edit, m_values.calFiles[k]);
}

void TableFileNames::OnBnClickedChooseSensorTable(int n) {
    const auto k = static_cast<std::size_t>(n);
    const SensorTableIds& s = kSensorTableIds[k];
    // The typed name is read first so the save dialog starts from it.
    m_values.calFiles[k] = GetDlgItemText(s.edit);
    // The folder is read before the dialog opens; the picked file is copied into it under the
    // picked name.
    const std::string folder = io::CurrentDirectory();
    const auto picked =
        AskFile(false, m_values.calFiles[k], kSaveFlags, "Text Files (*.txt)|*.txt||", "txt", folder);
    if (!picked) return;
    m_values.calFiles[k] = io::SplitPath(*picked).name;
    SetDlgItemText(s.edit, m_values.calFiles[k]);
    const std::string target = io::JoinPath(folder, m_values.calFiles[k]);
    // Picking a file already in that folder under the same path needs no copy.
    if (*picked == target) return;
    if (const int error = CopyTableFile(*picked, target); error != 0)
        ui::ErrorBox(GetHost(), "Could not copy file " + *picked + " = " + std::to_string(error));
}

void TableFileNames::OnBnClickedOpenDisplayLabels() {
    // The dialog starts at a fixed name, not the one in the field.
    if (const auto path = AskFile(true, "DisplayLables", kOpenFlags)) {
        m_values.labelsFile = io::SplitPath(*path).name;
        SetDlgItemText(kFilesLabelsEdit, m_values.labelsFile);
    }
}

void TableFileNames::OnBnClickedOpenDisplayPages() {
    if (const auto path = AskFile(true, "PageFormatPositions", kOpenFlags)) {
        m_values.pagesFile = io::SplitPath(*path).name;
        SetDlgItemText(kFilesPagesEdit, m_values.pagesFile);
    }
}

void TableFileNames::OnBnClickedChooseDisplayLabels() {
    m_values.labelsFile = GetDlgItemText(kFilesLabelsEdit);
    if (const auto path = AskFile(false, m_values.labelsFile, kSaveFlags)) {
        m_values.labelsFile = io::SplitPath(*path).name;
        SetDlgItemText(kFilesLabelsEdit, m_values.labelsFile);
    }
}

void TableFileNames::OnBnClickedChooseDisplayPages() {
    m_values.pagesFile = GetDlgItemText(kFilesPagesEdit);
    if (const auto path = AskFile(false, m_values.pagesFile, kSaveFlags)) {
        m_values.pagesFile = io::SplitPath(*path).name;
        SetDlgItemText(kFilesPagesEdit, m_values.pagesFile);
    }
}

void TableFileNames::OnBnClickedChooseLogDataFile() {
    m_values.logFile = GetDlgItemText(kFilesLogEdit);
    if (const auto path = AskFile(false, m_values.logFile, kSaveFlags, kLogFilter)) {
        // The log keeps the full picked path, unlike the table names, which keep only the file
        // name.
        m_values.logFile = *path;
        SetDlgItemText(kFilesLogEdit, m_values.logFile);
    }
}

// The text log to convert is asked for, starting at the name in the log field.
void TableFileNames::OnBnClickedConvertLogFile() {
    logging::ConvertLogFileCommand(GetHost(), GetDlgItemText(kFilesLogEdit));
}

void TableFileNames::OnBnClickedChooseThemeFile() {
    m_values.themeFile = GetDlgItemText(kFilesThemeEdit);
    // The theme must be an existing file, and its full path is kept.
    if (const auto path = AskFile(true, m_values.themeFile, ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST)) {
        m_values.themeFile = *path;
        SetDlgItemText(kFilesThemeEdit, m_values.themeFile);
    }
}

void TableFileNames::OnBnClickedChooseProjectFile() {
    m_values.projectPath = GetDlgItemText(kFilesProjectEdit);
    const auto path = AskFile(true, m_values.projectPath, ui::OFN_PATHMUSTEXIST | ui::OFN_FILEMUSTEXIST,
                              app::kProjectFilter, "zrp");
    // The project field is updated before the file is read, so it shows the chosen path even when
    // reading then fails.
    if (!path) return;
    m_values.projectPath = *path;
    SetDlgItemText(kFilesProjectEdit, m_values.projectPath);
    const ProjectNames names = ReadProjectNames(*path);
    if (!names.opened) {
        ui::ErrorBox(GetHost(), *path);
        return;
    }
    // Every line read takes effect, even when the file ends early.
    const int read = names.linesRead;
    const auto take = [&](int line, std::string& member, const std::string& value, int edit) {
        if (read < line - 2) return;
        member = value;
        if (edit) SetDlgItemText(edit, member);
    };
    take(3, m_values.labelsFile, names.labels, kFilesLabelsEdit);
    take(4, m_values.pagesFile, names.pages, kFilesPagesEdit);
    take(5, m_values.tableFile5, names.table5, 0);
    take(6, m_values.tableFile6, names.table6, 0);
    take(7, m_values.optionsFile, names.options, 0);
    take(8, m_values.logFile, names.log, kFilesLogEdit);
    for (std::size_t n = 0; n < 12; ++n)
        take(9 + static_cast<int>(n), m_values.calFiles[n], names.cal[n], kSensorTableIds[n].edit);
    // On an early end the names already taken stay and the theme is left as it was.
    if (!names.complete) {
        ui::ErrorBox(GetHost(), "Error Reading from file");
        return;
    }
    m_values.themeFile = names.theme;
    SetDlgItemText(kFilesThemeEdit, m_values.themeFile);
}

}  // namespace prefs
