/*
 * Reads the direct-gauge message's ASCII fields at fixed byte offsets and places them into slot 0
 * and draw-list entry 0. Mode and value become a gauge kind and a frame, using the level offsets
 * of the dial and large-ramp styles. The position is scaled by the display layout. Layouts 0, 1,
 * 2, 4, 5 and 8 have no scale, so the slot text is still set but the draw entry is left alone.
 */
#include "decode/N2kDirectGauge.h"

#include <algorithm>

#include "app/CData_ViewerDlg.h"

namespace decode {

const LayoutScales kDirectGaugeScales = [] {
    LayoutScales scales{};
    for (int layout : {10, 12}) scales[layout] = {230, 240};
    for (int layout : {3, 6, 7, 9, 11}) scales[layout] = {240, 199};
    for (int layout : {13, 14}) scales[layout] = {170, 150};
    return scales;
}();

DirectGauge ReadDirectGauge(const N2kMessage& msg) {
    // The payload is read up to byte 36, so it needs at least 37 bytes.
    const char* bytes = reinterpret_cast<const char*>(msg.payload.data());
    DirectGauge gauge;
    gauge.mode = UncheckedDigits(bytes + 4, 3);
    gauge.x = UncheckedDigits(bytes + 9, 3);
    gauge.y = UncheckedDigits(bytes + 13, 3);
    gauge.value = UncheckedDigits(bytes + 18, 2);
    std::copy_n(bytes + 22, 4, gauge.characters.begin());
    const char* label = bytes + 29;
    gauge.label.assign(label, std::find(label, label + 8, '\0'));
    return gauge;
}

KindAndFrame DirectGaugeKindAndFrame(int mode, int value, int dialOffset, int rampOffset) {
    switch (mode) {
        case 3: {
            if (dialOffset != 255) return {GaugeKind::Dial, value - dialOffset};
            // (value - 29) x 1.077, whose frames 47 and 48 fold back to 29 and 30.
            int frame = (value - 29) * 1077 / 1000;
            if (frame == 47)
                frame = 29;
            else if (frame == 48)
                frame = 30;
            return {GaugeKind::Dial, frame};
        }
        case 2:
            // Value 92 on the unit's own scale gives 90 x 5555 / 10000 = 49.
            return {GaugeKind::LargeRamp,
                    rampOffset == 255 ? (value - 2) * 5555 / 10000 : value - rampOffset};
        default:
            return {mode, value};
    }
}

}  // namespace decode

int CData_ViewerDlg::FormatSensorUnitData(const decode::N2kMessage& msg) {
    if (msg.pgn != decode::kPgnSensorUnitData) return 0;
    const decode::DirectGauge gauge = decode::ReadDirectGauge(msg);
    // The label is drawn with slot 0 but is not channel 0's display label, which SAVE stores.
    m_astrSlotName[0] = gauge.label;
    // Only the first four characters change; the length byte at 8 stays.
    std::copy(gauge.characters.begin(), gauge.characters.end(), m_aszSlotValueText[0].begin());
    const decode::KindAndFrame look = decode::DirectGaugeKindAndFrame(
        gauge.mode, gauge.value, decode::LevelOffsetOfKind(m_aGaugeStyle, GaugeKind::Dial),
        decode::LevelOffsetOfKind(m_aGaugeStyle, GaugeKind::LargeRamp));
    // The painter bounds the frame by the kind's strip and draws nothing for kinds it does not know.
    if (const auto at = decode::ScalePosition(decode::kDirectGaugeScales, m_nDisplayType, gauge.x, gauge.y)) {
        m_anDrawKind[0] = look.kind;
        m_anDrawLevel[0] = look.frame;
        m_anDrawX[0] = at->x;
        m_anDrawY[0] = at->y;
    }
    return 0;
}
