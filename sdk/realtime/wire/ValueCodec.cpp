#include "sdk/realtime/wire/ValueCodec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/value/Hashtable.h"
#include "sdk/realtime/wire/Limits.h"

namespace sdk::realtime {

using engine::Value;
using engine::ValueType;

namespace {

// A table's entries are made room for up front up to this many (more are
// grown into: the count is the sender's word).
constexpr uint32_t kReserveMax = 256;

bool IsAllowedKey(const Value& k) {
  switch (k.type()) {
    case ValueType::Bool:
    case ValueType::Byte:
    case ValueType::Short:
    case ValueType::Int:
    case ValueType::Long:
    case ValueType::String:
    case ValueType::Custom:
      return true;
    default:
      return false;
  }
}

// Short texts repeat from message to message (keys such as "team", method
// names, player names), so each thread keeps the ones it last decoded and
// shares them rather than allocating each anew. Values never change in place
// (a shared payload is copied before any change), so sharing one is safe;
// what stays alive is bounded by the slots and the length below.
constexpr size_t kTextSets = 64;  // of two slots each
constexpr size_t kSharedTextMaxBytes = 32;

struct SharedText {
  Value value;
  size_t hash = 0;   // value.Hash(), for keys
  uint64_t tag = 0;  // TextTag of the text
};

template <class Word>
Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Mixes a text's length and its first and last bytes (at most 16 of them):
// no loop over the bytes. Texts alike there only share a set and a tag.
uint64_t TextTag(std::string_view s) {
  const size_t n = s.size();
  const char* p = s.data();
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = Load<uint64_t>(p);
    b = Load<uint64_t>(p + n - 8);
  } else if (n >= 4) {
    a = Load<uint32_t>(p);
    b = Load<uint32_t>(p + n - 4);
  } else if (n > 0) {
    a = uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16;
  }
  return (a ^ (b * 0x9e3779b97f4a7c15ull) ^ n) * 0xbf58476d1ce4e5b9ull;
}

// Equal bytes of two short texts of length n, a word at a time.
bool SameBytes(const char* a, const char* b, size_t n) {
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (Load<uint64_t>(a + i) != Load<uint64_t>(b + i)) return false;
    return Load<uint64_t>(a + n - 8) == Load<uint64_t>(b + n - 8);
  }
  if (n >= 4) return Load<uint32_t>(a) == Load<uint32_t>(b) && Load<uint32_t>(a + n - 4) == Load<uint32_t>(b + n - 4);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool Holds(const SharedText& slot, uint64_t tag, std::string_view s) {
  if (slot.tag != tag) return false;
  const std::string* held = slot.value.AsString();
  return held != nullptr && held->size() == s.size() && SameBytes(held->data(), s.data(), s.size());
}

// Two slots a set, so two texts of one message that meet in a set do not
// push each other out.
class SharedTexts {
 public:
  // `s` is at most kSharedTextMaxBytes long; `hashed` fills the slot's hash.
  const SharedText& Get(std::string_view s, bool hashed) {
    const uint64_t tag = TextTag(s);
    static_assert(kTextSets == 64, "the tag's top 6 bits pick the set");
    SharedText* set = &slots_[(tag >> 58) * 2];
    if (Holds(set[0], tag, s)) return set[0];
    if (Holds(set[1], tag, s)) return set[1];
    set[1] = std::move(set[0]);
    set[0].value = Value(s);
    set[0].hash = hashed ? set[0].value.Hash() : 0;
    set[0].tag = tag;
    return set[0];
  }

 private:
  std::array<SharedText, kTextSets * 2> slots_;
};

// Keys apart from other texts, so that a stream of new texts (chat lines)
// does not push out the keys every table repeats.
const SharedText& KeyString(std::string_view s, SharedText& scratch) {
  if (s.size() > kSharedTextMaxBytes) {
    scratch.value = Value(s);
    scratch.hash = scratch.value.Hash();
    return scratch;
  }
  thread_local SharedTexts keys;
  return keys.Get(s, true);
}

Value TextValue(std::string_view s) {
  if (s.size() > kSharedTextMaxBytes) return Value(s);
  thread_local SharedTexts texts;
  return texts.Get(s, false).value;
}

template <class T, class Put>
void WriteArray(StreamBuffer& out, uint8_t elementTag, const T& items, Put put) {
  out.WriteByte(tag::TypedArray);
  out.WriteByte(elementTag);
  out.WriteU32(uint32_t(items.size()));
  for (const auto& item : items) put(item);
}

// A string's bytes in place (kept only once made a string), past them.
std::optional<std::string_view> ReadView(StreamBuffer& in) {
  const size_t at = in.Position();
  const size_t size = in.Length();
  if (in.Failed() || size - at < 4) {
    in.ReadU32();  // fails `in` at the end
    return std::nullopt;
  }
  const uint8_t* p = in.bytes().data() + at;
  const uint32_t n = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  if (n > size - at - 4 || n > kMaxStringBytes) return std::nullopt;
  in.SetPosition(at + 4 + n);
  return std::string_view(reinterpret_cast<const char*>(p + 4), n);
}

}  // namespace

std::optional<std::string> ReadStr(StreamBuffer& in) {
  const uint32_t n = in.ReadU32();
  if (in.Failed() || n > in.Remaining() || n > kMaxStringBytes) return std::nullopt;
  std::string s(n, '\0');
  in.Read(reinterpret_cast<uint8_t*>(s.data()), n);
  return s;
}

bool ValueWriter::Write(StreamBuffer& out, const Value& v) {
  error_.clear();
  return Write(out, v, 0);
}

namespace {

void WriteScalar(StreamBuffer& out, const Value& v) {
  switch (v.type()) {
    case ValueType::Null:
      out.WriteByte(tag::Null);
      return;
    case ValueType::Bool:
      out.WriteByte(tag::Bool);
      out.WriteByte(*v.TryGet<bool>() ? 1 : 0);
      return;
    case ValueType::Byte:
      out.WriteByte(tag::Byte);
      out.WriteByte(*v.TryGet<uint8_t>());
      return;
    case ValueType::Short:
      out.WriteByte(tag::Short);
      out.WriteU16(uint16_t(*v.TryGet<int16_t>()));
      return;
    case ValueType::Int:
      out.WriteByte(tag::Int);
      out.WriteU32(uint32_t(*v.TryGet<int32_t>()));
      return;
    case ValueType::Long:
      out.WriteByte(tag::Long);
      out.WriteU64(uint64_t(*v.TryGet<int64_t>()));
      return;
    case ValueType::Float:
      out.WriteByte(tag::Float);
      out.WriteF32(*v.TryGet<float>());
      return;
    case ValueType::Double:
      out.WriteByte(tag::Double);
      out.WriteF64(*v.TryGet<double>());
      return;
    case ValueType::String:
      out.WriteByte(tag::String);
      out.WriteStr(*v.AsString());
      return;
    default:
      return;
  }
}

void WriteTypedArray(StreamBuffer& out, const Value& v) {
  switch (v.type()) {
    case ValueType::BoolArray:
      WriteArray(out, tag::Bool, *v.TryGet<engine::BoolArray>(), [&](uint8_t b) { out.WriteByte(b); });
      return;
    case ValueType::ByteArray: {
      const auto& a = *v.TryGet<engine::ByteArray>();
      out.WriteByte(tag::TypedArray);
      out.WriteByte(tag::Byte);
      out.WriteU32(uint32_t(a.size()));
      out.Write(a.data(), a.size());
      return;
    }
    case ValueType::ShortArray:
      WriteArray(out, tag::Short, *v.TryGet<engine::ShortArray>(), [&](int16_t x) { out.WriteU16(uint16_t(x)); });
      return;
    case ValueType::IntArray:
      WriteArray(out, tag::Int, *v.TryGet<engine::IntArray>(), [&](int32_t x) { out.WriteU32(uint32_t(x)); });
      return;
    case ValueType::LongArray:
      WriteArray(out, tag::Long, *v.TryGet<engine::LongArray>(), [&](int64_t x) { out.WriteU64(uint64_t(x)); });
      return;
    case ValueType::FloatArray:
      WriteArray(out, tag::Float, *v.TryGet<engine::FloatArray>(), [&](float x) { out.WriteF32(x); });
      return;
    case ValueType::DoubleArray:
      WriteArray(out, tag::Double, *v.TryGet<engine::DoubleArray>(), [&](double x) { out.WriteF64(x); });
      return;
    case ValueType::StringArray:
      WriteArray(out, tag::String, *v.TryGet<engine::StringArray>(), [&](const std::string& s) { out.WriteStr(s); });
      return;
    default:
      return;
  }
}

}  // namespace

bool ValueWriter::Write(StreamBuffer& out, const Value& v, int depth) {
  switch (v.type()) {
    case ValueType::Null:
    case ValueType::Bool:
    case ValueType::Byte:
    case ValueType::Short:
    case ValueType::Int:
    case ValueType::Long:
    case ValueType::Float:
    case ValueType::Double:
    case ValueType::String:
      WriteScalar(out, v);
      return true;
    case ValueType::BoolArray:
    case ValueType::ByteArray:
    case ValueType::ShortArray:
    case ValueType::IntArray:
    case ValueType::LongArray:
    case ValueType::FloatArray:
    case ValueType::DoubleArray:
    case ValueType::StringArray:
      WriteTypedArray(out, v);
      return true;
    case ValueType::ValueArray:
      if (depth >= kMaxNesting) break;
      return WriteValueArray(out, *v.TryGet<engine::ValueArray>(), depth);
    case ValueType::Hashtable:
      if (depth >= kMaxNesting) break;
      return WriteHashtable(out, *v.TryGet<engine::Hashtable>(), depth);
    default:
      return WriteCustom(out, v);
  }
  error_ = "nesting deeper than " + std::to_string(kMaxNesting);
  return false;
}

bool ValueWriter::WriteValueArray(StreamBuffer& out, const engine::ValueArray& a, int depth) {
  out.WriteByte(tag::ValueArray);
  out.WriteU32(uint32_t(a.size()));
  for (const Value& item : a) {
    if (!Write(out, item, depth + 1)) return false;
  }
  return true;
}

// Only keys that every reader takes; the first other one fails the write.
bool ValueWriter::WriteHashtable(StreamBuffer& out, const engine::Hashtable& t, int depth) {
  out.WriteByte(tag::Hashtable);
  out.WriteU32(uint32_t(t.size()));
  for (const auto& [key, value] : t) {
    if (!IsAllowedKey(key)) {
      error_ = std::string("type not serializable: ") + engine::TypeName(key.type()) + " as a key";
      return false;
    }
    if (!Write(out, key, depth + 1) || !Write(out, value, depth + 1)) return false;
  }
  return true;
}

bool ValueWriter::WriteCustom(StreamBuffer& out, const Value& v) {
  const TypeRegistry::Entry* entry = registry_.ForValue(v);
  const engine::CustomData* custom = v.AsCustom();
  const auto* opaque = dynamic_cast<const engine::OpaqueCustom*>(custom);
  if (entry == nullptr && opaque == nullptr) {
    error_ = std::string("type not serializable: ") + engine::TypeName(v.type());
    return false;
  }
  out.WriteByte(tag::Custom);
  if (entry == nullptr) {  // relayed unchanged
    if (opaque->bytes().size() > 0xFFFF) {
      error_ = "custom payload longer than 65535 bytes";
      return false;
    }
    out.WriteByte(opaque->code());
    out.WriteU16(uint16_t(opaque->bytes().size()));
    out.Write(opaque->bytes().data(), opaque->bytes().size());
    return true;
  }
  out.WriteByte(entry->code);
  const size_t lengthAt = out.Length();
  out.WriteU16(0);
  const int16_t said = entry->writer(out, v);
  const size_t wrote = out.Length() - lengthAt - 2;
  if (said < 0 || size_t(said) != wrote) {
    error_ = "custom writer of code " + std::to_string(entry->code) + " said " + std::to_string(said) +
             " bytes but wrote " + std::to_string(wrote);
    return false;
  }
  out.bytes()[lengthAt] = uint8_t(wrote >> 8);
  out.bytes()[lengthAt + 1] = uint8_t(wrote);
  return true;
}

std::nullopt_t ValueReader::Fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return std::nullopt;
}

bool ValueReader::TakeElements(uint32_t n) {
  arrayElements_ += n;
  return arrayElements_ <= kMaxArrayElements;
}

std::optional<Value> ValueReader::Read(StreamBuffer& in) {
  error_.clear();
  Value v;
  if (!Walk<true>(in, 0, v)) return std::nullopt;
  return v;
}

bool ValueReader::Check(StreamBuffer& in) {
  error_.clear();
  Value unused;
  return Walk<false>(in, 0, unused);
}

bool ValueReader::Failed(std::string why) {
  Fail(std::move(why));
  return false;
}

namespace {

// `out` takes a value whose making cannot throw, without a move through a
// temporary.
template <class T>
  requires std::is_nothrow_constructible_v<Value, T>
void PutScalar(Value& out, T v) noexcept {
  std::destroy_at(&out);
  std::construct_at(&out, v);
}

// The tag byte, or -1 at the end (which fails `in`, as ReadByte does).
int ReadTag(StreamBuffer& in) {
  const size_t at = in.Position();
  if (at >= in.Length()) return in.ReadByte();
  in.SetPosition(at + 1);
  return in.bytes()[at];
}

// A fixed-size scalar at the read position stepped over, as Walk would
// without building it; false (nothing read) for anything else, or for one
// that does not fit, which Walk then reads and refuses.
inline bool StepOverScalar(StreamBuffer& in) {
  // Bytes after the tag, for the tags Null to Double.
  static constexpr int8_t kSize[] = {0, 1, 1, 2, 4, 8, 4, 8};
  const size_t at = in.Position();
  const size_t left = in.Length() - at;
  if (left == 0) return false;
  const uint8_t* p = in.bytes().data() + at;
  if (p[0] >= std::size(kSize) || size_t(kSize[p[0]]) >= left) return false;
  if (p[0] == tag::Bool && p[1] > 1) return false;
  in.SetPosition(at + 1 + size_t(kSize[p[0]]));
  return true;
}

// The keys of a table that is only checked. Keys whose encoding is theirs
// alone (bools, integers, texts, custom values of no registered type) are
// compared by their bytes; once a key of another kind comes, every key is
// made a value and compared as the table's own Insert compares them.
class CheckedKeys {
 public:
  // A key of the kinds above, if it is one (its tag and bytes may be wrong).
  static bool ByBytes(StreamBuffer& in, const TypeRegistry& registry) {
    const size_t at = in.Position();
    if (at >= in.Length()) return false;
    const uint8_t t = in.bytes()[at];
    if ((t >= tag::Bool && t <= tag::Long) || t == tag::String) return true;
    return t == tag::Custom && at + 1 < in.Length() && registry.ForCode(in.bytes()[at + 1]) == nullptr;
  }
  bool byValue() const { return byValue_; }
  // False for a key already here.
  bool Insert(std::string_view bytes) {
    if (count_ < kInline) {
      for (size_t i = 0; i < count_; ++i)
        if (sizes_[i] == bytes.size() && std::memcmp(starts_[i], bytes.data(), bytes.size()) == 0) return false;
      starts_[count_] = bytes.data();
      sizes_[count_++] = bytes.size();
      return true;
    }
    if (!more_) {
      more_ = std::make_unique<Large>();
      for (size_t i = 0; i < kInline; ++i) more_->bytes.emplace(starts_[i], sizes_[i]);
    }
    ++count_;
    return more_->bytes.insert(bytes).second;
  }
  // From now on by value; `make` turns the bytes of an earlier key into it.
  template <class Make>
  void ToValues(Make make) {
    byValue_ = true;
    if (!more_) more_ = std::make_unique<Large>();
    auto add = [&](std::string_view bytes) {
      Value key = make(bytes);
      const size_t hash = key.Hash();
      *more_->values.Insert(key, hash) = Value();
    };
    if (count_ <= kInline) {
      for (size_t i = 0; i < count_; ++i) add({starts_[i], sizes_[i]});
    } else {
      for (std::string_view bytes : more_->bytes) add(bytes);
    }
  }
  bool Insert(const Value& key, size_t hash) { return more_->values.Insert(key, hash) != nullptr; }

 private:
  static constexpr size_t kInline = 16;
  struct Large {
    std::unordered_set<std::string_view> bytes;
    engine::Hashtable values;
  };
  size_t count_ = 0;
  bool byValue_ = false;
  // The first keys' bytes (only those below count_ are set).
  const char* starts_[kInline];
  size_t sizes_[kInline];
  std::unique_ptr<Large> more_;
};

}  // namespace

// In one pass straight into `out` (and into containers sized from their
// counts), without a value moved through on the way; or, without kBuild,
// over the same reads and checks with nothing made but table keys.
template <bool kBuild>
bool ValueReader::Walk(StreamBuffer& in, int depth, Value& out) {
  const int t = ReadTag(in);
  if (t < 0) return Failed("truncated value");
  auto scalar = [&](auto v) {
    if constexpr (kBuild) PutScalar(out, v);
  };
  switch (t) {
    case tag::Null:
      if constexpr (kBuild) out = Value();
      return true;
    case tag::Bool: {
      const int b = in.ReadByte();
      if (b != 0 && b != 1) return Failed("bool other than 0 or 1");
      scalar(b == 1);
      return true;
    }
    case tag::Byte:
      scalar(uint8_t(in.ReadByte()));
      break;
    case tag::Short:
      scalar(int16_t(in.ReadU16()));
      break;
    case tag::Int:
      scalar(int32_t(in.ReadU32()));
      break;
    case tag::Long:
      scalar(int64_t(in.ReadU64()));
      break;
    case tag::Float:
      scalar(in.ReadF32());
      break;
    case tag::Double:
      scalar(in.ReadF64());
      break;
    case tag::String: {
      std::optional<std::string_view> s = ReadView(in);
      if (!s) return Failed("bad string length");
      if constexpr (kBuild) out = TextValue(*s);
      return true;
    }
    case tag::TypedArray:
      return ReadTypedArray<kBuild>(in, out);
    case tag::ValueArray:
      return WalkArray<kBuild>(in, depth, out);
    case tag::Hashtable:
      return WalkTable<kBuild>(in, depth, out);
    case tag::Custom: {
      const int code = in.ReadByte();
      const uint16_t length = in.ReadU16();
      if (in.Failed() || length > in.Remaining()) return Failed("custom length larger than the rest");
      if constexpr (kBuild) {
        std::optional<Value> v = ReadCustom(in, uint8_t(code), length);
        if (!v) return false;
        out = std::move(*v);
        return true;
      } else {
        return CheckCustom(in, uint8_t(code), length);
      }
    }
    default:
      return Failed("unknown tag " + std::to_string(t));
  }
  if (in.Failed()) return Failed("truncated value");
  return true;
}

// An array of values, each walked in turn.
template <bool kBuild>
bool ValueReader::WalkArray(StreamBuffer& in, int depth, Value& out) {
  if (depth >= kMaxNesting) return Failed("nesting deeper than 16");
  const uint32_t n = in.ReadU32();
  if (in.Failed() || n > in.Remaining()) return Failed("array count larger than the rest");
  if (!TakeElements(n)) return Failed("too many array elements");
  if constexpr (kBuild) {
    out = Value(engine::ValueArray(n));
    for (Value& item : *out.MutableArray())
      if (!Walk<true>(in, depth + 1, item)) return false;
  } else {
    for (uint32_t i = 0; i < n; ++i)
      if (!StepOverScalar(in) && !Walk<false>(in, depth + 1, out)) return false;
  }
  return true;
}

// A table's entries: keys checked for their kind and for duplicates, each value walked.
template <bool kBuild>
bool ValueReader::WalkTable(StreamBuffer& in, int depth, Value& out) {
  if (depth >= kMaxNesting) return Failed("nesting deeper than 16");
  const uint32_t n = in.ReadU32();
  if (in.Failed() || n > in.Remaining() / 2) return Failed("table count larger than the rest");
  tableEntries_ += n;
  if (tableEntries_ > kMaxTableEntries) return Failed("too many table entries");
  [[maybe_unused]] engine::Hashtable* table = nullptr;
  [[maybe_unused]] std::conditional_t<kBuild, std::monostate, CheckedKeys> keys;
  if constexpr (kBuild) {
    out = Value(engine::Hashtable());
    table = out.MutableTable();
    table->reserve(std::min<uint32_t>(n, kReserveMax));
  }
  // Where the entry's value goes; null for a key already there.
  auto insert = [&](const Value& key, size_t hash) -> Value* {
    if constexpr (kBuild) {
      return table->Insert(key, hash);
    } else {
      if (!keys.byValue()) {
        keys.ToValues([&](std::string_view bytes) {
          StreamBuffer again = StreamBuffer::Borrow(
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
          Value made;
          Walk<true>(again, depth + 1, made);
          return made;
        });
      }
      return keys.Insert(key, hash) ? &out : nullptr;
    }
  };
  for (uint32_t i = 0; i < n; ++i) {
    Value* value;
    const size_t at = in.Position();
    if constexpr (!kBuild) {
      if (!keys.byValue() && CheckedKeys::ByBytes(in, registry_)) {
        if (!StepOverScalar(in) && !Walk<false>(in, depth + 1, out)) return false;
        const std::string_view bytes(reinterpret_cast<const char*>(in.bytes().data() + at), in.Position() - at);
        if (!keys.Insert(bytes)) return Failed("duplicate key in a table");
        if (!StepOverScalar(in) && !Walk<false>(in, depth + 1, out)) return false;
        continue;
      }
    }
    if (at < in.Length() && in.bytes()[at] == tag::String) {
      in.SetPosition(at + 1);
      std::optional<std::string_view> s = ReadView(in);
      if (!s) return Failed("bad string length");
      SharedText scratch;
      const SharedText& key = KeyString(*s, scratch);
      value = insert(key.value, key.hash);
    } else {
      Value key;
      if (!Walk<true>(in, depth + 1, key)) return false;
      if (!IsAllowedKey(key)) return Failed(std::string("key of kind ") + engine::TypeName(key.type()));
      const size_t hash = key.Hash();
      value = insert(key, hash);
    }
    if (value == nullptr) return Failed("duplicate key in a table");
    if (!Walk<kBuild>(in, depth + 1, *value)) return false;
  }
  return true;
}

template <bool kBuild>
bool ValueReader::ReadTypedArray(StreamBuffer& in, Value& out) {
  const int element = in.ReadByte();
  const uint32_t n = in.ReadU32();
  if (in.Failed()) return Failed("truncated array");
  // The smallest element of each kind, to check the count before allocating.
  static constexpr size_t kMinSize[] = {0, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 0, 2};
  if (element < tag::Bool || element > tag::Custom || (element > tag::String && element < tag::Custom)) {
    return Failed("unknown array element tag " + std::to_string(element));
  }
  if (element == tag::Custom) {
    const int code = in.ReadByte();
    if (code < 0 || n > in.Remaining() / 2) return Failed("array count larger than the rest");
    if (!TakeElements(n)) return Failed("too many array elements");
    [[maybe_unused]] engine::ValueArray items;
    if constexpr (kBuild) items.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint16_t length = in.ReadU16();
      if (in.Failed() || length > in.Remaining()) return Failed("custom length larger than the rest");
      if constexpr (kBuild) {
        std::optional<Value> item = ReadCustom(in, uint8_t(code), length);
        if (!item) return false;
        items.push_back(std::move(*item));
      } else if (!CheckCustom(in, uint8_t(code), length)) {
        return false;
      }
    }
    if constexpr (kBuild) out = Value(std::move(items));
    return true;
  }
  if (n > in.Remaining() / kMinSize[element]) return Failed("array count larger than the rest");
  if (element == tag::Bool) {
    [[maybe_unused]] engine::BoolArray flags;
    for (uint32_t i = 0; i < n; ++i) {
      const int b = in.ReadByte();
      if (b != 0 && b != 1) return Failed("bool other than 0 or 1");
      if constexpr (kBuild) flags.push_back(b == 1);
    }
    if constexpr (kBuild) out = Value(std::move(flags));
    return true;
  }
  if (element == tag::String) {
    if (!TakeElements(n)) return Failed("too many array elements");
    [[maybe_unused]] engine::StringArray strings;
    if constexpr (kBuild) strings.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::optional<std::string_view> s = ReadView(in);
      if (!s) return Failed("bad string length");
      if constexpr (kBuild) strings.emplace_back(*s);
    }
    if constexpr (kBuild) out = Value(std::move(strings));
    return true;
  }
  if constexpr (!kBuild) {
    // Numbers of a fixed size, all within the rest (checked above).
    in.SetPosition(in.Position() + size_t(n) * kMinSize[element]);
    return true;
  }
  auto fill = [&](auto items, auto get) {
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i) items.push_back(get());
    if (in.Failed()) return Failed("truncated array");
    out = Value(std::move(items));
    return true;
  };
  switch (element) {
    case tag::Byte: {
      engine::ByteArray bytes(n);
      in.Read(bytes.data(), n);
      out = Value(std::move(bytes));
      return true;
    }
    case tag::Short:
      return fill(engine::ShortArray{}, [&] { return int16_t(in.ReadU16()); });
    case tag::Int:
      return fill(engine::IntArray{}, [&] { return int32_t(in.ReadU32()); });
    case tag::Long:
      return fill(engine::LongArray{}, [&] { return int64_t(in.ReadU64()); });
    case tag::Float:
      return fill(engine::FloatArray{}, [&] { return in.ReadF32(); });
    default:
      return fill(engine::DoubleArray{}, [&] { return in.ReadF64(); });
  }
}

bool ValueReader::CheckCustom(StreamBuffer& in, uint8_t code, size_t length) {
  if (registry_.ForCode(code) == nullptr) {
    in.SetPosition(in.Position() + length);
    return true;
  }
  return ReadCustom(in, code, length).has_value();
}

std::optional<Value> ValueReader::ReadCustom(StreamBuffer& in, uint8_t code, size_t length) {
  const uint8_t* at = in.bytes().data() + in.Position();
  in.SetPosition(in.Position() + length);
  const TypeRegistry::Entry* entry = registry_.ForCode(code);
  if (entry == nullptr) {
    return Value(std::shared_ptr<const engine::CustomData>(
        std::make_shared<engine::OpaqueCustom>(code, std::span<const uint8_t>(at, length))));
  }
  if (length > 0x7FFF) return Fail("custom payload of code " + std::to_string(code) + " too long");
  StreamBuffer payload(std::span<const uint8_t>(at, length));
  Value v;
  try {
    v = entry->reader(payload, int16_t(length));
  } catch (...) {
    return Fail("custom reader of code " + std::to_string(code) + " threw");
  }
  if (payload.Failed()) return Fail("custom reader of code " + std::to_string(code) + " ran past its length");
  return v;
}

}  // namespace sdk::realtime
