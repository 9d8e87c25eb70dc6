#pragma once
// The start of a sentence cut by the end of a read: what each decoder keeps for the next read.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace decode {

// Start of the part of `prefix` that ends the text (looked for from `from` on): a sentence start cut
// by the end of a read. text.size() when there is none.
inline std::size_t TrailingPrefixStart(std::string_view text, std::size_t from, std::string_view prefix) {
    const std::size_t n = text.size();
    from = std::min(from, n);
    for (std::size_t len = std::min(prefix.size() - 1, n - from); len > 0; --len)
        if (text.substr(n - len) == prefix.substr(0, len)) return n - len;
    return n;
}

}  // namespace decode
