/*
 * Declares the D2XX types, status codes, constants and function-pointer signatures the USB link
 * uses, and a table naming each entry point. EntryPoint values index kEntryPointNames, so the enum
 * order, the names and the PFN_ signatures must stay in step.
 */
#pragma once
// The FTDI D2XX entry points the USB link calls, declared from how the link uses them. Shared by
// the loader, our own library over the kernel's FTDI serial devices and the test double.
#include <array>
#include <cstdint>

namespace ftd2xx {

using FT_HANDLE = void*;
using FT_STATUS = unsigned long;
using DWORD = std::uint32_t;
using ULONG = unsigned long;
using USHORT = unsigned short;
using UCHAR = unsigned char;

// Status codes returned by the entry points, all of which return FT_STATUS; callers test them
// through Succeeded.
enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_OTHER_ERROR = 18,
};

enum : ULONG { FT_PURGE_RX = 1, FT_PURGE_TX = 2 };
enum : UCHAR { FT_BITS_8 = 8, FT_STOP_BITS_1 = 0, FT_PARITY_NONE = 0 };
enum : USHORT { FT_FLOW_NONE = 0x0000 };
enum : DWORD { FT_LIST_NUMBER_ONLY = 0x80000000u };

// One record per device for FT_GetDeviceInfoList; the fixed arrays bound the serial number to 16
// bytes and the description to 64.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE, void*, DWORD, DWORD*);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE, void*, DWORD, DWORD*);
using PFN_FT_Open = FT_STATUS (*)(int, FT_HANDLE*);
using PFN_FT_OpenEx = FT_STATUS (*)(void*, DWORD, FT_HANDLE*);
using PFN_FT_ListDevices = FT_STATUS (*)(void*, void*, DWORD);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_ResetDevice = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE, ULONG);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE, ULONG, ULONG);
using PFN_FT_SetLatencyTimer = FT_STATUS (*)(FT_HANDLE, UCHAR);
using PFN_FT_SetUSBParameters = FT_STATUS (*)(FT_HANDLE, ULONG, ULONG);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE, DWORD*);
using PFN_FT_CreateDeviceInfoList = FT_STATUS (*)(DWORD*);
using PFN_FT_GetDeviceInfoList = FT_STATUS (*)(FT_DEVICE_LIST_INFO_NODE*, DWORD*);
using PFN_FT_SetBaudRate = FT_STATUS (*)(FT_HANDLE, ULONG);
using PFN_FT_SetFlowControl = FT_STATUS (*)(FT_HANDLE, USHORT, UCHAR, UCHAR);
using PFN_FT_SetRts = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_SetDataCharacteristics = FT_STATUS (*)(FT_HANDLE, UCHAR, UCHAR, UCHAR);

// The entry points in the order the loader resolves them.
enum EntryPoint : int {
    // Each enumerator is the index of its name in kEntryPointNames, so adding or moving one means
    // changing that array in the same place.
    kWrite,
    kRead,
    kOpen,
    kOpenEx,
    kListDevices,
    kClose,
    kResetDevice,
    kPurge,
    kSetTimeouts,
    kSetLatencyTimer,
    kSetUSBParameters,
    kGetQueueStatus,
    kCreateDeviceInfoList,
    kGetDeviceInfoList,
    kSetBaudRate,
    kSetFlowControl,
    kSetRts,
    kSetDataCharacteristics,
    // Kept last so that its value is the number of entry points, which sizes the names array.
    kEntryPointCount
};

// kEntryPointNames[kPurge], for example, is "FT_Purge"; a trailing name left out would be a null
// pointer rather than a compile error.
inline constexpr std::array<const char*, kEntryPointCount> kEntryPointNames{
    "FT_Write",
    "FT_Read",
    "FT_Open",
    "FT_OpenEx",
    "FT_ListDevices",
    "FT_Close",
    "FT_ResetDevice",
    "FT_Purge",
    "FT_SetTimeouts",
    "FT_SetLatencyTimer",
    "FT_SetUSBParameters",
    "FT_GetQueueStatus",
    "FT_CreateDeviceInfoList",
    "FT_GetDeviceInfoList",
    "FT_SetBaudRate",
    "FT_SetFlowControl",
    "FT_SetRts",
    "FT_SetDataCharacteristics",
};

// 0 (OK) and 4 (I/O error) both count as success for the unit links.
inline bool Succeeded(FT_STATUS status) {
    // Only the low 32 bits are compared, because unsigned long may be wider; a status of 4 passes
    // like 0, while 2 fails.
    return (status & 0xffffffffu) == FT_OK || (status & 0xffffffffu) == FT_IO_ERROR;
}

}  // namespace ftd2xx
