/*
 * Encodes an engine::Hashtable as the typed bytes of a message body, decodes it again, and cuts a
 * received byte stream into whole frames. WriteObject and WriteValue call each other for nested
 * values, and Reader mirrors them with Object and Read, so a layout change on one side needs its
 * match on the other. FrameReader keeps bytes between calls: Append adds what arrived, and Next is
 * then called until it returns nullopt, because one delivery can hold several frames.
 */
#include "sdk/smartfox/Wire.h"

#include <string_view>

#include "engine/base/Log.h"
#include "sdk/smartfox/ByteArray.h"

namespace sdk::smartfox {
namespace {

using engine::Value;
using engine::ValueType;

constexpr size_t kMaxCount = 65535;  // the 16-bit count fields

// On false, out may already hold part of the value, so the caller has to give up the whole buffer,
// as EncodeObject does.
bool WriteValue(ByteArray& out, const Value& v, int depth);

// Refuses instead of letting the cast wrap: 65536 items would be announced as 0, and their bytes
// would be taken for whatever follows.
bool WriteLength(ByteArray& out, size_t n) {
  if (n > kMaxCount) return false;
  out.WriteUShort(uint16_t(n));
  return true;
}

// The length counts bytes, not characters, so in UTF-8 the five letters of "héllo" go out with
// length 6.
bool WriteString(ByteArray& out, const std::string& s) {
  if (s.size() > kMaxFrameBody) return false;
  out.WriteInt(int32_t(s.size()));
  for (char c : s) out.WriteByte(uint8_t(c));
  return true;
}

// Needs v to hold a T, since the TryGet result is dereferenced unchecked; WriteValue's switch on
// the type ensures it. What write returns is ignored, so a writer that can fail must report
// another way, as the StringArray case does.
template <class T, class F>
bool WriteEach(ByteArray& out, WireType code, const Value& v, F write) {
  const T& items = *v.TryGet<T>();
  out.WriteByte(uint8_t(code));
  if (!WriteLength(out, items.size())) return false;
  for (const auto& item : items) write(item);
  return true;
}

// Writes the entry count, then a length byte, the key and the value for each entry, in the table's
// iteration order. The single length byte is why keys stop at 255 bytes; empty ones are refused
// here because Reader::Object refuses them too.
bool WriteObject(ByteArray& out, const engine::Hashtable& object, int depth) {
  if (depth > kMaxDepth || !WriteLength(out, object.size())) return false;
  for (const auto& [key, value] : object) {
    const std::string* name = key.AsString();
    if (name == nullptr || name->empty() || name->size() > 255) return false;
    out.WriteByte(uint8_t(name->size()));
    for (char c : *name) out.WriteByte(uint8_t(c));
    if (!WriteValue(out, value, depth)) return false;
  }
  return true;
}

// depth is the level of the table or array around v, with the top table at 0. With kMaxDepth at
// 16, a table at level 16 is still written and one at 17 is refused.
bool WriteValue(ByteArray& out, const Value& v, int depth) {
  switch (v.type()) {
    case ValueType::Null: out.WriteByte(uint8_t(WireType::Null)); return true;
    case ValueType::Bool: out.WriteByte(uint8_t(WireType::Bool)); out.WriteBool(*v.TryGet<bool>()); return true;
    case ValueType::Byte: out.WriteByte(uint8_t(WireType::Byte)); out.WriteByte(*v.TryGet<uint8_t>()); return true;
    case ValueType::Short: out.WriteByte(uint8_t(WireType::Short)); out.WriteShort(*v.TryGet<int16_t>()); return true;
    case ValueType::Int: out.WriteByte(uint8_t(WireType::Int)); out.WriteInt(*v.TryGet<int32_t>()); return true;
    case ValueType::Long: out.WriteByte(uint8_t(WireType::Long)); out.WriteLong(*v.TryGet<int64_t>()); return true;
    case ValueType::Float: out.WriteByte(uint8_t(WireType::Float)); out.WriteFloat(*v.TryGet<float>()); return true;
    case ValueType::Double: out.WriteByte(uint8_t(WireType::Double)); out.WriteDouble(*v.TryGet<double>()); return true;
    case ValueType::String: out.WriteByte(uint8_t(WireType::Text)); return WriteString(out, *v.AsString());
    case ValueType::BoolArray:
      return WriteEach<engine::BoolArray>(out, WireType::BoolArray, v, [&](uint8_t b) { out.WriteBool(b != 0); });
    case ValueType::ByteArray: {
      const auto& bytes = *v.TryGet<engine::ByteArray>();
      if (bytes.size() > kMaxFrameBody) return false;
      out.WriteByte(uint8_t(WireType::ByteArray));
      out.WriteInt(int32_t(bytes.size()));
      for (uint8_t b : bytes) out.WriteByte(b);
      return true;
    }
    case ValueType::ShortArray:
      return WriteEach<engine::ShortArray>(out, WireType::ShortArray, v, [&](int16_t x) { out.WriteShort(x); });
    case ValueType::IntArray:
      return WriteEach<engine::IntArray>(out, WireType::IntArray, v, [&](int32_t x) { out.WriteInt(x); });
    case ValueType::LongArray:
      return WriteEach<engine::LongArray>(out, WireType::LongArray, v, [&](int64_t x) { out.WriteLong(x); });
    case ValueType::FloatArray:
      return WriteEach<engine::FloatArray>(out, WireType::FloatArray, v, [&](float x) { out.WriteFloat(x); });
    case ValueType::DoubleArray:
      return WriteEach<engine::DoubleArray>(out, WireType::DoubleArray, v, [&](double x) { out.WriteDouble(x); });
    case ValueType::StringArray: {
      // Remembers a failed string, since WriteEach cannot stop for one. It must stay the
      // right-hand operand of the && below, so that it is read after the loop has run.
      bool ok = true;
      return WriteEach<engine::StringArray>(out, WireType::TextArray, v,
                                            [&](const std::string& s) { ok = ok && WriteString(out, s); }) &&
             ok;
    }
    case ValueType::Hashtable:
      out.WriteByte(uint8_t(WireType::Object));
      return WriteObject(out, *v.TryGet<engine::Hashtable>(), depth + 1);
    case ValueType::ValueArray: {
      const auto& items = *v.TryGet<engine::ValueArray>();
      // Tested here because WriteValue has no depth test of its own, and arrays nested only in
      // arrays would not reach the one in WriteObject.
      if (depth + 1 > kMaxDepth) return false;
      out.WriteByte(uint8_t(WireType::Array));
      if (!WriteLength(out, items.size())) return false;
      for (const Value& item : items) {
        if (!WriteValue(out, item, depth + 1)) return false;
      }
      return true;
    }
    default: return false;
  }
}

// A recursive decoder whose nested calls all advance the one cursor, in_. A failure is passed up
// as nullopt without moving the cursor back, so a Reader that has failed cannot be used to try
// again.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : in_(bytes) {}

  std::optional<engine::Hashtable> Object(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const uint16_t count = in_.ReadUShort();
    // Every entry takes at least three bytes: key length, one key byte, code.
    if (in_.Failed() || in_.BytesAvailable() < size_t(count) * 3) return std::nullopt;
    engine::Hashtable object;
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t n = in_.ReadByte();
      if (n == 0 || in_.BytesAvailable() < n) return std::nullopt;
      std::string key(n, '\0');
      for (auto& c : key) c = char(in_.ReadByte());
      // With repeats refused, a decoded table holds exactly count entries and no value silently
      // replaces another.
      if (object.Contains(Value(key))) return std::nullopt;
      auto value = Read(depth);
      if (!value) return std::nullopt;
      object.Set(Value(std::move(key)), std::move(*value));
    }
    return object;
  }

  // depth is that of the enclosing container, as in WriteValue. A code outside WireType matches no
  // case and reaches the nullopt at the end.
  std::optional<Value> Read(int depth) {
    const uint8_t code = in_.ReadByte();
    if (in_.Failed()) return std::nullopt;
    switch (WireType(code)) {
      case WireType::Null: return Value();
      case WireType::Bool: {
        const uint8_t b = in_.ReadByte();
        if (b > 1) return std::nullopt;
        return Checked(Value(b == 1));
      }
      case WireType::Byte: return Checked(Value(in_.ReadByte()));
      case WireType::Short: return Checked(Value(in_.ReadShort()));
      case WireType::Int: return Checked(Value(in_.ReadInt()));
      case WireType::Long: return Checked(Value(in_.ReadLong()));
      case WireType::Float: return Checked(Value(in_.ReadFloat()));
      case WireType::Double: return Checked(Value(in_.ReadDouble()));
      case WireType::Text: {
        auto s = String();
        if (!s) return std::nullopt;
        return Value(std::move(*s));
      }
      case WireType::BoolArray: {
        engine::BoolArray items;
        if (!Each(1, [&] {
              const uint8_t b = in_.ReadByte();
              items.push_back(b == 1);
              return b <= 1;
            }))
          return std::nullopt;
        return Value(std::move(items));
      }
      case WireType::ByteArray: {
        // As unsigned, a length of -1 becomes 4294967295 and fails the bytes-left test, which has
        // to come before the allocation.
        const uint32_t n = uint32_t(in_.ReadInt());
        if (in_.Failed() || in_.BytesAvailable() < n) return std::nullopt;
        engine::ByteArray bytes(n);
        for (auto& b : bytes) b = in_.ReadByte();
        return Value(std::move(bytes));
      }
      case WireType::ShortArray: return Array<engine::ShortArray>(2, [&] { return in_.ReadShort(); });
      case WireType::IntArray: return Array<engine::IntArray>(4, [&] { return in_.ReadInt(); });
      case WireType::LongArray: return Array<engine::LongArray>(8, [&] { return in_.ReadLong(); });
      case WireType::FloatArray: return Array<engine::FloatArray>(4, [&] { return in_.ReadFloat(); });
      case WireType::DoubleArray: return Array<engine::DoubleArray>(8, [&] { return in_.ReadDouble(); });
      case WireType::TextArray: {
        engine::StringArray items;
        if (!Each(4, [&] {
              auto s = String();
              if (s) items.push_back(std::move(*s));
              return s.has_value();
            }))
          return std::nullopt;
        return Value(std::move(items));
      }
      case WireType::Object: {
        auto object = Object(depth + 1);
        if (!object) return std::nullopt;
        return Value(std::move(*object));
      }
      case WireType::Array: {
        // Object tests its own depth but Read does not. Without this line, nested arrays could add
        // a level of recursion for every three bytes of input, a code and a count.
        if (depth + 1 > kMaxDepth) return std::nullopt;
        engine::ValueArray items;
        if (!Each(1, [&] {
              auto v = Read(depth + 1);
              if (v) items.push_back(std::move(*v));
              return v.has_value();
            }))
          return std::nullopt;
        return Value(std::move(items));
      }
    }
    return std::nullopt;
  }

  bool AtEnd() const { return !in_.Failed() && in_.BytesAvailable() == 0; }

 private:
  // The argument is evaluated before this body runs, so Failed already reflects the read that
  // produced v.
  std::optional<Value> Checked(Value v) {
    if (in_.Failed()) return std::nullopt;
    return v;
  }

  std::optional<std::string> String() {
    const uint32_t n = uint32_t(in_.ReadInt());
    if (in_.Failed() || in_.BytesAvailable() < n) return std::nullopt;
    std::string s(n, '\0');
    for (auto& c : s) c = char(in_.ReadByte());
    return s;
  }

  // Reads a 16-bit count, then calls `one` that many times; a count that the
  // bytes left cannot hold (each item takes at least `minSize`) is refused
  // before anything is allocated.
  template <class F>
  bool Each(size_t minSize, F one) {
    const uint16_t n = in_.ReadUShort();
    if (in_.Failed() || in_.BytesAvailable() < size_t(n) * minSize) return false;
    for (uint16_t i = 0; i < n; ++i) {
      // Failed is asked after each item because the callback from Array returns true even when its
      // read ran short.
      if (!one() || in_.Failed()) return false;
    }
    return true;
  }

  template <class T, class F>
  std::optional<Value> Array(size_t size, F read) {
    T items;
    if (!Each(size, [&] {
          items.push_back(read());
          return true;
        }))
      return std::nullopt;
    return Value(std::move(items));
  }

  // The stream class of this namespace, not engine::ByteArray, which is the array value.
  ByteArray in_;
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodeObject(const engine::Hashtable& object) {
  ByteArray out;
  if (!WriteObject(out, object, 0)) return std::nullopt;
  return out.Bytes();
}

std::optional<engine::Hashtable> DecodeObject(std::span<const uint8_t> bytes) {
  Reader reader(bytes);
  auto object = reader.Object(0);
  if (!object || !reader.AtEnd()) return std::nullopt;
  return object;
}

std::optional<std::vector<uint8_t>> EncodeFrame(const Frame& frame) {
  auto body = EncodeObject(frame.body);
  // The length includes the two bytes of the message code: a 29-byte object gives 31, sent as 0,
  // 0, 0, 0x1f, in a frame of 35 bytes. FrameReader::Next applies the same limit to the same
  // number.
  if (!body || body->size() + 2 > kMaxFrameBody) return std::nullopt;
  const size_t n = body->size() + 2;
  std::vector<uint8_t> out;
  out.reserve(n + 4);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(n >> shift));
  out.push_back(uint8_t(frame.code >> 8));
  out.push_back(uint8_t(frame.code));
  out.insert(out.end(), body->begin(), body->end());
  return out;
}

void FrameReader::Append(std::span<const uint8_t> bytes) {
  if (broken_) return;
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

// Unread bytes begin at start_, which never passes buffer_.size(), so the subtraction cannot wrap.
// The loop repeats only after a malformed body, so one call may skip several frames before it
// returns a good one.
std::optional<Frame> FrameReader::Next() {
  while (!broken_ && buffer_.size() - start_ >= 4) {
    const uint8_t* p = buffer_.data() + start_;
    const size_t n = size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3];
    // A length of 1 is refused as well as 0, because the message code alone takes two bytes.
    if (n < 2 || n > kMaxFrameBody) {
      engine::Log::Error("SmartFox frame of " + std::to_string(n) + " bytes refused: connection unusable");
      broken_ = true;
      return std::nullopt;
    }
    if (buffer_.size() - start_ - 4 < n) return std::nullopt;
    Frame frame;
    frame.code = uint16_t(p[4] << 8 | p[5]);
    // p points into buffer_, so the body must be decoded before the erase below moves the bytes.
    // start_ then advances whether or not decoding worked, which carries the stream past a bad
    // body.
    auto body = DecodeObject(std::span<const uint8_t>(p + 6, n - 2));
    start_ += 4 + n;
    // Erasing only when more than half is consumed avoids moving the rest after each small frame.
    // With two 30-byte frames in a 100-byte buffer, start_ stays at 30 after the first (60 > 100
    // is false); after the second, 120 > 100 drops 60 bytes and resets it to 0.
    if (start_ * 2 > buffer_.size()) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
      start_ = 0;
    }
    if (!body) {
      ++dropped_;
      engine::Log::Error("Malformed SmartFox frame dropped (message " + std::to_string(frame.code) + ")");
      continue;
    }
    frame.body = std::move(*body);
    return frame;
  }
  return std::nullopt;
}

}  // namespace sdk::smartfox
