// Where file-name bytes are valid UTF-8. Names are bytes; shown or written as text, each byte
// outside a valid sequence is escaped on its own, so the check must be strict: no overlong
// forms, no encoded surrogates, nothing above U+10FFFF, so that every accepted sequence
// encodes back to the same bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at the start of `bytes` (not empty), or 0.
std::size_t utf8SequenceLength(std::string_view bytes);

} // namespace platform
