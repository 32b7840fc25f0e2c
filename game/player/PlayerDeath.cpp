// Death and kill credit: one client announces a death through the server and
// every client runs the same death on its copy of the victim, once; the local
// player's deaths and kills are told to the battle tasks and the battle.
#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/AssetBundle4.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/combat/StatTrack.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/PlayerSettings.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/player/FPSCamera.h"
#include "game/player/MyCharacterController.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/player/SmoothFollow.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {
// BecomeDead puts the character's own object on this layer, after RealDie has called ShowRagdoll.
constexpr int kDeadCharacterLayer = 18;
}

// Only announces the death. In a room the call goes through the server to every client, this one
// included, so the sender handles it in the same server order as the rest. Outside a room, or
// without a view, the handler runs directly with local info.
void PlayerScript::DieOnServer(int32_t killerId, bool headHit, int16_t weaponType, int16_t damage) {
  PhotonView* view = photonView();
  if (view != nullptr && InRoom()) {
    // The values follow the parameter order of SendDieViaServer, damage first and killer last,
    // which differs from the order of this method's own parameters.
    view->RPC("SendDieViaServer", PhotonTargets::AllViaServer,
              {Value(damage), Value(headHit), Value(weaponType), Value(killerId)});
  } else {
    SendDieViaServer(damage, headHit, weaponType, killerId, LocalInfo());
  }
}

void PlayerScript::SendDieViaServer(int16_t damage, bool headHit, int16_t weaponType, int32_t killerId,
                                    const PhotonMessageInfo& info) {
  // Several clients' announcements can arrive for one victim; the first one that kills makes the
  // later ones end here.
  if (dead) return;
  const double time = info.timestamp();
  const PlayerBattleView* battle = PlayerBattleView::current;
  const float protection = battle != nullptr ? battle->damegeDelay() : 0.0f;
  PlayerModeView* mode = PlayerModeView::current;
  // The message's own timestamp is judged, not its arrival time, so a late message from the
  // previous life cannot kill the new one. With a respawn at 100 and 3 seconds of protection, a
  // death stamped 102.5 is dropped and one stamped 103.5 passes. Without a mode only this time
  // test applies.
  const bool valid = SafeTimeDiff(time, respawnTimeStamp + protection) > 0 && (mode == nullptr || mode->ValidateDeath(time));
  if (!valid)
    Log::Warning("Death of view " + std::to_string(onlineId) + " from actor " + std::to_string(info.senderActor) +
                 " dropped: stamped before this life or round could be hurt");
  if (OwnsViewHere(info)) {
    // The victim's own client decided: every other client takes its word.
    if (!valid) return;
    // Only a local call overwrites health with the damage, and it does so before the damage is
    // applied on the next line.
    if (info.local) health = damage;
    ApplyDamageAndCheckHealth(damage, headHit, weaponType, killerId, info);
    return;
  }
  // The other copies keep no health decision of their own here: a valid announcement goes straight
  // to _Die.
  if (valid) _Die(killerId, headHit, weaponType, info);
}

// The local player's bonus counters and weapon experience when it made this kill.
void PlayerScript::CountKillOfTheLocalPlayer(PlayerBattleView& battle, PlayerModeView* mode, int32_t killerId,
                                             int16_t weaponType, bool headHit) {
  // Every client runs this for the same victim, which is `this`; only the client whose local
  // player has the killer's id gets past the check, so one kill is counted on one client.
  auto* me = dynamic_cast<PlayerScript*>(battle.localPlayer());
  if (me == nullptr || me->onlineId != killerId) return;
  // A suicide counts as a selfKill and nothing else: it gives no kill, headshot or streak, and no
  // weapon experience.
  if (me == this) {
    battle.AddBonus(BonusVariableType::selfKill);
    return;
  }
  battle.AddBonus(BonusVariableType::kills);
  // Warm-up holds back only the kill streak display; the kill, headshot and melee bonuses are
  // still added.
  if (mode == nullptr || !mode->warmup())
    if (PlayerHud* hud = PlayerHud::current) hud->UpdateKillStreakState();
  if (headHit) battle.AddBonus(BonusVariableType::headshots);
  if (const WeaponParamsObj* w = WeaponParamsOf(weaponType); w != nullptr && w->weaponGroup == WeaponGroup::melee)
    battle.AddBonus(BonusVariableType::nearFights);
  const GameParamsScript* params = Vexel::GPS.get();
  // A profile whose bonus table lacks the kill entry gives no experience.
  if (params != nullptr && params->bonusParams.size() > 2) me->AddWeaponExp(weaponType, params->bonusParams[2].experience);
}

// Gathers experience in CollectedWeaponExp for the local player only. Private rooms, unknown
// weapons, weapons above the player's level, and the melee and special groups add nothing.
void PlayerScript::AddWeaponExp(int weaponId, int experience) {
  if (weaponId < 0 || !isLocalPlayer()) return;
  const ObjectsHolderScript* root = Vexel::OH.get();
  if (root != nullptr && root->tempMap && root->tempMap->privateRoom()) return;
  const WeaponParamsObj* p = WeaponParamsOf(weaponId);
  const GameParamsScript* params = Vexel::GPS.get();
  if (p == nullptr) return;
  // The level index is one below the level compared here: with index 4, a weapon that needs level
  // 5 earns experience and one that needs level 6 does not.
  if (params != nullptr && p->needLevel() > params->playerLevelIndex + 1) return;
  if (p->weaponGroup == WeaponGroup::melee || p->weaponGroup == WeaponGroup::special) return;
  const bool doubled = params != nullptr && params->weaponExpX2();
  CollectedWeaponExp[weaponId] += doubled ? experience * 2 : experience;
}

void PlayerScript::SaveTrak() {
  for (const engine::Ref<WeaponScript>& w : _weaponSlots)
    if (w && w->trak) w->trak->Save();
}

// Change the alpha through this setter: it keeps the value within 0 to 1 and passes it to the HUD,
// which a direct write to _painAlpha would leave showing the old value.
void PlayerScript::set_painAlpha(float alpha) {
  _painAlpha = std::clamp(alpha, 0.0f, 1.0f);
  if (PlayerHud* hud = PlayerHud::current) hud->SetPainAlpha(_painAlpha);
}

// The vignette jumps up at once but fades gradually. With alpha 0.8, target 0.2, dt 0.02 and speed
// 5, the step is 0.1 and the new alpha is 0.74. Clamping the step to 1 stops a long frame from
// overshooting the target.
void PlayerScript::UpdatePainVignette(float dt) {
  const float target = _damageViggneteAlphaCurve.Evaluate(static_cast<float>(health));
  if (target >= _painAlpha) set_painAlpha(target);
  else set_painAlpha(_painAlpha + (target - _painAlpha) * std::clamp(dt * _damageAlphaLerpSpeed, 0.0f, 1.0f));
}

// Returns null when the character has no such child or the child has no camera, so callers have to
// check.
engine::VirtualCamera* PlayerScript::deadCamera() {
  engine::Transform* t = transform().Find("DeadCamera");
  return t != nullptr ? t->gameObject().GetComponent<engine::VirtualCamera>() : nullptr;
}

// Repeats the check for `dead` because RealDie has none: a second run would count the death again.
void PlayerScript::_Die(int32_t killerId, bool headHit, int16_t weaponType, const PhotonMessageInfo& info) {
  if (dead) return;
  RealDie(killerId, headHit, weaponType, info);
}

void PlayerScript::BecomeDead() {
  currentWeapon_ = -1;
  for (const char* part : {kBodySkinPath, "bones"})
    if (engine::Transform* t = transform().Find(part)) t->gameObject().SetActive(false);
  gameObject().set_layer(kDeadCharacterLayer);
}

// Runs the whole death on every client's copy. `mine` is taken once and guards the steps that
// belong to the victim's own client, so that they are not repeated on each of the others.
void PlayerScript::RealDie(int32_t killerId, bool headHit, int16_t weaponType, const PhotonMessageInfo& info) {
  PlayerBattleView* battle = PlayerBattleView::current;
  PlayerModeView* mode = PlayerModeView::current;
  Pawn* killerPawn = FindKillerPawn(battle, killerId);
  PlayerScript* killer = dynamic_cast<PlayerScript*>(killerPawn);
  NoteDeath(killerPawn, info);
  const bool mine = isLocalPlayer();
  if (mine) StopLocalLife(battle, mode, killerPawn);
  // Has to come before ChangeWeapon(-1) and BecomeDead: it drops the weapon named by
  // currentWeapon_, which BecomeDead sets to -1, and DropWeapon ignores a negative id.
  PutDownCombat(battle, mine);
  if (battle != nullptr) CountKillOfTheLocalPlayer(*battle, mode, killerId, weaponType, headHit);
  ChangeWeapon(-1);
  dead = true;
  std::fill(ShotsAtLifetime.begin(), ShotsAtLifetime.end(), 0);
  if (mine)
    FollowAfterDeath(killerPawn, killer);
  else
    ShowName(false);
  ShowRagdoll();
  BecomeDead();
  TryToLaunchHelmet(headHit);
  if (mode != nullptr) mode->PlayerBecomeDead(*this);
  CountDeath(battle);
  if (mode != nullptr) mode->PlayerKilled(*this, killer, weaponType, headHit, info.timestamp());
  if (battle != nullptr) ShowDeathFrag(*battle, killerPawn, killer, weaponType, headHit);
  deadTime = engine::Time::time();
  const GameMode gameMode = battle != nullptr ? battle->gameMode() : GameMode::shooter;
  if (mine) EndLocalLife(mode, killer, gameMode);
  AwaitRespawn(gameMode);
  std::vector<std::function<void()>> handlers;
  // The handlers are moved out before they run, so each fires for one death only, and a handler
  // that registers a new one adds to the fresh list instead of changing the one being walked.
  handlers.swap(OnDieEvent);
  for (auto& h : handlers) h();
}

// Looks the id up among the pawns first, then among the player characters. Null means no battle or
// an unknown killer, and the later steps accept that.
Pawn* PlayerScript::FindKillerPawn(PlayerBattleView* battle, int32_t killerId) {
  Pawn* killerPawn = battle != nullptr ? battle->FindPawnById(killerId) : nullptr;
  if (killerPawn == nullptr && battle != nullptr) {
    if (CombatCharacter* c = battle->FindPlayerById(killerId)) killerPawn = &c->pawn();
  }
  return killerPawn;
}

void PlayerScript::NoteDeath(Pawn* killerPawn, const PhotonMessageInfo& info) {
  const double now = DizuvoNetwork::time();
  // A stamp more than 3 seconds ahead of this client's network clock is replaced by the current
  // time: at 100, a stamp of 105 becomes 100 while 102 is kept. Old stamps are kept as they are.
  const double deathTime = SafeTimeDiff(info.timestamp(), now) > 3 ? now : info.timestamp();
  damageTaken = 0;
  deathInfo.LastKiller = engine::Ref<Pawn>(killerPawn);
  deathInfo.DeathTime = deathTime;
}

void PlayerScript::StopLocalLife(PlayerBattleView* battle, PlayerModeView* mode, Pawn* killerPawn) {
  if (health >= 1) health = 0;
  _activity = PlayerActivity::None;
  m_killstreakAvailable = true;  // the next life may take it again
  _weaponPickup.clear();
  if (auto* fps = gameObject().GetComponentInChildren<FPSCamera>(true); fps != nullptr && fps->follow)
    fps->follow->StopShaking();
  if (battle != nullptr) battle->ShowNames(true);
  if (mode != nullptr) mode->DropStuff(*this, _weaponPickup);
  if (PlayerHud* hud = PlayerHud::current) hud->CloseShop();
  if (engine::VirtualCamera* camera = deadCamera()) {
    camera->priority = 20;
    // With no known killer the target is emptied, so the camera keeps its direction and does not
    // hold on to the killer of an earlier death.
    _deadCameraTarget = killerPawn != nullptr ? engine::Ref<engine::Transform>(&killerPawn->transform()) : nullptr;
    if (_deadCameraTarget) camera->transform().LookAt(*_deadCameraTarget);
  }
  set_painAlpha(1);
}

void PlayerScript::PutDownCombat(PlayerBattleView* battle, bool mine) {
  // This concerns whoever is being watched, not just the local player: a spectator of the victim
  // loses the crosshair too.
  if (battle != nullptr && battle->viewer() == this)
    if (PlayerHud* hud = PlayerHud::current) hud->HideCrosshair();
  if (isOwnBot() && localBot != nullptr) localBot->Die();
  // Kept on every copy, since _SurvivalRespawn measures a remote revive request against this
  // place.
  _deathPos = transform().position();
  if (WeaponScript* held = weaponGOScript.get(); held != nullptr && held->sniper && (mine || !_view3face))
    held->SniperLeensHide(false);
  // Dropping a weapon creates a networked object, so only the victim's client does it; otherwise
  // each client would add its own copy to the world.
  if (mine) {
    LoseFlag(static_cast<int32_t>(NetworkObject::FlagState::dropped));
    DropWeapon(currentWeapon_);
  }
}

void PlayerScript::FollowAfterDeath(Pawn* killerPawn, PlayerScript* killer) {
  // An unknown killer, or one that is not a PlayerScript, also takes this branch; `killer` is then
  // null and _follow ends up empty.
  if (killerPawn != this) {
    _follow = engine::Ref<PlayerScript>(killer);
    SwapFollowTarget(killer);
    if (PlayerScript* f = _follow.get()) f->SetView(true);
  } else if (auto* fps = gameObject().GetComponentInChildren<FPSCamera>(true); fps != nullptr && fps->follow) {
    fps->follow->SetOwner(*this);  // one's own death: the camera stays with the body
  }
}

// Each client raises its own copy of the count, but only the client that controls the character
// publishes it: a bot's count goes into its owner's properties, the local player's into its own.
void PlayerScript::CountDeath(PlayerBattleView* battle) {
  facts.deadTimes += 1;
  if (isOwnBot()) {
    if (PlayerPtr o = owner()) o->CustomProperties.Set(Value("@d"), Value(facts.deadTimes));
    if (battle != nullptr) battle->SyncBot(*this);
  } else if (isLocalPlayer() && InRoom()) {
    // The owner's count has the last word: a count it published (with a kill)
    // while this death was on its way reaches the others after the death.
    engine::Hashtable count;
    count.Set(Value("@d"), Value(facts.deadTimes));
    DizuvoNetwork::SetPlayerCustomProperties(&count);
  }
}

void PlayerScript::ShowDeathFrag(PlayerBattleView& battle, Pawn* killerPawn, PlayerScript* killer, int16_t weaponType,
                                 bool headHit) {
  // The order of the tests matters. No pawn shows a GENERIC death and a pawn that is not a
  // PlayerScript shows as Bot, both without a killer; only a suicide or a player's kill shows the
  // real weapon type.
  if (killerPawn == nullptr)
    battle.ShowFrag(nullptr, *this, static_cast<int32_t>(WeaponType::GENERIC), headHit);
  else if (killerPawn == this)
    battle.ShowFrag(this, *this, weaponType, headHit);
  else if (killer == nullptr)
    battle.ShowFrag(nullptr, *this, static_cast<int32_t>(WeaponType::Bot), headHit);
  else
    battle.ShowFrag(killer, *this, weaponType, headHit);
  battle.KilledPlayerFull(killer, *this, weaponType);
}

void PlayerScript::EndLocalLife(PlayerModeView* mode, PlayerScript* killer, GameMode gameMode) {
  if (gameMode != GameMode::cooperative)
    for (engine::SceneObject* item : engine::SceneObject::FindGameObjectsWithTag("ThisPlayerItem"))
      item->SendMessage("OwnerIsDead", engine::SendMessageOptions::DontRequireReceiver);
  DropBattleWeapons();
  Tell("PlayerDie", nullptr, true, true);
  if (isDriveTransport && transportToDriveScript != nullptr) transportToDriveScript->ExitDrive(onlineId);
  if (mode != nullptr) mode->YouDied();
  // The flag is added with OR so that highlighting already set on the killer stays.
  if (killer != nullptr) killer->set_HighlightingFlags(killer->HighlightingFlags() | PlayerScript::killer);
}

// Weapons picked up in the battle are not the player's own: they go with the life.
// A rented weapon whose time ran out during the battle is still the player's.
void PlayerScript::DropBattleWeapons() {
  const GameParamsScript* params = Vexel::GPS.get();
  if (params == nullptr) return;
  for (FastInventar& slot : _inventory) {
    if (slot.Type != InventarType::weapons || slot.Num < 0) continue;
    const auto& expiry = params->inventarWeaponsExpireTime;
    // Zero in the table marks a weapon the profile does not have. If entry 7 is 0, a slot holding
    // weapon 7 is emptied; a past, non-zero time keeps the slot, and so does an id beyond the
    // table's end.
    if (static_cast<size_t>(slot.Num) < expiry.size() && expiry[static_cast<size_t>(slot.Num)] == 0)
      slot = FastInventar::NONE;
  }
}

// Runs for every copy, not only the local player's. The wait is 4 seconds, or in the co-operative
// mode 30 seconds, cut to 10 while the local profile's VIP time lasts.
void PlayerScript::AwaitRespawn(GameMode gameMode) {
  float wait = 4.0f;
  if (gameMode == GameMode::cooperative) {
    const bool vip = Vexel::GPS && Vexel::GPS->vipEnd - engine::Time::time() > 0;
    wait = vip ? 10.0f : 30.0f;
  }
  nextRespawnTime = engine::Time::time() + wait;
  _aimMode = false;
  // Aiming is switched off by writing the field directly, so the field of view is put back here to
  // the player's setting.
  if (engine::Transform* eye = CameraTransform())
    if (auto* camera = eye->gameObject().GetComponent<engine::VirtualCamera>(); camera != nullptr && Vexel::GPS)
      camera->fieldOfView = static_cast<float>(Vexel::GPS->settings().FieldOfView);
  if (auto* c = _characterController.get()) c->TransitionToState(MyCharacterController::CharacterState::Dead);
}

void PlayerScript::LoseFlag(int32_t state) {
  if (PlayerModeView* mode = PlayerModeView::current) mode->LoseFlag(*this, state);
}

// Sends a named message to the root object, the battle's controller, or both. A null `arg` calls
// the form without an argument, and a missing root, battle or controller is skipped quietly.
void PlayerScript::Tell(std::string_view message, const Value* arg, bool toRoot, bool toBattle) {
  const auto quiet = engine::SendMessageOptions::DontRequireReceiver;
  if (toRoot && Vexel::OH) {
    engine::SceneObject& root = Vexel::OH->gameObject();
    arg != nullptr ? root.BroadcastMessage(message, *arg, quiet) : root.BroadcastMessage(message, quiet);
  }
  PlayerBattleView* battle = PlayerBattleView::current;
  engine::SceneObject* controller = toBattle && battle != nullptr ? battle->controllerObject() : nullptr;
  if (controller != nullptr)
    arg != nullptr ? controller->SendMessage(message, *arg, quiet) : controller->SendMessage(message, quiet);
}

void PlayerScript::YouKilledMonster(const Value& monster, int32_t) {
  // Monsters count in `kills` and players in `frags`; the two are kept apart.
  facts.kills += 1;
  const Value self(handle());
  Tell("KilledMonster", &self, false, true);
  if (isLocalPlayer()) Tell("MonsterDeadByMe", &monster, true, false);
}

void PlayerScript::YouKilledPlayerFull(int32_t, int32_t victimId, int16_t weaponType, bool headHit) {
  facts.frags += 1;
  Tell("KilledPlayer", nullptr, false, true);
  PlayerBattleView* battle = PlayerBattleView::current;
  CombatCharacter* found = battle != nullptr ? battle->FindPlayerById(victimId) : nullptr;
  auto* victim = dynamic_cast<PlayerScript*>(found);
  if (isLocalPlayer()) {
    // The victim may no longer be found by its id. The mode is then not told, while the frag, the
    // message and the sound still go ahead.
    if (PlayerModeView* mode = PlayerModeView::current; mode != nullptr && victim != nullptr)
      mode->PlayerDeadByMe(*victim, victim->deathInfo.DeathTime);
    // Receivers get three values in a fixed order: the victim's handle, or an empty value if it
    // was not found, the weapon type as a short, and the headshot flag.
    const Value kill(engine::ValueArray{victim != nullptr ? Value(victim->handle()) : Value(), Value::Short(weaponType),
                                        Value(headHit)});
    Tell("PlayerDeadByMe", &kill, true, false);
    if (WeaponScript* held = weaponGOScript.get(); held != nullptr && weaponType >= 0) held->PlayerDeadByMe();
    SynhronizePlayer();
    if (const AssetBundle4* sounds = Vexel::ASS4.get()) {
      const AssetBundle4::Clip& clip = headHit ? sounds->killHeadshotSound : sounds->killSound;
      if (clip) Vexel::PlayClip(clip, 1, 1);
    }
  }
  if (isOwnBot() && localBot != nullptr) localBot->YouKilledPlayerFull(victim, weaponType, headHit);
  if (viewType == 0 && bot) {
    // A bot's frags travel in its owner's properties, as its deaths do in CountDeath, and are
    // written before SyncBot is called.
    if (PlayerPtr o = owner()) o->CustomProperties.Set(Value("@f"), Value(facts.frags));
    if (battle != nullptr) battle->SyncBot(*this);
  }
}

}  // namespace vexel
