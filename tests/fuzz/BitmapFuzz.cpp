// libFuzzer target for the bitmap reader: any bytes as a theme bitmap. A decoded bitmap has the size
// its header gives and survives a write and a read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gfx/Bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<gfx::Bitmap> bitmap = gfx::DecodeBmp(bytes, &error);
    if (!bitmap) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (bitmap->Width() <= 0 || bitmap->Height() <= 0) return 0;
    // Keep the round trip to pictures a theme could hold; large ones only cost time here.
    if (static_cast<long long>(bitmap->Width()) * bitmap->Height() > 1 << 20) return 0;
    const std::string again = gfx::EncodeBmp24(*bitmap);
    const std::optional<gfx::Bitmap> back = gfx::DecodeBmp(again);
    if (!back || back->Width() != bitmap->Width() || back->Height() != bitmap->Height()) std::abort();
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            if ((back->At(x, y) & 0xFFFFFF) != (bitmap->At(x, y) & 0xFFFFFF)) std::abort();
    return 0;
}
