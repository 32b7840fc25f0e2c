#pragma once
// The tasks tab's achievements page: the achievements as items of three
// stages, those with a claimable stage first, a claim per stage (request 300
// with 255) and the platform achievement it advances.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/TaskBox.h"

namespace vexel {

class AchievementsTaskPage;

class AchievementsItemSlot : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> progressFill;
  engine::Ref<engine::ui::Label> progressLabel, rewardLabel;
  engine::Ref<engine::SceneObject> score, reward, btn, complite;
  std::shared_ptr<data::TaskDesc> _td;
  int _stage = 0;
  engine::Ref<AchievementsTaskPage> _taskPage;

  void Start() override;
  void onBtn();
  void onScore(const std::string& answer);
  void Refresh();
};

class AchievementsTaskItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> titleLable, desc;
  engine::Ref<engine::ui::TextureWidget> tex;
  std::array<engine::Ref<AchievementsItemSlot>, 3> achievementsItemSlots;
  int picture = -1;  // the achievement picture shown: the number of completed stages
};

struct AchievementsGrroupStruct {
  int index = 0;
  std::array<std::shared_ptr<data::TaskDesc>, 3> tasks;
};

class AchievementsTaskPage : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> grid;
  std::vector<engine::Ref<AchievementsTaskItem>> _itemsList;
  std::vector<AchievementsGrroupStruct> _achievementsGrroupStructs;

  static AchievementsTaskPage& Build(engine::SceneObject& parent);
  void OnEnable() override;
  // The groups of three stages of `list`, sorted: claimable ones first.
  static std::vector<AchievementsGrroupStruct> Groups(const std::vector<std::shared_ptr<data::TaskDesc>>& list);
  void Rebuild();
  void onStageScore(const std::string& answer, AchievementsItemSlot& slot);
  // "achievements_complete_" and the reward's name, as the analytics take it.
  static std::string AnalyticsKey(const std::string& name);

 private:
  AchievementsTaskItem& MakeItem(size_t g);
  void FillStage(AchievementsTaskItem& item, int s, const std::shared_ptr<data::TaskDesc>& t, bool inProgress, int done);
};

}  // namespace vexel
