#pragma once
// The widget calls the settings screens share: rows (a slider's or toggle's
// parent object, which the screens show and hide), sliders, toggles, buttons
// and labels, and the mapping between stored values and slider positions.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace vexel::settingsui {

// Keeps an object hidden while a builder adds its screen component and sets
// the fields, so that the component wakes with them set.
class Inactive {
 public:
  explicit Inactive(engine::SceneObject& o) : o_(o), was_(o.activeSelf()) { o.SetActive(false); }
  ~Inactive() { o_.SetActive(was_); }
  Inactive(const Inactive&) = delete;
  Inactive& operator=(const Inactive&) = delete;

 private:
  engine::SceneObject& o_;
  bool was_;
};

engine::SceneObject& Row(engine::SceneObject& parent, std::string name, float y);
// A 300-unit track with a collider; `steps` 0 for a continuous slider.
engine::ui::Slider& AddSlider(engine::SceneObject& row, std::string name, int steps = 0);
engine::ui::Toggle& AddToggle(engine::SceneObject& row, std::string name, float x = 0);
// Its click runs `onClick` under `owner`'s handler name `what`.
engine::ui::Button& AddButton(engine::SceneObject& parent, std::string name, float x, float y, engine::Object* owner,
                              std::string what, std::function<void()> onClick);
engine::ui::Label& AddLabel(engine::SceneObject& parent, std::string name, float x, float y);
// A row's title at its left: the localised text of "ui_opt_" and the setting's name.
engine::ui::Label& AddTitle(engine::SceneObject& row, std::string_view setting);
// A slider and a toggle each in a titled row of its own, named after the widget.
engine::ui::Slider& SliderRow(engine::SceneObject& parent, const std::string& name, float y, int steps = 0);
engine::ui::Toggle& ToggleRow(engine::SceneObject& parent, const std::string& name, float y);

// The index a stepped slider shows: value × (steps − 1), halves to even.
int StepIndex(const engine::ui::ProgressBar& slider);
float StepValue(int index, int steps);
// The slider position of `value` in [min, min + span]; 0 for an empty span,
// which a bad asset can give.
float Position(float value, float min, float span);
void ShowRowOf(engine::Component* widget, bool on);

}  // namespace vexel::settingsui
