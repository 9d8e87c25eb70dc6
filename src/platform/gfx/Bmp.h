#pragma once
// Windows bitmap files: reading the uncompressed kinds themes use, and the exact 24-bit writer of the
// web snapshot. Bytes in and out are std::string holding the file's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Bitmap.h"
#include "platform/io/TextFile.h"

namespace gfx {

// How much of a picture to make: its top-left part of at most width x height pixels (the whole picture
// when it is no larger). A canvas that shows only part of a large picture needs no more of it.
struct BmpPart {
    int width = Bitmap::kMaxSide;
    int height = Bitmap::kMaxSide;
};

// Reads a BMP with 8 (palette), 24 or 32 bits per pixel, uncompressed (32-bit bit-field files with
// the usual masks too), bottom-up or top-down rows. On failure returns nothing and, when `error`
// is given, a message saying why. The whole file is checked as it is when the whole picture is read.
std::optional<Bitmap> DecodeBmp(std::string_view bytes, std::string* error = nullptr, BmpPart part = {});
// The largest bitmap file read: a 32-bit picture of 4096 x 4096, well beyond the canvas of the largest
// layout or a strip of gauge frames, so a device or a runaway file named as a bitmap is refused.
inline constexpr std::size_t kMaxBmpFileBytes = 64 * 1024 * 1024 + 1024;
// ... and the most pixels a picture read from a file may have (the same 4096 x 4096): an 8-bit file of
// that many bytes would otherwise decode to four times as much memory.
inline constexpr std::uint64_t kMaxBmpPixels = 4096u * 4096u;
// Reads a regular file of at most kMaxBmpFileBytes and decodes it, a few rows at a time.
std::optional<Bitmap> LoadBmpFile(const std::string& path, std::string* error = nullptr, BmpPart part = {});

// A 24-bit bottom-up BMP of the whole bitmap: 14-byte file header, 40-byte information header
// (100 pixels per metre both ways, no compression, no palette), rows padded to 4 bytes with zeros.
std::string EncodeBmp24(const Bitmap& bitmap);
// The same of a width x height picture with the bitmap in its top-left corner and black elsewhere.
std::string EncodeBmp24(const Bitmap& bitmap, int width, int height);
// Writes EncodeBmp24 to `path` through a temporary file and a rename, so a reader never sees half a
// file; the bytes go out a few rows at a time. False when any step fails (the old file is then
// untouched).
bool WriteBmp24File(const std::string& path, const Bitmap& bitmap);
bool WriteBmp24File(const std::string& path, const Bitmap& bitmap, int width, int height,
                    io::Durability durability = io::Durability::Synced);

// A PNG of the bitmap, for tools that show pictures to people (not a file the dashboard exchanges).
bool WritePngFile(const std::string& path, const Bitmap& bitmap);

}  // namespace gfx
