#pragma once
// Bounds of the streams of thrown and flying objects from other clients.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vexel {

class PhotonStream;

// Finite and inside the map's box widened by 8 units (anywhere finite before a map is loaded).
bool InsideMapBox(const engine::Vector3& p);
// A position of the map, a unit rotation and a speed of at most 200.
bool ValidMotion(const engine::Vector3& pos, const engine::Quaternion& rot, const engine::Vector3& velocity);
// Reads a position, a rotation and (when `velocity` is given) a velocity, in
// that order and of those kinds; false, with nothing written, when the record
// is short, of another kind or out of bounds.
bool ReadMotion(PhotonStream& stream, engine::Vector3& pos, engine::Quaternion& rot, engine::Vector3* velocity);

}  // namespace vexel
