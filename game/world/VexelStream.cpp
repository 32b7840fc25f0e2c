/*
 * Text is built from shorts and shorts from bytes, and both byte calls ask Room before they touch
 * the buffer. Reads and writes share one position, so a read after a write goes on behind the
 * written bytes.
 */
#include "game/world/VexelStream.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"

namespace vexel {


// A refusal leaves the position alone, and nothing here clears the flag, so later failures stay
// silent.
bool VexelStream::Room(const char* what) {
  if (pos >= 0 && static_cast<size_t>(pos) < data.size()) return true;
  if (!overrun_ && logOverrun_)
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

// Two statements fix the order: low byte first.
uint16_t VexelStream::ReadShort() {
  uint16_t lo = ReadByte();
  uint16_t hi = ReadByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

void VexelStream::WriteString(std::string_view text) {
  std::u16string units = engine::Utf8ToUtf16(text);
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
    // Without this stop, a count of 65535 over a short buffer would pad the text with zero units.
    if (overrun_) break;
    units += static_cast<char16_t>(unit);
  }
  return engine::Utf16ToUtf8(units);
}

std::vector<uint8_t> VexelStream::ToArray() const {
  // Cuts at the position: two bytes written of 32 give two.
  return {data.begin(), data.begin() + pos};
}

}  // namespace vexel
