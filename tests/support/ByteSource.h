#pragma once
// Bytes handed to a streamed reader as a file read would hand them: up to what is asked each time.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/io/TextFile.h"

// The bytes of text; given, when set, follows how many have been handed out.
inline io::TextReader::ByteSource SourceOf(std::string text, std::size_t* given = nullptr) {
    auto at = std::make_shared<std::size_t>(0);
    return [text = std::move(text), at, given](char* buffer, std::size_t size) -> long {
        const std::size_t n = std::min(size, text.size() - *at);
        text.copy(buffer, n, *at);
        *at += n;
        if (given != nullptr) *given = *at;
        return static_cast<long>(n);
    };
}
