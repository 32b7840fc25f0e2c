/*
 * Lets the local player capture a point and shows its holder. OnTriggerStay starts a capture and
 * remembers the capturer in `_dominant`, Update counts it down or drops it, and both only send the
 * new state through the network object. ChangeTeam is where the state really changes, for the
 * client's own captures and for other players' alike. It can also interrupt the capture running
 * here.
 */
#include "game/battle/modes/DominatingPointScript.h"

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleHud.h"
#include "game/battle/modes/DominatingController.h"
#include "game/net/NetworkObject.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

const engine::Color kRed(1, 0, 0, 1);

// Null as soon as one link is missing, so callers test it before showing a text.
BattleHud* Hud() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr && bcs->gameTypeController_ != nullptr ? bcs->gameTypeController_->hud : nullptr;
}

// Five seconds stand in until the controller has loaded the mode's settings.
float TimeToCapture() {
  return DominatingController::config ? DominatingController::config->timeToCapture : 5.0f;
}

}  // namespace

DominatingPointScript& DominatingPointScript::Attach(engine::SceneObject& marker, int32_t id) {
  auto& trigger = marker.AddComponent<engine::SphereCollider>();
  trigger.set_radius(kTriggerRadius);
  // As a trigger the sphere reports contacts to OnTriggerStay without blocking the characters.
  trigger.set_isTrigger(true);
  auto& point = marker.AddComponent<DominatingPointScript>();
  point.id = id;
  point.index = id;
  return point;
}

bool DominatingPointScript::InRange(const PlayerScript& character) const {
  // A capture lasts within twice its entry distance, measured on the
  // capturer's client; this client's own `_dist` says nothing of it, so the
  // farthest entry a contact allows bounds it.
  const float range = 2 * (kTriggerRadius + kCharacterReach);
  // The range comes to 2 * (2 + 2) = 8, so a character 7.9 away is inside and one 8.5 away is not.
  // The dead are never inside.
  return !character.dead && engine::Vector3::Distance(character.transform().position(), transform().position()) <= range;
}

void DominatingPointScript::OnTriggerStay(engine::Collider& other) {
  auto* c = other.gameObject().GetComponentInParent<PlayerScript>();
  const float now = engine::Time::time();
  // During the pause contacts of every character are ignored, the local player's included.
  if (now < _disabledTime) return;
  BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* mine = bcs != nullptr ? bcs->ps.get() : nullptr;
  if (c != nullptr && c != mine && _dominant && c->facts.team != _dominant->facts.team) {
    // A rival inside cancels the capture and holds the point for a second.
    _dominant = nullptr;
    _disabledTime = now + 1;
    return;
  }
  // Contacts repeat while the player stays inside. Without the `_dominant` test each one would
  // restart the countdown.
  if (c == nullptr || c != mine || c->dead || _dominant.get() == c || teamCaptured() == c->facts.team) return;
  _dominant = c;
  doneSent_ = false;
  _dominatingEnd = now + TimeToCapture();
  // The entry distance sets how far he may stray: entering at 3, he loses the capture beyond 6.
  _dist = engine::Vector3::Distance(c->transform().position(), transform().position());
  // The point turns neutral when the capture begins, not when it ends. ChangeTeam does not take
  // this for an interruption, because the sender is `_dominant` himself.
  if (bcs->NO) bcs->NO->ChangeDominatingPointState(id, -1, nullptr);
}

void DominatingPointScript::Update() {
  PlayerScript* d = _dominant.get();
  if (d == nullptr || teamCaptured() == d->facts.team) return;
  // Death or leaving drops the capture without a message, so the point stays neutral.
  if (d->dead || engine::Vector3::Distance(d->transform().position(), transform().position()) > 2 * _dist) {
    _dominant = nullptr;
    return;
  }
  // Until the sent change comes back, the point is still not his. Without this flag every frame
  // would send it and count the bonus again.
  if (doneSent_) return;
  const float now = engine::Time::time();
  BattleHud* hud = Hud();
  if (now > _dominatingEnd) {
    doneSent_ = true;
    BattleControllerScript* bcs = Vexel::BCS.get();
    if (bcs != nullptr && bcs->NO) bcs->NO->ChangeDominatingPointState(id, d->facts.team, nullptr);
    if (bcs != nullptr && bcs->ps.get() == d) bcs->bonusCounters.Add(BonusVariableType::dominating);
    if (hud != nullptr) hud->ShowMessage(Localize::T("domination_done"), kRed, 2);
    return;
  }
  // The text is renewed each frame with the rounded rest: 4.6 seconds show 5, 4.4 show 4.
  if (hud != nullptr)
    hud->ShowMessage(engine::Format(Localize::T("domination_wait"), engine::Mathf::RoundToInt(_dominatingEnd - now)),
                     kRed, 1);
}

void DominatingPointScript::ChangeTeam(int32_t team, PlayerScript* sender) {
  if (teamCaptured() == team) return;
  set_teamCaptured(team);
  BattleControllerScript* bcs = Vexel::BCS.get();
  // White remains for neutral and for a team that has no entry in `teamColor`.
  color = engine::Color(1, 1, 1, 1);
  if (team >= 0 && bcs != nullptr && static_cast<size_t>(team) < bcs->teamColor.size())
    color = bcs->teamColor[static_cast<size_t>(team)];
  if (dominatingPointRenderer)
    if (auto* r = dominatingPointRenderer->GetComponent<engine::Renderer>()) {
      // The colour goes on a copy, since painting the shared material would recolour whatever else
      // uses it.
      auto material = std::make_shared<engine::Material>(r->sharedMaterial() ? *r->sharedMaterial() : engine::Material());
      material->color = color;
      r->set_sharedMaterial(material);
      _overrideMaterial = material;
    }
  if (light) light->color = color;
  if (light2) light2->color = color;
  // A change to the capturer's own team does not interrupt him. If red is capturing and blue takes
  // the point, red's capture ends and contacts are ignored for a second.
  if (sender != _dominant.get() && _dominant && team != _dominant->facts.team) {
    // Another player's change of the point interrupts the local capture.
    const float now = engine::Time::time();
    _dominatingEnd = now + TimeToCapture();
    _dominant = nullptr;
    _disabledTime = now + 1;
  }
}

}  // namespace vexel
