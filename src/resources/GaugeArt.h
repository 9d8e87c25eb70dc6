#pragma once
// The built-in gauge pictures: sprite strips whose frame n shows level n (needle angle, lit
// segments, bar length), static panels for the text kinds, layout backgrounds and the plain strips
// that fill the unused resource slots.
#include "platform/gfx/Bitmap.h"

namespace resources::art {

// Round dial: frames of frameWidth x bitmap height side by side; the needle pivots above the middle
// and sweeps the upper half, leaving the lower middle of the face to the reading.
gfx::Bitmap DialStrip(int frameWidth, int frames, int width, int height);
// Half dial: the scale sweeps 180 degrees about the bottom centre along the rim, and the needle is a
// pointer over the scale, leaving the middle of the face to the reading and the label.
gfx::Bitmap HalfDialStrip(int frameWidth, int frames, int width, int height);
// Ramp of rising bars, the first n of them lit in frame n.
gfx::Bitmap RampStrip(int frameWidth, int frames, int width, int height);
// Horizontal bar in `bar` (frame coordinates), filled n / (frames - 1) of its length in frame n.
gfx::Bitmap BarStrip(int frameWidth, int frames, int width, int height, const gfx::Rect& bar);
// An indicator's plate with an off frame (the plain plate) and an on frame (lit, with a lamp at its
// left end, where only the off style writes the name).
constexpr int kIndicatorStripFrames = 2;
gfx::Bitmap IndicatorStrip(int frameWidth, int height);
// A framed plate for the text kinds.
gfx::Bitmap Panel(int width, int height);
// A framed plate with a small histogram drawn in `bars` (panel coordinates), the rest left to the
// texts.
gfx::Bitmap HistogramPanel(int width, int height, const gfx::Rect& bars);
// A layout background, tinted by `variant` so that the layouts' pictures differ.
gfx::Bitmap Background(int width, int height, int variant);
// A plain scale strip.
gfx::Bitmap Placeholder(int width, int height);

}  // namespace resources::art
