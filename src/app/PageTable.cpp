/*
 * Writes the page definitions table file. WritePageDefinitionTable applies the display type's kind
 * rule to the live page table under the data lock and takes a copy. FormatPageDefinitionTable
 * turns that copy into text: a header, the kind bytes, the cell bytes, the NMEA block, then demo
 * data that is either copied from DemoData.txt or generated. The text is then committed to the
 * target file, and a short demo file is reported only when the target could be opened.
 */
#include "app/PageTable.h"

#include <cstdio>

#include "app/FileCommit.h"
#include "app/TableFile.h"
#include "platform/io/Paths.h"

namespace app {

namespace {

// One table line per byte: value 0x1A with comment "X" gives "db %1A;X \n". The buffer holds the
// two hex digits and the terminating NUL.
std::string ByteLine(std::uint8_t value, const std::string& comment) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", value);
    return std::string("db %") + hex + ";" + comment + " \n";
}

// Pads to two digits: 3 gives "03". Values above 99 keep all their digits.
std::string Two(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// Row 16 is the NMEA block. Other rows are padded to six characters, so row 3 gives "PPOS3 " and
// row 12 gives "PPOS12".
std::string RowName(int row) {
    if (row == 16) return "NMEA ";
    std::string name = "PPOS" + std::to_string(row);
    name.resize(6, ' ');
    return name;
}

}  // namespace

void ApplyPageKindRule(CData_ViewerDlg::PageImage& image, int displayType, bool sync) {
    const bool markedKinds = displayType == 4 || displayType == 8;
    const int pages = sync ? 8 : 16;
    for (int p = 0; p < pages; ++p) {
        // For example, 0x23 becomes 0x33 under display type 4 or 8, and 0x03 under any other type.
        // When synchronised, pages 8..15 keep their bytes.
        for (std::uint8_t& kind : image.kind[p]) kind = markedKinds ? (kind | 0x10) : (kind & 0x0F);
    }
}

std::string FormatPageDefinitionTable(const CData_ViewerDlg::PageImage& image, bool sync,
                                      io::TextReader* demo, DemoDataResult* result) {
    std::string text = "[TABLE][7000][1][512]\n";
    auto kindLines = [&](int pages, const std::string& display) {
        for (int p = 0; p < pages; ++p) {
            for (int s = 0; s < 16; ++s)
                text += ByteLine(image.kind[p][s], display + Two(s) + "-PAGE " + Two(p));
        }
    };
    auto cellLines = [&](int pages, const std::string& position) {
        for (int p = 0; p < pages; ++p) {
            for (int s = 0; s < 16; ++s)
                text += ByteLine(image.cell[p][s], position + Two(s) + " - " + RowName(p));
        }
    };
    auto nmeaLines = [&](const std::string& position) {
        for (int s = 0; s < 16; ++s) text += ByteLine(image.nmea[s], position + Two(s) + " - " + RowName(16));
    };
    // Synchronised output writes the kind and cell bytes of pages 0..7 twice, labelled 0 and 1.
    // The NMEA block follows under the position 1 label.
    if (sync) {
        kindLines(8, "DISPLAY 0 ");
        kindLines(8, "DISPLAY 1 ");
        cellLines(8, "POSITION 0 ");
        cellLines(8, "POSITION 1 ");
        nmeaLines("POSITION 1 ");
    } else {
        kindLines(16, "DISPLAY  ");
        cellLines(16, "POSITION ");
        nmeaLines("POSITION ");
    }

    DemoDataResult outcome = DemoDataResult::Generated;
    if (!demo) {
        // Generated demo data is 64 x 17 = 1088 lines with value 4*r. The largest, 4*63 = 252,
        // still fits in a byte.
        for (int r = 0; r < 64; ++r) {
            for (int i = 0; i < 17; ++i) {
                text += ByteLine(static_cast<std::uint8_t>(4 * r),
                                 "DEMO DATA " + Two(i) + " - CHAN " + std::to_string(i));
            }
        }
    } else {
        // The unit's demo block is copied as the file holds it: one header line, then 64 x 17 lines,
        // each read as table lines are read (at most 79 characters at a time, so a line of the 78 a
        // table line may hold comes whole).
        std::string line;
        outcome = DemoDataResult::Copied;
        // A file with no first line counts as short, and no demo lines are added.
        if (!demo->Fgets(line, kTableReadBuffer)) {
            outcome = DemoDataResult::ShortFile;
        } else {
            for (int n = 0; n < 64 * 17; ++n) {
                if (!demo->Fgets(line, kTableReadBuffer)) {
                    outcome = DemoDataResult::ShortFile;
                    break;
                }
                text += line;
            }
        }
    }
    if (result) *result = outcome;
    return text;
}

}  // namespace app

bool CData_ViewerDlg::WritePageDefinitionTable() {
    // An empty name is refused before the kind rule runs, so the page table is left untouched.
    if (m_strPageDescFile.empty()) {
        m_host.MessageBox("Not a valid file name", "Error8");
        return false;
    }
    const std::string target = app::TableFileForWriting(m_strProjectDir, m_strPageDescFile);
    std::optional<io::TextReader> demo;
    // If DemoData.txt is missing or cannot be opened, demo is empty and the demo block is
    // generated instead.
    if (auto found = io::FindInFolder(m_strProjectDir, "DemoData.txt")) demo = io::TextReader::Open(*found);
    // The kind bytes are rewritten under the data lock the readers read them under; the file is built
    // from a copy afterwards.
    PageImage image;
    bool sync = false;
    {
        std::lock_guard lock(m_mxData);
        sync = m_bDisplaySync != 0;
        // The rule rewrites m_tblPages itself, so the changed kind bytes stay in memory even if
        // the write fails.
        app::ApplyPageKindRule(m_tblPages, m_nDisplayType, sync);
        image = m_tblPages;
    }
    app::DemoDataResult demoResult{};
    const std::string text =
        app::FormatPageDefinitionTable(image, sync, demo ? &*demo : nullptr, &demoResult);
    io::TextWriter out;
    out.Write(text);
    const auto committed = app::CommitTextFile(out, target);
    // The short demo file is reported only when the target was opened. The result returned is the
    // commit's, so a short demo file alone does not make the write fail.
    if (committed != app::CommitResult::CannotOpen && demoResult == app::DemoDataResult::ShortFile)
        ui::ErrorBox(m_host, "Error Reading from Demo Data file");
    return app::ReportCommit(m_host, committed);
}
