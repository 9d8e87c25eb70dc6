/*
 * Paints a button image: a bevelled face, then either the caption text alone or a symbol, plus the
 * caption under the symbol on large buttons. Symbols are laid out in a unit square and mapped to
 * pixels through IconBox, and DrawSymbol builds them from the ArtCanvas primitives. The pressed
 * image darkens the face and the accent and shifts the content down and right.
 */
#include "resources/ButtonArt.h"

#include <algorithm>
#include <tuple>

#include "platform/gfx/Font.h"
#include "platform/gfx/MemDC.h"
#include "resources/ArtCanvas.h"

namespace resources::art {
namespace {

// The raised face colour; the pressed face is this colour mixed 25% toward black.
const gfx::Pixel kButtonFace = gfx::MakePixel(58, 68, 88);

// Maps the symbol's unit square onto the icon area of the button.
struct IconBox {
    // Call it with (u, v) to get a point in pixels, or with one value to scale a length. For a
    // 32x32 button the box is left 3.2, top 3.2, size 25.6, so (0.5, 0.5) lands at (16, 16).
    double left, top, size;
    PointF operator()(double u, double v) const { return PointF{left + u * size, top + v * size}; }
    double operator()(double length) const { return length * size; }
};

// The three corners are given in unit-square coordinates.
void Triangle(gfx::Bitmap& b, const IconBox& at, double u0, double v0, double u1, double v1, double u2,
              double v2, gfx::Pixel colour) {
    FillPolygon(b, {at(u0, v0), at(u1, v1), at(u2, v2)}, colour);
}

// The corners (u0, v0) and (u1, v1) are opposite, given in unit-square coordinates.
void Rectangle(gfx::Bitmap& b, const IconBox& at, double u0, double v0, double u1, double v1,
               gfx::Pixel colour) {
    FillPolygon(b, {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}, colour);
}

void DrawSymbol(gfx::Bitmap& b, Symbol symbol, const IconBox& at, gfx::Pixel colour) {
    // The stroke is 12% of the icon, but never under 2 px: about 3.1 px on a 32 px button and 7.1
    // px on a 96 px one.
    const double stroke = std::max(2.0, at(0.12));
    // Holes and cut-outs are painted in this dark colour over shapes already drawn, so the order
    // of calls within each case matters.
    const gfx::Pixel face = gfx::MakePixel(30, 36, 48);
    switch (symbol) {
        case Symbol::Caption:
            break;
        case Symbol::Record:
            FillCircle(b, at(0.5, 0.5).x, at(0.5, 0.5).y, at(0.36), colour);
            break;
        case Symbol::Stop:
            Rectangle(b, at, 0.2, 0.2, 0.8, 0.8, colour);
            break;
        case Symbol::Clear:
        case Symbol::Close:
            ThickLine(b, at(0.22, 0.22), at(0.78, 0.78), stroke, colour);
            ThickLine(b, at(0.78, 0.22), at(0.22, 0.78), stroke, colour);
            break;
        case Symbol::Connect:  // two linked rings
            // Each ring is a disk with a smaller face-coloured disk over it. The right ring is
            // drawn after the left, so it lies on top where the two overlap.
            FillCircle(b, at(0.36, 0.5).x, at(0.36, 0.5).y, at(0.26), colour);
            FillCircle(b, at(0.36, 0.5).x, at(0.36, 0.5).y, at(0.26) - stroke * 0.8, face);
            FillCircle(b, at(0.64, 0.5).x, at(0.64, 0.5).y, at(0.26), colour);
            FillCircle(b, at(0.64, 0.5).x, at(0.64, 0.5).y, at(0.26) - stroke * 0.8, face);
            break;
        case Symbol::Next:
            Rectangle(b, at, 0.15, 0.2, 0.55, 0.8, colour);
            Triangle(b, at, 0.55, 0.28, 0.88, 0.5, 0.55, 0.72, colour);
            break;
        case Symbol::Preferences:  // four tiles
            Rectangle(b, at, 0.18, 0.18, 0.46, 0.46, colour);
            Rectangle(b, at, 0.54, 0.18, 0.82, 0.46, colour);
            Rectangle(b, at, 0.18, 0.54, 0.46, 0.82, colour);
            Rectangle(b, at, 0.54, 0.54, 0.82, 0.82, colour);
            break;
        case Symbol::Save:  // a disk with its label and shutter
            Rectangle(b, at, 0.18, 0.18, 0.82, 0.82, colour);
            Rectangle(b, at, 0.3, 0.18, 0.7, 0.4, face);
            Rectangle(b, at, 0.28, 0.55, 0.72, 0.82, gfx::MakePixel(240, 240, 240));
            break;
        case Symbol::Flash:  // a lightning bolt
            FillPolygon(
                b,
                {at(0.58, 0.1), at(0.25, 0.55), at(0.48, 0.55), at(0.4, 0.9), at(0.76, 0.42), at(0.53, 0.42)},
                colour);
            break;
        case Symbol::Check:
            ThickLine(b, at(0.2, 0.52), at(0.42, 0.76), stroke, colour);
            ThickLine(b, at(0.42, 0.76), at(0.82, 0.26), stroke, colour);
            break;
        case Symbol::Lamp:
            // A dark disk, then a coloured disk 1.5 px smaller to leave a rim, then a highlight
            // mixed 60% toward white, set up and to the left of centre.
            FillCircle(b, at(0.5, 0.5).x, at(0.5, 0.5).y, at(0.34), gfx::MakePixel(20, 20, 20));
            FillCircle(b, at(0.5, 0.5).x, at(0.5, 0.5).y, at(0.34) - 1.5, colour);
            FillCircle(b, at(0.42, 0.42).x, at(0.42, 0.42).y, at(0.08),
                       Mix(colour, gfx::MakePixel(255, 255, 255), 60));
            break;
        case Symbol::Up:
            Triangle(b, at, 0.5, 0.2, 0.85, 0.75, 0.15, 0.75, colour);
            break;
        case Symbol::Down:
            Triangle(b, at, 0.15, 0.25, 0.85, 0.25, 0.5, 0.8, colour);
            break;
        case Symbol::FastForward:
            Triangle(b, at, 0.1, 0.25, 0.5, 0.5, 0.1, 0.75, colour);
            Triangle(b, at, 0.5, 0.25, 0.9, 0.5, 0.5, 0.75, colour);
            break;
        case Symbol::StepForward:
            Triangle(b, at, 0.2, 0.25, 0.65, 0.5, 0.2, 0.75, colour);
            Rectangle(b, at, 0.68, 0.25, 0.8, 0.75, colour);
            break;
        case Symbol::StepBack:
            Rectangle(b, at, 0.2, 0.25, 0.32, 0.75, colour);
            Triangle(b, at, 0.8, 0.25, 0.35, 0.5, 0.8, 0.75, colour);
            break;
        case Symbol::FastBack:
            Triangle(b, at, 0.5, 0.25, 0.1, 0.5, 0.5, 0.75, colour);
            Triangle(b, at, 0.9, 0.25, 0.5, 0.5, 0.9, 0.75, colour);
            break;
        case Symbol::Exit:  // a door with an arrow leaving it
            Rectangle(b, at, 0.15, 0.15, 0.5, 0.85, colour);
            Rectangle(b, at, 0.22, 0.22, 0.43, 0.78, face);
            ThickLine(b, at(0.45, 0.5), at(0.85, 0.5), stroke, colour);
            Triangle(b, at, 0.72, 0.35, 0.92, 0.5, 0.72, 0.65, colour);
            break;
        case Symbol::Tachometer: {
            const PointF centre = at(0.5, 0.7);
            // With angles counted counter-clockwise from the right, 0..180 is the upper half
            // around a centre set low in the box, and the needle at 50 degrees points up and to
            // the right.
            FillArc(b, centre.x, centre.y, at(0.3), at(0.42), 0.0, 180.0, colour);
            ThickLine(b, centre, OnCircle(centre.x, centre.y, at(0.36), 50.0), stroke * 0.7, colour);
            break;
        }
        case Symbol::FullScreen:  // four corner marks
            // Each tuple is a corner and the signs that turn its two strokes, each 0.25 long,
            // inward.
            for (const auto& [u, v, du, dv] :
                 {std::tuple{0.15, 0.15, 1, 1}, std::tuple{0.85, 0.15, -1, 1}, std::tuple{0.15, 0.85, 1, -1},
                  std::tuple{0.85, 0.85, -1, -1}}) {
                ThickLine(b, at(u, v), at(u + 0.25 * du, v), stroke * 0.8, colour);
                ThickLine(b, at(u, v), at(u, v + 0.25 * dv), stroke * 0.8, colour);
            }
            break;
    }
}

// Draws nothing for empty text or a band with no height. The font starts at the band height and
// shrinks one step at a time until the text fits within 4 px of the button width, stopping at
// height 6 even if it still does not fit.
void DrawCaption(gfx::Bitmap& b, const std::string& text, int top, int bottom, int shift, gfx::Pixel colour) {
    if (text.empty() || bottom <= top) return;
    gfx::Font font = gfx::CreateFont(bottom - top, 700, false, "Arial");
    // Narrow the font until the caption fits the button's width.
    while (font.height > 6 && gfx::MeasureText(font, text).width > b.Width() - 4) --font.height;
    const auto extent = gfx::MeasureText(font, text);
    gfx::MemDC dc(&b);
    dc.SelectFont(&font);
    dc.SetBkMode(gfx::BkMode::Transparent);
    dc.SetTextColor(gfx::ColourRefFromPixel(colour));
    // The text is centred in the band, then moved by shift along with the rest of the pressed
    // content.
    dc.TextOut((b.Width() - extent.width) / 2 + shift, top + (bottom - top - extent.height) / 2 + shift,
               text);
}

}  // namespace

// If the bitmap cannot be made (IsNull), it is returned unpainted.
gfx::Bitmap ButtonImage(const ButtonLook& look, bool pressed) {
    gfx::Bitmap image(look.width, look.height);
    if (image.IsNull()) return image;
    ButtonFace(image, pressed ? Mix(kButtonFace, gfx::kBlack, 25) : kButtonFace, pressed);
    // The pressed shift is one pixel per 32 of width, at least 1: 1 for a 32-wide button, 3 for a
    // 96-wide one.
    const int shift = pressed ? std::max(1, look.width / 32) : 0;
    const bool large = look.height >= 64;
    const gfx::Pixel colour = pressed ? Mix(look.accent, gfx::kBlack, 15) : look.accent;
    // Caption-only looks use the band from 3 to height-3; a plain 24-high button gets 18 rows.
    if (look.symbol == Symbol::Caption) {
        DrawCaption(image, look.text, 3, look.height - 3, shift, colour);
        return image;
    }
    // Small buttons are all symbol; large ones keep the lower quarter for the caption.
    const double iconSize = large ? look.height * 0.62 : look.height * 0.8;
    const IconBox box{(look.width - iconSize) / 2.0 + shift,
                      (large ? look.height * 0.08 : look.height * 0.1) + shift, iconSize};
    DrawSymbol(image, look.symbol, box, colour);
    // The caption is always drawn light, whatever the accent.
    if (large)
        DrawCaption(image, look.text, static_cast<int>(look.height * 0.72), look.height - 4, shift,
                    gfx::MakePixel(235, 235, 235));
    return image;
}

}  // namespace resources::art
