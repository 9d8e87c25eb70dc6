#include "app/ProjectFile.h"

#include <array>
#include <limits>
#include <vector>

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
constexpr std::size_t kProjectLines = 23;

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
        // The chosen file's folder becomes the project folder, once the file is taken as a project.
        const std::string dir = parts.dir.empty() ? io::CurrentDirectory() : parts.dir;
        return ReadProjectLines(*file, dir, parts.name, true);
    }
    return ReadProjectLines(*file, folder, name, false);
}

std::string CData_ViewerDlg::ReadProjectLines(io::TextReader& file, const std::string& folder,
                                              const std::string& name, bool enterFolder) {
    // The whole file is read before anything changes, so a refused file leaves the project as it was.
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < kProjectLines && file.ReadLine(line, kWholeLine)) lines.push_back(line);
    const std::size_t count = lines.size();
    // A file kept as the project (whatever it held) brings its folder along; a refused one does not.
    std::string projectFolder = folder;
    auto keepFolder = [&] {
        if (!enterFolder) return;
        io::ChangeDirectory(folder);
        const std::string entered = io::CurrentDirectory().empty() ? folder : io::CurrentDirectory();
        {
            // A project chosen on the way out is read while a reader's capture tick may use the folder.
            std::lock_guard data(m_mxData);
            m_strProjectDir = entered;
        }
        projectFolder = entered;
    };
    if (count == 0) {
        ui::ErrorBox(m_host, "Error Reading from file");
        keepFolder();
        return name;
    }
    if (lines[0].find(app::kProjectTypeLine) == std::string::npos) {
        ui::ErrorBox(m_host, "Incorrect Project file type");
        return {};
    }
    if (count < 2) {
        ui::ErrorBox(m_host, "Error Reading from file");
        return {};
    }
    if (lines[1].find(app::kProjectVersionLine) == std::string::npos) {
        ui::ErrorBox(m_host, "Incorrect Project file version");
        return {};
    }
    if (count < 3) {
        ui::ErrorBox(m_host, "Error Reading from file");
        return {};
    }

    keepFolder();
    // Lines 3..20 set their members; a short file leaves the members it does not reach as they were.
    std::array<std::string*, 18> members = {&m_strLabelsFile, &m_strPageDescFile, &m_strTableFile5,
                                            &m_strTableFile6, &m_strOptionsFile,  &m_strLogFile};
    for (int i = 0; i < 12; ++i) members[6 + i] = &m_astrCalFile[i];
    for (std::size_t i = 0; i < members.size() && 2 + i < count; ++i) {
        const std::string& text = lines[2 + i];
        *members[i] =
            members[i] == &m_strLogFile ? app::CutLogFileName(text) : app::CutAtExtension(text, ".txt");
    }
    KeepProjectTableNames();
    if (count < 21) {  // a line of 4..21 is missing
        ui::ErrorBox(m_host, "Error Reading from file");
        return name;
    }
    // Line 21, the project's own name, is not read back.
    if (count < 22) {  // no theme line: no theme, and the snapshot path stays as it was
        m_strThemeFile.clear();
        return name;
    }
    m_strThemeFile = app::CutAtExtension(lines[21], ".txt");
    if (count < 23) {
        m_strWebBitmapPath.clear();
        m_bWebSnapshot = 0;
        return name;
    }
    m_strWebBitmapPath = app::CutAtExtension(lines[22], ".bmp");
    if (m_strWebBitmapPath.empty()) {
        m_strWebBitmapPath = app::kWebPathPlaceholder;
        m_bWebSnapshot = 0;
        return name;
    }
    // Only checked here: the first snapshot creates the file, and a live one is never emptied.
    if (app::CanCommitFile(io::ResolveForWriting(projectFolder, m_strWebBitmapPath))) {
        m_bWebSnapshot = 1;
    } else {
        m_bWebSnapshot = 0;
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
    const auto chosen = m_host.Ending() ? std::nullopt : m_host.FileDialog(pick);
    if (!chosen && m_host.Ending()) {
        // Asked to end from outside, before the Save As or while it showed: nobody is there to choose
        // another file, so it is said where it can be seen instead of lost unseen.
        m_host.TellNotSaved("Could not save the project file " + target);
        return false;
    }
    if (!chosen) return false;
    if (app::CommitTextFile(out, *chosen) != app::CommitResult::Written) {
        m_host.MessageBox("Could not Open File", "Error2");
        return false;
    }
    return true;
}
