#pragma once
// UTF-8 helpers: texts are stored as UTF-8; lengths, cuts, carets and limits
// count code points, and a cut never splits a sequence.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui::utf8 {

// Decodes the code point at byte i and moves i past it; malformed bytes read as U+FFFD (one byte each).
char32_t Next(std::string_view s, size_t& i);
void Append(std::string& out, char32_t cp);
size_t CodePointCount(std::string_view s);
// Byte offset of code point index n (the length when n is past the end).
size_t ByteOffset(std::string_view s, size_t n);
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);

}  // namespace engine::ui::utf8
