#pragma once
// UTF-8 text and the UTF-16 units that some formats and limits count. Bad
// input never fails: a broken sequence or lone surrogate reads as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr char32_t kReplacementChar = 0xFFFD;

// The code point at `pos`, advancing `pos` past it (one byte for a bad sequence).
char32_t NextCodePoint(std::string_view text, size_t& pos);
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-16 units the text takes (two for code points above U+FFFF).
size_t Utf16Length(std::string_view text);
// The longest prefix of whole code points that fits in `units` UTF-16 units.
std::string CutToUtf16Length(std::string_view text, size_t units);

}  // namespace engine
