#pragma once
// The base of the weapon components; it has no state or behaviour of its own.
#include "engine/core/Behaviour.h"

namespace vexel {

class WeaponBase : public engine::Behaviour {};

}  // namespace vexel
