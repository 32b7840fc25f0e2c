/*
 * Runs a team's flag as three states: at base, captured, dropped. Triggers and timers do not
 * change the state; they send a report to the room, and ChangeFlagState checks the message that
 * comes back, then moves the model and switches its colliders. The base trigger handles thefts and
 * captures, the touch trigger handles a dropped flag, and Update reports lost carriers and expired
 * drops. The record of the last report holds back repeats until a change is applied.
 */
#include "game/battle/modes/FlagScript.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/CombatBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/net/NetworkObject.h"
#include "game/player/PlayerScript.h"
#include "game/world/MapCharacter.h"

namespace vexel {

namespace {

using engine::SceneObject;
using engine::Vector3;

// A capture's return and its score come from one client, one after the other.
constexpr float kCaptureCreditSeconds = 5;
// Clients' clocks differ a little: a return timer a second early still counts.
constexpr float kReturnSlack = 1;

// Id 0 stands for nobody. Null also means that no tagged character here has the id, which Update
// takes as a lost carrier.
PlayerScript* CharacterById(int32_t onlineId) {
  if (onlineId == 0) return nullptr;
  for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Player"))
    if (auto* c = o->GetComponent<PlayerScript>(); c != nullptr && c->onlineId == onlineId) return c;
  return nullptr;
}

// The local player's living character behind a collider on its own layer.
PlayerScript* LocalToucher(engine::Collider& other) {
  // The collider may sit on a child of the character, so the script is looked up through the
  // parents.
  if (other.gameObject().layer() != MapCharacter::kOwnPlayerLayer) return nullptr;
  auto* p = other.gameObject().GetComponentInParent<PlayerScript>();
  if (p == nullptr || p->dead) return nullptr;
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr && bcs->ps.get() == p ? p : nullptr;
}

// A character without a holder node carries the flag at its own position.
engine::Transform& HolderOf(PlayerScript& carrier) {
  if (engine::Transform* holder = carrier.transform().Find("flagHolder")) return *holder;
  return carrier.transform();
}

}  // namespace

// Builds marker > flagBase > flag > flagTouch. The touch trigger hangs under the model and follows
// it wherever it is carried or falls, while the base trigger sits on the marker and stays put.
FlagScript& FlagScript::Attach(SceneObject& marker, int32_t team) {
  auto& base = SceneObject::Create("flagBase", &marker.transform());
  auto& model = SceneObject::Create("flag", &base.transform());
  model.AddComponent<engine::BoxCollider>().set_size({0.3f, 2.0f, 0.3f});
  model.AddComponent<engine::Rigidbody>().set_isKinematic(true);
  auto& touch = SceneObject::Create("flagTouch", &model.transform());
  auto& touchTrigger = touch.AddComponent<engine::SphereCollider>();
  touchTrigger.set_radius(kTouchTriggerRadius);
  touchTrigger.set_isTrigger(true);
  auto& baseTrigger = marker.AddComponent<engine::SphereCollider>();
  baseTrigger.set_radius(kBaseTriggerRadius);
  baseTrigger.set_isTrigger(true);
  auto& fs = marker.AddComponent<FlagScript>();
  fs.team = team;
  fs.flag = &model;
  fs.flagBase = &base.transform();
  fs.flagTouchGO = &touch;
  fs.flagState.team = team;
  touch.AddComponent<FlagTouchScript>().fs = &fs;
  // Must come after flag and flagTouchGO are set, since it works through both. The base trigger
  // stays enabled.
  fs.SetTouchable(false);
  return fs;
}

void FlagScript::Start() {
  // A change may have arrived between the flag's creation and its first frame.
  if (!changed_) flagState = {team, FlagState::onBase, 0, 0};
  // Flags placed in a map only show in their own mode; this object is the map
  // item that holds the base, the model and the triggers.
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->gameType != GameType::captureTheFlag) gameObject().SetActive(false);
}

// Null has two meanings, not captured or carrier not found, so Update tests the state before
// calling this.
PlayerScript* FlagScript::Carrier() const {
  return flagState.state == FlagState::captured ? CharacterById(flagState.playerCaptured) : nullptr;
}

FlagScript* FlagScript::CarriedBy(int32_t onlineId) {
  if (onlineId == 0) return nullptr;
  for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Flag")) {
    auto* f = o->GetComponent<FlagScript>();
    if (f != nullptr && f->flagState.state == FlagState::captured && f->flagState.playerCaptured == onlineId)
      return f;
  }
  return nullptr;
}

// Asks and records in one call: a false result stores the report as sent, so the caller should
// send it. If player 7's capture is recorded at 10.0, the same report is held back at 10.5 and let
// through at 11.0. One report is remembered, so a different state or player replaces it.
bool FlagScript::sentFor(FlagState state, int32_t playerId) {
  const float now = engine::Time::time();
  if (sentState_ == static_cast<int32_t>(state) && sentPlayer_ == playerId && now - sentTime_ < 1) return true;
  sentState_ = static_cast<int32_t>(state);
  sentPlayer_ = playerId;
  sentTime_ = now;
  return false;
}

void FlagScript::Send(FlagState state, int32_t playerId) {
  if (sentFor(state, playerId)) return;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || !bcs->NO) return;
  // The cast relies on both FlagState enums numbering their states alike.
  bcs->NO->ChangeFlagState(team, static_cast<NetworkObject::FlagState>(state), playerId);
}

// The carried flag goes where its carrier went this frame.
void FlagScript::LateUpdate() {
  if (flag)
    if (PlayerScript* carrier = Carrier()) flag->transform().set_position(HolderOf(*carrier).position());
}

void FlagScript::Update() {
  if (flagState.state == FlagState::captured) {
    // Several clients may report the same drop; the first one applied ends the captured state and
    // ChangeFlagState ignores the rest.
    if (Carrier() == nullptr) {
      // The carrier's character is gone: every client reports the drop.
      Send(FlagState::dropped, flagState.playerCaptured);
    }
    return;
  }
  // Player 0 marks a return by timer. A flag dropped at 100 is reported after 130, and again about
  // once a second until the state changes.
  if (flagState.state == FlagState::dropped && engine::Time::time() > flagState.droppedTime + dropTimeToReturn)
    Send(FlagState::onBase, 0);
}

void FlagScript::OnTriggerEnter(engine::Collider& other) {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  // Counts this flag's own team; a row without a character does not count. With nobody there the
  // flag can be neither stolen nor used for a capture.
  int32_t players = 0;
  for (const PlayerInfo* row : bcs->playersInfo)
    if (row != nullptr && row->ps && row->ps->facts.team == team) ++players;
  if (players == 0) {
    if (Vexel::GPS) Vexel::GPS->printMessage(Localize::T("cant_take_flag_no_players"), engine::Color(1, 0, 0, 1));
    return;
  }
  PlayerScript* p = LocalToucher(other);
  if (p == nullptr) return;
  FlagScript* carried = CarriedBy(p->onlineId);
  // A rival steals from the base, one flag at a time. A dropped flag is left to TouchDropped.
  if (team != p->facts.team) {
    if (flagState.state == FlagState::onBase && carried == nullptr) Send(FlagState::captured, p->onlineId);
    return;
  }
  // A capture needs the own flag at home.
  if (flagState.state != FlagState::onBase || carried == nullptr) return;
  // The record is kept on the carried flag, the one being returned. It stops a second contact
  // within a second from sending the return and the score twice.
  if (carried->sentFor(FlagState::onBase, p->onlineId)) return;
  int32_t losing = 0, index = 0;
  for (SceneObject* o : SceneObject::FindGameObjectsWithTag("Flag")) {
    if (o->GetComponent<FlagScript>() == carried) losing = index;
    ++index;
  }
  if (!bcs->NO) return;
  // The return goes out before the score: applying it leaves the credit that TakeCapture looks
  // for.
  bcs->NO->ChangeFlagState(carried->team, NetworkObject::FlagState::onBase, p->onlineId);
  bcs->NO->FlagCaptured(p->onlineId, p->facts.team, losing);
  if (Vexel::ASS3 && Vexel::ASS3->flagCapturedEffect)
    engine::Instantiate(*Vexel::ASS3->flagCapturedEffect, transform().position() + Vector3(0, 2, 0),
                        engine::Quaternion::identity);
  bcs->bonusCounters.Add(BonusVariableType::capturedTheFlag);
}

void FlagScript::TouchDropped(engine::Collider& other) {
  if (flagState.state != FlagState::dropped) return;
  PlayerScript* p = LocalToucher(other);
  if (p == nullptr) return;
  // A rival picks the flag up where it lies; a teammate sends it home.
  if (p->facts.team != team) {
    if (CarriedBy(p->onlineId) == nullptr) Send(FlagState::captured, p->onlineId);
    return;
  }
  // Where it lay: the change may take it home at once.
  const Vector3 at = flag ? flag->transform().position() : transform().position();
  // The non-zero player id marks a return by touch, which ChangeFlagState accepts without waiting
  // for the timer.
  Send(FlagState::onBase, p->onlineId);
  CombatBattleView::ShowPointsText(
      at, CombatBattleView::PointsTextList(engine::Color(1, 1, 1, 1), 40, Localize::T("you_returned_flag")));
}

// Switches the model's collider and the touch trigger together; both are on while the flag is
// dropped.
void FlagScript::SetTouchable(bool on) {
  if (!flag) return;
  if (auto* c = flag->GetComponent<engine::Collider>()) c->set_enabled(on);
  if (flagTouchGO)
    if (auto* c = flagTouchGO->GetComponent<engine::Collider>()) c->set_enabled(on);
}

void FlagScript::ChangeFlagState(int32_t changeTeam, int32_t stateValue, int32_t playerId) {
  if (changeTeam != team || stateValue < 0 || stateValue > 2) return;
  const auto state = static_cast<FlagState>(stateValue);
  const FlagState before = flagState.state;
  const float now = engine::Time::time();
  // Changes that do not follow from the flag's state on this client change
  // nothing: a repeated return or pick-up, a late timer, a forged drop.
  switch (state) {
    case FlagState::onBase:
      if (before == FlagState::onBase) return;
      // A timer return needs a dropped flag and enough time on this client's clock: for a drop at
      // 100 with 30 seconds to return, it is refused at 128.5 and accepted from 129.
      if (playerId == 0 &&
          (before != FlagState::dropped || now < flagState.droppedTime + dropTimeToReturn - kReturnSlack))
        return;
      break;
    case FlagState::captured:
      // The first capture applied wins; a second player's simultaneous one changes nothing.
      // Capture from the base and from the ground both pass.
      if (before == FlagState::captured) return;
      break;
    case FlagState::dropped:
      // A drop must name the present carrier, so a late one about an earlier carrier is ignored.
      if (before != FlagState::captured || playerId != flagState.playerCaptured) return;
      break;
  }
  // Has to run before playerCaptured is overwritten below. The carrier's own return leaves a
  // credit; a teammate returning a dropped flag does not, as the state before was dropped.
  if (before == FlagState::captured && state == FlagState::onBase && playerId != 0 &&
      playerId == flagState.playerCaptured) {
    captureCredit_ = playerId;
    captureCreditTime_ = now;
  }
  flagState.playerCaptured = playerId;
  flagState.state = state;
  changed_ = true;
  // Forgets the last report, so the same one can be sent at once if the new state calls for it.
  sentState_ = -1;
  if (!flag) return;
  auto& model = flag->transform();
  switch (state) {
    case FlagState::onBase:
      model.SetParent(flagBase.get(), false);
      model.set_localPosition(Vector3::zero);
      model.set_localRotation(engine::Quaternion::identity);
      // Stops the physics a drop may have started, or the flag would fall from its base.
      if (auto* body = flag->GetComponent<engine::Rigidbody>()) body->set_isKinematic(true);
      SetTouchable(false);
      break;
    case FlagState::captured:
      // The model is detached and not made a child of the carrier; LateUpdate moves it each frame.
      model.SetParent(nullptr, true);
      if (PlayerScript* carrier = Carrier()) model.set_position(HolderOf(*carrier).position());
      model.set_rotation(engine::Quaternion::identity);
      if (auto* body = flag->GetComponent<engine::Rigidbody>()) body->set_isKinematic(true);
      SetTouchable(false);
      break;
    case FlagState::dropped:
      model.SetParent(nullptr, true);
      SetTouchable(true);
      StartRoutine(MakeRigidbodyLater());
      // Each client times the return from when it applied the drop.
      flagState.droppedTime = now;
      for (auto* r : flag->GetComponentsInChildren<engine::Renderer>(true)) r->enabled = true;
      break;
  }
}

engine::Routine FlagScript::MakeRigidbodyLater() {
  co_await engine::WaitForSeconds(0.5f);
  // The flag may have been taken or returned during the wait; a falling body would then pull it
  // off its carrier or base.
  if (flagState.state == FlagState::dropped) MakeFlagRigidbody();
}

void FlagScript::MakeFlagRigidbody() {
  if (!flag) return;
  if (auto* body = flag->GetComponent<engine::Rigidbody>()) {
    body->set_isKinematic(false);
    body->AddForce(Vector3(0, -1, 0), engine::ForceMode::Impulse);
  }
}

// Uses the credit up. With player 7's credit left at 50, a call at 54 succeeds and a second one
// fails; a first call at 56 is too late.
bool FlagScript::TakeCapture(int32_t playerId) {
  if (captureCredit_ == 0 || captureCredit_ != playerId ||
      engine::Time::time() - captureCreditTime_ > kCaptureCreditSeconds)
    return false;
  captureCredit_ = 0;
  return true;
}

// The trigger sits on a child object while the FlagScript is on the marker, so the contact is
// passed on through the reference.
void FlagTouchScript::OnTriggerEnter(engine::Collider& other) {
  if (FlagScript* f = fs.get()) f->TouchDropped(other);
}

}  // namespace vexel
