// A D2XX library with scripted answers: statuses per entry point, an input queue fed by the test,
// a record of the bytes written and the calls made. Reads never wait, unless the queue query is held.
#include "FtdiDouble.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/io/Ftd2xx.h"

using namespace ftd2xx;

namespace {

// All scripted and recorded state lives here, behind the one mutex. Every script function and
// entry point takes that lock before touching a field.
struct State {
    std::mutex mx;
    std::map<std::string, FT_STATUS> statuses;
    int deviceCount = 1;
    std::string input;
    std::string reply;
    std::string written;
    std::string calls;
    int openHandles = 0;
    ULONG baud = 0;
    // While set, FT_GetQueueStatus does not return: a device stuck in its driver.
    bool hold = false;
    // A caller counts itself here before it waits and uncounts itself after it wakes, so a test
    // can poll this to know a reader is stuck.
    int held = 0;  // callers waiting in it
    std::condition_variable released;
};

// A function-local static gives one instance per process, built on first use.
State& S() {
    static State state;
    return state;
}

// Every successful FT_Open hands out this variable's address as the handle; the entry points never
// read through it.
int g_handleTag;

// Records the call and returns its scripted status. Call with the lock held.
FT_STATUS Enter(State& s, const char* name) {
    // The comma goes only between names, so two calls record as "FT_Open,FT_Read".
    if (!s.calls.empty()) s.calls += ',';
    s.calls += name;
    const auto it = s.statuses.find(name);
    // Entry points with no scripted status answer FT_OK.
    return it == s.statuses.end() ? FT_OK : it->second;
}

// The copy has no terminator and stops at capacity, but the full length is returned so the caller
// can see truncation: capacity 3 against "FT_Open" copies "FT_" and returns 7. A null out or zero
// capacity only returns the length.
std::size_t CopyOut(const std::string& from, char* out, std::size_t capacity) {
    if (out && capacity) std::memcpy(out, from.data(), std::min(capacity, from.size()));
    return from.size();
}

}  // namespace

// C linkage and default visibility export these names unmangled, so they resolve as the D2XX entry
// points and can be found through dlsym.
#define DOUBLE_API extern "C" __attribute__((visibility("default")))

// held is not cleared here; woken waiters decrement it themselves. Clearing hold before notify_all
// lets every waiter's predicate pass.
DOUBLE_API void FtdiDouble_Reset() {
    State& s = S();
    std::lock_guard lock(s.mx);
    s.statuses.clear();
    s.deviceCount = 1;
    s.input.clear();
    s.reply.clear();
    s.written.clear();
    s.calls.clear();
    s.openHandles = 0;
    s.baud = 0;
    s.hold = false;
    s.released.notify_all();
}

DOUBLE_API int FtdiDouble_HeldInQueueStatus() {
    std::lock_guard lock(S().mx);
    return S().held;
}

DOUBLE_API void FtdiDouble_HoldQueueStatus(int hold) {
    State& s = S();
    std::lock_guard lock(s.mx);
    // Any non-zero value holds.
    s.hold = hold != 0;
    if (!s.hold) s.released.notify_all();
}

DOUBLE_API void FtdiDouble_SetStatus(const char* entryPoint, unsigned long status) {
    std::lock_guard lock(S().mx);
    // A later status for the same name replaces the earlier one.
    S().statuses[entryPoint] = status;
}

DOUBLE_API void FtdiDouble_SetDeviceCount(int count) {
    std::lock_guard lock(S().mx);
    S().deviceCount = count;
}

DOUBLE_API void FtdiDouble_Feed(const void* bytes, std::size_t n) {
    std::lock_guard lock(S().mx);
    // Feeds accumulate at the end of the queue.
    S().input.append(static_cast<const char*>(bytes), n);
}

DOUBLE_API void FtdiDouble_ReplyToNextWrite(const void* bytes, std::size_t n) {
    std::lock_guard lock(S().mx);
    // A reply not yet delivered is replaced, not extended.
    S().reply.assign(static_cast<const char*>(bytes), n);
}

DOUBLE_API std::size_t FtdiDouble_Written(char* out, std::size_t capacity) {
    std::lock_guard lock(S().mx);
    return CopyOut(S().written, out, capacity);
}

DOUBLE_API std::size_t FtdiDouble_Calls(char* out, std::size_t capacity) {
    std::lock_guard lock(S().mx);
    return CopyOut(S().calls, out, capacity);
}

DOUBLE_API int FtdiDouble_OpenHandles() {
    std::lock_guard lock(S().mx);
    return S().openHandles;
}

DOUBLE_API unsigned long FtdiDouble_LastBaudRate() {
    std::lock_guard lock(S().mx);
    return S().baud;
}

// ------------------------------------------------------------------------------------ D2XX entry points

DOUBLE_API FT_STATUS FT_Open(int device, FT_HANDLE* handle) {
    State& s = S();
    std::lock_guard lock(s.mx);
    FT_STATUS status = Enter(s, "FT_Open");
    // A scripted failure wins over the range check. With the default count of 1, only device 0
    // opens.
    if (status == FT_OK && (device < 0 || device >= s.deviceCount)) status = FT_DEVICE_NOT_FOUND;
    // On failure the handle is left untouched and no open is counted.
    if (!Succeeded(status)) return status;
    *handle = &g_handleTag;
    ++s.openHandles;
    return status;
}

DOUBLE_API FT_STATUS FT_OpenEx(void*, DWORD, FT_HANDLE*) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_OpenEx");
}

DOUBLE_API FT_STATUS FT_ListDevices(void*, void*, DWORD) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_ListDevices");
}

DOUBLE_API FT_STATUS FT_Close(FT_HANDLE) {
    State& s = S();
    std::lock_guard lock(s.mx);
    // The count drops on every call, before the scripted status is looked up.
    --s.openHandles;
    return Enter(s, "FT_Close");
}

DOUBLE_API FT_STATUS FT_Read(FT_HANDLE, void* buffer, DWORD n, DWORD* got) {
    State& s = S();
    std::lock_guard lock(s.mx);
    const FT_STATUS status = Enter(s, "FT_Read");
    // Bytes are taken from the front even when a failure is scripted, and the read never waits.
    // With 5 queued and n = 3, 3 are copied and 2 remain.
    const std::size_t count = std::min<std::size_t>(n, s.input.size());
    std::memcpy(buffer, s.input.data(), count);
    s.input.erase(0, count);
    *got = static_cast<DWORD>(count);
    return status;
}

#ifndef FTDI_DOUBLE_WITHOUT_WRITE
DOUBLE_API FT_STATUS FT_Write(FT_HANDLE, void* buffer, DWORD n, DWORD* written) {
    State& s = S();
    std::lock_guard lock(s.mx);
    const FT_STATUS status = Enter(s, "FT_Write");
    // The whole buffer is recorded and reported written, whatever the status.
    s.written.append(static_cast<const char*>(buffer), n);
    *written = n;
    // The reply joins the input only after the write, and only once.
    s.input += s.reply;
    s.reply.clear();
    return status;
}
#endif

DOUBLE_API FT_STATUS FT_ResetDevice(FT_HANDLE) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_ResetDevice");
}

DOUBLE_API FT_STATUS FT_Purge(FT_HANDLE, ULONG mask) {
    State& s = S();
    std::lock_guard lock(s.mx);
    // Any mask with the RX bit empties the input. The record says "FT_Purge(RX)" only for exactly
    // that mask and "FT_Purge(RX|TX)" for any other.
    if (mask & FT_PURGE_RX) s.input.clear();
    return Enter(s, mask == FT_PURGE_RX ? "FT_Purge(RX)" : "FT_Purge(RX|TX)");
}

DOUBLE_API FT_STATUS FT_SetTimeouts(FT_HANDLE, ULONG, ULONG) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetTimeouts");
}

DOUBLE_API FT_STATUS FT_SetLatencyTimer(FT_HANDLE, UCHAR) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetLatencyTimer");
}

DOUBLE_API FT_STATUS FT_SetUSBParameters(FT_HANDLE, ULONG, ULONG) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetUSBParameters");
}

DOUBLE_API FT_STATUS FT_GetQueueStatus(FT_HANDLE, DWORD* queued) {
    State& s = S();
    // A unique_lock is needed because the wait releases and retakes the mutex. That release lets
    // the test call FtdiDouble_HoldQueueStatus(0) while a reader waits.
    std::unique_lock lock(s.mx);
    ++s.held;
    // The predicate rechecks hold, so spurious wakeups do not end the wait.
    s.released.wait(lock, [&s] { return !s.hold; });
    --s.held;
    *queued = static_cast<DWORD>(s.input.size());
    // The reader polls this twice a second; keep it out of the call record.
    const auto it = s.statuses.find("FT_GetQueueStatus");
    // The status is looked up directly rather than through Enter, so the call is not recorded.
    return it == s.statuses.end() ? FT_OK : it->second;
}

DOUBLE_API FT_STATUS FT_CreateDeviceInfoList(DWORD* count) {
    State& s = S();
    std::lock_guard lock(s.mx);
    *count = static_cast<DWORD>(s.deviceCount);
    // The count is written before the status is looked up, so it is set even when a failure is
    // scripted.
    return Enter(s, "FT_CreateDeviceInfoList");
}

DOUBLE_API FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE*, DWORD*) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_GetDeviceInfoList");
}

DOUBLE_API FT_STATUS FT_SetBaudRate(FT_HANDLE, ULONG baud) {
    State& s = S();
    std::lock_guard lock(s.mx);
    // The rate is kept even when a failure is scripted for this entry point.
    s.baud = baud;
    return Enter(s, "FT_SetBaudRate");
}

DOUBLE_API FT_STATUS FT_SetFlowControl(FT_HANDLE, USHORT, UCHAR, UCHAR) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetFlowControl");
}

#ifndef FTDI_DOUBLE_WITHOUT_SETRTS
DOUBLE_API FT_STATUS FT_SetRts(FT_HANDLE) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetRts");
}
#endif

DOUBLE_API FT_STATUS FT_SetDataCharacteristics(FT_HANDLE, UCHAR, UCHAR, UCHAR) {
    std::lock_guard lock(S().mx);
    return Enter(S(), "FT_SetDataCharacteristics");
}
