/*
 * Integers are read through ReadByte and written a byte at a time, low byte first, so the host's
 * byte order never matters.
 */
#include "game/world/ByteStream.h"

#include <algorithm>
#include <cstring>

namespace vexel::map {

uint8_t ByteReader::ReadByte() {
  if (pos_ >= data_.size()) {
    exhausted_ = true;
    return 0;
  }
  return data_[pos_++];
}

uint16_t ByteReader::ReadUInt16() {
  // Separate statements fix the order; within one expression either call could run first.
  uint16_t lo = ReadByte();
  uint16_t hi = ReadByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

// With only 34 12 left this gives 0x1234, exhausted.
int32_t ByteReader::ReadInt32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
  return static_cast<int32_t>(v);
}

size_t ByteReader::ReadBytes(std::span<uint8_t> out) {
  size_t n = std::min(out.size(), remaining());
  if (n) std::memcpy(out.data(), data_.data() + pos_, n);
  if (n < out.size()) {
    std::memset(out.data() + n, 0, out.size() - n);
    exhausted_ = true;
  }
  // Advances by the bytes copied alone, so remaining() cannot wrap.
  pos_ += n;
  return n;
}

void ByteWriter::WriteUInt16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v & 0xFF));
  out_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::WriteInt32(int32_t v) {
  // -2 goes out as FE FF FF FF.
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace vexel::map
