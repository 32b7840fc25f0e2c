/*
 * Assembles the widgets of the settings screens from scene objects and sprites, and converts
 * between stored values and slider positions. A titled row is a parent object with a label and a
 * control as its children. ShowRowOf depends on that nesting, since it hides a control by
 * switching off its parent. The number functions keep no state and answer 0 where a range has no
 * usable width.
 */
#include "game/ui/settings/menus/SettingsUi.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/PlexLocalize.h"

namespace vexel::settingsui {

using engine::ui::Tools;

engine::SceneObject& Row(engine::SceneObject& parent, std::string name, float y) {
  engine::SceneObject& row = Tools::AddChild(parent, std::move(name));
  row.transform().set_localPosition({0, y, 0});
  return row;
}

engine::ui::Slider& AddSlider(engine::SceneObject& row, std::string name, int steps) {
  auto& track = Tools::AddWidget<engine::ui::Sprite>(row, std::move(name), 4);
  track.SetDimensions(300, 30);
  track.set_spriteName("slider_bg");
  track.transform().set_localPosition({100, 0, 0});
  Tools::AddWidgetCollider(track.gameObject());
  auto& fill = Tools::AddWidget<engine::ui::Sprite>(track.gameObject(), "fill", 5);
  // As large as the track, so that a full slider covers it completely.
  fill.SetDimensions(300, 30);
  fill.set_spriteName("slider_fg");
  // The component sits on the track and not on the row, which leaves the row a plain parent that
  // can be hidden as a whole.
  auto& slider = track.gameObject().AddComponent<engine::ui::Slider>();
  slider.backgroundWidget = &track;
  slider.foregroundWidget = &fill;
  slider.numberOfSteps = steps;
  return slider;
}

engine::ui::Toggle& AddToggle(engine::SceneObject& row, std::string name, float x) {
  auto& box = Tools::AddWidget<engine::ui::Sprite>(row, std::move(name), 4);
  box.SetDimensions(60, 60);
  box.set_spriteName("checkbox");
  box.transform().set_localPosition({x, 0, 0});
  Tools::AddWidgetCollider(box.gameObject());
  // A child of the box with a higher depth, so the mark moves with the box and is drawn over it.
  auto& mark = Tools::AddWidget<engine::ui::Sprite>(box.gameObject(), "check", 5);
  mark.SetDimensions(40, 40);
  mark.set_spriteName("checkmark");
  auto& toggle = box.gameObject().AddComponent<engine::ui::Toggle>();
  toggle.activeSprite = &mark;
  return toggle;
}

engine::ui::Button& AddButton(engine::SceneObject& parent, std::string name, float x, float y, engine::Object* owner,
                              std::string what, std::function<void()> onClick) {
  auto& face = Tools::AddWidget<engine::ui::Sprite>(parent, std::move(name), 6);
  face.SetDimensions(160, 50);
  face.set_spriteName("button");
  face.transform().set_localPosition({x, y, 0});
  Tools::AddWidgetCollider(face.gameObject());
  auto& button = face.gameObject().AddComponent<engine::ui::Button>();
  button.hoverSprite = "button_hover";
  button.pressedSprite = "button_pressed";
  button.disabledSprite = "button_disabled";
  button.onClick.Add(engine::ui::Callback(owner, std::move(what), std::move(onClick)));
  return button;
}

engine::ui::Label& AddLabel(engine::SceneObject& parent, std::string name, float x, float y) {
  auto& label = Tools::AddWidget<engine::ui::Label>(parent, std::move(name), 7);
  label.SetDimensions(400, 40);
  label.transform().set_localPosition({x, y, 0});
  return label;
}

engine::ui::Label& AddTitle(engine::SceneObject& row, std::string_view setting) {
  engine::ui::Label& title = AddLabel(row, "title", -220, 0);
  // Narrows the 400 units from AddLabel. With both widgets centred on their positions, the title
  // ends at -220 + 150 = -70, short of the track's left end at 100 - 150 = -50.
  title.SetDimensions(300, 40);
  title.set_alignment(engine::ui::Alignment::Right);
  title.set_overflowMethod(engine::ui::Overflow::ShrinkContent);
  // The gyroscope's rows repeat the touch rows' names behind an underscore.
  while (!setting.empty() && setting.front() == '_') setting.remove_prefix(1);
  // Both "aim" and "_aim" give the key "ui_opt_aim", so the two tabs share one translation.
  title.gameObject().AddComponent<PlexLocalize>().key = "ui_opt_" + std::string(setting);
  return title;
}

engine::ui::Slider& SliderRow(engine::SceneObject& parent, const std::string& name, float y, int steps) {
  // The suffix keeps the row's name apart from the control's, so a lookup by the plain name finds
  // the control.
  engine::SceneObject& row = Row(parent, name + "Row", y);
  AddTitle(row, name);
  return AddSlider(row, name, steps);
}

engine::ui::Toggle& ToggleRow(engine::SceneObject& parent, const std::string& name, float y) {
  engine::SceneObject& row = Row(parent, name + "Row", y);
  AddTitle(row, name);
  return AddToggle(row, name, 100);
}

int StepIndex(const engine::ui::ProgressBar& slider) {
  const int steps = slider.numberOfSteps;
  // A continuous slider has 0 steps and a single step leaves no interval, so both answer index 0.
  if (steps < 2) return 0;
  // Five steps give the indices 0 to 4: a value of 0.6 becomes 2.4 and so 2, and 0.625 becomes 2.5
  // and also 2.
  return engine::Mathf::RoundToInt(slider.value() * static_cast<float>(steps - 1));
}

float StepValue(int index, int steps) {
  // The way back from StepIndex: index 2 of 5 steps is 2 / 4 = 0.5. The index is not held to the
  // range.
  return steps < 2 ? 0.0f : static_cast<float>(index) / static_cast<float>(steps - 1);
}

float Position(float value, float min, float span) {
  if (span == 0 || !std::isfinite(span)) return 0;
  const float p = (value - min) / span;
  // A tiny span or a value that is not finite can still give an infinity or NaN, which must not
  // reach a slider. Results below 0 or above 1 pass through.
  return std::isfinite(p) ? p : 0.0f;
}

void ShowRowOf(engine::Component* widget, bool on) {
  if (widget == nullptr) return;
  // A widget without a parent has no row and is left as it is.
  if (engine::Transform* parent = widget->transform().parent()) parent->gameObject().SetActive(on);
}

}  // namespace vexel::settingsui
