#pragma once
// Flash images made from the project's table files: which table goes to which image file, at which
// flash address and with which erase range, and the conversion itself.
#include <array>
#include <string>

namespace ui {
class Host;
}

namespace unit {

struct FlashImageFile {
    int buttonId;      // the FILES page button that makes it
    int tableFieldId;  // the page's field naming the table
    const char* imageName;
    unsigned startAddress;
    const char* eraseRange;
};
// Calibration tables 0..11, then the display labels and the display pages.
extern const std::array<FlashImageFile, 14> kFlashImageFiles;
// The options image, made only by the project button.
extern const FlashImageFile kOptionsImageFile;
// The project button writes the labels image under this name.
inline constexpr const char* kProjectLabelsImageName = "TVLABLES.HEX";

// Reads the table at sourcePath and writes its "[ZRQHEXFLASH]" image to imagePath (temporary file and
// rename: a failed conversion leaves no partial image and an older image whole). Shows its messages
// (caption "Error", "File Converted" with "Status"); true when the image was written.
bool ConvertTableToHex(ui::Host& host, const std::string& sourcePath, const std::string& imagePath,
                       unsigned startAddress, const std::string& eraseRange);

// The project's table names as the FILES page shows them (bare names in the project folder).
struct ProjectTableFiles {
    std::array<std::string, 12> cal;
    std::string labels, pages, options;
};
// The project button's fifteen conversions in its order (labels, pages, calibration tables 0..11,
// options), each with its own boxes. The result tells which succeeded, indexed as kFlashImageFiles
// with the options image last.
std::array<bool, 15> ConvertProjectToHex(ui::Host& host, const std::string& projectDir,
                                         const ProjectTableFiles& tables);

}  // namespace unit
