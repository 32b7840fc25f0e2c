#pragma once
// The mission list: ten cells of the profile's missions, a click opening the
// mission dialog with its texts and rewards.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/data/MissionBox.h"

namespace vexel {

class MissionItem : public engine::Behaviour {
 public:
  data::MissionDesc missionDesc;
  int index = 0;
  void Show() {}
  void OnClick();
};

class MissionPlayDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> title, desc, money1;
  engine::Ref<engine::ui::Sprite> icon;
  engine::Ref<engine::ui::Grid> container;
  std::shared_ptr<engine::Template> iconTemplate;  // an ItemDescIcon
  data::MissionDesc missionDesc;
  int index = 0;

  static MissionPlayDialog& Build(engine::SceneObject& parent);
  void Open(const data::MissionDesc& mission);
  void OnEnable() override;
  void onClick() {}
};

class MissionsMenu : public engine::Behaviour {
 public:
  static constexpr int kCells = 10;

  engine::Ref<engine::ui::Grid> container, episodeContainer;
  engine::Ref<engine::SceneObject> dialog;  // carries the MissionPlayDialog
  std::shared_ptr<engine::Template> cellTemplate;  // a MissionItem with a button
  int episode = 1;
  bool loaded = false;

  // Builds the menu, inactive, with its mission dialog under `parent`.
  static MissionsMenu& Build(engine::SceneObject& parent);

  void onMissionsLoaded();
  void onEpisodeClick();
  void Redraw();
  void onItemClick();
};

// Adds one reward icon per entry of a mission's reward table to `container`.
void AddMissionRewardIcons(engine::SceneObject& container, const engine::Template& iconTemplate,
                           const data::MissionDesc& mission, bool withNames);
// An icon template: an ItemDescIcon with its picture, name and count.
std::shared_ptr<engine::Template> MissionRewardIconTemplate();

}  // namespace vexel
