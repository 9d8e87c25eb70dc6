// Putting a screen layout into force on the main window.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "app/CData_ViewerDlg.h"
#include "app/TouchMenu.h"
#include "display/GaugeMenu.h"
#include "display/MainWindowView.h"

namespace {

// The background bitmap slot of each pair of layer bitmaps; the canvas surface is 7 slots further on.
constexpr int kBackgroundSlotOfPair[6] = {6, 8, 9, 10, 11, 12};
constexpr int kSurfaceSlotDistance = 7;
constexpr const char* kStatusBoxText = " Communication Status window ";

// A layer picture reaching at least width x height: where the picture ends, it goes on mirrored, so a
// canvas larger than the picture shows no seam and no black band.
gfx::Bitmap Mirrored(const gfx::Bitmap& picture, int width, int height) {
    const int pw = picture.Width(), ph = picture.Height();
    auto reflect = [](int v, int size) {
        const int m = v % (2 * size);
        return m < size ? m : 2 * size - 1 - m;
    };
    gfx::Bitmap out(std::max(width, pw), std::max(height, ph));
    for (int y = 0; y < out.Height(); ++y) {
        const gfx::Pixel* from = picture.Row(reflect(y, ph));
        gfx::Pixel* to = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) to[x] = from[reflect(x, pw)];
    }
    return out;
}

bool Reaches(const gfx::Bitmap& picture, display::CanvasSize size) {
    return picture.Width() >= size.width && picture.Height() >= size.height;
}

gfx::Bitmap NewBackBuffer(display::CanvasSize size, const gfx::Bitmap* surface) {
    gfx::Bitmap canvas(std::max(size.width, 1), std::max(size.height, 1));
    if (surface && !surface->IsNull()) {
        gfx::MemDC dc(&canvas);
        const gfx::Bitmap reaching =
            Reaches(*surface, size) ? gfx::Bitmap() : Mirrored(*surface, size.width, size.height);
        dc.BitBlt(0, 0, canvas.Width(), canvas.Height(), reaching.IsNull() ? surface : &reaching, 0, 0,
                  gfx::Rop::SrcCopy);
    }
    return canvas;
}

// The part of a layer picture a canvas of this size shows, decoded at most at that size.
gfx::BmpPart ShownPart(display::CanvasSize size) {
    return {std::max(size.width, 1), std::max(size.height, 1)};
}

// A layer picture (decoded as ShownPart) carried on to the canvas's size where it is smaller.
gfx::Bitmap CarriedOn(gfx::Bitmap picture, display::CanvasSize size) {
    if (picture.IsNull() || Reaches(picture, size)) return picture;
    return Mirrored(picture, size.width, size.height);
}

// The canvas started from a surface picture decoded as ShownPart: carried on, the picture is the
// canvas's size already and becomes it without a copy.
gfx::Bitmap NewBackBuffer(display::CanvasSize size, gfx::Bitmap&& surface) {
    gfx::Bitmap layer = CarriedOn(std::move(surface), size);
    const gfx::BmpPart part = ShownPart(size);
    if (layer.Width() == part.width && layer.Height() == part.height) return layer;
    return NewBackBuffer(size, &layer);
}

}  // namespace

CData_ViewerDlg::ZoomInForce CData_ViewerDlg::LayoutZoom(int layout) const {
    const int asked = std::clamp(m_nDisplayScale, 1, 200);
    const display::LayoutOptions options{m_nSwitchMode, m_nSwitchCount, m_nShowComStatus == 1};
    // In touch operation the touch menu puts the window at its normal place: it has to fit there too.
    const auto windowAt = [&](int z) {
        display::WindowBox box = display::LayoutWindow(layout, z, options);
        if (const auto normal = app::NormalPlacement(box.width, box.height); normal && m_bTouchMode == 1) {
            box.x = std::max(box.x, normal->x);
            box.y = std::max(box.y, normal->y);
        }
        return box;
    };
    const display::WindowBox window = windowAt(asked);
    if (window.width <= 0) return {asked, {}};  // a layout that leaves the window's size as it is
    const std::optional<ui::ScreenArea> screen = m_host.Screen(ui::Point{window.x, window.y});
    if (!screen) return {asked, {}};
    const int zoom = display::ZoomThatFits(asked, *screen, windowAt);
    const bool fits = display::Overflow(windowAt(zoom), *screen) == 0;
    if (zoom == asked && fits) return {asked, {}};
    // The settings keep the zoom asked for: on a larger screen the window has it again.
    const ui::FrameMargins& frame = screen->frame;
    std::string note = "tavix: at zoom " + std::to_string(asked) + "% the window (" +
                       std::to_string(frame.left + window.width + frame.right) + " x " +
                       std::to_string(frame.top + window.height + frame.bottom) +
                       " with its frame) does not fit the screen's " +
                       std::to_string(screen->available.Width()) + " x " +
                       std::to_string(screen->available.Height()) + "; ";
    if (zoom == asked)
        note += "no zoom makes it smaller";
    else
        note += "zoom " + std::to_string(zoom) + "% is used" + (fits ? "" : " (its smallest window)") +
                ", the settings keep " + std::to_string(asked) + "%";
    return {zoom, note};
}

void CData_ViewerDlg::OnDisplayChange() {
    if (m_layout.arranges && LayoutZoom(m_nDisplayType).zoom != m_layout.zoom)
        ApplyDisplayType(m_nDisplayType);
}

int CData_ViewerDlg::ApplyDisplayType(int layout) {
    const ZoomInForce fitted = LayoutZoom(layout);
    if (!fitted.note.empty()) std::fprintf(stderr, "%s\n", fitted.note.c_str());
    const int zoom = fitted.zoom;
    const display::LayoutGeometry g =
        display::ComputeLayoutGeometry(layout, zoom, CellPositionSections{m_anThemeCellX, m_anThemeCellY},
                                       {m_nSwitchMode, m_nSwitchCount, m_nShowComStatus == 1});
    {
        std::lock_guard lock(m_mxData);
        m_anCellX = g.cellX;
        m_anCellY = g.cellY;
    }
    for (gfx::Rgn& rgn : m_aRgn) rgn.SetEmpty();
    for (int c = 0; c < display::kCellCount; ++c)
        m_aRgn[c].CreateRectRgn(g.cells[c].left, g.cells[c].top, g.cells[c].right, g.cells[c].bottom);
    if (g.hasTouch)
        for (int t = 0; t < display::kTouchRegionCount; ++t)
            m_aRgn[kTouchRgnFirst + t].CreateRectRgn(g.touch[t].left, g.touch[t].top, g.touch[t].right,
                                                     g.touch[t].bottom);

    if (g.arranges) {
        if (m_pMainView) {
            // Items an earlier layout held back are offered again before this layout holds back its own.
            for (int slot = 0; slot < display::kGaugeMenuSlots; ++slot)
                for (int kind : display::kGaugeMenuKinds)
                    if (int id = display::GaugeCommandId(slot, kind))
                        m_pMainView->SetGaugeMenuItemState(id, 0);
            for (const display::MenuItemState& item : g.menuItems)
                m_pMainView->SetGaugeMenuItemState(
                    display::GaugeCommandId(item.slot, item.kind),
                    item.grayed ? display::kMenuGrayed : display::kMenuDisabled);
        }

        // Only the pictures of the layout in use are decoded, and of each only the part the canvas
        // shows. The canvas surface only starts the back buffer, and the background is kept as the
        // canvas uses it (a picture smaller than the canvas carried on to its edges), not beside the
        // picture it came from; both are decoded again when a layout is put in force. (A slot that
        // already holds its picture is used as it is.)
        const int backgroundSlot = kBackgroundSlotOfPair[g.layerPair];
        const int surfaceSlot = backgroundSlot + kSurfaceSlotDistance;
        for (int slot : kBackgroundSlotOfPair)
            if (slot != backgroundSlot) ReleaseBitmapSlot(slot);
        const display::CanvasSize size =
            display::BackBufferOfLayout(g.layout, zoom, {g.windowWidth, g.windowHeight});
        // The old pictures go before the new ones are made.
        m_bmpBackBuffer = gfx::Bitmap();
        m_bmpBackgroundLayer = gfx::Bitmap();
        if (m_abBitmapLoaded[surfaceSlot])
            m_bmpBackBuffer = NewBackBuffer(size, &m_aBitmap[surfaceSlot]);
        else
            m_bmpBackBuffer = NewBackBuffer(size, DecodeBitmapSlot(surfaceSlot, ShownPart(size)));
        gfx::Bitmap& held = m_aBitmap[backgroundSlot];
        const bool heldAsShown = m_abBitmapLoaded[backgroundSlot] && (held.IsNull() || Reaches(held, size));
        if (!m_abBitmapLoaded[backgroundSlot])
            m_bmpBackgroundLayer = CarriedOn(DecodeBitmapSlot(backgroundSlot, ShownPart(size)), size);
        else if (!heldAsShown)
            m_bmpBackgroundLayer = Mirrored(held, size.width, size.height);
        m_aMemDC[kBackgroundDC].SelectBitmap(heldAsShown ? &held : &m_bmpBackgroundLayer);

        if (m_pMainView) {
            for (int i = 0; i < display::kSwitchCount; ++i)
                m_pMainView->SetControlText(display::kSwitchLabelFirstId + i, m_astrSwitchName[i]);
            for (const display::ControlPlacement& c : g.controls) {
                m_pMainView->PlaceControl(c);
                if (c.id == display::kStatusBoxId && c.shown) {
                    m_pMainView->SetControlText(c.id, kStatusBoxText);
                    m_pMainView->LimitControlText(c.id, 1000);
                }
            }
            m_pMainView->MoveWindow(g.windowX, g.windowY, g.windowWidth, g.windowHeight);
        }
    } else if (m_bmpBackBuffer.IsNull()) {
        m_bmpBackBuffer = NewBackBuffer(display::BackBufferOfLayout(5, zoom, {}), nullptr);
    }
    m_aMemDC[kBackBufferDC].SelectBitmap(&m_bmpBackBuffer);
    m_aMemDC[kBackBufferDC].SelectClipRgnNull();

    // The window picture holds whatever a paint of this layout can show.
    int width = g.windowWidth, height = g.windowHeight;
    for (bool full : {true, false}) {
        display::CanvasSize out =
            display::OutputOfLayout(g.layout, zoom, full, {g.windowWidth, g.windowHeight});
        width = std::max(width, out.width);
        height = std::max(height, out.height);
    }
    if (width != m_bmpWindow.Width() || height != m_bmpWindow.Height())
        m_bmpWindow = gfx::Bitmap(width, height);

    m_paintCache.CanvasReplaced();
    m_layout = g;
    RefreshPageDisplay();
    m_bFullRedraw = 1;
    if (m_pMainView) m_pMainView->RepaintNow();
    return 1;
}
