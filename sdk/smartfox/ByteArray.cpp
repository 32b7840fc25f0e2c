/*
 * Packs numbers and text into a growing byte vector and reads them back at a moving position, with
 * WriteBig and ReadBig setting the byte order of multi-byte numbers.
 */
#include "sdk/smartfox/ByteArray.h"

#include <bit>
#include <limits>

namespace sdk::smartfox {

// 0x0102 with n = 2 is pushed as 01, then 02.
void ByteArray::WriteBig(uint64_t v, int n) {
  for (int shift = (n - 1) * 8; shift >= 0; shift -= 8) bytes_.push_back(uint8_t(v >> shift));
}

uint64_t ByteArray::ReadBig(int n) {
  if (BytesAvailable() < size_t(n)) {
    failed_ = true;
    // Jumping to the end makes the reads that follow fail too, instead of decoding misaligned
    // leftovers.
    position_ = bytes_.size();
    return 0;
  }
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | bytes_[position_++];
  return v;
}

void ByteArray::WriteFloat(float v) { WriteBig(std::bit_cast<uint32_t>(v), 4); }
void ByteArray::WriteDouble(double v) { WriteBig(std::bit_cast<uint64_t>(v), 8); }
float ByteArray::ReadFloat() { return std::bit_cast<float>(uint32_t(ReadBig(4))); }
double ByteArray::ReadDouble() { return std::bit_cast<double>(ReadBig(8)); }

bool ByteArray::WriteText(std::string_view text) {
  if (text.size() > size_t(std::numeric_limits<int32_t>::max())) return false;
  WriteInt(int32_t(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return true;
}

bool ByteArray::ReadText(std::string& out) {
  const int32_t length = ReadInt();
  // A failed length read yields 0, which would pass for an empty text, so failed_ is tested as
  // well. On failure `out` is left untouched.
  if (failed_ || length < 0 || size_t(length) > BytesAvailable()) {
    failed_ = true;
    return false;
  }
  out.assign(reinterpret_cast<const char*>(bytes_.data() + position_), size_t(length));
  position_ += size_t(length);
  return true;
}

}  // namespace sdk::smartfox
