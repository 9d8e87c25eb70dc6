#include "platform/gfx/Bmp.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "platform/io/TextFile.h"

namespace gfx {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8);
}
std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

void PutU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::optional<Bitmap> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

// A channel mask of a bit-field file as shift and width; only 8-bit channels are taken.
bool MaskShift(std::uint32_t mask, int& shift) {
    if (mask == 0) return false;
    shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return mask == 0xFFu;
}

}  // namespace

std::optional<Bitmap> DecodeBmp(std::string_view bytes, std::string* error) {
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes.substr(0, 2) != "BM")
        return Fail(error, "not a bitmap file");
    const std::uint32_t pixelOffset = U32(bytes, 10);
    const std::uint32_t headerSize = U32(bytes, 14);
    if (headerSize < kInfoHeaderSize || headerSize > bytes.size() - kFileHeaderSize)
        return Fail(error, "unsupported bitmap header");
    const auto width = static_cast<std::int32_t>(U32(bytes, 18));
    const auto height = static_cast<std::int32_t>(U32(bytes, 22));
    const std::uint32_t bitsPerPixel = U16(bytes, 28);
    const std::uint32_t compression = U32(bytes, 30);
    const std::uint32_t coloursUsed = U32(bytes, 46);
    if (width < 1 || width > Bitmap::kMaxSide || height == 0 || height < -Bitmap::kMaxSide ||
        height > Bitmap::kMaxSide)
        return Fail(error, "bitmap size out of range");
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail(error, "unsupported bits per pixel: " + std::to_string(bitsPerPixel));
    if (!(compression == kBiRgb || (compression == kBiBitfields && bitsPerPixel == 32)))
        return Fail(error, "compressed bitmaps are not supported");

    int redShift = 16, greenShift = 8, blueShift = 0;
    if (compression == kBiBitfields) {
        // The masks follow a 40-byte header and are part of the longer ones.
        const std::size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        if (bytes.size() < masksAt + 12) return Fail(error, "bitmap masks missing");
        if (!MaskShift(U32(bytes, masksAt), redShift) || !MaskShift(U32(bytes, masksAt + 4), greenShift) ||
            !MaskShift(U32(bytes, masksAt + 8), blueShift))
            return Fail(error, "unsupported bitmap masks");
    }

    std::vector<Pixel> palette;
    if (bitsPerPixel == 8) {
        const std::uint32_t entries = coloursUsed == 0 ? 256 : coloursUsed;
        if (entries > 256) return Fail(error, "bitmap palette too large");
        const std::size_t paletteAt = kFileHeaderSize + headerSize;
        if (bytes.size() < paletteAt + 4 * static_cast<std::size_t>(entries))
            return Fail(error, "bitmap palette cut short");
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = paletteAt + 4 * i;
            palette.push_back(MakePixel(static_cast<std::uint8_t>(bytes[at + 2]),
                                        static_cast<std::uint8_t>(bytes[at + 1]),
                                        static_cast<std::uint8_t>(bytes[at])));
        }
    }

    const std::uint64_t rowSize =
        ((static_cast<std::uint64_t>(bitsPerPixel) * static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    if (pixelOffset > bytes.size() || rowSize * static_cast<std::uint64_t>(rows) > bytes.size() - pixelOffset)
        return Fail(error, "bitmap pixel data cut short");

    Bitmap bitmap(width, rows);
    for (int row = 0; row < rows; ++row) {
        const std::size_t rowAt =
            pixelOffset + static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(row);
        Pixel* out = bitmap.Row(topDown ? row : rows - 1 - row);
        for (int x = 0; x < width; ++x) {
            if (bitsPerPixel == 8) {
                const std::uint8_t index =
                    static_cast<std::uint8_t>(bytes[rowAt + static_cast<std::size_t>(x)]);
                out[x] = index < palette.size() ? palette[index] : kBlack;
            } else if (bitsPerPixel == 24) {
                const std::size_t at = rowAt + 3 * static_cast<std::size_t>(x);
                out[x] =
                    MakePixel(static_cast<std::uint8_t>(bytes[at + 2]),
                              static_cast<std::uint8_t>(bytes[at + 1]), static_cast<std::uint8_t>(bytes[at]));
            } else {
                const std::uint32_t value = U32(bytes, rowAt + 4 * static_cast<std::size_t>(x));
                out[x] = MakePixel((value >> redShift) & 0xFF, (value >> greenShift) & 0xFF,
                                   (value >> blueShift) & 0xFF);
            }
        }
    }
    return bitmap;
}

std::optional<Bitmap> LoadBmpFile(const std::string& path, std::string* error) {
    const auto bytes = io::ReadFileBytes(path, kMaxBmpFileBytes);
    if (!bytes) return Fail(error, "cannot read " + path);
    return DecodeBmp(*bytes, error);
}

std::string EncodeBmp24(const Bitmap& bitmap) {
    return EncodeBmp24(bitmap, bitmap.Width(), bitmap.Height());
}

std::string EncodeBmp24(const Bitmap& bitmap, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    const std::uint32_t rowSize = ((24 * w + 31) / 32) * 4;
    const std::uint32_t imageSize = rowSize * h;
    constexpr std::uint32_t kPixelsPerMetre = 100;
    std::string out;
    out.reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
    out += "BM";
    PutU32(out, kFileHeaderSize + kInfoHeaderSize + imageSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, kFileHeaderSize + kInfoHeaderSize);
    PutU32(out, kInfoHeaderSize);
    PutU32(out, w);
    PutU32(out, h);
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, kBiRgb);
    PutU32(out, imageSize);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, kPixelsPerMetre);
    PutU32(out, 0);
    PutU32(out, 0);
    // Black (zero) rows and padding come with the resize; the picture's pixels are written over them.
    const std::size_t header = out.size();
    out.resize(header + imageSize, '\0');
    const int shownW = std::min(width, bitmap.Width()), shownH = std::min(height, bitmap.Height());
    for (int y = 0; y < shownH; ++y) {
        const Pixel* row = bitmap.Row(y);
        auto* to = reinterpret_cast<unsigned char*>(out.data()) + header +
                   static_cast<std::size_t>(height - 1 - y) * rowSize;
        for (int x = 0; x < shownW; ++x, to += 3) {
            to[0] = static_cast<unsigned char>(PixelBlue(row[x]));
            to[1] = static_cast<unsigned char>(PixelGreen(row[x]));
            to[2] = static_cast<unsigned char>(PixelRed(row[x]));
        }
    }
    return out;
}

bool WriteBmp24File(const std::string& path, const Bitmap& bitmap) {
    return io::WriteFileAtomic(path, EncodeBmp24(bitmap));
}

bool WritePngFile(const std::string& path, const Bitmap& bitmap) {
    if (bitmap.IsNull()) return false;
    const QImage image(reinterpret_cast<const uchar*>(bitmap.Data()), bitmap.Width(), bitmap.Height(),
                       bitmap.Width() * 4, QImage::Format_RGB32);
    return image.save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

}  // namespace gfx
