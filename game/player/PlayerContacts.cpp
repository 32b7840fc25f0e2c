// What a character offers the battle around it: the chat lines its owner
// sends and every client shows, taking a vehicle seat, and the trigger
// contacts with pick-ups, the bomb and water.
#include <algorithm>
#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Text.h"
#include "game/app/AssetBundle4.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/world/BlockScript.h"
#include "game/world/IWorldPickup.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Log;

namespace {
float Now() { return engine::Time::time(); }
}  // namespace

namespace {

constexpr int kWaterLayer = 4;

// An empty string counts as blank too, since all_of over nothing is true. The unsigned char
// parameter matters: isspace on a negative char is undefined.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Can return null, after logging the missing hook, so each caller tests the result before using
// it.
PlayerBattleMoves* Moves() {
  if (PlayerBattleMoves::current == nullptr) Log::MissingHook("PlayerBattleMoves", "current");
  return PlayerBattleMoves::current;
}

IWorldPickup* PickupOf(engine::Collider& c) { return c.gameObject().GetComponentInParent<IWorldPickup>(); }

// Gives -1 for a null player, for one without a "t" property, and for a "t" that is not a 32-bit
// integer.
int32_t TeamOf(const PlayerPtr& player) {
  if (!player) return -1;
  const engine::Value* t = player->CustomProperties.Find(engine::Value("t"));
  const int32_t* team = t != nullptr ? t->TryGet<int32_t>() : nullptr;
  return team != nullptr ? *team : -1;
}

}  // namespace

// ------------------------------------------------------------------ touchable objects

IWorldPickup* PlayerScript::touchPickupItem() const {
  // The field holds the item as a component, so the interface has to be cast back on each read. An
  // empty reference gives null.
  return _touchPickupItem ? dynamic_cast<IWorldPickup*>(_touchPickupItem.get()) : nullptr;
}

void PlayerScript::OnTriggerEnter(engine::Collider& other) {
  IWorldPickup* item = PickupOf(other);
  if (item == nullptr) {
    // A count instead of a flag, because water volumes can overlap: entering two and leaving one
    // leaves 1, so the character still counts as in water.
    if (other.gameObject().layer() == kWaterLayer) ++_waterDepth;
    return;
  }
  IWorldPickup* touched = touchPickupItem();
  // The item already touched keeps its place only against a lower priority; one of equal priority
  // replaces it.
  if (touched != nullptr && item != touched && item->GetPriority() < touched->GetPriority()) return;
  auto* component = dynamic_cast<engine::Component*>(item);
  PlayerBattleMoves* battle = Moves();
  // Disarming is asked first, so an item that allows both is disarmed. When neither is allowed,
  // the earlier item and activity stay as they were.
  if (battle != nullptr && battle->canDisarm(*item, *this)) {
    _touchPickupItem = component;
    _activity = PlayerActivity::Disarm;
  } else if (item->canPickup(*this)) {
    _touchPickupItem = component;
    _activity = PlayerActivity::Pickup;
  }
}

void PlayerScript::OnTriggerExit(engine::Collider& other) {
  if (_activity == PlayerActivity::Pickup || _activity == PlayerActivity::Disarm) _activity = PlayerActivity::None;
  IWorldPickup* item = PickupOf(other);
  if (item != nullptr) {
    // Only leaving the remembered item forgets it; leaving another one that overlaps it does not.
    if (item == touchPickupItem()) _touchPickupItem = nullptr;
  } else if (other.gameObject().layer() == kWaterLayer) {
    // Held at 0, so an exit without a counted entry cannot push the depth negative and swallow the
    // next entry.
    _waterDepth = std::max(0, _waterDepth - 1);
  }
}

void PlayerScript::OnApplicationFocus(bool focused) {
  if (!focused) _touchPickupItem = nullptr;
}

void PlayerScript::PickupItemTrigger() {
  IWorldPickup* item = touchPickupItem();
  // Asked again here because the answer may have changed since the contact began: the item may be
  // gone, or the character may no longer be allowed to take it.
  if (item == nullptr || item->IsDestroyed() || !item->canPickup(*this)) return;
  item->Pickup(*this);
  _activity = PlayerActivity::None;
  _touchPickupItem = nullptr;
}

// ------------------------------------------------------------------ vehicle seat

void PlayerScript::DriveTransport(int32_t vehicleId, int32_t seat) {
  // Searches the tagged objects for the vehicle with this id. If none matches, the character keeps
  // its state and no seat is taken.
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Transport")) {
    auto* vehicle = o->GetComponent<PlayerVehicle>();
    if (vehicle == nullptr || vehicle->transportId() != vehicleId) continue;
    transportToDriveScript = vehicle;
    transportToDriveObject = o;
    transportToDrivePlace = seat;
    isDriveTransport = true;
    if (auto* c = gameObject().GetComponent<engine::CharacterController>()) c->set_enabled(false);
    // The seat carries a motor-driven character: its motor rests meanwhile.
    if (engine::KinematicCharacterMotor* motor = _characterMotor.get()) motor->set_enabled(false);
    if (vehicle->driverIsHidden(seat)) SetView(false);
    return;
  }
}

// ------------------------------------------------------------------ chat lines

void PlayerScript::ChatPlayerMessage(const std::string& text, bool team) {
  if (Blank(text)) return;
  const std::string clean = engine::ui::text::StripSymbols(text);
  // Checked a second time because a text made of markup alone passes the first test and is empty
  // once stripped.
  if (Blank(clean)) return;
  // Only the text travels: every receiver names the speaker from its own copy of this character.
  if (team) ChatTeamMessage(clean, facts.team);
  else ChatMessage(clean);
}

void PlayerScript::ChatMessage(const std::string& line) {
  if (line.empty()) return;
  if (PhotonView* view = photonView(); view != nullptr && InRoom()) {
    view->RPC("_ChatMessage", PhotonTargets::All, {engine::Value(line)});
  } else {
    // Outside a room the handler is called directly, so an offline line goes through the same
    // filter and formatting as a received one.
    _ChatMessage(line, LocalInfo());
  }
}

void PlayerScript::ChatTeamMessage(const std::string& line, int32_t team) {
  if (line.empty()) return;
  PhotonView* view = photonView();
  if (view == nullptr || !InRoom()) return;
  // Only that team's players get the line; the speaker shows it at once.
  for (const PlayerPtr& player : DizuvoNetwork::playerList()) {
    if (TeamOf(player) != team) continue;
    if (player->IsLocal) _ChatTeamMessage(line, team, LocalInfo());
    else view->RPC("_ChatTeamMessage", player, {engine::Value(line), engine::Value(team)});
  }
}

namespace {

// "Name" or "Name(RIP)", the name as typed (its brackets show as text).
std::string Speaker(const std::string& name, bool dead) {
  return engine::ui::text::Escape(name) + (dead ? "(RIP)" : "");
}

// Strips again on the receiving side, so the result does not depend on what the sender stripped,
// then escapes what is left. The handlers test for blank afterwards because stripping can empty
// the line.
std::string Said(const std::string& text) { return engine::ui::text::Escape(engine::ui::text::StripSymbols(text)); }

}  // namespace

void PlayerScript::_ChatMessage(const std::string& line, const PhotonMessageInfo& info) {
  if (!chatFilter(info)) return;
  const std::string text = Said(line);
  if (Blank(text)) return;
  std::string prefix;
  PlayerBattleMoves* battle = Moves();
  if (battle != nullptr && battle->isTeamMode()) {
    const std::vector<std::string>& colours = teamColor();
    // Both ends of the range are tested before the cast: a team of -1 would turn into a huge
    // index. An unknown team is shown in white.
    const bool known = facts.team >= 0 && static_cast<size_t>(facts.team) < colours.size();
    // The colour tag is closed straight after the name, so "(RIP)" and the message keep the
    // default colour.
    prefix = "[" + (known ? colours[static_cast<size_t>(facts.team)] : std::string("FFFFFF")) + "]" +
             engine::ui::text::Escape(playerName()) + "[-]" + (dead ? "(RIP)" : "");
  } else {
    prefix = Speaker(playerName(), dead);
  }
  const std::string shown = prefix + ": " + text;
  if (battle != nullptr) battle->SaveMessage(shown);
  if (PlayerHud* hud = PlayerHud::current) hud->ChatAdd(shown);
}

void PlayerScript::_ChatTeamMessage(const std::string& line, int32_t team, const PhotonMessageInfo& info) {
  if (!chatFilter(info)) return;
  // The team in the message must match the team this client holds for the speaker, so a line
  // cannot be placed in another team's chat.
  if (team != facts.team) {
    Log::Warning("Team chat line of view " + std::to_string(onlineId) + " from actor " +
                 std::to_string(info.senderActor) + " dropped: not the speaker's team");
    return;
  }
  const CombatBattleView* view = PlayerBattleView::current;
  CombatCharacter* me = view != nullptr ? view->localPlayer() : nullptr;
  if (me == nullptr || me->pawn().getTeam() != team) return;  // not for this client's team
  const std::string text = Said(line);
  if (Blank(text)) return;
  const std::string shown = Speaker(playerName(), dead) + ": " + text;
  PlayerBattleMoves* battle = Moves();
  if (PlayerHud* hud = PlayerHud::current) {
    const engine::Color colour = battle != nullptr ? battle->teamColor(team) : engine::Color(1, 1, 1, 1);
    // The HUD gets the whole line in the team's colour with a "[Team]" mark; the saved copy below
    // carries neither.
    hud->ChatAdd("[" + engine::ui::text::EncodeColor(colour) + "] [Team]" + shown + "[-]");
  }
  if (battle != nullptr) battle->SaveMessage(shown);
}

// Shared by public and team lines, so both count towards the same limit for one character. Local
// calls pass at once; a remote line must come from the actor that owns this character's view.
bool PlayerScript::chatFilter(const PhotonMessageInfo& info) {
  if (info.local) return true;
  PhotonView* view = photonView();
  const int32_t ownerActor = view != nullptr ? view->OwnerActorNr() : 0;
  if (info.senderActor != ownerActor) {
    Log::Warning("Chat line for view " + std::to_string(onlineId) + " from actor " + std::to_string(info.senderActor) +
                 " dropped: not the character's owner");
    return false;
  }
  if (info.sender && info.sender->IsLocal) return true;
  const float now = Now();
  // Lines less than 2 seconds apart raise the count and a longer gap resets it to 0. In a burst
  // the counts run 0, 1, 2, 3, so three lines show and the fourth is dropped. Dropped lines also
  // renew the time, so the sender has to pause for 2 seconds to be heard again.
  _lastNNChatMsg = now - _lastChatMessage < 2.0f ? _lastNNChatMsg + 1 : 0;
  _lastChatMessage = now;
  return _lastNNChatMsg < 3;
}

}  // namespace vexel

namespace vexel {

// ------------------------------------------------------------------ small services

void PlayerScript::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  const WorldHolderScript* world = Vexel::WHS.get();
  // With a gravity multiplier other than 1, a contact at any slope counts as flat. This method
  // only sets the flag and does not clear it.
  if (hit.normal.y > PlayerConfig::playerConfig().minJumpNormalY || (world != nullptr && world->gravityMul != 1))
    _isOnFlat = true;
  // For a unit normal, 0.5 means a surface tilted less than 60 degrees from level. A steeper
  // contact clears the footstep material.
  _footStepMaterial = hit.normal.y > 0.5f && hit.collider != nullptr
                          ? BlockScript::FloorUnder(*hit.collider, hit.point, hit.normal)
                          : nullptr;
}

void PlayerScript::DamageOther(Pawn& actor) {
  if (&actor == this) return;
  if (PlayerHud* hud = PlayerHud::current) hud->DamageShow();
  AssetBundle4* sounds = Vexel::ASS4.get();
  if (sounds == nullptr || sounds->damageSound.empty()) return;
  damageSource().PlayOneShot(sounds->damageSound[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds->damageSound.size())))]);
}

engine::AudioSource& PlayerScript::damageSource() {
  // The source is added on the first call that finds none; later calls find and reuse it.
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  return source != nullptr ? *source : gameObject().AddComponent<engine::AudioSource>();
}

bool PlayerScript::HasNoObstacle(const engine::Vector3& direction) {
  constexpr int kObstacleMask = 38657;  // layers 0, 8, 9, 10, 12 and 15
  // The direction is given relative to the character, so it is turned into world space before the
  // ray is cast.
  const engine::Vector3 turned = transform().rotation() * direction;
  const engine::Vector3 d = turned.magnitude() < 1e-5f ? engine::Vector3::zero : turned.normalized();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform().position() + engine::Vector3(0, 0.5f, 0), d, hit, 10, kObstacleMask))
    return true;
  // The ray reaches 10 units but only the first 2 matter: a wall at 1.5 blocks, one at 2 or beyond
  // does not.
  return hit.distance >= 2;
}

void PlayerScript::AEStopJump() { nextJump = Now(); }

void PlayerScript::DisableRigid(engine::SceneObject& bones) {
  for (engine::Collider* c : bones.GetComponentsInChildren<engine::Collider>(true)) engine::Object::Destroy(c);
}

PlayerPtr PlayerScript::nextMaster() {
  const std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
  // Tested before back() is read, which is undefined on an empty list. isNextMaster then answers
  // false.
  if (players.empty()) return nullptr;
  PlayerPtr next = players.back();
  for (const PlayerPtr& p : players)
    if (p && !p->IsMasterClient() && p->ID() < next->ID()) next = p;
  return next;
}

bool PlayerScript::isNextMaster() {
  const PlayerPtr next = nextMaster();
  return next && next->IsLocal;
}

}  // namespace vexel
