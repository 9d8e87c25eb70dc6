// libFuzzer target for the table reader: any bytes as a table file, through the text-mode read and the
// parse into table images of the sizes the program reads (a short section, options, calibration).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/TableFile.h"
#include "platform/io/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static std::array<std::uint8_t, 4096> image;
    for (std::size_t length : {std::size_t{16}, std::size_t{512}, image.size()}) {
        image.fill(0xA5);
        const app::TableParseResult result = app::ParseTableFile(bytes, std::span(image.data(), length));
        // Bytes past the image given are never touched.
        for (std::size_t i = length; i < image.size(); ++i)
            if (image[i] != 0xA5) std::abort();
        if (result.dataLines < 0 || result.linesPastImage > result.dataLines) std::abort();
        (void)app::TableParseMessage(result, "t.txt");
    }
    const std::string text = io::TextModeDecode(bytes);
    image.fill(0);
    (void)app::ParseTableFile(text, image);
    return 0;
}
