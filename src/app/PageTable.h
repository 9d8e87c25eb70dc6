#pragma once
// The page definitions table file: gauge kinds and cells of the 16 pages, the NMEA 0183 output block and
// the unit's demo data.
#include <optional>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "platform/io/TextFile.h"

namespace app {

enum class DemoDataResult { Generated, Copied, ShortFile };

// The display type's rule on the kind bytes of the pages the file holds (0..7 when synchronised, else
// all 16): display types 4 and 8 mark them with 0x10, the others clear the high nibble.
void ApplyPageKindRule(CData_ViewerDlg::PageImage& image, int displayType, bool sync);

// Builds the file text (lines end in '\n') from image, whose kind bytes the rule has already been
// applied to. Demo data is copied from demo when given (its first line skipped), else generated.
// A demo file that ends early leaves the text ending after the last line it gave.
std::string FormatPageDefinitionTable(const CData_ViewerDlg::PageImage& image, bool sync,
                                      io::TextReader* demo, DemoDataResult* result = nullptr);

}  // namespace app
