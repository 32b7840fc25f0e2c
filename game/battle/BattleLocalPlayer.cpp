// The local player, the spectator and the instantiation stamps.
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/AssetHolders.h"
#include "game/app/Vexel.h"
#include "game/app/VexelScreen.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"
#include "game/player/Spectator.h"

namespace vexel {

using engine::Log;
using engine::Value;

// Lowers the battle camera first so that the player's view can take over. The cursor is locked and
// the process set to game whatever came of the spawn, also when CreatePlayer returned null because
// this client only watches.
void BattleControllerScript::EnterGame() {
  if (battleVirtualCamera) battleVirtualCamera->priority = 0;
  const std::vector<engine::SceneObject*> points = engine::SceneObject::FindGameObjectsWithTag("Respawn");
  if (!points.empty()) {
    // The index relies on Range leaving out its upper bound: three points must give 0, 1 or 2,
    // since size() itself is no valid index.
    const engine::Transform& at = points[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points.size())))]
                                      ->transform();
    CreatePlayer(at.position(), at.rotation());
  } else {
    Log::Error("No \"Respawn\" point");
    CreatePlayerWithoutPlace();
  }
  VexelScreen::set_lockCursor(true);
  set_gameProcess(GameProcess::game);
}

// Fallbacks in order: the room's named spectator gets no character and null is returned, otherwise
// the player starts at the battle camera, and without a camera at the origin.
PlayerScript* BattleControllerScript::CreatePlayerWithoutPlace() {
  if (IsRoomSpectator()) {
    spectator();
    return nullptr;
  }
  if (engine::Transform* camera = battleCamera_.get()) return CreatePlayer(camera->position(), camera->rotation());
  Log::Error("No spawn point and no battle camera: the player starts at the origin");
  return CreatePlayer(engine::Vector3(), engine::Quaternion::identity);
}

// True only when the room's "spectator" property is a text equal to this client's player id. An
// empty id never matches, so a missing hook leaves the client an ordinary player instead of making
// it a watcher.
bool BattleControllerScript::IsRoomSpectator() const {
  const Room* room = DizuvoNetwork::room();
  const Value* named = room ? room->CustomProperties().Find(Value("spectator")) : nullptr;
  if (named == nullptr) return false;
  if (!links().playerUID) Log::MissingHook("BattleLinks", "playerUID");
  const std::string uid = links().playerUID ? links().playerUID() : std::string();
  const std::string* s = named->AsString();
  return s != nullptr && !uid.empty() && *s == uid;
}

PlayerScript* BattleControllerScript::CreatePlayer(const engine::Vector3& position,
                                                      const engine::Quaternion& rotation) {
  // One local player per battle: a second call spawns nothing and hands back the existing
  // character.
  if (ps) {
    Log::Error("Duplicate player");
    return ps.get();
  }
  const Room* room = DizuvoNetwork::room();
  // In a room that names a spectator, a client that already watches stays a watcher, and the named
  // client becomes one. Both return null, which is no failure here; everybody else goes on to get
  // a character.
  if (room != nullptr && room->CustomProperties().Contains(Value("spectator"))) {
    if (_spectator) return nullptr;
    if (IsRoomSpectator()) {
      CreateSpectator(position, rotation);
      return nullptr;
    }
  }
  // In a room without that property, watching was only temporary, so the spectator is removed
  // before the character takes its place.
  if (_spectator) {
    engine::SceneObject::Destroy(_spectator.get());
    _spectator = nullptr;
  }
  if (!Vexel::ASS5 || !Vexel::ASS5->playerModel) {
    Log::Error("No player model: \"Assets5\" is not loaded");
    return nullptr;
  }
  // Spawned over the network by the template's name, so the other clients create it too;
  // CreateSpectator below uses a local instantiation instead.
  engine::SceneObject* object = DizuvoNetwork::Instantiate(Vexel::ASS5->playerModel->name(), position, rotation, 0);
  PlayerScript* character = object ? object->GetComponent<PlayerScript>() : nullptr;
  if (character == nullptr) {
    Log::Error("The player model has no character");
    return nullptr;
  }
  character->Init();
  object->transform().set_localRotation(rotation);
  // Stored before the listeners run, so that they already find the new character in ps. Init has
  // finished by then as well.
  ps = character;
  const auto listeners = OnCreateLocalPlayerEvent;  // a listener may unsubscribe
  for (const auto& listener : listeners) listener();
  return character;
}

engine::SceneObject* BattleControllerScript::CreateSpectator(const engine::Vector3& position,
                                                             const engine::Quaternion& rotation) {
  // Repeated calls return the same spectator and ignore the new place.
  if (_spectator) return _spectator.get();
  // Made on this client only: nobody else sees the spectator.
  const std::shared_ptr<engine::Template> prefab = engine::Templates::Find(Spectator::kTemplate);
  engine::SceneObject* object = prefab ? engine::Instantiate(*prefab, position, rotation) : nullptr;
  if (object == nullptr) {
    Log::Error("No \"Spectator\" template: the spectator has no camera");
    // A bare object stands in for the template, so _spectator is still set and the checks on it in
    // CreatePlayer keep working.
    object = &engine::SceneObject::Create("Spectator");
    object->transform().set_position(position);
    object->transform().set_rotation(rotation);
  }
  _spectator = object;
  return object;
}

// Picks the place for the other overload: where the own character stands, else the battle camera,
// else the origin.
engine::SceneObject* BattleControllerScript::CreateSpectator() {
  if (PlayerScript* me = ps.get()) return CreateSpectator(me->transform().position(), me->transform().rotation());
  if (engine::Transform* camera = battleCamera_.get()) return CreateSpectator(camera->position(), camera->rotation());
  return CreateSpectator(engine::Vector3(), engine::Quaternion::identity);
}

// Leaves the camera where it is unless the mode names a place and a battle camera exists.
void BattleControllerScript::SetCameraToNoViewerTransform() {
  engine::Transform* place = gameTypeController_ != nullptr ? gameTypeController_->GetNoViewerCameraTransform() : nullptr;
  engine::Transform* camera = battleCamera_.get();
  if (place == nullptr || camera == nullptr) return;
  camera->set_localPosition(place->position());
  camera->set_localRotation(place->rotation());
}

// Finds or adds the one viewer on the spectator's object. Calling it again gives the same address,
// on which set_viewer's comparison and the check in OnDestroy depend.
SpectatorViewer& SpectatorViewer::Of(Spectator& spectator) {
  SpectatorViewer* viewer = spectator.gameObject().GetComponent<SpectatorViewer>();
  if (viewer == nullptr) viewer = &spectator.gameObject().AddComponent<SpectatorViewer>();
  viewer->spectator_ = &spectator;
  return *viewer;
}

void SpectatorViewer::SetView(bool thirdPerson) {
  if (Spectator* s = spectator_.get()) s->SetView(thirdPerson);
}

void SpectatorViewer::OnDestroy() {
  // Cleared before set_viewer(nullptr), because that calls SetView(true) on the outgoing viewer,
  // which is this one. With the link gone the call does nothing instead of reaching into a
  // spectator being destroyed.
  spectator_ = nullptr;
  if (Vexel::BCS && Vexel::BCS->viewer() == this) Vexel::BCS->set_viewer(nullptr);
}

CharacterViewer& CharacterViewer::Of(PlayerScript& character) {
  CharacterViewer* viewer = character.gameObject().GetComponent<CharacterViewer>();
  if (viewer == nullptr) viewer = &character.gameObject().AddComponent<CharacterViewer>();
  viewer->character_ = &character;
  return *viewer;
}

void CharacterViewer::SetView(bool thirdPerson) {
  if (PlayerScript* c = character_.get()) c->SetView(thirdPerson);
}

engine::VirtualCamera* CharacterViewer::GetCamera() {
  // A camera once found is kept. A failed search is not remembered, so the next call looks again.
  if (camera_) return camera_.get();
  PlayerScript* c = character_.get();
  engine::Transform* eye = c != nullptr ? c->transform().Find("CameraPivot/MainCamera") : nullptr;
  camera_ = eye != nullptr ? eye->gameObject().GetComponent<engine::VirtualCamera>() : nullptr;
  return camera_.get();
}

void CharacterViewer::OnDestroy() {
  character_ = nullptr;
  BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || bcs->viewer() != this) return;
  // After the match has ended ForgetViewer is used, because set_viewer(nullptr) would raise the
  // battle camera to priority 30 and tell the OnViewerChanged listeners.
  if (bcs->process() == GameProcess::end) bcs->ForgetViewer(this);
  else bcs->set_viewer(nullptr);
}

// The first camera carrying a CameraBrain wins, since that is the one the virtual cameras drive;
// the main camera is only the fallback.
engine::Camera* BattleControllerScript::GetCamera() const {
  for (engine::Camera* camera : engine::Camera::allCameras())
    if (camera->GetComponent<engine::CameraBrain>() != nullptr) return camera;
  return engine::Camera::main();
}

// Switches the view by camera priority, the highest one winning: the watched viewer's camera gets
// 10 and the battle camera 0, or the battle camera 30 when nobody is watched. The old viewer is
// put back into third person first and so must still be callable. Setting the same viewer again
// changes nothing and tells no one.
void BattleControllerScript::set_viewer(IBattleViewer* value) {
  if (value == _viewer) return;
  if (_viewer != nullptr) {
    _viewer->SetView(true);
    if (engine::VirtualCamera* old = _viewer->GetCamera()) old->priority = 0;
  }
  _viewer = value;
  if (_viewer != nullptr)
    if (engine::VirtualCamera* camera = _viewer->GetCamera()) camera->priority = 10;
  if (battleVirtualCamera) battleVirtualCamera->priority = _viewer != nullptr ? 0 : 30;
  const auto listeners = OnViewerChanged;  // a listener may unsubscribe
  // Passes the field, not the argument: if a listener switches the viewer again, the remaining
  // listeners of this round get the newest one.
  for (const auto& listener : listeners) listener(_viewer);
}

// Cached in the room so that later joiners receive it too. The own actor id goes first because the
// receiving side admits the call only if that id is the sender's.
void BattleControllerScript::SaveSkinsSignature(const std::string& text) {
  const PlayerPtr me = DizuvoNetwork::player();
  if (NO && me)
    NO->ViaServerRPC("SavePlayerInventorySignature", EventCaching::AddToRoomCacheGlobal,
                     {Value(me->ID()), Value(text)});
}

// The call can arrive before the sender's character exists here, so it waits frame by frame for
// it. Each wait checks that the sender is still in the room; without that the routine would run on
// forever after a leaver.
engine::Routine BattleControllerScript::StampInstantiation(int32_t actor, double timestamp) {
  if (PhotonPlayer::Find(actor) == nullptr) co_return;  // the sender has left
  PlayerScript* character = nullptr;
  while ((character = FindPlayerByDozId(actor)) == nullptr) {
    co_await engine::NextFrame();
    if (PhotonPlayer::Find(actor) == nullptr) co_return;
  }
  // -1 marks a character not yet stamped. Only the first stamp counts, so a repeated call cannot
  // shift the instantiation or respawn time.
  if (character->InstantiationTimestamp != -1) co_return;
  character->InstantiationTimestamp = timestamp;
  character->respawnTimeStamp = timestamp;
}

// The table of remote calls this controller answers, with the bots' own appended. Names must match
// the strings used by the senders, as in SaveSkinsSignature. Several handlers capture this, so the
// table must not be used after the controller is gone.
std::vector<BattleRpc> BattleControllerScript::BattleRpcs() {
  std::vector<BattleRpc> rpcs;
  BattleRpc sync;
  sync.name = "SyncWithServerTime";
  sync.wantsInfo = true;
  sync.call = [this](const engine::ValueArray&, const PhotonMessageInfo& info) { SyncWithServerTime(info); };
  rpcs.push_back(std::move(sync));
  BattleRpc sig;
  sig.name = "SavePlayerInventorySignature";
  // Actor ids start at 1, and the text has the same 4096 limit as the "sig" player property.
  sig.params = {ArgRule::Int(1, INT32_MAX), ArgRule::Text(4096)};
  sig.wantsInfo = true;
  // A player stamps only its own character.
  sig.admit = [](const engine::ValueArray& args, const MessageContext& ctx) {
    return ctx.local || args.at(0).GetOr<int32_t>(0) == ctx.sender;
  };
  sig.admitWhat = "the named actor";
  sig.routine = [this](const engine::ValueArray& args, const PhotonMessageInfo& info) {
    // Takes the time carried by the message, not the time of arrival, so a joiner who gets the
    // cached call late still stamps the same moment as the others.
    return StampInstantiation(args.at(0).GetOr<int32_t>(0), info.timestamp());
  };
  rpcs.push_back(std::move(sig));
  BattleRpc vote;
  vote.name = "VoteForSurrendererCall";
  vote.wantsInfo = true;
  // Counted for its sender only, and only where a team can give up.
  vote.admit = [this](const engine::ValueArray&, const MessageContext& ctx) { return ctx.local || isCompetitiveMatch(); };
  vote.admitWhat = "a competitive match";
  vote.call = [this](const engine::ValueArray&, const PhotonMessageInfo& info) { VoteForSurrendererCall(info); };
  rpcs.push_back(std::move(vote));
  for (BattleRpc& rpc : BotRpcs()) rpcs.push_back(std::move(rpc));
  return rpcs;
}

}  // namespace vexel
