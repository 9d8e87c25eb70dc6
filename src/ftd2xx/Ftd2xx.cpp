// The D2XX entry points over /dev/ttyUSB* devices driven by the kernel's ftdi_sio driver.
// Device n is the n-th such device by number; TAVIX_FTDI_DEVICES (paths separated by ':') replaces
// the list, which is how tests point the library at a pseudo-terminal.
#include "platform/io/Ftd2xx.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/io/SerialPort.h"

using namespace ftd2xx;

namespace {

// The sysfs folder whose entries name the ttyUSB devices bound to the ftdi_sio driver. It is only
// read when the environment variable is unset.
constexpr const char* kDriverFolder = "/sys/bus/usb-serial/drivers/ftdi_sio";

// What an FT_HANDLE points to: the open port plus the timeouts and baud rate last set through the
// API. The constant timeouts are re-applied together on each change.
struct Device {
    io::SerialPort port;
    unsigned readTimeoutMs = 0;
    unsigned writeTimeoutMs = 0;
    int baud = 9600;
};

// Reads the number after the "ttyUSB" prefix, so devices sort numerically: ttyUSB2 comes before
// ttyUSB10, where a string sort would put ttyUSB10 first.
int TtyNumber(const std::string& name) {
    return std::atoi(name.c_str() + std::strlen("ttyUSB"));
}

// Builds the device list afresh on every call, so a device number means the n-th path at the
// moment of the call.
std::vector<std::string> DevicePaths() {
    std::vector<std::string> paths;
    // A set variable replaces the sysfs scan entirely, even when it is empty, which yields no
    // devices.
    if (const char* list = std::getenv("TAVIX_FTDI_DEVICES")) {
        std::string text = list;
        std::size_t start = 0;
        // Splits on ':' and skips empty pieces: "a::b:" gives a and b. When no ':' remains, find
        // returns npos, min clamps it to the size, and start = size + 1 ends the loop.
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(':', start), text.size());
            if (end > start) paths.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return paths;
    }
    std::vector<std::string> names;
    // A missing driver folder leaves the list empty, so every open reports device not found.
    if (DIR* dir = ::opendir(kDriverFolder)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strncmp(entry->d_name, "ttyUSB", 6) == 0) names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return TtyNumber(a) < TtyNumber(b); });
    for (const std::string& name : names) paths.push_back("/dev/" + name);
    return paths;
}

Device* AsDevice(FT_HANDLE handle) {
    return static_cast<Device*>(handle);
}

void ApplyTimeouts(Device& device) {
    io::CommTimeouts t;
    t.readConstantMs = device.readTimeoutMs;
    t.writeConstantMs = device.writeTimeoutMs;
    device.port.SetTimeouts(t);
}

}  // namespace

#define FTD2XX_API extern "C" __attribute__((visibility("default")))

FTD2XX_API FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    if (!handle) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    const std::vector<std::string> paths = DevicePaths();
    if (deviceNumber < 0 || static_cast<std::size_t>(deviceNumber) >= paths.size())
        return FT_DEVICE_NOT_FOUND;
    // The port is opened and configured at the Device's default 9600 baud. On either failure the
    // Device is freed and *handle stays null.
    auto* device = new Device;
    if (!device->port.Open(paths[static_cast<std::size_t>(deviceNumber)]) ||
        !device->port.Configure(device->baud)) {
        delete device;
        return FT_DEVICE_NOT_OPENED;
    }
    ApplyTimeouts(*device);
    *handle = device;
    return FT_OK;
}

// Always fails and always leaves a given handle null.
FTD2XX_API FT_STATUS FT_OpenEx(void*, DWORD, FT_HANDLE* handle) {
    if (handle) *handle = nullptr;
    return FT_DEVICE_NOT_FOUND;  // opening by serial number or description is not offered
}

// Only the count query is answered: FT_LIST_NUMBER_ONLY with a non-null arg1. Every other form is
// rejected.
FTD2XX_API FT_STATUS FT_ListDevices(void* arg1, void*, DWORD flags) {
    if ((flags & FT_LIST_NUMBER_ONLY) && arg1) {
        *static_cast<DWORD*>(arg1) = static_cast<DWORD>(DevicePaths().size());
        return FT_OK;
    }
    return FT_INVALID_PARAMETER;
}

// The Device is freed here; the handle must not be passed to any call after this.
FTD2XX_API FT_STATUS FT_Close(FT_HANDLE handle) {
    if (!handle) return FT_INVALID_HANDLE;
    delete AsDevice(handle);
    return FT_OK;
}

FTD2XX_API FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD n, DWORD* got) {
    if (!handle) return FT_INVALID_HANDLE;
    std::size_t count = 0;
    const bool ok = AsDevice(handle)->port.Read(buffer, n, count);
    // The byte count is reported even when the read fails, so a partial transfer is visible
    // alongside FT_IO_ERROR.
    if (got) *got = static_cast<DWORD>(count);
    return ok ? FT_OK : FT_IO_ERROR;
}

FTD2XX_API FT_STATUS FT_Write(FT_HANDLE handle, void* buffer, DWORD n, DWORD* written) {
    if (!handle) return FT_INVALID_HANDLE;
    std::size_t count = 0;
    const bool ok = AsDevice(handle)->port.Write(buffer, n, count);
    if (written) *written = static_cast<DWORD>(count);
    return ok ? FT_OK : FT_IO_ERROR;
}

// Accepted as a no-op once the handle is non-null, as are the latency timer and USB parameters.
FTD2XX_API FT_STATUS FT_ResetDevice(FT_HANDLE handle) {
    return handle ? FT_OK : FT_INVALID_HANDLE;
}

FTD2XX_API FT_STATUS FT_Purge(FT_HANDLE handle, ULONG mask) {
    if (!handle) return FT_INVALID_HANDLE;
    // The FT_PURGE_RX and FT_PURGE_TX bits of mask choose which of the two queues are purged.
    return AsDevice(handle)->port.Purge(mask & FT_PURGE_RX, mask & FT_PURGE_TX) ? FT_OK : FT_IO_ERROR;
}

FTD2XX_API FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG readMs, ULONG writeMs) {
    if (!handle) return FT_INVALID_HANDLE;
    Device& device = *AsDevice(handle);
    device.readTimeoutMs = static_cast<unsigned>(readMs);
    device.writeTimeoutMs = static_cast<unsigned>(writeMs);
    ApplyTimeouts(device);
    return FT_OK;
}

FTD2XX_API FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, UCHAR) {
    return handle ? FT_OK : FT_INVALID_HANDLE;
}

FTD2XX_API FT_STATUS FT_SetUSBParameters(FT_HANDLE handle, ULONG, ULONG) {
    return handle ? FT_OK : FT_INVALID_HANDLE;
}

// A negative count from the port turns into FT_IO_ERROR, and *queued is left untouched.
FTD2XX_API FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* queued) {
    if (!handle || !queued) return FT_INVALID_HANDLE;
    const int n = AsDevice(handle)->port.InQueue();
    if (n < 0) return FT_IO_ERROR;
    *queued = static_cast<DWORD>(n);
    return FT_OK;
}

FTD2XX_API FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
    if (!count) return FT_INVALID_PARAMETER;
    *count = static_cast<DWORD>(DevicePaths().size());
    return FT_OK;
}

FTD2XX_API FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) {
    if (!nodes || !count) return FT_INVALID_PARAMETER;
    const std::vector<std::string> paths = DevicePaths();
    // At most *count nodes are filled, the caller's capacity. *count is then set to the number
    // actually written.
    const std::size_t n = std::min<std::size_t>(*count, paths.size());
    for (std::size_t i = 0; i < n; ++i) {
        nodes[i] = FT_DEVICE_LIST_INFO_NODE{};
        // The node is zeroed first and at most size - 1 bytes are copied, so the path in
        // Description always ends with a zero, truncated if too long.
        std::strncpy(nodes[i].Description, paths[i].c_str(), sizeof nodes[i].Description - 1);
    }
    *count = static_cast<DWORD>(n);
    return FT_OK;
}

FTD2XX_API FT_STATUS FT_SetBaudRate(FT_HANDLE handle, ULONG baud) {
    if (!handle) return FT_INVALID_HANDLE;
    // Accepts 1 to 12000000. The value is stored before the port call, so a later Configure-free
    // setup keeps it even if the port rejects it.
    if (baud == 0 || baud > 12000000) return FT_INVALID_BAUD_RATE;
    Device& device = *AsDevice(handle);
    device.baud = static_cast<int>(baud);
    return device.port.SetBaudRate(device.baud) ? FT_OK : FT_IO_ERROR;
}

FTD2XX_API FT_STATUS FT_SetFlowControl(FT_HANDLE handle, USHORT, UCHAR, UCHAR) {
    // Configure() already leaves every kind of flow control off; other modes are not offered.
    return handle ? FT_OK : FT_INVALID_HANDLE;
}

FTD2XX_API FT_STATUS FT_SetRts(FT_HANDLE handle) {
    if (!handle) return FT_INVALID_HANDLE;
    // A line without modem lines (a pseudo-terminal) reports an I/O error, which callers accept.
    return AsDevice(handle)->port.SetRts(true) ? FT_OK : FT_IO_ERROR;
}

// Nothing is applied to the port; the call only checks that 8 data bits, 1 stop bit and no parity
// were asked for.
FTD2XX_API FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR bits, UCHAR stopBits, UCHAR parity) {
    if (!handle) return FT_INVALID_HANDLE;
    // Only the 8N1 line the units speak is offered.
    return bits == FT_BITS_8 && stopBits == FT_STOP_BITS_1 && parity == FT_PARITY_NONE ? FT_OK
                                                                                       : FT_INVALID_PARAMETER;
}
