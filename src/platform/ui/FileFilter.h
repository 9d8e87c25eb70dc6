#pragma once
// File dialog filters as the program writes them ("ZRP Files (*.zrp)|*.zrp|TXT Files (*.txt)|*.txt||")
// and as toolkits want them: one entry per filter, "Description (pattern pattern)". "*.*" means every
// file and becomes "*".
#include <string>
#include <vector>

namespace ui {

struct FileFilterEntry {
    std::string description;  // without a trailing "(...)"
    std::vector<std::string> patterns;
    friend bool operator==(const FileFilterEntry&, const FileFilterEntry&) = default;
};

std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter);
// One string per entry, e.g. {"ZRP Files (*.zrp)", "TXT Files (*.txt)"}.
std::vector<std::string> FileFilterList(const std::string& filter);
// True when `fileName` matches one of the entry's patterns (case-insensitive, as on the other system).
bool MatchesFileFilter(const FileFilterEntry& entry, const std::string& fileName);

}  // namespace ui
