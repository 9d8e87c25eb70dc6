/*
 * Reads and writes Windows BMP files. One Decode serves both memory and files through a
 * ByteSource, either a view of bytes already held or a file read piece by piece with pread. Decode
 * checks the headers, builds the palette or channel shifts, then fills a Bitmap with only the
 * requested top-left part, a run of rows at a time. Writing builds the 24-bit headers and then the
 * rows in pieces handed to a sink, which either appends to a string or feeds an atomic file write.
 * PNG output wraps the bitmap's buffer in a QImage.
 */
#include "platform/gfx/Bmp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/io/TextFile.h"

namespace gfx {
namespace {

// Sizes of the file header and of the smallest information header accepted, then the compression
// codes for plain RGB and bit-field masks.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Little-endian: bytes[at] is the low byte, so 0x36 0x00 gives 54. The caller must keep at + 1
// inside the view.
std::uint32_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8);
}
// Two little-endian halves, the low half first.
std::uint32_t U32(std::string_view bytes, std::size_t at) {
    return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

// Appends the low two bytes of value, low byte first, as the header fields need.
void PutU16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Sets the message only when the caller asked for one, and returns the empty result, so each
// failure in Decode is a single return.
std::optional<Bitmap> Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
}

// A channel mask of a bit-field file as shift and width; only 8-bit channels are taken.
bool MaskShift(std::uint32_t mask, int& shift) {
    // Counts trailing zero bits as the shift, then accepts the mask only if exactly eight ones
    // remain. For example, 0x00FF0000 gives shift 16 and true, while 0x0000FFF0 gives shift 4 but
    // leaves 0xFFF, so false.
    if (mask == 0) return false;
    shift = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return mask == 0xFFu;
}

// The bytes of a bitmap file, wherever they are: Get gives `count` bytes at `offset` (within Size()),
// valid until the next call, or null when they cannot be read.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual const char* Get(std::uint64_t offset, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
  public:
    // Get returns a pointer into the caller's bytes and never null. It relies on Decode asking
    // only for ranges already checked against Size().
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    const char* Get(std::uint64_t offset, std::size_t) override { return bytes_.data() + offset; }

  private:
    std::string_view bytes_;
};

// A file read a piece at a time: the pixels go straight into the picture and the file's bytes are
// never whole in memory beside it.
class FileSource : public ByteSource {
  public:
    // Owns fd and closes it in the destructor; copying is deleted so the descriptor is closed
    // once.
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::uint64_t Size() const override { return size_; }
    // Fills the one reusable buffer, so a pointer from an earlier call becomes invalid. pread
    // leaves the file offset alone, so pieces may be read in any order. A read interrupted by a
    // signal is retried, and a short read carries on from where it stopped.
    const char* Get(std::uint64_t offset, std::size_t count) override {
        buffer_.resize(count);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n =
                ::pread(fd_, buffer_.data() + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return nullptr;  // an error, or the file got shorter while it was read
            done += static_cast<std::size_t>(n);
        }
        return buffer_.data();
    }

  private:
    int fd_;
    std::uint64_t size_;
    std::vector<char> buffer_;
};

// The file rows read at a time: a few pieces of this size make up even the largest picture.
constexpr std::size_t kRowPieceBytes = 64 * 1024;

// readError is the message for a read that fails after the size checks pass. The memory source
// never fails a read, so DecodeBmp passes an empty one.
std::optional<Bitmap> Decode(ByteSource& source, BmpPart part, std::string* error,
                             const std::string& readError) {
    const std::uint64_t size = source.Size();
    // Both headers must fit before any field is read, so at least 54 bytes are needed.
    if (size < kFileHeaderSize + kInfoHeaderSize) return Fail(error, "not a bitmap file");
    const char* head = source.Get(0, kFileHeaderSize + kInfoHeaderSize);
    if (!head) return Fail(error, readError);
    const std::string_view bytes(head, kFileHeaderSize + kInfoHeaderSize);
    if (bytes.substr(0, 2) != "BM") return Fail(error, "not a bitmap file");
    // Offset 10 holds where the pixels start and offset 14 holds the information header's own
    // size. A longer header is accepted and its extra fields are ignored, but it must still fit in
    // the file.
    const std::uint32_t pixelOffset = U32(bytes, 10);
    const std::uint32_t headerSize = U32(bytes, 14);
    if (headerSize < kInfoHeaderSize || headerSize > size - kFileHeaderSize)
        return Fail(error, "unsupported bitmap header");
    // Signed width and height sit at 18 and 22, the bit count at 28, the compression at 30 and the
    // palette count at 46.
    const auto width = static_cast<std::int32_t>(U32(bytes, 18));
    const auto height = static_cast<std::int32_t>(U32(bytes, 22));
    const std::uint32_t bitsPerPixel = U16(bytes, 28);
    const std::uint32_t compression = U32(bytes, 30);
    const std::uint32_t coloursUsed = U32(bytes, 46);
    // A negative height means rows are stored top down; for example, -100 gives 100 rows with the
    // first one at the top.
    if (width < 1 || width > Bitmap::kMaxSide || height == 0 || height < -Bitmap::kMaxSide ||
        height > Bitmap::kMaxSide)
        return Fail(error, "bitmap size out of range");
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return Fail(error, "unsupported bits per pixel: " + std::to_string(bitsPerPixel));
    // Bit fields are taken only with 32 bits per pixel; every other compression is refused.
    if (!(compression == kBiRgb || (compression == kBiBitfields && bitsPerPixel == 32)))
        return Fail(error, "compressed bitmaps are not supported");

    // The default shifts read each 32-bit value as 0x00RRGGBB, which is the stored byte order
    // blue, green, red.
    int redShift = 16, greenShift = 8, blueShift = 0;
    if (compression == kBiBitfields) {
        // The masks follow a 40-byte header and are part of the longer ones.
        const std::size_t masksAt = kFileHeaderSize + kInfoHeaderSize;
        // Each mask must be one whole byte lane, such as 0x0000FF00 for green; the masks are read
        // in the order red, green, blue.
        if (size < masksAt + 12) return Fail(error, "bitmap masks missing");
        const char* masks = source.Get(masksAt, 12);
        if (!masks) return Fail(error, readError);
        const std::string_view m(masks, 12);
        if (!MaskShift(U32(m, 0), redShift) || !MaskShift(U32(m, 4), greenShift) ||
            !MaskShift(U32(m, 8), blueShift))
            return Fail(error, "unsupported bitmap masks");
    }

    std::vector<Pixel> palette;
    if (bitsPerPixel == 8) {
        // A count of 0 means the full 256 entries. More than 256 is refused, since an 8-bit index
        // cannot reach the rest.
        const std::uint32_t entries = coloursUsed == 0 ? 256 : coloursUsed;
        if (entries > 256) return Fail(error, "bitmap palette too large");
        // The palette follows the information header at whatever size it declared. Each entry is 4
        // bytes: blue, green, red and one unused.
        const std::size_t paletteAt = kFileHeaderSize + headerSize;
        if (size < paletteAt + 4 * static_cast<std::size_t>(entries))
            return Fail(error, "bitmap palette cut short");
        const char* table = source.Get(paletteAt, 4 * static_cast<std::size_t>(entries));
        if (!table) return Fail(error, readError);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const char* at = table + 4 * i;
            palette.push_back(MakePixel(static_cast<std::uint8_t>(at[2]), static_cast<std::uint8_t>(at[1]),
                                        static_cast<std::uint8_t>(at[0])));
        }
    }

    // Each row is padded to a multiple of 4 bytes. For example, width 10 at 24 bits is 240 bits,
    // (240 + 31) / 32 = 8 words, so 32 bytes.
    const std::uint64_t rowSize =
        ((static_cast<std::uint64_t>(bitsPerPixel) * static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    // Every row of the file must be present even when only part is made, so a cut-short file fails
    // whatever part is asked. The check uses 64 bits and a subtraction so that large values do not
    // wrap.
    if (pixelOffset > size || rowSize * static_cast<std::uint64_t>(rows) > size - pixelOffset)
        return Fail(error, "bitmap pixel data cut short");

    // Only the part asked for is made: the top rows, the left columns.
    const int outWidth = std::min(width, std::max(part.width, 1));
    // A part of 0 or less still asks for at least one row and one column.
    const int outRows = std::min(rows, std::max(part.height, 1));
    // This pixel bound applies to what is made, not to the size the file declares.
    if (static_cast<std::uint64_t>(outWidth) * static_cast<std::uint64_t>(outRows) > kMaxBmpPixels)
        return Fail(error, "bitmap too large");
    Bitmap bitmap(outWidth, outRows);
    // The file rows holding them, a run of whole rows at a time.
    const int fileFirst = topDown ? 0 : rows - outRows;
    // Rows per read, at least one even when a single row exceeds the piece size. For example, a
    // 4096-wide 32-bit row is 16384 bytes, giving 4 rows per piece.
    const int perPiece = static_cast<int>(std::max<std::uint64_t>(1, kRowPieceBytes / rowSize));
    // In a bottom-up file the picture's top rows are the file's last rows, so reading starts at
    // rows - outRows; with 100 rows and 10 asked, file rows 90 to 99 are read.
    for (int first = fileFirst; first < fileFirst + outRows; first += perPiece) {
        const int count = std::min(perPiece, fileFirst + outRows - first);
        const char* piece = source.Get(pixelOffset + rowSize * static_cast<std::uint64_t>(first),
                                       static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(count));
        if (!piece) return Fail(error, readError);
        for (int i = 0; i < count; ++i) {
            const int fileRow = first + i;
            const std::string_view row(
                piece + static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(i),
                static_cast<std::size_t>(rowSize));
            // In a bottom-up file, file row r is picture row rows - 1 - r. Starting at rows -
            // outRows, this lands in 0 to outRows - 1, last file row first.
            Pixel* out = bitmap.Row(topDown ? fileRow : rows - 1 - fileRow);
            for (int x = 0; x < outWidth; ++x) {
                if (bitsPerPixel == 8) {
                    // An index past a palette shorter than 256 entries draws black.
                    const std::uint8_t index = static_cast<std::uint8_t>(row[static_cast<std::size_t>(x)]);
                    out[x] = index < palette.size() ? palette[index] : kBlack;
                } else if (bitsPerPixel == 24) {
                    const std::size_t at = 3 * static_cast<std::size_t>(x);
                    // 24-bit pixels are stored blue, green, red.
                    out[x] =
                        MakePixel(static_cast<std::uint8_t>(row[at + 2]),
                                  static_cast<std::uint8_t>(row[at + 1]), static_cast<std::uint8_t>(row[at]));
                } else {
                    // Each channel comes out of the 32-bit value by the shifts taken from the
                    // masks, or by the defaults.
                    const std::uint32_t value = U32(row, 4 * static_cast<std::size_t>(x));
                    out[x] = MakePixel((value >> redShift) & 0xFF, (value >> greenShift) & 0xFF,
                                       (value >> blueShift) & 0xFF);
                }
            }
        }
    }
    return bitmap;
}

}  // namespace

// The bytes must stay alive during the call; the whole input is treated as the file.
std::optional<Bitmap> DecodeBmp(std::string_view bytes, std::string* error, BmpPart part) {
    MemorySource source(bytes);
    return Decode(source, part, error, "");
}

std::optional<Bitmap> LoadBmpFile(const std::string& path, std::string* error, BmpPart part) {
    struct stat info {};
    const int fd = io::OpenRegularFile(path, &info);
    if (fd < 0) return Fail(error, "cannot read " + path);
    // The size is taken from the stat info of the open. From here on FileSource owns fd, so every
    // return below closes it.
    FileSource source(fd, static_cast<std::uint64_t>(info.st_size));
    // A file over the limit is refused before any pixel byte is read, with the same message as a
    // failed open.
    if (source.Size() > kMaxBmpFileBytes) return Fail(error, "cannot read " + path);
    return Decode(source, part, error, "cannot read " + path);
}

namespace {

// EncodeBmp24's bytes handed to `put` in pieces of a few rows (file order: the bottom row first).
bool PutBmp24(const Bitmap& bitmap, int width, int height, const io::ByteSink& put) {
    // Negative sizes become 0; a zero width gives rowSize 0 and a file of headers only.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // Rows are padded to 4 bytes; for example, width 3 is 9 bytes of pixels, stored as 12.
    const std::uint32_t rowSize = ((24 * w + 31) / 32) * 4;
    const std::uint32_t imageSize = rowSize * h;
    constexpr std::uint32_t kPixelsPerMetre = 100;
    std::string out;
    out += "BM";
    // The header fields in file order are: total size, two reserved zeros, pixel offset 54, header
    // size 40, width, and a positive height meaning bottom-up. Then come 1 plane, 24 bits, no
    // compression, the image size, the resolution both ways, and 0 for the colours used and
    // important.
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
    // A sink that returns false stops the write at once, and the false is passed back.
    if (!put(out)) return false;
    if (rowSize == 0) return true;
    // Rows are grouped as in the reader: pieces of about 64 KiB, with at least one row each.
    const int perPiece = static_cast<int>(std::max<std::size_t>(1, kRowPieceBytes / rowSize));
    // Only the overlap of the requested size and the bitmap gets pixels; rows and columns outside
    // it stay black.
    const int shownW = std::min(width, bitmap.Width()), shownH = std::min(height, bitmap.Height());
    for (int first = 0; first < height; first += perPiece) {
        const int count = std::min(perPiece, height - first);
        // Black (zero) rows and padding come with the assign; the picture's pixels are written over them.
        out.assign(static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(count), '\0');
        for (int i = 0; i < count; ++i) {
            // File order is bottom row first, so row i of the run starting at first is picture row
            // height - 1 - (first + i). With height 5 and first 0, that gives rows 4, 3, 2, 1, 0.
            const int y = height - 1 - (first + i);
            // A row beyond the bitmap's height keeps the zeros of the assign.
            if (y >= shownH) continue;
            const Pixel* row = bitmap.Row(y);
            auto* to = reinterpret_cast<unsigned char*>(out.data()) + static_cast<std::size_t>(i) * rowSize;
            for (int x = 0; x < shownW; ++x, to += 3) {
                // Written blue, green, red, the same order the reader expects.
                to[0] = static_cast<unsigned char>(PixelBlue(row[x]));
                to[1] = static_cast<unsigned char>(PixelGreen(row[x]));
                to[2] = static_cast<unsigned char>(PixelRed(row[x]));
            }
        }
        if (!put(out)) return false;
    }
    return true;
}

}  // namespace

std::string EncodeBmp24(const Bitmap& bitmap) {
    return EncodeBmp24(bitmap, bitmap.Width(), bitmap.Height());
}

// The sink appends every piece and never refuses one, so the string holds the whole file.
std::string EncodeBmp24(const Bitmap& bitmap, int width, int height) {
    std::string bytes;
    PutBmp24(bitmap, width, height, [&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool WriteBmp24File(const std::string& path, const Bitmap& bitmap) {
    return WriteBmp24File(path, bitmap, bitmap.Width(), bitmap.Height());
}

bool WriteBmp24File(const std::string& path, const Bitmap& bitmap, int width, int height,
                    io::Durability durability) {
    // PutBmp24 writes into the sink it is handed, so the encoded file is never whole in memory;
    // its false becomes this call's result.
    return io::WriteFileAtomic(
        path, [&](const io::ByteSink& put) { return PutBmp24(bitmap, width, height, put); }, durability);
}

bool WritePngFile(const std::string& path, const Bitmap& bitmap) {
    // A null bitmap has no pixels to wrap, so it fails before Qt is asked.
    if (bitmap.IsNull()) return false;
    // The QImage wraps the bitmap's buffer in the RGB32 layout Bitmap keeps. The bitmap outlives
    // the image, since both live only in this call.
    const QImage image(reinterpret_cast<const uchar*>(bitmap.Data()), bitmap.Width(), bitmap.Height(),
                       bitmap.Width() * 4, QImage::Format_RGB32);
    return image.save(QString::fromLocal8Bit(path.c_str()), "PNG");
}

}  // namespace gfx
