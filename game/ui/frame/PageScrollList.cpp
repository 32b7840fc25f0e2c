/*
 * Turns a horizontal scroll view into pages one clip width wide. Init ties the view's drag event
 * to the list and counts the pages, and Start connects the buttons. A button press reads the page
 * from the clip, stores the new one, runs onPage and lets a spring slide the panel there.
 * PagePanel places its children in cells and takes the page count from their number instead.
 */
#include "game/ui/frame/PageScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Panel.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/UIRotator.h"

namespace vexel {

using engine::Mathf;

// Runs once, from Start or from an earlier PagePanel::Reposition, whichever comes first; mInitDone
// keeps Start from repeating it.
void PageScrollList::Init() {
  if (!_view) _view = GetComponent<engine::ui::ScrollView>();
  if (!_view) {
    _view = &gameObject().AddComponent<engine::ui::ScrollView>();
    engine::Log::Error("PageScrollList on " + gameObject().name() + " has no scroll view; one was added");
  }
  _view->onDragFinished = [this] { onDragFinished(); };
  const Clip c = clip();
  const float content = 2.0f * _view->bounds().extents.x;
  // A clip without width shows everything at once: one page.
  mpages = c.cw > 0 ? Mathf::RoundToInt(content / c.cw) : 1;
  mInitDone = true;
  UpdateButtons();
}

PageScrollList::Clip PageScrollList::clip() const {
  Clip c;
  const engine::ui::Panel* p = _view ? _view->panel() : nullptr;
  if (!p) return c;
  c.cx = p->baseClipRegion.x;
  c.cw = p->baseClipRegion.z;
  c.ox = p->clipOffset.x;
  c.fw = p->finalClipRegion().z;
  return c;
}

// Takes the left edge of the clip in page widths. With cw = fw = 300, cx = 150 and ox = 300 it is
// (300 + 150 - 150) / 300 = page 1. Rounding picks the nearer page while the panel is still
// sliding.
int PageScrollList::PageOnScreen() const {
  const Clip c = clip();
  if (c.cw <= 0) return 0;
  return Mathf::RoundToInt((c.ox + c.cx - c.fw / 2) / c.cw);
}

// With one page or none both buttons go off, since page 0 is neither above 0 nor below mpages - 1.
void PageScrollList::UpdateButtons() {
  if (left) left->set_isEnabled(page > 0);
  if (right) right->set_isEnabled(page < mpages - 1);
  if (rotator) rotator->UpdateButtons();
}

void PageScrollList::Shift(float p) {
  engine::ui::Panel* panel = _view ? _view->panel() : nullptr;
  if (panel) {
    const Clip c = clip();
    const engine::Vector3 at = panel->transform().localPosition();
    // The move is relative to where the panel stands now, which is why ox is taken out. From page
    // 0 to 1 with cw = fw = 300, cx = 150 and ox = 0 it is 300 - 150 + 150 = 300 to the left.
    engine::ui::SpringPanel::Begin(panel->gameObject(),
                                   at - engine::Vector3(c.cw * p - c.cx - c.ox + c.fw / 2, 0, 0), 8.0f);
  }
  UpdateButtons();
}

void PageScrollList::onLeft() {
  const int n = PageOnScreen();
  page = n;
  if (n < 1) return;
  // The new page is stored before onPage runs, so a handler that reads it sees the target and not
  // the page being left.
  page = n - 1;
  onPage.Execute();
  Shift(static_cast<float>(page));
}

void PageScrollList::onRight() {
  const int n = PageOnScreen();
  page = n;
  if (n >= mpages - 1) return;
  page = n + 1;
  onPage.Execute();
  Shift(static_cast<float>(page));
}

void PageScrollList::Rewind() {
  page = 0;
  Shift(0);
}

void PageScrollList::onDragFinished() {
  const Clip c = clip();
  page = c.cw > 0 ? Mathf::RoundToInt(c.ox / c.cw) : 0;
  if (rotator) rotator->Stop();
  UpdateButtons();
}

void PageScrollList::Start() {
  if (left) left->onClick.Add(engine::ui::Callback(this, "PageScrollList.onLeft", [this] { onLeft(); }));
  if (right) right->onClick.Add(engine::ui::Callback(this, "PageScrollList.onRight", [this] { onRight(); }));
  if (!mInitDone) Init();
}

// Fills a page row by row before starting the next one to its right. With 3 columns, 2 rows and
// cells of 100, item 6 is the first of page 1 and lands in column 3, at x = 300.
void PagePanel::Reposition() {
  if (!mInitDone) Init();
  page = 0;
  _view->ResetPosition();
  std::vector<engine::Transform*> items = engine::ui::SortedChildren(
      transform(), true, sorting ? engine::ui::Sorting::Alphabetic : engine::ui::Sorting::None, {});
  const float cw = w + 2 * padding.x;
  const float ch = h + 2 * padding.y;
  const int perPage = cols * rows;
  // The loop divides by perPage, so a layout without cells has to stop here.
  if (perPage <= 0) {
    engine::Log::Error("PagePanel on " + gameObject().name() + " has no cells per page");
    return;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const int k = static_cast<int>(i);
    const int onPage = k % perPage;
    const float x = static_cast<float>((k / perPage) * cols + onPage % cols) * cw;
    const float y = static_cast<float>(onPage / cols) * ch;
    engine::Transform& t = *items[i];
    const engine::Bounds b = engine::ui::Tools::CalculateRelativeWidgetBounds(t, t);
    const engine::Vector3 at = t.localPosition();
    // Subtracting the item's own bounds puts its top-left corner in the cell wherever its pivot
    // is; y grows upwards, so lower rows are negative.
    t.set_localPosition(engine::Vector3(x - b.min().x + padding.x, -y - b.max().y - padding.y, at.z));
  }
  // Rounds up: 7 items at 6 per page give (7 + 5) / 6 = 2, and no items give 0.
  mpages = static_cast<int>((items.size() + static_cast<size_t>(perPage) - 1) / static_cast<size_t>(perPage));
  _view->ResetPosition();
  UpdateButtons();
}

void PagePanel::Focus() { Shift(static_cast<float>(page)); }

}  // namespace vexel
