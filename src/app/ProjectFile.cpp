#include "app/ProjectFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <limits>

#include "app/CData_ViewerDlg.h"
#include "app/FileCommit.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

namespace app {

std::string CutAtExtension(std::string_view line, std::string_view ext) {
    const auto at = line.find(ext);
    if (at == std::string_view::npos) return {};
    return std::string(line.substr(0, at + ext.size()));
}

std::string CutLogFileName(std::string_view line) {
    for (const char* ext : {".txt", ".csv", ".htm", ".ebl"}) {
        if (line.find(ext) != std::string_view::npos) return CutAtExtension(line, ext);
    }
    return {};
}

}  // namespace app

namespace {

constexpr std::size_t kWholeLine = std::numeric_limits<std::size_t>::max();

// Opens path as "ab" would: created when missing, never emptied; true when it could be opened.
bool TryOpenForAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

void CData_ViewerDlg::ClearProjectMembers() {
    m_strLabelsFile.clear();
    m_strPageDescFile.clear();
    m_strTableFile5.clear();
    m_strTableFile6.clear();
    m_strOptionsFile.clear();
    m_strLogFile.clear();
    for (auto& name : m_astrCalFile) name.clear();
    m_strThemeFile.clear();
    m_strWebBitmapPath.clear();
    m_bWebSnapshot = 0;
    m_projectTableNames = {};
}

std::string CData_ViewerDlg::ReadProjectFile(const std::string& folder, const std::string& name) {
    std::optional<io::TextReader> file;
    if (auto found = io::FindInFolder(folder, name)) file = io::TextReader::Open(*found);
    if (!file) {
        ui::ErrorBox(m_host, "Could not open Project File -" + name);
        ui::FileDialogRequest pick;
        pick.open = true;
        pick.defaultExt = "zrp";
        pick.fileName = name;
        pick.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT;
        pick.filter = app::kLogFilter;
        const auto chosen = m_host.FileDialog(pick);
        if (!chosen) return {};
        const auto parts = io::SplitPath(*chosen);
        file = io::TextReader::Open(*chosen);
        if (!file) {
            ui::ErrorBox(m_host, "Could not open Project File");
            return parts.name;
        }
        // The chosen file's folder becomes the project folder.
        std::string dir = parts.dir.empty() ? io::CurrentDirectory() : parts.dir;
        io::ChangeDirectory(dir);
        m_strProjectDir = io::CurrentDirectory().empty() ? dir : io::CurrentDirectory();
        return ReadProjectLines(*file, m_strProjectDir, parts.name);
    }
    return ReadProjectLines(*file, folder, name);
}

std::string CData_ViewerDlg::ReadProjectLines(io::TextReader& file, const std::string& folder,
                                              const std::string& name) {
    // A new project starts from nothing, so a short file cannot mix its names with the last project's.
    ClearProjectMembers();
    std::string line;
    if (!file.ReadLine(line, kWholeLine)) {
        ui::ErrorBox(m_host, "Error Reading from file");
        return name;
    }
    if (line.find(app::kProjectTypeLine) == std::string::npos) {
        ui::ErrorBox(m_host, "Incorrect Project file type");
        return {};
    }
    if (!file.ReadLine(line, kWholeLine)) {
        ui::ErrorBox(m_host, "Error Reading from file");
        return {};
    }
    if (line.find(app::kProjectVersionLine) == std::string::npos) {
        ui::ErrorBox(m_host, "Incorrect Project file version");
        return {};
    }
    // Lines 3..20, each member set as soon as its line is read.
    std::array<std::string*, 18> members = {&m_strLabelsFile, &m_strPageDescFile, &m_strTableFile5,
                                            &m_strTableFile6, &m_strOptionsFile,  &m_strLogFile};
    for (int i = 0; i < 12; ++i) members[6 + i] = &m_astrCalFile[i];
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!file.ReadLine(line, kWholeLine)) {
            ui::ErrorBox(m_host, "Error Reading from file");
            KeepProjectTableNames();
            return i == 0 ? std::string() : name;
        }
        *members[i] =
            members[i] == &m_strLogFile ? app::CutLogFileName(line) : app::CutAtExtension(line, ".txt");
    }
    KeepProjectTableNames();
    if (!file.ReadLine(line, kWholeLine)) {  // line 21, the project's own name, is not read back
        ui::ErrorBox(m_host, "Error Reading from file");
        return name;
    }
    if (!file.ReadLine(line, kWholeLine)) return name;  // no theme line: no theme
    m_strThemeFile = app::CutAtExtension(line, ".txt");
    if (!file.ReadLine(line, kWholeLine)) return name;
    m_strWebBitmapPath = app::CutAtExtension(line, ".bmp");
    if (m_strWebBitmapPath.empty()) {
        m_strWebBitmapPath = app::kWebPathPlaceholder;
        return name;
    }
    // The snapshot path is tried without emptying a snapshot a web server may be showing.
    if (TryOpenForAppend(io::ResolveForWriting(folder, m_strWebBitmapPath))) {
        m_bWebSnapshot = 1;
    } else {
        ui::ErrorBox(m_host, "Could not Open " + m_strWebBitmapPath);
    }
    return name;
}

void CData_ViewerDlg::KeepProjectTableNames() {
    m_projectTableNames.labels = m_strLabelsFile;
    m_projectTableNames.pages = m_strPageDescFile;
    m_projectTableNames.options = m_strOptionsFile;
    m_projectTableNames.cal = m_astrCalFile;
}

namespace {
const std::string& NameToSave(const std::string& working, const std::string& kept) {
    return working.empty() ? kept : working;
}
}  // namespace

bool CData_ViewerDlg::SaveProjectFile() {
    if (!io::ChangeDirectory(m_strProjectDir)) m_host.MessageBox(m_strProjectDir, "Error7");
    if (m_strProjectFile.empty()) {
        ui::ErrorBox(m_host, "Not a valid file name");
        return false;
    }
    io::TextWriter out;
    out.Line(app::kProjectTypeLine);
    out.Line(app::kProjectVersionLine);
    out.Line(NameToSave(m_strLabelsFile, m_projectTableNames.labels));
    out.Line(NameToSave(m_strPageDescFile, m_projectTableNames.pages));
    out.Line(m_strTableFile5);
    out.Line(m_strTableFile6);
    out.Line(NameToSave(m_strOptionsFile, m_projectTableNames.options));
    out.Line(m_strLogFile);
    for (int i = 0; i < 12; ++i) out.Line(NameToSave(m_astrCalFile[i], m_projectTableNames.cal[i]));
    out.Line(m_strProjectFile);
    out.Line(m_strThemeFile);
    out.Line(m_strWebBitmapPath);

    const std::string folder = io::CurrentDirectory();
    const std::string target = io::ResolveForWriting(folder, m_strProjectFile);
    if (app::CommitTextFile(out, target) == app::CommitResult::Written) return true;
    ui::FileDialogRequest pick;
    pick.open = false;
    pick.defaultExt = "txt";
    pick.fileName = target;
    pick.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT;
    pick.filter = app::kTextFilter;
    const auto chosen = m_host.FileDialog(pick);
    if (!chosen) return false;
    if (app::CommitTextFile(out, *chosen) != app::CommitResult::Written) {
        m_host.MessageBox("Could not Open File", "Error2");
        return false;
    }
    return true;
}
