// make-demo: writes the demo project (examples/demo/) with the program's own writers: the project file,
// display labels, page definitions, options and calibration tables exactly as the program saves them,
// plus the theme definition file and the demo stream that tools/tavix-sim plays.
//
//   make-demo DIR    writes every file into DIR (created when missing)
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "DemoContent.h"
#include "DemoStream.h"
#include "DemoTheme.h"
#include "app/CData_ViewerDlg.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"
#include "platform/ui/headless/ScriptedHost.h"
#include "prefs/OptionsTable.h"

namespace {

// Minutes of stream: long enough that the loop is not noticed, short enough to keep the file small.
constexpr int kStreamSeconds = 150;

bool Fail(const std::string& what) {
    std::fprintf(stderr, "make-demo: %s\n", what.c_str());
    return false;
}

bool WriteDemo(const std::string& dir) {
    ui::ScriptedHost host;
    std::string unscripted;
    host.onUnscripted = [&](const std::string& what) { unscripted = what; };
    CData_ViewerDlg dlg{host};

    dlg.m_strProjectDir = dir;
    dlg.m_strProjectFile = "demo.zrp";
    dlg.m_strLabelsFile = "labels.txt";
    dlg.m_strPageDescFile = "pages.txt";
    // The channel and alarm pages rewrite their sections of the options file itself.
    dlg.m_strTableFile5 = "options.txt";
    dlg.m_strTableFile6 = "options.txt";
    dlg.m_strOptionsFile = "options.txt";
    dlg.m_strLogFile = "demo-log.txt";
    for (int i = 0; i < 12; ++i)
        dlg.m_astrCalFile[static_cast<std::size_t>(i)] = "cal" + std::to_string(i) + ".txt";
    dlg.m_strThemeFile = "theme.txt";
    dlg.m_strWebBitmapPath = "snapshot.bmp";
    dlg.m_nDisplayType = demo::kDisplayType;
    dlg.KeepProjectTableNames();

    demo::FillLabels(dlg);
    if (!dlg.WriteDisplayLabelTable()) return Fail("cannot write labels.txt");
    demo::FillPages(dlg.m_tblPages);
    if (!dlg.WritePageDefinitionTable()) return Fail("cannot write pages.txt");
    if (!prefs::SaveOptionsFile(host, dir + dlg.m_strOptionsFile, demo::OptionsImage()))
        return Fail("cannot write options.txt");
    for (int i = 0; i < 12; ++i) {
        const std::string& name = dlg.m_astrCalFile[static_cast<std::size_t>(i)];
        if (!io::WriteFileAtomic(dir + name, demo::CalibrationTableFile(i)))
            return Fail("cannot write " + name);
    }
    io::TextWriter theme;
    theme.Write(demo::ThemeText());
    if (!theme.Commit(dir + dlg.m_strThemeFile)) return Fail("cannot write theme.txt");
    if (!io::WriteFileAtomic(dir + "demo-stream.txt", demo::DemoStreamText(kStreamSeconds)))
        return Fail("cannot write demo-stream.txt");
    if (!dlg.SaveProjectFile()) return Fail("cannot write demo.zrp");

    // The writers report through boxes: only the options page's "File Saved" is expected.
    bool ok = unscripted.empty();
    for (const auto& box : host.Boxes()) {
        if (box.caption == "Status" && box.text == "File Saved") continue;
        ok = Fail(box.caption + ": " + box.text);
    }
    return ok && (unscripted.empty() || Fail(unscripted));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-demo DIR\n", stderr);
        return 2;
    }
    std::string dir = argv[1];
    ::mkdir(dir.c_str(), 0755);
    if (dir.front() != '/') dir = io::JoinPath(io::CurrentDirectory(), dir);
    if (dir.back() != '/') dir += '/';
    return WriteDemo(dir) ? 0 : 1;
}
