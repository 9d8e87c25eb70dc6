/*
 * Keeps one installed ImageSource in a function-local static, created on first use, and forwards
 * each lookup to it. A missing lookup function gives no picture.
 */
#include "platform/gfx/ImageSource.h"

#include <utility>

namespace gfx {
namespace {
ImageSource& Installed() {
    static ImageSource source;
    return source;
}
}  // namespace

void SetImageSource(ImageSource source) {
    Installed() = std::move(source);
}

std::optional<Bitmap> LoadImageByName(const std::string& name) {
    if (!Installed().byName) return std::nullopt;
    return Installed().byName(name);
}

std::optional<Bitmap> LoadImageByNumber(int number) {
    if (!Installed().byNumber) return std::nullopt;
    return Installed().byNumber(number);
}

}  // namespace gfx
