#pragma once
// A team's flag in capture the flag: at its base, carried by a rival, or
// dropped where its carrier fell. Every change travels as "_ChangeFlagState"
// through the battle message hub and is applied by every client to its own
// copy; a client only reports what its own local player touches.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class SceneObject;
class Transform;
}  // namespace engine

namespace vexel {

class PlayerScript;

enum class FlagState : int32_t { onBase = 0, captured = 1, dropped = 2 };

struct FlagStateStruct {
  int32_t team = 0;
  FlagState state = FlagState::onBase;
  int32_t playerCaptured = 0;  // the carrier, the returner, or 0
  float droppedTime = 0;
};

class FlagScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> flag;  // the model: collider, rigid body, renderers
  engine::Ref<engine::Transform> flagBase;
  FlagStateStruct flagState;
  int32_t team = 0;
  engine::Ref<engine::SceneObject> flagTouchGO;  // the trigger a dropped flag is picked up by
  float dropTimeToReturn = 30;
  // The base trigger's and a dropped flag's touch trigger's radii.
  static constexpr float kBaseTriggerRadius = 1.5f, kTouchTriggerRadius = 1.0f;

  // A flag for a bare map marker: the base trigger, the model and its touch trigger.
  static FlagScript& Attach(engine::SceneObject& marker, int32_t team);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  // A contact with the base trigger.
  void OnTriggerEnter(engine::Collider& other) override;
  // A contact with the touch trigger of a dropped flag.
  void TouchDropped(engine::Collider& other);
  // Applies a change, on every client.
  void ChangeFlagState(int32_t team, int32_t state, int32_t playerId);
  void MakeFlagRigidbody();

  // The carrier's character, when it is here.
  PlayerScript* Carrier() const;
  // Takes the credit a capture leaves: the carrier `playerId` brought this
  // flag home within the last seconds. Each capture is scored once.
  bool TakeCapture(int32_t playerId);

  // Sends a change of this flag unless the same one went out within a second.
  void Report(FlagState state, int32_t playerId) { Send(state, playerId); }
  // Whether `character` carries a flag now; the flag, or null.
  static FlagScript* CarriedBy(int32_t onlineId);

 private:
  engine::Routine MakeRigidbodyLater();
  void Send(FlagState state, int32_t playerId);
  void SetTouchable(bool on);
  // One report per state: the flag's state does not change until the
  // message comes back, and a contact every frame must not resend it.
  bool sentFor(FlagState state, int32_t playerId);

  bool changed_ = false;
  int32_t captureCredit_ = 0;
  float captureCreditTime_ = -1000;
  int32_t sentState_ = -1, sentPlayer_ = 0;
  float sentTime_ = -1000;
};

class FlagTouchScript : public engine::Behaviour {
 public:
  engine::Ref<FlagScript> fs;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace vexel
