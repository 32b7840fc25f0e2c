/*
 * Blinds the screen after a flash grenade and lets the view come back. ApplyFlash works out
 * strength and end times from distance and facing, shows both textures and starts Capture, which
 * fills one with a screenshot. From then on Update sets their alpha each frame while _flashTime
 * lies ahead, and hides them once it has passed. ResetFlash zeroes _flashTime, so the next Update
 * ends the effect.
 */
#include "game/ui/battle/HUDFlashDrawer.h"

#include <algorithm>

#include "engine/assets/Record.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ScreenCapture.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel {
namespace {

// Skips widgets already in the wanted state, because Update asks for hiding on each frame without
// a flash.
void Show(engine::ui::TextureWidget* t, bool on) {
  if (t != nullptr && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

}  // namespace

void HUDFlashDrawer::Awake() {
  engine::Records::Load("config/FlashbangConf.json", config);
  _flashAlpha = config.flash_alpha;
}

// With a MaxEffectDistance of 10, a grenade 20 away gives k = 0.5, so a time of 4 becomes 2, and 1
// if it is also behind.
void HUDFlashDrawer::ApplyFlash(const engine::Transform& psTr, float time, float alpha, const engine::Vector3& pos) {
  _flashAlpha = alpha;
  _flashDuration = time;
  const float distance = engine::Vector3::Distance(psTr.position(), pos);
  // At the player's very position the flash has full strength.
  const float k = distance > 0 ? std::clamp(config.MaxEffectDistance / distance, 0.0f, 1.0f) : 1.0f;
  _flashDuration *= k;
  _flashAlpha *= k;
  const float now = engine::Time::time();
  // A positive dot product means the front half-space; exactly sideways gives 0 and counts as
  // behind.
  if (engine::Vector3::Dot(psTr.forward(), pos - psTr.position()) > 0) {
    _flashTime = now + config.fullflashtime + config.flash_alpha;
  } else {
    _flashDuration *= 0.5f;
    _flashAlpha *= 0.5f;
    _flashTime = now + (config.fullflashtime + config.flash_alpha) * 0.5f;
  }
  _flashEndTime = now + _flashDuration;
  Show(_drawFlashTx.get(), true);
  Show(_whiteTx.get(), true);
  // On the app root, so the snapshot is taken even if the HUD hides meanwhile.
  engine::Behaviour* runner = Vexel::OH ? static_cast<engine::Behaviour*>(Vexel::OH.get()) : this;
  runner->StartRoutine(Capture(engine::Ref<HUDFlashDrawer>(this)));
}

// The Ref is checked after the wait because the routine may run on another object and outlive this
// drawer.
engine::Routine HUDFlashDrawer::Capture(engine::Ref<HUDFlashDrawer> self) {
  co_await engine::WaitForEndOfFrame();
  if (self && self->_drawFlashTx) self->_drawFlashTx->set_mainTexture(engine::ScreenCapture::CaptureScreenshotAsTexture());
}

void HUDFlashDrawer::Update() {
  const float now = engine::Time::time();
  if (_flashTime > now) {
    for (engine::ui::TextureWidget* t : {_drawFlashTx.get(), _whiteTx.get()})
      if (t != nullptr) t->set_alpha(_flashAlpha);
    // The alpha for the next frame is the share of effectResetTime left: 0.5 s before the end with
    // a reset time of 2 gives 0.25. The check on effectResetTime also prevents a division by zero.
    if (now < _flashEndTime + 1 && config.effectResetTime > 0)
      _flashAlpha = std::clamp((_flashEndTime - now) / config.effectResetTime, 0.0f, 1.0f);
    return;
  }
  Show(_drawFlashTx.get(), false);
  Show(_whiteTx.get(), false);
}

}  // namespace vexel
