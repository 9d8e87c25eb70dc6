#include "decode/BinaryN2kFrames.h"

#include <algorithm>

#include "app/CData_ViewerDlg.h"

namespace decode {

bool ReadN2kFrameBody(std::span<const std::uint8_t> body, N2kFrame& frame) {
    if (body.empty()) return false;
    frame.command = body[0];
    std::size_t dataAt;
    if (frame.command == kFrameReceived) {
        if (body.size() < 14) return false;
        frame.timestamp =
            body[8] | body[9] << 8 | body[10] << 16 | static_cast<std::uint32_t>(body[11]) << 24;
        dataAt = 13;
    } else if (frame.command == kFrameToSend) {
        if (body.size() < 9) return false;
        frame.timestamp = 0;
        dataAt = 8;
    } else {
        return false;
    }
    frame.pgn = body[3] | body[4] << 8 | static_cast<std::uint32_t>(body[5]) << 16;
    const std::size_t n = body[dataAt - 1];
    // The data and the checksum after it must be there; bytes beyond them are ignored.
    if (dataAt + n + 1 > body.size()) return false;
    // The checksum makes the bytes from the command through itself sum to 0 modulo 256: a frame with a
    // bit wrong on the way is not read.
    if (N2kByteSum(body.first(dataAt + n + 1)) != 0) return false;
    frame.data = body.subspan(dataAt, n);
    return true;
}

bool IsListedBinaryPgn(std::uint32_t pgn) {
    static constexpr std::uint32_t kListed[] = {126992, 127245, 127250, 127251, 127257, 127488,
                                                127489, 127493, 127501, 127505, 127508, 129026,
                                                130306, 130311, 130312, 130323, 130960};
    return std::find(std::begin(kListed), std::end(kListed), pgn) != std::end(kListed);
}

}  // namespace decode

int CData_ViewerDlg::ParseBinaryN2kFrames(const std::uint8_t* bytes, int count) {
    m_nN2kLinkTime = 0;
    m_nN2kPacketCount = 0;
    if (bytes == nullptr || count < 0) count = 0;
    decode::N2kMessage msg;
    std::size_t filled = 0;  // payload bytes an earlier frame of this block wrote
    decode::N2kFrameReader::Walk(
        m_abN2kCarry, {bytes, static_cast<std::size_t>(count)}, [&](const decode::N2kFrame& frame) {
            m_nN2kLinkTime = frame.timestamp;
            if (!decode::IsListedBinaryPgn(frame.pgn)) return;
            msg.pgn = frame.pgn;
            std::copy(frame.data.begin(), frame.data.end(), msg.payload.begin());
            if (filled > frame.data.size())
                std::fill(msg.payload.begin() + frame.data.size(), msg.payload.begin() + filled, 0xFF);
            filled = frame.data.size();
            msg.carried = frame.data.size();
            ++m_nN2kPacketCount;
            FormatN2kMessage(msg);
        });
    return m_nN2kPacketCount;
}
