#pragma once
// The program's built-in pictures, drawn by code on first use and kept: gauge sprite strips,
// text panels, layout backgrounds, and button images. Numbered pictures use the program's resource
// numbers (130..488); button images are named by the button's caption + "U" (up) or "D" (down),
// case-insensitively, as bitmap buttons load them. A caption not in the list still gets a plain
// button with its caption written on it, so every bitmap button has a picture.
//
// Text on the large buttons is drawn through gfx, which needs a QGuiApplication (gfx::EnsureGuiApp);
// call these from the user-interface thread.
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace resources {

std::optional<gfx::Bitmap> LoadBuiltinBitmap(int number);
std::optional<gfx::Bitmap> LoadBuiltinBitmap(const std::string& name);

// Resource numbers: of the sprite strip of gauge style record 0..10, of the picture loaded into
// bitmap slot 0..39 when no file replaces it, and of theme entry 0..11. -1 when there is none.
int BuiltinSpriteResource(int styleRecord);
int BuiltinResourceForSlot(int slot);
int BuiltinResourceForThemeEntry(int entry);
// The strip of gauge style record 0..10 (nothing outside).
std::optional<gfx::Bitmap> BuiltinSpriteStrip(int styleRecord);

// Every numbered picture and every listed button caption (for tools and tests).
std::vector<int> BuiltinBitmapNumbers();
std::vector<std::string> BuiltinButtonCaptions();

// Makes these pictures the ones the platform's bitmap buttons find (gfx::LoadImageByName/Number).
void InstallBuiltinImages();

}  // namespace resources
