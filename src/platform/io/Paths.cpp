/*
 * Maps file paths stored in projects onto files on this system. Stored paths may use back-slashes,
 * drive letters and names whose case does not match. Translate turns every '\' into '/', and
 * SplitPath and LastComponent cut a stored path down to its bare name. FindInFolder then looks
 * that name up in the project folder, first exactly and then case-insensitively. ResolveForReading
 * prefers a path that exists as written; ResolveForWriting keeps a foreign path only when its
 * folder exists here. Both otherwise fall back to the bare name inside the project folder.
 */
#include "platform/io/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace io {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ASCII only: the result must not depend on the locale the desktop sets, and code-page bytes of
// names stay as they are.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool HasDrive(std::string_view path) {
    // Only the first two characters count: "C:x" and "c:" qualify, while "1:" or a lone "C" do
    // not.
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// The last component of a stored path, without a drive ("C:name" is name on that drive).
std::string LastComponent(const std::string& translated) {
    std::string name = SplitPath(translated).name;
    // A stored "C:run.log" holds no separator, so SplitPath leaves "C:" in the name and it is
    // erased here.
    if (HasDrive(name)) name.erase(0, 2);
    return name;
}

std::string Translate(std::string_view stored) {
    std::string p(stored);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    return p;
}

}  // namespace

// All trailing separators of dir and all leading ones of name are dropped before one '/' goes
// between them, so ("proj//", "/a") gives "proj/a".
std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    while (!out.empty() && IsSeparator(out.back())) out.pop_back();
    std::size_t skip = 0;
    while (skip < name.size() && IsSeparator(name[skip])) ++skip;
    out += '/';
    out += name.substr(skip);
    return out;
}

SplitPathResult SplitPath(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    // With no separator the whole path is the name; otherwise dir keeps the separator, so "a/b"
    // splits into "a/" and "b".
    if (at == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

bool IsWindowsPath(std::string_view path) {
    return path.find('\\') != std::string_view::npos || HasDrive(path);
}

std::optional<std::string> FindInFolder(std::string_view dir, std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string folder = dir.empty() ? std::string(".") : std::string(dir);
    const std::string exact = JoinPath(folder, name);
    // An exact hit keeps the caller's form: with no dir the bare name comes back, not "./name".
    if (Exists(exact)) return dir.empty() ? std::string(name) : exact;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return std::nullopt;
    // Several names may differ only in case here; the smallest one wins so the choice is stable.
    std::optional<std::string> best;
    while (dirent* e = ::readdir(d)) {
        // The comparison is byte-wise, so "Data" is chosen over "data".
        if (EqualsNoCase(e->d_name, name) && (!best || std::string_view(e->d_name) < *best)) best = e->d_name;
    }
    ::closedir(d);
    if (!best) return std::nullopt;
    return dir.empty() ? *best : JoinPath(folder, *best);
}

std::string ResolveForReading(std::string_view projectDir, std::string_view stored) {
    const std::string translated = Translate(stored);
    const bool foreign = IsWindowsPath(stored);
    // This is judged after translation, so "\\server\x" counts as absolute, while "C:\x" does not
    // because it starts with the drive.
    const bool absolute = !translated.empty() && translated[0] == '/';
    if (!foreign && absolute && Exists(translated)) return translated;
    if (foreign && absolute && Exists(translated)) return translated;
    const auto parts = SplitPath(translated);
    if (!foreign && !absolute && !parts.dir.empty()) {
        // A relative path with folders: taken in the project folder.
        const std::string inProject = JoinPath(projectDir, translated);
        if (Exists(inProject)) return inProject;
    }
    const std::string name = LastComponent(translated);
    if (auto hit = FindInFolder(projectDir, name)) return *hit;
    // A native absolute path found nowhere comes back unchanged, while foreign and relative ones
    // land in projectDir under their last component.
    if (!foreign && absolute) return translated;
    return JoinPath(projectDir, name);
}

std::string ResolveForWriting(std::string_view projectDir, std::string_view stored) {
    const std::string translated = Translate(stored);
    const auto parts = SplitPath(translated);
    if (!IsWindowsPath(stored)) {
        if (!translated.empty() && translated[0] == '/') return translated;
        if (!parts.dir.empty()) return JoinPath(projectDir, translated);
    } else if (!translated.empty() && translated[0] == '/' && IsFolder(parts.dir)) {
        return translated;
    }
    const std::string name = LastComponent(translated);
    if (auto hit = FindInFolder(projectDir, name)) return *hit;
    return JoinPath(projectDir, name);
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return {};
    std::string dir(buf);
    // The trailing '/' lets callers append a name directly; the root "/" is left as it is.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool ChangeDirectory(const std::string& dir) {
    if (dir.empty()) return false;
    // The directory gets the same '\'-to-'/' translation as stored paths, and an empty one is
    // refused before chdir sees it.
    return ::chdir(Translate(dir).c_str()) == 0;
}

}  // namespace io
