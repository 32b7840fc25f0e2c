#pragma once
// The mission tab of the play menu: one mission at a time with arrows, its
// texts, type sprite, preview picture, lock and the number of players in its
// rooms. Starting the battle is the play button's own action.
#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/MissionBox.h"

namespace vexel {

class MissionTab : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> title, desc, mission;
  engine::Ref<engine::ui::Sprite> missionType;
  engine::Ref<engine::ui::TextureWidget> preview;
  engine::Ref<engine::ui::Button> play;
  engine::Ref<engine::SceneObject> mlock;
  engine::Ref<engine::SceneObject> players;  // the players value widget
  engine::Ref<engine::ui::Label> playersLabel;
  data::MissionDesc mi;
  int index = 0;

  // Builds the tab, inactive, under `parent` (the play menu).
  static MissionTab& Build(engine::SceneObject& parent);

  void Start() override;
  void OnEnable() override;
  void display(int index);
  void onLeft();
  void onRight();
  void onUnlock();
  void UnlockEvent();
  void onLoaded();
  void UpdateCounter();
  void onPlay() {}

 private:
  engine::Routine CounterRoutine();
  ENGINE_MESSAGES(MissionTab)
};

}  // namespace vexel
