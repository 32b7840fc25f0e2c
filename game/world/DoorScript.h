#pragma once
// Swing doors of the map: one leaf (DoorScript) or two (DoorDoubleScript),
// beside the item's properties, whose state is the door's position: 0 closed,
// 1 and 2 open toward one side or the other. A door does not move itself: it
// asks the battle hub, which sends it "ChangeItemState" on this client.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Vector3.h"

namespace vexel {

class MapCharacter;
class MapItemProps;

class DoorScriptBase : public engine::Behaviour {
 public:
  engine::Ref<MapItemProps> IPS;
  int32_t doorStrength = 10;  // a monster's blow moves the door once in doorStrength
  std::shared_ptr<engine::Template> soundOpen, soundClose;
  bool initialized = false;

  void Init();
  void Start() override { Init(); }
  void Activate(MapCharacter& ps);
  void MonsterHit(const engine::Vector3& monsterPos);
  void ChangeItemState(int32_t newState);

 protected:
  // Sets the leaves for state 0, 1 or 2; false when a leaf is missing.
  virtual bool TurnLeaves(int32_t state) = 0;

 private:
  void RequestFrom(const engine::Vector3& where);
  ENGINE_MESSAGES(DoorScriptBase)
};

class DoorScript : public DoorScriptBase {
 public:
  engine::Ref<engine::SceneObject> door;

 protected:
  bool TurnLeaves(int32_t state) override;
};

class DoorDoubleScript : public DoorScriptBase {
 public:
  engine::Ref<engine::SceneObject> doorLeft, doorRight;
  DoorDoubleScript() { doorStrength = 15; }

 protected:
  bool TurnLeaves(int32_t state) override;
};

}  // namespace vexel
