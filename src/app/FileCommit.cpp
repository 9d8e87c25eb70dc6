/*
 * Checks and writes table files and turns the outcome into the messages the dialog shows.
 * CommitFileBytes asks CanCommitFile first and only then writes through io::WriteFileAtomic. The
 * path helpers pin a table name to the project folder for writing and prefer the project folder's
 * copy for reading. FoldersWritten lists the folders whose leftover temporaries get removed.
 */
#include "app/FileCommit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/io/Paths.h"

namespace app {

CommitResult CommitTextFile(const io::TextWriter& writer, const std::string& path) {
    return CommitFileBytes(writer.Bytes(), path);
}

bool CanCommitFile(const std::string& path) {
    const auto parts = io::SplitPath(path);
    const std::string dir = parts.dir.empty() ? std::string(".") : parts.dir;
    // Creating an entry needs both write and search permission on the folder; an empty folder part
    // means the current one.
    const bool folderWritable = ::access(dir.c_str(), W_OK | X_OK) == 0;
    // Only a regular file in the folder itself is replaced: a link there (to a file anywhere) is refused.
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    const bool fileReplaceable = !exists || (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0);
    return folderWritable && fileReplaceable && !parts.name.empty();
}

std::string TableFileForWriting(std::string_view projectDir, std::string_view stored) {
    const std::string name = io::SplitPath(stored).name;
    // Only the last path part is kept, and "." or ".." gives an empty path.
    if (name.empty() || name == "." || name == "..") return {};
    return io::ResolveForWriting(projectDir, name);
}

std::string TableFileForReading(std::string_view projectDir, std::string_view stored) {
    const std::string name = io::SplitPath(stored).name;
    // The project folder's copy wins; otherwise the stored name is resolved as given.
    if (!name.empty() && name != "." && name != "..")
        if (auto inProject = io::FindInFolder(projectDir, name)) return *inProject;
    return io::ResolveForReading(projectDir, stored);
}

CommitResult CommitFileBytes(std::string_view bytes, const std::string& path) {
    if (!CanCommitFile(path)) return CommitResult::CannotOpen;
    return io::WriteFileAtomic(path, bytes) ? CommitResult::Written : CommitResult::WriteFailed;
}

std::vector<std::string> FoldersWritten(std::string_view projectDir,
                                        std::initializer_list<std::string_view> stored) {
    // One spelling per folder: the project folder comes without its last '/', a file's folder with it.
    const auto folder = [](std::string dir) {
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    };
    std::set<std::string> folders = {folder(std::string(projectDir))};
    for (std::string_view path : stored)
        if (!path.empty()) folders.insert(folder(io::SplitPath(io::ResolveForWriting(projectDir, path)).dir));
    // Drops an empty folder a path may yield, so nothing empty is passed on.
    folders.erase(std::string());
    return {folders.begin(), folders.end()};
}

void RemoveLeftoverTemporaries(std::string_view projectDir, std::initializer_list<std::string_view> stored) {
    for (const std::string& folder : FoldersWritten(projectDir, stored))
        io::RemoveLeftoverTemporaries(folder);
}

bool ReportCommit(ui::Host& host, CommitResult result) {
    switch (result) {
        case CommitResult::Written:
            return true;
        case CommitResult::CannotOpen:
            ui::ErrorBox(host, "Could not Open File");
            return false;
        case CommitResult::WriteFailed:
            ui::ErrorBox(host, "Error Writing to file");
            return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

}  // namespace app
