#pragma once
// Small shape painters for the built-in art: filled circles and rings, arc segments, thick lines,
// polygons and bevelled button faces, straight onto a gfx::Bitmap. Only the art uses them.
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace resources::art {

struct PointF {
    double x;
    double y;
};

void FillCircle(gfx::Bitmap& bitmap, double cx, double cy, double radius, gfx::Pixel colour);
// The ring between the two radii, limited to angles [fromDegrees, toDegrees] (0 = right, growing
// counter-clockwise as on a dial face seen by a person; y grows downwards in the bitmap).
void FillArc(gfx::Bitmap& bitmap, double cx, double cy, double inner, double outer, double fromDegrees,
             double toDegrees, gfx::Pixel colour);
void ThickLine(gfx::Bitmap& bitmap, PointF from, PointF to, double width, gfx::Pixel colour);
// Even-odd fill sampled at pixel centres.
void FillPolygon(gfx::Bitmap& bitmap, const std::vector<PointF>& points, gfx::Pixel colour);
// The point at `degrees` on a circle (same angle convention as FillArc).
PointF OnCircle(double cx, double cy, double radius, double degrees);
// A vertical blend from `top` to `bottom` over the area.
void VerticalGradient(gfx::Bitmap& bitmap, const gfx::Rect& area, gfx::Pixel top, gfx::Pixel bottom);
// A one-pixel frame along the inside of `area`.
void Frame(gfx::Bitmap& bitmap, const gfx::Rect& area, gfx::Pixel colour);
// A button face: raised (light top-left, dark bottom-right) or pressed (the other way round).
void ButtonFace(gfx::Bitmap& bitmap, gfx::Pixel face, bool pressed);
gfx::Pixel Mix(gfx::Pixel a, gfx::Pixel b, int percentOfB);

}  // namespace resources::art
