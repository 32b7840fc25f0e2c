#pragma once
// The tutorial map's small scene actors: shooting targets that fall for good
// when hit, a counter that fires once a set of targets is down, trigger zones
// that switch objects, text triggers and doors. Their callback lists, set by
// the scene, call the controller's steps and each other's operations.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "game/world/Target.h"

namespace vexel {

using TutorialCallbacks = std::vector<std::function<void()>>;

// A target of the tutorial: a rocket brings it down at once, it stays down
// until the controller stands it up, and its fall counts for the kill streak.
class TutorialPawn : public Target {
 public:
  // The target whose going-down callbacks are running, none otherwise.
  static engine::Ref<TutorialPawn> current;
  TutorialCallbacks onTrigger;
  bool isDown = false;

  bool isOnGround() override { return true; }
  void Awake() override;
  // Grenades in the tutorial reach every target, however far.
  void Update() override;
  void ApplyDamage(const DamageMessage& dm) override;
  void _Die(const PhotonMessageInfo& info) override;
};

class TutorialKill : public engine::Behaviour {
 public:
  TutorialCallbacks onKilledNear;
  int nnKilledNear = 0;
  std::vector<engine::Ref<TutorialPawn>> kills;
  // For a target's onTrigger: counts the target going down, if it is one of `kills`.
  void KilledNearPawn();
  ENGINE_MESSAGES(TutorialKill)
};

class TutorialActivator : public engine::Behaviour {
 public:
  bool once = false;
  std::vector<engine::Ref<engine::SceneObject>> goToActivate, goToDisable;
  TutorialCallbacks onTrigger;
  bool _once = false;
  void OnTriggerEnter(engine::Collider& other) override;
};

class TutorialText : public engine::Behaviour {
 public:
  std::string locale;
  bool once = false;
  void OnTriggerEnter(engine::Collider& other) override;
  void ShowText();
  ENGINE_MESSAGES(TutorialText)
};

class TutorialDoor : public engine::Behaviour {
 public:
  void Activate();
  ENGINE_MESSAGES(TutorialDoor)
};

// The registry's tutorial slot (Vexel::TS) has this type; nothing sets it.
class TutorialScript : public engine::Behaviour {};

// The tutorial's voice-over set, as the editor keeps it per language; nothing plays it yet.
struct TutorialSounds {
  std::string locale;
  std::vector<engine::Ref<engine::Object>> soundTutor;
};

}  // namespace vexel
