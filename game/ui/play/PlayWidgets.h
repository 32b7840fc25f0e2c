#pragma once
// The few widgets the play flow's builders make: a named button with its caption, a text
// input, and the layout that keeps a screen's controls apart.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/frame/ButtonCaption.h"

namespace vexel::play {

template <class F>
engine::ui::Button& AddButton(engine::SceneObject& parent, const std::string& name, F&& onClick) {
  auto& widget = engine::ui::Tools::AddWidget<engine::ui::Widget>(parent, name, 6);
  widget.SetDimensions(160, 60);
  engine::ui::Tools::AddWidgetCollider(widget.gameObject());
  auto& button = widget.gameObject().AddComponent<engine::ui::Button>();
  button.onClick.Add(engine::ui::Callback(name, std::forward<F>(onClick)));
  AddNamedCaption(widget);
  return button;
}

inline engine::ui::Input& AddInput(engine::SceneObject& parent, const std::string& name) {
  auto& label = engine::ui::Tools::AddWidget<engine::ui::Label>(parent, name, 5);
  label.SetDimensions(400, 40);
  engine::ui::Tools::AddWidgetCollider(label.gameObject());
  auto& input = label.gameObject().AddComponent<engine::ui::Input>();
  input.label = engine::Ref<engine::ui::Label>(&label);
  return input;
}

// A square on/off toggle under the UI camera.
inline engine::ui::Toggle& AddToggle(engine::SceneObject& parent, const std::string& name) {
  auto& w = engine::ui::Tools::AddWidget<engine::ui::Widget>(parent, name, 7);
  w.SetDimensions(60, 60);
  engine::ui::Tools::AddWidgetCollider(w.gameObject());
  return w.gameObject().AddComponent<engine::ui::Toggle>();
}

// Puts the named children of `parent` at their places (UI units from its
// centre), so that no control covers another; a name it lacks is a builder's fault.
struct Place {
  std::string_view name;
  float x, y;
};
inline void Lay(engine::SceneObject& parent, std::initializer_list<Place> places) {
  for (const Place& p : places) {
    engine::SceneObject* child = nullptr;
    for (engine::Transform* t : parent.transform().children())
      if (t->gameObject().name() == p.name) child = &t->gameObject();
    if (child) child->transform().set_localPosition(engine::Vector3(p.x, p.y, 0));
    else engine::Log::Error("Lay: " + parent.name() + " has no control " + std::string(p.name));
  }
}

}  // namespace vexel::play
