/*
 * Draws shapes into a gfx::Bitmap by testing each pixel's centre (x + 0.5, y + 0.5) against the
 * shape, clipped to the bitmap's bounds. Angles are in degrees and run anticlockwise with y up, so
 * OnCircle and FillArc flip the row direction. Mix blends colours by percentage; VerticalGradient,
 * Frame and ButtonFace build on it and on bitmap.FillRect, whose rectangles exclude their right
 * and bottom edges.
 */
#include "resources/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace resources::art {
namespace {

// std::fmod keeps the sign, so a negative result is lifted: -90 becomes 270, and 720 becomes 0.
double Normalised(double degrees) {
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

}  // namespace

gfx::Pixel Mix(gfx::Pixel a, gfx::Pixel b, int percentOfB) {
    // Adding 50 before dividing rounds to nearest: 200 blended with 0 at 25 percent gives (200*75
    // + 50)/100 = 150. 0 returns a, and 100 returns b.
    auto channel = [&](int from, int to) { return (from * (100 - percentOfB) + to * percentOfB + 50) / 100; };
    return gfx::MakePixel(channel(gfx::PixelRed(a), gfx::PixelRed(b)),
                          channel(gfx::PixelGreen(a), gfx::PixelGreen(b)),
                          channel(gfx::PixelBlue(a), gfx::PixelBlue(b)));
}

PointF OnCircle(double cx, double cy, double radius, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    // Rows grow downward, so the sine is subtracted: 90 degrees points straight up from the
    // centre.
    return PointF{cx + radius * std::cos(radians), cy - radius * std::sin(radians)};
}

void FillCircle(gfx::Bitmap& bitmap, double cx, double cy, double radius, gfx::Pixel colour) {
    // An inner radius of -1 can never exceed a distance, so the centre pixel is filled too.
    FillArc(bitmap, cx, cy, -1.0, radius, 0.0, 360.0, colour);
}

void FillArc(gfx::Bitmap& bitmap, double cx, double cy, double inner, double outer, double fromDegrees,
             double toDegrees, gfx::Pixel colour) {
    // A span of 360 or more skips the angle test entirely; a reversed range (to before from) has a
    // negative span, so every pixel fails the test and nothing is drawn.
    const bool whole = toDegrees - fromDegrees >= 360.0;
    const double from = Normalised(fromDegrees);
    const double span = toDegrees - fromDegrees;
    const int top = std::max(0, static_cast<int>(std::floor(cy - outer)));
    const int bottom = std::min(bitmap.Height() - 1, static_cast<int>(std::ceil(cy + outer)));
    const int left = std::max(0, static_cast<int>(std::floor(cx - outer)));
    const int right = std::min(bitmap.Width() - 1, static_cast<int>(std::ceil(cx + outer)));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = cy - (y + 0.5);
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > outer || distance < inner) continue;
            if (!whole) {
                const double angle = Normalised(std::atan2(dy, dx) * 180.0 / std::numbers::pi);
                // The pixel's angle is measured from the start, wrapped into 0..360: from 350 to
                // 10 has span 20, so a pixel at 5 degrees gives 15 and is drawn, one at 30 gives
                // 40 and is not.
                if (Normalised(angle - from) > span) continue;
            }
            bitmap.Row(y)[x] = colour;
        }
    }
}

void ThickLine(gfx::Bitmap& bitmap, PointF from, PointF to, double width, gfx::Pixel colour) {
    const double half = width / 2.0;
    const int top = std::max(0, static_cast<int>(std::floor(std::min(from.y, to.y) - half)));
    const int bottom =
        std::min(bitmap.Height() - 1, static_cast<int>(std::ceil(std::max(from.y, to.y) + half)));
    const int left = std::max(0, static_cast<int>(std::floor(std::min(from.x, to.x) - half)));
    const int right =
        std::min(bitmap.Width() - 1, static_cast<int>(std::ceil(std::max(from.x, to.x) + half)));
    const double vx = to.x - from.x;
    const double vy = to.y - from.y;
    const double length2 = vx * vx + vy * vy;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5 - from.x;
            const double py = y + 0.5 - from.y;
            // t is the pixel's projection onto the segment, clamped to 0..1, so the ends get round
            // caps; a zero-length line draws a disc of radius width/2 around from.
            const double t = length2 > 0 ? std::clamp((px * vx + py * vy) / length2, 0.0, 1.0) : 0.0;
            const double ex = px - t * vx;
            const double ey = py - t * vy;
            if (ex * ex + ey * ey <= half * half) bitmap.Row(y)[x] = colour;
        }
    }
}

void FillPolygon(gfx::Bitmap& bitmap, const std::vector<PointF>& points, gfx::Pixel colour) {
    if (points.size() < 3) return;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const double sampleY = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointF& a = points[i];
            const PointF& b = points[(i + 1) % points.size()];
            // The half-open test counts a vertex lying on the sample line only once and skips
            // horizontal edges, so the division below never has b.y equal to a.y.
            if ((a.y <= sampleY) == (b.y <= sampleY)) continue;
            crossings.push_back(a.x + (sampleY - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up even-odd; an unpaired last crossing is ignored. ceil(c - 0.5)
        // is the first pixel whose centre is at or past c: 2.3 gives pixel 2, centre 2.5.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
            const int to = std::min(bitmap.Width() - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5)));
            for (int x = from; x <= to; ++x) bitmap.Row(y)[x] = colour;
        }
    }
}

void VerticalGradient(gfx::Bitmap& bitmap, const gfx::Rect& area, gfx::Pixel top, gfx::Pixel bottom) {
    const gfx::Rect inside = area.Intersect(bitmap.Bounds());
    // The percentage runs from the area's own top, so clipping does not shift the blend, and
    // dividing by height - 1 puts 100 percent on the last row: a 5-row area gives 0, 25, 50, 75
    // and 100. A height of 1 divides by 1.
    const int span = std::max(1, area.Height() - 1);
    for (int y = inside.top; y < inside.bottom; ++y) {
        const gfx::Pixel colour = Mix(top, bottom, (y - area.top) * 100 / span);
        std::fill(bitmap.Row(y) + inside.left, bitmap.Row(y) + inside.right, colour);
    }
}

void Frame(gfx::Bitmap& bitmap, const gfx::Rect& area, gfx::Pixel colour) {
    // Four one-pixel strips just inside the area's edges.
    bitmap.FillRect(gfx::Rect{area.left, area.top, area.right, area.top + 1}, colour);
    bitmap.FillRect(gfx::Rect{area.left, area.bottom - 1, area.right, area.bottom}, colour);
    bitmap.FillRect(gfx::Rect{area.left, area.top, area.left + 1, area.bottom}, colour);
    bitmap.FillRect(gfx::Rect{area.right - 1, area.top, area.right, area.bottom}, colour);
}

void ButtonFace(gfx::Bitmap& bitmap, gfx::Pixel face, bool pressed) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    // The bevel is a sixteenth of the smaller side, at least 1: a 48 by 32 face gets a 2-pixel
    // edge.
    const int edge = std::max(1, std::min(width, height) / 16);
    VerticalGradient(bitmap, bitmap.Bounds(), Mix(face, gfx::MakePixel(255, 255, 255), pressed ? 0 : 25),
                     Mix(face, gfx::kBlack, pressed ? 10 : 35));
    const gfx::Pixel light = Mix(face, gfx::MakePixel(255, 255, 255), 60);
    const gfx::Pixel dark = Mix(face, gfx::kBlack, 70);
    // Pressing swaps the light and dark bevel sides and flattens the gradient.
    const gfx::Pixel topLeft = pressed ? dark : light;
    const gfx::Pixel bottomRight = pressed ? light : dark;
    for (int i = 0; i < edge; ++i) {
        bitmap.FillRect(gfx::Rect{i, i, width - i, i + 1}, topLeft);
        bitmap.FillRect(gfx::Rect{i, i, i + 1, height - i}, topLeft);
        bitmap.FillRect(gfx::Rect{i, height - 1 - i, width - i, height - i}, bottomRight);
        bitmap.FillRect(gfx::Rect{width - 1 - i, i, width - i, height - i}, bottomRight);
    }
    // The black frame is drawn last, over the outermost ring of the bevel.
    Frame(bitmap, bitmap.Bounds(), gfx::kBlack);
}

}  // namespace resources::art
