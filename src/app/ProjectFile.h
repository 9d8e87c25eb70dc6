#pragma once
// The project file: 23 lines naming the tables, the capture template, the theme and the web snapshot.
#include <string>
#include <string_view>

namespace app {

inline constexpr const char* kProjectTypeLine = "[Tavix_Project_File]";
inline constexpr const char* kProjectVersionLine = "[Version 3.04]";
inline constexpr const char* kWebPathPlaceholder = "[Path to Web Server folder for Tavix_BitMap_File]";

// The line up to and including the first ext (case-sensitive); empty when the line holds none.
std::string CutAtExtension(std::string_view line, std::string_view ext);
// The capture template line: cut after the first of ".txt", ".csv", ".htm", ".ebl" that it holds.
std::string CutLogFileName(std::string_view line);

// Filters of the file dialogs that look for a project.
inline constexpr const char* kProjectFilter = "ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||";
inline constexpr const char* kLogFilter =
    "CSV Files (*.csv)|*.csv|HTM Web Log Files (*.htm)|*.htm|N2K Log Files (*.ebl)|*.ebl|Text Files "
    "(*.txt)|*.txt||";
inline constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt||";

}  // namespace app
