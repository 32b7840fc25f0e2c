/*
 * Runs one character on a client: the player's own, a copy of someone else's, or a bot. Start
 * settles its role, view and first life; from then on Update drives the own character, while
 * copies glide toward the position last read from the state stream. Respawns, teleports and weapon
 * changes travel as remote calls. A respawn sent here and one received meet in ApplyRespawn, which
 * ends in Spawn, and weapon switches meet in _ChangeWeapon, which keeps the weapon id, the held
 * object and the broadcast setup code in step.
 */
#include "game/player/PlayerScript.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/CombatHud.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/NetTypes.h"
#include "game/net/PhotonStream.h"
#include "game/net/RoomInfo.h"
#include "game/player/MyCharacterController.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/world/MapCharacter.h"
#include "game/world/WeaponModelParts.h"
#include "game/world/WorldHolderScript.h"

ENGINE_MESSAGES_TABLE(vexel::PlayerScript, OnPhotonInstantiate, ApplyDamage, ApplyFlash, ApplyConfig)

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Quaternion;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;

namespace {

// Logs a missing battle and still returns null, so callers must check. Code for which a missing
// battle is normal reads PlayerBattleView::current directly and logs nothing.
PlayerBattleView* Battle() {
  if (PlayerBattleView::current == nullptr) Log::MissingHook("PlayerBattleView", "current");
  return PlayerBattleView::current;
}
PlayerModeView* Mode() {
  if (PlayerModeView::current == nullptr) Log::MissingHook("PlayerModeView", "current");
  return PlayerModeView::current;
}

// The mode's inventory for a new life without a mode controller: the base defaults.
FastInventory BaseInventory() {
  FastInventory inv;
  // Filled first, so that slots not named below are empty and not left undefined.
  inv.fill(FastInventar::NONE);
  inv[0] = {InventarType::weapons, 5};
  inv[1] = {InventarType::weapons, 0};
  inv[2] = {InventarType::weapons, 16};
  inv[3] = {InventarType::items, 0};
  inv[4] = {InventarType::items, 1};
  inv[5] = {InventarType::weapons, 18};
  return inv;
}

FastInventory EmptyInventory() {
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  return inv;
}

// Null for a negative id, an id past the catalogue, or while there is no catalogue. IsWeaponId
// rests on this, so without a catalogue no weapon id is accepted.
const WeaponParamsObj* WeaponParams(int id) {
  InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr || id < 0 || id >= catalogue->WeaponCount()) return nullptr;
  return catalogue->weaponParams[static_cast<size_t>(id)].get();
}

bool IsWeaponId(int id) { return WeaponParams(id) != nullptr; }

int DecodeWeaponCode(std::string_view field) {
  auto& decode = FastInventar::links().decodeServerCode;
  if (!decode) {
    Log::MissingHook("FastInventar", "decodeServerCode");
    // An id no weapon has: a setup code then fails SetupCode, and a change to it ends with empty
    // hands.
    return -1;
  }
  return decode(field);
}

bool InsideMap(const Vector3& p) {
  if (!Vector3::IsFinite(p)) return false;
  WorldHolderScript* world = Vexel::WHS.get();
  // Without a known map size only the finite check above applies.
  if (world == nullptr || world->sizeX <= 0) return true;
  constexpr float widen = 8.0f;
  // A map 100 wide accepts x from -8 to 108.
  return p.x >= -widen && p.y >= -widen && p.z >= -widen && p.x <= world->sizeX + widen &&
         p.y <= world->sizeY + widen && p.z <= world->sizeZ + widen;
}

float Now() { return engine::Time::time(); }

}  // namespace

// ------------------------------------------------------------------ remote call rules

ArgRule PlayerScript::RespawnPlace() {
  return ArgRule::Of(engine::ValueType::Vector3).And("inside the map", [](const Value& v, const MessageContext&) {
    const Vector3* p = v.TryGet<Vector3>();
    return p != nullptr && InsideMap(*p);
  });
}
ArgRule PlayerScript::Yaw() { return ArgRule::Float(0.0, 360.0); }
ArgRule PlayerScript::SetupCode() {
  // The tests run from cheap to costly: length, the "-" of empty hands, the shape of the text, and
  // last whether its first field names a weapon in the catalogue.
  return ArgRule::Text(CharacterState::kMaxSetupLength).And("a weapon setup", [](const Value& v, const MessageContext&) {
    const std::string* s = v.AsString();
    if (s == nullptr) return false;
    if (*s == "-") return true;
    if (!SetupShapeOk(*s)) return false;
    // When there is no semicolon, find gives npos and substr takes the whole text.
    return IsWeaponId(DecodeWeaponCode(std::string_view(*s).substr(0, s->find(';'))));
  });
}

const RpcMethodTable& PlayerScript::RpcMethods() const {
  // Built once, at the first call, and shared by all characters. The checks inside must therefore
  // work on the component they are handed and not on the character that happened to build the
  // table.
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = Pawn::RpcMethods();
    const SenderRule ownerOrMaster = SenderRule::ViewOwner() || SenderRule::Master();
    // A living character's owner may not respawn it elsewhere: that is a teleport.
    t.push_back(Checked(VEXEL_RPC(PlayerScript, _Respawn, ownerOrMaster, {RespawnPlace(), Yaw()}),
                        [](engine::Component& self, const ValueArray&, const PhotonMessageInfo& info) -> std::string {
                          const PlayerBattleView* battle = PlayerBattleView::current;
                          auto& character = static_cast<PlayerScript&>(self);
                          const bool betweenRounds =
                              battle != nullptr && (battle->inRestartState() || character.JustBetweenRounds());
                          // An empty text accepts the call and a filled one is the reason for
                          // refusing it. Calls that came from this client pass without the life
                          // check.
                          if (info.local || character.RespawnAllowed(betweenRounds)) return {};
                          return "a respawn of a living character";
                        }));
    t.push_back(VEXEL_RPC(PlayerScript, _Restart, ownerOrMaster, {RespawnPlace(), Yaw()}));
    // The place must lie inside the map, but the angles need only be finite, as any turn is a
    // valid one.
    t.push_back(VEXEL_RPC(PlayerScript, _Teleport, SenderRule::ViewOwner(),
                          {RespawnPlace(), ArgRule::Of(engine::ValueType::Vector3).And(
                                               "finite", [](const Value& v, const MessageContext&) {
                                                 const Vector3* e = v.TryGet<Vector3>();
                                                 return e != nullptr && Vector3::IsFinite(*e);
                                               })}));
    t.push_back(VEXEL_RPC(PlayerScript, _ChangedWeapon, SenderRule::ViewOwner(), {SetupCode()}));
    t.push_back(VEXEL_RPC(PlayerScript, _CreateRechargeSound, SenderRule::ViewOwner(), {ArgRule::Int()}));
    t.push_back(VEXEL_RPC(PlayerScript, _InspectWeapon, SenderRule::ViewOwner()));
    t.push_back(VEXEL_RPC(PlayerScript, _RcvInput, SenderRule::ViewOwner(), {ArgRule::Int()}));
    t.push_back(VEXEL_RPC(PlayerScript, _ChatMessage, SenderRule::ViewOwner(), {ArgRule::Text(256)}));
    t.push_back(VEXEL_RPC(PlayerScript, _ChatTeamMessage, SenderRule::ViewOwner(), {ArgRule::Text(256), ArgRule::Int()}));
    t.push_back(VEXEL_RPC(PlayerScript, _PlayerDressSkin, SenderRule::ViewOwner(), {SkinRule(), ClothesRule()}));
    t.push_back(VEXEL_RPC(PlayerScript, _CreateShotMin, SenderRule::ViewOwner()));
    t.push_back(VEXEL_RPC(PlayerScript, _CreateEmptyClipEvent, SenderRule::ViewOwner(), {ArgRule::Int()}));
    t.push_back(VEXEL_RPC(PlayerScript, _UseItemMagic, SenderRule::ViewOwner(), {ItemNumber()}));
    AddDamageRpcs(t);
    AddDropRpcs(t);
    return t;
  }();
  return table;
}

double PlayerScript::SafeTimeDiff(double a, double b) { return SafeServerTimeDiff(a, b); }
const WeaponParamsObj* PlayerScript::WeaponParamsOf(int weaponId) { return WeaponParams(weaponId); }

// ------------------------------------------------------------------ roles

PlayerPtr PlayerScript::owner() {
  // The answer is kept after the first success, so the roles below are worked out once. Until then
  // each call tries again, and callers must be ready for null.
  if (_owner) return _owner;
  PhotonView* view = photonView();
  if (view == nullptr) return nullptr;
  const ValueArray* data = view->instantiationData();
  // Two or more creation values with a text in the second mark a bot, and that text is its index
  // in the battle.
  if (data != nullptr && data->size() >= 2) {
    if (const std::string* index = (*data)[1].AsString(); index != nullptr) {
      if (PlayerBattleView* battle = Battle()) _owner = battle->FindBot(*index);
    }
    bot = _owner != nullptr;
  }
  // A player's character, or a bot whose record was not found, takes the network view's owner.
  if (!_owner) _owner = view->owner();
  if (!_owner) return nullptr;
  // The two can differ: type follows the owner record and viewType follows who runs the view.
  type = _owner->IsLocal ? 0 : 1;
  viewType = view->isMine() ? 0 : 1;
  return _owner;
}

std::string PlayerScript::playerName() {
  PlayerPtr o = owner();
  return o ? o->NickName() : std::string();
}

int32_t PlayerScript::avaId() const { return AvaIdOf(facts.profileCustom, 0); }
int32_t PlayerScript::titulId() const { return TitulIdOf(facts.profileCustom); }
int32_t PlayerScript::maxHealth() const { return PlayerConfig::playerConfig().maxHealth; }

void PlayerScript::ChangeQuality() {
  if (localBot != nullptr) localBot->ChangeQuality();
}

// The sources are tried in order of who moves the character: the bot's brain, the own character's
// motor, the speed RemoteMotion worked out for a copy, and last the plain controller. Without any
// of them the answer is zero.
Vector3 PlayerScript::getVelocity() {
  if (isOwnBot() && localBot != nullptr) return localBot->globalVelocity();
  if (const auto* motor = _characterMotor.get()) return motor->BaseVelocity;
  if (type != 0) return _currentVelocity;
  if (auto* c = gameObject().GetComponent<engine::CharacterController>()) return c->velocity();
  return Vector3::zero;
}

bool PlayerScript::InRoom() const { return DizuvoNetwork::room() != nullptr; }

// Stands in for the message data when a handler is called directly. The local mark lets ReadState
// and _ChangedWeapon tell such a call from a received one. Without a network player the sender's
// number keeps its default.
PhotonMessageInfo PlayerScript::LocalInfo() const {
  PhotonMessageInfo info(DizuvoNetwork::player(), DizuvoNetwork::ServerTimestamp(), nullptr);
  info.local = true;
  if (info.sender) info.senderActor = info.sender->ID();
  return info;
}

// ------------------------------------------------------------------ lifecycle

void PlayerScript::OnPhotonInstantiate(const Value& value) {
  const PhotonMessageInfo* info = value.TryGetCustom<PhotonMessageInfo>();
  if (PhotonView* view = photonView(); view != nullptr && view->synchronization == ViewSynchronization::Unreliable)
    view->synchronization = ViewSynchronization::ReliableDeltaCompressed;
  if (PlayerModeView* mode = Mode()) mode->PlayerInstantiated(*this);
  // Never pooled: a reused copy would keep the last owner's record and state.
  if (auto pool = std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool())) {
    pool->ClearDont(gameObject());
    // The pool hands the object to this function at its end instead of keeping it.
    pool->Dont(gameObject(), [](engine::SceneObject& o) { OnPlayerPhotonDestroy(o); });
  }
  // Lets code that has just the network player find its character.
  if (PlayerPtr o = owner()) o->TagObject = Value(handle());
  PhotonView* view = photonView();
  // Goes by the mere presence of creation data, while bot is set when owner() finds the bot's
  // record.
  checkIsBot = view != nullptr && view->instantiationData() != nullptr;
  if (checkIsBot && info != nullptr) InstantiationTimestamp = info->timestamp();
  // Every client, and every later joiner from the room's cache, learns when the own character came.
  if (!checkIsBot && isLocalPlayer() && view != nullptr && view->isMine()) {
    const PlayerPtr o = owner();
    const Value* sig = o ? o->CustomProperties.Find(Value("sig")) : nullptr;
    if (const std::string* text = sig != nullptr ? sig->AsString() : nullptr)
      if (PlayerBattleView* battle = Battle()) battle->SaveSkinsSignature(*text);
  }
}

void PlayerScript::OnPlayerPhotonDestroy(engine::SceneObject& go) { engine::Object::Destroy(&go); }

void PlayerScript::Init() {
  // Start calls this too, so a call made before it must not attach the brain or the motor a second
  // time.
  if (initialized_) return;
  initialized_ = true;
  // Fills bot, type and viewType ahead of the role checks that follow.
  owner();
  if (isOwnBot()) {
    auto& attach = playerLinks().attachBot;
    if (attach) {
      localBot = attach(*this);
    } else {
      Log::MissingHook("PlayerLinks", "attachBot");
    }
  }
  if (isLocalPlayer()) AttachMotor();
  // The look pivot is the main camera's parent, whatever its name in the template.
  const engine::Transform* eye = CameraTransform();
  // Without a camera, or with one that has no parent, there is no pivot and no shoot-at point
  // either.
  if (engine::Transform* pivot = eye != nullptr ? eye->parent() : nullptr) {
    _cameraParentCached = pivot;
    _camPos = pivot->localPosition();
    // A child of the pivot, so it turns with the look.
    ShootAtTransform = &engine::SceneObject::Create("shootAtGO", pivot).transform();
  }
}

void PlayerScript::Start() {
  // Guards against a second start; Update does nothing until this has run.
  if (started_) return;
  started_ = true;
  if (PlayerBattleView* battle = Battle()) _myIndex = battle->TakeTurnIndex();
  // The stream's target begins at the character's own place, so a copy does not glide away before
  // its first message.
  correctPlayerPos = transform().position();
  correctPlayerRot = transform().rotation();
  rotationXmouseY = 0;
  Init();
  TakeOutline();
  // Must come before SynhronizePlayer, which puts a rejoining player's counters back.
  facts.points = facts.frags = 0;
  const PlayerConfig& config = PlayerConfig::playerConfig();
  runSpeed = config.runSpeed;
  sprintSpeed = config.sprintSpeed;
  jumpSpeed = config.jumpSpeed;
  PhotonView* view = photonView();
  onlineId = view != nullptr ? view->viewID() : 0;
  if (isLocalPlayer()) {
    local = this;
    gameObject().set_layer(MapCharacter::kOwnPlayerLayer);
    if (PlayerBattleView* battle = Battle()) {
      // The viewer must be set before SetView(false), which refuses the first person to a
      // character that is not the battle's viewer.
      battle->SetLocalCharacter(this);
      battle->SetViewer(this);
    }
    if (PlayerHud* hud = PlayerHud::current) hud->BeginGame();
    PlayerDressSkin();
    SetView(false);
    health = maxHealth();
    armor = 0;
    Spawn();
    // After Spawn, so that a rejoin snapshot replaces the fresh inventory and not the other way
    // round.
    SynhronizePlayer();
    if (PlayerBattleView* battle = Battle()) battle->PlayerSpawned(*this);
  } else {
    gameObject().set_layer(MapCharacter::kOtherPlayerLayer);
    PlayerPtr o = owner();
    if (o) facts.rating = RatingOf(o->CustomProperties);
    SetView(true);
    Spawn();
    // Null means the owner's whole key table. It also leaves out the death check there, since a
    // death counted before this copy existed is no news.
    _ReadSynhronizePlayer(nullptr);
    // A bot's "@w": a setup code, or (as the bot brain writes it) a bare weapon id.
    if (bot && o) {
      if (const Value* w = o->CustomProperties.Find(Value("@w"))) {
        if (const std::string* code = w->AsString(); code != nullptr && *code != "-") {
          ChangeWeapon(*code);
        } else if (const int32_t* id = w->TryGet<int32_t>(); id != nullptr && IsWeaponId(*id)) {
          // A bare id carries no upgrades, so the empty setup goes with it.
          _ChangeWeapon(*id, std::vector<int>(WeaponScript::emptySetup.begin(), WeaponScript::emptySetup.end()));
        }
      }
    }
    if (PlayerBattleView* battle = Battle()) battle->PlayerSpawned(*this);
  }
  Log::Info("Team: " + std::to_string(facts.team) + ", is bot: " + (checkIsBot ? "True" : "False") +
            ", nickname: " + playerName() + ", owner " + (owner() ? owner()->NickName() : std::string()));
}

// The common end of Start and ApplyRespawn: resets the timers and the remembered place, then hands
// out weapons by role.
void PlayerScript::Spawn() {
  lastUpdateTime = Now();
  if (auto* c = _characterController.get()) c->TransitionToState(MyCharacterController::CharacterState::Default);
  if (auto* c = gameObject().GetComponent<engine::CharacterController>()) c->set_enabled(true);
  _respawnPlace = transform().position();
  _spawnTime = DizuvoNetwork::time();
  if (!isLocalPlayer()) {
    if (isOwnBot()) {
      SetFastInventar(localBot != nullptr ? localBot->MakeInventory() : EmptyInventory());
      BotRestoreInventory(true);
      ChoseFirstAvailWeapon();
    } else {
      // Another client's character gets no slots here; its weapon arrives as a setup code, by call
      // or in the stream.
      _inventory = EmptyInventory();
    }
  } else {
    SpawnInput();
    PlayerModeView* mode = Mode();
    // The steps build on each other: the slots are set, the counts and kept weapons are refilled,
    // the first weapon is taken in hand, and a tutorial weapon may then replace it.
    SetFastInventar(mode != nullptr ? mode->MakeInventory() : BaseInventory());
    if (canRestoreInventory) _RestoreInventory(LocalInfo());
    ChoseFirstAvailWeapon();
    SpawnTutorialWeapon();
    if (PlayerHud* hud = PlayerHud::current) hud->ShowKillStreak();
  }
  LocalDamage.clear();
}

void PlayerScript::SpawnTutorialWeapon() {
  const PlayerBattleView* battle = PlayerBattleView::current;
  const int weapon = battle != nullptr ? battle->TutorialStartWeapon() : -1;
  // A negative id means there is no such weapon.
  if (weapon < 0) return;
  const WeaponParamsObj* p = WeaponParams(weapon);
  if (p == nullptr) {
    Log::Warning("No tutorial start weapon " + std::to_string(weapon) + " in the catalogue");
    return;
  }
  // The -1 asks PrepareNewWeapon to work out the magazine from the bullets. The three flags drop
  // what is in the slot, mark the weapon as the player's own and take it in hand.
  GetNewWeapon(weapon, p->initialAmount, -1, std::nullopt, true, true, true);
}

void PlayerScript::SetView(bool thirdPerson) {
  _view3face = thirdPerson;
  if (!thirdPerson) {
    PlayerBattleView* battle = PlayerBattleView::current;
    // Showing the first person of a character the battle does not look through would give the
    // camera and the weapon view two masters. Callers set the viewer first.
    if (battle != nullptr && battle->viewer() != this) {
      _view3face = false;
      Log::Error("bad viewer");
      return;
    }
    if (PlayerHud* hud = PlayerHud::current)
      hud->FirstPersonCrosshair(currentWeapon_ != -1, weaponGOScript && weaponGOScript->sniper);
    _rotationY = rotationXmouseY;
  }
  RedrawWeapon();
  if (_aimMode) ChangeAimMode(true);
  else SetFOVOnAimModeChanged(false);
  ShowBody();
  UpdateCameraRig();
}

void PlayerScript::ShowBody() {
  // Hidden in the first person and when dead, where the ragdoll takes its place.
  if (engine::Transform* skin = transform().Find(kBodySkinPath)) skin->gameObject().SetActive(_view3face && !dead);
}

void PlayerScript::Ghetto() {
  // The stream target and the movement are set along with the position; otherwise the next
  // RemoteMotion would pull the copy back or let it drift.
  correctPlayerPos = GHETTO;
  moveDir = Vector3::zero;
  transform().set_position(GHETTO);
  SyncMotor();
}

void PlayerScript::ShowName(bool show) {
  if (isLocalPlayer()) return;
  const CombatBattleView* battle = PlayerBattleView::current;
  const bool teams = battle != nullptr && battle->gameMode() == GameMode::teams;
  bool shown = show;
  PlayerScript* me = local.get();
  if (dead) {
    // Death hides the plate even when showing was asked for.
    shown = false;
  } else if (_view3face && me != nullptr && me->getTeam() == getTeam()) {
    // In a team mode a team mate's plate stays up without being asked for.
    shown = show || teams;
  }
  engine::Transform* plate = transform().Find("TextName");
  if (plate == nullptr) return;
  plate->gameObject().SetActive(shown);
  // Team modes colour the plates by team, one shared material per team.
  PlayerBattleMoves* moves = PlayerBattleMoves::current;
  if (!shown || !teams || moves == nullptr) return;
  auto* renderer = plate->gameObject().GetComponentInChildren<engine::Renderer>();
  if (renderer == nullptr) return;
  const std::shared_ptr<engine::Material> own = renderer->sharedMaterial();
  // The plate's present material is handed over as the pattern, or a default one when it has none.
  if (auto material = moves->TeamPlateMaterial(getTeam(), own ? *own : engine::Material()))
    renderer->set_sharedMaterial(std::move(material));
}

void PlayerScript::set_IsCrouch(bool value) {
  if (value == _isCrouch) return;
  if (!dead && !grounded) return;  // no crouch change in the air
  // A change at 10.0 blocks others until 10.25. For a copy nothing is lost, because the next
  // snapshot brings the flag again.
  if (Now() < _nextCrouchStateChangeTime) return;
  PlayerModeView* mode = PlayerModeView::current;
  // When the mode forbids moving, a request to crouch makes the character stand.
  _isCrouch = value && (mode == nullptr || mode->CanMove());
  _nextCrouchStateChangeTime = Now() + 0.25f;
  AnimBool("IsCrouching", _isCrouch);
  if (PlayerHud* hud = PlayerHud::current; hud != nullptr && isLocalPlayer()) hud->ChangeCrouchState(_isCrouch);
}

void PlayerScript::OnDestroy() {
  if (!isLocalPlayer() || bot) return;
  if (PlayerModeView* mode = PlayerModeView::current) mode->LocalCharacterDestroyed();
}

void PlayerScript::Update() {
  if (!started_) return;
  // The script pointer does not know when its vehicle goes, but the object reference does, so the
  // pointer is dropped before anything below uses it.
  if (!transportToDriveObject) transportToDriveScript = nullptr;
  const float dt = engine::Time::deltaTime();
  if (const PlayerBattleView* battle = PlayerBattleView::current; battle != nullptr && battle->inRestartState())
    _betweenRoundsSeenAt = Now();
  // A copy watched in the first person needs the shared part as well as the own character.
  if (isLocalPlayer() || !_view3face) SharedUpdate(dt);
  if (isLocalPlayer()) {
    if (!dead) UpdatePainVignette(dt);
    OwnerUpdate();
    UpdateMainCameraFov(dt);
  } else {
    UpdateSpawnMaterial();
    RemoteMotion(dt);
  }
  if (isDriveTransport && type == 1 && !dead && transportToDriveScript != nullptr)
    transportToDriveScript->AnimateDriver(transportToDrivePlace, *this);
}

// ------------------------------------------------------------------ state stream

void PlayerScript::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::connected()) return;
  if (stream.isWriting()) {
    WriteState(stream);
  } else {
    ReadState(stream, info);
  }
}

void PlayerScript::WriteState(PhotonStream& stream) {
  CharacterState s;
  s.flags = static_cast<uint8_t>((dead ? CharacterState::kDead : 0) | (_isCrouch ? CharacterState::kCrouch : 0));
  const Vector3 position = transform().position();
  // The count keeps growing and the mask picks the slot, so the oldest entry is overwritten. This
  // needs a buffer whose size is a power of two: with a mask of 7, entry 9 would land in slot 1.
  lagBuffer[static_cast<size_t>(lagBufferCnt & kLagBufferMask)] = {position, rotationYmouseX, rotationXmouseY,
                                                                    static_cast<float>(DizuvoNetwork::time())};
  ++lagBufferCnt;
  s.position = position;
  s.moveDir = moveDir;
  s.yaw = EncodeYaw(rotationYmouseX);
  s.pitch = EncodePitch(rotationXmouseY);
  // Health travels in 16 bits: 40000 is sent as 32767 instead of wrapping to a negative number.
  s.health = static_cast<int16_t>(std::clamp(health, -32768, 32767));
  s.setup = _currentWeaponSetup;
  const PlayerBattleView* battle = PlayerBattleView::current;
  const float timeout = battle != nullptr ? battle->updatePlayerTimeout() : 4.0f;
  // With the fallback timeout of 4 the stamp is renewed once it is more than 2 seconds old.
  if (lastUpdateTime + 0.5f * timeout < Now()) lastUpdateTime = Now();
  // Always in the record, since a view's records keep one length; it changes
  // every half timeout, so a standing character is still sent then.
  s.keepAlive = lastUpdateTime;
  WriteCharacterState(stream, s);
}

void PlayerScript::ReadState(PhotonStream& stream, const PhotonMessageInfo& info) {
  // The whole record is read and checked before a field is used, so a bad message changes nothing.
  const std::optional<CharacterState> s = ReadCharacterState(stream);
  if (!s) {
    Log::Warning("Character state of view " + std::to_string(onlineId) + " from actor " +
                 std::to_string(info.senderActor) + " dropped: wrong kinds or values");
    return;
  }
  // Our own snapshot, read back at a rejoin, is no move.
  if (const std::string why = info.local ? std::string() : StreamMoveImpossible(s->position); !why.empty()) {
    lastUpdateTime = Now();  // the owner is there, only not where it says: its copy stays put
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer())
      PeerMessages::Refuse(MessageContext{*peer, info.senderActor, info.local, onlineId},
                           "state of view " + std::to_string(onlineId), why);
    return;
  }
  // Comes after the refusal above, so a rejected place does not become the new anchor. Respawn and
  // teleport set the anchor to their own place in the same way.
  AnchorStream(s->position);
  // A copy made after its owner's last respawn learns of the life from the stream.
  if ((s->flags & CharacterState::kDead) == 0) _spawnedOnce = true;
  lastUpdateTime = Now();
  // A death flag stamped before the last respawn belongs to the last life.
  // Only marked dead: the announcement that follows then finds it dead and does nothing here.
  if (!dead && (s->flags & CharacterState::kDead) != 0 && SafeServerTimeDiff(info.timestamp(), respawnTimeStamp) > 0) {
    dead = true;
    BecomeDead();
  }
  set_IsCrouch((s->flags & CharacterState::kCrouch) != 0);
  correctPlayerPos = s->position;
  // Kept before the overwrite, because the speed limit compares the new movement with the last.
  const Vector3 previous = moveDir;
  rotationYmouseX = static_cast<float>(s->yaw);
  correctPlayerRot = Quaternion::Euler(0, rotationYmouseX, 0);
  moveDir = LimitCopySpeed(s->moveDir, previous, runSpeed, sprintSpeed, _weaponWeight);
  // The stream may arrive before owner() has settled the role; the view then follows from it.
  if (type == -1) {
    PlayerPtr o = owner();
    type = o && o->IsLocal ? 0 : 1;
    _view3face = type == 1;
  }
  // The pitch is sent shifted by 90 to stay positive: 90 is read as level, 0 as -90 and 180 as 90.
  rotationXmouseY = static_cast<float>(s->pitch) - 90.0f;
  health = std::clamp<int32_t>(s->health, 0, maxHealth());
  const float stamp = static_cast<float>(info.timestamp());
  // An older or repeated stamp adds nothing, so the buffer stays in order of time. The test for an
  // empty buffer comes first, since there is no newest entry to ask.
  if (lagBufferCnt == 0 || newestLag().time < stamp) {
    lagBuffer[static_cast<size_t>(lagBufferCnt & kLagBufferMask)] = {s->position, rotationYmouseX, rotationXmouseY,
                                                                      stamp};
    ++lagBufferCnt;
  }
  // Each snapshot repeats the setup, and comparing it avoids rebuilding the weapon every time. It
  // also brings a copy into line when it missed the change call.
  if (s->setup != _currentWeaponSetup) ChangeWeapon(s->setup);
}

void PlayerScript::RemoteMotion(float dt) {
  // The step is divided by dt further down, so a frame without time is left out.
  if (dt <= 0) return;
  if (isOwnBot()) {
    // A bot run here is moved by its own brain; this only turns the body.
    transform().set_rotation(correctPlayerRot);
    return;
  }
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const PlayerBattleView* battle = PlayerBattleView::current;
  engine::Camera* camera = battle != nullptr ? battle->GetCamera() : nullptr;
  const Vector3 position = transform().position();
  // Without a camera the distance is 0, which treats the copy as near and gives it full physics.
  const float d = camera != nullptr ? Vector3::Distance(camera->gameObject().transform().position(), position) : 0.0f;
  const float since = Now() - lastUpdateTime;
  const float rate = static_cast<float>(DizuvoNetwork::sendRateOnSerialize());
  // The share of the time until the next message: at 10 messages a second, 0.05 seconds after the
  // last one this is 0.5, and it stays at 1 once the next is due.
  const float t = engine::Mathf::Clamp01(since * rate);
  if (d <= config.farPhyDistance) {
    // Gravity builds up in the local movement between messages; the next snapshot replaces it with
    // the owner's value.
    if (!grounded) moveDir.y += (battle != nullptr ? battle->cachedGravity() : 0.0f) * dt;
    else moveDir.y = 0;
  }
  // Snap up a copy that fell through the floor, in the frame a message came.
  if (since <= 0.01f) {
    const Vector3 offset = correctPlayerPos - position;
    const float dist2 = offset.sqrMagnitude();
    // Three things must hold: the gap is larger than the teleport distance, the copy is below its
    // target, and most of the gap is vertical. An offset of (1, 3, 1) passes the last with 9 over
    // 5.5, while (3, 3, 3) fails with 9 under 13.5.
    if (dist2 > config.teleportDist * config.teleportDist && position.y < correctPlayerPos.y &&
        offset.y * offset.y > 0.5f * dist2)
      transform().set_position(correctPlayerPos);
  }
  engine::CharacterController* controller = gameObject().GetComponent<engine::CharacterController>();
  const bool sides = since < config.lerpTime && controller != nullptr &&
                     (controller->collisionFlags() & engine::CollisionFlags::Sides) != engine::CollisionFlags::None;
  // The movement is in the character's own axes, so it is turned into the world's first. Past the
  // longest prediction time the target stands still and a silent copy does not run on.
  if (since < config.maxPredictTime) correctPlayerPos += transform().rotation() * moveDir * dt;
  const Vector3 from = transform().position();
  // At 10 messages a second and a frame of 0.02 seconds the copy covers a fifth of what remains,
  // so it eases in and does not jump.
  const Vector3 p = Vector3::Lerp(from, correctPlayerPos, engine::Mathf::Clamp01(dt * rate));
  if (WorldHolderScript* world = Vexel::WHS.get(); world != nullptr && world->sizeX > 0) {
    // A generous bound: a map of 100 by 50 by 100 allows 250, although its far corner is only 150
    // from the origin.
    if (p.magnitude() > static_cast<float>(world->sizeX + world->sizeY + world->sizeZ)) {
      Ghetto();
      return;
    }
  }
  // The velocity the copy had before this frame, in its own axes.
  const Vector3 localVelocity = transform().InverseTransformDirection(getVelocity());
  _currentVelocity = (p - from) / dt;
  // A copy in a vehicle seat rests its controller, so it follows the stream directly.
  const bool direct = d > config.farPhyDistance || sides || controller == nullptr || !controller->enabled();
  const bool wasGrounded = grounded;
  if (direct) {
    if (!dead) transform().set_position(p);
  } else if (!dead) {
    // Asked before the move below can change the grounded state, so the animator is given the
    // state from before this frame's step.
    const bool byTime = _groundedByTime();
    const auto flags = controller->Move(p - from);
    // Either sign of ground is enough, as the move's own flags may report contact when the
    // controller does not.
    grounded = controller->isGrounded() || (flags & engine::CollisionFlags::Below) != engine::CollisionFlags::None;
    AnimBool("Grounded", byTime);
  }
  if (!_view3face && !wasGrounded && grounded) {
    if (WeaponScript* w = weaponGOScript.get()) w->PlayLandingAnim();
  }
  if (grounded) {
    // The time feeds the grace period behind _groundedByTime, which keeps the jump animation from
    // flickering on small bumps.
    _lastGroundedTime = Now();
    _typePhysFloor = CubePhys::solid;
  }
  transform().set_rotation(Quaternion::Slerp(transform().rotation(), correctPlayerRot, t));
  if (!dead) RemoteAnimation(dt, direct ? Vector3(moveDir.x, 0, moveDir.z) : localVelocity, controller);
}

// The body animator of a copy: in the air, running, and its blend toward the way it moves.
void PlayerScript::RemoteAnimation(float dt, const Vector3& motion, const engine::CharacterController* controller) {
  if (isDriveTransport) {
    if (PlayerVehicle* vehicle = transportToDriveScript; vehicle != nullptr && transportToDriveObject)
      vehicle->AnimateDriver(transportToDrivePlace, *this);
    return;
  }
  AnimFloat("Jump", _groundedByTime() ? 0.0f : moveDir.y);
  const bool byVelocity =
      controller != nullptr && std::abs(controller->velocity().y) <= PlayerConfig::playerConfig().validFallVelocity;
  // On other kinds of floor the running animation holds its last values, unless the vertical speed
  // is small enough to count as walking.
  if (_typePhysFloor != CubePhys::solid && _typePhysFloor != CubePhys::ledder && !byVelocity) return;
  AnimFloat("Speed", engine::Vector2(motion.x, motion.z).magnitude());
  engine::Animator* a = bodyAnimator();
  if (a == nullptr || !a->HasParameter("X") || !a->HasParameter("Z")) return;
  // Closes a tenfold share per second: a fifth of the gap in a frame of 0.02 seconds, and the
  // whole gap from 0.1 seconds upward.
  const float k = engine::Mathf::Clamp01(dt * 10);
  a->SetFloat("X", a->GetFloat("X") + (motion.x - a->GetFloat("X")) * k);
  a->SetFloat("Z", a->GetFloat("Z") + (motion.z - a->GetFloat("Z")) * k);
}

// ------------------------------------------------------------------ rejoin stream

void PlayerScript::OnReconnectSerialize(PhotonStream& stream) {
  if (stream.isWriting()) {
    RejoinState state;
    for (int i = 0; i < RejoinState::kWireSlots; ++i) {
      RejoinSlot& slot = state.slots[static_cast<size_t>(i)];
      slot.item = _inventory[static_cast<size_t>(i)];
      if (slot.item.Type == InventarType::weapons) {
        auto pickup = _weaponPickup.find(i);
        slot.setup = pickup != _weaponPickup.end() ? pickup->second : _currentWeaponSetup;
        // Weapon objects with their own counts exist for the first three slots; later slots send
        // the defaults.
        if (i < 3) {
          if (WeaponScript* w = _weaponSlots[static_cast<size_t>(i)].get()) {
            slot.bullets = w->bullets;
            slot.clips = w->clips;
          }
        }
      } else if (slot.item.Type == InventarType::items) {
        auto it = inventarItems.find(slot.item.Num);
        // An item in a slot without a count entry is sent as 0.
        slot.count = static_cast<int16_t>(it != inventarItems.end() ? it->second : 0);
      }
    }
    state.chosen = static_cast<int16_t>(_chosenFastInventar);
    state.weaponExp = FormatWeaponExp(CollectedWeaponExp);
    WriteRejoin(stream, state);
    return;
  }
  const std::optional<RejoinState> state = ReadRejoin(stream);
  if (!state) {
    Log::Warning("Rejoin inventory of view " + std::to_string(onlineId) + " dropped: wrong kinds or values");
    return;
  }
  FastInventory inventory = EmptyInventory();
  for (int i = 0; i < RejoinState::kWireSlots; ++i) {
    const RejoinSlot& slot = state->slots[static_cast<size_t>(i)];
    inventory[static_cast<size_t>(i)] = slot.item;
    if (slot.item.Type == InventarType::weapons && IsWeaponId(slot.item.Num)) {
      PrepareNewWeapon(slot.item.Num, slot.bullets, slot.clips, WeaponScript::decodeBase64(slot.setup), true, false);
    } else if (slot.item.Type == InventarType::items) {
      inventarItems[slot.item.Num] = slot.count;
    }
  }
  // The slots must be in place before the choice below, which looks its weapon up in them.
  _inventory = inventory;
  ChoseFastInventar(state->chosen);
  CollectedWeaponExp = ParseWeaponExp(state->weaponExp);
}

// ------------------------------------------------------------------ player properties

void PlayerScript::SynhronizePlayer() {
  if (!isLocalPlayer() || !InRoom()) return;
  PlayerPtr me = DizuvoNetwork::player();
  if (!me) return;
  PlayerBattleView* battle = PlayerBattleView::current;
  // Restoring comes before publishing. In the other order the zeros set in Start would be sent
  // over the counters the player still holds in the room.
  if (battle != nullptr && battle->rejoin() && RestoreCounters(me->CustomProperties, facts)) {
    if (me->CustomProperties.Find(Value("t")) != nullptr)
      if (PlayerHud* hud = PlayerHud::current) hud->SetTeam(facts.team);
    if (std::optional<ValueArray> snapshot = battle->TakeSnapshot(onlineId)) {
      // One stream holds both parts, the inventory first and then the character's state, so the
      // two readers must run in this order.
      PhotonStream stream(false, std::move(*snapshot));
      OnReconnectSerialize(stream);
      ReadState(stream, LocalInfo());
      // The own character does not glide toward a stream target, so the restored place is applied
      // at once.
      transform().set_position(correctPlayerPos);
      transform().set_rotation(correctPlayerRot);
      SyncMotor();
    }
  }
  // The profile's selected quick slots in their network form, which the
  // battle's weapon preload and the killer's card decode.
  if (const GameParamsScript* gps = Vexel::GPS.get()) {
    const std::vector<int16_t> fi = gps->FastInventarToShort();
    facts.fastInventory.assign(fi.begin(), fi.end());
  }
  // Sends just the differences; when nothing has changed there is no message.
  Hashtable changed = ChangedKeys(PublishedKeys(facts), me->CustomProperties);
  if (changed.size() > 0) DizuvoNetwork::SetPlayerCustomProperties(&changed);
}

TextMesh* PlayerScript::textGO() {
  engine::Transform* plate = transform().Find("TextName/TextMesh");
  return plate != nullptr ? plate->gameObject().GetComponent<TextMesh>() : nullptr;
}

void PlayerScript::_ReadSynhronizePlayer(const Hashtable* props) {
  PlayerPtr o = owner();
  // The own player is the source of these keys and must not read them back over newer facts.
  if (!o || o->IsLocal) return;
  if (!isLocalPlayer())
    if (TextMesh* plate = textGO()) plate->text = playerName();
  // Taken before the read below overwrites the count, since the comparison needs both.
  const int32_t deathsBefore = facts.deadTimes;
  const ReadFacts read = ReadPlayerKeys(props != nullptr ? *props : o->CustomProperties, facts);
  // The owner counts a death this copy never saw (its announcement refused or
  // lost on a reconnect): the owner's word on its own death, as its stream's
  // is, so that its next respawn is no respawn of a living character.
  if (props != nullptr && !dead && _spawnedOnce && facts.deadTimes > deathsBefore) {
    Log::Info("View " + std::to_string(onlineId) + " dead by its owner's count of " + std::to_string(facts.deadTimes) +
              " deaths");
    dead = true;
    BecomeDead();
  }
  if (read.dress) _PlayerDressSkin(facts.playerSkin, facts.playerClothes, LocalInfo());
  // Keys without a team value leave the team alone.
  if (read.teamSet) SetTeam(facts.team);
}

// ------------------------------------------------------------------ respawn, restart, teleport

void PlayerScript::Respawn() {
  engine::Time::set_timeScale(1.0f);
  SynhronizePlayer();
  // Without a mode controller the character returns to the place of its last spawn, facing 0.
  std::pair<Vector3, float> place{_respawnPlace, 0.0f};
  if (PlayerModeView* mode = Mode()) {
    const CombatBattleView* battle = PlayerBattleView::current;
    const bool teams = battle != nullptr && battle->gameMode() == GameMode::teams;
    // A mode without teams asks for a place with -1.
    place = mode->respawnPlace(teams ? facts.team : -1);
    if (teams) LoseFlag(static_cast<int32_t>(NetworkObject::FlagState::onBase));
  }
  HackRPC("_Respawn", {Value(place.first), Value(place.second)});
}

void PlayerScript::Restart(const Vector3& position, float yaw) {
  set_aimMode(false);
  // The call goes out from the client that runs the character; other clients just clear the damage
  // record and hold back aiming for a second.
  PhotonView* view = photonView();
  if (view != nullptr && view->isMine()) {
    HackRPC("_Restart", {Value(position), Value(yaw)});
    if (WeaponScript* w = weaponGOScript.get()) w->BreakPhasedReload();
  }
  LocalDamage.clear();
  _nextAimTime = Now() + 1.0f;
}

void PlayerScript::HackRPC(const std::string& methodName, const ValueArray& parameters) {
  // Limited to the two calls that share this pair of arguments, because ApplyRespawn runs below
  // whichever name was given.
  if (methodName != "_Respawn" && methodName != "_Restart") {
    Log::Error("Wrong method invocation: " + methodName);
    return;
  }
  const Vector3* pos = parameters.size() == 2 ? parameters[0].TryGet<Vector3>() : nullptr;
  const float* yaw = parameters.size() == 2 ? parameters[1].TryGet<float>() : nullptr;
  if (pos == nullptr || yaw == nullptr) {
    Log::Error("Wrong arguments of " + methodName);
    return;
  }
  if (PhotonView* view = photonView(); view != nullptr && InRoom())
    view->RPC(methodName, PhotonTargets::AllViaServer, parameters);
  // Applied at once and not after the server's round trip. For a character run here,
  // ReceiveRespawn later skips the echo.
  ApplyRespawn(*pos, *yaw);
}

void PlayerScript::_Respawn(const Vector3& respawnPos, float respawnRotY, const PhotonMessageInfo& info) {
  ReceiveRespawn(respawnPos, respawnRotY, info);
}
void PlayerScript::_Restart(const Vector3& pos, float y, const PhotonMessageInfo& info) { ReceiveRespawn(pos, y, info); }

void PlayerScript::ReceiveRespawn(const Vector3& respawnPos, float respawnRotY, const PhotonMessageInfo& info) {
  PhotonView* view = photonView();
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  if (view == nullptr || peer == nullptr) return;
  // Compares the sender with the actor who runs the view at present, so a character that changed
  // hands follows its new controller.
  const bool fromOwner = peer->ViewController(view->viewID()) == info.senderActor;
  if (!fromOwner) {
    // Only the master may move another's character, and only between rounds.
    const PlayerBattleView* battle = PlayerBattleView::current;
    if (info.senderActor != peer->mMasterClientId() || battle == nullptr || !battle->inRestartState()) {
      Log::Warning("Respawn of view " + std::to_string(view->viewID()) + " from actor " +
                   std::to_string(info.senderActor) + " dropped: not its owner");
      return;
    }
  }
  // Stored even when the echo is skipped below: ReadState uses this stamp to ignore death flags
  // sent before the respawn.
  respawnTimeStamp = info.timestamp();
  if (info.local && view->isMine()) return;  // our own echo: applied when sent
  ApplyRespawn(respawnPos, respawnRotY);
}

void PlayerScript::ApplyRespawn(const Vector3& respawnPos, float respawnRotY) {
  // Positions of the old life must not be mixed with the new one. With the count at 0 the first
  // new snapshot is stored whatever its stamp.
  lagBufferCnt = 0;
  // A throw under way ends with the old life or round: no grenade leaves the new place.
  if (_throwingGrenadeRoutine) {
    StopRoutine(_throwingGrenadeRoutine);
    _throwingGrenadeRoutine = {};
    _stteFlags &= ~2;
  }
  // A new life; the echo of one already applied keeps what came since.
  if (dead) ForgetLifeDamage();
  AnchorStream(respawnPos);
  _spawnedOnce = true;
  if (const PlayerPtr o = owner(); o && o->IsLocal) {
    if (PlayerHud* hud = PlayerHud::current) hud->SetRespawnBanner(false, "");
  }
  _isCrouch = false;
  // Cleared after the check for a new life above, which needs the old value. It must also come
  // before ShowBody and Spawn, because a dead character shows no body and cannot choose a weapon.
  dead = false;
  if (engine::Transform* bones = transform().Find("bones")) bones->gameObject().SetActive(true);
  ShowBody();
  // Where the inventory may no longer be restored, as after the first restore in the co-operative
  // mode, the new life starts with 30.
  health = canRestoreInventory ? maxHealth() : 30;
  armor = 0;
  const Quaternion facing = Quaternion::Euler(0, respawnRotY, 0);
  transform().set_position(respawnPos);
  transform().set_rotation(facing);
  SyncMotor();
  rotationXmouseY = 0;
  if (isOwnBot() && localBot != nullptr) {
    localBot->Respawn();
    localBot->SetPos(transform().position());
  }
  // Moves the stream target along, or the copy would glide back to where it died.
  correctPlayerPos = respawnPos;
  correctPlayerRot = facing;
  PhotonView* view = photonView();
  if (view != nullptr) onlineId = view->viewID();
  PlayerPtr o = owner();
  if (o && o->IsLocal) {
    gameObject().set_layer(MapCharacter::kOwnPlayerLayer);
    type = 0;
    if (PlayerBattleView* battle = Battle()) {
      battle->SetLocalCharacter(this);
      battle->SetViewer(this);
    }
    PlayerDressSkin();  // the new life's look, to every copy
    SetView(false);
    Tell("PlayerRespawn", nullptr, true, true);
    if (engine::VirtualCamera* camera = deadCamera()) camera->priority = 0;
    _deadCameraTarget = nullptr;
    // Takes away just the killer mark; another flag, such as the leader's, keeps its outline.
    if (auto* killer = dynamic_cast<PlayerScript*>(deathInfo.LastKiller.get()))
      killer->set_HighlightingFlags(killer->HighlightingFlags() & ~PlayerScript::killer);
    if (PlayerModeView* mode = Mode()) mode->LocalPlayerRespawn();
    set_painAlpha(0);
  } else {
    gameObject().set_layer(MapCharacter::kOtherPlayerLayer);
    type = 1;
    SetView(true);
  }
  engine::Time::set_timeScale(1.0f);
  std::vector<std::function<void()>> handlers;
  // The list is emptied before the calls, so each handler runs once. A handler that registers
  // another does not disturb the loop, and the new one waits for the next respawn.
  handlers.swap(OnRespawnEvent);
  for (auto& h : handlers) h();
  Spawn();
}

void PlayerScript::Teleport(const Vector3& pos, const Vector3& rot) {
  PhotonView* view = photonView();
  if (view != nullptr && InRoom()) {
    view->RPC("_Teleport", PhotonTargets::All, {Value(pos), Value(rot)});
  } else {
    _Teleport(pos, rot, LocalInfo());
  }
}

void PlayerScript::_Teleport(const Vector3& position, const Vector3& rotation, const PhotonMessageInfo& info) {
  const CombatBattleView* battle = PlayerBattleView::current;
  // Teleports count in this one game type; elsewhere the call is ignored even from the owner.
  if (battle == nullptr || battle->gameType() != GameType::bunnyhop) return;
  PhotonView* view = photonView();
  NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer();
  const bool fromOwner = view != nullptr && ((info.local && view->isMine()) ||
                                             (peer != nullptr && peer->ViewController(view->viewID()) == info.senderActor));
  if (!fromOwner) return;
  transform().set_position(position);
  // Speed from before the jump would otherwise carry the character on from its new place.
  moveDir = Vector3::zero;
  transform().set_localEulerAngles(rotation);
  SyncMotor();
  AnchorStream(position);
}

// ------------------------------------------------------------------ weapon slots

int PlayerScript::invSlotOfWeapon(int weaponId) {
  const WeaponParamsObj* params = WeaponParams(weaponId);
  // A weapon missing from the catalogue is treated as group 2, so the caller still gets a slot.
  return SlotOfWeaponGroup(params != nullptr ? static_cast<int>(params->weaponGroup) : 2);
}

void PlayerScript::SetFastInventar(const FastInventory& inventory) {
  _inventory = inventory;
  for (size_t slot = 0; slot < _weaponSlots.size(); ++slot) {
    WeaponScript* w = _weaponSlots[slot].get();
    // A weapon object that the new slots still list stays cached and can be used again.
    if (w != nullptr && !IsInInventory({InventarType::weapons, w->weaponId})) _weaponSlots[slot] = nullptr;
  }
  // Nothing counts as chosen after a new inventory, so the first choice does not report a slot
  // change to the display.
  _chosenFastInventar = -1;
}

bool PlayerScript::IsInInventory(const FastInventar& item) const {
  return std::any_of(_inventory.begin(), _inventory.end(),
                     [&](const FastInventar& f) { return f.Type == item.Type && f.Num == item.Num; });
}

// Items and specials are used on the spot and do not become the chosen slot, so the weapon in hand
// stays the same. A dead character can choose nothing.
void PlayerScript::ChoseFastInventar(int slot) {
  if (dead) return;
  const int n = WrapFastSlot(slot);
  const FastInventar& entry = _inventory[static_cast<size_t>(n)];
  if (entry.Type == InventarType::items) {
    DoUseMagic(entry.Num);
    return;
  }
  if (entry.Type == InventarType::spec) {
    DoUseSpec(entry.Num);
    return;
  }
  if (entry.Type != InventarType::weapons) return;
  if (_chosenFastInventar >= 0 && n != _chosenFastInventar && isLocalPlayer()) {
    if (PlayerHud* hud = PlayerHud::current) hud->ChoseWeapon(n);
  }
  // A picked-up weapon is chosen by its full setup code, which keeps the upgrades it was found
  // with; a plain id would lose them.
  if (auto pickup = _weaponPickup.find(n); pickup != _weaponPickup.end()) {
    ChangeWeapon(pickup->second);
  } else {
    ChangeWeapon(entry.Num);
  }
  _chosenFastInventar = n;
}

void PlayerScript::ChoseFastInventarWheel(int shift) {
  // When there is no slot to turn to, the weapon in hand stays.
  if (std::optional<int> n = WheelTarget(_inventory, _chosenFastInventar, shift)) ChoseFastInventar(*n);
}

void PlayerScript::ChoseFirstAvailWeapon() {
  if (std::optional<int> n = FirstWeaponSlot(_inventory)) ChoseFastInventar(*n);
}

void PlayerScript::ChangeWeapon(const std::string& setupCode) {
  const std::string_view first = std::string_view(setupCode).substr(0, setupCode.find(';'));
  if (first == "255") return;
  const int id = setupCode == "-" ? -1 : DecodeWeaponCode(first);
  // The player's own weapon with the same code is already in hand, so nothing is rebuilt.
  if (WeaponScript* w = weaponGOScript.get(); w != nullptr && w->weaponHashCode == setupCode && w->isLocal) return;
  // A "-" goes on as id -1 without a setup, which empties the hands.
  _ChangeWeapon(id, setupCode == "-" ? std::optional<std::vector<int>>() : WeaponScript::decodeBase64(setupCode));
}

void PlayerScript::ChangeWeapon(int32_t weaponId, int) {
  // Asking for the weapon already in hand does nothing. The setup is left open, so _ChangeWeapon
  // fills it in by role.
  if (weaponId != currentWeapon_) _ChangeWeapon(weaponId, std::nullopt);
}

void PlayerScript::ChangeWeaponSlot(int slot) {
  if (slot < 0 || slot >= 10) return;
  const FastInventar& entry = _inventory[static_cast<size_t>(slot)];
  if (entry.Type == InventarType::weapons) ChangeWeapon(entry.Num);
}

void PlayerScript::RemoveWeapon(int32_t weaponId) {
  // The slot that holds it: a weapon past the first three (the bomb) is not where its group puts it.
  const FastInventar entry(InventarType::weapons, weaponId);
  const auto held = std::find(_inventory.begin(), _inventory.end(), entry);
  const size_t slot = held != _inventory.end() ? static_cast<size_t>(held - _inventory.begin())
                                               : static_cast<size_t>(invSlotOfWeapon(weaponId));
  _inventory[slot] = FastInventar::NONE;
  if (weaponId != currentWeapon_) return;
  ChangeWeaponSlot(0);
  if (currentWeapon_ == weaponId) ChoseFirstAvailWeapon();  // slot 0 may be empty, as in a bomb round
}

WeaponScript* PlayerScript::InstantiateOrActivate(int32_t weaponId) {
  const size_t slot = static_cast<size_t>(invSlotOfWeapon(weaponId));
  // Each slot keeps one weapon object. The same weapon is switched on again with its counts, while
  // a different one is destroyed to make room.
  if (WeaponScript* cached = _weaponSlots[slot].get()) {
    if (cached->weaponId == weaponId) {
      cached->gameObject().SetActive(true);
      cached->StartRoutine(cached->CoCacheStart());
      return cached;
    }
    engine::Object::Destroy(&cached->gameObject());
    _weaponSlots[slot] = nullptr;
  }
  std::shared_ptr<engine::Template> t = Vexel::RM->charWeaponsGO[weaponId];
  if (!t) {
    Log::Error("No weapon model " + std::to_string(weaponId));
    return nullptr;
  }
  // Held in the character's own frame: its muzzle and shot point go where the character goes.
  engine::SceneObject* o = engine::Instantiate(*t, transform().position(), transform().rotation(), &transform());
  WeaponScript* w = o != nullptr ? o->GetComponentInChildren<WeaponScript>(true) : nullptr;
  if (w == nullptr) return nullptr;
  // A weapon's first preparation binds it and renews its setup; bound here,
  // the setup a caller gives it next is kept.
  w->Prepare(*this, weaponId, false);
  _weaponSlots[slot] = w;
  w->StartRoutine(w->CoCacheStart());
  return w;
}

// Every step from the old weapon to the new one happens here in a fixed order: leave aim, record
// the id, put the old object away, prepare the new one, and then send its code.
void PlayerScript::_ChangeWeapon(int32_t weaponId, const std::optional<std::vector<int>>& passed) {
  if (smokeRoutine) StopRoutine(smokeRoutine);
  _aimModeRequested = false;
  if (engine::Animator* a = bodyAnimator(); a != nullptr && a->HasParameter("Shoot")) a->ResetTrigger("Shoot");
  nextShotTime = 0;
  std::optional<std::vector<int>> setup = passed;
  // The own character's missing setup is left to Prepare. A bot run here makes its own, and a copy
  // of a human player gets the empty setup.
  if (!isLocalPlayer() && !setup) {
    if (isOwnBot() && localBot != nullptr) {
      const auto s = localBot->MakeWeaponSetup(weaponId);
      setup = std::vector<int>(s.begin(), s.end());
    } else if (!bot) {
      setup = std::vector<int>(WeaponScript::emptySetup.begin(), WeaponScript::emptySetup.end());
    }
  }
  LeaveAimForChange();
  // Remembers the last real weapon; emptying the hands does not overwrite it.
  if (weaponId >= 0) lastWeaponIndex = weaponId;
  currentWeapon_ = weaponId;
  // A change ends a running reload or throw, and the reload's indicator with it.
  if (rechargingWeapon() && isLocalPlayer())
    if (CombatHud* hud = CombatHud::current) hud->SetReloadIndicatorVisible(false);
  // Cleared after the reload indicator is dealt with, since that step still asks whether a reload
  // is running.
  _stteFlags = 0;
  if (WeaponScript* held = weaponGOScript.get()) {
    // Hidden and not destroyed, so that a return to the slot finds the object with its counts.
    held->gameObject().SetActive(false);
    weaponGOScript = nullptr;
    SetWeaponWeight(0);
  }
  // A dead character puts its weapon away but takes none up, and nothing is sent.
  if (dead) return;
  WeaponScript* w = nullptr;
  if (const WeaponParamsObj* params = WeaponParams(weaponId); params != nullptr) {
    w = InstantiateOrActivate(weaponId);
    SetWeaponWeight(params->Weight);
    if (w != nullptr) {
      // Must be set before Prepare, which works with the setup it finds on the weapon.
      if (!isLocalPlayer()) w->currentSetup = setup;
      w->isLocal = _weaponPickup.count(invSlotOfWeapon(weaponId)) == 0;
      w->Prepare(*this, weaponId, false);
      weaponGOScript = w;
    }
    AnimInt("Weapon", params->SpecialAnim ? -1 : static_cast<int>(params->weaponGroup));
    AnimInt("WeaponId", weaponId);
  }
  // Read from the prepared weapon, so that the code describes what is really held. This text also
  // goes into each state snapshot.
  _currentWeaponSetup = w != nullptr ? WeaponScript::encodeBase64(w) : "-";
  if (w != nullptr) LastValidWeaponSetup = _currentWeaponSetup;
  PhotonView* view = photonView();
  // A view whose number the match's end already freed speaks for no one.
  if (view != nullptr && view->viewID() > 0 && view->isMine() && InRoom())
    view->RPC("_ChangedWeapon", PhotonTargets::AllViaServer, {Value(_currentWeaponSetup)});
  if (isLocalPlayer())
    if (PlayerHud* hud = PlayerHud::current) hud->WeaponChanged(currentWeapon_ != -1, w != nullptr && w->sniper);
  RedrawWeapon();
}

// The old weapon's sights go with it: a change always leaves aim, whatever
// would hold the aim setter back.
void PlayerScript::LeaveAimForChange() {
  if (!_aimMode) return;
  if (isLocalPlayer() || !_view3face) ChangeAimMode(false);
  _aimMode = false;
}

void PlayerScript::_ChangedWeapon(const std::string& setup, const PhotonMessageInfo& info) {
  if (info.local) return;  // the sender's own copy already changed
  ChangeWeapon(setup);
}

void PlayerScript::GetNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips,
                                const std::optional<std::vector<int>>& upgrades, bool dropCurrentWeapon,
                                bool isWeaponLocal, bool switchToNewWeapon) {
  if (!IsWeaponId(weaponId)) {
    Log::Warning("No weapon " + std::to_string(weaponId) + " to take");
    return;
  }
  // A bot's weapons are its brain's business, so the slots here stay untouched.
  if (bot) {
    if (localBot != nullptr) localBot->GetNewWeapon(weaponId);
    return;
  }
  const int slot = invSlotOfWeapon(weaponId);
  // The weapon the new one replaces goes to the ground first, where the mode allows.
  const FastInventar& old = _inventory[static_cast<size_t>(slot)];
  PlayerModeView* mode = PlayerModeView::current;
  if (dropCurrentWeapon && _weaponSlots[static_cast<size_t>(slot)] && old.Type == InventarType::weapons &&
      mode != nullptr && mode->CanDropWeapon(old.Num))
    DropWeaponAndClearSlot(old.Num, false);
  // The object is ready and the slot names it before the choice below looks it up.
  PrepareNewWeapon(weaponId, bulletsAmount, clips, upgrades, false, isWeaponLocal);
  _inventory[static_cast<size_t>(slot)] = {InventarType::weapons, weaponId};
  if (switchToNewWeapon) ChoseFastInventar(slot);
  SynhronizePlayer();
}

void PlayerScript::PrepareNewWeapon(int32_t weaponId, int32_t bulletsAmount, int32_t clips,
                                    const std::optional<std::vector<int>>& upgrades, bool greedy, bool isWeaponLocal) {
  if (!IsWeaponId(weaponId)) return;
  const int slot = invSlotOfWeapon(weaponId);
  if (WeaponScript* cached = _weaponSlots[static_cast<size_t>(slot)].get()) {
    // In greedy mode a weapon of the same kind keeps its object, its setup and its counts.
    if (greedy && cached->weaponId == weaponId) return;
    // A weapon in hand is let go of before it is destroyed, so nothing still points at it. With
    // the id at -1, a later change to the same weapon is not taken for a repeat.
    if (cached == weaponGOScript.get() || currentWeapon_ == weaponId) {
      LeaveAimForChange();
      weaponGOScript = nullptr;
      SetWeaponWeight(0);
      currentWeapon_ = -1;
    }
    engine::Object::Destroy(&cached->gameObject());
    _weaponSlots[static_cast<size_t>(slot)] = nullptr;
  }
  WeaponScript* w = InstantiateOrActivate(weaponId);
  if (w == nullptr) return;
  w->currentSetup = upgrades;
  w->Prepare(*this, weaponId, false);
  // Prepared out of sight; it appears when its slot is chosen.
  w->gameObject().SetActive(false);
  w->bullets = std::max(bulletsAmount, 0);
  // With a magazine of 30, an amount of 90 loads 30 and an amount of 12 loads 12. The reserve is
  // not lowered for it.
  if (clips < 0) clips = std::min(w->clipSize, bulletsAmount);
  w->clips = clips;
  if (isWeaponLocal) {
    _weaponPickup.erase(slot);
  } else {
    // The stored code marks the slot as a pickup, and ChoseFastInventar uses it to bring back the
    // same setup.
    _weaponPickup[slot] = w->weaponHashCode;
  }
}

void PlayerScript::_RestoreInventory(const PhotonMessageInfo& info) {
  PhotonView* view = photonView();
  const int32_t ownerActor = view != nullptr ? view->ownerId : 0;
  PlayerModeView* mode = PlayerModeView::current;
  // Without a mode controller only the character's owner may restore; a mode can decide otherwise.
  const bool accepted = mode != nullptr ? mode->CanSenderRestoreInventory(info.senderActor, ownerActor)
                                        : info.senderActor == ownerActor;
  if (!accepted) return;
  const CombatBattleView* battle = PlayerBattleView::current;
  const bool cooperative = battle != nullptr && battle->gameMode() == GameMode::cooperative;
  _weaponPickup.clear();
  const int policy = mode != nullptr ? mode->restorePolicy() : 0;
  // The policy is a set of bits: 1 leaves the item counts as they are, and 2 tops weapons up
  // instead of renewing them. Without a mode it is 0, which renews both.
  if ((policy & 1) == 0) {
    inventarItems.clear();
    inventarItemsNextUse.clear();
    // Special items are usable once per life: a new life starts with none used.
    usedSpec.clear();
    FillItemCounts(mode != nullptr && mode->canSpendInventarItems());
    // In the co-operative mode what was placed stands on: it is renewed, and its item stays spent.
    if (cooperative)
      for (size_t id = 0; id < ownedSpec.size(); ++id)
        if (engine::SceneObject* placed = ownedSpec[id].get()) {
          usedSpec.push_back(static_cast<int>(id));
          placed->SendMessage("Renew", engine::SendMessageOptions::DontRequireReceiver);
        }
  }
  // Weapon counts are kept by the client that plays the character, so copies stop here.
  if (!isLocalPlayer()) return;
  for (auto& ref : _weaponSlots) {
    WeaponScript* w = ref.get();
    if (w == nullptr) continue;
    if ((policy & 2) != 0) {
      // Topping up does not take away: with a starting reserve of 90, 40 rounds become 90 and 120
      // stay 120.
      if (const WeaponParamsObj* p = WeaponParams(w->weaponId)) w->bullets = std::max(w->bullets, p->initialAmount);
      w->clips = std::max(w->clips, w->clipSize);
    } else {
      w->Prepare(*this, w->weaponId, true);
      w->isLocal = true;
      w->SetView(false);
    }
  }
  // The co-operative mode restores once. Later spawns skip this call, and respawns start with the
  // lower health.
  if (cooperative) canRestoreInventory = false;
}

// An own bot's weapons at its spawn: a full magazine and the starting reserve,
// or (without renew) at least the starting reserve.
void PlayerScript::BotRestoreInventory(bool renew) {
  for (auto& ref : _weaponSlots) {
    WeaponScript* w = ref.get();
    if (w == nullptr) continue;
    const WeaponParamsObj* p = WeaponParams(w->weaponId);
    const int32_t initial = p != nullptr ? p->initialAmount : 0;
    if (renew) {
      w->bullets = initial;
      w->clips = w->clipSize;
    } else {
      w->bullets = std::max(w->bullets, initial);
    }
  }
}

void PlayerScript::ReloadGun() {
  WeaponScript* w = weaponGOScript.get();
  // Either low bit means a reload or a throw is under way, and a new reload must wait for it.
  if ((_stteFlags & 3) != 0 || currentWeapon_ == -1 || w == nullptr) return;
  const WeaponParamsObj* p = WeaponParams(currentWeapon_);
  // With a full magazine, no reserve or a weapon without bullets, the same key shows the weapon
  // instead.
  if (p != nullptr && p->UsingBullets > 0 && w->clips < w->clipSize && w->bullets > 0) {
    if (!w->CanReload()) return;
    set_aimMode(false);
    set_rechargingWeapon(true);
    rechargingWeaponStart = Now();
    CreateRechargeSound(currentWeapon_);
    return;
  }
  InspectWeapon();
}

void PlayerScript::ReloadProgress() {
  WeaponScript* w = weaponGOScript.get();
  const WeaponParamsObj* p = w != nullptr ? WeaponParams(currentWeapon_) : nullptr;
  // A phased reload is not timed here, so it must not be finished by this clock.
  if (!rechargingWeapon() || p == nullptr || p->PhasedReload) return;
  // The second time is the tactical one, with rounds still in the magazine.
  const size_t i = p->reloadTime.size() >= 2 && w->clips > 0 ? 1 : 0;
  const float base = i < p->reloadTime.size() ? p->reloadTime[i] : 0.0f;
  // The multiplier is in percent: at 150 a reload of 3 seconds takes 2. A value of 0 or less keeps
  // the base time, which also avoids dividing by zero.
  const float speed = w->reloadSpeedMul * 0.01f;
  const float reloadTime = speed > 0 ? base / speed : base;
  CombatHud* hud = CombatHud::current;
  if (hud != nullptr) hud->SetReloadIndicatorVisible(true);
  if (Now() <= rechargingWeaponStart + reloadTime) return;
  // With 12 of 30 rounds loaded, a reserve of 90 gives 18 and a reserve of 10 gives 10. The outer
  // bound keeps an overfull magazine from losing rounds.
  const int32_t n = std::max(0, std::min(w->clipSize - w->clips, w->bullets));
  set_rechargingWeapon(false);
  w->clips += n;
  const PlayerBattleView* battle = PlayerBattleView::current;
  const bool free = battle != nullptr && (battle->tutorial() || battle->gameType() == GameType::shootingRange);
  // In the tutorial and on the shooting range the magazine fills without using up the reserve.
  if (!free) w->bullets -= n;
  if (hud != nullptr) hud->SetReloadIndicatorVisible(false);
}

void PlayerScript::CreateRechargeSound(int32_t weaponId) {
  PhotonView* view = photonView();
  if (view != nullptr && InRoom()) {
    view->RPC("_CreateRechargeSound", PhotonTargets::All, {Value(weaponId)});
  } else {
    _CreateRechargeSound(weaponId, LocalInfo());
  }
}

void PlayerScript::_CreateRechargeSound(int32_t, const PhotonMessageInfo&) {
  // Runs on every client that gets the call and uses the weapon held there, whatever id was sent.
  if (WeaponScript* w = weaponGOScript.get()) w->WeaponReload();
}

void PlayerScript::InspectWeapon() {
  WeaponScript* w = weaponGOScript.get();
  if (w == nullptr || !w->CanDemo() || rechargingWeapon()) return;
  PhotonView* view = photonView();
  if (view != nullptr && InRoom()) {
    view->RPC("_InspectWeapon", PhotonTargets::All, {});
  } else {
    _InspectWeapon(LocalInfo());
  }
}

void PlayerScript::_InspectWeapon(const PhotonMessageInfo&) {
  // The inspection shows just to someone looking through this character's eyes.
  if (_view3face) return;
  if (WeaponScript* w = weaponGOScript.get()) w->Demo();
}

}  // namespace vexel
