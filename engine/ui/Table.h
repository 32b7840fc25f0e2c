#pragma once
// Lays its children out in cells sized by their widgets: a column is as wide as
// its widest child, a row as tall as its tallest; cells run left to right and
// down (or up) with `padding` around each child; a child sits in its cell by
// `cellAlignment`, and the block is shifted by `pivot` (top-left: no shift).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Grid.h"

namespace engine::ui {

class Table : public Behaviour {
 public:
  enum class Direction { Down, Up };

  int columns = 0;  // 0: one row
  Direction direction = Direction::Down;
  Vector2 padding;
  Pivot cellAlignment = Pivot::TopLeft;
  Pivot pivot = Pivot::TopLeft;
  Sorting sorting = Sorting::None;
  TransformComparison onCustomSort;
  bool hideInactive = true;
  // Keeps the table inside its panel and updates the panel's scroll bars.
  bool keepWithinPanel = false;
  std::function<void()> onReposition;

  bool repositionNow() const { return reposition_; }
  void set_repositionNow(bool on);
  void Reposition();
  std::vector<Transform*> GetChildList() const;

  void Start() override;
  void LateUpdate() override;

 private:
  bool reposition_ = false;
};

}  // namespace engine::ui
