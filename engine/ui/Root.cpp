/*
 * Fits the virtual canvas to the screen and publishes the result as the root's local scale.
 * UpdateScale stores the fitted size, and the pixel ratio and screen corners are derived from that
 * stored height and the live screen size, so UpdateScale has to run again after the screen
 * changes. Enabled roots register with UISystem, where list reads them.
 */
#include "engine/ui/Root.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

// Single precision as the game's layout expects: a = manual width ÷ (W ÷ H),
// rounded half to even in double, at least the manual height; then both sides
// scaled by a ÷ H and rounded half to even.
VirtualSize Root::Fit(int w, int h, int manualWidth, int manualHeight) {
  // The zero size returned here tells UpdateScale to keep its previous size and scale.
  if (w <= 0 || h <= 0 || manualWidth <= 0 || manualHeight <= 0) return {};
  float ratio = static_cast<float>(w) / static_cast<float>(h);
  float a = static_cast<float>(manualWidth) / ratio;
  int height = static_cast<int>(std::rint(static_cast<double>(a)));
  // Wide screens are bound by height: 1920 × 1080 gives about 562, raised to 600, and a width of
  // 1067. Narrow ones are bound by width: 800 × 1000 gives 1250 high and 1000 wide.
  if (height <= manualHeight) height = manualHeight;
  float s = static_cast<float>(height) / static_cast<float>(h);
  return {Mathf::RoundToInt(s * static_cast<float>(w)), Mathf::RoundToInt(s * static_cast<float>(h))};
}

void Root::UpdateScale() {
  VirtualSize size = Fit(Screen::width(), Screen::height(), manualWidth, manualHeight);
  if (size.height <= 0) return;
  activeWidth_ = size.width;
  activeHeight_ = Mathf::Max(1, size.height);
  const float scale = 2.0f / static_cast<float>(activeHeight_);
  transform().set_localScale(Vector3(scale, scale, scale));
}

float Root::pixelSizeAdjustment() const {
  int h = Screen::height();
  return h > 0 ? static_cast<float>(activeHeight_) / static_cast<float>(h) : 1.0f;
}

Corners Root::localCorners() const {
  float hh = static_cast<float>(activeHeight_) * 0.5f;
  // Uses the screen width rather than activeWidth_, so the edges are not rounded: 1920 × 1080
  // gives a half width of 533.33.
  float hw = static_cast<float>(Screen::width()) * pixelSizeAdjustment() * 0.5f;
  return {Vector3(-hw, -hh), Vector3(-hw, hh), Vector3(hw, hh), Vector3(hw, -hh)};
}

Root* Root::Find(const SceneObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (Root* r = t->gameObject().GetComponent<Root>()) return r;
  return nullptr;
}

std::vector<Root*> Root::list() { return UISystem::Get().roots; }

void Root::Awake() { UpdateScale(); }

void Root::OnEnable() { UISystem::Join(&UISystem::roots, this); }

void Root::OnDisable() { UISystem::Leave(&UISystem::roots, this); }

// The list holds raw pointers, so a root still registered at destruction must leave it here too.
Root::~Root() { UISystem::Leave(&UISystem::roots, this); }

}  // namespace engine::ui
