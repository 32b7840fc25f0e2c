/*
 * Supplies the default behaviour of a game mode and the adapter through which player characters
 * reach it. A character talks to the PlayerModeView interface; the adapter passes each question to
 * the mode's overridable hooks, so a mode changes the rules by overriding them. Awake copies the
 * settings and the hud from the global objects, and BattleUpdate then drives the per-frame work.
 * Most methods look up the battle controller when called and do nothing, or give a neutral answer,
 * while it is absent.
 */
#include "game/battle/GameTypeControllerBase.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/net/DizuvoNetwork.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleTransports.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonView.h"
#include "game/world/WorldHolderScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// What a player character asks of the mode, answered by the mode's hooks.
class ModeViewAdapter : public PlayerModeView {
 public:
  // The mode owns this adapter, so the plain reference stays valid for the adapter's whole life.
  explicit ModeViewAdapter(GameTypeControllerBase& mode) : mode_(mode) {}

  // The local player's own character: tell it the match's time.
  void PlayerInstantiated(PlayerScript& character) override { mode_.PlayerInstantiated(character); }
  void HudDisplay(bool dead) override { mode_.HudDisplay(dead); }
  bool CanMove() override { return mode_.CanMove(); }
  // The profile's fast inventory; the checks of each slot come with the default rules.
  FastInventory MakeInventory() override { return mode_.MakeInventory(); }
  // A negative team asks for the mode's teamless choice. If the mode has no place, the battle
  // camera's position stands in, and the origin is the last resort, so the caller gets a usable
  // position in every case. Only the turn about the vertical axis is returned.
  std::pair<engine::Vector3, float> respawnPlace(int32_t team) override {
    engine::Transform* place = team >= 0 ? mode_.respawnPlaceForTeam(team) : mode_.respawnPlace();
    if (place == nullptr && Vexel::BCS) place = Vexel::BCS->battleCamera_.get();
    if (place == nullptr) {
      engine::Log::Error("No respawn place: the character respawns at the origin");
      return {engine::Vector3(), 0.0f};
    }
    return {place->position(), place->eulerAngles().y};
  }
  void LocalPlayerRespawn() override { mode_.LocalPlayerRespawn(); }
  // Keeps the two lowest bits only, so the result is 0 to 3: a policy of 6 becomes 2. The unsigned
  // cast makes a negative policy mask predictably, -1 becoming 3.
  int restorePolicy() override { return static_cast<int>(static_cast<uint32_t>(mode_.restorePolicy) & 3u); }
  // Turns actor ids into players; an id that finds nobody arrives as null, which the default rule
  // refuses.
  bool CanSenderRestoreInventory(int32_t sender, int32_t owner) override {
    return mode_.CanSenderRestoreInventory(PhotonPlayer::Find(sender).get(), PhotonPlayer::Find(owner).get());
  }
  bool CanDropWeapon(int32_t weaponId) override { return mode_.CanDropWeapon(weaponId); }
  bool canUseKillstreak() override { return mode_.canUseKillstreak(); }
  int weaponDropLimit() override { return mode_.WeaponDropLimit(); }
  int FindSlotForItem(const FastInventar& item) override { return mode_.FindSlotForItem(item); }
  // The caller's limit is ignored; the mode's answer depends on the item alone.
  int MaxUseCnt(int item, int /*limit*/) override { return mode_.MaxUseCnt(item); }
  bool shouldClearInventorySlot() override { return mode_.shouldClearInventorySlot(); }
  bool canSpendInventarItems() override { return mode_.canSpendInventarItems(); }
  bool ValidateDamage(Pawn* killer, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                      const engine::Vector3& damagePos, double time) override {
    return mode_.ValidateDamage(killer, weaponType, damage, fromPos, damagePos, time);
  }
  bool ValidateDeath(double time) override { return mode_.ValidateDeath(time); }
  bool canRespawn() override { return mode_.canRespawn(); }
  bool isRagdollAutodestroyEnabled() override { return mode_.IsRagdollAutodestroyEnabled(); }
  bool autoRespawn() override { return mode_.autoRespawn(); }
  void PlayerBecomeDead(PlayerScript& character) override { mode_.PlayerBecomeDead(character); }
  void PlayerKilled(PlayerScript& victim, PlayerScript* killer, int32_t weaponType, bool headHit,
                    double time) override {
    mode_.PlayerKilled(victim, killer, weaponType, headHit, time);
  }
  void YouDied() override { mode_.YouDied(); }
  bool warmup() override { return mode_.isWarmup(); }
  // The death's time is tested first, so a kill the mode does not count to the current round never
  // reaches its hook.
  void PlayerDeadByMe(PlayerScript& victim, double deathTime) override {
    if (mode_.CheckActionCurrentRound(deathTime)) mode_.PlayerDeadByMe(victim);
  }
  void DropStuff(PlayerScript& character, const std::map<int, std::string>& weaponPickup) override {
    mode_.DropStuff(character, weaponPickup);
  }
  void LoseFlag(PlayerScript& character, int32_t state) override { mode_.LoseFlag(character, state); }
  void LocalCharacterDestroyed() override { mode_.ClearAllTemporaryItems(); }

 private:
  GameTypeControllerBase& mode_;
};

}  // namespace

// The adapter only stores the reference, so handing it the mode during construction calls nothing
// on a half-built object.
GameTypeControllerBase::GameTypeControllerBase() : playerModeView_(std::make_unique<ModeViewAdapter>(*this)) {}
GameTypeControllerBase::~GameTypeControllerBase() {
  // The global view is cleared only if it is this mode's own. A mode that has already put its view
  // there keeps it when the old one is destroyed afterwards.
  if (PlayerModeView::current == playerModeView_.get()) PlayerModeView::current = nullptr;
}

// Settings are copied once, so later changes to the profile do not reach these fields from here;
// without a profile they keep their initial values. InternalAwake runs last, so a derived mode
// finds the settings and the hud in place.
void GameTypeControllerBase::Awake() {
  if (Vexel::GPS) {
    const PlayerConfig& config = Vexel::GPS->playerConfig;
    _hpRegenAmount = static_cast<int32_t>(config.regenHp);
    _regenDelay = config.regenDelay;
    _regenFreq = config.regenfrequency;
    _shoppingTime = config.shoppingTime;
  }
  if (Vexel::BCS) hud = Vexel::BCS->hud;
  if (hud != nullptr) hud->SetTimerVisible(false);
  InternalAwake();
}

BattleControllerScript* GameTypeControllerBase::Controller() const {
  // A controller on the same object wins over the global one, so the mode works with its own
  // battle. The const_cast is needed because the component lookup is not const.
  if (auto* own = const_cast<GameTypeControllerBase*>(this)->gameObject().GetComponent<BattleControllerScript>())
    return own;
  return Vexel::BCS.get();
}

// Asks the mode set on the global controller, and answers false when there is none.
bool GameTypeControllerBase::alwaysShowNames() {
  return Vexel::BCS && Vexel::BCS->gameTypeController_ != nullptr && Vexel::BCS->gameTypeController_->showNames();
}

void GameTypeControllerBase::EndGame(bool isKnown, EndGameType inegt) {
  // An outcome that is not known counts as lost, whatever type was passed along.
  if (BattleControllerScript* bcs = Controller()) bcs->EndGame(isKnown ? inegt : EndGameType::lose);
}

// Regeneration also runs during warm-up and is measured in network time; only LegacyUpdate waits
// for the warm-up to end. InternalUpdate comes first, so a warm-up it ends already lets
// LegacyUpdate run in the same call.
void GameTypeControllerBase::BattleUpdate() {
  InternalUpdate();
  RegenerateHealth(DizuvoNetwork::time());
  if (!_warmup) LegacyUpdate();
}

void GameTypeControllerBase::TransportRespawnTick() {
  const float now = engine::Time::time();
  if (!(now - lastCheckTransportTime > lastCheckTransportDeltaTime) || !DizuvoNetwork::isMasterClient()) return;
  // Stamped before the lookups below, so a missing hook is reported once per interval and not on
  // each frame. Clients that are not master return before this and leave the stamp alone.
  lastCheckTransportTime = now;
  BattleControllerScript* bcs = Controller();
  BattleTransports* points = BattleTransports::current;
  if (bcs == nullptr || !bcs->NO || !Vexel::WHS) return;
  if (points == nullptr) {
    engine::Log::MissingHook("BattleTransports", "current");
    return;
  }
  std::vector<float>& lastDie = Vexel::WHS->transportLastDieTime;
  // The two lists may differ in length; the shorter one bounds the loop, so the index is valid in
  // both.
  const int32_t count = std::min<int32_t>(points->PointCount(), static_cast<int32_t>(lastDie.size()));
  for (int32_t p = 0; p < count; ++p) {
    if (!points->PointExists(p)) continue;
    // A reference into the world's shared list, so the reset below is kept for later checks.
    float& died = lastDie[static_cast<size_t>(p)];
    if (points->Serves(p)) continue;
    // A still-occupied mark whose vehicle is gone no longer holds.
    if (died > now) died = 0;
    const std::optional<float> delay = points->RespawnSeconds(p);
    // A vehicle lost at 100 with a delay of 30 is requested once the time passes 130. A mark reset
    // to 0 makes the whole running time count: at 50 the same delay is already over. A point
    // without a delay is never requested.
    if (delay && now - died > *delay) bcs->NO->RequestToRespawnTransport(p);
  }
}

void GameTypeControllerBase::ClearAllTemporaryItems() {
  const PlayerPtr me = DizuvoNetwork::player();
  for (engine::SceneObject* item : engine::SceneObject::FindGameObjectsWithTag("ThisPlayerItem")) {
    PhotonView* view = item->GetComponent<PhotonView>();
    // An item without a network view exists on this client alone and is destroyed directly. One
    // with a view must go through the network, and only for its owner, so other players' items
    // stay; with no local player, all networked ones stay.
    if (view == nullptr) {
      engine::Object::Destroy(item);
    } else if (me && view->OwnerActorNr() == me->ID()) {
      DizuvoNetwork::Destroy(view);
    }
  }
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  for (PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* character = row->ps.get();
    if (character == nullptr) continue;
    if (character->_ragdollAutoDestroy) character->_ragdollAutoDestroy->ManualDeactivate();
    // Ragdolls are put away for every character, but dropped weapons and the pickup block concern
    // only those of view type 0.
    if (character->viewType == 0) {
      character->DestroyDroppedWeapons();
      character->BlockWeaponAutopickup(2);
    }
  }
}

void GameTypeControllerBase::DisplayPoint(const engine::Vector3& position, int32_t index, int32_t type) {
  const BattleControllerScript* bcs = Controller();
  engine::Camera* camera = bcs != nullptr ? bcs->GetCamera() : nullptr;
  // The hud is set in Awake, so points asked for earlier are dropped.
  if (camera == nullptr || hud == nullptr) return;
  hud->AddPoint(position, camera->WorldToScreenPoint(position), index, type);
}

// Graves that no longer exist are skipped, so the result can be shorter than the list and its
// indexes need not match. Without a camera it is empty.
std::vector<engine::Vector3> GameTypeControllerBase::DisplayGravePoints() {
  std::vector<engine::Vector3> out;
  const BattleControllerScript* bcs = Controller();
  engine::Camera* camera = bcs != nullptr ? bcs->GetCamera() : nullptr;
  if (camera == nullptr) return out;
  for (const auto& grave : bcs->playersRIP)
    if (grave) out.push_back(camera->WorldToScreenPoint(grave->transform().position()));
  return out;
}

void GameTypeControllerBase::HudDisplay(bool dead) {
  if (hud != nullptr) hud->HudDisplay(dead);
}

void GameTypeControllerBase::HighlightTeamPlayers(int32_t team, bool isHighlighted) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  for (PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* character = row->ps.get();
    if (character == nullptr || character->type == 0 || character->facts.team != team) continue;
    const int32_t flags = character->HighlightingFlags();
    // Only the ally bit changes; highlighting set for other reasons survives both switching on and
    // off.
    character->set_HighlightingFlags(isHighlighted ? (flags | PlayerScript::ally) : (flags & ~PlayerScript::ally));
  }
}

float GameTypeControllerBase::ShoppingTime() { return _shoppingTime; }

bool GameTypeControllerBase::CanDropWeapon(int32_t weaponId) { return Vexel::IS && Vexel::IS->DroppableWeapon(weaponId); }

int32_t GameTypeControllerBase::MaxUseCnt(int32_t num) {
  // The negative test must come before the cast, which would turn -1 into a huge index. An unknown
  // number, an empty entry and an item without counts all give 0; otherwise the first count is the
  // answer.
  if (!Vexel::IS || num < 0 || static_cast<size_t>(num) >= Vexel::IS->itemDesc.size()) return 0;
  const auto& item = Vexel::IS->itemDesc[static_cast<size_t>(num)];
  return item && !item->maxUseCnt.empty() ? item->maxUseCnt[0] : 0;
}

// By default only the owner may restore an inventory, and an unknown player on either side means
// no.
bool GameTypeControllerBase::CanSenderRestoreInventory(const PhotonPlayer* sender, const PhotonPlayer* owner) {
  return sender != nullptr && owner != nullptr && sender->ID() == owner->ID();
}

// Zero-based position of the local player in the list as it currently stands; nothing is sorted
// here. The third row gives 2. A player who is not found gets the last row, 4 of five, and an
// empty list gives -1, the same as no controller.
int32_t GameTypeControllerBase::RatingPlace() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return -1;
  const auto& rows = bcs->playersInfo;
  if (bcs->ps) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->onlineId == bcs->ps->onlineId) return static_cast<int32_t>(i);
  }
  return static_cast<int32_t>(rows.size()) - 1;
}

void GameTypeControllerBase::OnPhotonDisconnected() {
  // The warm-up stays set, so the rejoin restarts it.
  if (!_warmup) return;
  engine::Log::Info("Stop warmup cause disconnect");
  if (warmupTaskStarted_) StopRoutine(warmupTask_);
  // Clearing the flag keeps a second disconnect from stopping the same routine again.
  warmupTaskStarted_ = false;
}

bool GameTypeControllerBase::IsFriend(Pawn& aimat, Pawn& playerScript) {
  // Equal team numbers mean friendship only in the teams mode; in other modes two pawns with the
  // same number are not friends.
  return Vexel::BCS && Vexel::BCS->gameMode_ == GameMode::teams && aimat.getTeam() == playerScript.getTeam();
}

// The local player's own character: tell it the match's time.
void GameTypeControllerBase::PlayerInstantiated(PlayerScript& character) {
  PhotonView* view = character.photonView();
  const PlayerPtr owner = character.owner();
  // Bots are left out because their views can belong to this client too, and would otherwise
  // repeat the request.
  if (view == nullptr || !view->isMine() || !owner || character.bot) return;
  if (Vexel::BCS && Vexel::BCS->NO) Vexel::BCS->NO->SendMeGameParams();
}

void GameTypeControllerBase::PostWarmUp() {
  // The master client does not ask; the others request the parameters once the warm-up is over.
  if (Vexel::BCS && Vexel::BCS->NO && !DizuvoNetwork::isMasterClient()) Vexel::BCS->NO->SendMeGameParams();
}

// Null while there is no world or it has no camera position, so callers must check.
engine::Transform* GameTypeControllerBase::GetNoViewerCameraTransform() {
  WorldHolderScript* world = Vexel::WHS.get();
  return world != nullptr ? world->battleCameraPos.get() : nullptr;
}

}  // namespace vexel
