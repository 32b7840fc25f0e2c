#include "game/world/VexelStream.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vexel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from UTF-8; bad sequences give U+FFFD and skip one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b0 = static_cast<uint8_t>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  if (len == 1) {
    ++i;
    return b0;
  }
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  i += len;
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// Unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace

bool VexelStream::Room(const char* what) {
  if (pos >= 0 && static_cast<size_t>(pos) < data.size()) return true;
  if (!overrun_)
    engine::Log::Error(engine::Format("VexelStream: {0} at {1} is past the end of {2} bytes", what, pos, data.size()));
  overrun_ = true;
  return false;
}

void VexelStream::WriteByte(uint8_t b) {
  if (!Room("write")) return;
  data[static_cast<size_t>(pos++)] = b;
}

uint8_t VexelStream::ReadByte() {
  if (!Room("read")) return 0;
  return data[static_cast<size_t>(pos++)];
}

void VexelStream::WriteShort(uint16_t s) {
  WriteByte(static_cast<uint8_t>(s & 0xFF));
  WriteByte(static_cast<uint8_t>(s >> 8));
}

uint16_t VexelStream::ReadShort() {
  uint16_t lo = ReadByte();
  uint16_t hi = ReadByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

void VexelStream::WriteString(std::string_view text) {
  std::u16string units = ToUtf16(text);
  if (units.size() > 0xFFFF) {
    // The count has 16 bits: a longer text would leave a record nobody can read back.
    engine::Log::Error(engine::Format("VexelStream: text of {0} units cut to 65535", units.size()));
    units.resize(0xFFFF);
  }
  WriteShort(static_cast<uint16_t>(units.size()));
  for (char16_t u : units) WriteShort(static_cast<uint16_t>(u));
}

std::string VexelStream::ReadString() {
  uint16_t count = ReadShort();
  std::u16string units;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t unit = ReadShort();
    if (overrun_) break;
    units += static_cast<char16_t>(unit);
  }
  return ToUtf8(units);
}

std::vector<uint8_t> VexelStream::ToArray() const {
  return {data.begin(), data.begin() + pos};
}

}  // namespace vexel
