/*
 * Snapshots a folder's regular files into name-to-bytes maps, lists the names two snapshots
 * disagree on, and makes a table text with a bad line after its first three lines.
 */
#include "support/FolderFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

FolderFiles FilesIn(const std::string& dir) {
    FolderFiles files;
    // Only the top level is read; subfolders and special files are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename()] = bytes.str();
    }
    return files;
}

std::vector<std::string> ChangedFiles(const FolderFiles& before, const FolderFiles& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != bytes) names.push_back(name);
    }
    // Names found only in after come after the changed and removed ones.
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) names.push_back(name);
    return names;
}

std::string RefusedTable(const std::string& table) {
    std::size_t at = 0;
    // For "a\nb\nc\nd" at ends at 6, just past the third newline, so the bad line goes before "d";
    // with fewer lines at reaches the end and the bad line is appended.
    for (int line = 0; line < 3 && at < table.size(); ++line) {
        const std::size_t end = table.find('\n', at);
        at = end == std::string::npos ? table.size() : end + 1;  // a short table: the line goes last
    }
    return table.substr(0, at) + "not a table line\r\n" + table.substr(at);
}
