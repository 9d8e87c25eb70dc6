#pragma once
// Pieces the preference pages that edit one section of the options file share: the page colours,
// the section reader, the path of a table file and the table-file Open dialog.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Dialog.h"
#include "prefs/OptionsTable.h"
#include "prefs/PageCommon.h"

namespace prefs {

// Text RGB(10,230,240) on black, as every dialog of the program.
inline constexpr ui::Dialog::CtlColours kPageColours{kPageTextColour, kPageBackColour};

// One section of an options file as a page loads it: the "[TABLE]" line, the lines before the
// section skipped, then one "db %XX" line per byte.
struct SectionReadResult {
    using Status = app::TableReadStatus;
    Status status = Status::Read;
    std::vector<std::uint8_t> bytes;  // section.count bytes when read
    bool ok() const { return status == Status::Read; }
};
SectionReadResult ParseOptionsSection(std::string_view fileBytes, OptionsSection section);
SectionReadResult ReadOptionsSection(const std::string& path, OptionsSection section);
// The message for a failed read of path ("" when it was read).
std::string SectionReadMessage(const SectionReadResult& result, std::string_view path);

// The file a page loads its section from and rewrites: the name's file name in the project folder, so a
// name with folders ("../x.txt", "/tmp/x.txt") never reaches a file elsewhere. Empty when the name has no
// file name.
std::string TableFilePath(const std::string& projectDir, const std::string& name);

// Every item of the lists list(0) .. list(count - 1): what a combo filled from one of them may show.
template <typename List>
std::vector<std::string> EveryItem(int count, List list) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        for (const auto& item : list(i)) items.push_back(item);
    return items;
}

// The Open dialog of the table pages; the chosen file's name, or none when cancelled.
std::optional<std::string> ChooseTableFile(ui::Host& host, const std::string& initialName);

// A decimal number as the pages show it.
inline std::string DecimalText(int value) {
    return std::to_string(value);
}

}  // namespace prefs
