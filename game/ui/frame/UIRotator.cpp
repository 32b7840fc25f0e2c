/*
 * Advances a paged list on a timer: Update compares the clock with _nextDrag and, once past it,
 * turns one page or rewinds from the last. Enabling the object and calling Stop both set that
 * deadline anew, while the dots are redrawn separately by UpdateButtons.
 */
#include "game/ui/frame/UIRotator.h"

#include "engine/core/Time.h"
#include "game/ui/frame/PageScrollList.h"

namespace vexel {

void UIRotator::Awake() {
  _sdots.clear();
  if (dots)
    for (engine::ui::Sprite* s : dots->gameObject().GetComponentsInChildren<engine::ui::Sprite>(true))
      _sdots.emplace_back(s);
}

void UIRotator::OnEnable() { _nextDrag = engine::Time::time() + delay; }

void UIRotator::Start() { UpdateButtons(); }

void UIRotator::UpdateButtons() {
  const int current = page ? page->page : -1;
  const int pages = page ? page->numPages() : 0;
  for (size_t i = 0; i < _sdots.size(); ++i) {
    if (!_sdots[i]) continue;
    const int n = static_cast<int>(i);
    _sdots[i]->set_color(n == current ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1));
    // With 5 dots and 3 pages, dots 3 and 4 are hidden; without a page, pages is 0 and every dot
    // is.
    _sdots[i]->gameObject().SetActive(n < pages);
  }
  if (dots) dots->Reposition();
}

void UIRotator::Update() {
  const float now = engine::Time::time();
  if (now <= _nextDrag) return;
  _nextDrag = now + delay;
  rotate();
}

void UIRotator::rotate() {
  if (!page || page->numPages() <= 1) return;
  if (page->page < page->numPages() - 1)
    page->onRight();
  else
    page->Rewind();
}

void UIRotator::Stop() {
  // With a delay of 4 the next turn waits 8 seconds.
  _nextDrag = engine::Time::time() + 2 * delay;
  if (page) page->Focus();
}

}  // namespace vexel
