#pragma once
// Little-endian readers and writers for the map file. The reader never reads
// past its data: a read at the end gives 0 and marks the reader exhausted, so a
// loader can test once after a run of reads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vexel::map {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t ReadByte();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  // Copies up to out.size() bytes; the rest of `out` is zeroed. Returns the count copied.
  size_t ReadBytes(std::span<uint8_t> out);

  size_t position() const { return pos_; }
  size_t remaining() const { return data_.size() - pos_; }
  // True once a read wanted more bytes than were left.
  bool exhausted() const { return exhausted_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool exhausted_ = false;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void WriteByte(uint8_t b) { out_.push_back(b); }
  void WriteUInt16(uint16_t v);
  void WriteInt32(int32_t v);
  void WriteBytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace vexel::map
