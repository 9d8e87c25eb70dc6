// Gauge styles and the theme: defaults, the theme file, then fonts, bitmaps and memory contexts.
#include <cerrno>

#include "app/CData_ViewerDlg.h"
#include "app/ThemeFile.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/ImageSource.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

void CData_ViewerDlg::SetDefaultGaugeStyles() {
    m_astrGaugeTypeName = DefaultGaugeTypeNames();
    m_aGaugeStyle = DefaultGaugeStyles();
    m_astrThemeBitmap = {};
    m_clrGrid = 0;
    CellPositionSections cells = DefaultCellPositions();
    m_anThemeCellX = cells.x;
    m_anThemeCellY = cells.y;
}

namespace {

constexpr const char* kThemeReadError = "Error Reading from file";

// A bitmap the loader would refuse (a folder, a FIFO, a device, a file past its bound) is no bitmap:
// the theme says it does not exist, as for a missing one, and the built-in art stays.
std::optional<std::string> FindThemeBitmap(const std::string& folder, const std::string& name) {
    std::optional<std::string> path = io::FindInFolder(folder, name);
    if (path && !io::IsRegularFileWithin(*path, gfx::kMaxBmpFileBytes)) return std::nullopt;
    return path;
}

}  // namespace

bool CData_ViewerDlg::ReadThemeDefinitionFile(const std::string& path) {
    const std::string resolved = io::ResolveForReading(m_strProjectDir, path);
    std::optional<io::TextReader> file = io::TextReader::Open(resolved);
    if (!file) {
        // A missing or unreadable theme is passed over in silence; one that is there but is no file to
        // read (a folder, a FIFO, a device, a runaway size) reads as nothing.
        if (io::RefusedAsNotARegularFile(errno)) ui::ErrorBox(m_host, kThemeReadError);
        return false;
    }

    ThemeData data;
    data.styles = m_aGaugeStyle;
    data.typeNames = m_astrGaugeTypeName;
    data.bitmaps = m_astrThemeBitmap;
    data.grid = m_clrGrid;
    data.cells = {m_anThemeCellX, m_anThemeCellY};
    ThemeFileReader reader(
        *file, ThemeFolder(resolved, m_strProjectDir), data,
        [this](const std::string& m) { ui::ErrorBox(m_host, m); },
        [](const std::string& folder, const std::string& name) { return FindThemeBitmap(folder, name); });
    const bool ok = reader.ReadAll(path);

    m_aGaugeStyle = data.styles;
    m_astrGaugeTypeName = data.typeNames;
    m_astrThemeBitmap = data.bitmaps;
    m_clrGrid = data.grid;
    m_anThemeCellX = data.cells.x;
    m_anThemeCellY = data.cells.y;
    return ok;
}

namespace {

gfx::Bitmap BuiltinArt(int resource, gfx::BmpPart part) {
    std::optional<gfx::Bitmap> art = gfx::LoadImageByNumber(resource);
    if (!art) return gfx::Bitmap();
    if (art->Width() <= part.width && art->Height() <= part.height) return std::move(*art);
    return art->Crop(gfx::Rect{0, 0, part.width, part.height});
}

}  // namespace

void CData_ViewerDlg::CreateGaugeGraphics() {
    // The huge and large text fonts of displays 10 and 12 are made smaller (the records keep it).
    ApplyDisplayFontRule(m_aGaugeStyle, m_nDisplayType);
    for (int f : kFontCreationOrder) {
        const FontSpec& spec = kFontSpecs[f];
        const GaugeStyle& style = m_aGaugeStyle[spec.record];
        m_aFont[f] =
            spec.value ? gfx::CreateFont(style.m_nValueFontHeight, spec.weight, false, style.m_strValueFont)
                       : gfx::CreateFont(style.m_nLabelFontHeight, spec.weight, false, style.m_strLabelFont);
    }

    // Bitmaps are decoded when used: a layout's backgrounds when it is put in force, a kind's sprite
    // strip when a page first draws it. Most of them are never needed at all.
    for (int slot = 0; slot < kBitmapSlotCount; ++slot) ReleaseBitmapSlot(slot);

    for (int dc = 0; dc < kMemDCCount; ++dc) {
        int slot = BitmapSlotOfMemDC(dc);
        m_aMemDC[dc].SelectBitmap(slot >= 0 ? &m_aBitmap[slot] : nullptr);
    }
    m_aMemDC[kBackBufferDC].SelectBitmap(&m_bmpBackBuffer);
    m_paintCache.StripsReplaced();
}

gfx::Bitmap CData_ViewerDlg::DecodeBitmapSlot(int slot, gfx::BmpPart part) const {
    const BitmapSlotSource source = SourceOfBitmapSlot(slot);
    switch (source.kind) {
        case BitmapSlotSource::Unused:
            return gfx::Bitmap();
        case BitmapSlotSource::ResourceOnly:
            return BuiltinArt(source.resource, part);
        case BitmapSlotSource::ThemeEntry: {
            // A named background that cannot be loaded leaves the slot empty.
            const std::string& name = m_astrThemeBitmap[source.index];
            if (name.empty()) return BuiltinArt(source.resource, part);
            std::optional<gfx::Bitmap> art = gfx::LoadBmpFile(name, nullptr, part);
            return art ? std::move(*art) : gfx::Bitmap();
        }
        case BitmapSlotSource::SpriteStrip: {
            // A strip file that cannot be loaded falls back to the built-in strip.
            const std::string& name = m_aGaugeStyle[source.index].m_strBitmap;
            std::optional<gfx::Bitmap> art;
            if (!name.empty()) art = gfx::LoadBmpFile(name, nullptr, part);
            return art ? std::move(*art) : BuiltinArt(source.resource, part);
        }
    }
    return gfx::Bitmap();
}

void CData_ViewerDlg::LoadBitmapSlot(int slot) {
    if (slot < 0 || slot >= kBitmapSlotCount || m_abBitmapLoaded[slot]) return;
    m_abBitmapLoaded[slot] = true;
    m_aBitmap[slot] = DecodeBitmapSlot(slot);
}

void CData_ViewerDlg::ReleaseBitmapSlot(int slot) {
    if (slot < 0 || slot >= kBitmapSlotCount) return;
    m_aBitmap[slot] = gfx::Bitmap();
    m_abBitmapLoaded[slot] = false;
}

void CData_ViewerDlg::LoadStripsOfKinds(const std::array<int, 16>& kinds) {
    for (int kind : kinds) LoadBitmapSlot(LookOfKind(kind).bitmapSlot);
}
