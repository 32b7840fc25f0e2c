#pragma once
// One row of children laid out left to right, each in a cell as wide as its
// widgets, with padding around it.
#include <functional>

#include "engine/math/Vector2.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Pivot.h"
#include "engine/ui/WidgetContainer.h"

namespace vexel {

class UIHTable : public engine::ui::WidgetContainer {
 public:
  using OnReposition = std::function<void()>;

  int direction = 0;
  int sorting = 0;  // 0 none, 1 by name, 2 horizontal, 3 vertical, other: custom
  engine::ui::Pivot pivot = engine::ui::Pivot::TopLeft;
  engine::ui::Pivot cellAlignment = engine::ui::Pivot::TopLeft;
  bool hideInactive = true;
  bool keepWithinPanel = false;
  engine::Vector2 padding;
  OnReposition onReposition;
  engine::ui::TransformComparison onCustomSort;
  engine::Ref<engine::ui::Panel> mPanel;
  bool mInitDone = false;
  bool mReposition = false;
  bool useWidgetChilds = false;

  // True lays out at the end of this frame.
  void set_repositionNow(bool on);
  std::vector<engine::Transform*> GetChildList() const;

  virtual int Sort(engine::Transform* a, engine::Transform* b) const { return engine::ui::SortByName(a, b); }
  void Start() override;
  virtual void Init();
  void LateUpdate() override;
  virtual void Reposition();

 private:
  void RepositionVariableSize(const std::vector<engine::Transform*>& children);
};

}  // namespace vexel
