#pragma once
// The tagged value encoding of the room protocol (big-endian). Decoding is
// bounded: every count is checked against the bytes left before anything is
// allocated, nesting stops at kMaxNesting, and a failure answers nullopt with
// the reason in `error`; nothing throws.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/value/Value.h"
#include "sdk/realtime/wire/StreamBuffer.h"
#include "sdk/realtime/wire/TypeRegistry.h"

namespace sdk::realtime {

namespace tag {
constexpr uint8_t Null = 0x00, Bool = 0x01, Byte = 0x02, Short = 0x03, Int = 0x04, Long = 0x05,
                  Float = 0x06, Double = 0x07, String = 0x08, TypedArray = 0x09, ValueArray = 0x0A,
                  Hashtable = 0x0B, Custom = 0x0C;
}

// Hash-table entries one message may hold in all: lookups in a table are
// linear, so this keeps a hostile message from costing seconds.
constexpr size_t kMaxTableEntries = 16384;
// Elements of value, text and custom arrays one message may hold in all: each
// becomes a value or a text of its own, many times its size on the wire.
constexpr size_t kMaxArrayElements = 65536;

class ValueWriter {
 public:
  explicit ValueWriter(const TypeRegistry& registry) : registry_(registry) {}
  // False when some value has no encoding ("type not serializable: " + kind in error()).
  bool Write(StreamBuffer& out, const engine::Value& v);
  const std::string& error() const { return error_; }

 private:
  bool Write(StreamBuffer& out, const engine::Value& v, int depth);
  bool WriteCustom(StreamBuffer& out, const engine::Value& v);
  bool WriteValueArray(StreamBuffer& out, const engine::ValueArray& a, int depth);
  bool WriteHashtable(StreamBuffer& out, const engine::Hashtable& t, int depth);

  const TypeRegistry& registry_;
  std::string error_;
};

class ValueReader {
 public:
  explicit ValueReader(const TypeRegistry& registry) : registry_(registry) {}
  std::optional<engine::Value> Read(StreamBuffer& in);
  // What Read would answer, without building the value (for bytes that are
  // only passed on): the same bounds and refusals with the same texts in
  // error(), the same budget, `in` left where Read leaves it. Table keys and
  // registered custom values are still made, to be compared and checked.
  bool Check(StreamBuffer& in);
  const std::string& error() const { return error_; }
  // Counts toward kMaxTableEntries and kMaxArrayElements across every Read
  // and Check of this reader.
  void ResetBudget() { tableEntries_ = arrayElements_ = 0; }

 private:
  // Reads one value into `out` (kBuild) or only checks it (`out` untouched).
  template <bool kBuild>
  bool Walk(StreamBuffer& in, int depth, engine::Value& out);
  template <bool kBuild>
  bool ReadTypedArray(StreamBuffer& in, engine::Value& out);
  template <bool kBuild>
  bool WalkArray(StreamBuffer& in, int depth, engine::Value& out);
  template <bool kBuild>
  bool WalkTable(StreamBuffer& in, int depth, engine::Value& out);
  std::optional<engine::Value> ReadCustom(StreamBuffer& in, uint8_t code, size_t length);
  bool CheckCustom(StreamBuffer& in, uint8_t code, size_t length);
  std::nullopt_t Fail(std::string why);
  bool Failed(std::string why);  // Fail, as false
  bool TakeElements(uint32_t n);

  const TypeRegistry& registry_;
  std::string error_;
  size_t tableEntries_ = 0;
  size_t arrayElements_ = 0;
};

// Reads a u32-length string, checked against the bytes left and kMaxStringBytes.
std::optional<std::string> ReadStr(StreamBuffer& in);

}  // namespace sdk::realtime
