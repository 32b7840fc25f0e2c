#pragma once
// The byte array of the SmartFox peer's payloads: big-endian numbers, IEEE
// floats, text as a signed 32-bit byte length and UTF-8. Reads never pass
// the end: a read with too few bytes left answers false (or zero) and sets
// the fail flag, which stays set.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::smartfox {

class ByteArray {
 public:
  ByteArray() = default;
  explicit ByteArray(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

  void WriteByte(uint8_t v) { bytes_.push_back(v); }
  void WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
  void WriteShort(int16_t v) { WriteBig(uint16_t(v), 2); }
  void WriteUShort(uint16_t v) { WriteBig(v, 2); }
  void WriteInt(int32_t v) { WriteBig(uint32_t(v), 4); }
  void WriteLong(int64_t v) { WriteBig(uint64_t(v), 8); }
  void WriteFloat(float v);
  void WriteDouble(double v);
  // False (and nothing written) for a text longer than the length field holds.
  bool WriteText(std::string_view text);

  uint8_t ReadByte() { return uint8_t(ReadBig(1)); }
  bool ReadBool() { return ReadByte() == 1; }  // only 1 is true
  int16_t ReadShort() { return int16_t(ReadBig(2)); }
  uint16_t ReadUShort() { return uint16_t(ReadBig(2)); }
  int32_t ReadInt() { return int32_t(ReadBig(4)); }
  int64_t ReadLong() { return int64_t(ReadBig(8)); }
  float ReadFloat();
  double ReadDouble();
  // False for a negative length or one beyond the bytes left.
  bool ReadText(std::string& out);

  size_t Position() const { return position_; }
  void SetPosition(size_t p) { position_ = p < bytes_.size() ? p : bytes_.size(); }
  size_t BytesAvailable() const { return bytes_.size() - position_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  size_t Length() const { return bytes_.size(); }

 private:
  void WriteBig(uint64_t v, int n);
  uint64_t ReadBig(int n);

  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace sdk::smartfox
