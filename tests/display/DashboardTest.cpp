// The dashboard on the main window: layouts applied to a recorded window, the right-click menu, the
// painter on real pixels with synthetic sprite strips (one colour per frame) and the web snapshot.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "app/CData_ViewerDlg.h"
#include "display/DemoPage.h"
#include "display/GaugeMenu.h"
#include "display/MainWindowView.h"
#include "links/PostingCycleSink.h"
#include "links/ReaderCycle.h"
#include "platform/gfx/Bmp.h"
#include "resources/BuiltinArt.h"
#include "support/LinkFixtures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

using namespace display;

namespace {

struct FakeView : MainWindowView {
    std::map<int, ControlPlacement> controls;
    std::map<int, std::string> texts;
    std::map<int, unsigned> menu;  // command id -> flags
    std::vector<std::string> calls;
    int nextCommand = 0;
    int menusShown = 0;
    int repaints = 0;
    int originX = 0, originY = 0;
    CData_ViewerDlg* paintOn = nullptr;

    void PlaceControl(const ControlPlacement& p) override { controls[p.id] = p; }
    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    void LimitControlText(int id, int n) override {
        calls.push_back("limit " + std::to_string(id) + " " + std::to_string(n));
    }
    void MoveWindow(int x, int y, int w, int h) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) +
                        "x" + std::to_string(h));
    }
    void SetGaugeMenuItemState(int id, unsigned flags) override { menu[id] = flags; }
    int TrackGaugeMenu(int, int) override {
        ++menusShown;
        return nextCommand;
    }
    void ScreenToClient(int& x, int& y) const override {
        x -= originX;
        y -= originY;
    }
    void RepaintNow() override {
        ++repaints;
        if (paintOn) paintOn->OnPaint();
    }
};

gfx::Pixel FrameColour(int record, int frame) {
    return gfx::MakePixel(20 + 20 * record, 10 * frame, 200);
}

// A strip of `frames` frames of the record's size, frame n in its own colour.
gfx::Bitmap Strip(const GaugeStyle& s, int record, int frames) {
    gfx::Bitmap strip(s.m_nWidth * frames, s.m_nHeight);
    for (int n = 0; n < frames; ++n)
        strip.FillRect(gfx::Rect::FromSize(n * s.m_nWidth, 0, s.m_nWidth, s.m_nHeight),
                       FrameColour(record, n));
    return strip;
}

const gfx::Pixel kBackground = gfx::MakePixel(0, 0, 90);
const gfx::Pixel kSurface = gfx::MakePixel(5, 5, 5);

struct Dashboard {
    TestHost host;
    io::ManualClock clock;
    CData_ViewerDlg dlg{host, clock};
    Dashboard() {
        dlg.CreateGaugeGraphics();
        for (int r = 0; r < kGaugeStyleCount; ++r) {
            const GaugeStyle& s = dlg.m_aGaugeStyle[r];
            dlg.m_aBitmap[LookOfKind(KindOfRecord(r)).bitmapSlot] = Strip(s, r, s.m_nFrames);
        }
        dlg.m_aBitmap[22] = Strip(dlg.m_aGaugeStyle[9], 9, 1);  // histogram (shares no strip here)
        for (int slot : {6, 8, 9, 10, 11, 12}) dlg.m_aBitmap[slot] = gfx::Bitmap(1400, 1200, kBackground);
        for (int slot : {13, 15, 16, 17, 18, 19}) dlg.m_aBitmap[slot] = gfx::Bitmap(1400, 1200, kSurface);
        dlg.m_abBitmapLoaded.fill(true);  // these stand in for every decoded bitmap
        for (auto& text : dlg.m_aszSlotValueText) std::memcpy(text.data(), "    ##00", 8);
    }
    void Layout(int layout, int zoom = 100) {
        dlg.m_nDisplayType = layout;
        dlg.m_nDisplayScale = zoom;
        dlg.ApplyDisplayType(layout);
    }
    void Put(int slot, int kind, int level, int x, int y) {
        dlg.m_anDrawKind[slot] = kind;
        dlg.m_anDrawLevel[slot] = level;
        dlg.m_anDrawX[slot] = x;
        dlg.m_anDrawY[slot] = y;
    }
    // Web snapshots on, of layout 2, written to `file` in the project folder `folder`.
    void SnapshotsOfLayout2(const TempDir& folder, const std::string& file) {
        dlg.m_strProjectDir = folder.Path() + "/";
        dlg.m_strWebBitmapPath = folder.File(file);
        dlg.m_bWebSnapshot = 1;
        Layout(2);
    }
    void ValuesPaint() {
        dlg.m_bFullRedraw = 0;
        dlg.OnPaint();
    }
    gfx::Pixel Canvas(int x, int y) const { return dlg.m_bmpBackBuffer.At(x, y); }
    gfx::Pixel Window(int x, int y) const { return dlg.m_bmpWindow.At(x, y); }
};

std::uint32_t U32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint32_t U16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
gfx::Pixel BmpPixel(const std::string& b, int width, int height, int x, int y) {
    std::size_t row = ((24 * width + 31) / 32) * 4;
    std::size_t at = 54 + (height - 1 - y) * row + 3 * x;  // rows bottom-up
    return gfx::MakePixel(static_cast<unsigned char>(b[at + 2]), static_cast<unsigned char>(b[at + 1]),
                          static_cast<unsigned char>(b[at]));
}

}  // namespace

TEST(Dashboard, LayoutPlacesTheWindowAndOffersMenuItemsAgainOnChange) {
    Dashboard d;
    FakeView view;
    d.dlg.m_pMainView = &view;
    d.dlg.m_nSwitchMode = 1;
    d.dlg.m_nSwitchCount = 3;
    d.dlg.m_nShowComStatus = 1;
    d.dlg.m_astrSwitchName[2] = "BILGE";
    d.Layout(1);
    const int dial3 = GaugeCommandId(3, GaugeKind::Dial), small10 = GaugeCommandId(10, GaugeKind::SmallText);
    EXPECT_EQ(view.menu[dial3], kMenuGrayed);
    EXPECT_EQ(view.menu[small10], kMenuDisabled);
    EXPECT_EQ(view.menu[GaugeCommandId(3, GaugeKind::Data)], 0u);
    EXPECT_EQ(view.calls.back(), "move 4,5 800x600");
    EXPECT_EQ(view.texts[kStatusBoxId], " Communication Status window ");
    EXPECT_EQ(view.texts[kSwitchLabelFirstId + 2], "BILGE");
    EXPECT_FALSE(view.controls[kSwitchButtonFirstId].shown);

    d.Layout(2, 150);
    EXPECT_EQ(view.menu[dial3], 0u);
    EXPECT_EQ(view.menu[small10], 0u);
    EXPECT_TRUE(view.controls[kSwitchButtonFirstId + 2].shown);
    EXPECT_FALSE(view.controls[kSwitchButtonFirstId + 3].shown);
    EXPECT_EQ(view.calls.back(), "move 4,5 900x340");
    EXPECT_EQ(d.dlg.m_aRgn[5].Box().right, 1490);
    EXPECT_EQ(d.dlg.m_aRgn[CData_ViewerDlg::kTouchRgnFirst + kTouchNextPage].Box(),
              (gfx::Rect{720, 135, 1440, 270}));

    // Layout 5 (and any id above 14) clears anchors and regions and touches nothing else.
    view.calls.clear();
    view.controls.clear();
    d.dlg.m_anCellX[3] = 77;
    d.Layout(5);
    d.Layout(17);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(view.controls.empty());
    EXPECT_EQ(d.dlg.m_anCellX[3], 0);
    for (int c = 0; c < kCellCount; ++c) EXPECT_TRUE(d.dlg.m_aRgn[c].IsEmpty());
    EXPECT_EQ(view.menu[dial3], 0u);
}

// What stderr is told when the window does not fit the screen at the zoom asked: the zoom used, or that
// none fits, or that no zoom changes the size of a layout that does not follow the zoom.
TEST(Dashboard, TheNoteOnTheZoomInForceSaysWhatWasAskedAndWhatIsUsed) {
    struct Case {
        int layout, asked;
        ui::Rect available;
        int zoom;
        const char* note;
    };
    const Case cases[] = {
        {14,
         80,
         {0, 0, 1024, 768},
         70,
         "tavix: at zoom 80% the window (1132 x 703 with its frame) does not fit the screen's 1024 x 768; "
         "zoom 70% is used, the settings keep 80%"},
        {14, 60, {0, 0, 1024, 768}, 60, ""},
        {14,
         80,
         {0, 0, 160, 120},
         1,
         "tavix: at zoom 80% the window (1132 x 703 with its frame) does not fit the screen's 160 x 120; "
         "zoom 1% is used (its smallest window), the settings keep 80%"},
        {11,
         80,
         {0, 0, 1024, 768},
         80,
         "tavix: at zoom 80% the window (1352 x 601 with its frame) does not fit the screen's 1024 x 768; "
         "no zoom makes it smaller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TestHost host;
        host.FakeScreen(ui::ScreenArea{c.available, {1, 20, 1, 1}});
        CData_ViewerDlg dlg{host};
        dlg.m_nDisplayScale = c.asked;
        const CData_ViewerDlg::ZoomInForce fitted = dlg.LayoutZoom(c.layout);
        EXPECT_EQ(fitted.zoom, c.zoom);
        EXPECT_EQ(fitted.note, c.note);
    }
}

TEST(Dashboard, RightClickPlacesAGaugeInTheCurrentPage) {
    Dashboard d;
    FakeView view;
    view.originX = 10;
    view.originY = 5;
    d.dlg.m_pMainView = &view;
    d.Layout(7);
    d.dlg.m_nCurPage = 2;
    d.dlg.m_aRgn[4].CreateRectRgn(0, 0, 100, 100);  // overlaps cell 0: the lower index wins
    d.Put(0, GaugeKind::Dial, 1, 5, 5);

    view.nextCommand = GaugeCommandId(3, GaugeKind::Dial);
    const int repaints = view.repaints;
    d.dlg.OnContextMenu(60, 45);  // client (50, 40)
    EXPECT_EQ(d.dlg.m_nClickedCell, 0);
    EXPECT_EQ(d.dlg.m_abPageKind[2][3], GaugeKind::Dial);
    EXPECT_EQ(d.dlg.m_abPageCell[2][3], 0);
    // The page refresh empties the draw list, asks for a reset and repaints at once.
    EXPECT_EQ(d.dlg.m_anDrawKind[0], 0);
    EXPECT_EQ(d.dlg.m_bFullRedraw, 1);
    EXPECT_EQ(view.repaints, repaints + 1);

    // Outside every cell: no menu, the clicked cell stays.
    d.dlg.OnContextMenu(5000, 5000);
    EXPECT_EQ(view.menusShown, 1);
    EXPECT_EQ(d.dlg.m_nClickedCell, 0);

    // "NONE" keeps the cell; a later kind takes the cell clicked last.
    view.nextCommand = GaugeCommandId(3, GaugeKind::None);
    d.dlg.OnContextMenu(360, 115);  // client (350, 110): cell 9 of layout 7
    EXPECT_EQ(d.dlg.m_nClickedCell, 9);
    EXPECT_EQ(d.dlg.m_abPageKind[2][3], 0);
    EXPECT_EQ(d.dlg.m_abPageCell[2][3], 0);
    EXPECT_TRUE(d.dlg.OnGaugeKindCommand(GaugeCommandId(3, GaugeKind::LargeDial)));
    EXPECT_EQ(d.dlg.m_abPageCell[2][3], 9);
    EXPECT_FALSE(d.dlg.OnGaugeKindCommand(1004));
    // The named handlers are the same commands.
    d.dlg.OnLabel3SmallText();
    EXPECT_EQ(d.dlg.m_abPageKind[2][3], GaugeKind::SmallText);
    d.dlg.OnLabel15HugeText();
    EXPECT_EQ(d.dlg.m_abPageKind[2][15], GaugeKind::HugeText);
    EXPECT_EQ(d.dlg.m_abPageCell[2][15], 9);
    d.dlg.OnLabel15None();
    EXPECT_EQ(d.dlg.m_abPageKind[2][15], GaugeKind::None);

    // Layout 5 has no cells: a right click finds nothing.
    d.Layout(5);
    d.dlg.OnContextMenu(60, 45);
    EXPECT_EQ(view.menusShown, 2);
}

TEST(Dashboard, PainterPixelsFramesClipZoomAndGrid) {
    Dashboard d;
    d.Layout(3);
    d.Put(0, GaugeKind::Dial, 3, 100, 50);  // sprite at (140, 70)
    d.Put(1, GaugeKind::Dial, 40, 600, 0);  // frame bounded to 13; sprite at (640, 20), past the layout's 660
    d.Put(2, GaugeKind::Data, 0, 200, 300);  // static panel at (220, 330)
    d.ValuesPaint();
    EXPECT_EQ(d.Canvas(140, 70), FrameColour(1, 3));
    EXPECT_EQ(d.Canvas(267, 197), FrameColour(1, 3));
    EXPECT_EQ(d.Canvas(139, 70), kSurface);
    // The 800-wide window has room for it: drawn whole, not cut at the layout's 660.
    EXPECT_EQ(d.Canvas(767, 147), FrameColour(1, 13));
    EXPECT_EQ(d.Canvas(768, 30), kSurface);
    EXPECT_EQ(d.Canvas(220, 330), FrameColour(6, 0));
    EXPECT_EQ(d.Window(140, 70), FrameColour(1, 3));  // zoom 100: the same pixels

    // A reset paint covers the gauges with the background.
    d.dlg.m_bFullRedraw = 1;
    d.dlg.OnPaint();
    EXPECT_EQ(d.Canvas(140, 70), kBackground);
    EXPECT_EQ(d.dlg.m_bFullRedraw, 1);

    // At zoom 150 the window gets the canvas one and a half times as large.
    d.Layout(3, 150);
    d.Put(0, GaugeKind::Dial, 3, 100, 50);
    d.ValuesPaint();
    EXPECT_EQ(d.Window(static_cast<int>(200 * 1.5), static_cast<int>(130 * 1.5)), FrameColour(1, 3));
    // The layout's 990 x 810 reset output ends short of its 1125 x 865 window; the canvas reaches on.
    d.dlg.m_bFullRedraw = 1;
    d.dlg.OnPaint();
    EXPECT_NE(d.Window(1124, 100), gfx::kBlack);
    EXPECT_NE(d.Window(100, 864), gfx::kBlack);
    d.Put(0, GaugeKind::Dial, 3, 100, 50);
    d.ValuesPaint();

    // Values-only paints and resets in turn redo only what changed; the window still equals a whole
    // scaled copy of the canvas after each.
    for (int step = 0; step < 6; ++step) {
        d.Put(1, GaugeKind::BarText, step * 3, 300 + step * 20, 200);
        d.Put(2, GaugeKind::Histogram, 0, 10, 400 - step * 30);
        d.dlg.m_aszSlotValueText[2][8] = 8;
        d.dlg.m_astrSlotName[1] = "NAME" + std::to_string(step);
        const bool reset = step == 2 || step == 3;
        d.dlg.m_bFullRedraw = reset ? 1 : 0;
        d.dlg.OnPaint();
        // A reset shows 800 x 578 (whole steps of 2 at zoom 150, down to the window's bottom); a values
        // paint every gauge the window can show (the canvas up to 20 short of its far sides).
        const int srcW = reset ? 800 : 730, srcH = reset ? 578 : 556;
        gfx::Bitmap whole(d.dlg.m_bmpWindow.Width(), d.dlg.m_bmpWindow.Height());
        gfx::MemDC dc(&whole);
        dc.StretchBlt(0, 0, srcW * 3 / 2, srcH * 3 / 2, &d.dlg.m_bmpBackBuffer, 0, 0, srcW, srcH,
                      gfx::Rop::SrcCopy);
        const gfx::Rect shown{0, 0, srcW * 3 / 2, srcH * 3 / 2};
        EXPECT_EQ(d.dlg.m_bmpWindow.Crop(shown), whole.Crop(shown)) << "step " << step;
    }

    // Special 1: the data panel of layout 10 is drawn at three quarters of its 350 width.
    d.Layout(10);
    d.Put(0, GaugeKind::Data, 0, 0, 0);
    d.ValuesPaint();
    EXPECT_EQ(d.Canvas(30 + 261, 40), FrameColour(6, 0));
    EXPECT_EQ(d.Canvas(30 + 263, 40), kSurface);

    // The grid: 4-pixel lines in the grid colour, inside the grid clip.
    d.Layout(2);
    d.dlg.m_clrGrid = gfx::Rgb(250, 0, 0);
    d.dlg.m_bShowGrid = 1;
    for (int c = 0; c < 48; ++c) {
        d.dlg.m_anCellX[c] = 100 * (c % 6);
        d.dlg.m_anCellY[c] = 40 * (c / 6);
    }
    d.ValuesPaint();
    EXPECT_EQ(d.Canvas(70, 21), gfx::MakePixel(250, 0, 0));
    EXPECT_EQ(d.Canvas(70, 19), kSurface);  // above the clip
    EXPECT_EQ(d.Canvas(70, 60), gfx::MakePixel(250, 0, 0));
}

TEST(Dashboard, FirstValuesReachTheWindowAtEveryZoom) {
    // A page's first paints show no gauge yet; the next values-only paint draws them, and the window then
    // equals the canvas at the zoom, also where only the tiles drawn since are copied (zoom 100).
    for (int zoom : {100, 80}) {
        SCOPED_TRACE(zoom);
        Dashboard d;
        d.Layout(14, zoom);
        d.ValuesPaint();
        d.ValuesPaint();
        d.Put(0, GaugeKind::Dial, 3, 100, 50);
        d.Put(1, GaugeKind::Data, 0, 600, 400);
        d.ValuesPaint();
        const int srcW = 1200, srcH = 830, w = srcW * zoom / 100, h = srcH * zoom / 100;
        gfx::Bitmap whole(d.dlg.m_bmpWindow.Width(), d.dlg.m_bmpWindow.Height());
        gfx::MemDC dc(&whole);
        dc.StretchBlt(0, 0, w, h, &d.dlg.m_bmpBackBuffer, 0, 0, srcW, srcH, gfx::Rop::SrcCopy);
        const gfx::Rect shown{0, 0, w, h};
        EXPECT_EQ(d.dlg.m_bmpWindow.Crop(shown), whole.Crop(shown));
        EXPECT_EQ(d.Window(140 * zoom / 100, 90 * zoom / 100), FrameColour(1, 3));
    }
}

TEST(Dashboard, AResetCoversItsWholeAreaWhateverTheBackgroundPicture) {
    // Layout 2 resets 1200 x 350, but the built-in picture of its pair is 900 x 320 and a theme's may be
    // smaller or missing: the picture is carried on mirrored (or, with none, black covers), so no gauge
    // of an earlier page stays on the canvas.
    struct Case {
        gfx::Bitmap background;
        gfx::Pixel atPicture;
    };
    const Case cases[] = {{gfx::Bitmap(900, 320, kBackground), kBackground}, {gfx::Bitmap(), gfx::kBlack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.Width());
        Dashboard d;
        d.dlg.m_aBitmap[8] = c.background;  // the background of layouts 1 and 2
        d.Layout(2);
        d.Put(0, GaugeKind::Bargraph, 1, 540, 180);  // 760 wide from x 570: past the picture
        d.ValuesPaint();
        EXPECT_EQ(d.Canvas(1000, 220), FrameColour(3, 1));
        d.dlg.RefreshPageDisplay();
        d.dlg.OnPaint();
        EXPECT_EQ(d.Canvas(1000, 220), c.atPicture);
        EXPECT_EQ(d.Canvas(600, 220), c.atPicture);
        EXPECT_EQ(d.Canvas(600, 340), c.atPicture);
    }
}

TEST(Dashboard, TheWindowIsPaintedToItsEdgesInEveryLayoutAndZoom) {
    // With the built-in pictures and a full page of gauges, a reset and a values paint leave no pixel
    // of the client area the layout gives the window unpainted, and a background layout's reset shows
    // no pure black along the window's far sides (its pictures reach them). Layout 5 selects no
    // pictures and stays black as a whole.
    resources::InstallBuiltinImages();
    const gfx::Pixel unpainted = gfx::MakePixel(255, 0, 255);
    for (int layout : kLayoutIds) {
        if (layout == 5) continue;
        const bool blackPage = layout == 0 || layout == 1 || layout == 8;
        for (int zoom : {50, 80, 100, 150})
            for (int status : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "layout " << layout << " zoom " << zoom << " status " << status);
                TestHost host;
                CData_ViewerDlg dlg(host);
                dlg.m_nDisplayType = layout;
                dlg.m_nDisplayScale = zoom;
                dlg.m_nShowComStatus = status;
                display::FillEmptySectionsWithGrids(dlg.m_anThemeCellX, dlg.m_anThemeCellY);
                dlg.CreateGaugeGraphics();
                dlg.ApplyDisplayType(layout);
                dlg.m_bmpWindow.FillRect(dlg.m_bmpWindow.Bounds(), unpainted);
                const int w = dlg.m_layout.windowWidth, h = dlg.m_layout.windowHeight;
                ASSERT_GE(dlg.m_bmpWindow.Width(), w);
                ASSERT_GE(dlg.m_bmpWindow.Height(), h);
                dlg.m_bFullRedraw = 1;
                dlg.OnPaint();
                int black = 0;
                for (int y = 0; y < h; ++y) black += dlg.m_bmpWindow.At(w - 1, y) == gfx::kBlack;
                for (int x = 0; x < w; ++x) black += dlg.m_bmpWindow.At(x, h - 1) == gfx::kBlack;
                if (!blackPage) {
                    EXPECT_EQ(black, 0);
                }

                display::FillDemoPage(dlg, layout, 3);
                dlg.m_bFullRedraw = 0;
                dlg.OnPaint();
                int left = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) left += dlg.m_bmpWindow.At(x, y) == unpainted;
                EXPECT_EQ(left, 0);
            }
    }
}

TEST(Dashboard, WhereTheLayoutsOwnOutputReachesTheWindowShowsWhatItDid) {
    // The output grows in whole steps of the zoom's scale, so the part of the window the layout's own
    // output covers gets exactly the pixels that output makes of the same canvas.
    struct Case {
        int layout, zoom, srcW, srcH;  // the layout's own reset output source
    };
    for (const Case& c : {Case{14, 80, 1350, 840}, Case{2, 50, 1200, 350}, Case{10, 75, 820, 840}}) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " zoom " << c.zoom);
        Dashboard d;
        d.Layout(c.layout, c.zoom);
        d.Put(0, GaugeKind::Dial, 3, 100, 50);
        d.ValuesPaint();
        d.dlg.m_bFullRedraw = 1;
        d.dlg.OnPaint();
        const int w = c.srcW * c.zoom / 100, h = c.srcH * c.zoom / 100;
        ASSERT_GT(d.dlg.m_layout.windowWidth, w);
        gfx::Bitmap own(w, h);
        gfx::MemDC dc(&own);
        dc.SetStretchBltMode(gfx::StretchMode::Halftone);
        dc.StretchBlt(0, 0, w, h, &d.dlg.m_bmpBackBuffer, 0, 0, c.srcW, c.srcH, gfx::Rop::SrcCopy);
        EXPECT_EQ(d.dlg.m_bmpWindow.Crop(gfx::Rect{0, 0, w, h}), own);
    }
}

// The screen repaints only the window areas a paint reports: they must hold every pixel the paint
// changed, and a paint that changed nothing reports nothing.
TEST(Dashboard, ValuesPaintReportsTheWindowAreasItChanged) {
    for (int zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        Dashboard d;
        d.Layout(3, zoom);
        d.Put(0, GaugeKind::Bargraph, 1, 40, 40);
        d.Put(1, GaugeKind::Dial, 0, 300, 200);
        d.dlg.OnPaint();
        d.ValuesPaint();
        struct Step {
            int slot, level;  // the gauge that moves (-1: none)
            bool reported;
        };
        for (const Step s : {Step{-1, 0, false}, Step{0, 2, true}, Step{1, 3, true}, Step{-1, 0, false}}) {
            SCOPED_TRACE(s.slot);
            if (s.slot >= 0) d.dlg.m_anDrawLevel[s.slot] = s.level;
            const gfx::Bitmap before = d.dlg.m_bmpWindow;
            d.ValuesPaint();
            const std::vector<gfx::Rect>& drawn = d.dlg.m_paintCache.windowDrawn;
            EXPECT_EQ(!drawn.empty(), s.reported);
            int changed = 0, outside = 0;
            for (int y = 0; y < before.Height(); ++y)
                for (int x = 0; x < before.Width(); ++x) {
                    if (before.At(x, y) == d.Window(x, y)) continue;
                    ++changed;
                    outside += std::none_of(drawn.begin(), drawn.end(),
                                            [&](const gfx::Rect& r) { return r.Contains(x, y); });
                }
            EXPECT_EQ(changed > 0, s.reported);
            EXPECT_EQ(outside, 0);
        }
    }
}

// A values-only paint draws only the gauges whose drawing changed: a mark put on the canvas stays in a
// gauge that did not change and is drawn over in the one that did, and only that gauge's area of the
// window is redone.
TEST(Dashboard, ValuesPaintDrawsOnlyTheGaugesThatChanged) {
    const gfx::Pixel mark = gfx::MakePixel(255, 0, 255);
    for (int zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        Dashboard d;
        d.Layout(3, zoom);
        d.Put(0, GaugeKind::Dial, 1, 40, 40);    // sprite at (80, 60)
        d.Put(1, GaugeKind::Dial, 0, 300, 200);  // sprite at (340, 220)
        d.dlg.OnPaint();
        d.ValuesPaint();
        const GaugeStyle& dial = d.dlg.m_aGaugeStyle[LookOfKind(GaugeKind::Dial).record];
        const gfx::Rect slot0 = gfx::Rect::FromSize(80, 60, dial.m_nWidth, dial.m_nHeight);
        struct Step {
            int level;  // slot 0's new level (-1: nothing changes)
            bool mark0Stays;
        };
        for (const Step s : {Step{-1, true}, Step{2, false}}) {
            SCOPED_TRACE(s.level);
            d.dlg.m_bmpBackBuffer.FillRect(gfx::Rect::FromSize(81, 71, 1, 1), mark);
            d.dlg.m_bmpBackBuffer.FillRect(gfx::Rect::FromSize(341, 221, 1, 1), mark);
            if (s.level >= 0) d.dlg.m_anDrawLevel[0] = s.level;
            d.ValuesPaint();
            EXPECT_EQ(d.Canvas(81, 71) == mark, s.mark0Stays);
            EXPECT_EQ(d.Canvas(341, 221), mark);
            const std::vector<gfx::Rect>& drawn = d.dlg.m_paintCache.windowDrawn;
            EXPECT_EQ(drawn.empty(), s.mark0Stays);
            // Within slot 0's sprite at the zoom, give or take the tile the compare works in and the
            // scaler's reach.
            const gfx::Rect near{slot0.left * zoom / 100 - 48, slot0.top * zoom / 100 - 48,
                                 slot0.right * zoom / 100 + 48, slot0.bottom * zoom / 100 + 48};
            for (const gfx::Rect& r : drawn) EXPECT_EQ(r.Intersect(near), r);
        }
    }
}

// Drawing only what changed leaves the pixels drawing every gauge leaves: gauges overlapping, a gauge
// moving away from one it covered, text, the grid, at zoom 100 and 150.
TEST(Dashboard, ValuesPaintOfWhatChangedEqualsDrawingEveryGauge) {
    for (int zoom : {100, 150}) {
        SCOPED_TRACE(zoom);
        Dashboard kept, every;
        for (Dashboard* d : {&kept, &every}) {
            d->Layout(3, zoom);
            d->Put(0, GaugeKind::Dial, 3, 100, 50);
            d->Put(1, GaugeKind::Dial, 5, 180, 90);  // over slot 0
            d->Put(2, GaugeKind::BarText, 2, 200, 300);
            d->Put(3, GaugeKind::Data, 0, 10, 380);
            d->dlg.m_astrSlotName[2] = "DEPTH";
            d->dlg.OnPaint();
            d->ValuesPaint();
        }
        const std::function<void(Dashboard&)> steps[] = {
            [](Dashboard&) {},
            [](Dashboard& d) { d.dlg.m_anDrawLevel[0] = 7; },  // under slot 1
            [](Dashboard& d) { d.dlg.m_anDrawLevel[1] = 1; },
            [](Dashboard& d) { d.Put(1, GaugeKind::Dial, 1, 420, 60); },  // uncovers slot 0
            [](Dashboard& d) { std::memcpy(d.dlg.m_aszSlotValueText[2].data(), "  42##00", 8); },
            [](Dashboard& d) { d.dlg.m_astrSlotName[3] = "SPEED OVER GROUND"; },
            [](Dashboard& d) {
                d.dlg.m_bShowGrid = 1;
                d.dlg.m_clrGrid = gfx::Rgb(250, 0, 0);
                for (int c = 0; c < 48; ++c) {
                    d.dlg.m_anCellX[c] = 100 * (c % 6);
                    d.dlg.m_anCellY[c] = 60 * (c / 6);
                }
            },
            [](Dashboard& d) { d.dlg.m_astrSlotName[0] = "SPEED OVER GROUND"; },  // past its dial
            [](Dashboard& d) { d.dlg.m_anDrawLevel[2] = 4; },
            [](Dashboard&) {},
            [](Dashboard& d) { d.Put(0, GaugeKind::BarText, 0, 150, 100); },
        };
        int n = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(n++);
            step(kept);
            step(every);
            kept.ValuesPaint();
            every.dlg.m_paintCache.painted.valid = false;  // as if something else drew: every gauge
            every.ValuesPaint();
            EXPECT_EQ(kept.dlg.m_bmpBackBuffer, every.dlg.m_bmpBackBuffer);
            EXPECT_EQ(kept.dlg.m_bmpWindow, every.dlg.m_bmpWindow);
        }
    }
}

// A long run of readings on full pages with the built-in pictures (needles and bars moving a little or
// far, texts over frames, one gauge or many changing at a time, now and then a reset): drawing only what
// changed, and scaling into the window only what changed, leaves the pixels drawing every gauge and
// scaling the whole canvas leaves.
TEST(Dashboard, ReadingsOverManyPaintsLeaveThePixelsOfDrawingEveryGauge) {
    resources::InstallBuiltinImages();
    std::mt19937 random(7);
    for (const auto& [layout, zoom] : {std::pair{4, 150}, {7, 100}, {13, 150}, {3, 80}}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout << " zoom " << zoom);
        struct Twin {
            TestHost host;
            io::ManualClock clock;
            CData_ViewerDlg dlg{host, clock};
            TempDir folder;
        } kept, every;
        for (Twin* t : {&kept, &every}) {
            // The web snapshot is looked at on every paint (a second apart).
            t->dlg.m_strProjectDir = t->folder.Path() + "/";
            t->dlg.m_strWebBitmapPath = t->folder.File("snap.bmp");
            t->dlg.m_bWebSnapshot = 1;
            t->dlg.m_nDisplayType = layout;
            t->dlg.m_nDisplayScale = zoom;
            t->dlg.SetDefaultGaugeStyles();
            display::FillEmptySectionsWithGrids(t->dlg.m_anThemeCellX, t->dlg.m_anThemeCellY);
            t->dlg.CreateGaugeGraphics();
            t->dlg.ApplyDisplayType(layout);
            display::FillDemoPage(t->dlg, layout, 0);
            t->dlg.m_bFullRedraw = 1;
            t->dlg.OnPaint();
        }
        int step = 0;
        for (int paint = 0; paint < 24; ++paint) {
            SCOPED_TRACE(paint);
            step += std::uniform_int_distribution(1, 30)(random);
            // Which slots take the step's readings: none, one, some or all.
            const unsigned mask = paint % 4 == 0   ? 0u
                                  : paint % 4 == 1 ? 1u << (random() % 16)
                                  : paint % 4 == 2 ? static_cast<unsigned>(random() & 0xFFFF)
                                                   : 0xFFFFu;
            for (Twin* t : {&kept, &every}) {
                const auto level = t->dlg.m_anDrawLevel;
                const auto text = t->dlg.m_aszSlotValueText;
                display::FillDemoPage(t->dlg, layout, step);
                for (int s = 0; s < 16; ++s)
                    if (!(mask >> s & 1)) {
                        t->dlg.m_anDrawLevel[s] = level[s];
                        t->dlg.m_aszSlotValueText[s] = text[s];
                    }
                t->dlg.m_bFullRedraw = paint % 7 == 6 ? 1 : 0;
            }
            kept.clock.AdvanceMs(1000);
            every.clock.AdvanceMs(1000);
            kept.dlg.OnPaint();
            // Every gauge drawn, the whole window and snapshot made again.
            every.dlg.m_paintCache.CanvasReplaced();
            every.dlg.OnPaint();
            ASSERT_EQ(kept.dlg.m_bmpBackBuffer, every.dlg.m_bmpBackBuffer);
            ASSERT_EQ(kept.dlg.m_bmpWindow, every.dlg.m_bmpWindow);
            ASSERT_EQ(kept.folder.Read("snap.bmp"), every.folder.Read("snap.bmp"));
        }
    }
}

TEST(Dashboard, WebSnapshotFileOfLayout2) {
    Dashboard d;
    TempDir dir;
    d.SnapshotsOfLayout2(dir, "snap.bmp");
    d.dlg.OnPaint();  // a reset canvas: background everywhere

    const std::string b = dir.Read("snap.bmp");
    ASSERT_EQ(b.size(), 1260054u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 1260054u);
    EXPECT_EQ(U32(b, 6), 0u);
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 1200u);
    EXPECT_EQ(U32(b, 22), 350u);
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 24u);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), 1260000u);
    EXPECT_EQ(U32(b, 38), 100u);
    EXPECT_EQ(U32(b, 42), 100u);
    EXPECT_EQ(U32(b, 46), 0u);
    EXPECT_EQ(U32(b, 50), 0u);
    // The canvas at 75 % in the top-left 900 x 262 corner, black elsewhere; rows stored bottom-up.
    EXPECT_EQ(BmpPixel(b, 1200, 350, 0, 0), kBackground);
    EXPECT_EQ(BmpPixel(b, 1200, 350, 899, 261), kBackground);
    EXPECT_EQ(BmpPixel(b, 1200, 350, 900, 0), gfx::kBlack);
    EXPECT_EQ(BmpPixel(b, 1200, 350, 0, 262), gfx::kBlack);
    EXPECT_EQ(std::string(b.data() + 54, 3), std::string(3, '\0'));  // first stored row is the bottom one

    // Layouts 3, 6, 7 and 9 snapshot 650 x 520: rows of 1950 bytes padded to 1952.
    d.clock.AdvanceMs(1000);
    d.Layout(3);
    d.dlg.OnPaint();
    const std::string c = dir.Read("snap.bmp");
    ASSERT_EQ(c.size(), 54u + 1952u * 520u);
    EXPECT_EQ(U32(c, 18), 650u);
    EXPECT_EQ(c.substr(54 + 1950, 2), std::string(2, '\0'));
    EXPECT_TRUE(d.host.Boxes().empty());
}

TEST(Dashboard, WebSnapshotIsWrittenOnlyWhenItChangedAndAtMostOnceASecond) {
    Dashboard d;
    TempDir dir;
    d.SnapshotsOfLayout2(dir, "snap.bmp");
    d.dlg.OnPaint();
    const std::string first = dir.Read("snap.bmp");
    ASSERT_EQ(first.size(), 1260054u);
    // A marker in place of the file shows whether a paint wrote it again.
    const std::string marker = "not rewritten";
    dir.Write("snap.bmp", marker);

    struct Step {
        std::uint64_t advanceMs;
        bool change;  // a gauge moves before the paint
        bool written;
    };
    const Step steps[] = {
        {1000, false, false},                      // the same picture a second later
        {5000, false, false}, {300, true, false},  // changed, but within a second of the last look
        {699, false, false},  {1, false, true},    // a second after the last look: the change goes out
        {10, true, false},    {990, true, true},
    };
    int level = 0;
    std::string last = first;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "+" << s.advanceMs << " ms");
        d.clock.AdvanceMs(s.advanceMs);
        if (s.change) d.Put(0, GaugeKind::Bargraph, ++level, 40, 40);
        d.ValuesPaint();
        const std::string now = dir.Read("snap.bmp");
        if (s.written) {
            ASSERT_EQ(now.size(), first.size());
            EXPECT_NE(now, last);
            last = now;
            dir.Write("snap.bmp", marker);
        } else {
            EXPECT_EQ(now, marker);
        }
    }
    // Written through a temporary file and a rename: nothing else is left in the folder.
    EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "snap.bmp");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    EXPECT_TRUE(d.host.Boxes().empty());
}

// The kept snapshot picture is brought up to date piecewise: each file written must still be the whole
// canvas scaled afresh, and a file removed on disk comes back at the next look even when nothing moved.
TEST(Dashboard, WebSnapshotFollowsTheCanvasAndIsWrittenAgainWhenItsFileHasGone) {
    Dashboard d;
    TempDir dir;
    d.SnapshotsOfLayout2(dir, "snap.bmp");
    const std::string file = dir.File("snap.bmp");
    auto expected = [&d] {
        gfx::Bitmap picture(1200, 350);
        gfx::MemDC dc(&picture);
        dc.SetStretchBltMode(gfx::StretchMode::Halftone);
        dc.StretchBlt(0, 0, 900, 262, &d.dlg.m_bmpBackBuffer, 0, 0, 1200, 350, gfx::Rop::SrcCopy);
        return gfx::EncodeBmp24(picture);
    };
    d.dlg.OnPaint();
    ASSERT_EQ(dir.Read("snap.bmp"), expected());

    struct Step {
        std::uint64_t advanceMs;
        int level, x;  // the gauge's frame and place for the paint (level 0: no gauge change)
        bool removed;  // the file is deleted before the paint
        bool present;  // the file is there after it
    };
    const Step steps[] = {
        {1000, 1, 40, false, true}, {1000, 2, 41, false, true}, {1000, 3, 300, false, true},
        {1000, 0, 0, true, true},   {400, 0, 0, true, false},   {300, 4, 500, false, false},
        {300, 0, 0, false, true},   {1000, 5, 37, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "+" << s.advanceMs << " ms, level " << s.level);
        d.clock.AdvanceMs(s.advanceMs);
        if (s.level) d.Put(0, GaugeKind::Bargraph, s.level, s.x, 40);
        if (s.removed) std::filesystem::remove(file);
        d.ValuesPaint();
        ASSERT_EQ(std::filesystem::exists(file), s.present);
        if (s.present) {
            EXPECT_EQ(dir.Read("snap.bmp"), expected());
        }
    }
    EXPECT_TRUE(d.host.Boxes().empty());
}

// A paint within the second after a look is not lost when nothing paints after it: its picture is looked
// at when the second is over, once however many paints asked, and not when a paint looked meanwhile.
TEST(Dashboard, APictureAskedForWithinTheSecondReachesTheFileWhenTheSecondIsOver) {
    Dashboard d;
    TempDir dir;
    d.SnapshotsOfLayout2(dir, "snap.bmp");
    d.dlg.OnPaint();
    const std::string first = dir.Read("snap.bmp");
    const std::string marker = "not rewritten";
    dir.Write("snap.bmp", marker);
    // ms later the gauge shows `level` and is painted.
    const auto paintAfter = [&d](std::uint64_t ms, int level) {
        d.clock.AdvanceMs(ms);
        d.Put(0, GaugeKind::Bargraph, level, 40, 40);
        d.ValuesPaint();
    };

    paintAfter(300, 2);
    paintAfter(100, 3);
    EXPECT_EQ(dir.Read("snap.bmp"), marker);
    EXPECT_EQ(d.host.PendingPosts(), 1u);
    d.clock.AdvanceMs(600);
    d.host.RunPosted();
    const std::string later = dir.Read("snap.bmp");
    ASSERT_EQ(later.size(), first.size());
    EXPECT_NE(later, first);

    // A look of a paint a second later answers an ask made before it: the ask's look writes nothing.
    dir.Write("snap.bmp", marker);
    paintAfter(500, 4);
    paintAfter(500, 5);
    ASSERT_EQ(dir.Read("snap.bmp").size(), first.size());
    dir.Write("snap.bmp", marker);
    d.host.RunPosted();
    EXPECT_EQ(dir.Read("snap.bmp"), marker);

    // And the next change within a second is looked at again when that second is over.
    paintAfter(300, 6);
    EXPECT_EQ(dir.Read("snap.bmp"), marker);
    d.clock.AdvanceMs(700);
    d.host.RunPosted();
    EXPECT_EQ(dir.Read("snap.bmp").size(), first.size());
    EXPECT_TRUE(d.host.Boxes().empty());
}

namespace {

// A window of its own on the host, with web snapshots of layout 2 in `folder`, painted once (its first look).
std::unique_ptr<CData_ViewerDlg> SnapshotWindow(ui::Host& host, io::Clock& clock, const TempDir& folder) {
    auto dlg = std::make_unique<CData_ViewerDlg>(host, clock);
    dlg->CreateGaugeGraphics();
    dlg->m_strProjectDir = folder.Path() + "/";
    dlg->m_strWebBitmapPath = folder.File("snap.bmp");
    dlg->m_bWebSnapshot = 1;
    dlg->m_nDisplayType = 2;
    dlg->m_nDisplayScale = 100;
    dlg->ApplyDisplayType(2);
    dlg->OnPaint();
    dlg->m_bFullRedraw = 0;
    return dlg;
}

}  // namespace

// A look asked for by a paint of a window that has gone since (the program ending, a test's window)
// does nothing when its time comes: no file, no touch of the window that was.
TEST(Dashboard, ALookAskedForByAWindowThatHasGoneDoesNothing) {
    TestHost host;
    io::ManualClock clock;
    TempDir dir;
    auto dlg = SnapshotWindow(host, clock, dir);
    ASSERT_TRUE(std::filesystem::exists(dir.File("snap.bmp")));
    clock.AdvanceMs(300);
    dlg->OnPaint();
    ASSERT_EQ(host.PendingPosts(), 1u);
    std::filesystem::remove(dir.File("snap.bmp"));
    dlg.reset();
    clock.AdvanceMs(700);
    host.RunPosted();
    EXPECT_FALSE(std::filesystem::exists(dir.File("snap.bmp")));
}

// The look a paint within the second asks for is timed for the end of that second, so the file is still
// written at most once a second.
TEST(Dashboard, ALookAskedForWithinTheSecondIsTimedForTheSecondsEnd) {
    struct TimingHost : TestHost {
        std::vector<unsigned> after;  // the delay of each look asked for
        void PostAfter(unsigned ms, std::function<void()> task) override {
            after.push_back(ms);
            Post(std::move(task));
        }
    } host;
    io::ManualClock clock;
    TempDir dir;
    auto dlg = SnapshotWindow(host, clock, dir);
    clock.AdvanceMs(300);
    dlg->OnPaint();
    clock.AdvanceMs(100);
    dlg->OnPaint();  // the same second: no second ask
    EXPECT_EQ(host.after, std::vector<unsigned>{700});
    clock.AdvanceMs(600);
    host.RunPosted();  // the look at 1,000 ms
    clock.AdvanceMs(999);
    dlg->OnPaint();
    EXPECT_EQ(host.after, (std::vector<unsigned>{700, 1}));
}

// A link that is lost or silent takes its values off the page, and the web snapshot follows: byte for
// byte the one taken before any value came. The window is played by a sink that paints on this thread.
TEST(Dashboard, AfterALinksValuesGoTheSnapshotEqualsOneTakenBeforeAnyValue) {
    for (const links::NoValuesCause cause : {links::NoValuesCause::LinkLost, links::NoValuesCause::NoData}) {
        SCOPED_TRACE(cause == links::NoValuesCause::LinkLost ? "link lost" : "no data");
        Dashboard d;
        TempDir dir;
        d.SnapshotsOfLayout2(dir, "snap.bmp");
        d.dlg.m_abPageKind[0][5] = GaugeKind::Dial;
        d.dlg.m_abPageCell[0][5] = 3;
        links::WindowActions window;
        window.repaint = [&d](bool full) {
            d.dlg.m_bFullRedraw = full ? 1 : 0;
            d.dlg.OnPaint();
        };
        links::PostingCycleSink sink(d.host, window);
        d.dlg.m_bFullRedraw = 1;
        d.dlg.OnPaint();  // the window's first paint
        const std::string before = dir.Read("snap.bmp");
        ASSERT_EQ(before.size(), 1260054u);

        fixtures::ScriptedLink link;
        link.reads = {fixtures::Xdr("  45.0C0", "OIL TEMP", 5) + "$PZRQS,V,1.04,X*63\r"};
        ASSERT_TRUE(links::NetworkCycle(d.dlg, link, sink, 500, false).processed);
        ASSERT_EQ(d.dlg.m_anDrawKind[5], GaugeKind::Dial);
        d.host.RunPosted();
        ASSERT_NE(dir.Read("snap.bmp"), before);

        if (cause == links::NoValuesCause::LinkLost) {
            link.failures = {-3};  // the peer closes
            EXPECT_TRUE(links::NetworkCycle(d.dlg, link, sink, 500, false).linkLost);
        } else {
            links::ShowNoValues(d.dlg, sink, false, cause);
        }
        d.host.RunPosted();
        EXPECT_EQ(dir.Read("snap.bmp"), before);
        EXPECT_TRUE(d.host.Boxes().empty());
    }
}

TEST(Dashboard, UnwritableSnapshotPathIsReportedOnceThenSnapshotsStayOff) {
    Dashboard d;
    TempDir dir;
    d.SnapshotsOfLayout2(dir, "no/such/folder/snap.bmp");
    d.dlg.OnPaint();
    d.ValuesPaint();
    d.dlg.OnPaint();
    ASSERT_EQ(d.host.Boxes().size(), 1u);
    EXPECT_EQ(d.host.Boxes()[0].text, "Could not Open " + dir.File("no/such/folder/snap.bmp"));
    EXPECT_EQ(d.host.Boxes()[0].caption, "Error");
    EXPECT_EQ(d.dlg.m_bWebSnapshot, 0);
    EXPECT_EQ(d.dlg.m_bFullRedraw, 1);
}

// A reading in the dashboard's largest font comes out the same every time it is drawn, whatever other
// text was drawn between (a values-only paint leaves an earlier drawing of an unchanged reading on the
// canvas, and it must equal what drawing it again gives).
TEST(Dashboard, ALargeReadingComesOutTheSameWhateverWasDrawnBefore) {
    TestHost host;
    CData_ViewerDlg dlg(host);
    dlg.SetDefaultGaugeStyles();
    dlg.CreateGaugeGraphics();
    gfx::Bitmap base(700, 400);
    for (int y = 0; y < base.Height(); ++y)
        for (int x = 0; x < base.Width(); ++x) base.Set(x, y, gfx::MakePixel(x % 40, y % 50, 30));
    auto draw = [&](gfx::Bitmap& canvas, int font, const char* text) {
        gfx::MemDC dc(&canvas);
        dc.SetBkMode(gfx::BkMode::Transparent);
        dc.SelectFont(&dlg.m_aFont[font]);
        dc.SetTextColor(gfx::Rgb(60, 200, 120));
        dc.TextOut(225, 190, text);
    };
    const int largest = 12;
    ASSERT_GT(dlg.m_aFont[largest].height, 100);
    gfx::Bitmap first = base;
    draw(first, largest, "  11");
    gfx::Bitmap scratch = base;
    for (int font = 0; font < kFontCount; ++font)
        for (const char* text : {"  12", " 100", "SLOT13", "0123456789"}) draw(scratch, font, text);
    gfx::Bitmap again = base;
    draw(again, largest, "  11");
    EXPECT_EQ(first, again);
}
