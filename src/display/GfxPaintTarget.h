#pragma once
// The painter's drawing done with the drawing layer: sprite strips, fonts and the background layer
// drawn into the back buffer, and the back buffer copied (or scaled) into the window's picture.
//
// What is kept from one paint to the next (PaintCache) keeps paints cheap: scaled sprite frames are
// made once, and the window copy redoes only what the canvas changed since the last copy of the
// same sizes.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/GaugeStyle.h"
#include "display/HalftoneScaler.h"
#include "display/Painter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"

namespace display {

// One drawing call of a paint, as a values-only paint keeps it to tell what changed since the last.
struct PaintOp {
    enum Kind : unsigned char { Clip, Copy, Stretch, Text, Blacken, Background, Grid };
    Kind kind = Clip;
    std::array<int, 8> arg{};
    COLORREF colour = 0;
    gfx::Font font;  // Text: the font as it was, so a changed font draws again
    std::string text;
    bool operator==(const PaintOp&) const = default;
};

struct PaintCache {
    // What the last values-only paint drew, when nothing else has drawn on the canvas since: the
    // calls before the first slot, each slot's calls and the canvas area each of them reaches, the
    // finishing calls. A slot drawn with the same calls again leaves the same pixels, so it is not drawn.
    struct Painted {
        bool valid = false;
        gfx::Rect start;  // the drawable area the paint began with
        std::vector<PaintOp> prelude, finish;
        std::array<std::vector<PaintOp>, 16> slots;
        std::array<std::vector<gfx::Rect>, 16> reach;
        std::array<bool, 16> settled{};  // its text lands only on frames it drew first
    };
    Painted painted;

    struct OutputKey {
        int srcW = 0, srcH = 0, w = 0, h = 0;
        bool operator==(const OutputKey&) const = default;
    };
    // A scaled picture of the canvas for one output size (a reset and a values-only paint of a layout
    // copy different sizes), kept up to date with the tiles that changed since it was made.
    struct Scaled {
        bool valid = false;
        OutputKey key;
        HalftoneScaler scaler;
        gfx::Bitmap copied;              // the canvas as the picture was made from it
        gfx::Bitmap picture;             // w x h
        std::vector<gfx::Rect> changed;  // canvas areas drawn since
        unsigned used = 0;
        // While the window shows this output, its pictures' redone parts go straight into the window
        // and `picture` falls behind; it is brought up to date from the window before the window
        // takes another output.
        bool inWindow = false;
    };
    std::array<Scaled, 2> scaled;
    unsigned uses = 0;
    // What the window shows: the output size it got last, and canvas areas drawn since.
    bool windowValid = false;
    OutputKey windowKey;
    std::vector<gfx::Rect> windowChanged;
    // The window areas the last copy wrote, for the screen to repaint only those.
    std::vector<gfx::Rect> windowDrawn;

    // The web snapshot: the canvas at three quarters of its size, made from the canvas as it was at
    // the last look, and the canvas areas drawn since (only while there is a picture to bring up to
    // date).
    struct Snapshot {
        bool valid = false;
        int canvasW = 0, canvasH = 0;
        HalftoneScaler scaler;
        gfx::Bitmap picture;
        std::vector<gfx::Rect> changed;
    };
    Snapshot snapshot;

    struct ScaledFrame {
        int dx = 0, dy = 0;  // where it lands relative to the asked origin
        gfx::Bitmap pixels;
    };
    std::map<std::tuple<const gfx::Bitmap*, int, int, int, int, int>, ScaledFrame> frames;
    // Where two frames drawn at the same place differ, relative to that place, by the pair's bitmaps,
    // source columns and size.
    std::map<std::tuple<const gfx::Bitmap*, int, const gfx::Bitmap*, int, int, int>, gfx::Rect>
        frameDifferences;
    // Where texts put ink drawn at (0, 0), by font and text: measuring is dear next to a lookup.
    std::map<std::tuple<std::string, int, int, bool, std::string>, gfx::Rect> inks;

    // Canvas pixels changed inside r.
    void Changed(const gfx::Rect& r) {
        if (windowValid) windowChanged.push_back(r);
        for (Scaled& s : scaled)
            if (s.valid) s.changed.push_back(r);
        if (snapshot.valid) {
            // Looked at once a second: many paints' areas pile up in between, so past a bound they
            // become the one area that holds them all.
            constexpr std::size_t kMostAreas = 4096;
            if (snapshot.changed.size() >= kMostAreas) {
                gfx::Rect all = r;
                for (const gfx::Rect& c : snapshot.changed)
                    all = {std::min(all.left, c.left), std::min(all.top, c.top), std::max(all.right, c.right),
                           std::max(all.bottom, c.bottom)};
                snapshot.changed.assign(1, all);
            } else {
                snapshot.changed.push_back(r);
            }
        }
    }
    // The canvas, its size or the window picture was replaced: the next copies redo everything.
    void CanvasReplaced() {
        painted.valid = false;
        windowValid = false;
        windowChanged.clear();
        for (Scaled& s : scaled) {
            s.valid = false;
            s.changed.clear();
        }
        snapshot.valid = false;
        snapshot.changed.clear();
    }
    // The sprite strips were loaded again.
    void StripsReplaced() {
        frames.clear();
        frameDifferences.clear();
        painted.valid = false;
    }
};

// Brings the cache's snapshot picture up to date with the canvas's (0, 0, width, height) scaled to three
// quarters (halftone), redoing only what the canvas areas drawn since the last call reach. True when the
// picture's pixels changed (always for a new picture).
bool UpdateSnapshot(PaintCache& cache, const gfx::Bitmap& canvas, int width, int height);

class GfxPaintTarget : public PaintTarget {
  public:
    GfxPaintTarget(gfx::MemDC& backBuffer, const gfx::Bitmap* background,
                   const std::array<const gfx::Bitmap*, kGaugeStyleCount>& strips,
                   const std::array<gfx::Font, kFontCount>& fonts, gfx::Bitmap& window, PaintCache& cache)
        : back_(backBuffer),
          background_(background),
          strips_(strips),
          fonts_(fonts),
          window_(window),
          cache_(cache) {}

    void Clip(const gfx::Rect& r) override;
    void CopyFrame(int record, int srcX, int w, int h, int x, int y) override;
    void StretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h) override;
    void Text(int font, COLORREF colour, int x, int y, std::string_view text) override;
    void Blacken(const gfx::Rect& r) override;
    void Background(const gfx::Rect& r, bool orCopy) override;
    void GridLine(int x1, int y1, int x2, int y2, COLORREF colour) override;
    void Output(int srcW, int srcH, int w, int h) override;
    int StripWidth(int record) const override;
    void BeginGauges(bool valuesOnly) override;
    void Slot(int slot) override;
    void Finishing() override;

  private:
    void Changed(const gfx::Rect& r);
    // Keeps op when a values-only paint is being gathered; otherwise the canvas is drawn on outside
    // it, and the next values-only paint draws everything.
    bool Gathered(PaintOp op);
    void Do(const PaintOp& op);
    void DoClip(const gfx::Rect& r);
    void DoCopyFrame(int record, int srcX, int w, int h, int x, int y);
    void DoStretchFrame(int record, int srcX, int srcW, int srcH, int x, int y, int w, int h);
    void DoText(int font, COLORREF colour, int x, int y, std::string_view text);
    // Text whose ink lands only inside parts (areas apart from one another).
    void DoTextWithin(int font, COLORREF colour, int x, int y, std::string_view text,
                      const std::vector<gfx::Rect>& parts);
    void DoBlacken(const gfx::Rect& r);
    void DoBackground(const gfx::Rect& r, bool orCopy);
    void DoGridLine(int x1, int y1, int x2, int y2, COLORREF colour);
    const PaintCache::ScaledFrame* FrameOf(int record, int srcX, int srcW, int srcH, int w, int h);
    gfx::Rect TextReach(int font, int x, int y, std::string_view text) const;
    gfx::Rect TextInk(const gfx::Font& font, int x, int y, const std::string& text);
    // A frame-drawing call's pixels: a bitmap's columns from srcX (rows from 0), w x h, put at (x, y).
    struct FrameSource {
        const gfx::Bitmap* bitmap;
        int srcX, w, h, x, y;
        // The canvas pixels it copies: those whose bitmap pixel exists.
        gfx::Rect Copied() const {
            return gfx::Rect::FromSize(x, y, w, h)
                .Intersect(gfx::Rect::FromSize(x - srcX, y, bitmap->Width(), bitmap->Height()));
        }
    };
    std::optional<FrameSource> SourceOf(const PaintOp& op);
    // The canvas area in which drawing `now` in place of `was` changes pixels; nothing when the two do
    // not draw frames of one size at one place.
    std::optional<gfx::Rect> FramesDiffer(const PaintOp& was, const PaintOp& now);
    // The canvas areas each of a slot's calls reaches; false when its text reaches past the frames it drew
    // first (such text blends with what is under it, so drawing it again changes pixels).
    bool SlotReach(const std::vector<PaintOp>& ops, std::vector<gfx::Rect>& reach);
    // Draws what the gathered values-only paint changed.
    void DrawGathered();

    gfx::MemDC& back_;
    const gfx::Bitmap* background_;
    std::array<const gfx::Bitmap*, kGaugeStyleCount> strips_;
    const std::array<gfx::Font, kFontCount>& fonts_;
    gfx::Bitmap& window_;
    PaintCache& cache_;
    gfx::Pen pen_;
    // A values-only paint being gathered: -2 none, -1 before the first slot, 0..15 a slot, 16 the
    // finishing calls.
    int part_ = -2;
    PaintCache::Painted gathered_;
    bool quiet_ = false;  // drawing calls do not report what they drew (their caller does)
};

}  // namespace display
