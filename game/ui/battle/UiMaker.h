/*
 * Creates scene objects under a given parent, sets them up and returns a reference, so the caller
 * can go on configuring what it got. The two free templates need no atlas. The struct's sprites
 * share the one pointer its member holds, and its methods build on each other: a button or a
 * filled sprite starts as a plain sprite, and a bar is a child object with a filled sprite and a
 * label beneath it. Positions are local to the parent, with z at 0.
 */
#pragma once
// The widget calls the battle scene's builders share: named children, sprites
// on the HUD atlas, labels, textures and buttons.
#include <memory>
#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/frame/VexelAnchor.h"

namespace vexel::battleui {

using engine::SceneObject;
using engine::ui::Tools;

// A widget of a given size at a place, for the screens drawn without the HUD atlas.
template <class T>
T& Widget(SceneObject& parent, std::string name, float x, float y, int w, int h, bool active = true) {
  T& t = Tools::AddWidget<T>(parent, std::move(name));
  t.SetDimensions(w, h);
  t.transform().set_localPosition(engine::Vector3(x, y, 0));
  t.gameObject().SetActive(active);
  return t;
}
// A sized button whose click runs `onClick`.
template <class F>
engine::ui::Button& SizedButton(SceneObject& parent, std::string name, float x, float y, int w, int h, F&& onClick) {
  // The name is copied here because the callback below still needs it; the move has to wait until
  // its last use.
  auto& s = Widget<engine::ui::Sprite>(parent, name, x, y, w, h);
  Tools::AddWidgetCollider(s.gameObject());
  auto& b = s.gameObject().AddComponent<engine::ui::Button>();
  b.onClick.Add(engine::ui::Callback(std::move(name), std::forward<F>(onClick)));
  return b;
}

// Sprite, Label and Button are methods in this struct, so inside it the widget types must be
// written with engine::ui:: in front.
struct Maker {
  std::shared_ptr<engine::ui::Atlas> atlas = engine::ui::Atlas::Load("ui/atlases/hud.json");

  SceneObject& Child(SceneObject& parent, std::string name, bool active = true, float x = 0, float y = 0) {
    SceneObject& o = Tools::AddChild(parent, std::move(name));
    o.transform().set_localPosition(engine::Vector3(x, y, 0));
    o.SetActive(active);
    return o;
  }
  engine::ui::Sprite& Sprite(SceneObject& parent, std::string name, std::string sprite, float x, float y, int w, int h,
                             bool active = true) {
    auto& s = Tools::AddWidget<engine::ui::Sprite>(parent, std::move(name));
    s.set_atlas(atlas);
    s.set_spriteName(std::move(sprite));
    // The size is written after the atlas and the sprite name, so the caller's width and height
    // are the last ones set.
    s.SetDimensions(w, h);
    s.transform().set_localPosition(engine::Vector3(x, y, 0));
    s.gameObject().SetActive(active);
    return s;
  }
  // Differs from Sprite only in the draw type. It takes no active flag, so the object starts
  // switched on.
  engine::ui::Sprite& Filled(SceneObject& parent, std::string name, std::string sprite, float x, float y, int w, int h) {
    auto& s = Sprite(parent, std::move(name), std::move(sprite), x, y, w, h);
    s.set_type(engine::ui::SpriteType::Filled);
    return s;
  }
  // A label over the match: a dark shadow keeps it readable over a bright sky or a wall.
  engine::ui::Label& Label(SceneObject& parent, std::string name, float x, float y, bool active = true) {
    auto& l = Tools::AddWidget<engine::ui::Label>(parent, std::move(name));
    // A starting size only: neither text nor font size is set here, and the caller adjusts them
    // through the returned reference.
    l.SetDimensions(300, 32);
    l.set_effectStyle(engine::ui::LabelEffect::Shadow);
    l.set_effectColor(engine::Color(0, 0, 0, 0.75f));
    l.set_effectDistance(engine::Vector2(2, 2));
    l.transform().set_localPosition(engine::Vector3(x, y, 0));
    l.gameObject().SetActive(active);
    return l;
  }
  // Sets no position and no picture; both are left to the caller.
  engine::ui::TextureWidget& Texture(SceneObject& parent, std::string name, int w, int h, bool active = true) {
    auto& t = Tools::AddWidget<engine::ui::TextureWidget>(parent, std::move(name));
    t.SetDimensions(w, h);
    t.gameObject().SetActive(active);
    return t;
  }
  template <class F>
  engine::ui::Button& Button(SceneObject& parent, std::string name, std::string sprite, float x, float y, F&& onClick) {
    // The face is always 96 by 96. As in SizedButton, the name is copied first and moved into the
    // callback at the end.
    auto& s = Sprite(parent, name, std::move(sprite), x, y, 96, 96);
    Tools::AddWidgetCollider(s.gameObject());
    auto& b = s.gameObject().AddComponent<engine::ui::Button>();
    b.onClick.Add(engine::ui::Callback(std::move(name), std::forward<F>(onClick)));
    return b;
  }
  HUDBar& Bar(SceneObject& parent, std::string name, std::string sprite, float x, float y) {
    SceneObject& o = Child(parent, std::move(name), true, x, y);
    auto& bar = o.AddComponent<HUDBar>();
    // The bar stores the addresses of widgets that sit under its own object, so destroying that
    // object takes the parts along with the component that points at them.
    bar.bar = &Filled(o, "bar", std::move(sprite), 0, 0, 200, 24);
    bar.label = &Label(o, "label", 0, 0);
    return bar;
  }
  SceneObject& Panel(SceneObject& parent, std::string name, bool active = true) {
    // No position is passed, so the panel sits at its parent's origin until something such as
    // Anchored moves it.
    SceneObject& o = Child(parent, std::move(name), active);
    o.AddComponent<HUDStatus>();
    return o;
  }
  // Adds the anchor to an object that already exists. The offset counts from the chosen side with
  // x to the right and y upwards: at TopRight, (-20, -10) places the object 20 left of the corner
  // and 10 below it.
  VexelAnchor& Anchored(SceneObject& o, VexelAnchor::Side side, float x, float y) {
    auto& a = o.AddComponent<VexelAnchor>();
    a.side = side;
    a.pixelOffset = engine::Vector2(x, y);
    return a;
  }
};

}  // namespace vexel::battleui
