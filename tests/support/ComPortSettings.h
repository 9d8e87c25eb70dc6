#pragma once
// Tests point a COM number at a pseudo-terminal through the settings file, as a user names a device.
#include <string>

#include "platform/io/SettingsStore.h"

// Maps COM `number` to `device` in the settings file at `path` (made when missing); false when it cannot
// be saved.
inline bool MapComPort(const std::string& path, int number, const std::string& device) {
    auto store = io::SettingsStore::OpenFile(path);
    if (!store) return false;
    store->SetComPortDevice(number, device);
    return store->Sync();
}
