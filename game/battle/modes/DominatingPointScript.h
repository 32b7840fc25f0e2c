#pragma once
// A domination point: neutral or held by a team. Only the client whose own
// player stands in it drives its capture: entering turns it neutral for
// everybody, staying for the capture time takes it. Every client applies
// the changes ("_ChangeDominatingPointState") to its own copy.
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {
class Collider;
class Light;
class Material;
class Renderer;
class SceneObject;
}  // namespace engine

namespace vexel {

class PlayerScript;

class DominatingPointScript : public engine::Behaviour {
 public:
  static constexpr float kTriggerRadius = 2;
  // How far a character's position may lie from the part of it that touches
  // the trigger (a standing character's height).
  static constexpr float kCharacterReach = 2;

  int32_t index = 0;  // the place in the HUD's star row
  int32_t id = 0;     // names the point in messages
  engine::Ref<engine::SceneObject> dominatingPointRenderer;
  engine::Ref<engine::Light> light, light2;
  float _dist = 2;
  float _dominatingEnd = 0;
  engine::Ref<PlayerScript> _dominant;
  float _disabledTime = 0;
  std::shared_ptr<engine::Material> _overrideMaterial;
  // The colour the point shows now.
  engine::Color color = engine::Color(1, 1, 1, 1);

  // A point for a bare map marker: its trigger; `id` names it and orders the stars.
  static DominatingPointScript& Attach(engine::SceneObject& marker, int32_t id);

  // -1 for neutral.
  int32_t teamCaptured() const { return _teamCaptured - 1; }
  void set_teamCaptured(int32_t team) { _teamCaptured = team + 1; }
  // Applies a change on this client; `sender` is the sender's character, if any.
  void ChangeTeam(int32_t team, PlayerScript* sender);
  // Whether `character` stands within the range a capture may reach.
  bool InRange(const PlayerScript& character) const;

  void Update() override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  int32_t _teamCaptured = 0;
  // The completion went out: it is sent, counted and shown once.
  bool doneSent_ = false;
};

}  // namespace vexel
