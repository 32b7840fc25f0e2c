/*
 * Runs a car that hands out health, ammunition, grenades and mines and can be destroyed. Each
 * client tests only its own character against the slots, gives the item locally and tells the
 * others to hide the slot. Damage takes another path: hits go to the client that owns the view,
 * which alone lowers the health, streams it and announces the destruction. Send joins both paths
 * and runs the same handlers directly when there is no room.
 */
#include "game/battle/modes/AmmoCar.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/Survival.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerScript.h"

ENGINE_MESSAGES_TABLE(vexel::AmmoCar, ApplyDamage)

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// The first item with the name wins; an empty name or a missing catalogue gives null.
const ItemDescObj* ItemNamed(const std::string& name) {
  if (!Vexel::IS || name.empty()) return nullptr;
  for (const auto& item : Vexel::IS->itemDesc)
    if (item && item->name == name) return item.get();
  return nullptr;
}

// One entry of the profile's default item `name`, its co-operative use limit as the count.
std::optional<FastInventarCnt> DefaultItem(const std::string& name, const char* what) {
  const ItemDescObj* item = ItemNamed(name);
  // The count is the first use limit, so an item without limits is refused like a missing one.
  if (item == nullptr || item->maxUseCnt.empty()) {
    Log::Error(std::string("AmmoCar: no default ") + what + " \"" + name + "\" in the catalogue");
    return std::nullopt;
  }
  return FastInventarCnt(InventarType::items, item->id, item->maxUseCnt.front());
}

// Goes from actor number to player to character, and gives null if any step fails.
PlayerScript* CharacterOf(int32_t actor) {
  BattleControllerScript* bcs = Vexel::BCS.get();
  const PlayerPtr player = PhotonPlayer::Find(actor);
  return bcs != nullptr && player ? bcs->FindPlayerByPP(player.get()) : nullptr;
}

}  // namespace

const RpcMethodTable& AmmoCar::RpcMethods() const {
  // Built at the first call and shared by every car, so no entry may depend on one car's state. It
  // starts from the pawn's methods, which would otherwise be lost.
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = Pawn::RpcMethods();
    // The argument rule only keeps the slot from being negative; the number of slots belongs to
    // each car, so _ActivateSlot checks the upper end.
    t.push_back(VEXEL_RPC(AmmoCar, _ActivateSlot, SenderRule::Member(), {ArgRule::Int(0, INT32_MAX)}));
    t.push_back(VEXEL_RPC(AmmoCar, _ApplyDamage, SenderRule::Member(), {ArgRule::Int(1, kMaxDamage)}));
    t.push_back(VEXEL_RPC(AmmoCar, _Die, SenderRule::ViewOwner()));
    return t;
  }();
  return table;
}

void AmmoCar::Awake() {
  _health = maxHealth;
  EnsureTimes();
}

// Keeps one return time per slot, as slots can be added after Awake. A new entry starts at 0, so a
// hidden slot with it is due at once, unless it is the mine.
void AmmoCar::EnsureTimes() {
  if (_activateTime.size() != respItems.size()) _activateTime.resize(respItems.size(), 0.0f);
}

AmmoCar& AmmoCar::Build(engine::SceneObject& object, uint16_t viewId) {
  auto& view = object.AddComponent<PhotonView>();
  view.set_viewID(viewId);
  view.synchronization = ViewSynchronization::UnreliableOnChange;
  object.set_tag("AmmoCar");
  // The body: hits on it reach the car by name.
  engine::SceneObject& body = engine::SceneObject::Create("Body", &object.transform());
  body.set_layer(kHitLayer);
  body.transform().set_localPosition({0, 0.8f, 0});
  body.AddComponent<engine::BoxCollider>().set_size({2, 1.6f, 4});
  // Its own shape too: a pawn's closest point, where monsters stop to strike, is on that.
  auto& shape = object.AddComponent<engine::BoxCollider>();
  shape.set_center({0, 0.8f, 0});
  shape.set_size({2, 1.6f, 4});
  auto& siren = object.AddComponent<engine::AudioSource>();
  siren.playOnAwake = false;
  AmmoCar& car = object.AddComponent<AmmoCar>();
  // Without this entry the view would not stream the car's health.
  view.ObservedComponents.emplace_back(&car);
  car.sirenSource = &siren;
  // Health and ammunition on the left, grenades and mines on the right.
  static constexpr std::array<engine::Vector3, 4> kSlots{
      engine::Vector3(-1.6f, 0.5f, 1), engine::Vector3(-1.6f, 0.5f, -1), engine::Vector3(1.6f, 0.5f, 1),
      engine::Vector3(1.6f, 0.5f, -1)};
  for (size_t i = 0; i < kSlots.size(); ++i) {
    engine::SceneObject& slot = engine::SceneObject::Create("slot" + std::to_string(i), &object.transform());
    slot.transform().set_localPosition(kSlots[i]);
    // The index doubles as the item type, so the positions above must keep the order of the enum.
    slot.AddComponent<ItemProxy>().type = static_cast<ItemProxy::RespItemType>(i);
    car.respItems.emplace_back(&slot);
  }
  // The slots were added after the component, so the times are brought to their number here.
  car.EnsureTimes();
  constexpr const char* kWreck = "AmmoCarWreck";
  // The wreck is registered under its name once; later cars find it.
  car.carRagdollPrefab = engine::Templates::Find(kWreck);
  if (!car.carRagdollPrefab)
    car.carRagdollPrefab = engine::Templates::Register(kWreck, [](engine::SceneObject& root) {
      root.set_tag("Untagged");
      engine::SceneObject::Create("Body", &root.transform()).AddComponent<engine::BoxCollider>().set_size({2, 1.6f, 4});
    });
  return car;
}

// Takes the time from the running mode's configuration, or the default of a fresh configuration
// without one.
float AmmoCar::RespItemsTime() {
  const Survival* mode = Survival::Current();
  return mode != nullptr && mode->config ? mode->config->carRespItemsTime : SurvivalConfigObj().carRespItemsTime;
}

bool AmmoCar::InRoom() const { return DizuvoNetwork::room() != nullptr; }

void AmmoCar::Send(const std::string& name, PhotonTargets target, const engine::ValueArray& args) {
  PhotonView* view = photonView();
  // The health's keeper is the view's owner: the master for the map's car. A call
  // to one player runs nowhere offline, so the keeper's own call runs here.
  const bool keeperHere = target == PhotonTargets::MasterClient && view != nullptr && view->isMine();
  if (InRoom() && view != nullptr && !keeperHere) {
    // A call for the health's keeper goes to the view's owner; the master is only the fallback
    // when the owner is unknown.
    if (target == PhotonTargets::MasterClient && view->owner()) {
      view->RPC(name, view->owner(), args);
    } else {
      view->RPC(name, target, args);
    }
    return;
  }
  // Direct path, used outside a room or when the keeper is this client. The info is marked local,
  // which lets _ActivateSlot skip its check of the sender.
  const PhotonMessageInfo local = PhotonMessageInfo::Local(view);
  // Name and number of arguments must both match, since a handler is invoked with this list as it
  // is.
  for (const RpcMethod& m : RpcMethods())
    if (m.name == name && m.parameters.size() == args.size()) m.invoke(*this, args, local);
}

// ------------------------------------------------------------------ slots

void AmmoCar::Update() {
  if (dead) return;
  EnsureTimes();
  const float now = engine::Time::time();
  for (size_t i = 0; i < respItems.size() && i < _activateTime.size(); ++i) {
    engine::SceneObject* slot = respItems[i].get();
    if (slot == nullptr || slot->activeSelf()) continue;
    auto* proxy = slot->GetComponent<ItemProxy>();
    // A hidden slot returns once its time has passed, except the mine, which stays away until
    // RestoreMine.
    if (proxy != nullptr && proxy->type != ItemProxy::RespItemType::mine && _activateTime[i] < now) slot->SetActive(true);
  }
  TouchSlots();
}

void AmmoCar::TouchSlots() {
  PlayerScript* ps = PlayerScript::local.get();
  // The controller's character takes precedence over the static one, which serves only while the
  // controller has none.
  if (BattleControllerScript* bcs = Vexel::BCS.get(); bcs != nullptr && bcs->ps) ps = bcs->ps.get();
  // Only a living character of this client may touch slots; other clients do this for their own.
  if (ps == nullptr || ps->dead || !ps->isLocalPlayer()) return;
  const engine::Vector3 at = ps->transform().position();
  for (const auto& ref : respItems) {
    engine::SceneObject* slot = ref.get();
    if (slot == nullptr || !slot->activeSelf()) continue;
    if (engine::Vector3::Distance(slot->transform().position(), at) > kTouch) continue;
    if (auto* proxy = slot->GetComponent<ItemProxy>()) proxy->Activate(*ps);
  }
}

// The order matters: the item is given, then the slot is hidden and timed here, then the others
// are told. Waiting for the message instead would let the same touch count again in the next
// frames.
void AmmoCar::ActivateSlot(ItemProxy& itemProxy, CombatCharacter& character) {
  if (!itemProxy.gameObject().activeSelf() || dead) return;
  EnsureTimes();
  auto it = std::find_if(respItems.begin(), respItems.end(),
                         [&](const engine::Ref<engine::SceneObject>& s) { return s.get() == &itemProxy.gameObject(); });
  if (it == respItems.end()) {
    Log::Error("AmmoCar: the slot " + itemProxy.gameObject().name() + " is not one of the car's");
    return;
  }
  const auto index = static_cast<int32_t>(it - respItems.begin());
  // A character that is not a PlayerScript gets nothing, yet still uses up the slot.
  if (auto* ps = dynamic_cast<PlayerScript*>(&character)) Give(itemProxy.type, *ps);
  // Hidden here at once, so the touch of the next frames takes nothing more.
  itemProxy.gameObject().SetActive(false);
  // With a return time of 20 seconds, a slot taken at 100 comes back in the first frame after 120.
  if (static_cast<size_t>(index) < _activateTime.size()) _activateTime[static_cast<size_t>(index)] = engine::Time::time() + RespItemsTime();
  // The message goes to this client as well, where the handler repeats the hiding and sets the
  // time again.
  Send("_ActivateSlot", PhotonTargets::All, {Value(index)});
}

// Grenades and mines need the game parameters and a catalogue entry. If either is missing nothing
// is given, though ActivateSlot still hides the slot.
void AmmoCar::Give(ItemProxy::RespItemType type, PlayerScript& ps) const {
  const GameParamsScript* gps = Vexel::GPS.get();
  switch (type) {
    case ItemProxy::RespItemType::health:
      ps.GiveHealth(10, 100);
      break;
    case ItemProxy::RespItemType::ammo: {
      static constexpr std::array<int32_t, 4> kAmounts{100, 100, 100, 100};
      ps.RestoreBullets(std::span<const int32_t>(kAmounts));
      break;
    }
    case ItemProxy::RespItemType::grenade:
      if (gps == nullptr) break;
      if (auto grenade = DefaultItem(gps->defaultGrenade, "grenade")) ps.GiveLotOfDrop(std::vector<FastInventarCnt>{*grenade});
      break;
    case ItemProxy::RespItemType::mine: {
      if (gps == nullptr) break;
      // The mine slot can hold two kinds. One missing from the catalogue does not hold back the
      // other, and an empty list is not handed on.
      std::vector<FastInventarCnt> items;
      if (auto mine = DefaultItem(gps->defaultMine, "mine")) items.push_back(*mine);
      if (auto land = DefaultItem(gps->defaultLandMine, "land mine")) items.push_back(*land);
      if (!items.empty()) ps.GiveLotOfDrop(items);
      break;
    }
    default:
      break;
  }
}

void AmmoCar::_ActivateSlot(int32_t slot, const PhotonMessageInfo& info) {
  EnsureTimes();
  if (slot < 0 || static_cast<size_t>(slot) >= respItems.size()) {
    Log::Warning("AmmoCar: slot " + std::to_string(slot) + " from actor " + std::to_string(info.senderActor) + " refused");
    return;
  }
  // A direct call or this client's own echo passes, because TouchSlots has already measured the
  // distance. Any other sender needs a living character within kSlotReach of the car.
  if (!info.local && (DizuvoNetwork::player() == nullptr || info.senderActor != DizuvoNetwork::player()->ID())) {
    const PlayerScript* user = CharacterOf(info.senderActor);
    if (user == nullptr || user->dead ||
        engine::Vector3::Distance(user->transform().position(), transform().position()) > kSlotReach) {
      Log::Warning("AmmoCar: \"_ActivateSlot\" from actor " + std::to_string(info.senderActor) +
                   " refused: no living character of the sender near the car");
      return;
    }
  }
  // Hiding a hidden slot again does no harm, but the return time below starts anew with each
  // accepted message.
  if (engine::SceneObject* o = respItems[static_cast<size_t>(slot)].get()) o->SetActive(false);
  if (static_cast<size_t>(slot) < _activateTime.size())
    _activateTime[static_cast<size_t>(slot)] = engine::Time::time() + RespItemsTime();
}

// The only way a taken mine slot comes back, as Update leaves it out.
void AmmoCar::RestoreMine() {
  for (const auto& ref : respItems) {
    engine::SceneObject* slot = ref.get();
    if (slot == nullptr || slot->activeSelf()) continue;
    if (auto* proxy = slot->GetComponent<ItemProxy>(); proxy != nullptr && proxy->type == ItemProxy::RespItemType::mine)
      slot->SetActive(true);
  }
}

void AmmoCar::PlaySiren() {
  engine::AudioSource* source = sirenSource.get();
  if (source == nullptr) return;
  // Without the asset bundle the source keeps the clip it already has.
  if (Vexel::ASS4) source->clip = Vexel::ASS4->survivalCarSiren;
  source->Play();
}

// ------------------------------------------------------------------ damage and destruction

void AmmoCar::ApplyDamage(const DamageMessage& dm) {
  if (dead) return;
  // A hit with a transform counts only on the car's own transform or on something in the hit
  // layer; one without a transform is accepted.
  if (engine::Transform* hit = dm.tr.get(); hit != nullptr && hit != &transform() && hit->gameObject().layer() != kHitLayer)
    return;
  // The amount is cut to a whole number when sent, 1.9 becoming 1. Anything below 1 would become
  // 0, which the argument rule of _ApplyDamage does not admit.
  if (dm.damage < 1) return;
  Send("_ApplyDamage", PhotonTargets::MasterClient, {Value(static_cast<int32_t>(dm.damage))});
}

void AmmoCar::_ApplyDamage(int32_t damage, const PhotonMessageInfo&) {
  PhotonView* view = photonView();
  // Only the keeper of the health acts on a hit.
  if (dead || (InRoom() && view != nullptr && !view->isMine())) return;
  // Health stops at 0: 40 less a hit of 65 gives 0, not -25, so the streamed value stays in the
  // range the receivers accept.
  _health = std::max(0, _health - damage);
  // Only the keeper gets here, so a single client announces the destruction.
  if (_health < 1) Die();
}

void AmmoCar::Die() { Send("_Die", PhotonTargets::All, {}); }

void AmmoCar::_Die(const PhotonMessageInfo&) {
  // A repeated message must not leave a second wreck or report the loss to the mode twice.
  if (dead) return;
  dead = true;
  _health = 0;
  if (carRagdollPrefab) {
    // The wreck takes the car's place and pose while the car still exists, so this has to come
    // before the removal below.
    _wreck = engine::Instantiate(*carRagdollPrefab, transform().position(), transform().rotation());
    if (_wreck) Pawn::CopyTransformsRecursively(transform(), _wreck->transform());
  }
  // The mode receives the car itself and so must be told before the car is destroyed.
  if (Survival* mode = Survival::Current()) mode->AmmoCarDead(*this);
  PhotonView* view = photonView();
  // The map's car is a scene object on every client, which each removes itself.
  if (!InRoom() || view == nullptr || view->isSceneView()) {
    engine::Object::Destroy(&gameObject());
  } else if (view->isMine()) {
    // A car that is not a scene object is removed over the network by its owner; the other clients
    // leave theirs to that call.
    DizuvoNetwork::Destroy(&gameObject());
  }
}

// The owner writes the health and the others read it, so their copies follow without counting hits
// themselves.
void AmmoCar::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (stream.isWriting()) {
    stream.SendNext(Value(_health));
    return;
  }
  int32_t health = 0;
  stream.Serialize(health);
  // A broken stream or a value outside 0 to maxHealth is dropped, and the last good health stays.
  if (stream.bad() || health < 0 || health > maxHealth) {
    Log::Error("AmmoCar: health stream from actor " + std::to_string(info.senderActor) + " dropped");
    return;
  }
  // An update that arrives after the destruction must not give a dead car health again.
  if (!dead) _health = health;
}

}  // namespace vexel
