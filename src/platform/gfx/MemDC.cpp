#include "platform/gfx/MemDC.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/GuiApp.h"

namespace gfx {

Bitmap* MemDC::SelectBitmap(Bitmap* bitmap) {
    Bitmap* previous = bitmap_;
    bitmap_ = bitmap;
    return previous;
}

void MemDC::IntersectClipRect(int left, int top, int right, int bottom) {
    const Rect wanted{left, top, right, bottom};
    clip_ = clip_ ? clip_->Intersect(wanted) : (wanted.IsEmpty() ? Rect{} : wanted);
}

Rect MemDC::DrawableArea() const {
    if (bitmap_ == nullptr) return Rect{};
    const Rect whole = bitmap_->Bounds();
    return clip_ ? clip_->Intersect(whole) : whole;
}

const Font* MemDC::SelectFont(const Font* font) {
    const Font* previous = font_;
    font_ = font;
    return previous;
}

const Pen* MemDC::SelectPen(const Pen* pen) {
    const Pen* previous = pen_;
    pen_ = pen;
    return previous;
}

ColourRef MemDC::SetTextColor(ColourRef colour) {
    return std::exchange(textColour_, colour);
}
ColourRef MemDC::SetBkColor(ColourRef colour) {
    return std::exchange(bkColour_, colour);
}
BkMode MemDC::SetBkMode(BkMode mode) {
    return std::exchange(bkMode_, mode);
}
StretchMode MemDC::SetStretchBltMode(StretchMode mode) {
    return std::exchange(stretchMode_, mode);
}

bool MemDC::BitBlt(int x, int y, int width, int height, const Bitmap* source, int srcX, int srcY, Rop rop) {
    if (bitmap_ == nullptr) return false;
    if (rop != Rop::Blackness && (source == nullptr || source->IsNull())) return false;
    if (width <= 0 || height <= 0) return true;
    Rect target = Rect::FromSize(x, y, width, height).Intersect(DrawableArea());
    if (rop == Rop::Blackness) {
        bitmap_->FillRect(target, kBlack);
        return true;
    }
    // Only destination pixels whose source pixel exists change.
    // (Worked out in 64 bits: far-off source positions must not wrap around.)
    const std::int64_t sourceLeft = std::int64_t{x} - srcX;
    const std::int64_t sourceTop = std::int64_t{y} - srcY;
    const std::int64_t left = std::max<std::int64_t>(target.left, sourceLeft);
    const std::int64_t top = std::max<std::int64_t>(target.top, sourceTop);
    const std::int64_t right = std::min<std::int64_t>(target.right, sourceLeft + source->Width());
    const std::int64_t bottom = std::min<std::int64_t>(target.bottom, sourceTop + source->Height());
    if (right <= left || bottom <= top) return true;
    // Now inside the destination bitmap, so plain ints again.
    target = Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                  static_cast<int>(bottom)};
    // A copy within one bitmap reads from a snapshot so overlapping areas come out right.
    Bitmap snapshot;
    int readX = static_cast<int>(target.left - sourceLeft);
    int readY = static_cast<int>(target.top - sourceTop);
    if (source == bitmap_) {
        snapshot = source->Crop(Rect::FromSize(readX, readY, target.Width(), target.Height()));
        source = &snapshot;
        readX = 0;
        readY = 0;
    }
    for (int row = 0; row < target.Height(); ++row) {
        const Pixel* from = source->Row(readY + row) + readX;
        Pixel* to = bitmap_->Row(target.top + row) + target.left;
        if (rop == Rop::SrcCopy) {
            std::copy(from, from + target.Width(), to);
        } else {
            for (int column = 0; column < target.Width(); ++column) to[column] |= from[column];
        }
    }
    return true;
}

bool MemDC::StretchBlt(int x, int y, int width, int height, const Bitmap* source, int srcX, int srcY,
                       int srcWidth, int srcHeight, Rop rop) {
    if (bitmap_ == nullptr) return false;
    if (rop == Rop::Blackness) return BitBlt(x, y, width, height, source, srcX, srcY, rop);
    if (source == nullptr || source->IsNull()) return false;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return true;
    if (width == srcWidth && height == srcHeight) return BitBlt(x, y, width, height, source, srcX, srcY, rop);
    const Rect wanted = Rect::FromSize(srcX, srcY, srcWidth, srcHeight);
    const Rect available = wanted.Intersect(source->Bounds());
    if (available.IsEmpty()) return true;
    // The destination part that the available source covers, in proportion.
    auto scale = [](int origin, int offset, int destinationSize, int sourceSize) {
        const std::int64_t at = origin + std::int64_t{offset} * destinationSize / sourceSize;
        return static_cast<int>(
            std::clamp<std::int64_t>(at, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    const int left = scale(x, available.left - srcX, width, srcWidth);
    const int right = scale(x, available.right - srcX, width, srcWidth);
    const int top = scale(y, available.top - srcY, height, srcHeight);
    const int bottom = scale(y, available.bottom - srcY, height, srcHeight);
    if (right <= left || bottom <= top) return true;
    if (Rect{left, top, right, bottom}.Intersect(DrawableArea()).IsEmpty()) return true;
    const Bitmap scaled = ResampleHalftone(source->Crop(available), right - left, bottom - top);
    return BitBlt(left, top, right - left, bottom - top, &scaled, 0, 0, rop);
}

namespace {

// One axis of the resampler: `count` lines of `inSize` pixels (step `inStep` between pixels,
// `inLine` between lines) become lines of `outSize` pixels. Integer arithmetic throughout, so the
// result is the same on every machine.
struct Tap {
    int index;
    int weight;
};
struct OutputTaps {
    std::vector<Tap> taps;
    int total;
};

std::vector<OutputTaps> AxisTaps(int inSize, int outSize) {
    std::vector<OutputTaps> result(static_cast<std::size_t>(outSize));
    if (outSize < inSize) {
        // Area average: output i covers [i*in, (i+1)*in) in units of 1/out of an input pixel.
        for (int i = 0; i < outSize; ++i) {
            const std::int64_t start = static_cast<std::int64_t>(i) * inSize;
            const std::int64_t end = start + inSize;
            auto& out = result[static_cast<std::size_t>(i)];
            out.total = inSize;
            for (std::int64_t j = start / outSize; j * outSize < end; ++j) {
                const std::int64_t from = std::max(start, j * outSize);
                const std::int64_t to = std::min(end, (j + 1) * outSize);
                if (to > from) out.taps.push_back(Tap{static_cast<int>(j), static_cast<int>(to - from)});
            }
        }
    } else {
        // Bilinear between pixel centres: output i samples input (i + 0.5) * in / out - 0.5,
        // held as the fraction position / (2 * out).
        const std::int64_t denominator = 2 * static_cast<std::int64_t>(outSize);
        for (int i = 0; i < outSize; ++i) {
            const std::int64_t position =
                std::max<std::int64_t>(0, (2 * static_cast<std::int64_t>(i) + 1) * inSize - outSize);
            const int first = static_cast<int>(position / denominator);
            const int fraction = static_cast<int>(position % denominator);
            const int second = std::min(first + 1, inSize - 1);
            auto& out = result[static_cast<std::size_t>(i)];
            out.total = static_cast<int>(denominator);
            out.taps.push_back(Tap{first, static_cast<int>(denominator) - fraction});
            if (fraction > 0) out.taps.push_back(Tap{second, fraction});
        }
    }
    return result;
}

Pixel Blend(const Pixel* line, std::ptrdiff_t step, const OutputTaps& out) {
    std::int64_t red = 0, green = 0, blue = 0;
    for (const Tap& tap : out.taps) {
        const Pixel pixel = line[tap.index * step];
        red += static_cast<std::int64_t>(PixelRed(pixel)) * tap.weight;
        green += static_cast<std::int64_t>(PixelGreen(pixel)) * tap.weight;
        blue += static_cast<std::int64_t>(PixelBlue(pixel)) * tap.weight;
    }
    const std::int64_t half = out.total / 2;
    return MakePixel(static_cast<int>((red + half) / out.total), static_cast<int>((green + half) / out.total),
                     static_cast<int>((blue + half) / out.total));
}

}  // namespace

Bitmap ResampleHalftone(const Bitmap& source, int width, int height) {
    Bitmap wide(width, source.Height());
    Bitmap result(width, height);
    if (source.IsNull() || wide.IsNull() || result.IsNull()) return Bitmap{};
    if (width == source.Width()) {
        wide = source;
    } else {
        const auto taps = AxisTaps(source.Width(), width);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < width; ++x)
                wide.Row(y)[x] = Blend(source.Row(y), 1, taps[static_cast<std::size_t>(x)]);
    }
    if (height == source.Height()) return wide;
    const auto taps = AxisTaps(source.Height(), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result.Row(y)[x] = Blend(wide.Data() + x, width, taps[static_cast<std::size_t>(y)]);
    return result;
}

namespace {

QColor ToQColor(ColourRef colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Text is laid out at 96 dots per inch whatever the screen says, so sizes in pixels are exact.
constexpr int kDotsPerMetre = 3780;

QImage WrapBitmap(Bitmap& bitmap) {
    QImage image(reinterpret_cast<uchar*>(bitmap.Data()), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    return image;
}

const QImage& MeasuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(kDotsPerMetre);
        image.setDotsPerMeterY(kDotsPerMetre);
        return image;
    }();
    return device;
}

// A font scaled so that its character cell (ascent + descent) is the asked height, with the
// baseline's distance from the cell top. Found once per font and kept.
struct ResolvedFont {
    QFont font;
    int cellHeight = 0;
    int ascent = 0;
};

ResolvedFont Resolve(const Font& font) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, int, bool>, ResolvedFont> cache;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(font.face, font.height, font.weight, font.italic);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    QFont qfont(QString::fromLatin1(font.face.c_str()));
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    qfont.setItalic(font.italic);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    // The face's cell per pixel of em size, measured at a large size for precision.
    constexpr double kReference = 100.0;
    qfont.setPointSizeF(kReference * 72.0 / 96.0);
    const QFontMetricsF reference(qfont, &MeasuringDevice());
    const double cellPerEm = std::max(0.1, (reference.ascent() + reference.descent()) / kReference);
    const double ascentPerEm = reference.ascent() / kReference;

    const int asked = font.height == 0 ? 16 : font.height;
    const double em = asked > 0 ? asked / cellPerEm : -static_cast<double>(asked);
    qfont.setPointSizeF(std::max(0.5, em * 72.0 / 96.0));
    ResolvedFont resolved{qfont, asked > 0 ? asked : static_cast<int>(std::lround(em * cellPerEm)),
                          static_cast<int>(std::lround(em * ascentPerEm))};
    cache.emplace(key, resolved);
    return resolved;
}

const Font& DefaultFont() {
    static const Font font;
    return font;
}

// The text to lay out: bytes as Latin-1. A NUL is the font's empty zero-width glyph, so it is left out.
QString ToQString(std::string_view text) {
    QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    string.remove(QChar(0));
    return string;
}

int AdvanceWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::lround(QFontMetricsF(font, &MeasuringDevice()).horizontalAdvance(text)));
}

// Text the raster engine draws from outlines (larger than 64 pixels: smaller text comes from its glyph
// images) is drawn once into a coverage mask, kept by font and text, and blended from there the way the
// engine blends a solid colour: the same pixels, without laying out and filling the outlines on every
// paint. It also makes such text come out the same every time: the outlines the engine fills can
// differ in their last bits with the sizes other text left the shared font face at.
constexpr double kLargestGlyphImage = 64;
constexpr int kDotsPerInchTimes1000 = kDotsPerMetre * 254 / 10;

bool DrawnFromOutlines(const QFont& font) {
    return font.pointSizeF() * kDotsPerInchTimes1000 / 72000.0 > kLargestGlyphImage + 1;
}

struct TextMask {
    int left = 0, top = 0;  // relative to the drawing position
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

// The engine's solid source-over with a coverage: x * a / 255 per channel, its way of rounding.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}
inline Pixel BlendCovered(Pixel under, std::uint32_t colour, std::uint32_t coverage) {
    if (coverage == 255) return colour;
    const std::uint32_t part = ByteMul(colour, coverage);
    return part + ByteMul(under, 255 - (part >> 24));
}

// The mask of `text` drawn at (0, 0), or nothing when its ink may not be whole in the mask.
std::shared_ptr<const TextMask> DrawMask(const ResolvedFont& resolved, const QString& string) {
    const int margin = resolved.cellHeight;
    const int width = AdvanceWidth(resolved.font, string) + 2 * margin,
              height = resolved.cellHeight + 2 * margin;
    if (width <= 0 || height <= 0 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) return nullptr;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(resolved.font);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QPoint(margin, margin + resolved.ascent), string);
    }
    // White on nothing: each pixel's alpha is the coverage.
    auto coverage = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    };
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (coverage(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    auto mask = std::make_shared<TextMask>();
    if (right <= left) return mask;  // no ink
    if (left == 0 || top == 0 || right == width || bottom == height) return nullptr;
    mask->left = left - margin;
    mask->top = top - margin;
    mask->width = right - left;
    mask->height = bottom - top;
    mask->coverage.resize(static_cast<std::size_t>(mask->width) * mask->height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            mask->coverage[static_cast<std::size_t>(y - top) * mask->width + (x - left)] =
                static_cast<std::uint8_t>(coverage(x, y));
    return mask;
}

struct MaskCache {
    std::mutex mutex;
    std::map<std::tuple<std::string, int, int, bool, std::string>, std::shared_ptr<const TextMask>> masks;
    std::size_t bytes = 0;  // coverage bytes and 64 for each mask's keeping
};

MaskCache& Masks() {
    static MaskCache cache;
    return cache;
}

std::shared_ptr<const TextMask> MaskOf(const Font& font, const ResolvedFont& resolved,
                                       std::string_view text) {
    MaskCache& cache = Masks();
    // Readings come and go: a bound, not a history.
    constexpr std::size_t kMostBytes = 8u << 20;
    auto key = std::make_tuple(font.face, font.height, font.weight, font.italic, std::string(text));
    const std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto found = cache.masks.find(key); found != cache.masks.end()) return found->second;
    std::shared_ptr<const TextMask> mask = DrawMask(resolved, ToQString(text));
    if (!mask) return nullptr;
    if (cache.bytes + mask->coverage.size() > kMostBytes) {
        cache.masks.clear();
        cache.bytes = 0;
    }
    cache.bytes += mask->coverage.size() + 64;
    cache.masks.emplace(std::move(key), mask);
    return mask;
}

void BlendMask(Bitmap& bitmap, const TextMask& mask, int x, int y, const Rect& within, ColourRef colour) {
    const Rect at = Rect::FromSize(x + mask.left, y + mask.top, mask.width, mask.height).Intersect(within);
    if (at.IsEmpty()) return;
    const std::uint32_t solid = 0xFF000000u | ToQColor(colour).rgb();
    for (int row = at.top; row < at.bottom; ++row) {
        const std::uint8_t* cover = mask.coverage.data() +
                                    static_cast<std::size_t>(row - (y + mask.top)) * mask.width +
                                    (at.left - (x + mask.left));
        Pixel* out = bitmap.Row(row) + at.left;
        for (int i = 0; i < at.Width(); ++i)
            if (cover[i]) out[i] = BlendCovered(out[i], solid, cover[i]);
    }
}

}  // namespace

TextMasksInUse TextMasksKept() {
    MaskCache& cache = Masks();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return {cache.masks.size(), cache.bytes};
}

void DropTextMasks() {
    MaskCache& cache = Masks();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.masks.clear();
    cache.bytes = 0;
}

TextExtent MeasureText(const Font& font, std::string_view text) {
    EnsureGuiApp();
    const ResolvedFont resolved = Resolve(font);
    const QString string = ToQString(text);
    return TextExtent{AdvanceWidth(resolved.font, string), resolved.cellHeight};
}

Rect TextInk(const Font& font, int x, int y, std::string_view text) {
    EnsureGuiApp();
    const ResolvedFont resolved = Resolve(font);
    const QRect glyphs = QFontMetrics(resolved.font, &MeasuringDevice()).boundingRect(ToQString(text));
    if (glyphs.isEmpty()) return {};
    // Two pixels more each side for the smoothed edges.
    const int top = y + resolved.ascent + glyphs.y();
    return Rect{x + glyphs.x() - 2, top - 2, x + glyphs.x() + glyphs.width() + 2, top + glyphs.height() + 2};
}

bool MemDC::TextOut(int x, int y, std::string_view text) {
    return TextOutWithin(x, y, text, {});
}

bool MemDC::TextOutWithin(int x, int y, std::string_view text, const std::vector<Rect>& parts) {
    if (bitmap_ == nullptr || bitmap_->IsNull()) return false;
    if (text.empty()) return true;
    EnsureGuiApp();
    const Rect area = DrawableArea();
    // Where ink may land: the clip, or the parts of it asked for.
    std::vector<Rect> within;
    for (const Rect& part : parts)
        if (const Rect in = part.Intersect(area); !in.IsEmpty()) within.push_back(in);
    if (parts.empty() && !area.IsEmpty()) within.push_back(area);
    if (within.empty()) return true;
    const Font& font = font_ ? *font_ : DefaultFont();
    const ResolvedFont resolved = Resolve(font);
    if (bkMode_ == BkMode::Transparent && DrawnFromOutlines(resolved.font))
        if (const std::shared_ptr<const TextMask> mask = MaskOf(font, resolved, text)) {
            for (const Rect& in : within) BlendMask(*bitmap_, *mask, x, y, in, textColour_);
            return true;
        }
    const QString string = ToQString(text);
    QImage image = WrapBitmap(*bitmap_);
    QPainter painter(&image);
    QRegion region;
    for (const Rect& in : within) region += QRect(in.left, in.top, in.Width(), in.Height());
    if (within.size() == 1)
        painter.setClipRect(region.boundingRect());
    else
        painter.setClipRegion(region);
    painter.setFont(resolved.font);
    if (bkMode_ == BkMode::Opaque)
        painter.fillRect(QRect(x, y, AdvanceWidth(resolved.font, string), resolved.cellHeight),
                         ToQColor(bkColour_));
    painter.setPen(ToQColor(textColour_));
    painter.drawText(QPoint(x, y + resolved.ascent), string);
    return true;
}

bool MemDC::LineTo(int x, int y) {
    const Point from = position_;
    position_ = Point{x, y};
    if (bitmap_ == nullptr || bitmap_->IsNull()) return false;
    const Rect area = DrawableArea();
    if (area.IsEmpty()) return true;
    static const Pen defaultPen;
    const Pen& pen = pen_ ? *pen_ : defaultPen;
    QImage image = WrapBitmap(*bitmap_);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(area.left, area.top, area.Width(), area.Height()));
    painter.setPen(
        QPen(ToQColor(pen.colour), std::max(1, pen.width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPoint(from.x, from.y), QPoint(x, y));
    return true;
}

}  // namespace gfx
