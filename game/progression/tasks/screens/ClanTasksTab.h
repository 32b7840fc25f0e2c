#pragma once
// The clan's shared tasks (group 101): one row each with description, the
// clan's progress, the time left and the reward; a member who took part claims
// a reached task (request 300 with 597). The list is asked for (8383) when the
// profile holds none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/TaskBox.h"


namespace vexel {

class ClanTaskItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> IcoSprite, filledSpriteProgress;
  engine::Ref<engine::ui::Label> timerLabel, textLabel, progressLabel, rewardLabel, completeLabel, participateTaskLabel;
  engine::Ref<engine::ui::TextureWidget> rewardIcoTx;
  engine::Ref<engine::ui::Button> getRewardButton;
  engine::Ref<engine::SceneObject> progress;
  std::shared_ptr<data::TaskDesc> taskDesc;

  void OnEnable() override { Refresh(); }
  void Start() override;
  void Refresh();
  void onGetRewardButton();
  void onScore(const std::string& answer);
};

class ClanTasksTab : public engine::Behaviour {
 public:
  static constexpr int kRowHeight = 100;

  engine::Ref<engine::SceneObject> container;
  std::vector<engine::Ref<ClanTaskItem>> rows;
  int _sec = -1;

  static ClanTasksTab& Build(engine::SceneObject& parent);
  void OnEnable() override;
  void Update() override;
  void Invalidate();
  void onClanTask(const std::string& answer);
  static std::string TimerText(const data::TaskDesc& task);
};

}  // namespace vexel
