#pragma once
// The record stream of map items: a fixed buffer with a position, little-endian
// 16-bit numbers and text as a 16-bit count of UTF-16 units. The buffer never
// grows: a read or write past its end does nothing (reads give 0), is logged
// once (unless the maker reports it itself) and marks the stream as overrun.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

class VexelStream {
 public:
  VexelStream() : data(32, 0) {}
  explicit VexelStream(std::vector<uint8_t> bytes, bool logOverrun = true)
      : data(std::move(bytes)), logOverrun_(logOverrun) {}

  void WriteByte(uint8_t b);
  uint8_t ReadByte();
  void WriteShort(uint16_t s);
  uint16_t ReadShort();
  // UTF-8 text in, UTF-16 units on the stream.
  void WriteString(std::string_view text);
  std::string ReadString();

  int32_t Length() const { return pos; }
  std::vector<uint8_t> ToArray() const;

  bool overrun() const { return overrun_; }
  size_t capacity() const { return data.size(); }

 private:
  bool Room(const char* what);

  std::vector<uint8_t> data;
  int32_t pos = 0;
  bool overrun_ = false;
  bool logOverrun_ = true;
};

}  // namespace vexel
