#pragma once
// Test helpers: a world with a UI on a 1000 × 600 screen (1 UI unit = 1 pixel,
// screen centre = UI origin), boxes with colliders, and a recorder of events.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine::ui::testing {

// Records the toolkit events its object receives as "Name" or "Name(arg)".
class EventRecorder final : public Behaviour {
 public:
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::vector<int> touchIds;  // currentTouchID at each event

  void OnPress(bool pressed) { Add(pressed ? "OnPress(true)" : "OnPress(false)"); }
  void OnClick() { Add("OnClick"); }
  void OnDoubleClick() { Add("OnDoubleClick"); }
  void OnHover(bool over) { Add(over ? "OnHover(true)" : "OnHover(false)"); }
  void OnSelect(bool selected) { Add(selected ? "OnSelect(true)" : "OnSelect(false)"); }
  void OnDragStart() { Add("OnDragStart"); }
  void OnDrag(Vector2) { Add("OnDrag"); }
  void OnDragEnd() { Add("OnDragEnd"); }
  void OnDragOver(const Value&) { Add("OnDragOver"); }
  void OnDragOut(const Value&) { Add("OnDragOut"); }
  void OnScroll(float delta) { Add("OnScroll(" + std::to_string(static_cast<int>(delta)) + ")"); }
  void OnKey(int key) { Add("OnKey(" + std::to_string(key) + ")"); }
  void OnTooltip(bool show) { Add(show ? "OnTooltip(true)" : "OnTooltip(false)"); }

  void Add(std::string e) {
    log->push_back(gameObject().name() + "." + std::move(e));
    touchIds.push_back(EventCamera::currentTouchID());
  }

 private:
  ENGINE_MESSAGES_INLINE(EventRecorder, OnPress, OnClick, OnDoubleClick, OnHover, OnSelect, OnDragStart, OnDrag, OnDragEnd,
                  OnDragOver, OnDragOut, OnScroll, OnKey, OnTooltip)
};

// Presses, clicks and drags reach a control the way a finger would: at the
// centre of its collider, through the event camera of its layer. Each says
// whether the camera's front-most hit there was the control itself, so a
// hidden, covered or disabled control is not pressed (the pointer still acts
// at that point when there is one).

// The first object of that name at or below `scope`, depth-first, object
// first, inactive ones included.
inline SceneObject* FindByName(SceneObject& scope, std::string_view name) {
  if (scope.name() == name) return &scope;
  for (Transform* child : scope.transform().children())
    if (SceneObject* found = FindByName(child->gameObject(), name)) return found;
  return nullptr;
}

// The screen pixel of the centre of the object's collider; none when the
// object is hidden, has no collider or no camera draws its layer.
inline std::optional<Vector2> ScreenPointOf(const SceneObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  const BoxCollider* collider = object.GetComponent<BoxCollider>();
  EventCamera* camera = Tools::FindCameraForLayer(object.layer());
  if (!collider || !camera) return std::nullopt;
  Vector3 screen = camera->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
  return Vector2(screen.x, screen.y);
}

inline bool HitsAt(const SceneObject& object, Vector2 pixel) { return EventCamera::Raycast(pixel) == &object; }

// Puts the mouse on the named control and presses the left button (one frame).
inline bool Press(engine::testing::World& world, SceneObject& scope, std::string_view name) {
  SceneObject* object = FindByName(scope, name);
  std::optional<Vector2> at = object ? ScreenPointOf(*object) : std::nullopt;
  if (!at) return false;
  engine::Input::System().SetMousePosition(*at);
  const bool hit = HitsAt(*object, *at);
  engine::Input::System().PressMouseButton(0);
  world.Step();
  return hit;
}

// Releases the left button where the mouse is (one frame).
inline void Release(engine::testing::World& world) {
  engine::Input::System().ReleaseMouseButton(0);
  world.Step();
}

// Press and release on the named control: a click when it was hit.
inline bool Click(engine::testing::World& world, SceneObject& scope, std::string_view name) {
  if (!Press(world, scope, name)) {
    Release(world);
    return false;
  }
  Release(world);
  return true;
}

// Presses the named control, moves the mouse by `pixels` over `steps` frames
// and releases.
inline bool Drag(engine::testing::World& world, SceneObject& scope, std::string_view name, Vector2 pixels,
                 int steps = 5) {
  SceneObject* object = FindByName(scope, name);
  std::optional<Vector2> at = object ? ScreenPointOf(*object) : std::nullopt;
  if (!Press(world, scope, name)) {
    if (at) Release(world);
    return false;
  }
  steps = steps < 1 ? 1 : steps;
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    engine::Input::System().SetMousePosition(Vector2(at->x + pixels.x * f, at->y + pixels.y * f));
    world.Step();
  }
  Release(world);
  return true;
}

class UIWorld {
 public:
  UIWorld(int width = 1000, int height = 600) {
    input().SetScreenSize(width, height);
    root = &Tools::CreateUI();
    world.Step();
  }

  InputSystem& input() { return engine::Input::System(); }
  SceneObject& rootObject() { return root->gameObject(); }

  // A widget with a collider, centred at (x, y) in UI units.
  Widget& Box(SceneObject& parent, std::string name, float x, float y, int w, int h, int depth = 0) {
    Widget& widget = Tools::AddWidget<Widget>(parent, std::move(name), depth);
    widget.SetDimensions(w, h);
    widget.transform().set_localPosition(Vector3(x, y, 0));
    Tools::AddWidgetCollider(widget.gameObject());
    return widget;
  }
  Panel& AddPanel(SceneObject& parent, std::string name, int depth) {
    Panel& p = Tools::AddChild(parent, std::move(name)).AddComponent<Panel>();
    p.set_depth(depth);
    return p;
  }

  // Screen pixel of a UI point (the root's scale is 1 on the default screen).
  Vector2 Pixel(float x, float y) const {
    return {x / scale() + static_cast<float>(Screen::width()) * 0.5f,
            y / scale() + static_cast<float>(Screen::height()) * 0.5f};
  }
  float scale() const { return root->pixelSizeAdjustment(); }

  void MouseTo(float x, float y) { input().SetMousePosition(Pixel(x, y)); }
  void Click(float x, float y) {
    MouseTo(x, y);
    input().PressMouseButton(0);
    world.Step();
    input().ReleaseMouseButton(0);
    world.Step();
  }

  bool ClickObject(std::string_view name) { return testing::Click(world, rootObject(), name); }
  bool PressObject(std::string_view name) { return testing::Press(world, rootObject(), name); }
  bool DragObject(std::string_view name, Vector2 pixels, int steps = 5) {
    return testing::Drag(world, rootObject(), name, pixels, steps);
  }

  engine::testing::World world;
  Root* root = nullptr;
};

}  // namespace engine::ui::testing
