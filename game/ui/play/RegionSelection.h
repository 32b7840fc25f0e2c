#pragma once
// The region dialog "dialog_choose_server" and the region toggles: both offer
// the regions the back end enabled and keep the choice as the preferred
// region (stored under "prefferedRegion").
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/net/NetTypes.h"

namespace engine::ui {
class Label;
class Toggle;
}

namespace vexel {

class SelectServerDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_choose_server";
  // The enabled regions, in flag order.
  static std::vector<CloudRegionCode> EnabledRegions(int32_t mask);
  static std::vector<std::string> EnabledRegionNames(int32_t mask);

  std::vector<std::string> entries;  // the selector's names
  int selected = 0;
  engine::ui::Label* gametype = nullptr;  // shows the selected name

  static void Build(engine::SceneObject& dialog);
  void Start() override;
  void Step(int by);
  void onSelectBtn();
};

class SelectServerToggle : public engine::Behaviour {
 public:
  // The toggle list under `container`, one toggle per enabled region.
  static SelectServerToggle& Build(engine::SceneObject& container);

  engine::Ref<engine::SceneObject> table;  // holds the toggles
  std::vector<CloudRegionCode> _servers;
  std::vector<engine::Ref<engine::ui::Toggle>> _regions;
  CloudRegionCode _currentRegion = CloudRegionCode::none;

  void Start() override;
  void Update() override;
  // A toggle switched on for `region`.
  void OnRegionToogleChange(CloudRegionCode region);

 private:
  // Switches on the toggle of `region` (already remembered as current).
  void Select(CloudRegionCode region);
};

}  // namespace vexel
