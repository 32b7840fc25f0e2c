/*
 * Dresses widgets that have no look of their own from one shared set of looks. Install swaps a
 * global pointer and makes the current world's widgets refresh; from then on a bare widget's
 * control picks a sprite name, the name is looked up in the installed atlas, and the sprite is
 * laid over the widget as up to nine quads. With nothing installed the lookup ends in null.
 */
#include "engine/ui/Looks.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/World.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

Looks Looks::Load() {
  return {Font::Load("ui/fonts/vexel-sans-dynamic.json"), Atlas::Load("ui/atlases/common.json")};
}

void Looks::Install(const Looks* looks) {
  // Only the pointer is kept, so the caller's Looks must stay alive until another Install replaces
  // it.
  installed_ = looks;
  if (World::current() == nullptr) return;
  for (Widget* widget : World::Get().FindObjectsOfType<Widget>(true)) {
    if (auto* label = dynamic_cast<Label*>(widget)) label->Invalidate();
    else widget->MarkAsChanged();
  }
}

std::string_view Looks::BareSpriteName(const Widget& widget) {
  // An exact type match: a class derived from Widget, such as a label, gets no control sprite even
  // with a button on its object.
  if (typeid(widget) != typeid(Widget)) return {};
  const SceneObject& o = widget.gameObject();
  if (const auto* button = o.GetComponent<Button>()) {
    switch (button->state()) {
      case Button::State::Hover: return "button_hover";
      case Button::State::Pressed: return "button_pressed";
      case Button::State::Disabled: return "button_disabled";
      case Button::State::Normal: return "button";
    }
  }
  if (const auto* toggle = o.GetComponent<Toggle>()) {
    // A wide toggle is a tab.
    if (widget.width() < widget.height() * 2) return "checkbox";
    return toggle->value() ? "tab_on" : "tab_off";
  }
  if (o.GetComponent<Input>()) return "input_bg";
  return {};
}

const SpriteData* Looks::BareSprite(const Widget& widget) {
  if (!installed_ || !installed_->atlas) return nullptr;
  const std::string_view name = BareSpriteName(widget);
  return name.empty() ? nullptr : installed_->atlas->GetSprite(name);
}

void Looks::FillSliced(const Widget& widget, const Atlas& atlas, const SpriteData& s, Geometry& geometry) {
  if (!atlas.texture || atlas.texture->width() <= 0 || atlas.texture->height() <= 0) return;
  const float tw = static_cast<float>(atlas.texture->width()), th = static_cast<float>(atlas.texture->height());
  const Vector4 d = widget.drawingDimensions();
  // Borders shrink together when the rect is smaller than they are.
  const float bl = static_cast<float>(s.borderLeft) * atlas.pixelSize, br = static_cast<float>(s.borderRight) * atlas.pixelSize;
  const float bb = static_cast<float>(s.borderBottom) * atlas.pixelSize, bt = static_cast<float>(s.borderTop) * atlas.pixelSize;
  // Borders of 5 and 5 in a rect 8 wide give 8 / 10 = 0.8, so each shrinks to 4 and the middle
  // column vanishes. Without borders the factor stays 1, which avoids dividing by zero.
  const float fx = bl + br > 0 ? std::min(1.0f, (d.z - d.x) / (bl + br)) : 1.0f;
  const float fy = bb + bt > 0 ? std::min(1.0f, (d.w - d.y) / (bb + bt)) : 1.0f;
  const float xs[4] = {d.x, d.x + bl * fx, d.z - br * fx, d.z};
  const float ys[4] = {d.y, d.y + bb * fy, d.w - bt * fy, d.w};
  // Sprite rectangles count from the texture's top; texture coordinates from its bottom.
  const float u0 = static_cast<float>(s.x) / tw, u1 = static_cast<float>(s.x + s.width) / tw;
  // A sprite 20 high at y 0 in a texture 100 high spans v from 0.8 to 1.
  const float v0 = 1.0f - static_cast<float>(s.y + s.height) / th, v1 = 1.0f - static_cast<float>(s.y) / th;
  const float us[4] = {u0, u0 + static_cast<float>(s.borderLeft) / tw, u1 - static_cast<float>(s.borderRight) / tw, u1};
  const float vs[4] = {v0, v0 + static_cast<float>(s.borderBottom) / th, v1 - static_cast<float>(s.borderTop) / th, v1};
  const Color c = widget.drawingColor();
  // Rows run from the bottom, columns from the left; empty regions add no quad, so a sprite
  // without borders yields one.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        geometry.AddQuad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
}

}  // namespace engine::ui
