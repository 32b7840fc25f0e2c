/*
 * Runs a dropped weapon from its network creation to its end. The instantiation data is checked on
 * arrival for other clients' drops, then read again in the start step, which sets the rounds and
 * setup, applies the throw and builds the model from the weapon's template. A pick-up is only a
 * request sent through the server; the answer, handled in the same order on each client, decides
 * who gets the weapon. The picked-up flag closes the drop to later requests and is cleared when a
 * pooled object starts again. Network destruction is left to the owner, while other clients merely
 * deactivate their copy.
 */
#include "game/combat/WeaponWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetBundle4.h"
#include "game/app/GameUtils.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponSetupCode.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/net/CompactValues.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTypes.h"

// The self-destruct timer is started and cancelled by the name DestroyDelay, so this entry and
// those strings must change together.
ENGINE_MESSAGES_TABLE(vexel::WeaponWorld, OnPhotonInstantiate, DestroyDelay)

namespace vexel {

using engine::Log;
using engine::Value;
using engine::ValueArray;
using engine::Vector3;

namespace {

// Returns null for a missing catalogue, an id out of range or an empty slot, so an id straight
// from the network may be passed in. The catalogue keeps ownership of the result.
const WeaponParamsObj* Params(int weaponId) {
  InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr || weaponId < 0 || weaponId >= catalogue->WeaponCount()) return nullptr;
  return catalogue->weaponParams[weaponId].get();
}

}  // namespace

// ------------------------------------------------------------------ data

std::optional<WeaponWorld::Data> WeaponWorld::ParseData(const ValueArray& data) {
  // The elements are weapon, setup code, spare bullets, rounds in the magazine and, optionally,
  // the throw direction, in the order MakeData writes them. One wrong type or value refuses the
  // whole array; nothing is clamped or partly used.
  if (data.size() != 4 && data.size() != 5) return std::nullopt;
  const int32_t* w = data[0].TryGet<int32_t>();
  const std::string* setup = data[1].AsString();
  const int32_t* bullets = data[2].TryGet<int32_t>();
  const int32_t* clips = data[3].TryGet<int32_t>();
  if (w == nullptr || setup == nullptr || bullets == nullptr || clips == nullptr) return std::nullopt;
  const WeaponParamsObj* params = Params(*w);
  if (params == nullptr) return std::nullopt;
  InventoryScript* catalogue = Vexel::IS.get();
  const std::optional<WeaponSetupFields> fields = WeaponSetupCode::Parse(*setup, catalogue->WeaponCount(), WeaponSkins::Length());
  if (!fields) return std::nullopt;
  // The largest of the weapon's magazine sizes is the base limit. With no sizes listed it is 0,
  // and then only an empty magazine passes.
  int clipMost = params->clipSize.empty() ? 0 : *std::max_element(params->clipSize.begin(), params->clipSize.end());
  // A magazine modification of the setup holds more, as the weapon's own preparation counts it.
  for (const int mod : fields->mods) {
    // Negative entries and ids without a record add nothing to the limit.
    const WSkinDescObj* rec = mod >= 0 ? WeaponSkins::Get(mod) : nullptr;
    if (rec == nullptr) continue;
    // Upgrades compound and each step rounds up: a magazine of 30 with 25 percent gains ceil(7.5)
    // = 8 and holds 38, and a further 10 percent gains ceil(3.8) = 4, making 42. Values outside 0
    // to 1000 percent are ignored, so one record cannot raise the limit without bound.
    for (const WeaponUpgradeRecord& u : rec->upgradeTypes)
      if (u.upgradeType == WeaponUpgradeType::clipsize && u.value > 0 && u.value <= 1000)
        clipMost += static_cast<int>(std::ceil(u.value * static_cast<float>(clipMost) * 0.01f));
  }
  // Both limits are inclusive, so a full weapon and an empty one are accepted.
  if (*bullets < 0 || *bullets > params->maxAmount || *clips < 0 || *clips > clipMost) return std::nullopt;
  Data out{*w, *setup, *bullets, *clips, std::nullopt};
  // A fifth element that is present but not a packed vector refuses the drop; only its absence
  // means a drop without a throw.
  if (data.size() == 5) {
    const Vector3s* dir = data[4].TryGetCustom<Vector3s>();
    if (dir == nullptr) return std::nullopt;
    const Vector3 v = static_cast<Vector3>(*dir);
    // Each component is floored to a hundredth, so a unit throw may read up to ~1.018.
    if (v.magnitude() > 1.02f) return std::nullopt;
    out.direction = v;
  }
  return out;
}

ValueArray WeaponWorld::MakeData(int32_t weapon, const std::string& setup, int32_t bullets, int32_t clips,
                                 const Vector3& direction) {
  // The integers must stay int32_t, because ParseData asks for exactly that type. The direction is
  // packed to hundredths, so the receiver reads a slightly rounded vector.
  return {Value(weapon), Value(setup), Value(bullets), Value(clips), Value::Custom(Vector3s(direction))};
}

// ------------------------------------------------------------------ lifecycle

bool WeaponWorld::owned() {
  // False without a view, so callers may treat such an object as someone else's.
  PhotonView* view = photonView();
  return view != nullptr && view->isMine();
}

// Checks foreign data first, then finds the dropper, then ends outdated drops of our own, and last
// restarts a pooled object. The early returns keep a refused or outdated drop from reaching the
// start step here.
void WeaponWorld::OnPhotonInstantiate(const Value& value) {
  const PhotonMessageInfo* info = value.TryGetCustom<PhotonMessageInfo>();
  PhotonView* view = photonView();
  CombatBattleView* battle = CombatBattleView::current;
  if (view != nullptr && !owned()) {
    const ValueArray* data = view->instantiationData();
    if (data == nullptr || !ParseData(*data)) {
      Log::Error("WeaponWorld: refused a dropped weapon of actor " + std::to_string(view->CreatorActorNr()) + ": " +
                 (data ? Value(*data).ToString() : "no data"));
      // Only the owner may end the object for the room, so this client just switches off its own
      // copy.
      gameObject().SetActive(false);
      return;
    }
  }
  // Without message info the view's creator counts as the sender, and without a view it is 0. A
  // dropper that is not found leaves the reference empty, which Update accepts.
  const int32_t sender = info != nullptr ? info->senderActor : (view != nullptr ? view->CreatorActorNr() : 0);
  CombatCharacter* dropper = battle != nullptr ? battle->FindCharacterByPP(sender) : nullptr;
  _psOwner = engine::Ref<Pawn>(dropper != nullptr ? &dropper->pawn() : nullptr);
  if (owned()) {
    CombatCharacter* local = battle != nullptr ? battle->localPlayer() : nullptr;
    const double at = info != nullptr ? info->timestamp() : DizuvoNetwork::time();
    // A positive difference means that our character was created after the drop: a character from
    // 100 s and a drop from 95 s differ by 5, so the drop goes. It also goes when there is no
    // local character to compare with.
    if (local == nullptr || SafeServerTimeDiff(local->InstantiationTime(), at) > 0) {
      // Older than our character: a drop of a former life the room replays.
      DizuvoNetwork::Destroy(view);
      return;
    }
  }
  // A pooled object has already been through Start, where started_ would stop a second pass, so
  // its new life begins here. A new object waits for Start instead.
  auto* cached = GetComponent<PhotonCachedObjectBehaviour>();
  if (cached != nullptr && cached->Reused) StartStep();
}

void WeaponWorld::Start() {
  if (started_) return;
  started_ = true;
  StartStep();
}

// Begins one life of the drop, for a new object or a reused one, so it must reset whatever the
// previous life left behind.
void WeaponWorld::StartStep() {
  // OnDisable set this flag when the object last went away; left set, the reused drop would refuse
  // every pick-up.
  _pickedup = false;
  CombatBattleView* battle = CombatBattleView::current;
  if (owned() && battle != nullptr && battle->weaponsAutodestroy()) {
    // Cancelling first leaves a single timer pending, so one from an earlier life cannot end this
    // drop early. Only the owner runs it, and only if the battle asks for it.
    CancelInvoke("DestroyDelay");
    Invoke("DestroyDelay", destroyDelay);
  }
  PhotonView* view = photonView();
  const ValueArray* data = view != nullptr ? view->instantiationData() : nullptr;
  if (data == nullptr || data->empty()) return;
  // Our own drops were not checked on arrival, so this is the first reading of their data; on
  // failure the object stays without a model.
  const std::optional<Data> parsed = ParseData(*data);
  if (!parsed) {
    Log::Error("WeaponWorld: " + gameObject().name() + " has unreadable weapon data; no model: " + Value(*data).ToString());
    return;
  }
  // The weapon's fields are filled before DropWeapon, which reads currentSetup to choose the skin.
  weaponId = parsed->weaponId;
  currentSetup = WeaponScript::decodeBase64(parsed->setup);
  _bullets = parsed->bullets;
  _clips = parsed->clips;
  if (parsed->direction) ThrowAtDirection(*parsed->direction);
  DropWeapon(weaponId);
}

void WeaponWorld::Update() {
  PhotonView* view = photonView();
  if (view == nullptr) return;
  // Once the owner is no longer active nobody would destroy the object over the network, so each
  // client hides its copy.
  if (!view->isOwnerActive()) {
    gameObject().SetActive(false);
    return;
  }
  // A copy of a dropper that stopped updating takes its drops with it.
  auto* dropper = engine::ComponentCast<CombatCharacter>(_psOwner.get());
  CombatBattleView* battle = CombatBattleView::current;
  if (dropper != nullptr && !dropper->drivenHere() && battle != nullptr &&
      engine::Time::time() - dropper->lastStateTime() > battle->updatePlayerTimeout())
    gameObject().SetActive(false);
}

void WeaponWorld::RaiseDisable() {
  // The list is moved out before the calls, so a handler may add to it or cause another raise
  // without disturbing this loop. Being disabled and then destroyed therefore calls each handler
  // once.
  auto handlers = std::move(OnDisableEv);
  OnDisableEv.clear();
  for (auto& h : handlers)
    if (h) h();
}

void WeaponWorld::OnDisable() {
  // Set before the handlers run, so one that asks IsDestroyed already gets true.
  _pickedup = true;
  RaiseDisable();
  CancelInvoke("DestroyDelay");
}

void WeaponWorld::OnDestroy() { RaiseDisable(); }

// Losing focus ends our own drops at once, since a suspended application can no longer run their
// timer or answer a pick-up. Gaining focus does nothing.
void WeaponWorld::OnApplicationFocus(bool focused) {
  if (focused || !owned()) return;
  CancelInvoke("DestroyDelay");
  DizuvoNetwork::Destroy(photonView());
  _pickedup = true;
  // Sends the queued destroy now, because the next regular send may not come while the application
  // is in the background.
  DizuvoNetwork::SendOutgoingCommands();
}

void WeaponWorld::OnCollisionEnter(const engine::Collision&) {
  AssetBundle4* sounds = Vexel::ASS4.get();
  if (!_audioSource || sounds == nullptr || sounds->WeaponCollisionSounds.empty()) return;
  // The upper bound is exclusive: with three sounds the pick is 0, 1 or 2. The empty list was
  // ruled out above.
  const int pick = engine::Random::Range(0, static_cast<int>(sounds->WeaponCollisionSounds.size()));
  _audioSource->PlayOneShot(sounds->WeaponCollisionSounds[pick]);
}

void WeaponWorld::DestroyDelay() {
  // Ownership is asked again when the timer fires, as it may have changed since the timer was set.
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

// ------------------------------------------------------------------ pick-up

void WeaponWorld::Pickup(Pawn&) {
  PhotonView* view = photonView();
  // The flag is only read here and set when the server's answer arrives, so several requests may
  // be under way at once; _Pickup lets just the first one count.
  if (_pickedup || !DizuvoNetwork::inRoom() || view == nullptr) return;
  // Going through the server brings the call back to the sender too, in the same order as on every
  // other client; that shared order settles who was first.
  view->RPC("_Pickup", PhotonTargets::AllViaServer);
}

// If A and B both ask and A's request is relayed first, A's client takes the weapon, while B's
// client sets the flag on A's call and so skips its own. No further message is needed to settle
// it.
void WeaponWorld::_Pickup(const PhotonMessageInfo& info) {
  if (owned()) DizuvoNetwork::Destroy(photonView());
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* local = battle != nullptr ? battle->localPlayer() : nullptr;
  PlayerPtr me = DizuvoNetwork::player();
  if (!_pickedup && local != nullptr && me != nullptr && info.senderActor == me->ID())
    local->TakeDroppedWeapon(weaponId, _bullets, _clips, currentSetup);
  _pickedup = true;
}

// ------------------------------------------------------------------ model

void WeaponWorld::ThrowAtDirection(const Vector3& direction) {
  // A unit direction gives a force of _forcePower, 10 by default. The body is on the drop itself,
  // so the push does not depend on the model being built.
  if (auto* body = GetComponent<engine::Rigidbody>()) body->AddForce(direction * _forcePower, engine::ForceMode::Force);
}

void WeaponWorld::DropWeapon(int weapon) {
  weaponId = weapon;
  engine::Transform& self = transform();
  // Child 0 belongs to the drop and stays; anything after it is a model from an earlier call or
  // life. Counting down keeps the remaining indices valid even if a child leaves the list at once.
  for (int i = self.childCount() - 1; i >= 1; --i) engine::Object::Destroy(&self.GetChild(i)->gameObject());
  DropWeaponAtTransform(self, weaponId, currentSetup);
}

engine::SceneObject* WeaponWorld::DropWeaponAtTransform(engine::Transform& tr, int weapon,
                                                       const std::vector<int>& setup) {
  // Returns the model now under tr, or null with an error logged when the weapon has no template,
  // no weapon script or no third-person model.
  ResourceManager* rm = Vexel::RM;
  std::shared_ptr<engine::Template> t = rm != nullptr && weapon >= 0 ? rm->charWeaponsGO[weapon] : nullptr;
  // Only whole templates are copied: build the weapon, keep its third-person
  // model and let the rest go before it starts.
  engine::SceneObject* built = t ? engine::Instantiate(*t, Vector3::zero, engine::Quaternion::identity, nullptr) : nullptr;
  auto* script = built != nullptr ? built->GetComponentInChildren<WeaponScript>(true) : nullptr;
  engine::SceneObject* copy = script != nullptr ? script->thirdPersonGO.get() : nullptr;
  // A failure at any step above ends up here as a null copy, so whatever was built is cleaned up
  // in one place.
  if (copy == nullptr) {
    Log::Error("WeaponWorld: no third-person model of weapon " + std::to_string(weapon));
    if (built != nullptr) engine::Object::Destroy(built);
    return nullptr;
  }
  // The model must leave the weapon before the weapon is destroyed, or it would go with it.
  copy->transform().SetParent(nullptr, true);
  built->SetActive(false);
  engine::Object::Destroy(built);
  // A project without this layer yields -1, and the model then keeps its own layers.
  if (const int layer = engine::LayerMask::NameToLayer("Spectator"); layer >= 0)
    game::GameUtils::SetLayersRecursively(copy->transform(), layer);
  // The first setup entry is the skin; an empty setup or a negative entry keeps the model's own
  // look.
  if (!setup.empty() && setup[0] >= 0) ChangeSkin(*copy, setup[0]);
  // The weapon was built at the origin without rotation, so after detaching this is the model's
  // offset within the weapon. It is put back under the new parent, while the rotation is reset to
  // match the drop.
  const Vector3 local = copy->transform().localPosition();
  copy->transform().SetParent(&tr, false);
  copy->transform().set_localPosition(local);
  copy->transform().set_localRotation(engine::Quaternion::identity);
  // The search includes inactive objects, and each one holding a collider is switched on so the
  // dropped model has its collision shape.
  for (engine::Collider* c : copy->GetComponentsInChildren<engine::Collider>(true)) c->gameObject().SetActive(true);
  return copy;
}

// Both the skin record and its material must exist before anything is changed, so an unknown skin
// leaves the model as it was. Replacement meshes are optional, and without them the present mesh
// stays.
void WeaponWorld::ChangeSkin(engine::SceneObject& go, int skinId) {
  auto* holder = go.GetComponentInChildren<ThirdPersonWeaponObjectsHolder>(true);
  if (holder == nullptr || holder->Renderers.empty() || !holder->Renderers[0]) return;
  engine::Renderer* main = holder->Renderers[0].get();
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  std::shared_ptr<engine::Material> material = Vexel::RM != nullptr ? Vexel::RM->weaponSkins[skinId] : nullptr;
  if (skin == nullptr || !material) return;
  main->set_sharedMaterial(material);
  const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(skinId);
  auto* filter = main->gameObject().GetComponent<engine::MeshFilter>();
  if (res && !res->Meshes.empty() && filter != nullptr) filter->sharedMesh = res->Meshes[0];
  // A skin without a colour mode also removes the component, so one left by a previous skin does
  // not keep colouring the renderer.
  auto colour = [&](engine::Renderer& r) {
    if (skin->ShaderColorMode != SpecialColorMode::none)
      WeaponScript::AddShaderColorModeComponent(r.gameObject(), r, *skin);
    else
      WeaponScript::TryDestroyShaderColorModeComponent(r.gameObject());
  };
  colour(*main);
  engine::LODGroup* group = holder->LODGroup.get();
  if (group == nullptr) return;
  const auto& lods = group->GetLODs();
  // Starts at 1 because level 0 is covered by the main renderer above. The skin's list of reduced
  // meshes has no entry for level 0, so level 1 takes LODs[0] and level 2 takes LODs[1]; a level
  // without a mesh still gets the material and colour.
  for (size_t k = 1; k < lods.size(); ++k) {
    if (lods[k].renderers.empty() || !lods[k].renderers.front()) continue;
    engine::Renderer* r = lods[k].renderers.front().get();
    r->set_sharedMaterial(material);
    auto* f = r->gameObject().GetComponent<engine::MeshFilter>();
    if (res && k - 1 < res->LODs.size() && f != nullptr) f->sharedMesh = res->LODs[k - 1];
    colour(*r);
  }
}

}  // namespace vexel
