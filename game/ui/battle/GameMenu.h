#pragma once
// The battle's menu shell: resume, exit, change of team, the battle shop
// button, the surrender button of competitive matches with its waiting label,
// and the three sub-tasks of the active daily task with their live progress.
// PauseMenu is a one-button component that closes whatever menu is current.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

struct DailyTaskCounters;
namespace data {
class SubTaskDesc;
}

class GameMenu : public Plex2Menu {
 public:
  static constexpr float kSurrenderDelay = 120.0f;
  engine::Ref<engine::SceneObject> teamButton, _battleShopButton;
  engine::Ref<engine::ui::Label> _surrenderAvailibilityAwaitingLabel;
  engine::Ref<engine::ui::Button> _surrenderButton;
  std::array<engine::Ref<engine::SceneObject>, 3> _tasksView;
  engine::Ref<engine::ui::Grid> _tasksViewGrid;
  bool _isTasksInitialized = false;

  void Resume();
  void ExitMain();
  void ChangeTeam();
  void FillTasksView();
  // The live count a sub-task adds to its stored progress.
  static int LiveCount(const data::SubTaskDesc& subTask, const DailyTaskCounters& counter);

  void OnEnable() override;
  void Update() override;

 private:
  void ShowSurrenderLabel();
  bool _labelArmed = false;
};

class PauseMenu : public engine::Behaviour {
 public:
  void ResumeGame();
};

}  // namespace vexel
