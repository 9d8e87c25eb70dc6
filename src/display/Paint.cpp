// The paint handler of the main window and the web snapshot.
#include <algorithm>
#include <filesystem>

#include "app/CData_ViewerDlg.h"
#include "display/GfxPaintTarget.h"
#include "platform/gfx/Bmp.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"

namespace {

std::array<const gfx::Bitmap*, kGaugeStyleCount> StripsOf(const std::array<gfx::MemDC, kMemDCCount>& dcs) {
    std::array<const gfx::Bitmap*, kGaugeStyleCount> strips{};
    for (int r = 0; r < kGaugeStyleCount; ++r)
        strips[r] = dcs[LookOfKind(KindOfRecord(r)).spriteDC].SelectedBitmap();
    return strips;
}

}  // namespace

void CData_ViewerDlg::OnPaint() {
    display::PaintInput in;
    {
        // Hold the data lock only while taking the page's draw list and texts.
        std::lock_guard lock(m_mxData);
        in.kind = m_anDrawKind;
        in.level = m_anDrawLevel;
        in.x = m_anDrawX;
        in.y = m_anDrawY;
        in.valueText = m_aszSlotValueText;
        in.name = m_astrSlotName;
    }
    // A kind's sprite strip is decoded when a page first draws it.
    LoadStripsOfKinds(in.kind);
    in.layout = m_nDisplayType >= 0 && m_nDisplayType <= 14 ? m_nDisplayType : 5;
    in.zoom = m_layout.zoom;  // the zoom the layout was put in force at
    in.fullRedraw = m_bFullRedraw == 1;
    in.showGrid = m_bShowGrid == 1;
    in.gridColour = m_clrGrid;
    in.styles = &m_aGaugeStyle;
    in.cellX = &m_anCellX;
    in.cellY = &m_anCellY;
    in.windowWidth = m_layout.windowWidth;
    in.windowHeight = m_layout.windowHeight;

    if (m_aMemDC[kBackBufferDC].SelectedBitmap() == nullptr)
        m_aMemDC[kBackBufferDC].SelectBitmap(&m_bmpBackBuffer);
    display::GfxPaintTarget target(m_aMemDC[kBackBufferDC], m_aMemDC[kBackgroundDC].SelectedBitmap(),
                                   StripsOf(m_aMemDC), m_aFont, m_bmpWindow, m_paintCache);
    const display::CanvasSize canvas = display::PaintDashboard(in, target);
    if (m_bWebSnapshot == 1 && canvas.width > 0) WebSnapshotBitmap(canvas.width, canvas.height);
    m_bFullRedraw = 1;
}

void CData_ViewerDlg::DrawLayoutGrid(int right, int bottom) {
    display::GfxPaintTarget target(m_aMemDC[kBackBufferDC], nullptr, StripsOf(m_aMemDC), m_aFont, m_bmpWindow,
                                   m_paintCache);
    display::DrawGrid(m_anCellX, m_anCellY, right, bottom, m_clrGrid, target);
}

std::string CData_ViewerDlg::RescaleSlotNumber(int slot, int multiplier, int divisor) {
    if (slot < 0 || slot >= 16) return {};
    std::lock_guard lock(m_mxData);
    return display::RescaleValueText(m_aszSlotValueText[slot], multiplier, divisor);
}

void CData_ViewerDlg::WebSnapshotBitmap(int width, int height, bool asked) {
    // The file sits on the boat computer's flash storage and is served to browsers: it is looked at no
    // more than once a second and rewritten only when its pixels changed, or when the file has gone.
    constexpr std::uint64_t kSnapshotIntervalMs = 1000;
    const std::uint64_t now = m_clock.NowMs();
    if (!asked && m_webSnapshot.lookedAtMs && now - *m_webSnapshot.lookedAtMs < kSnapshotIntervalMs) {
        // This paint's picture is looked at when the second is over (the host times that look).
        m_webSnapshot.width = width;
        m_webSnapshot.height = height;
        if (m_webSnapshot.lookAsked != 0) return;
        const unsigned ask = m_webSnapshot.lookAsked = ++m_webSnapshot.asks;
        const auto left = static_cast<unsigned>(kSnapshotIntervalMs - (now - *m_webSnapshot.lookedAtMs));
        m_host.PostAfter(left, [this, ask, alive = std::weak_ptr(m_snapshotPosts)] {
            if (alive.lock() && m_webSnapshot.lookAsked == ask && m_bWebSnapshot == 1)
                WebSnapshotBitmap(m_webSnapshot.width, m_webSnapshot.height, true);
        });
        return;
    }
    m_webSnapshot.lookAsked = 0;
    m_webSnapshot.lookedAtMs = now;

    // The canvas at three quarters in the top-left corner of a black picture of the canvas size; only
    // what the canvas changed since the last look is scaled again.
    const bool changed = display::UpdateSnapshot(m_paintCache, m_bmpBackBuffer, width, height);
    std::string path = io::ResolveForWriting(m_strProjectDir, m_strWebBitmapPath);
    std::error_code error;
    if (!changed && path == m_webSnapshot.path && std::filesystem::exists(path, error)) return;
    // Through a temporary file and a rename: a web server never serves half a picture. Not flushed to
    // the storage: it is made again from the screen within a second.
    if (!gfx::WriteBmp24File(path, m_paintCache.snapshot.picture, width, height,
                             io::Durability::Replaceable)) {
        // Said once: snapshots stay off until the project is read again.
        m_bWebSnapshot = 0;
        m_paintCache.snapshot = {};
        m_webSnapshot.path.clear();
        ui::ErrorBox(m_host, "Could not Open " + m_strWebBitmapPath);
        return;
    }
    m_webSnapshot.path = std::move(path);
}
