// libFuzzer target for the project reader: any bytes as a project file. The reader runs on the text
// up to the web snapshot line (that line's name is tried for writing, so it is only cut here: a fuzz
// run must not make files at the paths it invents).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/CData_ViewerDlg.h"
#include "app/ProjectFile.h"
#include "platform/io/TextFile.h"
#include "platform/ui/headless/ScriptedHost.h"

namespace {

// The offset just past the n-th line end of text (text.size() when it has fewer).
std::size_t AfterLines(std::string_view text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return text.size();
        at = end + 1;
    }
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ui::ScriptedHost host;  // its own per input: a host keeps every box it was shown
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = io::TextModeDecode(bytes);
    const std::size_t cut = AfterLines(text, 22);

    CData_ViewerDlg dlg(host);
    dlg.m_strProjectDir = "/nonexistent-tavix-fuzz/";
    io::TextReader file = io::TextReader::FromBytes(text.substr(0, cut));
    const std::string kept = dlg.ReadProjectLines(file, dlg.m_strProjectDir, "p.zrp", false);
    if (!kept.empty() && kept != "p.zrp") std::abort();
    if (dlg.m_bWebSnapshot != 0) std::abort();
    // Every name kept is cut after its extension.
    for (const std::string* name : {&dlg.m_strLabelsFile, &dlg.m_strOptionsFile, &dlg.m_strThemeFile})
        if (!name->empty() && name->substr(name->size() - 4) != ".txt") std::abort();

    const std::string_view rest = std::string_view(text).substr(cut);
    (void)app::CutAtExtension(rest.substr(0, rest.find('\n')), ".bmp");
    (void)app::CutLogFileName(rest);
    return 0;
}
