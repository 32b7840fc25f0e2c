// The facade's view ids, networked objects, buffered-RPC removal, sending
// groups and level loading.
#include <algorithm>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/LevelLoadOperation.h"
#include "game/net/PhotonView.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Hands out a counted reference taken under the state's lock, so a function that keeps it in a
// local goes on with the same peer even if a callback it triggers installs another one.
std::shared_ptr<NetworkingPeerBase> Peer() { return DizuvoNetwork::S().Peer(); }

// One id for owner `owner` (0 = the room), round-robin after the last one
// handed out; none (logged) when every sub id is taken. Outside a room the
// local actor is -1, so its ids are negative.
std::optional<int32_t> AllocateFor(int32_t owner) {
  NetworkState& s = DizuvoNetwork::S();
  auto peer = Peer();
  int32_t& counter = owner == 0 ? s.lastUsedViewSubIdStatic : s.lastUsedViewSubId;
  int32_t sub = counter;
  for (int tries = 0; tries < MAX_VIEW_IDS - 1; ++tries) {
    sub = (sub + 1) % MAX_VIEW_IDS;
    if (sub == 0) continue;
    // Each owner has a block of MAX_VIEW_IDS numbers. Owner 2 with its counter at 5 tries sub id 6
    // and gets 2 * MAX_VIEW_IDS + 6; the room gets plain 6, and owner -1 gets 6 - MAX_VIEW_IDS.
    int32_t id = owner * MAX_VIEW_IDS + sub;
    bool used = peer && peer->photonViewList.count(id) != 0 && peer->photonViewList.at(id);
    // An id reserved through AllocateViewID may have no view yet, so the view list alone would let
    // it be handed out again.
    if (!used && owner != 0)
      used = std::find(s.manuallyAllocatedViewIds.begin(), s.manuallyAllocatedViewIds.end(), id) !=
             s.manuallyAllocatedViewIds.end();
    if (used) continue;
    // The counter moves only on success. The next call starts past this id, which matters because
    // the id is in no list yet when a prefab takes several in a row.
    counter = sub;
    return id;
  }
  if (owner != 0) {
    Log::Error("AllocateViewID() failed. User " + std::to_string(owner) +
               " is out of subIds, as all viewIDs are used.");
  } else {
    Log::Error("AllocateViewID() failed. Room (user 0) is out of 'scene' viewIDs. It seems all available are in use.");
  }
  return std::nullopt;
}

int32_t LocalActor() {
  PlayerPtr me = DizuvoNetwork::player();
  return me ? me->ID() : -1;
}

std::shared_ptr<engine::Template> FindTemplate(const std::string& name) {
  NetworkState& s = DizuvoNetwork::S();
  // A cache hit ends the search even if the stored object is no template: the cast then gives null
  // and nothing is loaded. With UsePrefabCache off the cache is neither read nor filled.
  if (s.UsePrefabCache)
    if (auto it = s.PrefabCache.find(name); it != s.PrefabCache.end())
      return std::dynamic_pointer_cast<engine::Template>(it->second);
  auto found = Vexel::Load<engine::Template>(name);
  // Misses are not cached: a template whose pack arrives later is found then.
  if (found && s.UsePrefabCache) s.PrefabCache[name] = found;
  return found;
}

// Common path of both instantiate calls. It checks the connection, the master role for scene
// objects, the template and the ids in that order, and sends through the peer only once all of
// them hold, so a refusal creates nothing. `what` is only wording for the log.
engine::SceneObject* InstantiateAs(const char* what, bool scene, const std::string& name,
                                   const engine::Vector3& position, const engine::Quaternion& rotation, uint8_t group,
                                   const engine::ValueArray* data) {
  NetworkState& s = DizuvoNetwork::S();
  if (!DizuvoNetwork::connected() || (s.InstantiateInRoomOnly && !DizuvoNetwork::inRoom())) {
    Log::Error(std::string("Failed to ") + what + " prefab: " + name +
               ". Client should be in a room. Current connectionStateDetailed: " +
               std::string(ToString(DizuvoNetwork::connectionStateDetailed())) +
               (scene ? std::string()
                      : std::string(" InstantiateInRoomOnly: ") + (s.InstantiateInRoomOnly ? "True" : "False") +
                            " NotInRoom: " + (DizuvoNetwork::inRoom() ? "False" : "True")));
    return nullptr;
  }
  // Scene objects take their ids from owner 0, and each client keeps its own counter for that
  // block. Leaving the allocation to the master keeps two clients from choosing the same id.
  if (scene && !DizuvoNetwork::isMasterClient()) {
    Log::Error(std::string("Failed to ") + what + " prefab: " + name +
               ". Client is not the MasterClient in this room.");
    return nullptr;
  }
  auto templ = FindTemplate(name);
  if (!templ) {
    Log::Error(std::string("Failed to ") + what + " prefab: " + name +
               ". Verify the Prefab is in a Resources folder (and not in a subfolder)");
    return nullptr;
  }
  engine::SceneObject& prototype = templ->Prototype();
  if (prototype.GetComponent<PhotonView>() == nullptr) {
    Log::Error(std::string("Failed to ") + what + " prefab:" + name + ". Prefab must have a PhotonView component.");
    return nullptr;
  }
  size_t count = prototype.GetComponentsInChildren<PhotonView>(true).size();
  engine::IntArray ids;
  if (scene) {
    ids = DizuvoNetwork::AllocateSceneViewIDs(static_cast<int32_t>(count));
  } else {
    for (size_t i = 0; i < count; ++i) {
      auto id = AllocateFor(LocalActor());
      if (!id) break;
      ids.push_back(*id);
    }
  }
  // Both kinds of shortage end here. With two views wanted and one id found, the player's loop
  // stops with one and AllocateSceneViewIDs returns none; neither equals two. Nothing has to be
  // given back, because these ids were not entered in manuallyAllocatedViewIds.
  if (ids.size() != count) {
    Log::Error(std::string("Failed to ") + what + " prefab: " + name + ". No free view ids left.");
    return nullptr;
  }
  auto peer = Peer();
  // The local object is built from the same table that SendInstantiate returns, so it carries the
  // ids chosen above.
  engine::Hashtable content = peer->SendInstantiate(name, position, rotation, group, ids, data, scene);
  return peer->DoInstantiate(content, peer->LocalPlayer, templ);
}

}  // namespace

// Reserves the id as well as choosing it: it stays taken until UnAllocateViewID removes it,
// whether or not a view ever uses it. Returns -1 when none is left.
int32_t DizuvoNetwork::AllocateViewID() {
  auto id = AllocateFor(LocalActor());
  if (!id) return -1;
  S().manuallyAllocatedViewIds.push_back(*id);
  return *id;
}

int32_t DizuvoNetwork::AllocateSceneViewID(bool overrideMaster) {
  if (!isMasterClient() && !overrideMaster) {
    Log::Error("Only the Master Client can AllocateSceneViewID(). Check PhotonNetwork.isMasterClient!");
    return -1;
  }
  auto id = AllocateFor(0);
  if (!id) return -1;
  S().manuallyAllocatedViewIds.push_back(*id);
  return *id;
}

engine::IntArray DizuvoNetwork::AllocateSceneViewIDs(int32_t countOfNewViews) {
  engine::IntArray ids;
  for (int32_t i = 0; i < countOfNewViews; ++i) {
    auto id = AllocateFor(0);
    // A partial set is dropped whole, so the caller gets either countOfNewViews ids or an empty
    // list. A count of zero or below gives an empty list too, without an error.
    if (!id) return {};
    ids.push_back(*id);
  }
  return ids;
}

void DizuvoNetwork::UnAllocateViewID(int32_t viewID) {
  auto& list = S().manuallyAllocatedViewIds;
  if (auto it = std::find(list.begin(), list.end(), viewID); it != list.end()) list.erase(it);
  auto peer = Peer();
  // The reservation is already gone at this point. A view still registered under the id only
  // brings the warning, and it keeps the id taken for AllocateFor until it leaves the list.
  if (peer && peer->photonViewList.count(viewID) != 0 && peer->photonViewList.at(viewID))
    Log::Warning(
        "UnAllocateViewID() should be called after the PhotonView was destroyed (GameObject.Destroy()). ViewID: " +
        std::to_string(viewID) + " still found in: " + peer->photonViewList.at(viewID)->ToString());
}

engine::SceneObject* DizuvoNetwork::Instantiate(const std::string& prefabName, const engine::Vector3& position,
                                                const engine::Quaternion& rotation, uint8_t group,
                                                const engine::ValueArray* data) {
  return InstantiateAs("Instantiate", false, prefabName, position, rotation, group, data);
}

engine::SceneObject* DizuvoNetwork::InstantiateSceneObject(const std::string& prefabName,
                                                           const engine::Vector3& position,
                                                           const engine::Quaternion& rotation, uint8_t group,
                                                           const engine::ValueArray* data) {
  return InstantiateAs("InstantiateSceneObject", true, prefabName, position, rotation, group, data);
}

void DizuvoNetwork::Destroy(PhotonView* targetView) {
  if (targetView == nullptr) {
    Log::Error("Destroy(targetPhotonView) failed, cause targetPhotonView is null.");
    return;
  }
  if (auto peer = Peer()) peer->RemoveInstantiatedGO(&targetView->gameObject(), !inRoom());
}

void DizuvoNetwork::Destroy(engine::SceneObject* targetGo) {
  if (auto peer = Peer()) peer->RemoveInstantiatedGO(targetGo, !inRoom());
}

void DizuvoNetwork::DestroyPlayerObjects(const PhotonPlayer* targetPlayer) {
  if (targetPlayer == nullptr) {
    Log::Error("DestroyPlayerObjects() failed, cause parameter 'targetPlayer' was null.");
    return;
  }
  DestroyPlayerObjects(targetPlayer->ID());
}

void DizuvoNetwork::DestroyPlayerObjects(int32_t targetPlayerId) {
  if (!VerifyCanUseNetwork()) return;
  // The master may name any player, others only themselves: a client that is not the master and
  // has id 3 passes with 3 and is refused with 4.
  if (isMasterClient() || targetPlayerId == LocalActor()) {
    Peer()->DestroyPlayerObjects(targetPlayerId, false);
  } else {
    Log::Error(std::string("DestroyPlayerObjects() failed, cause players can only destroy their own GameObjects. A "
                           "Master Client can destroy anyone's. This is master: ") +
               (isMasterClient() ? "True" : "False"));
  }
}

void DizuvoNetwork::DestroyAll() {
  if (isMasterClient()) {
    if (auto peer = Peer()) peer->DestroyAll(false);
  } else {
    Log::Error("Couldn't call DestroyAll() as only the master client is allowed to call this.");
  }
}

void DizuvoNetwork::RemoveRPCs(const PhotonPlayer* targetPlayer) {
  if (!VerifyCanUseNetwork() || targetPlayer == nullptr) return;
  if (!targetPlayer->IsLocal && !isMasterClient()) {
    Log::Error("Error; Only the MasterClient can call RemoveRPCs for other players.");
    return;
  }
  Peer()->OpCleanRpcBuffer(targetPlayer->ID());
}

void DizuvoNetwork::RemoveRPCs(PhotonView& targetView) {
  if (!VerifyCanUseNetwork()) return;
  Peer()->CleanRpcBufferIfMine(targetView);
}

void DizuvoNetwork::RemoveRPCsInGroup(int32_t targetGroup) {
  if (!VerifyCanUseNetwork()) return;
  Peer()->RemoveRPCsInGroup(targetGroup);
}

// The pool is held by the peer and not by NetworkState, so without a peer there is none to read
// and nowhere to store one.
std::shared_ptr<IPunPrefabPool> DizuvoNetwork::PrefabPool() {
  auto peer = Peer();
  return peer ? peer->ObjectPool : nullptr;
}

void DizuvoNetwork::set_PrefabPool(std::shared_ptr<IPunPrefabPool> pool) {
  if (auto peer = Peer()) peer->ObjectPool = std::move(pool);
}

void DizuvoNetwork::set_automaticallySyncScene(bool value) {
  S()._mAutomaticallySyncScene = value;
  // Switching this on inside a room catches up at once through LoadLevelIfSynced. Switching it
  // off, or on outside a room, only stores the flag.
  if (value && room() != nullptr) Peer()->LoadLevelIfSynced();
}

namespace {

// The scene name of a build index, or none (logged).
std::optional<std::string> SceneOfBuildIndex(int32_t levelNumber) {
  const auto& list = DizuvoNetwork::sceneBuildList();
  if (list.empty()) {
    Log::MissingHook("DizuvoNetwork", "sceneBuildList");
    return std::nullopt;
  }
  // With three scenes in the list, 0, 1 and 2 are valid. An empty list was reported above as a
  // missing hook, not as a bad index.
  if (levelNumber < 0 || static_cast<size_t>(levelNumber) >= list.size()) {
    Log::Error("LoadLevel(" + std::to_string(levelNumber) + ") failed: no scene has that build index.");
    return std::nullopt;
  }
  return list[static_cast<size_t>(levelNumber)];
}

// Loads `sceneName` (`level` as the caller named it) with the queue paused;
// the asynchronous form hands out the load. Refused (logged) when the scene
// cannot load, since a paused queue would then never be resumed.
std::shared_ptr<LevelLoadOperation> Load(const std::string& sceneName, const Value& level, bool async) {
  if (!engine::SceneManager::HasScene(sceneName)) {
    Log::Error("LoadLevel(\"" + sceneName + "\") failed: no such scene.");
    return nullptr;
  }
  auto peer = Peer();
  if (peer) peer->AsynchLevelLoadCall = async;
  // The level is shared in the form the caller used, a name or a build index, which is why it
  // travels beside sceneName. This happens before the queue is paused and the local load begins.
  if (DizuvoNetwork::automaticallySyncScene() && peer) peer->SetLevelInPropsIfSynced(level, true, false);
  // Paused before the load starts, so that network messages are not dispatched while the scenes
  // are being replaced.
  DizuvoNetwork::set_isMessageQueueRunning(false);
  if (peer) peer->loadingLevelAndPausedNetwork = true;
  // The watcher is made before LoadScene, so it already exists if the load finishes within that
  // call. Both forms go through the same LoadScene.
  auto op = async ? LevelLoadOperation::Watch(sceneName) : nullptr;
  engine::SceneManager::LoadScene(sceneName);
  return op;
}

}  // namespace

std::vector<std::string>& DizuvoNetwork::sceneBuildList() {
  // One list for the whole process, not one for each NetworkState, so states that share a process
  // share their build indices. Callers get a reference and can fill it in place.
  static std::vector<std::string> list;
  return list;
}

int32_t DizuvoNetwork::ActiveSceneBuildIndex() {
  const auto& list = sceneBuildList();
  auto it = std::find(list.begin(), list.end(), engine::SceneManager::GetActiveScene().name());
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

void DizuvoNetwork::LoadLevel(const std::string& levelName) { Load(levelName, Value(levelName), false); }

void DizuvoNetwork::LoadLevel(int32_t levelNumber) {
  if (auto name = SceneOfBuildIndex(levelNumber)) Load(*name, Value(levelNumber), false);
}

std::shared_ptr<LevelLoadOperation> DizuvoNetwork::LoadLevelAsync(const std::string& levelName) {
  return Load(levelName, Value(levelName), true);
}

std::shared_ptr<LevelLoadOperation> DizuvoNetwork::LoadLevelAsync(int32_t levelNumber) {
  auto name = SceneOfBuildIndex(levelNumber);
  return name ? Load(*name, Value(levelNumber), true) : nullptr;
}

void DizuvoNetwork::set_autoCleanUpPlayerObjects(bool value) {
  if (room() != nullptr) {
    Log::Error("Setting autoCleanUpPlayerObjects while in a room is not supported.");
    return;
  }
  S().m_autoCleanUpPlayerObjects = value;
}

void DizuvoNetwork::SetSendingEnabled(uint8_t group, bool enabled) {
  if (!VerifyCanUseNetwork()) return;
  // The qualified name calls the NetworkingPeerBase version directly, even if the peer's own class
  // overrides it.
  Peer()->NetworkingPeerBase::SetSendingEnabled(group, enabled);
}

void DizuvoNetwork::SetSendingEnabled(const engine::IntArray* enableGroups, const engine::IntArray* disableGroups) {
  // Null and empty stay distinct: a null input gives an empty optional and later a null pointer,
  // while an empty array gives an empty list.
  auto bytes = [](const engine::IntArray* in) {
    std::optional<std::vector<uint8_t>> out;
    if (in != nullptr) {
      out.emplace();
      for (int32_t g : *in) out->push_back(static_cast<uint8_t>(g));
    }
    return out;
  };
  auto enable = bytes(enableGroups), disable = bytes(disableGroups);
  // This overload takes the enable list first and the byte overload takes the disable list first,
  // so the two change places here. The optionals own the lists, so the pointers are valid only
  // until this function returns.
  SetSendingEnabled(disable ? &*disable : nullptr, enable ? &*enable : nullptr);
}

void DizuvoNetwork::SetSendingEnabled(const std::vector<uint8_t>* disableGroups,
                                      const std::vector<uint8_t>* enableGroups) {
  if (!VerifyCanUseNetwork()) return;
  Peer()->SetSendingEnabled(disableGroups, enableGroups);
}

void DizuvoNetwork::SetInterestGroups(const std::vector<uint8_t>* disableGroups,
                                      const std::vector<uint8_t>* enableGroups) {
  if (!VerifyCanUseNetwork()) return;
  Peer()->SetInterestGroups(disableGroups, enableGroups);
}

void DizuvoNetwork::SetLevelPrefix(int16_t prefix) {
  if (!VerifyCanUseNetwork()) return;
  Peer()->NetworkingPeerBase::SetLevelPrefix(prefix);
}

bool DizuvoNetwork::WebRpc(const std::string& name, const engine::Value& parameters) {
  auto peer = Peer();
  return peer && peer->WebRpc(name, parameters);
}

}  // namespace vexel
