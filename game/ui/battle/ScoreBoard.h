#pragma once
// The score board on the HUD's score object: shows the one table that suits
// the match's game type whenever it is enabled.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace vexel {

class Tab;

class ScoreBoard : public engine::Behaviour {
 public:
  // One entry per game type value, and one more.
  static constexpr int kTabCount = 20;
  engine::Ref<Tab> dm, survival, team;
  std::optional<std::vector<engine::Ref<Tab>>> tabs;

  void Init();
  void BeginGame();
  Tab* shown() const { return _tab.get(); }

  void Start() override;
  void OnEnable() override { BeginGame(); }

 private:
  engine::Ref<Tab> _tab;
};

}  // namespace vexel
