#pragma once
// Lays its children out in cells of a fixed size: child k (in sorted order) goes
// to line k div maxPerLine, place k mod maxPerLine (one line when maxPerLine is
// 0). Horizontal: x = place × cellWidth, y = −line × cellHeight; vertical the
// other way round; z is kept. The block is then shifted by the pivot (top-left:
// no shift). Repositions once at Start.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Pivot.h"

namespace engine::ui {

// The sort orders of grids and tables; the numbers are fixed.
enum class Sorting { None = 0, Alphabetic = 1, Horizontal = 2, Vertical = 3, Custom = 4 };
using TransformComparison = std::function<int(Transform* a, Transform* b)>;

// The toolkit's comparisons: by object name (ordinal), by local x ascending,
// by local y descending.
int SortByName(Transform* a, Transform* b);
int SortHorizontal(Transform* a, Transform* b);
int SortVertical(Transform* a, Transform* b);

// Direct children, without inactive ones when `hideInactive`, in `sorting`
// order (stable).
std::vector<Transform*> SortedChildren(const Transform& parent, bool hideInactive, Sorting sorting,
                                       const TransformComparison& custom);

class Grid : public Behaviour {
 public:
  enum class Arrangement { Horizontal = 0, Vertical = 1 };

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200.0f;
  float cellHeight = 200.0f;
  int maxPerLine = 0;
  Sorting sorting = Sorting::None;
  TransformComparison onCustomSort;
  bool hideInactive = true;
  Pivot pivot = Pivot::TopLeft;
  std::function<void()> onReposition;

  // Writing true repositions at the grid's next Update.
  bool repositionNow() const { return reposition_; }
  void set_repositionNow(bool on);
  void Reposition();
  std::vector<Transform*> GetChildList() const;

  void Start() override;
  void Update() override;

 private:
  bool reposition_ = false;
};

}  // namespace engine::ui
