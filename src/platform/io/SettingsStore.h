#pragma once
// The per-user settings store: an INI file at ${XDG_CONFIG_HOME:-~/.config}/Quenmar/<program>.ini,
// holding the same value names as the unit maker's desktop programs keep.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace io {

class SettingsStore {
  public:
    // Opens or creates the store for a program name. Empty when the folder cannot be made or the
    // file cannot be read or parsed (the "key can be neither opened nor created" case).
    static std::unique_ptr<SettingsStore> Open(const std::string& programName);
    // Opens a store at an explicit file path (tests, the demo).
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path);
    static std::string DefaultPath(const std::string& programName);

    ~SettingsStore();

    // DWORD values read as signed 32-bit (decimal or 0x hex; 4294967295 is -1); false (value
    // unchanged) when missing, unparsable or beyond 32 bits.
    bool ReadDword(const std::string& name, std::int32_t& value) const;
    // Strings keep their bytes both ways (no re-encoding).
    bool ReadString(const std::string& name, std::string& value) const;
    void WriteDword(const std::string& name, std::int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    // Writes pending values to disk. False when the file could not be written, or is a symbolic link:
    // a link is read but never written through.
    bool Sync();

    // [ComPorts] COMn=<device>: the device a COM number maps to, when the store names one.
    std::optional<std::string> ComPortDevice(int comNumber) const;
    void SetComPortDevice(int comNumber, const std::string& device);
    const std::string& Path() const { return path_; }

  private:
    struct Impl;
    SettingsStore(std::string path, std::unique_ptr<Impl> impl);
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace io
