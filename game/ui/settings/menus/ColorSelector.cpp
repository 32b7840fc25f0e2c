/*
 * Turns presses and drags on one square widget into hue, saturation and value, and shows the
 * result through the picker's shader. A press chooses a zone in OnPress and stores it in
 * pointerDownLocation; Pick then reads that zone for the press and for the drags after it, until
 * Update sees the button released. Pick and set_color both end in ApplyColor, which waits for the
 * end of the frame, hands the three numbers to the draw calls and calls the OnColorChanged
 * handlers.
 */
#include "game/ui/settings/menus/ColorSelector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Tools.h"

namespace vexel {

ColorSelector& ColorSelector::Build(engine::SceneObject& parent, float hueCircleInner, float svSquareSize) {
  auto& area = engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(parent, "colorSelector", 8);
  area.SetDimensions(256, 256);
  auto material = std::make_shared<engine::Material>("ColorPicker");
  material->SetFloat(_HueCircleInner, hueCircleInner);
  material->SetFloat(_SVSquareSize, svSquareSize);
  area.set_material(material);
  engine::ui::Tools::AddWidgetCollider(area.gameObject());
  auto& picker = area.gameObject().AddComponent<ColorSelector>();
  picker._texture = &area;
  picker._dragObject = &area.gameObject();
  return picker;
}

// Without a _dragObject this returns before hooked_ is set, so a later call can still subscribe;
// once set, hooked_ keeps the handlers from being added twice.
void ColorSelector::Awake() {
  if (hooked_ || !_dragObject) return;
  hooked_ = true;
  auto& events = engine::ui::EventListener::Get(*_dragObject);
  engine::Ref<ColorSelector> self(this);
  auto press = [self] {
    const engine::ui::MouseOrTouch* touch = engine::ui::EventCamera::currentTouch();
    if (self && touch) self->OnPress(touch->pos);
  };
  events.onDragStart.Add([press](engine::SceneObject*) { press(); });
  events.onClick.Add([press](engine::SceneObject*) { press(); });
  events.onDrag.Add([self](engine::SceneObject*, engine::Vector2 delta) {
    if (self) self->OnDrag(delta);
  });
  // The shader paints the picker over a plain white picture.
  if (_texture) _texture->set_mainTexture(std::make_shared<engine::Texture>("white", 1, 1));
}

engine::Color ColorSelector::color() const {
  engine::Color c = engine::Color::HSVToRGB(h, s, v);
  c.a = 1;
  return c;
}

void ColorSelector::set_color(const engine::Color& c) {
  engine::Color::RGBToHSV(c, h, s, v);
  ApplyColor();
}

float ColorSelector::Material(const char* name) const {
  const std::shared_ptr<engine::Material> m = _texture ? _texture->material() : nullptr;
  return m ? m->GetFloat(name) : 0.0f;
}

// Maps a point local to the widget to fractions of its shorter side, with the centre at 0. On a
// 256-unit side a local.x of 64 gives (64 + 128) / 256 − 0.5 = 0.25. Without a widget, or with a
// side of 0, it returns early and nothing is divided by 0.
engine::Vector2 ColorSelector::Relative(engine::Vector2 local) const {
  const float side = _texture ? static_cast<float>(std::min(_texture->width(), _texture->height())) : 0.0f;
  if (side <= 0) return {};
  // The square is centred on the origin: its lower-left corner is at −side ÷ 2.
  return {(local.x + side / 2) / side - 0.5f, (local.y + side / 2) / side - 0.5f};
}

void ColorSelector::Pick(engine::Vector2 rel, bool insideTest) {
  const float d = Material(_SVSquareSize);
  if (pointerDownLocation == PointerDownLocation::SVSquare) {
    if (insideTest && (std::abs(rel.x) > d || std::abs(rel.y) > d)) return;
    // The square runs from −d to d on both axes, so with d at 0.25 an offset of 0.125 gives 0.375
    // / 0.5 = 0.75.
    s = d > 0 ? std::clamp((rel.x + d) / (2 * d), 0.0f, 1.0f) : 0.0f;
    v = d > 0 ? std::clamp((rel.y + d) / (2 * d), 0.0f, 1.0f) : 0.0f;
  } else if (pointerDownLocation == PointerDownLocation::HueCircle) {
    // atan2 gives −π to π, which becomes −0.5 to 0.5 of a turn; adding 1 before fmod keeps the hue
    // from going negative. Straight down is −0.25, so the hue is 0.75.
    h = std::fmod(1 + std::atan2(rel.y, rel.x) * recip2Pi, 1.0f);
  } else {
    return;
  }
  ApplyColor();
}

void ColorSelector::OnPress(engine::Vector2 screenPos) {
  engine::Vector2 local;
  engine::ui::EventCamera* camera = engine::ui::EventCamera::currentCamera();
  if (camera && _dragObject && engine::ui::EventCamera::Raycast(screenPos) == _dragObject.get()) {
    const engine::Vector3 p = transform().InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
    _lastTouchPoint = local = {p.x, p.y};
  }
  const engine::Vector2 rel = Relative(local);
  const float r = std::sqrt(rel.x * rel.x + rel.y * rel.y);
  const float d = Material(_SVSquareSize);
  // A press in neither zone leaves pointerDownLocation as it was, which is why Pick repeats the
  // square test for a press.
  if (Material(_HueCircleInner) < r && r < 0.5f) {
    pointerDownLocation = PointerDownLocation::HueCircle;
  } else if (std::abs(rel.x) <= d && std::abs(rel.y) <= d) {
    pointerDownLocation = PointerDownLocation::SVSquare;
  }
  Pick(rel, true);
}

void ColorSelector::OnDrag(engine::Vector2 delta) {
  _lastTouchPoint = {_lastTouchPoint.x + delta.x / 2, _lastTouchPoint.y + delta.y / 2};
  Pick(Relative(_lastTouchPoint), false);
}

void ColorSelector::Update() {
  if (!engine::Input::GetMouseButtonUp(0)) return;
  pointerDownLocation = PointerDownLocation::Outside;
  _lastTouchPoint = {};
}

void ColorSelector::ApplyColor() {
  // An inactive picker keeps the new h, s and v but starts no routine, so the shader and the
  // handlers hear nothing of them.
  if (gameObject().activeInHierarchy()) StartRoutine(ApplyAtEndOfFrame());
}

engine::Routine ColorSelector::ApplyAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame();
  if (!_panel && _texture) _panel = engine::ui::Panel::Find(_texture->transform());
  if (_panel && !_panel->drawCalls().empty())
    for (const engine::ui::DrawCall& call : _panel->drawCalls())
      if (call.material && std::find(call.widgets.begin(), call.widgets.end(), _texture) != call.widgets.end())
        call.material->SetVector(_HSV, engine::Vector4(h, s, v, 0));
  // A copy: a handler may subscribe or leave.
  const std::vector<std::function<void()>> handlers = OnColorChanged;
  for (const auto& handler : handlers)
    if (handler) handler();
}

}  // namespace vexel
