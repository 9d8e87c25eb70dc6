#pragma once
// The page definitions table file: gauge kinds and cells of the 16 pages, the NMEA 0183 output block and
// the unit's demo data.
#include <optional>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "platform/io/TextFile.h"

namespace app {

enum class DemoDataResult { Generated, Copied, ShortFile };

// Builds the file text (lines end in '\n') from image, applying the display type's rule to the kind
// bytes in image. Demo data is copied from demo when given (its first line skipped), else generated.
// A demo file that ends early leaves the text ending after the last line it gave.
std::string FormatPageDefinitionTable(CData_ViewerDlg::PageImage& image, int displayType, bool sync,
                                      io::TextReader* demo, DemoDataResult* result = nullptr);

}  // namespace app
