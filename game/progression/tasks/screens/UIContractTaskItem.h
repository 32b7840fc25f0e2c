#pragma once
// A contract's row: its condition, progress, reward by kind, the countdown to
// the contract's end and the claim (request 300 with 255).
#include <memory>

#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/progression/tasks/screens/UISubTaskItem.h"
#include "game/ui/arsenal/cells/MenuDefaultItem.h"

namespace vexel {

class UIContractTaskItem : public UISubTaskItem {
 public:
  engine::Ref<engine::SceneObject> silverGo, goldGo, AvatarGo, skinGo, itemsGo;
  engine::Ref<engine::ui::Label> silverLabel, goldLabel, itemsNameLabel, itemsLabel, timerLabel;
  engine::Ref<engine::ui::Sprite> ico;
  engine::Ref<engine::ui::TextureWidget> itemsTex;
  engine::Ref<WeaponSkinItem> wSkinItem;
  std::shared_ptr<data::TaskDesc> _td;
  data::SubTaskDesc _st;
  std::int64_t _dateE = 0;
  int _sec = -1;
  int _itemId = -1;

  static UIContractTaskItem& Build(engine::SceneObject& parent, const std::string& name);
  void SetParams(const data::SubTaskDesc& s, const std::shared_ptr<data::TaskDesc>& t);
  void SetDate(std::int64_t date) { _dateE = date; }
  void Update() override;
  void onBtn();
  void onScore(const std::string& answer);
  void OnClick();
  void GiveBonuse();
  void Refill() { SetParams(_st, _td); }
  // The countdown text of `remaining` seconds.
  static std::string TimerText(std::int64_t remaining);
};

}  // namespace vexel
