#pragma once
// A fresh world for a test, stepped in fixed frames so that every run is the same.
#include <string>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine::testing {

class World {
 public:
  World() { world_.MakeCurrent(); }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  engine::World& world() { return world_; }
  SceneObject& Spawn(std::string name = "GameObject", Transform* parent = nullptr) {
    return SceneObject::Create(std::move(name), parent);
  }
  // One frame of `delta` seconds (default: one fixed step).
  void Step(float delta = 0.02f) { world_.Frame(delta); }
  void StepFrames(int frames, float delta = 0.02f) {
    for (int i = 0; i < frames; ++i) world_.Frame(delta);
  }
  // Frames of `delta` until `seconds` have passed (rounded to whole frames).
  void StepSeconds(double seconds, float delta = 0.02f);

 private:
  engine::World world_;
};

}  // namespace engine::testing
