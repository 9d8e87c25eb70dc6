// theme-art: writes the bitmaps a theme definition file names, made from the program's built-in art,
// into the theme's folder. A name ending in "bgNN.bmp" is the built-in background of theme entry NN;
// one ending in "gaugeNN.bmp" is the built-in sprite strip of gauge style record NN, except that the
// indicator's gets an off and an on frame (the built-in plate has only the one): with two frames its
// level follows its reading, so its name takes the value style when on, and layout 11 shows the lit
// frame. With --tint the pictures are recoloured towards the demo theme's blues, so the theme is seen
// to be in force.
//
//   theme-art [--tint] [--png] THEMEFILE
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "app/GaugeStyle.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/GuiApp.h"
#include "platform/io/Paths.h"
#include "platform/io/TextFile.h"
#include "resources/BuiltinArt.h"
#include "resources/GaugeArt.h"

namespace {

// The number before ".bmp" after `tag` ("demo-bg07.bmp", "bg" -> 7), or none.
std::optional<int> NumberAfter(const std::string& name, const std::string& tag) {
    const auto dot = name.rfind(".bmp");
    const auto at = name.rfind(tag, dot);
    if (dot == std::string::npos || at == std::string::npos || dot != name.size() - 4) return std::nullopt;
    const std::string digits = name.substr(at + tag.size(), dot - at - tag.size());
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

std::optional<gfx::Bitmap> ArtFor(const std::string& name) {
    if (auto entry = NumberAfter(name, "bg")) {
        const int resource = resources::BuiltinResourceForThemeEntry(*entry);
        return resource < 0 ? std::nullopt : resources::LoadBuiltinBitmap(resource);
    }
    if (auto record = NumberAfter(name, "gauge")) {
        const int indicator = LookOfKind(GaugeKind::Indicator).record;
        if (*record == indicator) {
            const GaugeStyle style = DefaultGaugeStyles()[static_cast<std::size_t>(indicator)];
            return resources::art::IndicatorStrip(style.m_nWidth, style.m_nHeight);
        }
        return resources::BuiltinSpriteStrip(*record);
    }
    return std::nullopt;
}

// Moves every colour towards blue and steel: red and green trade places partly, blue is lifted.
void Tint(gfx::Bitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        gfx::Pixel* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
            const int nr = (r * 3 + g) / 6;
            const int ng = (g * 3 + r * 2) / 6 + b / 6;
            const int nb = std::min(255, b + (r + g) / 3);
            row[x] = 0xFF000000u | static_cast<gfx::Pixel>(nr << 16 | ng << 8 | nb);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool tint = false, png = false;
    std::string themePath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tint") {
            tint = true;
        } else if (arg == "--png") {
            png = true;
        } else if (themePath.empty() && arg.front() != '-') {
            themePath = arg;
        } else {
            themePath.clear();
            break;
        }
    }
    if (themePath.empty()) {
        std::fputs("usage: theme-art [--tint] [--png] THEMEFILE\n", stderr);
        return 2;
    }
    auto theme = io::TextReader::Open(themePath);
    if (!theme) {
        std::fprintf(stderr, "theme-art: cannot read %s\n", themePath.c_str());
        return 1;
    }
    gfx::EnsureGuiApp();
    const std::string folder = io::SplitPath(themePath).dir;
    int written = 0, failed = 0;
    std::string line;
    while (theme->ReadLine(line, 200)) {
        const auto open = line.find('['), end = line.find(".bmp]");
        if (open != 0 || end == std::string::npos) continue;
        const std::string name = line.substr(1, end + 4 - 1);
        auto art = ArtFor(name);
        if (!art) {
            std::fprintf(stderr, "theme-art: no built-in picture for %s\n", name.c_str());
            ++failed;
            continue;
        }
        if (tint) Tint(*art);
        const std::string path = io::JoinPath(folder.empty() ? "." : folder, name);
        if (!gfx::WriteBmp24File(path, *art) ||
            (png && !gfx::WritePngFile(path.substr(0, path.size() - 4) + ".png", *art))) {
            std::fprintf(stderr, "theme-art: cannot write %s\n", path.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    std::printf("theme-art: %d bitmaps written into %s\n", written, folder.empty() ? "." : folder.c_str());
    return failed == 0 ? 0 : 1;
}
