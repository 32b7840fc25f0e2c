// While the local player is dead the battle camera follows another living
// character (a teammate in team modes) until the player respawns.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// The squared limit of 1e-10 means within 0.00001 units of GHETTO, so only a character placed on
// that very point counts as parked.
bool Parked(PlayerScript& c) { return (c.transform().position() - PlayerScript::GHETTO).sqrMagnitude() < 1e-10f; }

// A character with no owner yields false here, while FindTeamMateToFollow turns such a character
// down itself.
bool OwnerInactive(PlayerScript& c) {
  const PlayerPtr o = c.owner();
  return o && o->IsInactive;
}

}  // namespace

// Rounding to the nearest second means 2.6 shows 3 and 0.4 shows 0 while the wait still runs. The
// prompt replaces the number only once nothing remains.
std::string PlayerScript::RespawnBannerText(float remaining, bool mobile) {
  if (remaining > 0) return engine::Format(Localize::bcs_respawn_in.value_or(""), {engine::Mathf::RoundToInt(remaining)});
  return mobile ? Localize::ps_touch_for_respawn.value_or("") : Localize::ps_press_for_respawn.value_or("");
}

void PlayerScript::DeadUpdate() {
  PlayerModeView* mode = PlayerModeView::current;
  const bool canRespawn = mode == nullptr || mode->canRespawn();
  const float now = engine::Time::time();
  if (PlayerHud* hud = PlayerHud::current) {
    const bool mobile = Vexel::SN && Vexel::SN->isMobile();
    hud->SetRespawnBanner(canRespawn, canRespawn ? RespawnBannerText(nextRespawnTime - now, mobile) : std::string());
  }
  engine::Time::set_timeScale(1.0f);
  if (engine::VirtualCamera* camera = deadCamera(); camera != nullptr && _deadCameraTarget)
    camera->transform().LookAt(*_deadCameraTarget);
  // The first dead frame only picks a target. Later frames recheck it through GoToFollow, which
  // replaces it when it stops being fit to watch.
  if (_follow) GoToFollow();
  else _follow = engine::Ref<PlayerScript>(FindTeamMateToFollow());
  grounded = false;
  moveDir = engine::Vector3::zero;
  if (auto* body = gameObject().GetComponentInChildren<engine::Animator>(true); body != nullptr && body->HasParameter("Grounded"))
    body->SetBool("Grounded", false);
  // The wait must have fully passed and the mode must allow it. After that a mode with automatic
  // respawn needs no touch.
  if (canRespawn && now > nextRespawnTime && isLocalPlayer() &&
      ((mode != nullptr && mode->autoRespawn()) || VexelInput::ScreenTouch(true)))
    Respawn();
}

// A target that dies stays on view for three seconds: with deadTime 10 it is refused once the time
// passes 13. Under automatic respawn its death alone never ends the following.
bool PlayerScript::IsGoodFollowTarget() {
  PlayerScript* f = _follow.get();
  if (f == nullptr || OwnerInactive(*f)) return false;
  const PlayerModeView* mode = PlayerModeView::current;
  const bool autoRespawn = mode != nullptr && const_cast<PlayerModeView*>(mode)->autoRespawn();
  if (f->dead && !autoRespawn && f->deadTime + 3 < engine::Time::time()) return false;
  return !Parked(*f);
}

void PlayerScript::GoToFollow() {
  if (!IsGoodFollowTarget()) _follow = engine::Ref<PlayerScript>(SwapFollowTarget(nullptr));
}

// With three eligible characters the odds are 1/2, 1/4 and 1/4. When none qualifies the current
// target is returned, which may be null.
PlayerScript* PlayerScript::FindTeamMateToFollow() {
  PlayerBattleView* battle = PlayerBattleView::current;
  PlayerScript* candidate = nullptr;
  if (battle == nullptr) return _follow.get();
  const bool teams = battle->gameMode() == GameMode::teams;
  for (const PlayerBattleView::TableRow& row : battle->playersTable()) {
    PlayerScript* c = row.character;
    if (c == nullptr || c == _follow.get() || Parked(*c) || c->dead) continue;
    const PlayerPtr o = c->owner();
    if (!o || o->IsInactive) continue;
    if (teams && row.team != facts.team) continue;
    candidate = c;
    // The first is taken with 1/2, the next with 1/4, and so on; the last takes the rest.
    if (engine::Random::value() > 0.5f) break;
  }
  return candidate != nullptr ? candidate : _follow.get();
}

// Only a null killer starts a new search. With a killer given, the target stays as it is and just
// the label is refreshed.
PlayerScript* PlayerScript::SwapFollowTarget(PlayerScript* killer) {
  PlayerBattleView* battle = PlayerBattleView::current;
  if (killer == nullptr) {
    // Cleared before the search because FindTeamMateToFollow skips the current target and falls
    // back to it. Without this, an unfit target could come back when nobody else qualifies.
    _follow = nullptr;
    _follow = engine::Ref<PlayerScript>(FindTeamMateToFollow());
    if (IsGoodFollowTarget()) SetViewerForFollow(false);
    if (battle != nullptr) battle->HideKillMenu();
  }
  if (PlayerScript* f = _follow.get(); f != nullptr && battle != nullptr) battle->SetFollowLabel(f->playerName());
  return _follow.get();
}

PlayerScript* PlayerScript::FollowTeammate(PlayerScript* character) {
  _follow = engine::Ref<PlayerScript>(character);
  SetViewerForFollow(false);
  return _follow.get();
}

void PlayerScript::SetViewerForFollow(bool isThirdFace) {
  PlayerBattleView* battle = PlayerBattleView::current;
  PlayerScript* f = _follow.get();
  // When the viewer is already this character nothing below runs, so the handlers hear of real
  // changes only.
  if (battle == nullptr || battle->viewer() == f) return;
  battle->SetViewer(f);
  if (f != nullptr) f->SetView(isThirdFace);
  if (engine::VirtualCamera* camera = deadCamera()) camera->priority = 0;
  set_painAlpha(0);
  // The loop runs over a copy, so a handler that adds or removes handlers does not disturb it.
  const auto handlers = OnFollowChanged;
  for (const auto& h : handlers) h(f);
}

}  // namespace vexel
