#pragma once
// Small builders the market's screens and dialogs are laid out with: widgets
// placed at a point of their parent, buttons and toggles clickable by name,
// and a handler added under a name.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/frame/GridUtils.h"

namespace vexel::market {

template <class T = engine::ui::Widget>
T& Place(engine::SceneObject& parent, std::string name, float x, float y, int w = 200, int h = 60, int depth = 4) {
  auto& widget = engine::ui::Tools::AddWidget<T>(parent, std::move(name), depth);
  widget.SetDimensions(w, h);
  widget.transform().set_localPosition({x, y, 0});
  return widget;
}

// On a button (whose face is at depth 6) the label lies above the face, else the face hides it.
inline engine::ui::Label& PlaceLabel(engine::SceneObject& parent, std::string name, float x, float y) {
  const int depth = parent.GetComponent<engine::ui::Button>() ? 7 : 5;
  return Place<engine::ui::Label>(parent, std::move(name), x, y, 400, 40, depth);
}

// A button that runs `onClick` under `what`'s name.
inline engine::ui::Button& PlaceButton(engine::SceneObject& parent, std::string name, float x, float y,
                                       engine::Object* target, std::string what, std::function<void()> onClick) {
  auto& w = Place(parent, std::move(name), x, y, 180, 60, 6);
  engine::ui::Tools::AddWidgetCollider(w.gameObject());
  auto& button = w.gameObject().AddComponent<engine::ui::Button>();
  button.onClick.Add(engine::ui::Callback(target, std::move(what), std::move(onClick)));
  return button;
}

inline engine::ui::Toggle& PlaceToggle(engine::SceneObject& parent, std::string name, float x, float y) {
  auto& w = Place(parent, std::move(name), x, y, 160, 60, 6);
  engine::ui::Tools::AddWidgetCollider(w.gameObject());
  return w.gameObject().AddComponent<engine::ui::Toggle>();
}

inline engine::ui::Grid& PlaceGrid(engine::SceneObject& parent, std::string name, float x, float y, float cell,
                                   int perLine) {
  engine::SceneObject& o = engine::ui::Tools::AddChild(parent, std::move(name));
  o.transform().set_localPosition({x, y, 0});
  auto& grid = o.AddComponent<engine::ui::Grid>();
  grid.cellWidth = grid.cellHeight = cell;
  grid.maxPerLine = perLine;
  return grid;
}

// The visible area of the market's cell lists, below their toggles.
inline const engine::Vector4 kListView{-70, -45, 1000, 440};

// A grid as PlaceGrid inside a clipped vertical scroll view ("view") whose
// visible area is `view` (centre x, y and size w, h in the parent's space).
inline engine::ui::Grid& PlaceScrolledGrid(engine::SceneObject& parent, std::string name, float x, float y, float cell,
                                           int perLine, engine::Vector4 view) {
  engine::SceneObject& clip = engine::ui::Tools::AddChild(parent, "view");
  auto& panel = clip.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  panel.baseClipRegion = view;
  clip.AddComponent<engine::ui::ScrollView>().movement = engine::ui::ScrollView::Movement::Vertical;
  return PlaceGrid(clip, std::move(name), x, y, cell, perLine);
}

// The grid's cells per line from its panel's view, with 5 added to the cell
// size, one frame after the start, when the panel has its size.
inline engine::Routine FitGridLines(engine::Ref<engine::ui::Grid> grid) {
  co_await engine::NextFrame();
  if (grid) GridUtils::CalculateGridBounds(grid.get(), 5, 5);
}

inline void ResetScroll(const engine::Ref<engine::ui::ScrollView>& view) {
  if (view) view->ResetPosition();
}

// Removes every child of `parent`: hidden at once, so that a layout run now
// leaves them out, and destroyed at the frame's end.
// A drag that starts on the widget scrolls the scroll view above it.
inline void DragsPage(engine::ui::Widget& widget) {
  engine::ui::Tools::AddWidgetCollider(widget.gameObject());
  widget.gameObject().AddComponent<engine::ui::DragScrollView>();
}

// An empty view's bounds are a point at its own origin: a reset to them would
// shift the cells that come later away from the view's start.
inline bool HasContent(const engine::ui::ScrollView& view) {
  const engine::Vector3 size = view.bounds().size();
  return size.x > 0.0f || size.y > 0.0f;
}

inline void ClearChildren(engine::SceneObject& parent) {
  const std::vector<engine::Transform*> old = parent.transform().children();
  for (engine::Transform* child : old) {
    child->gameObject().SetActive(false);
    engine::Object::Destroy(&child->gameObject());
  }
}

inline void SetActive(engine::SceneObject* o, bool on) {
  if (o != nullptr) o->SetActive(on);
}

}  // namespace vexel::market
