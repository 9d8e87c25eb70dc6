#pragma once
// The built-in button pictures: a bevelled face with a symbol, raised for the up image and pressed
// (bevel reversed, symbol shifted) for the down image. Large buttons also carry their caption.
#include <string>

#include "platform/gfx/Bitmap.h"

namespace resources::art {

enum class Symbol {
    Caption,  // the caption text only
    Record,
    Stop,
    Clear,
    Connect,
    Next,
    Preferences,
    Save,
    Flash,
    Check,
    Close,
    Lamp,
    Up,
    Down,
    FastForward,
    StepForward,
    StepBack,
    FastBack,
    Exit,
    Tachometer,
    FullScreen,
};

struct ButtonLook {
    Symbol symbol = Symbol::Caption;
    gfx::Pixel accent = gfx::MakePixel(230, 230, 230);  // the symbol's colour
    std::string text;                                   // drawn under the symbol on large buttons
    int width = 32;
    int height = 32;
};

gfx::Bitmap ButtonImage(const ButtonLook& look, bool pressed);

}  // namespace resources::art
