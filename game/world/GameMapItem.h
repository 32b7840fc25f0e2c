#pragma once
// Base of the map items that keep a record in the map file. Each kind reads and
// writes its own record; the base has none and ignores any payload.
#include "engine/core/Behaviour.h"

namespace vexel {

class VexelStream;

class GameMapItem : public engine::Behaviour {
 public:
  virtual void SaveMap(VexelStream& /*bw*/) {}
  virtual void LoadMap(VexelStream& /*br*/) {}
};

}  // namespace vexel
