/*
 * Loads the first candidate library that dlopen accepts and remembers where it came from. Its
 * symbols are available until Unload or the destructor closes it.
 */
#include "platform/io/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace io {

SharedLibrary::~SharedLibrary() {
    Unload();
}

bool SharedLibrary::LoadFirst(const std::vector<std::string>& candidates) {
    Unload();
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        // RTLD_NOW resolves symbols at load, so a candidate with unresolved ones fails here and
        // the next is tried.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            handle_ = handle;
            loadedFrom_ = candidate;
            return true;
        }
    }
    return false;
}

void SharedLibrary::Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
    loadedFrom_.clear();
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? ::dlsym(handle_, name) : nullptr;
}

std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink adds no terminating NUL, so the length builds the string; "/usr/bin/tool" yields
    // "/usr/bin".
    std::string folder(path, static_cast<std::size_t>(n));
    const auto slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

}  // namespace io
