#pragma once
// The bytes between the SmartFox client and servers/smartfox (layout in
// servers/smartfox/README.md). A frame is a 4-byte big-endian body length,
// then the body: a message code and one typed object. Every decoder is
// bounded (frame size, nesting, counts against the bytes left) and answers
// nullopt on malformed input, never reading past the end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"

namespace sdk::smartfox {

constexpr size_t kMaxFrameBody = 1 << 20;
constexpr int kMaxDepth = 16;

// Type codes of the object encoding.
enum class WireType : uint8_t {
  Null = 0, Bool = 1, Byte = 2, Short = 3, Int = 4, Long = 5, Float = 6, Double = 7, Text = 8,
  BoolArray = 9, ByteArray = 10, ShortArray = 11, IntArray = 12, LongArray = 13, FloatArray = 14,
  DoubleArray = 15, TextArray = 16, Object = 17, Array = 18,
};

// An object is a table with text keys; a nested object is a Hashtable value
// and a nested array a ValueArray. Kinds without a code (vectors, custom
// values, tables with other keys) cannot be encoded: nullopt.
std::optional<std::vector<uint8_t>> EncodeObject(const engine::Hashtable& object);
std::optional<engine::Hashtable> DecodeObject(std::span<const uint8_t> bytes);

struct Frame {
  uint16_t code = 0;
  engine::Hashtable body;
};

// The whole frame with its length prefix; nullopt when the body cannot be
// encoded or is larger than kMaxFrameBody.
std::optional<std::vector<uint8_t>> EncodeFrame(const Frame& frame);

// Cuts a byte stream into frames. A body that does not decode is dropped with
// a log line and the stream goes on; a length of 0 or above kMaxFrameBody
// cannot be resynchronised, so the reader turns broken and the connection
// must be closed.
class FrameReader {
 public:
  void Append(std::span<const uint8_t> bytes);
  // The next whole frame, or nullopt when none is complete yet (or broken).
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }
  size_t Dropped() const { return dropped_; }

 private:
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool broken_ = false;
  size_t dropped_ = 0;
};

}  // namespace sdk::smartfox
