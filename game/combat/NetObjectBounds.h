#pragma once
// Bounds of the streams of thrown and flying objects from other clients.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vexel {

// Finite and inside the map's box widened by 8 units (anywhere finite before a map is loaded).
bool InsideMapBox(const engine::Vector3& p);
// A position of the map, a unit rotation and a speed of at most 200.
bool ValidMotion(const engine::Vector3& pos, const engine::Quaternion& rot, const engine::Vector3& velocity);

}  // namespace vexel
