#pragma once
// Paths of files that projects name. Projects come from a system with '\' separators, drive letters
// and case-insensitive names; these helpers find such files here without ever creating one whose
// name is a literal foreign path.
#include <optional>
#include <string>
#include <string_view>

namespace io {

// dir + name with exactly one separator between them ('/' added, a trailing '/' or '\' kept as one).
std::string JoinPath(std::string_view dir, std::string_view name);

struct SplitPathResult {
    std::string dir;   // up to and including the last '/' or '\'; empty when there is none
    std::string name;  // the rest
};
SplitPathResult SplitPath(std::string_view path);

// True for a stored path written on the other system: a drive ("C:"), a "\\server" share or any '\'.
bool IsWindowsPath(std::string_view path);

// Looks a bare name up in dir: the exact name first, then a case-insensitive match. Full path or none.
std::optional<std::string> FindInFolder(std::string_view dir, std::string_view name);

// The path to open for reading a stored path: '\' becomes '/'; when that path does not exist, its last
// component is looked for in projectDir (exactly, then case-insensitively). Relative names are taken in
// projectDir. When nothing exists, the best candidate inside projectDir is returned.
std::string ResolveForReading(std::string_view projectDir, std::string_view stored);

// The path to create or replace for a stored path: a foreign path is never used as a literal file
// name; it maps to its last component in projectDir unless its translated form names an existing
// folder here.
std::string ResolveForWriting(std::string_view projectDir, std::string_view stored);

// Current directory with a trailing '/', or empty on failure.
std::string CurrentDirectory();
bool ChangeDirectory(const std::string& dir);

}  // namespace io
