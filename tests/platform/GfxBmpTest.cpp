// The 24-bit writer byte for byte, and reading the bitmap kinds themes come in.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/gfx/Bmp.h"
#include "platform/io/TextFile.h"
#include "support/TempDir.h"

namespace {

using gfx::Bitmap;
using gfx::MakePixel;

// Packs the low 16 bits little-endian, low byte first: U16(0x0136) gives the bytes 0x36 then 0x01,
// matching BMP header fields.
std::string U16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
// Builds a 32-bit little-endian field from two U16 halves, low half first, so U32(78) is 78, 0, 0,
// 0.
std::string U32(std::uint32_t value) {
    return U16(value & 0xFFFF) + U16(value >> 16);
}

// Only three pixels are set; the rest stay at the Bitmap default, which the expected bytes show as
// zero.
TEST(GfxBmpWriter, HeaderAndPaddedBottomUpRows) {
    Bitmap bitmap(3, 2);
    bitmap.Set(0, 0, MakePixel(0x11, 0x22, 0x33));
    bitmap.Set(2, 0, MakePixel(0x44, 0x55, 0x66));
    bitmap.Set(1, 1, MakePixel(0x77, 0x88, 0x99));
    // The 54 header bytes are the 14-byte file header plus the 40-byte info header; 3 pixels × 3
    // bytes = 9 bytes, padded to 12 per row, and 2 rows give 24, so the file is 78 bytes.
    const std::string expected = "BM" + U32(54 + 24) + U16(0) + U16(0) + U32(54) +  // file header
                                 U32(40) + U32(3) + U32(2) + U16(1) + U16(24) + U32(0) + U32(24) + U32(100) +
                                 U32(100) + U32(0) + U32(0) +
                                 // bottom row first, blue green red, 9 bytes + 3 zero bytes of padding
                                 std::string("\0\0\0\x99\x88\x77\0\0\0\0\0\0", 12) +
                                 std::string("\x33\x22\x11\0\0\0\x66\x55\x44\0\0\0", 12);
    EXPECT_EQ(gfx::EncodeBmp24(bitmap), expected);
}

TEST(GfxBmpWriter, RowPaddingAndSnapshotSize) {
    for (int width : {1, 2, 3, 4, 5}) {
        const std::string bytes = gfx::EncodeBmp24(Bitmap(width, 1));
        // Each row is rounded up to a multiple of 4 bytes: width 1 gives (24+31)/32×4 = 4, width 5
        // gives (120+31)/32×4 = 16.
        const std::size_t rowSize = ((24 * width + 31) / 32) * 4;
        EXPECT_EQ(bytes.size(), 54 + rowSize) << width;
        // Offset 34 holds the image size field, which must equal the padded row size for a one-row
        // picture.
        EXPECT_EQ(bytes.substr(34, 4), U32(static_cast<std::uint32_t>(rowSize))) << width;
    }
    // The web snapshot of the 1200 x 350 canvas.
    const std::string snapshot = gfx::EncodeBmp24(Bitmap(1200, 350));
    // 1200 × 3 = 3600 bytes per row is already a multiple of 4, so 3600 × 350 = 1,260,000 pixel
    // bytes plus 54 header bytes.
    EXPECT_EQ(snapshot.size(), 1260054u);
    // Offset 2 is the whole-file size field.
    EXPECT_EQ(snapshot.substr(2, 4), U32(1260054));
    EXPECT_EQ(snapshot.substr(34, 4), U32(1260000));
}

// A picture whose every pixel tells where it is.
Bitmap Pattern(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.Set(x, y, MakePixel(x * 7, y * 3, x ^ y));
    return bitmap;
}

TEST(GfxBmpWriter, FileIsReplacedWhole) {
    TempDir dir;
    const std::string path = dir.File("web.bmp");
    Bitmap bitmap(5, 3, MakePixel(1, 2, 3));
    ASSERT_TRUE(gfx::WriteBmp24File(path, bitmap));
    EXPECT_EQ(io::ReadFileBytes(path), gfx::EncodeBmp24(bitmap));
    // The "missing" directory does not exist, so the open fails and the writer must report false.
    EXPECT_FALSE(gfx::WriteBmp24File(dir.File("missing/web.bmp"), bitmap));

    // Written a few rows at a time, a picture of many such pieces comes out as the encoder's bytes, in
    // a frame larger or smaller than the picture too.
    const Bitmap large = Pattern(700, 130);
    for (const auto& [width, height] : {std::pair{700, 130}, {1001, 301}, {333, 77}}) {
        // The frame sizes cover exactly the picture, larger than it in both directions, and
        // smaller than it.
        ASSERT_TRUE(gfx::WriteBmp24File(path, large, width, height));
        EXPECT_EQ(io::ReadFileBytes(path, gfx::kMaxBmpFileBytes), gfx::EncodeBmp24(large, width, height))
            << width << " x " << height;
    }
}

// A hand-made 2 x 2 file: top-left red, top-right green, bottom-left blue, bottom-right white.
std::string TinyBmp(int bits, bool topDown) {
    // Row bytes padded to 4: 8 bits gives 4, 24 bits gives 8, 32 bits gives 8.
    const std::uint32_t rowSize = ((bits * 2 + 31) / 32) * 4;
    // Only the 8-bit kind carries a palette: four entries of four bytes each.
    const std::uint32_t paletteSize = bits == 8 ? 4 * 4 : 0;
    const std::uint32_t offset = 54 + paletteSize;
    // A negative height marks top-down rows; the colours-used field at offset 46 is 4 for the
    // palette kind and 0 otherwise.
    std::string out = "BM" + U32(offset + 2 * rowSize) + U32(0) + U32(offset) + U32(40) + U32(2) +
                      U32(topDown ? static_cast<std::uint32_t>(-2) : 2) + U16(1) +
                      U16(static_cast<std::uint32_t>(bits)) + U32(0) + U32(2 * rowSize) + U32(0) + U32(0) +
                      U32(bits == 8 ? 4 : 0) + U32(0);
    // Palette (blue, green, red, 0): 0 red, 1 green, 2 blue, 3 white.
    if (bits == 8) out += std::string("\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 16);
    // Each entry is one pixel as a blue, green, red triple, laid out as the palette comment
    // describes.
    const std::string top[2] = {std::string("\0\0\xFF", 3), std::string("\0\xFF\0", 3)};
    const std::string bottom[2] = {std::string("\xFF\0\0", 3), std::string("\xFF\xFF\xFF", 3)};
    auto row = [&](const std::string* pixels, int firstIndex) {
        std::string bytes;
        for (int x = 0; x < 2; ++x) {
            // An 8-bit row stores palette indices: the top row uses 0 and 1, the bottom row 2 and
            // 3, which name the same colours as the direct pixels.
            if (bits == 8)
                bytes += static_cast<char>(firstIndex + x);
            else
                bytes += pixels[x] + (bits == 32 ? std::string("\x7F", 1) : "");
        }
        // Pads the row with zeros to the 4-byte boundary computed above.
        bytes.resize(rowSize, '\0');
        return bytes;
    };
    // A bottom-up file stores the bottom row first.
    out += topDown ? row(top, 0) + row(bottom, 2) : row(bottom, 2) + row(top, 0);
    return out;
}

TEST(GfxBmpReader, ReadsEightTwentyFourAndThirtyTwoBitsBothRowOrders) {
    for (int bits : {8, 24, 32}) {
        for (bool topDown : {false, true}) {
            std::string error;
            const auto bitmap = gfx::DecodeBmp(TinyBmp(bits, topDown), &error);
            ASSERT_TRUE(bitmap) << bits << " " << topDown << ": " << error;
            EXPECT_EQ(bitmap->Width(), 2);
            EXPECT_EQ(bitmap->Height(), 2);
            // Whatever the storage order, At(0, 0) must be the top-left pixel.
            EXPECT_EQ(bitmap->At(0, 0), MakePixel(255, 0, 0)) << bits << " " << topDown;
            EXPECT_EQ(bitmap->At(1, 0), MakePixel(0, 255, 0)) << bits << " " << topDown;
            EXPECT_EQ(bitmap->At(0, 1), MakePixel(0, 0, 255)) << bits << " " << topDown;
            EXPECT_EQ(bitmap->At(1, 1), MakePixel(255, 255, 255)) << bits << " " << topDown;
        }
    }
}

TEST(GfxBmpReader, ReadsWhatTheWriterWrote) {
    Bitmap bitmap(7, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) bitmap.Set(x, y, MakePixel(x * 30, y * 80, x + y));
    // The decoder's result must compare equal to the original picture, so the writer and reader
    // agree on row order and channel order.
    EXPECT_EQ(gfx::DecodeBmp(gfx::EncodeBmp24(bitmap)), bitmap);
}

// The writer's bottom-up file turned into the same picture stored top-down.
std::string TopDown(const std::string& bottomUp, int height) {
    // Every byte after the 54-byte header is a row, so for the 300 × 260 picture each row is 900
    // bytes.
    const std::size_t rowSize = (bottomUp.size() - 54) / static_cast<std::size_t>(height);
    // Keeps bytes 0–21 (up to and including the width), writes the negated height at offset 22,
    // and keeps header bytes 26–53.
    std::string out =
        bottomUp.substr(0, 22) + U32(static_cast<std::uint32_t>(-height)) + bottomUp.substr(26, 28);
    // Reverses the row order so the top row comes first.
    for (int row = height - 1; row >= 0; --row) out += bottomUp.substr(54 + row * rowSize, rowSize);
    return out;
}

TEST(GfxBmpReader, APartIsTheTopLeftOfThePictureFromBytesOrFile) {
    TempDir dir;
    // Large enough to be read from a file in several pieces.
    const Bitmap picture = Pattern(300, 260);
    const std::string bottomUp = gfx::EncodeBmp24(picture);
    // An empty part means the whole picture, a part larger than the picture is clipped to it, and
    // a zero or negative size still yields one pixel.
    const struct {
        gfx::BmpPart part;
        Bitmap expected;
    } parts[] = {
        {{}, picture},
        {{300, 260}, picture},
        {{1000, 1000}, picture},
        {{120, 260}, picture.Crop({0, 0, 120, 260})},
        {{300, 45}, picture.Crop({0, 0, 300, 45})},
        {{1, 1}, picture.Crop({0, 0, 1, 1})},
        {{0, -5}, picture.Crop({0, 0, 1, 1})},  // at least one pixel
    };
    for (const auto& [name, bytes] :
         {std::pair{"bottom-up", bottomUp}, {"top-down", TopDown(bottomUp, 260)}}) {
        dir.Write(name, bytes);
        for (const auto& c : parts) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.part.width) + " x " +
                         std::to_string(c.part.height));
            // Decoding from memory and loading from disk must give the same cropped picture for
            // both row orders.
            EXPECT_EQ(gfx::DecodeBmp(bytes, nullptr, c.part), c.expected);
            EXPECT_EQ(gfx::LoadBmpFile(dir.File(name), nullptr, c.part), c.expected);
        }
    }
    // The small hand-made kinds: palette and 32 bits too.
    for (int bits : {8, 24, 32})
        for (bool topDown : {false, true}) {
            // value() throws if decoding fails, so a broken tiny file stops this loop instead of
            // comparing against nothing.
            const Bitmap whole = gfx::DecodeBmp(TinyBmp(bits, topDown)).value();
            for (const gfx::BmpPart part : {gfx::BmpPart{1, 2}, {2, 1}, {1, 1}})
                EXPECT_EQ(gfx::DecodeBmp(TinyBmp(bits, topDown), nullptr, part),
                          whole.Crop({0, 0, part.width, part.height}))
                    << bits << " " << topDown << " " << part.width << " x " << part.height;
        }
}

TEST(GfxBmpReader, RefusesBrokenFilesWithAReason) {
    const std::string good = TinyBmp(24, false);
    // Each case overwrites bytes of a valid 24-bit file at a header offset: 10 pixel offset, 18
    // width, 22 height, 28 bits per pixel, 30 compression, 46 colours used.
    auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", patched(0, "XX")},
        {"cut in the header", good.substr(0, 40)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"pixel offset past the end", patched(10, U32(0x7FFFFFF0))},
        {"zero width", patched(18, U32(0))},
        {"huge height", patched(22, U32(0x7FFFFFFF))},
        {"most negative height", patched(22, U32(0x80000000))},
        {"16 bits", patched(28, U16(16))},
        {"run-length compressed", patched(30, U32(1))},
        {"palette of 300", patched(28, U16(8)).replace(46, 4, U32(300))},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string error;
        // Every refusal must come with a non-empty reason.
        EXPECT_FALSE(gfx::DecodeBmp(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Read from a file a piece at a time, the same file gets the same answer.
        dir.Write("broken.bmp", c.bytes);
        std::string fromFile;
        EXPECT_FALSE(gfx::LoadBmpFile(dir.File("broken.bmp"), &fromFile)) << c.what;
        // The reason from reading the file piece by piece must match the one from decoding the
        // bytes in memory, word for word.
        EXPECT_EQ(fromFile, error) << c.what;
    }
    std::string error;
    EXPECT_FALSE(gfx::LoadBmpFile("/nonexistent/theme.bmp", &error));
    // The message for an unreadable file must include the file's name.
    EXPECT_NE(error.find("theme.bmp"), std::string::npos);

    // An 8-bit picture of 8192 x 8000 fits the largest file but would decode to four times its bytes:
    // refused before a pixel is read (the file is sparse).
    std::string huge = patched(10, U32(54 + 1024));
    huge.replace(18, 4, U32(8192)).replace(22, 4, U32(8000)).replace(28, 2, U16(8)).replace(46, 4, U32(0));
    dir.Write("huge.bmp", huge);
    // Extends the file to 54 + 1024 + 65,536,000 bytes without writing them; decoded at four bytes
    // per pixel this would take 262,144,000 bytes.
    std::filesystem::resize_file(dir.File("huge.bmp"), 54 + 1024 + 8192ull * 8000);
    error.clear();
    EXPECT_FALSE(gfx::LoadBmpFile(dir.File("huge.bmp"), &error));
    // The size check must fire from the header alone, with a message naming the size.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
