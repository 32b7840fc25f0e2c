#pragma once
// A byte buffer with a read position: what custom-type writers append to and
// readers read from, and what the codec writes messages into. Reading past
// the end yields zeros and sets the fail flag; it never throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::realtime {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  explicit StreamBuffer(std::span<const uint8_t> bytes) : data_(bytes.begin(), bytes.end()) {}

  void Write(const uint8_t* bytes, size_t n) { data_.insert(data_.end(), bytes, bytes + n); }
  void WriteByte(uint8_t b) { data_.push_back(b); }
  // Copies up to n bytes at the read position into `out`; answers how many.
  // Asking for more than is left sets the fail flag (the rest of `out` is zeroed).
  size_t Read(uint8_t* out, size_t n);
  // The next byte, or -1 at the end (which sets the fail flag).
  int ReadByte();

  size_t Position() const { return position_; }
  void SetPosition(size_t p) { position_ = p <= data_.size() ? p : data_.size(); }
  size_t Length() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - position_; }
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  const std::vector<uint8_t>& bytes() const { return data_; }
  std::vector<uint8_t>& bytes() { return data_; }
  void Clear() {
    data_.clear();
    position_ = 0;
    failed_ = false;
  }

  // Big-endian writers and readers of the protocol's numbers.
  void WriteU16(uint16_t v);
  void WriteU32(uint32_t v);
  void WriteU64(uint64_t v);
  void WriteF32(float v);
  void WriteF64(double v);
  void WriteStr(std::string_view s);  // u32 length + bytes
  uint16_t ReadU16() {
    if (Remaining() < 2) return ReadU16Short();
    const uint8_t* b = data_.data() + position_;
    position_ += 2;
    return uint16_t(b[0] << 8 | b[1]);
  }
  uint32_t ReadU32() {
    if (Remaining() < 4) return ReadU32Short();
    const uint8_t* b = data_.data() + position_;
    position_ += 4;
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  }
  uint64_t ReadU64() {
    const uint64_t hi = ReadU32();
    return hi << 32 | ReadU32();
  }
  float ReadF32();
  double ReadF64();

 private:
  // Near the end: what is left, zero-filled, and the fail flag.
  uint16_t ReadU16Short();
  uint32_t ReadU32Short();

  std::vector<uint8_t> data_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace sdk::realtime
