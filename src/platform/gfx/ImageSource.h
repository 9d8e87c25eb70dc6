#pragma once
// Where the platform's bitmap buttons find the program's built-in pictures. The platform knows no
// pictures of its own: the program installs a source at start-up (resources::InstallBuiltinImages)
// and bitmap buttons ask it by name ("CLEARU") or by number (170). Install before any window runs;
// the source is read, never changed, afterwards.
#include <functional>
#include <optional>
#include <string>

#include "platform/gfx/Bitmap.h"

namespace gfx {

struct ImageSource {
    std::function<std::optional<Bitmap>(const std::string& name)> byName;
    std::function<std::optional<Bitmap>(int number)> byNumber;
};

void SetImageSource(ImageSource source);
// Nothing when no source is installed or it has no such picture.
std::optional<Bitmap> LoadImageByName(const std::string& name);
std::optional<Bitmap> LoadImageByNumber(int number);

}  // namespace gfx
