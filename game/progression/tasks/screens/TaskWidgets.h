#pragma once
// Small helpers of the task screens: widgets that may be absent, the fill of a
// bar (0 for a target of 0), and the integer and text reads of a task's lists.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/Label.h"
#include "game/data/TaskBox.h"

namespace vexel::taskui {

inline void SetText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
  if (label) label->set_text(text);
}
inline void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
  if (object) object->SetActive(on);
}
template <class W>
inline void ShowWidget(const engine::Ref<W>& widget, bool on) {
  if (widget) widget->gameObject().SetActive(on);
}
// A bar's fill: a target of 0 (or less) fills nothing rather than dividing by zero.
inline float Fraction(float value, float target) { return target > 0 ? value / target : 0.0f; }
inline void SetFill(const engine::Ref<engine::ui::BasicSprite>& sprite, float value, float target) {
  if (sprite) sprite->set_fillAmount(Fraction(value, target));
}
// Entry `i` of a task list as an integer (a text is read as decimal), 0 when absent.
int IntAt(const std::vector<data::TaskParam>& list, size_t i);
float FloatAt(const std::vector<data::TaskParam>& list, size_t i);
std::string TextAt(const std::vector<data::TaskParam>& list, size_t i);

}  // namespace vexel::taskui
