/*
 * Turns project table files into flash image files. The fixed table pairs each image with its
 * flash start address and erase range, and ConvertTableToHex reads one table, builds its image
 * with TableToHexImage and commits it. ConvertProjectToHex runs ConvertTableToHex once per image
 * and collects the results.
 */
#include "unit/FlashImageFiles.h"

#include "app/FileCommit.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"
#include "platform/ui/Host.h"
#include "unit/FlashHex.h"

namespace unit {

// Each erase range is "*" plus the start and end pages, with page = address / 0x200. For 0x0800
// that gives pages 04 to 08, which covers the image's 0x800 bytes.
const std::array<FlashImageFile, 14> kFlashImageFiles = {{
    {1804, 1037, "CALTBL00.HEX", 0x0800, "*0408"},
    {1805, 1042, "CALTBL01.HEX", 0x1000, "*080C"},
    {1806, 1045, "CALTBL02.HEX", 0x1800, "*0C10"},
    {1807, 1048, "CALTBL03.HEX", 0x2000, "*1014"},
    {1808, 1051, "CALTBL04.HEX", 0x2800, "*1418"},
    {1809, 1054, "CALTBL05.HEX", 0x3000, "*181C"},
    {1810, 1057, "CALTBL06.HEX", 0x3800, "*1C20"},
    {1811, 1060, "CALTBL07.HEX", 0x4000, "*2024"},
    {1812, 2065, "CALTBL08.HEX", 0x4800, "*2428"},
    {1813, 2055, "CALTBL09.HEX", 0x5000, "*282C"},
    {1814, 2058, "CALTBL10.HEX", 0x5800, "*2C30"},
    {1815, 2061, "CALTBL11.HEX", 0x6000, "*3034"},
    {1817, 1033, "TVLABELS.HEX", 0x6800, "*3438"},
    {1818, 1036, "TVDPAGES.HEX", 0x7000, "*383C"},
}};

const FlashImageFile kOptionsImageFile = {1819, 1186, "TVOPTION.HEX", 0x7800, "*3C40"};

bool ConvertTableToHex(ui::Host& host, const std::string& sourcePath, const std::string& imagePath,
                       unsigned startAddress, const std::string& eraseRange) {
    const std::optional<std::string> source = io::ReadFileBytes(sourcePath);
    if (!source) {
        ui::ErrorBox(host, sourcePath);
        return false;
    }
    // A refused table stops the conversion before anything is written, so any older image stays as
    // it was.
    const HexImageResult image = TableToHexImage(*source, startAddress, eraseRange);
    if (!image.error.empty()) {
        ui::ErrorBox(host, image.error);
        return false;
    }
    io::TextWriter writer;
    writer.Write(image.text);
    if (!writer.Commit(imagePath)) {
        ui::ErrorBox(host, imagePath);
        return false;
    }
    ui::StatusBox(host, "File Converted");
    return true;
}

std::array<bool, 15> ConvertProjectToHex(ui::Host& host, const std::string& projectDir,
                                         const ProjectTableFiles& tables) {
    // Every slot starts false and is set only by its own conversion.
    std::array<bool, 15> done{};
    const auto convert = [&](std::size_t index, const FlashImageFile& image, const char* imageName,
                             const std::string& table) {
        done[index] =
            ConvertTableToHex(host, app::TableFileForReading(projectDir, table),
                              io::JoinPath(projectDir, imageName), image.startAddress, image.eraseRange);
    };
    // A failed conversion does not stop the rest. Each one shows its own boxes, and the labels
    // image takes the project name rather than the table's own name.
    convert(12, kFlashImageFiles[12], kProjectLabelsImageName, tables.labels);
    convert(13, kFlashImageFiles[13], kFlashImageFiles[13].imageName, tables.pages);
    for (std::size_t n = 0; n < 12; ++n)
        convert(n, kFlashImageFiles[n], kFlashImageFiles[n].imageName, tables.cal[n]);
    // The options image has no entry in kFlashImageFiles, so it takes the last slot.
    convert(14, kOptionsImageFile, kOptionsImageFile.imageName, tables.options);
    return done;
}

}  // namespace unit
