// CData_ViewerDlg::ReadTableFile: the dialogs and messages around the table file parser.
#include <algorithm>
#include <optional>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "app/FileCommit.h"
#include "app/TableFile.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

namespace {

// The open dialog of the table reader; the bare name of the pick, or none when cancelled.
std::optional<std::string> PickTableFile(ui::Host& host, const std::string& name, const std::string& dir) {
    ui::FileDialogRequest request;
    request.open = true;
    request.defaultExt = "txt";
    request.fileName = name;
    request.flags = ui::OFN_PATHMUSTEXIST | ui::OFN_OVERWRITEPROMPT;
    request.filter = app::kTableFileFilter;
    request.initialDir = dir;
    auto picked = host.FileDialog(request);
    if (!picked) return std::nullopt;
    // Only the name counts: the file is always taken from the project folder.
    return io::SplitPath(*picked).name;
}

}  // namespace

std::string CData_ViewerDlg::ReadTableFile(std::string name, std::span<std::uint8_t> destination,
                                           std::uint8_t ask) {
    if (ask == 1) {
        auto picked = PickTableFile(m_host, name, m_strProjectDir);
        if (!picked) return {};
        name = *picked;
    }
    auto bytes = io::ReadFileBytes(app::TableFileForReading(m_strProjectDir, name));
    if (!bytes) {
        auto picked = PickTableFile(m_host, name, m_strProjectDir);
        if (!picked) return {};
        name = *picked;
        bytes = io::ReadFileBytes(app::TableFileForReading(m_strProjectDir, name));
        if (!bytes) {
            ui::ErrorBox(m_host, name);
            return {};
        }
    }

    // The decoders read these images on other threads: parse into a copy, then swap it in under the lock.
    // A load stopped by a bad line keeps the lines before it, as the file format has always done.
    std::vector<std::uint8_t> scratch(destination.begin(), destination.end());
    const auto result = app::ParseTableFile(*bytes, scratch);
    {
        std::lock_guard lock(m_mxData);
        std::copy(scratch.begin(), scratch.end(), destination.begin());
    }
    if (!result.ok()) {
        ui::ErrorBox(m_host, app::TableParseMessage(result, name));
        return {};
    }
    return name;
}

std::string CData_ViewerDlg::ReadTableFile(std::string name, PageImage& destination, std::uint8_t ask) {
    return ReadTableFile(
        std::move(name),
        std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&destination), sizeof destination), ask);
}
