#pragma once
// The demo's theme definition file. The program has no theme writer (themes are made by hand), so this
// is the hand: every background and sprite strip is named after the built-in picture it is made from
// ("demo-bg07.bmp" from theme entry 7's built-in background, "demo-gauge03.bmp" from gauge style record
// 3's built-in strip), and tools/theme-art writes those files next to the theme.
#include <string>

namespace demo {

// The theme file's text, lines ended by '\n'.
std::string ThemeText();

// The bitmap names the theme uses.
std::string BackgroundBitmapName(int themeEntry);
std::string StripBitmapName(int styleRecord);

}  // namespace demo
