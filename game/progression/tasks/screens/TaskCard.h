#pragma once
// A story task's card in its track: title, description, progress, reward and
// the claim button. The claim answer's rewards go through the reward queue,
// which grants and shows them one at a time in the gift dialog.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/TaskBox.h"

namespace vexel {

class TaskCard : public engine::Behaviour {
 public:
  static constexpr const char* kGiftDialog = "dialog_casegift";

  engine::Ref<engine::ui::Label> titleLabel, taskLabel, progressLabel, rewardLabel;
  engine::Ref<engine::ui::TextureWidget> rewardTx;
  engine::Ref<engine::SceneObject> complete, activeSprite;
  engine::Ref<engine::ui::Button> completeButton, infoButton;
  std::shared_ptr<data::TaskDesc> taskDesc;
  int index = 0;
  bool isCurrent = false;

  // A card with its widgets under `parent`.
  static TaskCard& Build(engine::SceneObject& parent, const std::string& name);

  void Start() override { Validate(); }
  void OnEnable() override { Validate(); }
  void Validate();
  void onClick();
  // The card's body: its task in the generic task dialog.
  void ShowInfo();
  void onScore(const std::string& answer);
  // A story claim's answer: money, the reward queue on `host`, "taskDone" and "InvalidateTasks".
  static void ApplyAnswer(engine::Behaviour& host, const std::string& answer, int taskId);

  // Grants and shows the rewards of `a` (item code and count texts) one by one;
  // `ownWeapons` marks weapons owned without the first-unlock report.
  static engine::Routine _BonusQue(std::vector<std::string> a, bool reportUnlock = true);
  // Finishes one second after start, then once the dialog is no longer active.
  static engine::Routine _WaitDialog(engine::Ref<engine::SceneObject> dialog, std::shared_ptr<bool> done);
  // One reward of the queue granted by its kind; false (logged) when outside its table.
  static bool GrantQueued(FastInventar item, int count, bool reportUnlock);

 private:
  ENGINE_MESSAGES(TaskCard)
};

}  // namespace vexel
