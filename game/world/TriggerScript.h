#pragma once
// A map item that fires when this client's own character stands in its volume
// or presses it, holding the keys it asks for. Firing sends its visual state
// to its own components ("SetState"), restarts its sound, runs its type's
// effect and, after each wire's delay, plays its wires. Acts on this client only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "game/app/Int3.h"
#include "game/world/GameMapItem.h"

namespace vexel {

class MapCharacter;
class WireScript;

enum class TriggerType : int32_t { on_off = 0, on = 1, off = 2, teleport = 3, exit = 4, onByTime = 5, period = 6 };
enum class TriggerTargetType : int32_t { noTarget = 0, AA = 1, trigger = 2, item = 3, coords = 4 };
enum class TriggetActivateCondition : int32_t { near = 1, press = 2, damage = 4 };

class TriggerScript : public GameMapItem {
 public:
  int32_t x = 0, y = 0, z = 0;  // the trigger's cell
  TriggerType type = TriggerType::on_off;
  int32_t state = 0;  // stored; firing sends it or its opposite and never changes it
  int32_t delayTime = 0;
  int32_t condActivate = 0;
  int32_t condKey = 0;
  int32_t id = -1;  // the trigger's key for wires
  std::vector<engine::Ref<WireScript>> wires;
  bool initialized = false;
  bool cond1_near = false, cond1_press = false, cond1_damage = false;
  bool cond2_red = false, cond2_green = false, cond2_blue = false, cond2_gold = false;
  float lastToggleTime = 0;
  float toggleDeltaTime = 0.5f;  // lock-out after a firing
  engine::Ref<engine::SceneObject> lastGOInTrigger;

  void Init();
  void SetupItem() { Init(); }
  void Start() override { Init(); }
  void SaveMap(VexelStream& bw) override;
  void LoadMap(VexelStream& br) override;
  void SetParameters(int32_t _x, int32_t _y, int32_t _z, int32_t _type, int32_t _state, int32_t _delayTime,
                     int32_t _condActivate, int32_t _condKey, int32_t _id);

  void TriggerToggleLocal(MapCharacter* ps);
  void PlayTrigger(WireScript& wire);
  void Command_On() { TriggerToggleLocal(nullptr); }
  void Command_Off() { TriggerToggleLocal(nullptr); }
  void Command_Toggle() { TriggerToggleLocal(nullptr); }
  void Activate(MapCharacter& ps);
  void OnTriggerStay(engine::Collider& other) override;

 private:
  engine::Routine _PlayTrigger(engine::Ref<WireScript> wire);
  ENGINE_MESSAGES(TriggerScript)
};

// A link from a trigger to one target: an action area it switches, another
// trigger it fires, or a cell a teleport trigger sends the character to.
class WireScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> targetObj;
  Int3 targetCube;
  TriggerTargetType targetType = TriggerTargetType::noTarget;
  int32_t id = 0;
  float delay = 0;  // fifths of a second

  void SetParameters(int32_t triggerId_1, int32_t triggerId_2, int32_t _delay, int32_t _targetType, int32_t _xt,
                     int32_t _yt, int32_t _zt, int32_t _id);
};

// Plays an on-clip and an off-clip for a trigger's visual state, or when any
// collider enters or leaves a volume of its own object. onceExit limits the
// on-clip to one play and onceEnter the off-clip.
class TriggerAnimation : public engine::Behaviour {
 public:
  std::string animationON, animationOFF;
  bool onceEnter = false, onceExit = false;
  bool playedEnter = false, playedExit = false;

  void SetState(int32_t state);
  void OnTriggerEnter(engine::Collider&) override { SetState(1); }
  void OnTriggerExit(engine::Collider&) override { SetState(0); }

 private:
  void Play(const std::string& clip);
  engine::Ref<engine::Animation> animation_;
  bool looked_ = false;
  ENGINE_MESSAGES(TriggerAnimation)
};

// Shows a trigger's visual state with one of two materials.
class TriggerChangeMaterial : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> onMaterial, offMaterial;
  void SetState(int32_t state);

 private:
  ENGINE_MESSAGES(TriggerChangeMaterial)
};

}  // namespace vexel
