#pragma once
// The career screen (the menu tab "Top_menuZR"): a page switcher whose
// toggles show one page at a time (the top lists among them) and the season
// number.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Toggle;
}  // namespace engine::ui

namespace vexel {

class CareerMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kTab = "Top_menuZR";

  std::vector<engine::Ref<engine::ui::Toggle>> toggle;
  std::vector<engine::Ref<engine::SceneObject>> tab;  // same order as toggle
  engine::Ref<engine::ui::Label> splitLabel;

  // The screen's pages under `screen`: the players by experience and by the
  // season rating, the rating page and the best clans of both clan-war
  // types, each with its toggle.
  static CareerMenu& Fill(engine::SceneObject& screen);

  void OnEnable() override;
  void onToggle(engine::ui::Toggle* fired);
  engine::SceneObject* current() const { return current_.get(); }

 private:
  engine::Ref<engine::SceneObject> current_;
};

}  // namespace vexel
