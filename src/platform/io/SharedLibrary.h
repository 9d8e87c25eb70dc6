#pragma once
// A library loaded at run time: the first of a list of candidates that loads, and its symbols.
#include <string>
#include <vector>

namespace io {

class SharedLibrary {
  public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Unloads what was loaded, then tries each candidate in order (empty ones are skipped).
    bool LoadFirst(const std::vector<std::string>& candidates);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }
    const std::string& LoadedFrom() const { return loadedFrom_; }
    // The address of a symbol, or null when the library has none of that name.
    void* Symbol(const char* name) const;

  private:
    void* handle_ = nullptr;
    std::string loadedFrom_;
};

// The folder of the running program (ends without '/'), empty when unknown.
std::string ProgramFolder();

}  // namespace io
