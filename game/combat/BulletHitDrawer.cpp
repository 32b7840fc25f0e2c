/*
 * Moves marker sprites between a pool of free ones and a list of visible ones. Awake fills the
 * pool from the configured sprites, ShowPoint takes one out, places and colours it, and Update
 * fades it until it goes back. Both containers hold references that may have gone null, so each
 * reader checks before use.
 */
#include "game/combat/BulletHitDrawer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Sprite.h"

namespace vexel {

BulletHitDrawerLinks& BulletHitDrawer::links() {
  static BulletHitDrawerLinks l;
  return l;
}

// On a 1920 x 1080 screen the point (960, 540) becomes (0, 0) and (1920, 0) becomes (960, -540).
engine::Vector3 BulletHitDrawer::ScreenCentred(const engine::Vector3& screenPos) {
  return {screenPos.x - static_cast<float>(engine::Screen::width()) * 0.5f,
          screenPos.y - static_cast<float>(engine::Screen::height()) * 0.5f, screenPos.z};
}

void BulletHitDrawer::Awake() {
  for (const auto& ref : _pointsSprites) {
    engine::ui::Sprite* s = ref.get();
    if (s == nullptr) continue;
    // The object stays active from here on; showing and hiding go through the sprite's enabled
    // flag alone.
    s->gameObject().SetActive(true);
    s->set_enabled(false);
    _freePointsPool.push(s);
  }
}

void BulletHitDrawer::ShowPoint(const engine::Vector3& worldPos, bool isHeadshot) {
  engine::Camera* camera = FPSCamera.get();
  if (camera == nullptr) {
    engine::Log::WarningOnce("BulletHitDrawer: no first-person camera to place a hit marker with");
    return;
  }
  engine::ui::Sprite* sprite = nullptr;
  // Pooled references whose sprite is gone are dropped on the way to a live one.
  while (sprite == nullptr && !_freePointsPool.empty()) {
    sprite = _freePointsPool.top().get();
    _freePointsPool.pop();
  }
  // With the pool empty, the first configured sprite serves as the model for a copy. The copy
  // joins the pool once it fades, so the pool grows to the largest number of markers shown at
  // once.
  if (sprite == nullptr) {
    engine::ui::Sprite* model = _pointsSprites.empty() ? nullptr : _pointsSprites[0].get();
    if (model == nullptr) return;
    engine::SceneObject* copy = engine::Instantiate(model->gameObject(), model->transform().position(),
                                                    model->transform().rotation(), &transform());
    if (copy == nullptr) return;  // a sprite made in code has no template to copy (logged)
    copy->transform().set_localScale(engine::Vector3::one);
    sprite = copy->GetComponent<engine::ui::Sprite>();
    if (sprite == nullptr) return;
  }
  const engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
  const auto& convert = links().screenPoint;
  if (!convert) engine::Log::MissingHook("BulletHitDrawer", "screenPoint");
  sprite->transform().set_localPosition(convert ? convert(screen) : ScreenCentred(screen));
  const size_t colour = isHeadshot ? 1 : 0;
  // The default colours have alpha 1, which makes a sprite that faded to zero visible again.
  if (colour < _pointsColors.size()) sprite->set_color(_pointsColors[colour]);
  sprite->set_enabled(true);
  _activePoints.push_back(sprite);
}

// Hides the markers at once instead of letting them fade, and returns the live ones to the pool.
void BulletHitDrawer::ClearPoints() {
  for (const auto& ref : _activePoints) {
    if (engine::ui::Sprite* s = ref.get()) {
      s->set_enabled(false);
      _freePointsPool.push(ref);
    }
  }
  _activePoints.clear();
}

void BulletHitDrawer::Update() {
  if (_activePoints.empty()) return;
  // At the default speed of 10 a marker starting at alpha 1 lasts about 0.1 seconds.
  const float fade = _alphaDecreaseSpeed * engine::Time::deltaTime();
  // Markers that faded out go back to the pool after the walk.
  std::erase_if(_activePoints, [&](const engine::Ref<engine::ui::Sprite>& ref) {
    engine::ui::Sprite* s = ref.get();
    // A destroyed sprite leaves the list without entering the pool.
    if (s == nullptr) return true;
    const float alpha = std::max(0.0f, s->alpha() - fade);
    s->set_alpha(alpha);
    if (alpha > 0) return false;
    s->set_enabled(false);
    _freePointsPool.push(ref);
    return true;
  });
}

}  // namespace vexel
