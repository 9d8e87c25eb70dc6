/*
 * Turns a '|'-separated filter string into description and pattern entries, formats them as
 * "Description (patterns)" strings, and matches file names against an entry. ParseFileFilter does
 * the parsing; the other two functions work on its result.
 */
#include "platform/ui/FileFilter.h"

#include <fnmatch.h>

namespace ui {

namespace {

// Trims spaces only, not tabs; a text of nothing but spaces gives "".
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Always returns at least one part: "a|" gives {"a", ""} and "" gives {""}.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

// "A (*.a)|*.a||" splits into {"A (*.a)", "*.a", "", ""}; the pair at index 2 has an empty
// description and stops the loop.
std::vector<FileFilterEntry> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilterEntry> entries;
    const auto fields = Split(filter, '|');
    // Pairs of description and patterns; an empty description ends the list ("||").
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        std::string description = Trim(fields[i]);
        if (description.empty()) break;
        // A description made only of "(...)" is empty after this, and FileFilterList then shows
        // just the patterns.
        if (description.back() == ')') {
            const auto open = description.rfind('(');
            if (open != std::string::npos) description = Trim(description.substr(0, open));
        }
        FileFilterEntry entry{description, {}};
        for (const auto& raw : Split(fields[i + 1], ';')) {
            std::string pattern = Trim(raw);
            if (pattern.empty()) continue;
            if (pattern == "*.*") pattern = "*";
            entry.patterns.push_back(pattern);
        }
        // A filter whose pattern field is empty or blank matches every file.
        if (entry.patterns.empty()) entry.patterns.push_back("*");
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::string> FileFilterList(const std::string& filter) {
    std::vector<std::string> list;
    for (const auto& entry : ParseFileFilter(filter)) {
        std::string patterns;
        for (const auto& pattern : entry.patterns) patterns += (patterns.empty() ? "" : " ") + pattern;
        list.push_back(entry.description.empty() ? patterns : entry.description + " (" + patterns + ")");
    }
    return list;
}

bool MatchesFileFilter(const FileFilterEntry& entry, const std::string& fileName) {
    for (const auto& pattern : entry.patterns)
        if (fnmatch(pattern.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

}  // namespace ui
