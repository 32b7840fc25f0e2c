#pragma once
// The end-of-mission dialog, opened at a won mission's end: it shows and grants
// the mission's rewards, then reports the mission (request 667).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"
#include "game/data/EndGameStats.h"
#include "game/data/MissionBox.h"

namespace vexel {

class EndMissionDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> money1;
  engine::Ref<engine::SceneObject> container;  // one ItemDescIcon per reward
  std::shared_ptr<engine::Template> iconTemplate;
  int _missionId = 0;
  EndGameStats _endGameStats;

  static constexpr const char* kName = "dialog_end_mission";
  // A hidden dialog under `parent`, filled as the battle's root fills its own.
  static EndMissionDialog& Build(engine::SceneObject& parent);
  // The dialog's content on its object (hidden, with its panel).
  static EndMissionDialog& Fill(engine::SceneObject& o);
  // Shows the dialog for a won mission's end.
  void Open(int missionId, const EndGameStats& stats);
  void OnEnable() override;
  // The buttons: post the mission on the social wall, then leave; leave the room for the main menu.
  void postAndExit();
  void exitDialog();

 private:
  void Grant(const data::MissionDesc& mission);
  bool reportDue_ = false;
};

}  // namespace vexel
