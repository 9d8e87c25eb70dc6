#include "platform/io/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace io {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Translate(std::string_view stored) {
    std::string p(stored);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    return p;
}

}  // namespace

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
    if (at == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

bool IsWindowsPath(std::string_view path) {
    if (path.find('\\') != std::string_view::npos) return true;
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::optional<std::string> FindInFolder(std::string_view dir, std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string folder = dir.empty() ? std::string(".") : std::string(dir);
    const std::string exact = JoinPath(folder, name);
    if (Exists(exact)) return dir.empty() ? std::string(name) : exact;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d)) {
        if (EqualsNoCase(e->d_name, name)) {
            found = dir.empty() ? std::string(e->d_name) : JoinPath(folder, e->d_name);
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string ResolveForReading(std::string_view projectDir, std::string_view stored) {
    const std::string translated = Translate(stored);
    const bool foreign = IsWindowsPath(stored);
    const bool absolute = !translated.empty() && translated[0] == '/';
    if (!foreign && absolute && Exists(translated)) return translated;
    if (foreign && absolute && Exists(translated)) return translated;
    const auto parts = SplitPath(translated);
    if (!foreign && !absolute && !parts.dir.empty()) {
        // A relative path with folders: taken in the project folder.
        const std::string inProject = JoinPath(projectDir, translated);
        if (Exists(inProject)) return inProject;
    }
    if (auto hit = FindInFolder(projectDir, parts.name)) return *hit;
    if (!foreign && absolute) return translated;
    return JoinPath(projectDir, parts.name);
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
    if (auto hit = FindInFolder(projectDir, parts.name)) return *hit;
    return JoinPath(projectDir, parts.name);
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return {};
    std::string dir(buf);
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool ChangeDirectory(const std::string& dir) {
    if (dir.empty()) return false;
    return ::chdir(Translate(dir).c_str()) == 0;
}

}  // namespace io
