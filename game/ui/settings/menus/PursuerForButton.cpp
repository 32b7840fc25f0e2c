/*
 * Lets two sliders edit the scale and alpha of one on-screen control. SetTarget takes the control
 * and loads the sliders from its current state; Follow, run there once and then on every Update,
 * keeps this object and the sliders at the control and writes the slider values back to it. The
 * sliders must therefore be loaded before Follow runs, or it would overwrite the control with old
 * values.
 */
#include "game/ui/settings/menus/PursuerForButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace vexel {

void PursuerForButton::SetTarget(engine::ui::Sprite* target) {
  targets.clear();
  if (target == nullptr) return;
  gameObject().SetActive(true);
  transform().set_position(target->transform().position());
  targets.emplace_back(target);
  for (engine::ui::Sprite* child : target->gameObject().GetComponentsInChildren<engine::ui::Sprite>(true))
    if (child != target) targets.emplace_back(child);
  _index = 0;
  int widest = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (targets[i] && targets[i]->width() > widest) {
      widest = targets[i]->width();
      _index = static_cast<int>(i);
    }
  }
  if (alphaSlider) alphaSlider->set_value(target->alpha() - minAplha);
  // maxSize is the span above minSize, not the upper limit: with minSize 0.5 and maxSize 1, a
  // scale of 1.25 gives 0.75, which Follow turns back into 1.25.
  if (sizeSlider && maxSize != 0) sizeSlider->set_value((target->transform().localScale().x - minSize) / maxSize);
  Follow();
}

void PursuerForButton::Update() { Follow(); }

void PursuerForButton::Follow() {
  engine::ui::Sprite* control = target();
  if (control == nullptr) return;
  const engine::Vector3 at = control->transform().position();
  transform().set_position(at);
  const float size = minSize + maxSize * (sizeSlider ? sizeSlider->value() : 0.0f);
  const engine::ui::Sprite* widest =
      static_cast<size_t>(_index) < targets.size() ? targets[static_cast<size_t>(_index)].get() : nullptr;
  // The distance grows with the widest sprite and the scale: offset 50, width 200, size 1.5 and
  // minOffset 10 give 100 here and a lift of 160.
  _offset = offset * (static_cast<float>(widest ? widest->width() : 0) / 100.0f);
  const float lift = minOffset + size * _offset;
  if (sizeSlider) sizeSlider->transform().set_position(at + engine::Vector3(0, lift, 0));
  if (alphaSlider) alphaSlider->transform().set_position(at - engine::Vector3(0, lift, 0));
  control->transform().set_localScale({size, size, 1});
  control->set_alpha((alphaSlider ? alphaSlider->value() : 1.0f) + minAplha);
}

}  // namespace vexel
