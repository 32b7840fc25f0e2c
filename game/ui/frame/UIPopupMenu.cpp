/*
 * Places a menu frame with its arrow beside a point, and hides it when input lands elsewhere.
 * While enabled it listens to the global press, click and drag events, and OnGlobalClick decides
 * for all of them whether the object belongs to this menu; if not, it stops listening, notes the
 * frame and deactivates the object. Update hides the menu when its owner is no longer active.
 */
#include "game/ui/frame/UIPopupMenu.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Root.h"

namespace vexel {

using engine::ui::EventCamera;

engine::ui::Panel* UIPopupMenu::_rootPanel() {
  if (!m_rootPanel) m_rootPanel = engine::ui::Panel::FindRoot(transform());
  return m_rootPanel.get();
}

void UIPopupMenu::MoveAndConstrain(const engine::Vector3& worldPosition) {
  // At local zero the point comes out in the space in which the final position is set, provided
  // the menu is neither scaled nor rotated.
  transform().set_localPosition(engine::Vector3::zero);
  const engine::Vector3 l = transform().InverseTransformPoint(worldPosition);
  const int frameW = _widget ? _widget->width() : 0;
  const int frameH = _widget ? _widget->height() : 0;
  const int arrowW = _arrowSprite ? _arrowSprite->width() : 0;
  const int arrowH = _arrowSprite ? _arrowSprite->height() : 0;
  // From the point to the frame's centre: an arrow 20 wide and a frame 200 wide give 120.
  const float d = static_cast<float>(arrowW + frameW / 2);

  engine::Vector3 c = l + engine::Vector3(d, 0, 0);
  const engine::Vector2 half(static_cast<float>(frameW / 2), static_cast<float>(frameH / 2));
  engine::Vector2 min(c.x - half.x, c.y - half.y);
  engine::Vector2 max(c.x + half.x, c.y + half.y);
  const engine::ui::Root* root = engine::ui::Root::Find(gameObject());
  const float a = root ? root->pixelSizeAdjustment() : 1.0f;
  // The bounds are divided by the root's adjustment for the panel's test, and the offset is
  // multiplied back into local units.
  if (a != 1.0f && a > 0) {
    min = min / a;
    max = max / a;
  }
  engine::Vector2 o;
  if (engine::ui::Panel* panel = _rootPanel()) o = panel->CalculateConstrainOffset(min, max) * a;

  const float limit = static_cast<float>(frameH / 2 - arrowH / 2);
  // The arrow moves against the frame's vertical shift to keep pointing at the target. A frame 100
  // tall and an arrow 20 tall limit it to 40 either way; the limit must not be negative for clamp.
  const float arrowY = o.y == 0 ? 0 : std::clamp(-o.y, -limit, limit);
  float shiftX = 0;
  float arrowX = 0;
  // A negative offset means the frame sticks out on the right, so it changes sides instead of
  // sliding over the point.
  if (o.x < 0) {
    c = l - engine::Vector3(d, 0, 0);
    arrowX = d;
    if (_arrowSprite) _arrowSprite->set_flip(engine::ui::Flip::Nothing);
  } else {
    shiftX = o.x;
    arrowX = -static_cast<float>(frameW / 2);
    if (_arrowSprite) _arrowSprite->set_flip(engine::ui::Flip::Horizontally);
  }
  if (_arrowSprite) {
    engine::Transform& at = _arrowSprite->transform();
    at.set_localPosition(engine::Vector3(arrowX, arrowY, at.localPosition().z));
  }
  transform().set_localPosition(engine::Vector3(c.x + shiftX, c.y + o.y, c.z));
}

void UIPopupMenu::OnEnable() {
  // Drops earlier subscriptions first, so enabling twice does not register the handlers twice.
  StopListening();
  pressId_ = EventCamera::onPress().Add([this](engine::SceneObject* g, bool p) { OnGlobalPress(g, p); });
  clickId_ = EventCamera::onClick().Add([this](engine::SceneObject* g) { OnGlobalClick(g); });
  dragId_ = EventCamera::onDragStart().Add([this](engine::SceneObject* g) { OnGlobalDrag(g); });
}

void UIPopupMenu::OnDisable() { StopListening(); }
void UIPopupMenu::OnDestroy() { StopListening(); }

void UIPopupMenu::StopListening() {
  if (pressId_) EventCamera::onPress().Remove(pressId_);
  if (clickId_) EventCamera::onClick().Remove(clickId_);
  if (dragId_) EventCamera::onDragStart().Remove(dragId_);
  pressId_ = clickId_ = dragId_ = 0;
}

void UIPopupMenu::OnGlobalClick(engine::SceneObject* g) {
  if (g) {
    // Climbs to the nearest menu; a menu nested in this one counts as elsewhere.
    const engine::Transform* t = &g->transform();
    while (t && !t->gameObject().GetComponent<UIPopupMenu>()) t = t->parent();
    if (t && t->gameObject().GetComponent<UIPopupMenu>() == this) return;
  }
  StopListening();
  hideFrame = engine::Time::frameCount();
  gameObject().SetActive(false);
}

// The left button closes through its click.
void UIPopupMenu::OnGlobalPress(engine::SceneObject* g, bool pressed) {
  const int id = EventCamera::currentTouchID();
  if (pressed && (id >= 0 || id < -1)) OnGlobalClick(g);
}

void UIPopupMenu::OnGlobalDrag(engine::SceneObject* g) { OnGlobalClick(g); }

void UIPopupMenu::Hide() {
  engine::ui::Root* root = engine::ui::Root::Find(gameObject());
  // The root lies outside the menu, so passing it takes the closing path.
  OnGlobalClick(root ? &root->gameObject() : nullptr);
}

void UIPopupMenu::Update() {
  if (_owner && !_owner->activeInHierarchy()) {
    Hide();
    _owner = nullptr;
  }
}

}  // namespace vexel
