#pragma once
// A fire that drops to the ground and spreads as separate flame pieces over
// nearby ground, step by step with random pauses; never through walls or over
// drops deeper than 5.
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
}

namespace vexel {

class Pawn;

class FireUpScript : public engine::Behaviour {
 public:
  int32_t maxWeight = 10;
  int32_t weight = 10;
  float maxDist = 5;
  std::vector<engine::Vector3> sides;
  float sizePrefab = 1;
  float speedFall = 1;
  engine::Ref<engine::AudioSource> audio;
  std::shared_ptr<engine::Template> fire;
  float min = 0.5f, max = 1.5f;
  std::vector<engine::Vector3> area;
  engine::Vector3 startPos, endPos;
  float fallProgress = 0;

  template <class F>
  void Fields(F& f) {
    f("maxWeight", maxWeight);
    f("weight", weight);
    f("maxDist", maxDist);
    f("sides", sides);
    f("sizePrefab", sizePrefab);
    f("speedFall", speedFall);
    f("audio", audio);
    f("fire", fire);
    f("min", min);
    f("max", max);
  }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void SetOwner(const engine::Ref<Pawn>& owner);
  engine::Routine Spread();
  // Attempts made so far, for tests.
  int attempts() const { return attempts_; }

 private:
  engine::SceneObject* AddPiece(const engine::Vector3& at);

  int32_t _weightMax = 0;
  engine::Ref<engine::SceneObject> _fire;
  engine::RoutineHandle _spreadRoutine;
  engine::Ref<Pawn> _owner;
  int attempts_ = 0;
  // The pauses draw from a generator of the fire's own, not the shared one.
  std::minstd_rand pauses_{0x46495245u};

  ENGINE_MESSAGES(FireUpScript)
};

}  // namespace vexel
