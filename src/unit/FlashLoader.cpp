// The flash loader: table files and table images go to the unit's own loader as text commands, chip
// images to the on-chip debugger. The whole file is read and checked first, so a bad file changes
// nothing on the unit; only then is the unit put into flash mode and erased.
#include <cstdio>
#include <cstring>

#include "app/CData_ViewerDlg.h"
#include "links/ReaderCycle.h"
#include "links/UnitCommands.h"
#include "platform/io/Paths.h"
#include "unit/FlashHex.h"
#include "unit/FlashLink.h"

namespace {

constexpr std::size_t kFlashLineLimit = 79;  // a read takes at most 80 bytes with its line end
// An Intel hex image of the unit's whole flash is well under a megabyte.
constexpr std::size_t kFlashFileLimit = 4 * 1024 * 1024;
// The end record as the unit's loader expects it: CR LF and two NUL bytes.
constexpr char kUnitEndRecord[] = ":00000001FF\r\n\0\0";
constexpr int kUnitEndRecordSize = 15;

std::string ReplyText(const std::array<char, 17>& reply) {
    return std::string(reply.data());
}

}  // namespace

bool CData_ViewerDlg::FlashLinkAndPathReady(const std::string& path) {
    if (m_bConnected == 0) {
        ui::ErrorBox(m_host, "Not connected to unit");
        return false;
    }
    if (path.empty()) {
        ui::ErrorBox(m_host, "No Flash file path specified");
        return false;
    }
    return true;
}

void CData_ViewerDlg::LoadFlashFile(const std::string& path, const std::string& addressText) {
    {
        std::lock_guard data(m_mxData);
        m_anDrawKind.fill(0);
    }
    if (!FlashLinkAndPathReady(path)) return;
    // Names are taken in the project folder without moving the process's current directory.
    std::optional<io::TextReader> file =
        io::TextReader::Open(io::ResolveForReading(m_strProjectDir, path), kFlashFileLimit);
    if (!file) {
        ui::ErrorBox(m_host, "Could not Open Flash File");
        return;
    }
    m_bFullRedraw = 1;
    ReaderSink()->RequestRepaint(true);
    std::vector<std::string> lines;
    std::string line;
    while (file->ReadLine(line, kFlashLineLimit, io::TextReader::Overflow::Discard)) {
        // An image's end record closes with a bare CR, and a line may keep a CR of its own.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) {
        ui::ErrorBox(m_host, "Error Reading from file");
        return;
    }
    const unit::FlashPlan plan = unit::PlanFlashLoad(lines, addressText);
    if (!plan.error.empty()) {
        ui::ErrorBox(m_host, plan.error);
        return;
    }
    unit::FlashingScope flashing(m_bFlashing);
    const auto fail = [this](const std::string& message) { ui::ErrorBox(m_host, message); };

    if (plan.kind == unit::FlashKind::Table || plan.kind == unit::FlashKind::HexImage) {
        const bool image = plan.kind == unit::FlashKind::HexImage;
        const auto& enter = links::kCmdFlashProgram;
        const auto& erase = links::kCmdFlashErase;
        // The unit answers this one too. Its answer is waited for and dropped, so that it cannot be
        // taken for the answer to the next command, and the next command's purge cannot cut this one.
        if (SendToUnit(enter.data(), static_cast<int>(enter.size()), 1) != 0)
            return fail("Error Writing to device");
        if (ui::StatusBox(m_host, "Are you sure you want to  Flash Data?", ui::MB_YESNO) != ui::IDYES) return;
        if (SendToUnit(enter.data(), static_cast<int>(enter.size()), 1) != 0)
            return fail("Error Writing to device");
        if (ReplyText(m_szUnitReply).find("FLASH ") == std::string::npos)
            return fail("Error sync with device");
        if (SendToUnit(plan.eraseCommand.data(), static_cast<int>(plan.eraseCommand.size()), 1) != 0)
            return fail("Error Writing to device");
        if (image && ui::StatusBox(m_host, "Erase and Flash Data? \n\r " + ReplyText(m_szUnitReply),
                                   ui::MB_YESNO) != ui::IDYES) {
            return;
        }
        if (SendToUnit(erase.data(), static_cast<int>(erase.size()), 1) != 0 ||
            ReplyText(m_szUnitReply).find("ERASED ") == std::string::npos) {
            return fail("Error in Erase operation");
        }
        if (image) ui::StatusBox(m_host, "Erased Flash Memory");
        for (std::size_t i = 0; i < plan.records.size(); ++i) {
            const std::string& record = plan.records[i];
            const std::string& address = plan.recordAddresses[i];
            ShowFlashProgress("Flash " + address, address, true);
            if (SendToUnit(record.data(), static_cast<int>(record.size()), 1) != 0)
                return fail("Error Writing db %XX to device");
            const std::string reply = ReplyText(m_szUnitReply);
            if (reply.size() < 12 || reply.compare(8, 4, address) != 0)
                return fail("Error Writing to device \n\r " + reply);
        }
        if (SendToUnit(kUnitEndRecord, kUnitEndRecordSize, 0) != 0)
            return fail(image ? "Error finalizing writing to device" : "Error Writing to device");
    } else {
        const bool z16 = plan.kind == unit::FlashKind::OcdZ16;
        if (!(z16 ? Z16OcdEraseAndUnlockFlash() : OcdEraseAndUnlockFlash())) {
            RestoreFlashPort();
            return fail("Error in FLASH init");
        }
        std::uint8_t* buf = m_abFlashBuf.data();
        for (const unit::OcdWrite& write : plan.writes) {
            const std::string digits = unit::AddressDigits(write.address);
            const int count = static_cast<int>(write.data.size());
            int head = 0;
            if (z16) {
                ShowFlashProgress("Flash - " + std::to_string(write.bank) + digits, digits, false);
                for (unsigned b : {0xB0u, 0x01u, 0x00u, static_cast<unsigned>(write.bank), write.address >> 8,
                                   write.address & 0xFFu})
                    buf[head++] = static_cast<std::uint8_t>(b);
            } else {
                ShowFlashProgress("Flash " + std::string(digits.rbegin(), digits.rend()), digits, true);
                for (unsigned b :
                     {0x0Au, write.address >> 8, write.address & 0xFFu, 0x00u, static_cast<unsigned>(count)})
                    buf[head++] = static_cast<std::uint8_t>(b);
            }
            std::memcpy(buf + head, write.data.data(), write.data.size());
            if (FlashLinkTransfer(buf, count + head, count + head + (z16 ? 1 : 0)) != 0) {
                RestoreFlashPort();
                return fail("Error writing data - check FLASH cable");
            }
        }
        if (!z16) {
            // Lock the flash, show its checksum, leave debug mode.
            const std::uint8_t lock[] = {0x08, 0x0F, 0xF8, 0x01, 0x00};
            std::memcpy(buf, lock, sizeof lock);
            if (FlashLinkTransfer(buf, 5, 5) != 0) {
                RestoreFlashPort();
                return fail("Error writing data - check FLASH cable");
            }
            buf[0] = 0x0E;
            if (FlashLinkTransfer(buf, 1, 3) != 0) {
                RestoreFlashPort();
                return fail("Error getting CRC - check FLASH cable");
            }
            char crc[40];
            std::snprintf(crc, sizeof crc, "FLASH CRC: %2d%2d", buf[1], buf[2]);
            ui::StatusBox(m_host, crc);
            buf[0] = 0x04;
            buf[1] = 0x00;
            FlashLinkTransfer(buf, 2, 1);
        }
        RestoreFlashPort();
    }

    ui::StatusBox(m_host, "Loaded Flash: bytes =" + std::to_string(plan.byteTotal));
    m_bFlashing = 0;
    m_nCurPage = 0;
    RefreshPageDisplay();
    std::string title;
    {
        std::lock_guard data(m_mxData);
        m_strStatus2 = " Page 0";
        title = WindowTitle();
    }
    ReaderSink()->SetTitle(title);
}
