/*
 * Converts dynamically typed values to a tagged byte stream and back. Serialize and Deserialize
 * enter the recursive Write and Read at depth 0, and each table or array hands its entries on with
 * depth + 1, so both directions stop at the same nesting limit. Write chooses the code through
 * WhatType; Read takes it from the stream and leaves containers to ReadTable and ReadArray. The
 * only state is the buffer's position, so the reads of a kind have to mirror its writes in order
 * and width.
 */
#include "game/net/smartfox/SimpleFoxSerialize.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/value/Hashtable.h"
#include "game/net/CompactValues.h"

namespace vexel {
namespace {

using engine::Value;
using engine::ValueType;
using sdk::smartfox::ByteArray;

// The code an array declares for its elements.
uint8_t ElementCode(ValueType type) {
  // Only Float changes how the elements are laid out. The other codes are informative, since those
  // elements carry their own code bytes and ReadArray does not use the declared one.
  switch (type) {
    case ValueType::ByteArray: return SimpleFoxSerialize::UByte;
    case ValueType::BoolArray: return SimpleFoxSerialize::Bool;
    case ValueType::ShortArray: return SimpleFoxSerialize::Short;
    case ValueType::IntArray: return SimpleFoxSerialize::Int;
    case ValueType::LongArray: return SimpleFoxSerialize::Long;
    case ValueType::FloatArray: return SimpleFoxSerialize::Float;
    case ValueType::DoubleArray: return SimpleFoxSerialize::Double;
    case ValueType::StringArray: return SimpleFoxSerialize::Text;
    default: return SimpleFoxSerialize::Null;  // general values
  }
}

// The value must be of an array kind. The default branch takes whatever is left for a ValueArray
// and dereferences the pointer unchecked, so callers test the kind first, as Write does through
// WhatType.
size_t ArraySize(const Value& v) {
  switch (v.type()) {
    case ValueType::ByteArray: return v.TryGet<engine::ByteArray>()->size();
    case ValueType::BoolArray: return v.TryGet<engine::BoolArray>()->size();
    case ValueType::ShortArray: return v.TryGet<engine::ShortArray>()->size();
    case ValueType::IntArray: return v.TryGet<engine::IntArray>()->size();
    case ValueType::LongArray: return v.TryGet<engine::LongArray>()->size();
    case ValueType::FloatArray: return v.TryGet<engine::FloatArray>()->size();
    case ValueType::DoubleArray: return v.TryGet<engine::DoubleArray>()->size();
    case ValueType::StringArray: return v.TryGet<engine::StringArray>()->size();
    default: return v.TryGet<engine::ValueArray>()->size();
  }
}

// Calls f(Value) for each element of a typed or general array.
template <class F>
void ForEachElement(const Value& v, F&& f) {
  // Wraps each typed item in a Value so that Write can treat it like an element of a general
  // array.
  auto each = [&](const auto* items) {
    for (const auto& item : *items) f(Value(item));
  };
  switch (v.type()) {
    case ValueType::ByteArray: each(v.TryGet<engine::ByteArray>()); break;
    case ValueType::BoolArray: {
      for (bool b : *v.TryGet<engine::BoolArray>()) f(Value(b));
      break;
    }
    case ValueType::ShortArray: each(v.TryGet<engine::ShortArray>()); break;
    case ValueType::IntArray: each(v.TryGet<engine::IntArray>()); break;
    case ValueType::LongArray: each(v.TryGet<engine::LongArray>()); break;
    case ValueType::FloatArray: each(v.TryGet<engine::FloatArray>()); break;
    case ValueType::DoubleArray: each(v.TryGet<engine::DoubleArray>()); break;
    case ValueType::StringArray: each(v.TryGet<engine::StringArray>()); break;
    default:
      for (const Value& item : *v.TryGet<engine::ValueArray>()) f(item);
  }
}

// Relies on the array kinds standing next to each other in ValueType, from ByteArray to
// ValueArray. A kind inserted between them would count as an array and end in the default branches
// of ArraySize and ForEachElement.
bool IsArray(ValueType t) { return t >= ValueType::ByteArray && t <= ValueType::ValueArray; }

// Lets a decoder log and fail in one return statement. Only the place that finds the error calls
// it; the levels above pass the nullopt on silently, so one bad payload gives one log line here.
std::nullopt_t Malformed(const std::string& why) {
  engine::Log::Error("SimpleFoxSerialize: dropped a malformed payload: " + why);
  return std::nullopt;
}

}  // namespace

// Custom values are told apart by trying each known type in turn. A custom type that is not
// listed, such as SByte, gets Null and therefore travels as the single byte 0.
uint8_t SimpleFoxSerialize::WhatType(const Value& value) {
  switch (value.type()) {
    case ValueType::Hashtable: return Table;
    case ValueType::Byte: return UByte;
    case ValueType::Int: return Int;
    case ValueType::String: return Text;
    case ValueType::Vector3: return Vector3;
    case ValueType::Float: return Float;
    case ValueType::Long: return Long;
    case ValueType::Quaternion: return Quaternion;
    case ValueType::Short: return Short;
    case ValueType::Vector2: return Vector2;
    case ValueType::Bool: return Bool;
    case ValueType::Double: return Double;
    case ValueType::Custom:
      if (value.TryGetCustom<vexel::Vector3s>() != nullptr) return Vector3s;
      if (value.TryGetCustom<vexel::Vector5b>() != nullptr) return Vector5b;
      return Null;
    default: return IsArray(value.type()) ? Array : Null;
  }
}

void SimpleFoxSerialize::Serialize(ByteArray& buffer, const Value& obj, int tta) {
  Write(buffer, obj, tta, 0);
}

// Answers false only when an explicit `tta` differs from the value's code, and then nothing has
// been written. With -1 it answers true on every path, which is why the nested calls below ignore
// the result.
bool SimpleFoxSerialize::Write(ByteArray& buffer, const Value& obj, int tta, int depth) {
  if (obj.IsNull()) {
    buffer.WriteByte(Null);
    return true;
  }
  uint8_t code = WhatType(obj);
  // Decided before the code byte goes out, so that the null replaces the whole container and the
  // stream stays well formed. Containers at depths 0 to 31 are written and one at depth 32 becomes
  // null, matching the limit in Read.
  if (code == Table || code == Array) {
    const size_t count = code == Table ? obj.TryGet<engine::Hashtable>()->size() : ArraySize(obj);
    if (count > kMaxCount || depth >= kMaxDepth) {
      engine::Log::Error("SimpleFoxSerialize: a table or array of " + std::to_string(count) +
                         " entries or nested deeper than " + std::to_string(kMaxDepth) + " is sent as null");
      code = Null;
    }
  }
  if (tta == -1) {
    buffer.WriteByte(code);
  } else if (tta != code) {
    return false;
  }
  switch (code) {
    case Table: {
      const engine::Hashtable& table = *obj.TryGet<engine::Hashtable>();
      // The cast loses nothing, because a larger table was turned into Null above; otherwise 65536
      // entries would be framed as 0.
      buffer.WriteUShort(uint16_t(table.size()));
      for (const auto& [key, value] : table) {
        Write(buffer, key, -1, depth + 1);
        Write(buffer, value, -1, depth + 1);
      }
      break;
    }
    case UByte: buffer.WriteByte(*obj.TryGet<uint8_t>()); break;
    case Int: buffer.WriteInt(*obj.TryGet<int32_t>()); break;
    case Text: buffer.WriteText(*obj.AsString()); break;
    case Vector3: {
      const engine::Vector3& v = *obj.TryGet<engine::Vector3>();
      buffer.WriteFloat(v.x);
      buffer.WriteFloat(v.y);
      buffer.WriteFloat(v.z);
      break;
    }
    case Array: {
      // Floats are packed: two of them take 4 header bytes plus 2 * 4, 12 in all. Other elements
      // are written with their own code, so two ints take 4 + 2 * 5 = 14 bytes.
      const uint8_t element = ElementCode(obj.type());
      buffer.WriteUShort(uint16_t(ArraySize(obj)));
      buffer.WriteByte(element);
      ForEachElement(obj, [&](const Value& item) { Write(buffer, item, element == Float ? Float : -1, depth + 1); });
      break;
    }
    case Float: buffer.WriteFloat(*obj.TryGet<float>()); break;
    case Long: buffer.WriteLong(*obj.TryGet<int64_t>()); break;
    case Quaternion: {
      const engine::Quaternion& q = *obj.TryGet<engine::Quaternion>();
      buffer.WriteFloat(q.x);
      buffer.WriteFloat(q.y);
      buffer.WriteFloat(q.z);
      buffer.WriteFloat(q.w);
      break;
    }
    case Short: buffer.WriteShort(*obj.TryGet<int16_t>()); break;
    case Vector3s: {
      const vexel::Vector3s& v = *obj.TryGetCustom<vexel::Vector3s>();
      buffer.WriteShort(v.x);
      buffer.WriteShort(v.y);
      buffer.WriteShort(v.z);
      break;
    }
    case Vector2: {
      const engine::Vector2& v = *obj.TryGet<engine::Vector2>();
      buffer.WriteFloat(v.x);
      buffer.WriteFloat(v.y);
      break;
    }
    case Vector5b: {
      const vexel::Vector5b& v = *obj.TryGetCustom<vexel::Vector5b>();
      for (int i = 0; i < 5; ++i) buffer.WriteByte(uint8_t(v[i]));
      break;
    }
    case Bool: buffer.WriteBool(*obj.TryGet<bool>()); break;
    case Double: buffer.WriteDouble(*obj.TryGet<double>()); break;
    // Null ends here: its code byte is already out and it has no payload.
    default: break;
  }
  return true;
}

// Leaves the position just behind the value, so several values can be read from one buffer in
// turn. After a failure the position stays wherever the reading stopped.
std::optional<Value> SimpleFoxSerialize::Deserialize(ByteArray& buffer, int tti) { return Read(buffer, tti, 0); }

// A table's entries, each key and value one level deeper.
std::optional<Value> SimpleFoxSerialize::ReadTable(ByteArray& buffer, int depth) {
  // Read has already made sure that the two count bytes are there.
  const uint16_t count = buffer.ReadUShort();
  // Each entry takes at least two bytes, a code for the key and one for the value, so a larger
  // count cannot be genuine. With count 65535 and one byte left, 131070 > 1 is refused before the
  // loop starts.
  if (size_t(count) * 2 > buffer.BytesAvailable()) return Malformed("table count beyond the bytes left");
  engine::Hashtable table;
  for (uint16_t i = 0; i < count; ++i) {
    std::optional<Value> key = Read(buffer, -1, depth + 1);
    // A failed key or value gives up the whole table; the entries read so far are dropped with it.
    if (!key) return std::nullopt;
    std::optional<Value> value = Read(buffer, -1, depth + 1);
    if (!value) return std::nullopt;
    // Tested only after the value has been read, so that the skipped entry is fully consumed and
    // the next key starts at the right byte.
    if (key->IsNull()) {
      engine::Log::Warning("SimpleFoxSerialize: a table entry with a null key is skipped");
      continue;
    }
    table.Set(std::move(*key), std::move(*value));
  }
  return Value(std::move(table));
}

// An array: of floats packed, or of values each one level deeper.
std::optional<Value> SimpleFoxSerialize::ReadArray(ByteArray& buffer, int depth) {
  // The length and the element code are the three bytes Read checked for codes of this kind.
  const uint16_t length = buffer.ReadUShort();
  const uint8_t element = buffer.ReadByte();
  if (element == Float) {
    // The full packed size is checked once, before the allocation, so the loop needs no check of
    // its own. Length 65535 asks for 262140 bytes.
    if (size_t(length) * 4 > buffer.BytesAvailable()) return Malformed("float array beyond the bytes left");
    engine::FloatArray floats(length);
    for (float& f : floats) f = buffer.ReadFloat();
    return Value(std::move(floats));
  }
  // Each element takes at least its code byte, which also bounds the reserve below. Typed arrays
  // other than floats come back as a ValueArray, because the declared element code is not looked
  // at again.
  if (length > buffer.BytesAvailable()) return Malformed("array length beyond the bytes left");
  engine::ValueArray items;
  items.reserve(length);
  for (uint16_t i = 0; i < length; ++i) {
    std::optional<Value> item = Read(buffer, -1, depth + 1);
    if (!item) return std::nullopt;
    items.push_back(std::move(*item));
  }
  return Value(std::move(items));
}

std::optional<Value> SimpleFoxSerialize::Read(ByteArray& buffer, int tti, int depth) {
  int code = tti;
  if (code == -1) {
    if (buffer.BytesAvailable() < 1) return Malformed("no code byte left");
    code = buffer.ReadByte();
  }
  // The smallest payload of each code, checked before it is read.
  static constexpr size_t kPayload[16] = {0, 2, 1, 4, 4, 12, 3, 4, 8, 16, 2, 6, 8, 5, 1, 8};
  // Has to stand before kPayload is indexed. Null and unknown codes consume no payload, so the
  // bytes behind an unknown code are taken as the next value.
  if (code < 0 || code > 15) return Value();
  // Covers fixed-size kinds completely. For tables, arrays and text it covers only the count or
  // length field, and their own readers check the rest.
  if (buffer.BytesAvailable() < kPayload[code]) return Malformed("payload of code " + std::to_string(code) + " cut short");
  // Stops the recursion before it goes deeper, which keeps the call stack bounded whatever the
  // input claims.
  if ((code == Table || code == Array) && depth >= kMaxDepth) {
    return Malformed("nested deeper than " + std::to_string(kMaxDepth));
  }
  switch (code) {
    case Table:
      return ReadTable(buffer, depth);
    case UByte: return Value(buffer.ReadByte());
    case Int: return Value(buffer.ReadInt());
    case Text: {
      std::string text;
      if (!buffer.ReadText(text)) return Malformed("text length beyond the bytes left");
      return Value(std::move(text));
    }
    case Vector3: {
      // x and y are read in statements of their own because C++ leaves the evaluation order of
      // arguments open. With a single read in the argument list the components cannot change
      // places; the other vectors below do the same.
      const float x = buffer.ReadFloat();
      const float y = buffer.ReadFloat();
      return Value(engine::Vector3(x, y, buffer.ReadFloat()));
    }
    case Array:
      return ReadArray(buffer, depth);
    case Float: return Value(buffer.ReadFloat());
    case Long: return Value(buffer.ReadLong());
    case Quaternion: {
      engine::Quaternion q;
      q.x = buffer.ReadFloat();
      q.y = buffer.ReadFloat();
      q.z = buffer.ReadFloat();
      q.w = buffer.ReadFloat();
      return Value(q);
    }
    case Short: return Value(buffer.ReadShort());
    case Vector3s: {
      const int16_t x = buffer.ReadShort();
      const int16_t y = buffer.ReadShort();
      return Value::Custom(vexel::Vector3s(x, y, buffer.ReadShort()));
    }
    case Vector2: {
      const float x = buffer.ReadFloat();
      return Value(engine::Vector2(x, buffer.ReadFloat()));
    }
    case Vector5b: {
      vexel::Vector5b v;
      // The cast restores the sign that Write dropped: -1 travels as 0xFF and comes back as -1.
      for (int i = 0; i < 5; ++i) v.Set(i, int8_t(buffer.ReadByte()));
      return Value::Custom(v);
    }
    case Bool: return Value(buffer.ReadBool());
    case Double: return Value(buffer.ReadDouble());
    default: return Value();
  }
}

}  // namespace vexel
