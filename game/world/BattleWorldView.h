#pragma once
// What the block world reads of the battle controller. The battle controller
// implements it and sets `current` while it lives (as it does Vexel.BCS);
// tests set a fake.
#include <cstdint>

#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "game/data/GameMode.h"

namespace vexel {

class MapBattleHub;
class MapCharacter;

class BattleWorldView {
 public:
  virtual ~BattleWorldView() = default;
  // The battle overview camera; null when there is none.
  virtual engine::Transform* battleCamera() const = 0;
  virtual GameMode gameMode() const = 0;
  // The team of this client's own player character; false before it exists.
  virtual bool localPlayerTeam(int32_t& team) const = 0;

  // What the map's objects use; a controller without them gives these defaults.
  // This client's own player character; null before it exists.
  virtual MapCharacter* localPlayer() const { return nullptr; }
  // The battle message hub; null when none.
  virtual MapBattleHub* hub() const { return nullptr; }
  // The controller's own object, which takes "TriggerExitReached".
  virtual engine::SceneObject* controllerObject() const { return nullptr; }
  // Adds one to this client's count of players saved in the survival mode.
  virtual void addSave() {}
  // A line of the on-screen messages.
  virtual void printMessage(const std::string& /*text*/, const engine::Color& /*color*/) {}

  static inline BattleWorldView* current = nullptr;
};

}  // namespace vexel
