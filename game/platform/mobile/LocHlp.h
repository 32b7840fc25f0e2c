#pragma once
// A scene helper that only holds the UI root for the scene's editor bindings;
// it does nothing by itself.
#include "engine/core/Behaviour.h"

namespace vexel {

class Plex2UI;

class LocHlp : public engine::Behaviour {
 public:
  engine::Ref<Plex2UI> ui;  // start and frame hooks are the base's: nothing per frame
};

}  // namespace vexel
