// The main window's start-up, project location, shut-down and system commands.
#include <cstdio>

#include "app/CData_ViewerDlg.h"
#include "app/FileCommit.h"
#include "app/ProjectFile.h"
#include "app/StartupLoad.h"
#include "platform/io/Paths.h"

namespace {

// The channel goes out as one upper-case hexadecimal digit, so channel 10 gives "NOTUSED A"; the
// caller's range 0..15 always fits that digit.
std::string XdrPlaceholder(int channel) {
    char line[40];
    std::snprintf(line, sizeof line, "$IIXDR,G, 0000000,G,NOTUSED %01X*00\r", channel);
    return line;
}

std::string CouldNotOpenProject(const std::string& folder) {
    return "Could not open Project File /r/n " + folder + " /r/n Please select current project file";
}

// The project picker that every branch of LocateProject shares: an open dialog whose path must
// exist, prefilled with "ProjectFileName". Callers vary only the default extension and the filter.
ui::FileDialogRequest ProjectChooser(const char* defaultExt, const char* filter) {
    ui::FileDialogRequest pick;
    pick.open = true;
    pick.defaultExt = defaultExt;
    pick.fileName = "ProjectFileName";
    pick.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT;
    pick.filter = filter;
    return pick;
}

}  // namespace

// When a settings store opens but no project can be located, OnOK only marks the end as requested
// and start-up stops with false. When no store opens, location is skipped and the project still
// counts as located.
bool CData_ViewerDlg::OnInitDialog() {
    m_bEndRequested = false;
    m_bProjectLocated = false;
    m_savedPages.reset();
    m_savedLabels.reset();
    for (int i = 0; i < 16; ++i) m_astrXdrPlaceholder[i] = XdrPlaceholder(i);
    InitGaugeTypeNames();
    m_abBlink.fill(0);
    m_bFullScreen = 0;
    m_bClearMode = 0;
    m_strStatus = "::";
    m_strStatus2 = "disconnected";
    m_bFullRedraw = 0;

    SetDefaultSettings();
    auto store = OpenSettingsStore();
    if (store) {
        std::string storedPath;
        const bool havePath = ReadRegistrySettings(*store, &storedPath);
        store.reset();
        if (!LocateProject(havePath, storedPath)) {
            OnOK();
            return false;
        }
    }
    m_bProjectLocated = true;
    app::RemoveLeftoverTemporaries(m_strProjectDir, {m_strLogFile, m_strWebBitmapPath});
    // Set whatever the store gave, so every later reader sees a defined value.
    m_nDisplayType = app::BoundedDisplayType(m_nDisplayType);
    // The log format is 1 whatever the store held.
    m_nLogFormat = 1;

    StartupGraphics();
    ApplySettingIndexes();
    m_bCapturing = 0;
    m_bPlaying = 0;
    m_bFullRedraw = 1;
    // The tables must load before the layout: LoadStartupTables replaces m_nDisplayType with the
    // options table's byte 6, so StartupLayout applies that layout and not the store's.
    LoadStartupTables();
    StartupLayout();
    m_bConnected = 0;
    // Only exactly 0x80 connects at start, once the layout is in place.
    if (m_nAutoConnect == 0x80) StartupAutoConnect();
    return true;
}

// Returns false only when no project folder can be entered or the user declines to reload an
// invalid project. Every other path returns true, including a cancelled reload dialog that leaves
// the project file empty.
bool CData_ViewerDlg::LocateProject(bool havePath, const std::string& storedPath) {
    m_strProjectFile.clear();
    m_strProjectDir.clear();
    m_strThemeFile.clear();
    if (!havePath) {
        ui::ErrorBox(m_host, CouldNotOpenProject(m_strProjectDir));
        if (auto chosen = m_host.FileDialog(ProjectChooser("zrp", app::kProjectFilter)))
            m_strProjectFile = *chosen;
    } else {
        m_strProjectFile = storedPath;
    }
    // From here the project file is a bare name, and its folder lives in m_strProjectDir.
    auto parts = io::SplitPath(m_strProjectFile);
    m_strProjectDir = parts.dir;
    m_strProjectFile = parts.name;

    if (!io::ChangeDirectory(m_strProjectDir)) {
        ui::ErrorBox(m_host, CouldNotOpenProject(m_strProjectDir));
        const auto chosen = m_host.FileDialog(ProjectChooser("zrp", app::kProjectFilter));
        bool entered = false;
        if (chosen) {
            parts = io::SplitPath(*chosen);
            m_strProjectDir = parts.dir;
            m_strProjectFile = parts.name;
            entered = io::ChangeDirectory(m_strProjectDir);
        }
        if (!entered) {
            m_strProjectFile.clear();
            ui::ErrorBox(m_host, "Failed to find Project Dir - exiting program");
            return false;
        }
    }
    // The folder becomes the current directory as the system reports it. When that fails, the
    // entered folder gets a trailing separator instead, so "proj" becomes "proj/".
    if (std::string cwd = io::CurrentDirectory(); !cwd.empty()) {
        m_strProjectDir = cwd;
    } else {
        std::fputs("_getcwd error\n", stderr);
        // Keep the folder just entered.
        if (m_strProjectDir.back() != '/' && m_strProjectDir.back() != '\\') m_strProjectDir += '/';
    }

    // ReadProjectFile returns the name it read or an empty string, and that empty string is what
    // leads to the reload question that follows.
    if (!m_strProjectFile.empty()) {
        m_strProjectFile = ReadProjectFile(m_strProjectDir, m_strProjectFile);
    } else if (auto chosen = m_host.FileDialog(ProjectChooser("txt", app::kProjectFilter))) {
        m_strProjectFile = ReadProjectFile(m_strProjectDir, io::SplitPath(*chosen).name);
    } else {
        ClearProjectMembers();
    }

    if (m_strProjectFile.empty()) {
        if (ui::StatusBox(m_host, "Invalid Project File . Click YES to reload new project file",
                          ui::MB_YESNO) != ui::IDYES) {
            return false;
        }
        if (auto chosen = m_host.FileDialog(ProjectChooser("zrp", app::kTextFilter))) {
            parts = io::SplitPath(*chosen);
            const std::string dir = parts.dir.empty() ? io::CurrentDirectory() : parts.dir;
            if (io::ChangeDirectory(dir)) {
                m_strProjectDir = io::CurrentDirectory().empty() ? dir : io::CurrentDirectory();
                m_strProjectFile = ReadProjectFile(m_strProjectDir, parts.name);
            } else {
                // The chosen folder cannot be entered: said, and no project, rather than a file of the
                // same name from the folder left before.
                ui::ErrorBox(m_host, dir);
            }
        }
    }
    return true;
}

void CData_ViewerDlg::OnOK() {
    m_bEndRequested = true;
}

void CData_ViewerDlg::OnDestroy() {
    // Settings that cannot be written are told as a table that cannot be saved is, not lost unseen.
    if (auto store = OpenSettingsStore()) {
        if (!WriteRegistrySettings(*store)) m_host.TellNotSaved("Error Writing to file " + store->Path());
    } else {
        m_host.TellNotSaved("Could not Open File " + SettingsPath());
    }
    // The project is saved only when one is named and its folder can still be entered.
    if (!m_strProjectFile.empty() && io::ChangeDirectory(m_strProjectDir)) SaveProjectFile();
    // Workers first, so nothing draws or writes while the handles and graphics go away.
    StopLinksAndCloseHandles();
    ReleaseGraphics();
}

// Ignores the low four bits of the command id before comparing it with kIdmAboutBox; false tells
// the caller the command was not handled here.
bool CData_ViewerDlg::OnSysCommand(unsigned id) {
    if ((id & 0xFFF0u) != kIdmAboutBox) return false;
    ShowAboutBox();
    return true;
}
