/*
 * Pushes a background past its edges by as much as the screen exceeds 1000 by 600, recomputed on
 * each update. DownScale sets the border of another widget from virtual sizes; UITextureBorder
 * sets its own from pixels.
 */
#include "game/ui/frame/DownScale.h"

#include "engine/input/Input.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// A side that does not reach past the picture still gets a border of one unit.
float AtLeastOne(float v) { return v <= 0 ? 1.0f : v; }

}  // namespace

void DownScale::Start() { mRoot = engine::ui::Root::Find(gameObject()); }

void DownScale::Update() {
  if (!tx) return;
  const float ex = AtLeastOne(static_cast<float>(Plex2UI::activeWidth - 1000));
  const float ey = AtLeastOne(static_cast<float>(Plex2UI::activeHeight - 600));
  tx->set_border(engine::Vector4(-ex, -ey, -ex, -ey));
}

void UITextureBorder::Update() {
  engine::ui::Root* top = nullptr;
  // Climbs to the top without stopping, so the outermost root wins.
  for (engine::Transform* t = &transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<engine::ui::Root>()) top = r;
  const float screenW = static_cast<float>(engine::Screen::width());
  const float screenH = static_cast<float>(engine::Screen::height());
  if (!top || screenH <= 0) return;
  const float k = static_cast<float>(top->manualHeight) / screenH;
  if (k <= 0) return;
  // k is virtual units per pixel. With a manual height of 600 on 2400 by 1200 pixels it is 0.5, so
  // ex is 400 pixels and the border 200 units.
  const float ex = AtLeastOne(screenW - 1000 / k);
  const float ey = AtLeastOne(screenH - 600 / k);
  set_border(engine::Vector4(-ex * k, -ey * k, -ex * k, -ey * k));
  set_width(1000);
  set_height(600);
}

}  // namespace vexel
