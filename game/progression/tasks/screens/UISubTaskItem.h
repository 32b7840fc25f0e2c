#pragma once
// One condition row of the daily panel and the daily-three dialog: its text,
// progress, prize, claim button, claimed mark and bar. The screen that owns the
// row fills it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/data/TaskBox.h"

namespace vexel {

class UISubTaskItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> TextTask, ProgressTask, PriseTask, _battlepassExpLabel;
  engine::Ref<engine::ui::Button> btn;
  engine::Ref<engine::SceneObject> complete, progress;
  engine::Ref<engine::ui::Sprite> progressSprite;

  // A row with its widgets under `parent`; `onClaim` runs on its button.
  template <class Row = UISubTaskItem>
  static Row& Build(engine::SceneObject& parent, const std::string& name, std::function<void(Row&)> onClaim) {
    engine::SceneObject& o = MakeRow(parent, name);
    auto& row = o.AddComponent<Row>();
    row.Wire(std::function<void()>([&row, onClaim] {
      if (onClaim) onClaim(row);
    }));
    return row;
  }

  void OnEnable() override;
  // The row of condition `sub` with progress `p`, prize and claimed state;
  // `text` is the condition's text. True when the row is claimable.
  bool Show(const std::string& text, const data::SubTaskDesc& sub, int p, const std::string& prize, bool claimed);

 protected:
  static engine::SceneObject& MakeRow(engine::SceneObject& parent, const std::string& name);
  void Wire(std::function<void()> onClaim);
};

}  // namespace vexel
