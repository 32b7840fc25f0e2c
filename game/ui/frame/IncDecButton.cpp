/*
 * Keeps a count that its buttons move one step at a time between two bounds. Plus and Minus change
 * the count and fire OnCountChanged, to which the redraw is subscribed from OnEnable until
 * OnDisable.
 */
#include "game/ui/frame/IncDecButton.h"

#include "engine/base/Format.h"

namespace vexel {

void IncDecButton::set_MaxCount(int v) {
  _maxCount = v;
  RedrawCounter();
}

void IncDecButton::set_MinCount(int v) {
  _minCount = v;
  RedrawCounter();
}

void IncDecButton::SetCount(int count) {
  _currentCount = count;
  RedrawCounter();
}

void IncDecButton::RedrawCounter() {
  if (_countLabel)
    _countLabel->set_text(HideMaxCount ? engine::Format("{0}", _currentCount)
                                       : engine::Format("{0}/{1}", _currentCount, _maxCount));
  // At a bound the matching button is disabled; with both bounds equal to the count, both are.
  if (_incButton) _incButton->set_isEnabled(_currentCount < _maxCount);
  if (_decButton) _decButton->set_isEnabled(_minCount < _currentCount);
}

// The redraw comes from the subscription, not from here.
void IncDecButton::Plus() {
  if (_currentCount >= _maxCount) return;
  ++_currentCount;
  OnCountChanged();
}

void IncDecButton::Minus() {
  if (_minCount >= _currentCount) return;
  --_currentCount;
  OnCountChanged();
}

void IncDecButton::Start() {
  if (_incButton) _incButton->onClick.Add(engine::ui::Callback(this, "IncDecButton.Plus", [this] { Plus(); }));
  if (_decButton) _decButton->onClick.Add(engine::ui::Callback(this, "IncDecButton.Minus", [this] { Minus(); }));
}

void IncDecButton::OnEnable() {
  // Each enabling starts again from the minimum, so a count set earlier is lost.
  _currentCount = _minCount;
  RedrawCounter();
  redrawId_ = OnCountChanged.Add([this] { RedrawCounter(); });
}

void IncDecButton::OnDisable() {
  OnCountChanged.Remove(redrawId_);
  redrawId_ = 0;
  // The upper bound does not survive disabling, so the owner has to set it again for the next
  // showing.
  _maxCount = 0;
}

}  // namespace vexel
