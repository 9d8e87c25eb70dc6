/*
 * Wraps a table of D2XX entry-point addresses indexed by EntryPoint. Each method looks up its
 * slot, casts it to that entry point's pointer type and forwards its arguments. Missing marks the
 * skip and hands the entry point's name to the optional callback. SkippedAny reports whether any
 * skip happened.
 */
#pragma once
// Calls into the loaded D2XX entry points. A missing entry point is reported by name and the call is
// skipped: its status reads as OK, except FT_Open, which leaves the handle empty and reports
// "device not found".
#include <array>
#include <functional>

#include "platform/io/Ftd2xx.h"

namespace links {

class FtdiCalls {
  public:
    using Table = std::array<void*, ftd2xx::kEntryPointCount>;
    // The table is held by reference, so it must outlive this object. A null onMissing means skips
    // are only recorded in SkippedAny.
    FtdiCalls(const Table& table, std::function<void(const char*)> onMissing)
        : table_(table), onMissing_(std::move(onMissing)) {}

    ftd2xx::FT_STATUS Open(int device, ftd2xx::FT_HANDLE* handle) {
        // The handle is cleared first, so a caller never keeps an earlier value when the entry
        // point is absent or FT_Open fails without writing it.
        if (handle) *handle = nullptr;
        if (!table_[ftd2xx::kOpen]) {
            Missing(ftd2xx::kOpen);
            return ftd2xx::FT_DEVICE_NOT_FOUND;
        }
        return Call<ftd2xx::PFN_FT_Open>(ftd2xx::kOpen, device, handle);
    }
    ftd2xx::FT_STATUS Close(ftd2xx::FT_HANDLE h) { return Call<ftd2xx::PFN_FT_Close>(ftd2xx::kClose, h); }
    ftd2xx::FT_STATUS ResetDevice(ftd2xx::FT_HANDLE h) {
        return Call<ftd2xx::PFN_FT_ResetDevice>(ftd2xx::kResetDevice, h);
    }
    ftd2xx::FT_STATUS SetDataCharacteristics(ftd2xx::FT_HANDLE h, ftd2xx::UCHAR bits, ftd2xx::UCHAR stop,
                                             ftd2xx::UCHAR parity) {
        return Call<ftd2xx::PFN_FT_SetDataCharacteristics>(ftd2xx::kSetDataCharacteristics, h, bits, stop,
                                                           parity);
    }
    ftd2xx::FT_STATUS SetBaudRate(ftd2xx::FT_HANDLE h, ftd2xx::ULONG baud) {
        return Call<ftd2xx::PFN_FT_SetBaudRate>(ftd2xx::kSetBaudRate, h, baud);
    }
    ftd2xx::FT_STATUS SetFlowControl(ftd2xx::FT_HANDLE h, ftd2xx::USHORT flow, ftd2xx::UCHAR xon,
                                     ftd2xx::UCHAR xoff) {
        return Call<ftd2xx::PFN_FT_SetFlowControl>(ftd2xx::kSetFlowControl, h, flow, xon, xoff);
    }
    ftd2xx::FT_STATUS SetRts(ftd2xx::FT_HANDLE h) { return Call<ftd2xx::PFN_FT_SetRts>(ftd2xx::kSetRts, h); }
    ftd2xx::FT_STATUS SetTimeouts(ftd2xx::FT_HANDLE h, ftd2xx::ULONG read, ftd2xx::ULONG write) {
        return Call<ftd2xx::PFN_FT_SetTimeouts>(ftd2xx::kSetTimeouts, h, read, write);
    }
    ftd2xx::FT_STATUS Purge(ftd2xx::FT_HANDLE h, ftd2xx::ULONG mask) {
        return Call<ftd2xx::PFN_FT_Purge>(ftd2xx::kPurge, h, mask);
    }
    ftd2xx::FT_STATUS GetQueueStatus(ftd2xx::FT_HANDLE h, ftd2xx::DWORD* queued) {
        return Call<ftd2xx::PFN_FT_GetQueueStatus>(ftd2xx::kGetQueueStatus, h, queued);
    }
    ftd2xx::FT_STATUS Read(ftd2xx::FT_HANDLE h, void* buffer, ftd2xx::DWORD n, ftd2xx::DWORD* got) {
        // The out-count is zeroed before the call, so a skipped Read or Write reads as zero bytes
        // moved with status OK.
        if (got) *got = 0;
        return Call<ftd2xx::PFN_FT_Read>(ftd2xx::kRead, h, buffer, n, got);
    }
    ftd2xx::FT_STATUS Write(ftd2xx::FT_HANDLE h, void* buffer, ftd2xx::DWORD n, ftd2xx::DWORD* written) {
        if (written) *written = 0;
        return Call<ftd2xx::PFN_FT_Write>(ftd2xx::kWrite, h, buffer, n, written);
    }

    // True once a call was skipped for a missing entry point.
    bool SkippedAny() const { return skipped_; }

  private:
    void Missing(ftd2xx::EntryPoint which) {
        skipped_ = true;
        if (onMissing_) onMissing_(ftd2xx::kEntryPointNames[static_cast<std::size_t>(which)]);
    }

    template <typename Fn, typename... Args>
    ftd2xx::FT_STATUS Call(ftd2xx::EntryPoint which, Args... args) {
        void* entry = table_[static_cast<std::size_t>(which)];
        if (!entry) {
            Missing(which);
            return ftd2xx::FT_OK;
        }
        // Only the low 32 bits of the entry point's returned status are passed back.
        return reinterpret_cast<Fn>(entry)(args...) & 0xffffffffu;
    }

    const Table& table_;
    std::function<void(const char*)> onMissing_;
    // Set by the first skip and never cleared for the life of this object.
    bool skipped_ = false;
};

}  // namespace links
