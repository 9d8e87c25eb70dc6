/*
 * Keeps the receive buffer bounded and trimmed. AppendReceived makes room before a read joins by
 * dropping old text up to the last sentence start. After the decoders' pass, SettleReceived moves
 * each decoder's mark and cuts the front text that every decoder and the status search are done
 * with. Both shift the marks by the cut, so they keep pointing at the same text.
 */
#include "links/ReceiveBuffer.h"

#include <algorithm>

#include "decode/StatusSentences.h"

namespace links {
namespace {

constexpr std::size_t npos = std::string::npos;

// Marks at or before the cut go to 0; the rest move back by it, e.g. mark 120 with cut 100 becomes
// 20.
void ShiftMarks(RxMarks& marks, std::size_t cut) {
    for (std::size_t* mark : {&marks.xdr, &marks.hex, &marks.colour}) *mark = *mark > cut ? *mark - cut : 0;
}

// A trailing lone 'm' counts as a start, since the next read may bring the '0' or '1' of
// "m0"/"m1"; npos when nothing looks like a start.
std::size_t LastSentenceStart(std::string_view text) {
    std::size_t last = text.rfind('$');
    for (std::string_view key : {"m0", "m1"})
        if (const std::size_t at = text.rfind(key); at != npos && (last == npos || at > last)) last = at;
    if (text.ends_with('m') && (last == npos || text.size() - 1 > last)) last = text.size() - 1;
    return last;
}

}  // namespace

void AppendReceived(std::string& rx, RxMarks& marks, std::string_view chunk, std::size_t limit) {
    if (rx.size() + chunk.size() > limit) {
        const std::size_t start = LastSentenceStart(rx);
        // Example: with size 4000 and the last '$' at 3900, 100 bytes are kept; a start more than
        // kLongestSentence from the end, or none at all, empties the buffer.
        const std::size_t cut = start != npos && rx.size() - start <= kLongestSentence ? start : rx.size();
        rx.erase(0, cut);
        ShiftMarks(marks, cut);
    }
    rx += chunk;
}

std::size_t UnfinishedStatusStart(std::string_view text) {
    using decode::kStatusHead, decode::kStatusLength;
    const std::size_t n = text.size();
    // Only the last kStatusLength+1 bytes can hold an unfinished status head; an earlier head
    // already has its full length behind it.
    const std::size_t from = n > kStatusLength ? n - kStatusLength - 1 : 0;
    const std::size_t at = text.find(kStatusHead, from);
    return at != npos ? at : decode::TrailingPrefixStart(text, from, kStatusHead);
}

void SettleReceived(std::string& rx, RxMarks& marks, const RxKeeps& keeps, std::string* finished) {
    const std::size_t n = rx.size();
    const auto bounded = [n](std::size_t at) { return std::min(at, n); };
    if (keeps.xdr != npos) marks.xdr = bounded(keeps.xdr);
    if (keeps.hex != npos) marks.hex = bounded(keeps.hex);
    if (keeps.colour != npos) marks.colour = bounded(keeps.colour);
    // With no decoder finding sentences the marks still move, but nothing is cut.
    if (!keeps.found) return;
    // Every mark is at least cut, so ShiftMarks below moves each back by exactly cut.
    const std::size_t cut = std::min({marks.xdr, marks.hex, marks.colour, UnfinishedStatusStart(rx)});
    if (finished != nullptr) finished->assign(rx, 0, cut);
    rx.erase(0, cut);
    ShiftMarks(marks, cut);
}

}  // namespace links
