#pragma once
// Test helpers: a world with a UI on a 1000 × 600 screen (1 UI unit = 1 pixel,
// screen centre = UI origin), boxes with colliders, and a recorder of events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/ui/BoxCollider.h"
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

  engine::testing::World world;
  Root* root = nullptr;
};

}  // namespace engine::ui::testing
