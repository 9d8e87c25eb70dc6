// libFuzzer target for the painter: a theme and a received stream from the input, then the page
// painted on real pixels. Input: 4 bytes of settings (layout, zoom, flags, read size), the theme text up
// to the first NUL byte, the stream after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/CData_ViewerDlg.h"
#include "app/ThemeFile.h"
#include "links/ReaderCycle.h"
#include "platform/gfx/GuiApp.h"
#include "platform/io/TextFile.h"
#include "platform/ui/headless/ScriptedHost.h"

namespace {

struct Link : links::LinkPort {
    std::string_view data;
    int Read(std::uint8_t* buf, int want) override {
        const std::size_t n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(want));
        std::copy_n(data.data(), n, buf);
        data.remove_prefix(n);
        return static_cast<int>(n);
    }
    void Purge() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool gui = gfx::EnsureGuiApp();
    if (!gui || size < 4) return 0;
    const int layout = data[0] % 16;
    const std::uint8_t flags = data[2];
    // Scaling the window costs most of a paint: every eighth input or so zooms.
    const int zoom = flags & 8 && flags & 16 && flags & 32 ? 1 + data[1] % 200 : 100;
    const std::size_t chunk = 1 + data[3];
    std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t nul = rest.find('\0');
    const std::string_view themeText = rest.substr(0, nul);
    const std::string_view stream = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    ui::ScriptedHost host;
    CData_ViewerDlg dlg(host);
    {
        io::TextReader file = io::TextReader::FromBytes(themeText);
        ThemeData theme;
        ThemeFileReader reader(
            file, "/theme/", theme, [](const std::string&) {},
            [](const std::string&, const std::string&) -> std::optional<std::string> {
                return std::nullopt;
            });
        reader.ReadAll("/theme/theme.txt");
        dlg.m_aGaugeStyle = theme.styles;
        dlg.m_astrGaugeTypeName = theme.typeNames;
        dlg.m_clrGrid = theme.grid;
        dlg.m_anThemeCellX = theme.cells.x;
        dlg.m_anThemeCellY = theme.cells.y;
    }
    // Slots fed from every source kind the first stream bytes name; every alarm on.
    for (int s = 0; s < 16; ++s) {
        const std::uint8_t b = s < static_cast<int>(stream.size()) ? stream[s] : static_cast<std::uint8_t>(s);
        dlg.m_tblOptions[256 + 2 * s] = static_cast<std::uint8_t>((s % 15 + 1) << 4 | (b & 15));
        dlg.m_tblOptions[257 + 2 * s] = b;
        dlg.m_abPageKind[0][s] = b >> 4;
        dlg.m_abPageCell[0][s] = b;
        dlg.m_tblOptions[160 + s] = 1;
    }
    dlg.m_tblOptions[24] = 0x80;
    dlg.m_nDisplayType = layout;
    dlg.m_nDisplayScale = zoom;
    dlg.m_bShowGrid = flags & 1;
    dlg.CreateGaugeGraphics();
    dlg.ApplyDisplayType(layout);

    Link link;
    links::NullCycleSink sink;
    const bool binary = flags & 2;
    int cycle = 0;
    for (std::size_t at = 0; at < stream.size(); at += chunk, ++cycle) {
        link.data = stream.substr(at, chunk);
        if (binary)
            links::NetworkCycle(dlg, link, sink, 3999, true);
        else
            links::SerialTextCycle(dlg, link, sink, 3999);
        // A paint costs far more than a cycle: paint the first few, then only at the end.
        if (cycle < 3) {
            dlg.m_bFullRedraw = (flags & 4) && cycle == 0;
            dlg.OnPaint();
        }
    }
    dlg.m_bFullRedraw = 1;
    dlg.OnPaint();
    return 0;
}
