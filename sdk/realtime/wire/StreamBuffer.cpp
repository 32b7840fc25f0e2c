/*
 * Moves bytes in and out in big-endian order. The inline readers in the header handle the common
 * case and come here near the end, where Read fills up with zeros and sets the fail flag, which
 * stays set until Clear.
 */
#include "sdk/realtime/wire/StreamBuffer.h"

#include <bit>
#include <cstring>

namespace sdk::realtime {

size_t StreamBuffer::Read(uint8_t* out, size_t n) {
  const size_t got = n <= Remaining() ? n : Remaining();
  // Skips the copy when nothing is left, as an empty buffer may have a null data pointer.
  if (got > 0) std::memcpy(out, data_.data() + position_, got);
  position_ += got;
  if (got < n) {
    std::memset(out + got, 0, n - got);
    failed_ = true;
  }
  return got;
}

int StreamBuffer::ReadByte() {
  if (position_ >= data_.size()) {
    failed_ = true;
    return -1;
  }
  return data_.data()[position_++];
}

void StreamBuffer::WriteU16(uint16_t v) {
  const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
  Write(b, 2);
}

void StreamBuffer::WriteU32(uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  Write(b, 4);
}

void StreamBuffer::WriteU64(uint64_t v) {
  // High half first, matching ReadU64.
  WriteU32(uint32_t(v >> 32));
  WriteU32(uint32_t(v));
}

// Floats travel as their bit pattern, so NaN payloads and -0 are kept.
void StreamBuffer::WriteF32(float v) { WriteU32(std::bit_cast<uint32_t>(v)); }
void StreamBuffer::WriteF64(double v) { WriteU64(std::bit_cast<uint64_t>(v)); }

void StreamBuffer::WriteStr(std::string_view s) {
  WriteU32(uint32_t(s.size()));
  Write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

uint16_t StreamBuffer::ReadU16Short() {
  // With only 0x12 left, Read makes this 0x12, 0 and the result is 0x1200.
  uint8_t b[2];
  Read(b, 2);
  return uint16_t(b[0] << 8 | b[1]);
}

uint32_t StreamBuffer::ReadU32Short() {
  uint8_t b[4];
  Read(b, 4);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

float StreamBuffer::ReadF32() { return std::bit_cast<float>(ReadU32()); }
double StreamBuffer::ReadF64() { return std::bit_cast<double>(ReadU64()); }

}  // namespace sdk::realtime
