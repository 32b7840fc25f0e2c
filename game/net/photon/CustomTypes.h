#pragma once
// Vectors, rotations and players as custom types of the room library, which
// carries only its own basic types. Numbers are big-endian 32-bit floats; a
// rotation is written w first; a player is its actor number.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/net/PhotonPlayer.h"
#include "sdk/realtime/wire/StreamBuffer.h"

namespace vexel {

class CustomTypes {
 public:
  // Codes 'W' 2D vector (8 bytes), 'V' 3D vector (12), 'Q' quaternion (16),
  // 'P' player (4). Once per peer creation; repeated calls are harmless.
  static void Register();

  static int16_t SerializeVector2(sdk::realtime::StreamBuffer& out, const engine::Vector2& v);
  static int16_t SerializeVector3(sdk::realtime::StreamBuffer& out, const engine::Vector3& v);
  static int16_t SerializeQuaternion(sdk::realtime::StreamBuffer& out, const engine::Quaternion& q);
  static int16_t SerializePhotonPlayer(sdk::realtime::StreamBuffer& out, const PhotonPlayer* player);
  // Each reads exactly its size; a payload of another size fails the stream
  // (the message is dropped and logged by the library).
  static engine::Vector2 DeserializeVector2(sdk::realtime::StreamBuffer& in);
  static engine::Vector3 DeserializeVector3(sdk::realtime::StreamBuffer& in);
  static engine::Quaternion DeserializeQuaternion(sdk::realtime::StreamBuffer& in);
  // The player of that actor number in the current peer's actor table, or null.
  static PlayerPtr DeserializePhotonPlayer(sdk::realtime::StreamBuffer& in);
};

}  // namespace vexel
