#pragma once
// The script interface of the D2XX test double. Tests reach it through dlsym on the same library the
// USB link loads, so both see one state.
#include <cstddef>

extern "C" {
// Forgets everything: no queued input, nothing written, every entry point answers OK, one device.
void FtdiDouble_Reset();
// The status an entry point ("FT_Open", ...) returns from now on.
void FtdiDouble_SetStatus(const char* entryPoint, unsigned long status);
void FtdiDouble_SetDeviceCount(int count);
// Bytes the device has received (what FT_GetQueueStatus counts and FT_Read returns).
void FtdiDouble_Feed(const void* bytes, std::size_t n);
// Bytes that arrive right after the next FT_Write (a unit's reply).
void FtdiDouble_ReplyToNextWrite(const void* bytes, std::size_t n);
// Copies what was written so far (up to capacity) and returns its full length.
std::size_t FtdiDouble_Written(char* out, std::size_t capacity);
// The entry points called so far, comma-separated (up to capacity); returns the full length.
std::size_t FtdiDouble_Calls(char* out, std::size_t capacity);
int FtdiDouble_OpenHandles();
// Non-zero: FT_GetQueueStatus blocks until called again with 0 (or Reset).
void FtdiDouble_HoldQueueStatus(int hold);
// How many callers are waiting in a held FT_GetQueueStatus.
int FtdiDouble_HeldInQueueStatus();
unsigned long FtdiDouble_LastBaudRate();
}
