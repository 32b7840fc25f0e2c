/*
 * Works out a position from the active size in Plex2UI, the chosen side and two offsets, and
 * writes it to the transform. Awake subscribes to resize events and Start makes the first pass.
 * With runOnlyOnce a finished pass disables the component, so later passes come from the resize
 * handler; otherwise Update repeats the layout.
 */
#include "game/ui/frame/VexelAnchor.h"

#include "engine/anim/Animation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void VexelAnchor::Awake() {
  mTrans = &transform();
  mAnim = gameObject().GetComponent<engine::Animation>();
  resizeHandler_ = engine::ui::EventCamera::onScreenResize().Add([this] { ScreenSizeChanged(); });
}

void VexelAnchor::Start() {
  mRoot = engine::ui::Root::Find(gameObject());
  if (!uiCamera) uiCamera = engine::ui::Tools::FindCameraForLayer(gameObject().layer());
  Layout();
  mStarted = true;
}

void VexelAnchor::Update() { Layout(); }

void VexelAnchor::ScreenSizeChanged() {
  if (!mStarted || !runOnlyOnce) return;
  Plex2UI::UpdateActiveSize();  // the root's own update may come later in this frame
  Layout();
}

// In a 1280 by 720 area TopRight starts at (640, 360); a relativeOffset.x of -0.1 moves x to 512.
void VexelAnchor::Layout() {
  // Leaves the position to a playing animation, and skips the switch-off below so that Update can
  // try again.
  if (mAnim && mAnim->enabled() && mAnim->isPlaying()) return;
  const float w = static_cast<float>(Plex2UI::activeWidth), h = static_cast<float>(Plex2UI::activeHeight);
  float x = 0, y = 0;
  switch (side) {
    case Side::BottomLeft: x = -w / 2, y = -h / 2; break;
    case Side::Left: x = -w / 2; break;
    case Side::TopLeft: x = -w / 2, y = h / 2; break;
    case Side::Top: y = h / 2; break;
    case Side::TopRight: x = w / 2, y = h / 2; break;
    case Side::Right: x = w / 2; break;
    case Side::BottomRight: x = w / 2, y = -h / 2; break;
    case Side::Bottom: y = -h / 2; break;
    case Side::Center: break;
  }
  x += pixelOffset.x + relativeOffset.x * w;
  y += pixelOffset.y + relativeOffset.y * h;
  if (uiCamera && uiCamera->orthographic) {
    x = static_cast<float>(engine::Mathf::RoundToInt(x));
    y = static_cast<float>(engine::Mathf::RoundToInt(y));
  }
  const engine::Vector3 target(x, y, 0);
  // Moves shorter than 1e-5 units are not written.
  if ((mTrans->localPosition() - target).sqrMagnitude() >= 1e-10f) mTrans->set_localPosition(target);
  if (runOnlyOnce) set_enabled(false);
}

void VexelAnchor::OnDestroy() {
  engine::ui::EventCamera::onScreenResize().Remove(resizeHandler_);
  resizeHandler_ = 0;
}

VexelAnchor::~VexelAnchor() {
  // After OnDestroy the handler is 0, so nothing is removed twice.
  if (engine::ui::UISystem* ui = resizeHandler_ ? engine::ui::UISystem::Find() : nullptr)
    ui->onScreenResize.Remove(resizeHandler_);
}

}  // namespace vexel
