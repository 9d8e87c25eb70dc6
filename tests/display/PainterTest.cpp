#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GaugeStyle.h"
#include "display/DemoPage.h"
#include "display/LayoutGeometry.h"
#include "display/Painter.h"

using namespace display;

namespace {

// Writes every drawing call as one line of text.
class Recorder : public PaintTarget {
  public:
    // One formatted line per call, in call order; a test compares the whole sequence or a subset
    // picked by Starting.
    std::vector<std::string> ops;
    // Returned for every record; the default is wide enough that no level's source column is
    // bounded, and tests lower it (180 is one indicator frame, 1792 is 14 dial frames of 128) to
    // make the painter clamp.
    int stripWidth = 100000;

    // Prints the right and bottom edges, not a size, unlike the black and bg lines, so "clip
    // 0,0,1200,350" has its right edge at 1200.
    void Clip(const gfx::Rect& r) override { Add("clip %d,%d,%d,%d", r.left, r.top, r.right, r.bottom); }
    void CopyFrame(int record, int srcX, int w, int h, int x, int y) override {
        Add("copy r%d src%d %dx%d @%d,%d", record, srcX, w, h, x, y);
    }
    void StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) override {
        Add("stretch r%d src%d %dx%d @%d,%d %dx%d", record, srcX, srcW, srcH, x, y, w, h);
    }
    void Text(int font, COLORREF colour, int x, int y, std::string_view text) override {
        // The text is appended outside snprintf, so a % in it is not read as a format directive
        // and its length is not limited by the 256-byte buffer.
        Add("text f%d c%06x @%d,%d '", font, colour, x, y);
        ops.back() += std::string(text) + "'";
    }
    void Blacken(const gfx::Rect& r) override {
        Add("black %d,%d %dx%d", r.left, r.top, r.Width(), r.Height());
    }
    // The tag tells an "or" background, seen in values-only paints with the grid on, from a plain
    // "bg" one, seen in the reset cases.
    void Background(const gfx::Rect& r, bool orCopy) override {
        Add("%s %d,%d %dx%d", orCopy ? "or" : "bg", r.left, r.top, r.Width(), r.Height());
    }
    void GridLine(int x1, int y1, int x2, int y2, COLORREF) override {
        Add("line %d,%d-%d,%d", x1, y1, x2, y2);
    }
    void Output(int srcW, int srcH, int w, int h) override { Add("out %dx%d->%dx%d", srcW, srcH, w, h); }
    int StripWidth(int) const override { return stripWidth; }

    // rfind with start position 0 can only match at the front, so this keeps the ops that begin
    // with prefix, in their original order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& op : ops)
            if (op.rfind(prefix, 0) == 0) found.push_back(op);
        return found;
    }

  private:
    template <typename... A>
    void Add(const char* format, A... args) {
        // snprintf truncates anything past 255 characters; the numeric formats used here stay well
        // short of that.
        char buf[256];
        std::snprintf(buf, sizeof buf, format, args...);
        ops.emplace_back(buf);
    }
};

// Shared by every Input; a namespace-scope constant, so the pointer stored in PaintInput stays
// valid for the whole test run.
const std::array<GaugeStyle, kGaugeStyleCount> kStyles = DefaultGaugeStyles();
// 48 zero anchors, used for both cellX and cellY when a test does not look at the grid.
const std::array<int, 48> kNoCells{};

PaintInput Input(int layout, bool full = false) {
    PaintInput in;
    in.layout = layout;
    in.fullRedraw = full;
    in.styles = &kStyles;
    in.cellX = &kNoCells;
    in.cellY = &kNoCells;
    return in;
}

// Copies exactly eight characters, so text8 must hold at least eight, and stores the shown length
// in byte 8: "  12##00" with length 4 is painted as "  12".
void SetText(PaintInput& in, int slot, const char* text8, int length = 8) {
    std::copy(text8, text8 + 8, in.valueText[slot].begin());
    in.valueText[slot][8] = static_cast<char>(length);
}

// Draws one gauge in slot 0 with value "  12" and keeps only copy, stretch and text lines, so
// clips, backgrounds and output do not affect the comparison; an empty result means the layout
// does not draw that kind.
std::vector<std::string> PaintOne(int layout, int kind, int level, int x, int y,
                                  const std::string& name = "NAME") {
    PaintInput in = Input(layout);
    in.kind[0] = kind;
    in.level[0] = level;
    in.x[0] = x;
    in.y[0] = y;
    in.name[0] = name;
    SetText(in, 0, "  12##00", 4);
    Recorder rec;
    PaintDashboard(in, rec);
    std::vector<std::string> drawn;
    for (const auto& op : rec.ops)
        if (op.rfind("copy", 0) == 0 || op.rfind("stretch", 0) == 0 || op.rfind("text", 0) == 0)
            drawn.push_back(op);
    return drawn;
}

}  // namespace

// Each row pairs a group of layouts with the kinds they draw; kinds -1 through 15 are tried in
// every layout, and layouts 0, 5, 15, 200 and -1 must draw none.
TEST(Painter, KindsDrawnPerLayout) {
    using namespace GaugeKind;
    const std::vector<int> common = {Data,      Bargraph, Dial,      LargeRamp,
                                     LargeText, BarText,  SmallText, HugeText};
    // Takes kinds by value, so extending common for one row leaves common unchanged for the
    // others.
    auto plus = [&](std::vector<int> kinds, std::initializer_list<int> more) {
        kinds.insert(kinds.end(), more);
        return kinds;
    };
    const std::vector<int> all = {Data,      Histogram, Bargraph, Indicator, Dial,    LargeDial,
                                  LargeRamp, LargeText, BarText,  SmallText, HugeText};
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> table = {
        {{0, 5, 15, 200, -1}, {}},
        {{1}, {Data}},
        {{2}, common},
        {{8, 4, 10, 12}, plus(common, {Indicator})},
        {{11}, plus(common, {Indicator, LargeDial})},
        {{3, 6, 7, 9, 13, 14}, all},
    };
    for (const auto& [layouts, kinds] : table)
        for (int layout : layouts)
            for (int kind = -1; kind <= 15; ++kind) {
                bool expected = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
                EXPECT_EQ(!PaintOne(layout, kind, 0, 0, 0).empty(), expected)
                    << "layout " << layout << " kind " << kind;
            }
}

// With anchor (100, 50), layout 2's dial lands at (140, 78): the same dial at anchor (0, 0) goes
// to (40, 28) in FramesAreBoundedByTheStrip. Its level 3 picks source column 3 x 128 = 384, and
// the layout 3 bargraph at level 2 picks 2 x 760 = 1520.
TEST(Painter, PlacementOfSpritesAndTexts) {
    using namespace GaugeKind;
    struct Case {
        int layout, kind, level;
        std::vector<std::string> ops;
    };
    // Anchor (100, 50) throughout; value text "  12", name "NAME".
    const Case cases[] = {
        {2,
         Dial,
         3,
         {"copy r1 src384 128x128 @140,78", "text f4 c83c746 @174,132 '  12'",
          "text f5 c83c746 @175,186 'NAME'"}},
        {2,
         Data,
         0,
         {"copy r6 src0 350x40 @120,80", "text f16 c83c746 @340,90 '  12'",
          "text f17 c83c746 @150,90 'NAME'"}},
        {3,
         Bargraph,
         2,
         {"copy r3 src1520 760x60 @100,80", "text f8 c83c746 @690,90 '  12'",
          "text f9 c83c746 @140,90 'NAME'"}},
        {11,
         Data,
         0,
         {"copy r6 src0 348x40 @130,80", "text f16 c83c746 @350,90 '  12'",
          "text f17 c83c746 @160,90 'NAME'"}},
        {11,
         LargeText,
         0,
         {"copy r5 src0 346x90 @128,80", "text f14 c83c746 @308,100 '  12'",
          "text f15 c83c746 @148,100 'NAME'"}},
        {11,
         Dial,
         1,
         {"copy r1 src128 128x128 @140,80", "text f4 c83c746 @174,132 '  12'",
          "text f5 c83c746 @175,186 'NAME'"}},
        {14,
         LargeText,
         0,
         {"copy r5 src0 350x90 @140,90", "text f14 c83c746 @320,110 '  12'",
          "text f15 c83c746 @150,110 'NAME'"}},
        // Special 1: the data panel at three quarters of its width.
        {4,
         Data,
         0,
         {"stretch r6 src0 350x40 @130,80 262x40", "text f16 c83c746 @350,90 '  12'",
          "text f17 c83c746 @160,90 'NAME'"}},
        // Special 2: large text panel at 3/4 width and 1.5 height.
        {12,
         LargeText,
         0,
         {"stretch r5 src0 350x90 @130,80 262x135", "text f14 c83c746 @274,110 '  12'",
          "text f15 c83c746 @140,110 'NAME'"}},
        // Special 3: frame `level` of the large text strip at 0.78 of its width.
        {13,
         LargeText,
         0,
         {"stretch r5 src0 350x90 @130,80 273x90", "text f14 c83c746 @320,110 '  12'",
          "text f15 c83c746 @150,110 'NAME'"}},
        // Special 4: the frame at full size, then frame 0 at 3/4 width over it.
        {10,
         HugeText,
         0,
         {"copy r4 src0 600x150 @130,80", "stretch r4 src0 600x150 @130,80 450x150",
          "text f12 c83c746 @325,90 '  12'", "text f13 c83c746 @165,110 'NAME'"}},
        // The bargraph of layouts 4, 10 and 12 goes through an equal-size scaled copy.
        {4,
         Bargraph,
         5,
         {"stretch r3 src3800 760x60 @130,80 760x60", "text f8 c83c746 @680,90 '  12'",
          "text f9 c83c746 @140,90 'NAME'"}},
    };
    for (const Case& c : cases) {
        // Names layout and kind, so a failing case can be found among the twelve.
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " kind " << c.kind);
        EXPECT_EQ(PaintOne(c.layout, c.kind, c.level, 100, 50), c.ops);
    }
}

// Level 0 draws the name in font 21 at x 150 and level 1 in font 20 at x 250; in neither case is
// the value text drawn.
TEST(Painter, IndicatorShowsItsNameInTheOnOrOffStyleAndNoValue) {
    using namespace GaugeKind;
    // Level 0: label font, colour and offset; level 1 or more: the value's.
    EXPECT_EQ(PaintOne(8, Indicator, 0, 100, 50, "PUMP"),
              (std::vector<std::string>{"copy r10 src0 180x32 @140,80", "text f21 c83c746 @150,90 'PUMP'"}));
    EXPECT_EQ(PaintOne(8, Indicator, 1, 100, 50, "PUMP").back(), "text f20 c83c746 @250,90 'PUMP'");
    // Layout 11 takes the frame from the strip; a strip of one frame keeps frame 0.
    PaintInput in = Input(11);
    in.kind[0] = Indicator;
    in.level[0] = 1;
    Recorder rec;
    // A strip exactly one 180-wide frame across, so level 1 in layout 11 has no second frame to
    // take and falls back to source column 0.
    rec.stripWidth = 180;
    PaintDashboard(in, rec);
    EXPECT_EQ(rec.Starting("copy"), (std::vector<std::string>{"copy r10 src0 180x32 @40,30"}));
}

// A theme's two-frame indicator: layout 11 shows the lit frame, the other layouts keep the plate
// and light the name through its style.
TEST(Painter, AnIndicatorWithOffAndOnFramesLightsItsFrameInLayout11AndItsNameElsewhere) {
    using namespace GaugeKind;
    for (int layout : {3, 4, 8, 11, 13, 14}) {
        SCOPED_TRACE(layout);
        for (int level : {0, 1}) {
            PaintInput in = Input(layout);
            in.kind[0] = Indicator;
            in.level[0] = level;
            in.name[0] = "PUMP";
            Recorder rec;
            // Two 180-wide frames: source column 0 is the off frame and 180 the on frame.
            rec.stripWidth = 2 * 180;
            PaintDashboard(in, rec);
            const auto copies = rec.Starting("copy");
            ASSERT_EQ(copies.size(), 1u) << level;
            // Only layout 11 at level 1 picks the second frame; every other layout and level
            // copies column 0.
            const bool lit = layout == 11 && level == 1;
            EXPECT_NE(copies[0].find(lit ? "src180 " : "src0 "), std::string::npos)
                << level << ": " << copies[0];
            const auto texts = rec.Starting("text");
            ASSERT_EQ(texts.size(), 1u);
            // The font follows the level alone, in every layout: 20 when lit, 21 when not.
            EXPECT_EQ(texts[0].substr(0, 8), level == 1 ? "text f20" : "text f21") << texts[0];
        }
    }
}

// The expected spot equals the (40, 28) dial offset added to an anchor of (100000, -100000), so
// the extreme anchors are held to that range before the offset, and the sum does not overflow.
TEST(Painter, AnchorsFarOffTheCanvasStayInRange) {
    EXPECT_EQ(PaintOne(2, GaugeKind::Dial, 0, 2147483647, -2147483647 - 1).front(),
              "copy r1 src0 128x128 @100040,-99972");
}

// Levels out of range are clamped to the strip's 14 frames: 99 and 13 both give the last frame, 13
// x 128 = 1664, and -5 gives frame 0.
TEST(Painter, FramesAreBoundedByTheStrip) {
    PaintInput in = Input(2);
    in.kind = {GaugeKind::Dial, GaugeKind::Dial, GaugeKind::Dial};
    in.level = {99, -5, 13};
    Recorder rec;
    rec.stripWidth = 1792;  // 14 frames
    PaintDashboard(in, rec);
    auto copies = rec.Starting("copy");
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0], "copy r1 src1664 128x128 @40,28");
    EXPECT_EQ(copies[1], "copy r1 src0 128x128 @40,28");
    EXPECT_EQ(copies[2], "copy r1 src1664 128x128 @40,28");
}

// Layout 7 shows as many characters as the stored length, capped at eight (6 shows "123456", 200
// shows all eight); layout 13 shows the first four only.
TEST(Painter, HistogramTextLengthInLayouts3To9) {
    PaintInput in = Input(7);
    in.kind[0] = GaugeKind::Histogram;
    SetText(in, 0, "12345678", 6);
    in.kind[1] = GaugeKind::Histogram;
    SetText(in, 1, "12345678", 200);  // bounded to the 8 display characters
    Recorder rec;
    PaintDashboard(in, rec);
    auto texts = rec.Starting("text f0");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("'123456'"), std::string::npos);
    EXPECT_NE(texts[1].find("'12345678'"), std::string::npos);
    in.layout = 13;
    Recorder rec13;
    PaintDashboard(in, rec13);
    EXPECT_NE(rec13.Starting("text f0")[0].find("'1234'"), std::string::npos);
}

// Each case gives the calls after the gauges: a black or or/bg reset, clips, and the output size.
// At zoom 50 layout 2 outputs 1065x290 to 532x145 and at zoom 150 1200x350 to 1800x525, half and
// one and a half times the canvas.
TEST(Painter, FinishingPassResetOrValuesOnlyAndTheZoom) {
    struct Case {
        int layout, zoom;
        bool full, grid;
        std::vector<std::string> tail;  // what follows the gauges
    };
    const Case cases[] = {
        {0, 150, true, false, {"black 10,14 490x70", "out 640x180->640x180"}},
        {0, 100, false, true, {"or 10,14 496x70", "out 500x80->500x80"}},
        {1, 100, true, false, {"black 12,20 661x257", "out 800x400->800x400"}},
        {5, 100, false, true, {"or 12,20 761x257", "out 775x280->775x280"}},
        {20, 100, true, false, {"black 12,20 761x257", "out 900x400->900x400"}},
        {8, 150, true, false, {"black 20,20 600x680", "out 780x720->780x720"}},
        {2, 100, true, false, {"clip 0,0,1200,350", "bg 0,0 1200x350", "out 1200x350->1200x350"}},
        {2, 50, false, false, {"clip 0,0,1065,290", "out 1065x290->532x145"}},
        {2, 150, true, false, {"clip 0,0,1200,350", "bg 0,0 1200x350", "out 1200x350->1800x525"}},
        {6, 100, true, false, {"clip 0,0,800,540", "bg 0,0 750x520", "out 800x540->800x540"}},
        {9, 150, false, false, {"clip 0,0,660,540", "out 660x540->990x810"}},
        {10, 150, true, false, {"clip 0,0,800,840", "bg 0,0 780x840", "out 820x840->1230x1260"}},
        {11, 150, true, false, {"clip 0,0,1165,520", "bg 0,0 1165x540", "out 1340x540->1340x540"}},
        {11, 150, false, false, {"clip 0,0,1165,520", "out 1165x520->1165x520"}},
        {12, 150, true, false, {"clip 0,0,900,1100", "bg 0,0 900x1100", "out 850x1100->640x840"}},
        {12, 150, false, false, {"clip 0,0,620,1100", "out 640x1100->480x830"}},
        {13, 100, true, false, {"bg 0,0 1200x820", "out 1350x840->1350x840"}},
        {14, 150, false, false, {"out 1200x830->1800x1245"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " zoom " << c.zoom << " full " << c.full);
        PaintInput in = Input(c.layout, c.full);
        in.zoom = c.zoom;
        in.showGrid = c.grid;
        Recorder rec;
        PaintDashboard(in, rec);
        std::vector<std::string> tail;
        for (const auto& op : rec.ops)
            if (op.rfind("clip 20,", 0) != 0 && op.rfind("clip 22,", 0) != 0) tail.push_back(op);
        EXPECT_EQ(tail, c.tail);
    }
    // The gauge pass clips first; the canvas size is the snapshot's.
    Recorder rec;
    // The same recorder is used twice, so ops accumulate; front() is still layout 3's first call,
    // its gauge clip.
    EXPECT_EQ(PaintDashboard(Input(3), rec).width, 650);
    EXPECT_EQ(rec.ops.front(), "clip 20,20,660,520");
    // Layout 5 reports a width of 0 here, whereas the layout 3 paint reported 650.
    EXPECT_EQ(PaintDashboard(Input(5), rec).width, 0);
}

// Anchors form six columns 100 apart and eight rows 50 apart, each shifted by (20, 20) on the
// canvas; the painter draws 90 lines over them.
TEST(Painter, GridLinesOverTheAnchors) {
    std::array<int, 48> x{}, y{};
    for (int c = 0; c < 48; ++c) {
        x[c] = 100 * (c % 6);
        y[c] = 50 * (c / 6);
    }
    PaintInput in = Input(2);
    in.showGrid = true;
    in.cellX = &x;
    in.cellY = &y;
    Recorder rec;
    PaintDashboard(in, rec);
    auto lines = rec.Starting("line");
    ASSERT_EQ(lines.size(), 90u);
    EXPECT_EQ(lines[0], "line 20,20-120,20");
    EXPECT_EQ(lines[5], "line 520,20-1060,20");    // column 5 runs to the right edge
    EXPECT_EQ(lines[42], "line 20,20-20,70");      // verticals stand at the lower cell's x
    EXPECT_EQ(lines[89], "line 520,370-520,185");  // closing lines down to the bottom
    auto clips = rec.Starting("clip");
    // After the lines, the last clip is layout 2's canvas of 1065x290, as in its zoom 50 finishing
    // case.
    EXPECT_EQ(clips.back(), "clip 20,20,1065,290");
    // Without the grid flag, or on a reset paint, no lines.
    in.showGrid = false;
    Recorder none;
    PaintDashboard(in, none);
    EXPECT_TRUE(none.Starting("line").empty());
}

// Pins RescaleValueText's output: "  10" x 3 / 2 shows "  15", " -10" / 3 shows "  -3", a divisor
// of 0 leaves "  10" as it was, and the non-numeric " ABC" shows "   0".
TEST(Painter, RescaleWorksOnACopy) {
    // Builds a nine-byte value text whose shown length is all eight characters.
    auto text = [](const char* t) {
        std::array<char, 9> r{};
        std::copy(t, t + 8, r.begin());
        r[8] = 8;
        return r;
    };
    struct Case {
        const char* text;
        int mul, div;
        const char* shown;
    };
    const Case cases[] = {
        {"  12##00", 10, 1, " 120"}, {"  12##00", 1, 1, "  12"}, {"  10##00", 3, 2, "  15"},
        {"  10##00", 1, 2, "   5"},  {" -10##00", 1, 3, "  -3"}, {"1234##00", 10, 1, "1234"},
        {"  10##00", 1, 0, "  10"},  {" ABC##00", 5, 1, "   0"}, {"99999999", 999, 1, "9989"},
    };
    for (const Case& c : cases) EXPECT_EQ(RescaleValueText(text(c.text), c.mul, c.div), c.shown) << c.text;
    // Painting twice shows the same value: the slot text is never written back.
    PaintInput in = Input(2);
    in.kind[0] = GaugeKind::Data;
    SetText(in, 0, "  12##00");
    std::array<GaugeStyle, kGaugeStyleCount> styles = DefaultGaugeStyles();
    // Style 6, whose record r6 is the one the Data kind copies in the placement cases, multiplies
    // values by 10, so "  12" shows as " 120".
    styles[6].m_nValueMul = 10;
    in.styles = &styles;
    // The same input is painted three times; were the rescaled text written back, the second paint
    // would show 1200 instead of " 120".
    for (int paint = 0; paint < 3; ++paint) {
        Recorder rec;
        PaintDashboard(in, rec);
        EXPECT_NE(rec.Starting("text f16")[0].find("' 120'"), std::string::npos);
    }
}

namespace {

// Where a paint puts its sprites, its reset and its output, each as far as the clip lets it.
class Extents : public PaintTarget {
  public:
    // clip is the latest clip, gaugeClip the clip in force when the last sprite was drawn, and
    // reset the latest black or plain background cut to the clip in force then.
    gfx::Rect clip, gaugeClip, reset;
    std::vector<gfx::Rect> sprites;
    int srcW = 0, srcH = 0, w = 0, h = 0;

    void Clip(const gfx::Rect& r) override { clip = r; }
    void CopyFrame(int, int, int width, int height, int x, int y) override {
        Sprite(gfx::Rect::FromSize(x, y, width, height));
    }
    void StretchFrame(int, int, int, int, int x, int y, int width, int height) override {
        Sprite(gfx::Rect::FromSize(x, y, width, height));
    }
    void Text(int, COLORREF, int, int, std::string_view) override {}
    void Blacken(const gfx::Rect& r) override { reset = r.Intersect(clip); }
    void Background(const gfx::Rect& r, bool orCopy) override {
        // Only a plain background counts as a reset; an or-copy leaves the last reset in place.
        if (!orCopy) reset = r.Intersect(clip);
    }
    void GridLine(int, int, int, int, COLORREF) override {}
    void Output(int sw, int sh, int ow, int oh) override { srcW = sw, srcH = sh, w = ow, h = oh; }
    int StripWidth(int) const override { return 100000; }

  private:
    // Also stores the current clip, so gaugeClip ends up as the clip in force at the last sprite.
    void Sprite(const gfx::Rect& r) {
        sprites.push_back(r);
        gaugeClip = clip;
    }
};

// True when cutting inner to outer leaves it unchanged, that is, inner lies wholly within outer.
bool Inside(const gfx::Rect& inner, const gfx::Rect& outer) {
    return inner.Intersect(outer) == inner;
}

}  // namespace

TEST(Painter, EveryGaugeIsDrawnWholeWhereverTheWindowHasRoom) {
    // Every kind in every cell of every layout, in the window the layout gives at several zooms: a
    // gauge whose sprite lies inside the canvas the window shows (less the layout's margin, kept on
    // the far sides too) is drawn whole, reaches the window in a values paint and is covered by the
    // next reset.
    CellPositionSections sections = DefaultCellPositions();
    FillEmptySectionsWithGrids(sections.x, sections.y);
    int checked = 0;
    for (int layout : kLayoutIds)
        for (int zoom : {80, 100, 150})
            for (bool status : {false, true}) {
                // Geometry for one layout, zoom and status setting, giving the window size and
                // each cell's anchor and rectangle.
                const LayoutGeometry g = ComputeLayoutGeometry(layout, zoom, sections, {0, 0, status});
                for (int kind = 1; kind <= 13; ++kind)
                    for (int cell = 0; cell < kCellCount; ++cell) {
                        // Cells the layout leaves empty are skipped.
                        if (gfx::Rect(g.cells[cell]).IsEmpty()) continue;
                        PaintInput in = Input(layout);
                        in.zoom = zoom;
                        in.windowWidth = g.windowWidth;
                        in.windowHeight = g.windowHeight;
                        in.kind[0] = kind;
                        in.x[0] = g.cellX[cell];
                        in.y[0] = g.cellY[cell];
                        // The same input painted twice: a values-only paint for the sprites and
                        // clip, then a reset paint for the reset area and the output scale.
                        Extents values, reset;
                        PaintDashboard(in, values);
                        in.fullRedraw = true;
                        PaintDashboard(in, reset);
                        // Kinds the layout does not draw leave no sprite and are skipped.
                        if (values.sprites.empty()) continue;
                        // The window's width in canvas pixels, scaling by source over output size;
                        // with output 1200 to 1800 a 1800-wide window shows 1200. The 64-bit
                        // product keeps large sizes from overflowing.
                        const int shownW =
                            static_cast<int>(std::int64_t{g.windowWidth} * reset.srcW / reset.w);
                        const int shownH =
                            static_cast<int>(std::int64_t{g.windowHeight} * reset.srcH / reset.h);
                        const gfx::Rect& c = values.gaugeClip;
                        // Its right and bottom edges are the shown extent less the clip's left and
                        // top margins, so the same margin is kept on the far sides.
                        const gfx::Rect room{c.left, c.top, shownW - c.left, shownH - c.top};
                        for (const gfx::Rect& sprite : values.sprites) {
                            // Sprites the window cannot show whole are not checked.
                            if (!Inside(sprite, room)) continue;
                            SCOPED_TRACE(testing::Message()
                                         << "layout " << layout << " zoom " << zoom << " status " << status
                                         << " kind " << kind << " cell " << cell);
                            ++checked;
                            EXPECT_TRUE(Inside(sprite, c));
                            EXPECT_TRUE(Inside(sprite, gfx::Rect{0, 0, values.srcW, values.srcH}));
                            EXPECT_TRUE(Inside(sprite, reset.reset));
                        }
                    }
            }
    // Guards against the loops skipping nearly every case and passing without checking anything.
    EXPECT_GT(checked, 1000);
}
