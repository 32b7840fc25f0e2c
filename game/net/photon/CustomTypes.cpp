/*
 * Turns vectors, quaternions and player references into bytes for Photon and back, under
 * one-letter type codes. Each writer returns the number of bytes it wrote, and its reader accepts
 * exactly that number, so the two must change together, field order included. A payload of another
 * size marks the stream as failed and yields a fallback value. Register hands the pairs to
 * PhotonPeer.
 */
#include "game/net/photon/CustomTypes.h"

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "sdk/realtime/PhotonPeer.h"

namespace vexel {
namespace {

using sdk::realtime::CustomTypeKey;
using sdk::realtime::StreamBuffer;
using engine::Value;
using engine::ValueType;

// The payload must be exactly `size` bytes.
bool Sized(StreamBuffer& in, size_t size) {
  if (in.Remaining() == size) return true;
  in.Fail();
  return false;
}

}  // namespace

int16_t CustomTypes::SerializeVector2(StreamBuffer& out, const engine::Vector2& v) {
  out.WriteF32(v.x);
  out.WriteF32(v.y);
  return 8;
}

int16_t CustomTypes::SerializeVector3(StreamBuffer& out, const engine::Vector3& v) {
  out.WriteF32(v.x);
  out.WriteF32(v.y);
  out.WriteF32(v.z);
  return 12;
}

// Here w goes first, and the reader must assign in the same order.
int16_t CustomTypes::SerializeQuaternion(StreamBuffer& out, const engine::Quaternion& q) {
  out.WriteF32(q.w);
  out.WriteF32(q.x);
  out.WriteF32(q.y);
  out.WriteF32(q.z);
  return 16;
}

int16_t CustomTypes::SerializePhotonPlayer(StreamBuffer& out, const PhotonPlayer* player) {
  // A null player travels as ID -1, four bytes of 0xFF, so the payload keeps its fixed size.
  out.WriteU32(static_cast<uint32_t>(player != nullptr ? player->ID() : -1));
  return 4;
}

engine::Vector2 CustomTypes::DeserializeVector2(StreamBuffer& in) {
  if (!Sized(in, 8)) return {};
  const float x = in.ReadF32();
  // Braced values are evaluated left to right, so reads inside the braces keep the order of the
  // stream.
  return {x, in.ReadF32()};
}

engine::Vector3 CustomTypes::DeserializeVector3(StreamBuffer& in) {
  if (!Sized(in, 12)) return {};
  const float x = in.ReadF32();
  const float y = in.ReadF32();
  return {x, y, in.ReadF32()};
}

engine::Quaternion CustomTypes::DeserializeQuaternion(StreamBuffer& in) {
  // The fallback is the identity, a valid rotation, and not four zeros.
  if (!Sized(in, 16)) return engine::Quaternion::identity;
  engine::Quaternion q;
  q.w = in.ReadF32();
  q.x = in.ReadF32();
  q.y = in.ReadF32();
  q.z = in.ReadF32();
  return q;
}

PlayerPtr CustomTypes::DeserializePhotonPlayer(StreamBuffer& in) {
  if (!Sized(in, 4)) return nullptr;
  uint8_t bytes[4];
  in.Read(bytes, 4);
  // Null can mean a wrong size or bytes that give no handle; callers cannot tell these apart by
  // the result.
  const std::optional<PlayerHandle> handle = PlayerHandle::Deserialize(bytes);
  return handle ? handle->player : nullptr;
}

void CustomTypes::Register() {
  // A code that is taken is logged, and the remaining types are still registered.
  auto registerType = [](CustomTypeKey key, uint8_t code, sdk::realtime::CustomWriter w, sdk::realtime::CustomReader r) {
    if (!sdk::realtime::PhotonPeer::RegisterType(key, code, std::move(w), std::move(r)))
      engine::Log::Error(std::string("CustomTypes.Register: custom type code '") + char(code) + "' is taken");
  };
  registerType(
      CustomTypeKey::Kind(ValueType::Vector2), 'W',
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const auto* t = v.TryGet<engine::Vector2>();
        // The -1 is no byte count: it reports that the value does not hold the type this writer
        // was registered for. The writers below do the same.
        return t != nullptr ? SerializeVector2(out, *t) : -1;
      },
      [](StreamBuffer& in, int16_t) { return Value(DeserializeVector2(in)); });
  registerType(
      CustomTypeKey::Kind(ValueType::Vector3), 'V',
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const auto* t = v.TryGet<engine::Vector3>();
        return t != nullptr ? SerializeVector3(out, *t) : -1;
      },
      [](StreamBuffer& in, int16_t) { return Value(DeserializeVector3(in)); });
  registerType(
      CustomTypeKey::Kind(ValueType::Quaternion), 'Q',
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const auto* t = v.TryGet<engine::Quaternion>();
        return t != nullptr ? SerializeQuaternion(out, *t) : -1;
      },
      [](StreamBuffer& in, int16_t) { return Value(DeserializeQuaternion(in)); });
  // Keyed by C++ type, because a player handle is a custom value with no ValueType of its own
  // here. Writer and reader deal with the player inside the handle, and ToValue wraps the result
  // again.
  registerType(
      CustomTypeKey::Of<PlayerHandle>(), 'P',
      [](StreamBuffer& out, const Value& v) -> int16_t {
        const PlayerHandle* h = v.TryGetCustom<PlayerHandle>();
        return h != nullptr ? SerializePhotonPlayer(out, h->player.get()) : -1;
      },
      [](StreamBuffer& in, int16_t) { return ToValue(DeserializePhotonPlayer(in)); });
}

}  // namespace vexel
