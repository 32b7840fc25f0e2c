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
  // What a buffer holds: bytes of its own, or bytes it borrows (Borrow), read
  // in place. Reading is the same on both; a change, or taking the bytes as a
  // vector, first copies borrowed bytes into bytes of its own.
  class Bytes {
   public:
    class Ref {
     public:
      Ref(Bytes& bytes, size_t i) : bytes_(bytes), i_(i) {}
      operator uint8_t() const { return bytes_.data()[i_]; }
      Ref& operator=(uint8_t b) {
        bytes_.vector()[i_] = b;
        return *this;
      }

     private:
      Bytes& bytes_;
      size_t i_;
    };

    Bytes() = default;
    explicit Bytes(std::span<const uint8_t> copy) : own_(copy.begin(), copy.end()) {}

    const uint8_t* data() const { return borrowed_ != nullptr ? borrowed_ : own_.data(); }
    size_t size() const { return borrowed_ != nullptr ? borrowedSize_ : own_.size(); }
    bool empty() const { return size() == 0; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size(); }
    uint8_t operator[](size_t i) const { return data()[i]; }
    Ref operator[](size_t i) { return Ref(*this, i); }
    void reserve(size_t n) { vector().reserve(n); }

    // The bytes as a vector of this buffer's own: borrowed bytes are copied
    // first, so it is asked for by name.
    std::vector<uint8_t>& vector() {
      if (borrowed_ != nullptr) {
        own_.assign(borrowed_, borrowed_ + borrowedSize_);
        borrowed_ = nullptr;
        borrowedSize_ = 0;
      }
      return own_;
    }
    operator std::span<const uint8_t>() const { return {data(), size()}; }

   private:
    friend class StreamBuffer;
    std::vector<uint8_t> own_;
    const uint8_t* borrowed_ = nullptr;
    size_t borrowedSize_ = 0;
  };

  StreamBuffer() = default;
  explicit StreamBuffer(std::span<const uint8_t> bytes) : data_(bytes) {}
  // Reads `bytes` where they are, without a copy: they must outlive the buffer
  // (or its first change).
  static StreamBuffer Borrow(std::span<const uint8_t> bytes) {
    StreamBuffer b;
    if (!bytes.empty()) b.data_.borrowed_ = bytes.data(), b.data_.borrowedSize_ = bytes.size();
    return b;
  }

  void Write(const uint8_t* bytes, size_t n) {
    std::vector<uint8_t>& v = data_.vector();
    v.insert(v.end(), bytes, bytes + n);
  }
  void WriteByte(uint8_t b) { data_.vector().push_back(b); }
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

  const Bytes& bytes() const { return data_; }
  Bytes& bytes() { return data_; }
  void Clear() {
    data_.own_.clear();  // keeps its capacity
    data_.borrowed_ = nullptr;
    data_.borrowedSize_ = 0;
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

  Bytes data_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace sdk::realtime
