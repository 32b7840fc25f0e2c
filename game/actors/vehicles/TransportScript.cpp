/*
 * Runs the seats, damage and death of a networked vehicle. A seat request goes to the master's
 * handler, which picks or checks the seat and broadcasts the outcome; the handlers on the clients
 * then write driversId and driversGO, two lists kept index for index, and move the character. Hits
 * are broadcast too, but only the view's owner subtracts health and announces the death.
 * Subclasses plug in through virtual hooks that Init, Update, LateUpdate and the GUI pass call.
 * Init sizes the seat lists, so it has to run before they are indexed.
 */
#include "game/actors/vehicles/TransportScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/imgui/GUI.h"
#include "game/app/Localize.h"
#include "game/app/VexelInput.h"
#include "engine/input/Input.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/CombatBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"

// The methods other objects reach by name through SendMessage, such as the spawn point's
// SetRespawnNum right after it makes the vehicle.
ENGINE_MESSAGES_TABLE(vexel::TransportScript, ApplyDamage, SetRespawnNum, SetHealthMultiplier, SetDamageMultiplier,
                      ApplyFlash)

namespace vexel {

namespace {

using engine::Value;
using engine::ValueArray;

// A vehicle is no GUI behaviour itself: this one runs its GUI in each pass.
class TransportGUIPass final : public engine::imgui::GuiBehaviour {
 public:
  engine::Ref<TransportScript> vehicle;
  void OnGUI() override {
    if (vehicle) vehicle->GUIPass();
  }
};

// Searches the tagged objects on each call. Id 0 marks a free seat, so callers can pass seat
// entries straight in and get null for the free ones.
PlayerScript* CharacterById(int32_t onlineId) {
  if (onlineId == 0) return nullptr;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Player"))
    if (auto* c = o->GetComponent<PlayerScript>(); c != nullptr && c->onlineId == onlineId) return c;
  return nullptr;
}

// A seat number and a player id: the handlers check the seat against this vehicle.
ArgRule SeatRule() { return ArgRule::Int(0, 63); }
// Zero is let through because OnDestroy calls ExitDrive for free seats too; _ExitDrive ignores
// that id.
ArgRule PlayerRule() { return ArgRule::Int(0, INT32_MAX); }

}  // namespace

// Built once, on the first call. Requests are open to any member and decisions to the master; the
// handlers add the checks that need the seat table or the sender's characters. Send also looks
// methods up here outside a room, so a handler without an entry would never run there.
const RpcMethodTable& TransportScript::RpcMethods() const {
  static const RpcMethodTable table = [] {
    const SenderRule m = SenderRule::Master();
    const SenderRule any = SenderRule::Member();
    RpcMethodTable t;
    t.push_back(VEXEL_RPC(TransportScript, _TryToDrive, any, {PlayerRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _GetInTransport, m, {PlayerRule(), SeatRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _TryChangePlace, any, {SeatRule(), SeatRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _ChangePlace, m, {SeatRule(), SeatRule(), PlayerRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _SendNoPlaceToDrive, m, {PlayerRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _ExitDrive, any, {PlayerRule()}));
    t.push_back(VEXEL_RPC(TransportScript, _SendMeParams, any));
    // The lower bound of the first argument is -1 because a vehicle without a spawn point number
    // sends that as its transportId_.
    t.push_back(VEXEL_RPC(TransportScript, _HereAreMyParams, SenderRule::ViewOwner(),
                          {ArgRule::Int(-1, 1023), ArgRule::Int(), ArgRule::Float(0, 1e6),
                           ArgRule::Of(engine::ValueType::IntArray)}));
    // Damage starts at 0: a negative value would add health in _ApplyDamage.
    t.push_back(VEXEL_RPC(TransportScript, _ApplyDamage, any,
                          {ArgRule::Short(0, INT16_MAX), ArgRule::Int(), ArgRule::Int(-1, 3), ArgRule::Short()}));
    // The second argument carries pointsForKillMe, so a template has to keep that setting within 0
    // to 1000.
    t.push_back(VEXEL_RPC(TransportScript, _Die, SenderRule::ViewOwner(), {ArgRule::Int(), ArgRule::Int(0, 1000)}));
    return t;
  }();
  return table;
}

// ------------------------------------------------------------------ state

void TransportScript::Init() {
  if (initialized) return;
  // The upper limit of 64 matches SeatRule, whose highest seat is 63.
  if (maxDrivers < 1 || maxDrivers > 64) {
    engine::Log::Error("Vehicle with " + std::to_string(maxDrivers) + " seats: one seat kept");
    maxDrivers = 1;
  }
  driversGO.assign(static_cast<size_t>(maxDrivers), {});
  driversId.assign(static_cast<size_t>(maxDrivers), 0);
  TransportInit();
  initialized = true;
}

int32_t TransportScript::health() {
  Init();
  return _health;
}
void TransportScript::set_health(int32_t value) {
  Init();
  _health = value;
}
int32_t TransportScript::maxHealth() {
  Init();
  return _maxHealth;
}

void TransportScript::Start() {
  Init();
  _maxHealth = initMaxHealth;
  _health = _maxHealth;
  // A client that does not own the view may have joined after others sat down, so it asks for the
  // current seats and number.
  if (PhotonView* view = photonView(); view != nullptr && !view->isMine()) SendMeParams();
  nextNetSend_ = engine::Time::time() + 0.5f;
  nextClear_ = engine::Time::time() + 5;
  // The added component calls back into GUIPass, which draws only for a seated local player.
  gameObject().AddComponent<TransportGUIPass>().vehicle = engine::Ref<TransportScript>(*this);
}

void TransportScript::GUIPass() {
  if (const int32_t seat = LocalSeat(); seat >= 0) TransportGUI(seat);
}

int32_t TransportScript::LocalSeat() const {
  BattleControllerScript* bcs = Vexel::BCS.get();
  // Without a battle controller the id is -1, which matches no seat, because free seats hold 0.
  const int32_t me = bcs != nullptr ? bcs->playerOnlineId() : -1;
  for (size_t s = 0; s < driversId.size(); ++s)
    if (driversId[s] == me) return static_cast<int32_t>(s);
  return -1;
}

// The seat is looked up once and handed to the hooks: TransportDrive runs only for a seated local
// player, while TransportUpdate runs regardless and gets -1 for an outsider. State goes out at
// most four times a second, and stale seats are swept about every five seconds.
void TransportScript::Update() {
  const int32_t seat = LocalSeat();
  if (seat >= 0) TransportDrive(seat);
  TransportUpdate(seat);
  if (!isDead) SeatKeys(seat);
  if (engine::Time::time() > nextNetSend_) {
    nextNetSend_ = engine::Time::time() + 0.25f;
    TransportNetSend();
  }
  if (engine::Time::time() > nextClear_) {
    nextClear_ = engine::Time::time() + 5;
    ClearEmptyDrivers();
  }
}

// The use key by the vehicle asks for a seat; the number keys 1 to 4 ask
// for seats 0 to 3 of the vehicle one sits in.
void TransportScript::SeatKeys(int32_t seat) {
  BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* me = bcs != nullptr ? bcs->ps.get() : nullptr;
  if (me == nullptr || me->dead) return;
  // On foot, the request carries the player's id and the master picks the seat. A player already
  // in some vehicle asks for nothing.
  if (seat < 0) {
    if (!me->isDriveTransport && VexelInput::GetKeyDown('e') &&
        engine::Vector3::Distance(me->transform().position(), transform().position()) <= kUseDistance)
      TryToDrive(me->onlineId);
    return;
  }
  // The lowest pressed key wins and the loop ends, so one frame sends at most one request. The
  // seat count is not checked here; the master answers a request for a seat that does not exist.
  for (int32_t k = 0; k < 4; ++k)
    if (engine::Input::GetKeyDown('1' + k)) {
      TryChangePlace(seat, k);
      return;
    }
}

void TransportScript::LateUpdate() { TransportLateUpdate(LocalSeat()); }

// Runs after the frame's movement so that the camera takes the final pose of the seat's point.
// With no seat, no camera point or no camera, it gives back whatever camera it had moved.
void TransportScript::TransportLateUpdate(int32_t seat) {
  engine::Transform* point = seat >= 0 && static_cast<size_t>(seat) < driverCameraTransform.size()
                                 ? driverCameraTransform[static_cast<size_t>(seat)].get()
                                 : nullptr;
  BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* me = bcs != nullptr ? bcs->ps.get() : nullptr;
  engine::Transform* camera = me != nullptr ? me->transform().Find("CameraPivot/MainCamera") : nullptr;
  if (point == nullptr || camera == nullptr) {
    RestoreCamera();
    return;
  }
  // The original pose is saved only when a new camera is taken over. Saving it each frame would
  // record the pose set below, and RestoreCamera would then have nothing to return to.
  if (movedCamera_.get() != camera) {
    RestoreCamera();
    movedCamera_ = camera;
    cameraLocalPosition_ = camera->localPosition();
    cameraLocalRotation_ = camera->localRotation();
  }
  camera->set_position(point->position());
  camera->set_rotation(point->rotation());
}

// Else the view would stay where the seat's point last was, relative to the character.
void TransportScript::RestoreCamera() {
  engine::Transform* camera = movedCamera_.get();
  // Forgotten before the null test, so a second call, for example from OnDestroy after leaving the
  // seat, changes nothing.
  movedCamera_ = nullptr;
  if (camera == nullptr) return;
  camera->set_localPosition(cameraLocalPosition_);
  camera->set_localRotation(cameraLocalRotation_);
}

// The camera goes back first, whether or not the seats were ever set up. The loop walks a copy
// because outside a room ExitDrive runs its handler at once, and that writes to driversId.
void TransportScript::OnDestroy() {
  RestoreCamera();
  if (!initialized) return;
  for (int32_t id : std::vector<int32_t>(driversId)) ExitDrive(id);
}

bool TransportScript::driverIsHidden(int32_t seat) const {
  // A seat without an entry counts as not hiding its driver.
  return seat >= 0 && static_cast<size_t>(seat) < hidesDriver.size() && hidesDriver[static_cast<size_t>(seat)];
}
bool TransportScript::driverCanUseOwnWeapon(int32_t seat) const {
  // The default is the opposite of driverIsHidden: a seat without an entry, or -1, allows the
  // player's own weapon.
  return seat < 0 || static_cast<size_t>(seat) >= canUseOwnWeapon.size() || canUseOwnWeapon[static_cast<size_t>(seat)];
}
engine::Transform* TransportScript::GetDriveTransform(int32_t seat) {
  if (seat < 0 || static_cast<size_t>(seat) >= driverTransform.size()) return nullptr;
  return driverTransform[static_cast<size_t>(seat)].get();
}

// Frees seats that hold an id but no object, either because the character's object is gone or
// because a seat the master held was never filled. Without this such a seat would stay taken.
void TransportScript::ClearEmptyDrivers() {
  for (size_t s = 0; s < driversId.size(); ++s)
    if (driversId[s] != 0 && !driversGO[s]) driversId[s] = 0;
}

void TransportScript::TransportNetSend() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  const int32_t me = bcs != nullptr ? bcs->playerOnlineId() : -1;
  const bool mine = IsMine();
  // Example with four seats, where the view's owner sits in seat 0 and another player in seat 2:
  // the owner sends for seats 0, 1 and 3, and the other player's client sends for seat 2.
  for (size_t s = 0; s < driversId.size(); ++s)
    if (driversId[s] == me || (mine && driversId[s] == 0)) NetSender(static_cast<int32_t>(s));
}

void TransportScript::ApplyFlash(const Value& pos) {
  for (int32_t id : driversId)
    if (PlayerScript* c = CharacterById(id))
      c->gameObject().SendMessage("ApplyFlash", pos, engine::SendMessageOptions::DontRequireReceiver);
}

void TransportScript::EngineSound(bool on) {
  auto* sound = GetComponent<engine::AudioSource>();
  if (sound == nullptr) return;
  // Boarding handlers call this each time somebody sits down while there is a driver; the test
  // keeps the sound from starting over.
  if (on && !sound->isPlaying()) sound->Play();
  if (!on) sound->Stop();
}

// ------------------------------------------------------------------ senders

bool TransportScript::InRoom() { return DizuvoNetwork::room() != nullptr; }

bool TransportScript::IsMine() {
  // Outside a room this client is the only one to move it.
  PhotonView* view = photonView();
  return !InRoom() || view == nullptr || view->isMine();
}

// The inner bracket is true while seat 0 is taken. A passenger on the owner's client therefore
// follows the driver, and stops following once the driver leaves, because the owner then speaks
// for the vehicle.
bool TransportScript::Follows(int32_t seat) {
  if (seat == 0) return false;
  return !(driversId.empty() || driversId[0] == 0) || !IsMine();
}

// The receiving side of the same rule: with somebody in seat 0 the sender has to drive that
// player, otherwise it has to be the owner.
bool TransportScript::FromController(const PhotonMessageInfo& info) const {
  if (info.local) return true;
  if (!driversId.empty() && driversId[0] != 0) return Drives(info, driversId[0]);
  return FromOwner(info);
}

void TransportScript::SendToOthers(const std::string& name, const ValueArray& args) {
  PhotonView* view = photonView();
  if (InRoom() && view != nullptr) view->RPC(name, PhotonTargets::Others, args);
}

// In a room the message goes out on the view. Outside one, the matching handler is called
// directly, found by name and argument count, and toMaster plays no part.
void TransportScript::Send(const std::string& name, bool toMaster, const ValueArray& args) {
  PhotonView* view = photonView();
  if (DizuvoNetwork::room() != nullptr && view != nullptr) {
    view->RPC(name, toMaster ? PhotonTargets::MasterClient : PhotonTargets::All, args);
    return;
  }
  PhotonMessageInfo local;
  // The local mark makes FromMaster, FromOwner and Drives answer true, since outside a room there
  // is no sender to compare.
  local.local = true;
  for (const RpcMethod& m : RpcMethods())
    if (m.name == name && m.parameters.size() == args.size()) m.invoke(*this, args, local);
}

void TransportScript::TryToDrive(int32_t playerId) { Send("_TryToDrive", true, {Value(playerId)}); }
void TransportScript::GetInTransport(int32_t playerId, int32_t place) {
  Send("_GetInTransport", false, {Value(playerId), Value(place)});
}
void TransportScript::TryChangePlace(int32_t oldPlace, int32_t newPlace) {
  Send("_TryChangePlace", true, {Value(oldPlace), Value(newPlace)});
}
void TransportScript::ChangePlace(int32_t oldPlace, int32_t newPlace, int32_t playerId) {
  Send("_ChangePlace", false, {Value(oldPlace), Value(newPlace), Value(playerId)});
}
void TransportScript::SendNoPlaceToDrive(int32_t playerId) { Send("_SendNoPlaceToDrive", false, {Value(playerId)}); }
void TransportScript::ExitDrive(int32_t playerId) { Send("_ExitDrive", false, {Value(playerId)}); }
void TransportScript::SendMeParams() { Send("_SendMeParams", false, {}); }

// ------------------------------------------------------------------ sender checks

bool TransportScript::FromMaster(const PhotonMessageInfo& info) const {
  const PlayerPtr master = DizuvoNetwork::masterClient();
  return info.local || (master && master->ID() == info.senderActor);
}

bool TransportScript::FromOwner(const PhotonMessageInfo& info) const {
  if (info.local) return true;
  // The cast is needed because photonView() is not const; the view is only read here.
  PhotonView* view = const_cast<TransportScript*>(this)->photonView();
  if (view == nullptr) return false;
  // Example: if actor 3 owns the view and has left the room, a message is accepted only from the
  // master.
  const int32_t owner = view->OwnerActorNr();
  // A scene view, or one whose owner left, speaks through the master.
  if (owner == 0 || !PhotonPlayer::Find(owner)) return FromMaster(info);
  return owner == info.senderActor;
}

// Compares the sender with the character it claims to act for, as the player id in a message is
// only an argument. Without a battle controller a network message fails.
bool TransportScript::Drives(const PhotonMessageInfo& info, int32_t playerId) const {
  if (info.local) return true;
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr && bcs->Drives(info.senderActor, playerId);
}

// Only logs. It returns void, so a handler can refuse and leave in one return statement.
void TransportScript::Refuse(const std::string& name, const PhotonMessageInfo& info, const std::string& why) const {
  engine::Log::Warning("Refused vehicle " + name + " from actor " + std::to_string(info.senderActor) + ": " + why);
}

// ------------------------------------------------------------------ seats

void TransportScript::_TryToDrive(int32_t playerId, const PhotonMessageInfo& info) {
  // In a room the master alone decides; without a room this client decides for itself.
  if (!DizuvoNetwork::isMasterClient() && DizuvoNetwork::room() != nullptr) return;
  if (!Drives(info, playerId)) return Refuse("_TryToDrive", info, "the sender does not drive that player");
  Init();
  for (int32_t s = 0; s < maxDrivers; ++s)
    if (driversId[static_cast<size_t>(s)] == playerId) return;  // seated already
  // The lowest free seat is given, so the first to board an empty vehicle gets seat 0, the
  // driver's.
  for (int32_t s = 0; s < maxDrivers; ++s) {
    if (driversId[static_cast<size_t>(s)] != 0) continue;
    // The master's own table takes the seat at once: a second request
    // before the broadcast comes back finds it taken.
    driversId[static_cast<size_t>(s)] = playerId;
    GetInTransport(playerId, s);
    return;
  }
  SendNoPlaceToDrive(playerId);
}

void TransportScript::_GetInTransport(int32_t playerId, int32_t place, const PhotonMessageInfo& info) {
  Init();
  if (!FromMaster(info)) return Refuse("_GetInTransport", info, "not from the master");
  if (!Seat(place)) return Refuse("_GetInTransport", info, "no seat " + std::to_string(place));
  // A seat is recorded only with the character's object at hand, so that id and object are set
  // together. Failing that, the branch below drops the hold, but only if the seat still has this
  // id and no object; an occupant already seated is left alone.
  if (PlayerScript* c = CharacterById(playerId)) {
    driversGO[static_cast<size_t>(place)] = &c->gameObject();
    driversId[static_cast<size_t>(place)] = playerId;
    c->DriveTransport(transportId_, place);
  } else if (driversId[static_cast<size_t>(place)] == playerId && !driversGO[static_cast<size_t>(place)]) {
    driversId[static_cast<size_t>(place)] = 0;  // the master's hold for a player not found
  }
  // Runs after any boarding, so a client that learns of the passenger before the driver starts the
  // sound once seat 0 is filled.
  if (driversId[0] != 0) EngineSound(true);
}

void TransportScript::_TryChangePlace(int32_t oldPlace, int32_t newPlace, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::isMasterClient() && DizuvoNetwork::room() != nullptr) return;
  Init();
  if (!Seat(oldPlace)) return Refuse("_TryChangePlace", info, "no seat " + std::to_string(oldPlace));
  // The message names a seat, not a player. The occupant is read from the master's own table, and
  // the sender must drive that one.
  const int32_t playerId = driversId[static_cast<size_t>(oldPlace)];
  if (playerId == 0 || !Drives(info, playerId)) return Refuse("_TryChangePlace", info, "not the occupant's client");
  // A missing seat and a taken one get the same answer: key 4 in a two-seat vehicle asks for seat
  // 3 and yields the no-place message. The test also rules out moving to one's own seat, which
  // _ChangePlace would fill and then empty.
  if (Seat(newPlace) && driversId[static_cast<size_t>(newPlace)] == 0) {
    ChangePlace(oldPlace, newPlace, playerId);
  } else {
    SendNoPlaceToDrive(playerId);
  }
}

void TransportScript::_ChangePlace(int32_t oldPlace, int32_t newPlace, int32_t playerId,
                                   const PhotonMessageInfo& info) {
  Init();
  if (!FromMaster(info)) return Refuse("_ChangePlace", info, "not from the master");
  if (!Seat(oldPlace) || !Seat(newPlace)) return Refuse("_ChangePlace", info, "no such seat");
  // The new seat is filled before the old one is emptied, and DriveTransport comes last, when the
  // table already shows the new place.
  if (PlayerScript* c = CharacterById(playerId)) {
    driversGO[static_cast<size_t>(newPlace)] = &c->gameObject();
    driversId[static_cast<size_t>(newPlace)] = playerId;
    driversGO[static_cast<size_t>(oldPlace)] = {};
    driversId[static_cast<size_t>(oldPlace)] = 0;
    c->DriveTransport(transportId_, newPlace);
  }
  if (driversId[0] != 0) EngineSound(true);
}

void TransportScript::_SendNoPlaceToDrive(int32_t playerId, const PhotonMessageInfo& info) {
  if (!FromMaster(info)) return Refuse("_SendNoPlaceToDrive", info, "not from the master");
  BattleControllerScript* bcs = Vexel::BCS.get();
  // The message is broadcast, so each client compares the id with its own player and all but the
  // one concerned stay silent.
  if (bcs == nullptr || bcs->playerOnlineId() != playerId || !Vexel::GPS) return;
  Vexel::GPS->printMessage(Localize::T("no_place_to_drive"), engine::Color(1, 0, 0, 1));
}

// Three kinds of sender may empty a seat: the occupant's client, the view's owner and the master.
// The last two matter when the vehicle itself goes away, as OnDestroy asks on behalf of the
// occupants.
void TransportScript::_ExitDrive(int32_t playerId, const PhotonMessageInfo& info) {
  if (!Drives(info, playerId) && !FromOwner(info) && !FromMaster(info))
    return Refuse("_ExitDrive", info, "not the occupant's client, the owner or the master");
  for (size_t s = 0; s < driversId.size(); ++s) {
    // Id 0 has to be skipped, as it would match the first free seat and stop the engine sound if
    // that were seat 0.
    if (driversId[s] != playerId || playerId == 0) continue;
    driversId[s] = 0;
    driversGO[s] = {};
    // The seat is cleared before the character is told to leave. A seat without an exit vector
    // passes a zero offset.
    if (PlayerScript* c = CharacterById(playerId))
      c->ExitTransport(s < driverExitVector.size() ? driverExitVector[s] : engine::Vector3::zero);
    if (s == 0) EngineSound(false);
    return;
  }
}

// Calls the handler directly instead of sending. _Die runs this on the clients it reaches, so each
// empties its own table and no further messages are needed.
void TransportScript::ExitAll() {
  PhotonMessageInfo local;
  local.local = true;
  for (int32_t id : std::vector<int32_t>(driversId))
    if (id >= 1) _ExitDrive(id, local);
}

// ------------------------------------------------------------------ late viewers

void TransportScript::_SendMeParams(const PhotonMessageInfo&) {
  PhotonView* view = photonView();
  if (view == nullptr || !view->isMine()) return;
  Init();
  Send("_HereAreMyParams", false,
       {Value(transportId_), Value(transportOwner), Value(transportHealth), Value(engine::IntArray(driversId))});
}

void TransportScript::_HereAreMyParams(int32_t id, int32_t owner, float healthValue, const engine::IntArray& drivers,
                                       const PhotonMessageInfo& info) {
  Init();
  PhotonView* view = photonView();
  // The answer is broadcast and comes back to the owner too, whose own values are the source.
  if (view != nullptr && view->isMine()) return;
  // The loop below indexes drivers up to maxDrivers, so a list of another length cannot be used.
  if (drivers.size() != static_cast<size_t>(maxDrivers))
    return Refuse("_HereAreMyParams", info, std::to_string(drivers.size()) + " seats for " + std::to_string(maxDrivers));
  transportId_ = id;
  transportOwner = owner;
  transportHealth = healthValue;
  // The sender here is the view's owner, who need not be the master, so _GetInTransport would
  // refuse the original info.
  PhotonMessageInfo local;
  local.local = true;
  // Only seats that differ and are taken in the received list are applied. With {0, 5, 0} here and
  // {4, 5, 0} received, player 4 is put in seat 0 and player 5 is not seated a second time.
  for (int32_t s = 0; s < maxDrivers; ++s)
    if (driversId[static_cast<size_t>(s)] != drivers[static_cast<size_t>(s)] && drivers[static_cast<size_t>(s)] > 0)
      _GetInTransport(drivers[static_cast<size_t>(s)], s, local);
}

// ------------------------------------------------------------------ damage and destruction

void TransportScript::ApplyDamage(const DamageMessage& hit) {
  if (isDead) return;
  Send("_ApplyDamage", false, {Value(hit.damage), Value(hit.id_killer), Value(hit.team), Value(hit.weaponType)});
  DamageMessage dm = hit;
  // With the default rate of 3, a hit of 50 gives 16.67 and the occupants take 16. A rate of 0
  // gives infinity or no number at all, which becomes 0 before the cast to an integer.
  const float reduced = static_cast<float>(hit.damage) / defenceRate;
  dm.damage = std::isfinite(reduced) ? static_cast<int16_t>(std::trunc(reduced)) : 0;
  for (int32_t id : driversId)
    if (PlayerScript* c = CharacterById(id))
      c->gameObject().SendMessage("ApplyDamage", Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
}

void TransportScript::_ApplyDamage(int16_t damage, int32_t idKiller, int32_t, int16_t,
                                   const PhotonMessageInfo& info) {
  PhotonView* view = photonView();
  // Clients that do not own the view stop here, so health is counted in one place.
  if (isDead || (view != nullptr && !view->isMine())) return;
  // The hitter speaks for the attacker it drives; a hit naming no character is its own.
  if (!info.local && CharacterById(idKiller) != nullptr && !Drives(info, idKiller))
    return Refuse("_ApplyDamage", info, "the sender does not drive the attacker");
  Init();
  _health -= damage;
  // The vehicle dies at 0, not below it: from 100, hits of 60 and 40 are enough.
  if (_health < 1) Die(idKiller, pointsForKillMe);
}

// Reports the loss of a numbered vehicle, then broadcasts the death. It does not set isDead
// itself; _Die does that on each client when the message arrives.
void TransportScript::Die(int32_t idKiller, int32_t myPoints) {
  if (isDead) return;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (transportId_ >= 0 && bcs != nullptr && bcs->NO) bcs->NO->TransportDead(transportId_);
  Send("_Die", false, {Value(idKiller), Value(myPoints)});
}

void TransportScript::_Die(int32_t idKiller, int32_t myPoints, const PhotonMessageInfo&) {
  Init();
  // More than one death message can arrive, because hits may land before the first comes back.
  // Setting the flag before the rest makes later ones do nothing.
  if (isDead) return;
  isDead = true;
  if (ragDoll) {
    // The wreck copies the pose of the parts while they are still in place, ahead of the emptying
    // and hiding below.
    _ragDoll = engine::Instantiate(*ragDoll, transform().position(), transform().rotation());
    if (_ragDoll) CopyTransformsRecurse(transform(), _ragDoll->transform());
  }
  BattleControllerScript* bcs = Vexel::BCS.get();
  // Points and the bonus counter belong to the killer, so only that player's client shows and
  // counts them.
  if (bcs != nullptr && idKiller == bcs->playerOnlineId()) {
    CombatBattleView::ShowPointsText(transform().position(), Value("+" + std::to_string(myPoints)));
    bcs->bonusCounters.Add(BonusVariableType::transportKilled);
  }
  ExitAll();
  // The owner alone removes the networked object. The occupants have left by now, and only the
  // children are switched off, so this object itself stays active for the wait.
  if (PhotonView* view = photonView(); view != nullptr && view->isMine()) StartRoutine(DestroyLater());
  for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
}

void TransportScript::CopyTransformsRecurse(const engine::Transform& src, engine::Transform& dst) {
  // The parent is placed before its children, because moving it afterwards would carry them out of
  // the world poses they were given.
  dst.set_position(src.position());
  dst.set_rotation(src.rotation());
  if (auto* body = dst.gameObject().GetComponent<engine::Rigidbody>()) body->Sleep();
  for (engine::Transform* child : dst.children())
    for (engine::Transform* from : src.children())
      if (from->gameObject().name() == child->gameObject().name()) {
        CopyTransformsRecurse(*from, *child);
        // The first child of that name is used. Parts of the wreck without a namesake keep their
        // pose relative to their parent.
        break;
      }
}

engine::Routine TransportScript::DestroyLater() {
  co_await engine::WaitForSeconds(2);
  DizuvoNetwork::Destroy(&gameObject());
}

// Keeps vehicle numbers unique: the newcomer removes itself if another vehicle has the number
// already. A value that is not an integer leaves the number at -1. The call by name reaches only
// the object on the client that made it; others learn the number from _HereAreMyParams.
void TransportScript::SetRespawnNum(const Value& idValue) {
  const std::optional<int64_t> id = idValue.AsInteger();
  if (!id) return;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("Transport")) {
    auto* other = o->GetComponent<TransportScript>();
    if (other != nullptr && other != this && other->transportId_ == *id) {
      engine::Log::Warning("Vehicle number " + std::to_string(*id) + " is taken: the new vehicle goes");
      DizuvoNetwork::Destroy(&gameObject());
      return;
    }
  }
  transportId_ = static_cast<int32_t>(*id);
}

}  // namespace vexel
