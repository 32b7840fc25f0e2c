// The bot roster: registering bots, spawning and removing them through the
// server, their names, avatars and published properties, each client's share
// and the moves of bots between clients.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/app/AssetHolders.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BotRules.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"
#include "game/player/PlayerLinks.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

namespace {

// Prefix of a bot's key. The same text, such as "bot@-2001" for user id "-2001", finds the bot in
// _bots and its table among the room's custom properties.
constexpr const char* kBotKey = "bot@";

// A local "r0" or "l": a 16-bit int, else 0.
int16_t ShortProperty(const PlayerPtr& player, const char* key) {
  if (!player) return 0;
  const int16_t* v = player->CustomProperties.Get(Value(key)).TryGet<int16_t>();
  return v != nullptr ? *v : 0;
}

// In these modes BotBalance also fills the rival team, and BotBalanceTeam shares the work among
// the clients of both teams.
bool IsBotSubType(int32_t subType) {
  return subType == static_cast<int32_t>(SubGameType::botpve) || subType == static_cast<int32_t>(SubGameType::botbalance) ||
         subType == static_cast<int32_t>(SubGameType::botbalance_closed);
}

// Compares ids, not pointers. A null player, or no local player, counts as not local, so bots
// whose realOwner was cleared belong to nobody here.
bool IsLocal(const PlayerPtr& p) {
  const PlayerPtr me = DizuvoNetwork::player();
  return p && me && p->ID() == me->ID();
}

// Flips the lowest bit: 0 gives 1 and 1 gives 0. An unset team of -1 gives 0, because ~(-1) is 0.
int32_t OtherTeam(int32_t team) { return (~team) & 1; }

}  // namespace

std::vector<PlayerPtr> BattleControllerScript::BotPlayers() const {
  std::vector<PlayerPtr> list;
  for (const BotEntry& e : _bots) list.push_back(e.bot);
  return list;
}

BotPtr BattleControllerScript::FindBot(const std::string& userId) const {
  const std::string key = kBotKey + userId;
  for (const BotEntry& e : _bots)
    if (e.key == key) return e.bot;
  return nullptr;
}

// Matches by object identity, so a human player, or a bot no longer registered, gives null.
BotPtr BattleControllerScript::BotOf(const PhotonPlayer* player) const {
  if (player == nullptr) return nullptr;
  for (const BotEntry& e : _bots)
    if (e.bot.get() == player) return e.bot;
  return nullptr;
}

int32_t BattleControllerScript::BotCountOf(int32_t actor) const {
  int32_t n = 0;
  for (const BotEntry& e : _bots)
    if (e.bot->realOwner && e.bot->realOwner->ID() == actor) ++n;
  return n;
}

// ------------------------------------------------------------------ names, avatars

std::optional<std::string> BattleControllerScript::FindBotName() const {
  if (!HasLink(links().botNames, "botNames")) return std::nullopt;
  std::vector<std::string> names = links().botNames();
  // Works on a copy of the list, so the first name no registered bot bears is taken: with A, B, C
  // and a bot called A the result is B. The outcome depends on this client's roster, which is why
  // the spawner sends the chosen name on.
  for (const BotEntry& e : _bots) std::erase(names, e.bot->name());
  if (names.empty()) return std::nullopt;
  return names.front();
}

void BattleControllerScript::MakeCachedAvatarsAndTituls() {
  _avaBotIndexes.clear();
  _titulBotIndexes.clear();
  // The lists stay empty while the items are not loaded, and GetNewAvatarAndTitul tries again on
  // its next call.
  if (!Vexel::IS) return;
  const auto& avatars = Vexel::IS->avatars;
  for (size_t i = 0; i < avatars.size(); ++i) {
    const ProfileItemDescObj* item = avatars[i].get();
    if (item == nullptr || item->UnavailableForBot) continue;
    // Titles and avatars share one array, and the cached numbers are positions in it. The title
    // test comes first, so an item that passes both tests counts as a title.
    if (dynamic_cast<const TitulObj*>(item) != nullptr) {
      _titulBotIndexes.push_back(static_cast<int32_t>(i));
    } else if (dynamic_cast<const AvatarObj*>(item) != nullptr) {
      _avaBotIndexes.push_back(static_cast<int32_t>(i));
    }
  }
}

// Returns "avatar;title", both picked by the same hash modulo the length of their own list. With
// avatars {0,2,5}, titles {1,3} and hash 7, 7 % 3 and 7 % 2 are both 1, which gives "2;3". The
// same hash over the same lists gives the same text.
std::string BattleControllerScript::GetNewAvatarAndTitul(int32_t hash) {
  if (_avaBotIndexes.empty() && _titulBotIndexes.empty()) MakeCachedAvatarsAndTituls();
  // |INT32_MIN| does not fit an int.
  const int64_t h = std::llabs(static_cast<int64_t>(hash));
  auto pick = [h](const std::vector<int32_t>& list, const char* what) {
    if (list.empty()) {
      Log::Error(engine::Format("No {0} available for bots: entry 0 is used", what));
      return 0;
    }
    return list[static_cast<size_t>(h % static_cast<int64_t>(list.size()))];
  };
  return engine::Format("{0};{1}", pick(_avaBotIndexes, "avatar"), pick(_titulBotIndexes, "title"));
}

// std::hash may differ between platforms and builds, so the hash is spelled out here: clients must
// agree on an avatar derived from a name. The unsigned product wraps by definition.
int32_t BattleControllerScript::BotNameHash(const std::string& name) {
  // FNV-1a over the UTF-8 bytes.
  uint32_t h = 2166136261u;
  // The bytes are read as unsigned, or those above 127 would be sign-extended and change the hash
  // where char is signed.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

// ------------------------------------------------------------------ spawning

void BattleControllerScript::SpawnBot(int32_t team, const std::optional<std::string>& name) {
  if (!NO) return;
  const PlayerPtr me = DizuvoNetwork::player();
  const int32_t skins = Vexel::IS ? static_cast<int32_t>(Vexel::IS->skins.size()) : 0;
  const int32_t skin = skins > 0 ? engine::Random::Range(0, skins) : 0;
  const int16_t level = ShortProperty(me, "l");
  std::string clothes;
  if (HasLink(links().generateBotClothes, "generateBotClothes")) clothes = links().generateBotClothes(level, skin);
  Hashtable cp;
  // The bot takes over the local player's "r0" and "l", and stays at 0 where they are missing or
  // not 16-bit.
  cp.Set(Value("r0"), Value(ShortProperty(me, "r0")));
  cp.Set(Value("l"), Value(level));
  cp.Set(Value("@w"), Value(int32_t{0}));
  cp.Set(Value("@s"), Value(skin));
  cp.Set(Value("@c"), Value(clothes));
  cp.Set(Value("t"), Value(team));
  cp.Set(Value("@a"), Value(GetNewAvatarAndTitul(engine::Random::Range(0, INT32_MAX))));
  const int32_t v = DizuvoNetwork::AllocateViewID();
  if (v <= 0) {
    Log::Error("No view id left for a bot");
    return;
  }
  if (name) {
    // The negated view id serves as the bot index, so view 2001 makes the bot with user id
    // "-2001". _RemoveBot counts on getting the view id back from that text.
    NO->ViaServerRPC("_SpawnBotName", SpawnCaching(), {Value(-v), Value(*name), Value(cp), Value(v)});
  } else {
    // Not cached, because the name is still open. The spawner's own _SpawnBot picks one and sends
    // the cached _SpawnBotName, which is what late joiners replay.
    NO->ViaServerRPC("_SpawnBot", EventCaching::DoNotCache, {Value(-v), Value(cp), Value(v)});
  }
}

// In Photon an AddToRoomCache event belongs to the actor that sent it, while a global one belongs
// to the room and outlasts the sender. Bots under the Server policy need the latter, since they
// are handed on when their owner leaves.
EventCaching BattleControllerScript::SpawnCaching() const {
  const bool server = gameTypeController_ != nullptr && gameTypeController_->botPolicy == BotPolicy::Server;
  return server ? EventCaching::AddToRoomCacheGlobal : EventCaching::AddToRoomCache;
}

void BattleControllerScript::_SpawnBot(int32_t botIndex, const Hashtable& cp, int32_t viewId,
                                       const PhotonMessageInfo& info) {
  if (!info.sender && !info.local) return;
  const std::optional<std::string> name = FindBotName();
  if (!name) {
    Log::Error("Every bot name is in use: no bot is spawned");
    return;
  }
  // Only the spawner publishes the name; otherwise each client receiving the call would put its
  // own spawn event into the room cache.
  if (info.local || IsLocal(info.sender))
    NO->ViaServerRPC("_SpawnBotName", SpawnCaching(), {Value(botIndex), Value(*name), Value(cp), Value(viewId)});
  // The bot is made at once. If the named call comes in afterwards, the duplicate check in
  // _SpawnBotName drops it.
  _SpawnBotName(botIndex, *name, cp, viewId, info);
}

// Registers the bot first and then builds its character by hand rather than by a network
// instantiation. A repeated call for the same index does nothing, so echoes and cache replays do
// no harm to the roster.
void BattleControllerScript::_SpawnBotName(int32_t botIndex, const std::string& name, const Hashtable& cp,
                                           int32_t viewId, const PhotonMessageInfo& info) {
  const std::string userId = std::to_string(botIndex);
  const std::string key = kBotKey + userId;
  if (FindBot(userId)) return;
  if (_bots.size() >= kMaxBots) {
    Log::Error(engine::Format("Bot {0} not spawned: {1} bots already", userId, kMaxBots));
    return;
  }
  PlayerPtr owner = info.sender;
  const bool viewActorFound = static_cast<bool>(NetworkObject::GetPlayerWithId(viewId / MAX_VIEW_IDS));
  // A cached spawn may be replayed after its sender has left. The owner is then sought by the view
  // id, whose quotient by MAX_VIEW_IDS is the actor (with 1000 ids each, view 2001 belongs to
  // actor 2), and last the master client stands in.
  if (!owner) owner = NetworkObject::GetPlayerWithId(viewId / MAX_VIEW_IDS);
  if (!owner) owner = DizuvoNetwork::masterClient();
  int32_t sceneViewId = 0;
  int32_t characterViewId = viewId;
  if (gameTypeController_ != nullptr && gameTypeController_->botPolicy == BotPolicy::Server) {
    // A second id, tied to no actor, is kept with the bot so that BotsOfLeavingPlayer can move its
    // view there when the owner goes.
    sceneViewId = DizuvoNetwork::AllocateSceneViewID(true);
    // With neither the sender nor the view's actor in the room, the character starts on the scene
    // id at once, as it would have ended up after a hand-over.
    if (!info.sender && !viewActorFound) characterViewId = sceneViewId;
  }
  Hashtable props = cp;
  // Every client derives a missing avatar alike, from the name.
  if (!props.Contains(Value("@a"))) props.Set(Value("@a"), Value(GetNewAvatarAndTitul(BotNameHash(name))));
  auto bp = std::make_shared<PhotonBotPlayer>(name, owner, userId, props, sceneViewId);
  // The entry goes in without a character, which is filled in through _bots.back() further down.
  // Code between the two must not add or remove entries.
  _bots.push_back({key, bp, nullptr});
  const int32_t team = props.Get(Value("t")).GetOr<int32_t>(-1);
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;
  if (engine::Transform* place = gameTypeController_ ? gameTypeController_->respawnPlaceForTeamBot(team) : nullptr) {
    position = place->position();
    rotation = place->rotation();
  }
  if (!Vexel::ASS5 || !Vexel::ASS5->playerModel) {
    Log::Error("No player model for a bot: \"Assets5\" is not loaded");
    return;
  }
  const std::string model = Vexel::ASS5->playerModel->name();
  engine::SceneObject* object = nullptr;
  if (const auto pool = DizuvoNetwork::PrefabPool()) {
    object = pool->Instantiate(model, position, rotation);
  } else {
    object = engine::Instantiate(*Vexel::ASS5->playerModel, position, rotation);
  }
  PhotonView* view = object != nullptr ? PhotonView::Get(*object) : nullptr;
  PlayerScript* character = object != nullptr ? object->GetComponent<PlayerScript>() : nullptr;
  if (view == nullptr || character == nullptr) {
    Log::Error("The player model makes no bot character");
    if (object != nullptr) engine::SceneObject::Destroy(object);
    return;
  }
  // Made here, not by the network: a leaving spawner's clean-up must not take it.
  view->isRuntimeInstantiated = false;
  view->didAwake = false;
  // In PUN, setting a view's id registers it only if the view is awake and its id was 0. The id is
  // therefore cleared and the instantiation data stored first, then didAwake is raised, and
  // set_viewID comes last.
  view->viewIdField = 0;
  view->instantiationDataField = engine::ValueArray{Value(team), Value(userId), Value(name)};
  view->didAwake = true;
  view->set_viewID(characterViewId);
  _bots.back().character = character;
  // No network instantiation takes place, so the message it would bring is sent by hand, after the
  // view's data and the roster entry are complete.
  object->SendMessage("OnPhotonInstantiate", Value::Custom(PhotonMessageInfo()),
                      engine::SendMessageOptions::DontRequireReceiver);
  const PlayerConfig& config = PlayerConfig::playerConfig();
  auto& capsule = object->AddComponent<engine::CapsuleCollider>();
  capsule.set_height(config.height);
  capsule.set_center(config.colliderCenter);
  capsule.set_radius(config.colliderRadius);
  character->Init();
  object->transform().set_localRotation(rotation);
}

// ------------------------------------------------------------------ publishing

void BattleControllerScript::SyncBot(const BotPtr& owner) {
  if (!owner) return;
  const std::string key = kBotKey + owner->UserId;
  auto it = std::find_if(_bots.begin(), _bots.end(), [&](const BotEntry& e) { return e.key == key; });
  const bool had = it != _bots.end();
  if (had) {
    it->bot = owner;
  } else {
    _bots.push_back({key, owner, nullptr});
  }
  // Sent only for a newly added bot, and after the entry is in _bots, so that a handler can
  // already find it there.
  if (!had) gameObject().SendMessage("OnPhotonPlayerConnected", ToValue(owner), engine::SendMessageOptions::DontRequireReceiver);
  Room* room = DizuvoNetwork::room();
  if (room == nullptr) return;
  // The owner's client is the source of a bot's properties: it publishes the whole table under the
  // bot's key. The other clients merge what the room already holds into their copy.
  if (IsLocal(owner->realOwner)) {
    Hashtable t{{Value(key), Value(owner->CustomProperties)}};
    room->SetCustomProperties(&t);
  } else if (const Value* published = room->CustomProperties().Find(Value(key))) {
    if (const Hashtable* table = published->TryGet<Hashtable>()) owner->CustomProperties.Merge(*table);
  }
}

void BattleControllerScript::BotPropertiesChanged(const Hashtable& changed) {
  for (const auto& [k, v] : changed) {
    const std::string* key = k.AsString();
    const Hashtable* table = v.TryGet<Hashtable>();
    // Passes over ordinary room properties and also the empty value that UnregisterBot publishes
    // to delete a bot's key.
    if (key == nullptr || table == nullptr || !key->starts_with(kBotKey)) continue;
    auto it = std::find_if(_bots.begin(), _bots.end(), [&](const BotEntry& e) { return e.key == *key; });
    if (it == _bots.end()) continue;
    it->bot->CustomProperties.Merge(*table);
    // The character reads the full merged table, not just the part that changed.
    if (it->character) it->character->_ReadSynhronizePlayer(&it->bot->CustomProperties);
  }
}

// ------------------------------------------------------------------ removal

void BattleControllerScript::UnregisterBot(const BotPtr& botPlayer) {
  if (!botPlayer) return;
  // Goes out first, while the roster entry, TagObject and realOwner are still in place for the
  // handlers.
  gameObject().SendMessage("OnPhotonPlayerDisconnected", ToValue(PlayerPtr(botPlayer)),
                           engine::SendMessageOptions::DontRequireReceiver);
  botPlayer->TagObject = Value();
  botPlayer->realOwner = nullptr;
  const std::string key = kBotKey + botPlayer->UserId;
  // One client is enough to clear the shared property, so the master does it. In Photon a null
  // value deletes the key.
  if (DizuvoNetwork::isMasterClient()) {
    if (Room* room = DizuvoNetwork::room()) {
      Hashtable none{{Value(key), Value()}};
      room->SetCustomProperties(&none);
    }
  }
  std::erase_if(_bots, [&](const BotEntry& e) { return e.bot == botPlayer; });
}

void BattleControllerScript::_RemoveBot(const std::string& userId, const PhotonMessageInfo& info) {
  const PlayerPtr me = DizuvoNetwork::player();
  const int32_t actor = info.local ? (me ? me->ID() : 0) : info.senderActor;
  // A cached removal replayed after its sender left names the spawner by the view id.
  const std::optional<int32_t> view = BotViewIdOf(userId);
  const bool departedSpawner = !info.local && !info.sender && view && *view / MAX_VIEW_IDS == actor;
  for (const BotEntry& e : _bots) {
    const bool owner = e.bot->realOwner && e.bot->realOwner->ID() == actor;
    // Only the owner, or the departed spawner named by the view id, may remove a bot. Actor 0
    // stands for an unknown caller and matches nothing.
    if (e.bot->UserId == userId && actor != 0 && (owner || departedSpawner)) {
      _RemoveBot(e.bot);
      // Leaves at once, because the removal erases from _bots and the loop's iterators are no
      // longer valid.
      return;
    }
  }
}

// Takes down the view, the character and the roster entry in that order. UnregisterBot comes last
// because the character is looked up through the entry.
void BattleControllerScript::_RemoveBot(const BotPtr& bp) {
  if (!bp) return;
  auto it = std::find_if(_bots.begin(), _bots.end(), [&](const BotEntry& e) { return e.bot == bp; });
  PlayerScript* character = it != _bots.end() ? it->character.get() : nullptr;
  if (character == nullptr) return;
  if (PhotonView* view = character->photonView()) {
    const int32_t id = view->viewID();
    if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) {
      peer->LocalCleanPhotonView(*view);
      // Only the client that owns the view clears its buffered calls, and only while there is a
      // room to clear them in.
      if (view->isMine() && DizuvoNetwork::room() != nullptr) peer->OpCleanRpcBuffer(*view);
    }
    view->removedFromLocalViewList = true;
    DizuvoNetwork::UnAllocateViewID(id);
  }
  // The character leaves the list before its object is destroyed, so no entry is left pointing at
  // it.
  std::erase_if(characters_, [&](const auto& c) { return c.get() == character; });
  if (const auto pool = DizuvoNetwork::PrefabPool()) {
    pool->Destroy(character->gameObject());
  } else {
    engine::SceneObject::Destroy(&character->gameObject());
  }
  UnregisterBot(bp);
}

void BattleControllerScript::RemoveBots() {
  // _RemoveBot erases from _bots, so the loop runs over a copy.
  const std::vector<BotEntry> copy = _bots;
  for (const BotEntry& e : copy) _RemoveBot(e.bot);
  // _RemoveBot passes over entries without a character; those are dropped here.
  _bots.clear();
}

void BattleControllerScript::RemoveBot(const PlayerPtr& pp) {
  if (!pp || !NO) return;
  const bool server = gameTypeController_ != nullptr && gameTypeController_->botPolicy == BotPolicy::Server;
  // Under the Server policy the spawn stays in the room cache, so the removal is cached behind it
  // and late joiners replay both. Otherwise the removal is sent uncached and the cached spawn
  // itself is taken out below.
  NO->ViaServerRPC("_RemoveBot", server ? EventCaching::AddToRoomCacheGlobal : EventCaching::DoNotCache,
                   {Value(pp->UserId)});
  if (!server) {
    // The user id is the bot index as text, so "-2001" gives -2001, the first argument of the
    // cached _SpawnBotName that is to be matched.
    const int32_t index = static_cast<int32_t>(std::strtol(pp->UserId.c_str(), nullptr, 10));
    NO->ViaServerRPC("_SpawnBotName", EventCaching::RemoveFromRoomCache, {Value(index)});
  }
}

// Asks for the removal of at most one of this client's own bots on the given team. BotBalanceTeam
// runs again on its timer and takes further ones then.
void BattleControllerScript::RemoveMyBot(int32_t otherTeam) {
  for (const BotEntry& e : _bots) {
    if (!IsLocal(e.bot->realOwner)) continue;
    PlayerInfo& row = InternPlayerInfo(e.bot);
    if (row.Team == otherTeam) {
      RemoveBot(row.pp);
      return;
    }
  }
}

void BattleControllerScript::SpawnMyBot() {
  for (const BotEntry& e : _bots)
    if (IsLocal(e.bot->realOwner)) return;
  SpawnBot(OtherTeam(ps ? ps->facts.team : -1));
  // Holds BotBalance off the rival team for four seconds, so that it does not at once weigh this
  // bot against the client's share.
  _nextRivalBotBalance = engine::Time::time() + 4;
}

// ------------------------------------------------------------------ leaving, moving

void BattleControllerScript::BotsOfLeavingPlayer(const PhotonPlayer& player) {
  const PlayerPtr master = DizuvoNetwork::masterClient();
  // _RemoveBot erases entries, hence the copy. The bots are shared pointers, so a new realOwner
  // set through the copy reaches the roster too.
  const std::vector<BotEntry> copy = _bots;
  for (const BotEntry& e : copy) {
    if (!e.bot->realOwner || e.bot->realOwner->ID() != player.ID()) continue;
    PlayerScript* character = e.character.get();
    if (e.bot->sceneViewId != 0 && master) {
      e.bot->realOwner = master;
      if (character == nullptr) continue;
      if (PhotonView* view = character->photonView()) {
        // The view is taken out under its old id and its id set to 0 before the scene id is
        // assigned, so that it registers anew. The master's ownership is written after that.
        if (NetworkingPeerBase* peer = DizuvoNetwork::networkingPeer()) peer->LocalCleanPhotonView(*view);
        view->removedFromLocalViewList = false;
        view->viewIdField = 0;
        view->set_viewID(e.bot->sceneViewId);
        view->ownerId = master->ID();
      }
      if (IsLocal(master)) {
        character->viewType = 0;
        // Only the master's own client attaches a brain, and only if the character has none, so a
        // bot is not driven twice.
        if (character->localBot == nullptr && playerLinks().attachBot) character->localBot = playerLinks().attachBot(*character);
      }
    } else {
      // Nobody may send the removal for a departed owner: each client drops it itself.
      _RemoveBot(e.bot);
    }
  }
}

// Expects the view id, the new owner and the old owner, in that order. It hands the bot's brain
// from one client to the other, and TransferBots also calls it directly. Views whose first
// observed component is not a registered bot's character are ignored.
void BattleControllerScript::OnOwnershipTransfered(const Value& viewAndOwners) {
  const engine::ValueArray* args = viewAndOwners.TryGet<engine::ValueArray>();
  if (args == nullptr || args->size() < 3) return;
  const int32_t* viewId = (*args)[0].TryGet<int32_t>();
  PhotonView* view = viewId != nullptr ? PhotonView::Find(*viewId) : nullptr;
  if (view == nullptr || view->ObservedComponents.empty()) return;
  auto* character = dynamic_cast<PlayerScript*>(view->ObservedComponents.front().get());
  if (character == nullptr) return;
  const BotPtr bp = BotOf(character->owner().get());
  if (!bp) return;
  const PlayerPtr newOwner = PlayerOf((*args)[1]);
  const PlayerPtr oldOwner = PlayerOf((*args)[2]);
  bp->realOwner = newOwner;
  if (IsLocal(oldOwner)) {
    character->viewType = 1;
    if (auto* brain = dynamic_cast<engine::Behaviour*>(character->localBot)) {
      // Destruction may wait until the end of the frame, so the brain is switched off first and
      // cannot act in between.
      brain->set_enabled(false);
      engine::Object::Destroy(brain);
    } else if (auto* other = dynamic_cast<engine::Component*>(character->localBot)) {
      engine::Object::Destroy(other);
    }
    // Cleared so that a brain can be attached again if the bot comes back. The RPC cache is
    // refreshed next because the brain was a component on the same character.
    character->localBot = nullptr;
    view->RefreshRpcComponentCache();
  }
  if (IsLocal(newOwner)) {
    character->viewType = 0;
    if (character->localBot == nullptr && playerLinks().attachBot) character->localBot = playerLinks().attachBot(*character);
  }
}

// ------------------------------------------------------------------ balance

void BattleControllerScript::StartBotBalance() {
  const int32_t subType = roomChoice.SubGameType;
  // Any sub type with all or part of the botbalance bits passes, while botpve has to match as a
  // whole.
  if ((subType & static_cast<int32_t>(SubGameType::botbalance)) == 0 && subType != static_cast<int32_t>(SubGameType::botpve))
    return;
  const float now = engine::Time::time();
  // Random delays keep the clients from all acting at the same moment; the rival team and the own
  // team have separate timers.
  _nextRivalBotBalance = now + engine::Random::Range(1.0f, 3.0f);
  _nextBotBalance = now + engine::Random::Range(1.0f, 3.0f);
  botBalanceDelegate = [this] { BotBalance(); };
}

void BattleControllerScript::BotBalance() {
  if (gameMode_ == GameMode::cooperative || gameType == GameType::duel) {
    botBalanceDelegate = nullptr;
    return;
  }
  if (!ps) return;
  double newest = -1;
  for (const PlayerInfo* row : playersInfo)
    if (row->ps) newest = std::max(newest, row->ps->InstantiationTimestamp);
  // Waits until a second of server time has passed since the newest character appeared, so that a
  // fresh spawn is counted before the next decision.
  if (SafeServerTimeDiff(newest + 1, DizuvoNetwork::time()) > 0) return;
  const float now = engine::Time::time();
  const int32_t subType = roomChoice.SubGameType;
  const int32_t myTeam = ps->facts.team;
  if (gameMode_ == GameMode::teams && IsBotSubType(subType) && now >= _nextRivalBotBalance) {
    BotBalanceTeam(OtherTeam(myTeam));
    _nextRivalBotBalance = now + engine::Random::Range(1.0f, 3.0f);
  }
  if (now < _nextBotBalance) return;
  // Offline, one routine spawns the whole set, so the balancing ends here.
  if (DizuvoNetwork::offlineMode() && subType == static_cast<int32_t>(SubGameType::botpve)) {
    StartRoutine(_SpawnBots0());
    botBalanceDelegate = nullptr;
    return;
  }
  BotBalanceTeam(myTeam);
  _nextBotBalance = now + engine::Random::Range(1.0f, 3.0f);
}

// Each client works out its own share of a team's bots, without messages, from the same sorted
// player list. With 10 players at most, a team has 5 places; 2 humans leave 3 bots, and of two
// clients the first takes 2 and the second 1.
void BattleControllerScript::BotBalanceTeam(int32_t balanceTeam) {
  const bool allClients = IsBotSubType(roomChoice.SubGameType);
  int32_t target = Vexel::GPS ? Vexel::GPS->getGameTypeConfig(gameType).playersMax : 0;
  if (gameMode_ == GameMode::teams) target /= 2;
  _botMasters.clear();
  int32_t pending = 0, humans = 0;
  for (const PlayerPtr& p : DizuvoNetwork::playerList()) {
    PlayerInfo& row = InternPlayerInfo(p);
    if (p->IsInactive || !row.ps) ++pending;
    if (row.Team == balanceTeam) {
      ++humans;
      _botMasters.push_back(p);
    } else if (allClients) {
      _botMasters.push_back(p);
    }
  }
  if (!roomChoice.privateRoom() && gameTypeController_ != nullptr && gameTypeController_->isWarmup()) {
    // Lets the bots come in gradually during the warm-up. With a timeout of 25 and 15 left, 15 /
    // 30 is 0.5, so a target of 5 becomes 2. The added 5 also keeps a zero timeout from dividing
    // by zero.
    const double left = gameTypeController_->warmupTimeLeft / (gameTypeController_->waitWarmupTimeout + 5.0);
    target = static_cast<int32_t>(target * (1.0 - std::clamp(left, 0.0, 1.0)));
  }
  // A player who is inactive or has no character yet may still change the count, so nothing is
  // done until all are in.
  if (pending > 0) return;
  int32_t mine = 0;
  for (const BotEntry& e : _bots)
    if (IsLocal(e.bot->realOwner) && InternPlayerInfo(e.bot).Team == balanceTeam) ++mine;
  if (_botMasters.empty()) return;
  // Every client must reach the same order here, or two would take the same index and the shares
  // would not add up. The empty list was ruled out above because the count is a divisor below.
  std::sort(_botMasters.begin(), _botMasters.end(), PhotonPlayerSortFunc);
  const int32_t count = static_cast<int32_t>(_botMasters.size());
  const auto me = std::find_if(_botMasters.begin(), _botMasters.end(), [](const PlayerPtr& p) { return IsLocal(p); });
  if (me == _botMasters.end()) return;
  const int32_t index = static_cast<int32_t>(me - _botMasters.begin());
  const int32_t need = std::max(0, target - humans);
  int32_t share = need / count + (index < need % count ? 1 : 0);
  const int32_t cap = Vexel::GPS ? Vexel::GPS->botConfig().onlineBotsPerPlayer : 4;
  // What the cap cuts off is not passed to other clients, so a team can stay below its target.
  share = std::min(share, cap);
  // One bot is added or removed per run; the timer brings the count to the share step by step.
  if (share < mine) {
    RemoveMyBot(balanceTeam);
  } else if (share > mine) {
    SpawnBot(balanceTeam);
  }
}

// Sets the timer from now instead of adding to it, so a shorter time can also bring the next run
// forward.
void BattleControllerScript::BlockBotBalanceByTime(float time, bool isRival) {
  (isRival ? _nextRivalBotBalance : _nextBotBalance) = engine::Time::time() + time;
}

engine::Routine BattleControllerScript::_SpawnBots0() {
  co_await engine::WaitForSeconds(0.2f);
  const int32_t playersMax = Vexel::GPS ? Vexel::GPS->getGameTypeConfig(gameType).playersMax : 0;
  const int32_t offlineMax = Vexel::GPS ? Vexel::GPS->botConfig().offlinePlayersMax : 8;
  const int32_t n = std::min(offlineMax, playersMax);
  // Capture the flag counts as a shooter game, yet its controller plays two
  // teams: bots without a side there could not hurt one another.
  const bool sides = gameMode_ == GameMode::shooter && gameTypeController_ != nullptr &&
                     gameTypeController_->isTeamController();
  const bool teams = gameMode_ == GameMode::teams || sides;
  const int32_t opposite =
      sides ? OtherTeam(ps && ps->facts.team >= 0 ? ps->facts.team : gameTypeController_->DetectTeam())
            : DetectOppositeTeam();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t team = teams ? i % 2 : 0;
    // Leaves one place for the local player. With n = 6 and the player on team 0, i = 0 is skipped
    // and 1 to 5 are spawned: three bots on team 1, and two on team 0 beside the player. Without
    // teams both values are 0 and nothing is skipped.
    if (i <= 1 && team != opposite) continue;
    SpawnBot(gameMode_ == GameMode::shooter && !sides ? -1 : team);
    co_await engine::WaitForSeconds(engine::Random::Range(0.1f, 1.0f));
  }
}

int32_t BattleControllerScript::DetectOppositeTeam() {
  // The 0 equals the team _SpawnBots0 uses when there are no sides, so its loop skips no bot.
  if (gameMode_ != GameMode::teams) return 0;
  if (ps) return OtherTeam(ps->facts.team);
  return OtherTeam(gameTypeController_ != nullptr ? gameTypeController_->DetectTeam() : 0);
}

// Goes through all rows that have a character, whether a bot or a person plays it.
void BattleControllerScript::ChangeQualityAllBots() {
  for (PlayerInfo* row : playersInfo)
    if (row != nullptr && row->ps) row->ps->ChangeQuality();
}

void BattleControllerScript::TransferBots() {
  const std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
  if (players.size() < 2) return;
  // With 24 bots and 3 players the share is 8. A share of 5 or less is left as it is.
  const int32_t share = engine::Mathf::RoundToInt(static_cast<float>(_bots.size()) / static_cast<float>(players.size()));
  if (share <= 5) return;
  int32_t kept = 0;
  size_t next = 1;
  for (const BotEntry& e : _bots) {
    PlayerScript* character = e.character.get();
    PhotonView* view = character != nullptr ? character->photonView() : nullptr;
    if (view == nullptr || !view->isSceneView() || !IsLocal(e.bot->realOwner)) continue;
    if (kept < share) {
      ++kept;
      continue;
    }
    // This client keeps its first bots up to the share and deals the rest out in turn, starting at
    // index 1. A turn that falls on this client or an inactive player is used up, and that bot
    // stays here.
    const PlayerPtr& to = players[next % players.size()];
    ++next;
    if (to->IsLocal || to->IsInactive) continue;
    view->TransferOwnership(*to);
    // The event goes to the others; this client hands the brain over itself.
    OnOwnershipTransfered(Value(engine::ValueArray{Value(view->viewID()), ToValue(to), ToValue(DizuvoNetwork::player())}));
  }
}

}  // namespace vexel
