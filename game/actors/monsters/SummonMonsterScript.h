#pragma once
// Summons one monster, chosen at random from its names, near itself at start;
// only the room's master does.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

class SummonMonsterScript : public engine::Behaviour {
 public:
  std::vector<std::string> monstersName;
  engine::Ref<engine::SceneObject> summonEffectGO;
  float radiusToSummon = 3;

  template <class F>
  void Fields(F& f) {
    f("monstersName", monstersName);
    f("summonEffectGO", summonEffectGO);
    f("radiusToSummon", radiusToSummon);
  }

  void Start() override;
  // The monster summoned, or none.
  const std::string& summoned() const { return summoned_; }

 private:
  std::string summoned_;
};

}  // namespace vexel
