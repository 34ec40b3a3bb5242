#pragma once
// Letters of a record counted as characters, not UTF-8 bytes.
#include <optional>
#include <string>
#include <string_view>

namespace quorvik {

// Strict UTF-8 decoding; nullopt for malformed input (overlong forms, surrogates, stray bytes).
std::optional<std::u32string> decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// The Greek capitals a record may use: Α to Ω without the unassigned U+03A2, and Ϊ.
inline bool isGreekCapital(char32_t c) {
  return (c >= U'\u0391' && c <= U'\u03A9' && c != 0x03A2) || c == U'\u03AA';
}
inline bool isLatinCapital(char32_t c) { return c >= U'A' && c <= U'Z'; }

}  // namespace quorvik
