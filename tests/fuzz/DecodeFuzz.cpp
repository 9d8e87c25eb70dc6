// libFuzzer target for the decoders: received blocks of any content, cut anywhere, through the binary
// frame walk and the text path of the reader cycle. Also checks that any frame the builder makes
// comes out of the walk once, whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CData_ViewerDlg.h"
#include "decode/BinaryN2kFrames.h"
#include "decode/N2kFrameBuilder.h"
#include "links/ReaderCycle.h"
#include "platform/ui/headless/ScriptedHost.h"

namespace {

struct Link : links::LinkPort {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    int Read(std::uint8_t* buf, int want) override {
        const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(want));
        std::copy_n(data, n, buf);
        return static_cast<int>(n);
    }
    void Purge() override {}
};

void RoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return;
    const std::uint8_t command = data[0] & 1 ? decode::kFrameReceived : decode::kFrameToSend;
    const std::uint32_t pgn = data[1] | data[2] << 8 | (data[3] & 3u) << 16;
    const std::vector<std::uint8_t> payload(data + 4, data + std::min<std::size_t>(size, 4 + 255));
    const auto frame = decode::BuildN2kFrame(command, {data[0], pgn, 0xFF, data[1], 0x10101010u, payload});
    std::vector<std::uint8_t> carry;
    int frames = 0;
    decode::N2kFrameReader::Walk(carry, frame, [&](const decode::N2kFrame& f) {
        ++frames;
        if (f.pgn != pgn || f.command != command ||
            std::vector<std::uint8_t>(f.data.begin(), f.data.end()) != payload)
            std::abort();
    });
    if (frames != 1 || !carry.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ui::ScriptedHost host;
    if (size < 18) return 0;
    RoundTrip(data, size);

    CData_ViewerDlg dlg(host);
    // Slot sources, page kinds and alarms from the first 17 bytes.
    for (int s = 0; s < 16; ++s) {
        dlg.m_tblOptions[256 + 2 * s] = static_cast<std::uint8_t>((s % 15 + 1) << 4 | (data[s] & 15));
        dlg.m_tblOptions[257 + 2 * s] = data[s];
        dlg.m_abPageKind[0][s] = data[s] >> 4;
        dlg.m_abPageCell[0][s] = data[s];
        dlg.m_tblOptions[160 + s] = 1;
    }
    dlg.m_tblOptions[24] = 0x80;
    dlg.m_nDisplayType = data[0] % 16;  // colour records and direct gauges are placed in most layouts
    const bool binary = data[16] & 1;
    const std::size_t chunk = 1 + data[16] / 2;
    data += 17;
    size -= 17;

    Link link;
    links::NullCycleSink sink;
    for (std::size_t at = 0; at < size; at += chunk) {
        link.data = data + at;
        link.size = std::min(chunk, size - at);
        if (binary) {
            links::NetworkCycle(dlg, link, sink, 3999, true);
        } else {
            links::SerialTextCycle(dlg, link, sink, 3999);
            link.data = data + at;
            links::NetworkCycle(dlg, link, sink, 3999, false);
        }
    }
    if (dlg.m_abN2kCarry.size() > decode::N2kFrameReader::kMaxCarry) std::abort();
    return 0;
}
