/*
 * Runs a loot point: it holds one item or weapon, shows a model for it, and hands it to the
 * character that picks it up. Content arrives through DropFI, from a caller or from the network
 * stream, and is checked before it replaces the old content and model. In a room a pickup is a
 * request sent through the server, and the content is given when the call comes back; outside a
 * room it is given at once. What items and weapons exist, and how they look, comes from the
 * functions in links().
 */
#include "game/world/RespLootPoint.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/app/GameUtils.h"
#include "game/app/pawn/Pawn.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonPlayer.h"
#include "game/net/PhotonStream.h"
#include "game/world/MapCharacter.h"

namespace vexel {

std::vector<RespLootPoint*> RespLootPoint::_loots;

RespLootLinks& RespLootPoint::links() {
  static RespLootLinks links;
  return links;
}

void RespLootPoint::Awake() {
  // Points whose view is not a scene view, or that have no view, stay off the list; the destructor
  // copes with their absence.
  if (PhotonView* view = photonView(); view && view->isSceneView()) _loots.push_back(this);
}

RespLootPoint::~RespLootPoint() {
  if (auto it = std::find(_loots.begin(), _loots.end(), this); it != _loots.end()) _loots.erase(it);
}

bool RespLootPoint::ValidContent(int32_t type, int32_t number) {
  // An unset count function refuses the number. With a count of 5, numbers 0 to 4 pass.
  auto below = [number](const std::function<int()>& count) { return number >= 0 && count && number < count(); };
  switch (type) {
    case -1:
    case kEmptyOnWire:
      return true;
    case kItemType:
      return below(links().itemCount);
    case kWeaponType:
      return below(links().weaponCount);
    default:
      return false;
  }
}

void RespLootPoint::DropFI(const FastInventar& fi) {
  const auto type = static_cast<int32_t>(fi.Type);
  // Refused content leaves the present content and its model untouched.
  if (!ValidContent(type, fi.Num)) {
    engine::Log::Error(engine::Format("RespLootPoint: refused content {0} {1}", type, fi.Num));
    return;
  }
  _fi = fi;
  // New content replaces what is shown, so a change that overtakes "_Pickup"
  // never leaves a model nobody owns.
  if (_lootGO) engine::Object::Destroy(_lootGO.get());
  _lootGO = nullptr;
  if (type == kItemType)
    DropItem(fi.Num);
  else if (type == kWeaponType)
    DropWeapon(fi.Num);
  else
    return;
  ChangeMaterial();
}

engine::SceneObject* RespLootPoint::Place(engine::Transform& parent, const std::shared_ptr<engine::Template>& model) {
  if (!model) {
    engine::Log::Error("RespLootPoint: the content has no model");
    return nullptr;
  }
  engine::SceneObject* copy = engine::Instantiate(*model, engine::Vector3::zero, engine::Quaternion::identity);
  if (!copy) return nullptr;
  game::GameUtils::ChangeLayersRecursively(copy->transform(), "Spectator");
  // Read before parenting and written back after it, so the model's own offset counts from the
  // parent wherever the parent stands.
  const engine::Vector3 offset = copy->transform().localPosition();
  copy->transform().SetParent(&parent);
  copy->transform().set_localPosition(offset);
  copy->transform().set_localRotation(
      engine::Quaternion::Euler(0, static_cast<float>(engine::Random::Range(0, 360)), 0));
  // The search includes inactive children, whose objects are switched on so that their colliders
  // take part.
  for (engine::Collider* collider : copy->GetComponentsInChildren<engine::Collider>(true))
    collider->gameObject().SetActive(true);
  copy->AddComponent<engine::Rigidbody>();
  return copy;
}

engine::SceneObject* RespLootPoint::DropItem(engine::Transform& parent, int32_t item) {
  if (!ValidContent(kItemType, item)) {
    engine::Log::Error(engine::Format("RespLootPoint: no item {0}", item));
    return nullptr;
  }
  return Place(parent, links().itemModel ? links().itemModel(item) : nullptr);
}

void RespLootPoint::DropItem(int32_t item) { _lootGO = DropItem(transform(), item); }

void RespLootPoint::DropWeapon(int32_t weapon) {
  if (!ValidContent(kWeaponType, weapon)) {
    engine::Log::Error(engine::Format("RespLootPoint: no weapon {0}", weapon));
    return;
  }
  _lootGO = Place(transform(), links().weaponModel ? links().weaponModel(weapon) : nullptr);
}

void RespLootPoint::ChangeMaterial() {
  if (!_lootGO) return;
  auto* renderer = _lootGO->GetComponentInChildren<engine::MeshRenderer>();
  const auto outline = links().outlineMaterial ? links().outlineMaterial() : nullptr;
  if (!renderer || !outline) return;
  // The model's texture has to be read before the outline material replaces the one that holds it.
  // It is then set on the renderer's own instance, so other loot sharing the outline keeps its
  // picture.
  const auto own = renderer->sharedMaterial();
  const auto texture = own ? own->mainTexture : nullptr;
  renderer->set_sharedMaterial(outline);
  renderer->material()->mainTexture = texture;
}

bool RespLootPoint::Holds() const {
  const auto type = static_cast<int32_t>(_fi.Type);
  // Both values stand for empty, since content read from the stream can carry the wire form
  // instead of -1.
  return type != -1 && type != kEmptyOnWire;
}

// A waiting request blocks another one from this client until its answer arrives.
bool RespLootPoint::canPickup(Pawn&) { return Holds() && !_picker; }

void RespLootPoint::Give(MapCharacter& player) const {
  const auto type = static_cast<int32_t>(_fi.Type);
  if (type == kItemType && _fi.Num == kHealthPack) {
    player.GiveHealth(10, 100);
  } else if (type == kItemType) {
    // Any item other than the health pack refills bullets.
    player.RestoreBullets({100, 100, 100, 100});
  } else if (type == kWeaponType) {
    const int amount = links().pickupAmount ? links().pickupAmount(_fi.Num) : 0;
    player.GetNewWeapon(_fi.Num, amount, -1, true, false, true);
  }
}

void RespLootPoint::Pickup(Pawn& player) {
  if (!canPickup(player)) return;
  auto* character = player.gameObject().GetComponent<MapCharacter>();
  if (character == nullptr) {
    engine::Log::Error("RespLootPoint: " + player.gameObject().name() + " has no map character to take the loot");
    return;
  }
  PhotonView* view = photonView();
  // With no room or no view there is nobody to settle the order with, so the content is given
  // directly.
  if (!DizuvoNetwork::room() || !view) {
    Give(*character);
    Empty();
    return;
  }
  // The content is given when the room's first "_Pickup" turns out to be ours.
  _picker = character;
  // Going through the server gives clients the same order of calls, the sender's own included.
  view->RPC("_Pickup", PhotonTargets::AllViaServer);
}

void RespLootPoint::_Pickup(const PhotonMessageInfo& info) {
  const PlayerPtr me = DizuvoNetwork::player();
  const bool mine = info.local || (me && info.senderActor == me->ID());
  // If two players ask, the first call empties the point, so the second finds nothing held and
  // gives nothing. Giving comes before Empty because Give reads the content that Empty clears.
  if (Holds() && mine && _picker) Give(*_picker);
  if (mine) _picker = nullptr;  // won or lost, our request is answered
  Empty();
}

void RespLootPoint::Empty() {
  _fi.Type = InventarType::none;
  if (_lootGO) engine::Object::Destroy(_lootGO.get());
  _lootGO = nullptr;
}

void RespLootPoint::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo&) {
  if (stream.isWriting()) {
    // The type travels as an unsigned byte, so -1 leaves as 255.
    stream.SendNext(engine::Value(static_cast<uint8_t>(static_cast<int32_t>(_fi.Type) & 0xFF)));
    stream.SendNext(engine::Value(static_cast<int16_t>(_fi.Num & 0xFFFF)));
    return;
  }
  uint8_t type = 0;
  int16_t number = 0;
  stream.Serialize(type);
  stream.Serialize(number);
  // A bad stream is dropped before the values read from it can reach the content.
  if (stream.bad()) {
    engine::Log::Error("RespLootPoint: malformed content stream");
    return;
  }
  // Repeated updates stop here; otherwise the model would be destroyed and rebuilt at a new random
  // angle for unchanged content.
  if (type == static_cast<int32_t>(_fi.Type) && number == _fi.Num) return;
  DropFI(FastInventar(static_cast<int32_t>(type), number));
}

}  // namespace vexel
