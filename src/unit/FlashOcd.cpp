// The on-chip debugger's erase-and-unlock sequences for the two chips, and the read-out of a chip's
// flash into a hex file ("Save Flash").
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "app/CData_ViewerDlg.h"
#include "platform/io/Paths.h"
#include "unit/FlashHex.h"
#include "unit/FlashLink.h"

namespace {

constexpr const char* kReadError = "Error Reading data - check FLASH cable";
constexpr const char* kControllerError = "Error writing FLASH Controller - check FLASH cable";

// One exchange: the command goes into the buffer and the echo and answer come back over it.
class Exchange {
  public:
    explicit Exchange(CData_ViewerDlg& dlg) : dlg_(dlg) {}
    bool operator()(std::initializer_list<std::uint8_t> bytes, int readCount) {
        std::uint8_t* buf = dlg_.m_abFlashBuf.data();
        dlg_.m_abFlashBuf.fill(0);
        int n = 0;
        for (std::uint8_t b : bytes) buf[n++] = b;
        return dlg_.FlashLinkTransfer(buf, n, readCount) == 0;
    }
    std::uint8_t operator[](int i) const { return dlg_.m_abFlashBuf[static_cast<std::size_t>(i)]; }

  private:
    CData_ViewerDlg& dlg_;
};

std::string VersionText(const char* prefix, int major, int minor) {
    char text[64];
    std::snprintf(text, sizeof text, "%sOCD VERSION: %d.%d", prefix, major, minor);
    return text;
}

// Repeats an exchange until done says the answer is final; false when an exchange fails or the
// answer does not come within limitMs.
template <typename Poll, typename Done>
bool PollUntil(int limitMs, Poll poll, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (!poll()) return false;
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::usleep(1000);
    }
}

}  // namespace

bool CData_ViewerDlg::OcdEraseAndUnlockFlash() {
    if (!PrepareFlashPort(unit::kEraseQuestion, unit::kStandardEraseTimeouts)) return false;
    Exchange x(*this);
    const auto fail = [this](const char* message) {
        ui::ErrorBox(m_host, message);
        return false;
    };
    if (!x({0x80}, 2) || !x({0x05}, 2) || !x({0x05}, 2) || !x({0x04, 0x80}, 2) || !x({0x05}, 2))
        return fail(kReadError);
    if (x[0] != 0x05 && x[1] != 0x80) return fail("Error Reading OCD Status - check FLASH cable");
    if (!x({0x04, 0x81}, 2) || !x({0x05}, 2) || !x({0x00}, 3)) return fail(kReadError);
    ui::StatusBox(m_host, VersionText("", x[1], x[2]));
    const auto unlock = [&x] {
        return x({0x08, 0x0F, 0xF8, 0x04, 0x00, 0x00, 0x48, 0x00}, 8) &&
               x({0x08, 0x0F, 0xF8, 0x01, 0x00}, 5) && x({0x08, 0x0F, 0xF8, 0x01, 0x73}, 5) &&
               x({0x08, 0x0F, 0xF8, 0x01, 0x8C}, 5);
    };
    if (!unlock() || !x({0x08, 0x0F, 0xF8, 0x01, 0x63}, 5)) return fail(kControllerError);
    if (!PollUntil(
            m_nFlashPollLimitMs,
            [&x] {
                return x({0x09, 0x0F, 0xF8, 0x01}, 5);
            },
            [&x] { return x[4] == 0x00; })) {
        return fail("Error waiting for FLASH Erase - check FLASH cable");
    }
    ui::StatusBox(m_host, "Flash Memory Erased");
    // Left unlocked for the programming that follows.
    if (!unlock()) return fail(kControllerError);
    return true;
}

bool CData_ViewerDlg::Z16OcdEraseAndUnlockFlash() {
    if (!PrepareFlashPort(unit::kEraseQuestion, unit::kZ16EraseTimeouts)) return false;
    Exchange x(*this);
    const auto fail = [this](const char* message) {
        ui::ErrorBox(m_host, message);
        return false;
    };
    x({0x80}, 8);  // sync and a first read: their answers are not looked at
    x({0x00}, 8);
    if (!x({0x00}, 4)) return fail(kReadError);
    if (!x({0x00}, 4)) return fail(kReadError);
    if (x[3] != 0xC1) return fail("Error getting Version - check FLASH cable");
    if (!x({0x03, 0xE0}, 3) || !x({0x01}, 3) || !x({0x02}, 3) || !x({0x00}, 4)) return fail(kReadError);
    ui::StatusBox(m_host, VersionText("", x[1], x[2]));
    if (!x({0xB2, 0x00, 0x00, 0xFF, 0xE0, 0x66, 0x48, 0x00}, 9)) return fail(kControllerError);
    if (x[8] != 0x85) return fail("Error writing FLASH FREQ - check FLASH cable");
    if (!x({0xB1, 0x00, 0x00, 0xFF, 0xE0, 0x60, 0x63}, 8)) return fail(kControllerError);
    if (x[7] != 0x29) return fail("Error writing FLASH ERASE - check FLASH cable");
    if (!PollUntil(
            m_nFlashPollLimitMs,
            [&x] {
                return x({0xA1, 0x00, 0x00, 0xFF, 0xE0, 0x60}, 8);
            },
            [&x] { return x[6] == 0x00; })) {
        return fail(kControllerError);
    }
    ui::StatusBox(m_host, "Flash Memory Erased");
    return true;
}

bool CData_ViewerDlg::ReadZ16FlashBankToHex(io::TextWriter& file, int bank) {
    Exchange x(*this);
    for (unsigned a = 0; a + 16 <= m_nFlashReadEnd && a < 0x10000; a += 16) {
        const std::string digits = unit::AddressDigits(a);
        ShowFlashProgress("Flash Reading - " + std::to_string(bank) + digits, digits, false);
        if (!x({0xA0, 0x01, 0x00, static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(a >> 8),
                static_cast<std::uint8_t>(a)},
               23)) {
            ui::ErrorBox(m_host, "Error Reading FLASH data - check FLASH cable");
            return false;
        }
        file.Line(unit::HexRecordLine(a, m_abFlashBuf.data() + 6, 16));
    }
    return true;
}

bool CData_ViewerDlg::ReadFlashToHex(io::TextWriter& file) {
    Exchange x(*this);
    for (unsigned a = 0; a + 16 <= m_nFlashReadEnd && a < 0x10000; a += 16) {
        const std::string digits = unit::AddressDigits(a);
        ShowFlashProgress("Flash " + std::string(digits.rbegin(), digits.rend()), digits, true);
        if (!x({0x0B, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a), 0x00, 0x10}, 21)) {
            ui::ErrorBox(m_host, "Error Reading FLASH data - check FLASH cable");
            return false;
        }
        file.Line(unit::HexRecordLine(a, m_abFlashBuf.data() + 5, 16));
    }
    return true;
}

bool CData_ViewerDlg::SaveFlashToFile(io::TextWriter& file) {
    if (!PrepareFlashPort(unit::kSaveQuestion, unit::kSaveFlashTimeouts)) return false;
    Exchange x(*this);
    // Sync and two identity reads; only the last answer is looked at, and a chip that answers
    // with fewer bytes than asked for is normal here.
    x({0x80}, 8);
    x({0x00}, 8);
    x({0x00}, 8);
    const int r1 = x[1], r2 = x[2], r3 = x[3];
    enum class Chip { Unknown, Standard, Z16 } chip = Chip::Unknown;
    int major = r1;
    bool ok = true;
    if (r1 == 0x01 && r2 == 0x22) {
        chip = Chip::Standard;
        ok = x({0x04, 0x80}, 2) && x({0x00}, 3);
        major = x[1];
    } else if (r1 == 0x08 && r3 == 0xC1) {
        chip = Chip::Z16;
        ok = x({0x03, 0xE0}, 3) && x({0x00}, 4);
        major = x[1];
    }
    // A chip we do not know gives nothing to save: that is a failure, not an empty backup.
    if (!ok || chip == Chip::Unknown) {
        ui::ErrorBox(m_host, kReadError);
        RestoreFlashPort();
        return false;
    }
    ui::StatusBox(m_host, VersionText("Connected: ", major, r2));
    bool read = false;
    if (chip == Chip::Z16) {
        file.Line("[ZRQZ16FLASH]");
        read = ReadZ16FlashBankToHex(file, 0);
        if (read) {
            file.Line(unit::kHexBankOneRecord);
            read = ReadZ16FlashBankToHex(file, 1);
        }
    } else {
        file.Line("[ZRQFLASH]");
        read = ReadFlashToHex(file);
    }
    if (!read) {
        RestoreFlashPort();
        return false;
    }
    file.Line(unit::kHexEndRecord);
    ui::StatusBox(m_host, "FLASH Completed: ");
    RestoreFlashPort();
    return true;
}

void CData_ViewerDlg::SaveFlashData(const std::string& path) {
    if (!FlashLinkAndPathReady(path)) return;
    // The backup is written whole at the end (temporary file and rename): a failed read-out leaves an
    // older backup of the same name as it was. Whether the file can be made is known before the chip
    // is touched.
    const std::string target = io::ResolveForWriting(m_strProjectDir, path);
    const std::string folder = io::SplitPath(target).dir;
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0 ||
        (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)) {
        ui::ErrorBox(m_host, "Could not Open Flash File");
        return;
    }
    unit::FlashingScope flashing(m_bFlashing);
    io::TextWriter file;
    if (!SaveFlashToFile(file)) return;
    if (!file.Commit(target)) ui::ErrorBox(m_host, "Could not Close File");
}
