#include "game/net/CompactValues.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "sdk/realtime/PhotonPeer.h"

namespace vexel {
namespace {

// floor(c × scale) in single precision, as a 32-bit integer. A product beyond
// the 32-bit range (or not a number) gives INT32_MIN, whose low bits are 0.
int32_t ScaledFloor(float c, float scale) {
  const float f = std::floor(c * scale);
  if (!(f >= -2147483648.0f && f < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(f);
}

void WriteSplit(std::vector<uint8_t>& out, uint16_t x, uint16_t y, uint16_t z) {
  const uint8_t bytes[6] = {uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(x >> 8), uint8_t(y >> 8), uint8_t(z >> 8)};
  out.insert(out.end(), bytes, bytes + 6);
}

bool ReadSplit(std::span<const uint8_t> b, uint16_t (&c)[3]) {
  if (b.size() != 6) return false;
  for (int i = 0; i < 3; ++i) c[i] = static_cast<uint16_t>(b[i + 3] << 8 | b[i]);
  return true;
}

// Writers and readers for the room library: the payload goes straight into
// and out of its stream, so no scratch buffer (and no lock) is shared.
template <class T>
sdk::realtime::CustomWriter Writer() {
  return [](sdk::realtime::StreamBuffer& out, const engine::Value& v) -> int16_t {
    const T* t = v.TryGetCustom<T>();
    if (t == nullptr) return -1;  // type mismatch: the library reports it
    const size_t before = out.Length();
    t->Serialize(out.bytes().vector());
    return static_cast<int16_t>(out.Length() - before);
  };
}

template <class T>
sdk::realtime::CustomReader Reader() {
  // The stream holds exactly the framed payload; a size other than the type's
  // own is refused rather than read short or long.
  return [](sdk::realtime::StreamBuffer& in, int16_t) -> engine::Value {
    const std::span<const uint8_t> bytes(in.bytes().data() + in.Position(), in.Remaining());
    in.SetPosition(in.Length());
    std::optional<T> t = T::Deserialize(bytes);
    if (!t) {
      in.Fail();  // a payload of the wrong size: the message is dropped and logged
      return {};
    }
    return engine::Value::Custom(*t);
  };
}

template <class T>
void RegisterOne() {
  if (!sdk::realtime::PhotonPeer::RegisterType(sdk::realtime::CustomTypeKey::Of<T>(), T::kCustomCode, Writer<T>(),
                                               Reader<T>()))
    engine::Log::Error(std::string("Vector3i.Register: custom type code '") + char(T::kCustomCode) + "' is taken");
}

}  // namespace

Vector3i::Vector3i(const engine::Vector3& v)
    : x(static_cast<uint16_t>(ScaledFloor(v.x, 16.0f))),
      y(static_cast<uint16_t>(ScaledFloor(v.y, 16.0f))),
      z(static_cast<uint16_t>(ScaledFloor(v.z, 16.0f))) {}

Vector3i::operator engine::Vector3() const { return {x * 0.0625f, y * 0.0625f, z * 0.0625f}; }

void Vector3i::Serialize(std::vector<uint8_t>& out) const { WriteSplit(out, x, y, z); }

std::optional<Vector3i> Vector3i::Deserialize(std::span<const uint8_t> bytes) {
  uint16_t c[3];
  if (!ReadSplit(bytes, c)) return std::nullopt;
  return Vector3i(c[0], c[1], c[2]);
}

std::string Vector3i::ToString() const {
  return "Vector3i(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

void Vector3i::Register() {
  RegisterOne<Vector3i>();
  RegisterOne<SByte>();
  RegisterOne<Vector3s>();
  RegisterOne<Vector5b>();
}

Vector3s::Vector3s(const engine::Vector3& v)
    : x(static_cast<int16_t>(ScaledFloor(v.x, 100.0f))),
      y(static_cast<int16_t>(ScaledFloor(v.y, 100.0f))),
      z(static_cast<int16_t>(ScaledFloor(v.z, 100.0f))) {}

Vector3s::operator engine::Vector3() const { return {x / 100.0f, y / 100.0f, z / 100.0f}; }

void Vector3s::Serialize(std::vector<uint8_t>& out) const {
  WriteSplit(out, uint16_t(x), uint16_t(y), uint16_t(z));
}

std::optional<Vector3s> Vector3s::Deserialize(std::span<const uint8_t> bytes) {
  uint16_t c[3];
  if (!ReadSplit(bytes, c)) return std::nullopt;
  return Vector3s(int16_t(c[0]), int16_t(c[1]), int16_t(c[2]));
}

std::string Vector3s::ToString() const {
  return "Vector3s(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

int8_t Vector5b::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return mx;
    case 4: return my;
    default: return 0;
  }
}

void Vector5b::Set(int index, int8_t value) {
  switch (index) {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: mx = value; break;
    case 4: my = value; break;
    default: break;
  }
}

void Vector5b::Serialize(std::vector<uint8_t>& out) const {
  for (int i = 0; i < 5; ++i) out.push_back(static_cast<uint8_t>((*this)[i]));
}

std::optional<Vector5b> Vector5b::Deserialize(std::span<const uint8_t> bytes) {
  if (bytes.size() != 5) return std::nullopt;
  Vector5b v;
  for (int i = 0; i < 5; ++i) v.Set(i, static_cast<int8_t>(bytes[i]));
  return v;
}

std::string Vector5b::ToString() const {
  std::string s = "Vector5b(";
  for (int i = 0; i < 5; ++i) s += std::to_string((*this)[i]) + (i < 4 ? ", " : ")");
  return s;
}

std::optional<SByte> SByte::Deserialize(std::span<const uint8_t> bytes) {
  if (bytes.size() != 1) return std::nullopt;
  return SByte{static_cast<int8_t>(bytes[0])};
}

}  // namespace vexel
