#pragma once
// Committing a table or project file: written whole through a temporary file, the old file kept on any
// failure, and the failure told with the message the writer shows for it.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/TextFile.h"
#include "platform/ui/Host.h"

namespace app {

enum class CommitResult { Written, CannotOpen, WriteFailed };

// Commits writer's bytes to path. CannotOpen when the folder cannot take a new file or the file cannot
// be replaced; WriteFailed when writing, closing or renaming failed after that.
CommitResult CommitTextFile(const io::TextWriter& writer, const std::string& path);
// The same for bytes already in the file's form.
CommitResult CommitFileBytes(std::string_view bytes, const std::string& path);
// True when a commit to path could open: its folder takes new files and what is already there is a
// regular file that may be replaced (never a link, folder or device). Creates nothing.
bool CanCommitFile(const std::string& path);

// The path a table file named by the project is written to: its file name alone, in the project
// folder, so a name with folders ("../x.txt", "/tmp/x.txt", "C:\x.txt") never writes elsewhere.
// Empty when the name has no file name.
std::string TableFileForWriting(std::string_view projectDir, std::string_view stored);
// The file a table load reads: the project folder's file of that name when there is one (the file SAVE and
// the preference pages write), else where the name itself points, so a table saved once is the one read
// from then on.
std::string TableFileForReading(std::string_view projectDir, std::string_view stored);

// The folders this program writes, each once: the project folder and the folders of the stored paths
// given (the capture file, the web snapshot).
std::vector<std::string> FoldersWritten(std::string_view projectDir,
                                        std::initializer_list<std::string_view> stored);
// Removes the temporary files an earlier run left behind when it ended during a write, in the folders
// this program writes: the project folder and the folders of the stored paths given (the capture file,
// the web snapshot). Only our own temporary files, of runs that have ended.
void RemoveLeftoverTemporaries(std::string_view projectDir, std::initializer_list<std::string_view> stored);

// Shows the writer's message for a failed commit ("Could not Open File" or "Error Writing to file",
// caption "Error"); true when the file was written.
bool ReportCommit(ui::Host& host, CommitResult result);

}  // namespace app
