/*
 * Connects the combat code to the pack loader, the map code and the pawns, which reach it through
 * registered names, callbacks and one shared interface pointer. InstallCombatLinks is the single
 * entry point and runs the smaller installers above it. Most callbacks read the app root's holders
 * (Vexel::RM, ASS3, ASS4) when they are called, not when they are installed, so the holders may
 * arrive later and each callback copes with a missing one.
 */
#include "game/combat/CombatLinks.h"

#include <type_traits>

#include "engine/assets/AssetPack.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/AssetBundle4.h"
#include "game/app/AssetHolders.h"
#include "game/app/PackPrefab.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/combat/BulletHoleDecal.h"
#include "game/combat/BulletScript.h"
#include "game/combat/DeadPawn.h"
#include "game/combat/DeathEffects.h"
#include "game/combat/FireUpScript.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/ItemProxy.h"
#include "game/combat/JetPackScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/Mines.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/NetRocketScript.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/RagdollHelper.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponBomb.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/InventoryScript.h"
#include "game/net/PhotonView.h"
#include "game/world/MapScenes.h"
#include "game/world/MapTriggerObjects.h"
#include "game/world/RespLootPoint.h"
#include "game/world/Target.h"
#include "game/world/WorldHitAssets.h"

namespace vexel {

namespace {

// A networked script of a pack template, observed by its object's view when it streams.
template <class T>
void RegisterObserved(const char* name) {
  // The registered callback runs for an object being built from a pack. It makes sure of a view,
  // adds the script, fills its fields from the pack record and, where the type allows, lets the
  // view stream it.
  PackPrefab::Register(name, [](engine::SceneObject& o, engine::record_detail::Node fields, PackBuild& build) {
    PhotonView* view = o.GetComponent<PhotonView>();
    // An existing view is reused, so several networked scripts on one object share it.
    if (view == nullptr) view = &o.AddComponent<PhotonView>();
    T& c = o.AddComponent<T>();
    PackFieldReader reader(fields, build, o.name());
    c.Fields(reader);
    // Decided at compile time: a script that is not an IPunObservable still gets a view on its
    // object, but is not listed for streaming.
    if constexpr (std::is_base_of_v<IPunObservable, T>) view->ObservedComponents.emplace_back(&c);
  });
}

// What a loot point shows: the health pack and the ammunition of the effects
// holder, an item's shop model, a weapon's third-person template.
// The map's impact sounds and sparks from the app root's holders.
class AppHitAssets final : public WorldHitAssets {
 public:
  int qualityLevel() const override { return VexelQuality::cachedLevel; }
  const std::vector<FootStepMaterials>* footStepMaterials() const override {
    const AssetBundle4* sounds = Vexel::ASS4.get();
    if (sounds == nullptr) return nullptr;
    // The list is rebuilt on each call and the returned pointer leads into this object. A caller
    // should read it at once, since the next call replaces the entries.
    entries_.clear();
    for (const auto& e : sounds->footStepMaterials) entries_.push_back({e.material, e.bulletSparks, e.bulletImpactSound});
    return &entries_;
  }
  std::shared_ptr<engine::AudioClip> defaultBulletImpactSounds() const override {
    const AssetBundle4* sounds = Vexel::ASS4.get();
    // An empty list leaves here, so the draw below has at least one entry to pick from.
    if (sounds == nullptr || sounds->defaultBulletImpactSounds.empty()) return nullptr;
    const auto& list = sounds->defaultBulletImpactSounds;
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
  }
  int FindSoundIndex(const engine::Object* material) const override {
    const AssetBundle4* sounds = Vexel::ASS4.get();
    // The cast yields null for an object that is not a PhysicMaterial, and FindSoundIndex is then
    // asked with null. Without the sounds holder the answer is -1.
    return sounds != nullptr ? sounds->FindSoundIndex(dynamic_cast<const engine::PhysicMaterial*>(material)) : -1;
  }
  bool hasEffectsHolder() const override { return Vexel::ASS3.get() != nullptr; }
  std::shared_ptr<engine::Template> sparksGroundBullet() const override {
    return Vexel::ASS3 ? Vexel::ASS3->sparksGroundBullet : nullptr;
  }
  std::shared_ptr<engine::Template> sparksMetal() const override {
    return Vexel::ASS3 ? Vexel::ASS3->sparksMetal : nullptr;
  }
  const engine::Object* ColliderMaterial(const engine::SceneObject& hit) const override {
    const engine::Collider* c = hit.GetComponent<engine::Collider>();
    // A borrowed pointer, owned by the collider's shared material; null when the object has no
    // collider.
    return c != nullptr ? c->sharedMaterial().get() : nullptr;
  }

 private:
  // Backing store for footStepMaterials(), mutable because that method is const.
  mutable std::vector<FootStepMaterials> entries_;
};

// Tells loot points which template to show. Both callbacks return null when the holder they need
// is absent, so a caller must expect no model.
void InstallLootModels() {
  RespLootLinks& loot = RespLootPoint::links();
  loot.itemModel = [](int item) -> std::shared_ptr<engine::Template> {
    constexpr int kAmmunition = 12, kHealthPack = 13;
    // These two kinds are answered from the effects holder and never reach the item catalogue
    // below.
    if (item == kAmmunition || item == kHealthPack) {
      const AssetsScript3* effects = Vexel::ASS3.get();
      if (effects == nullptr) return nullptr;
      return item == kHealthPack ? effects->healfRespItem : effects->AmmoRespItem;
    }
    const std::shared_ptr<engine::Template> asset = Vexel::RM ? Vexel::RM->gameItemsGO[item] : nullptr;
    const auto* props = asset ? asset->Prototype().GetComponent<ItemPropsScript>() : nullptr;
    // The shop model wins when the item's properties name one; otherwise the item's own template
    // is shown, which may itself be null.
    return props && props->shopGoPrefab ? props->shopGoPrefab : asset;
  };
  loot.weaponModel = [](int weapon) -> std::shared_ptr<engine::Template> {
    return Vexel::RM ? Vexel::RM->charWeaponsGO[weapon] : nullptr;
  };
}

// A copy of the model's meshes alone: the display needs no weapon code, sound or collider.
void CopyMeshes(const engine::Transform& from, engine::Transform& parent, int layer) {
  // Makes one node per source node and calls itself for the children. Local position, rotation and
  // scale are copied under the matching parent, so the parts keep their places relative to each
  // other. The layer is handed down because the display's layer is wanted, not the model's.
  engine::SceneObject& copy = engine::SceneObject::Create(from.gameObject().name(), &parent);
  copy.set_layer(layer);
  copy.transform().set_localPosition(from.localPosition());
  copy.transform().set_localRotation(from.localRotation());
  copy.transform().set_localScale(from.localScale());
  // A node without a mesh still gets its empty copy, since children hang from it and need its
  // transform.
  if (const auto* filter = from.gameObject().GetComponent<engine::MeshFilter>())
    copy.AddComponent<engine::MeshFilter>().sharedMesh = filter->sharedMesh;
  if (const auto* renderer = from.gameObject().GetComponent<engine::MeshRenderer>())
    copy.AddComponent<engine::MeshRenderer>().set_sharedMaterials(renderer->sharedMaterials());
  for (const engine::Transform* child : from.children()) CopyMeshes(*child, copy.transform(), layer);
}

std::shared_ptr<engine::Mesh> PackMesh(const std::string& path) {
  // Null before the resource manager exists, which AddModel then reports as a missing mesh.
  return Vexel::RM ? ResourceManager::LoadAsset<engine::Mesh>(path) : nullptr;
}

// A child drawing the pack's mesh at that path.
void AddModel(engine::SceneObject& object, const char* path) {
  const std::shared_ptr<engine::Mesh> mesh = PackMesh(path);
  // A missing mesh is logged but does not stop the build: the components are added with no mesh,
  // and the dummy keeps its colliders.
  if (mesh == nullptr) engine::Log::Error(engine::Format("KillDummy: no model mesh \"{0}\" in the packs", path));
  object.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
  object.AddComponent<engine::MeshRenderer>();
}

// The range's practice dummies: a standing body and a head of their own, so a
// head hit is told from a body hit.
void InstallTrainingDummies() {
  // Targets get the same mesh lookup as the dummies.
  Target::links().packMesh = PackMesh;
  MapSceneHooks().trainingDummy = [](engine::SceneObject& object) {
    auto& body = object.AddComponent<engine::BoxCollider>();
    // The box is centred at 0.75 with height 1.5, so it stands on the object's origin and ends at
    // 1.5. The head's sphere, centred at 1.7 with radius 0.2, covers 1.5 to 1.9. The two touch
    // without overlapping; changing one size means moving the other.
    body.set_size(engine::Vector3(0.6f, 1.5f, 0.4f));
    body.set_center(engine::Vector3(0, 0.75f, 0));
    engine::SceneObject& head = engine::SceneObject::Create("Head", &object.transform());
    head.transform().set_localPosition(engine::Vector3(0, 1.7f, 0));
    head.AddComponent<engine::SphereCollider>().set_radius(0.2f);
    // The body's mesh sits on a child of its own, while the head's mesh goes on the head object
    // beside its collider.
    engine::SceneObject& model = engine::SceneObject::Create("Model", &object.transform());
    model.set_layer(object.layer());
    AddModel(model, "Range/DummyModel");
    AddModel(head, "Range/DummyHeadModel");
    auto& dummy = object.AddComponent<KillDummy>();
    // The script needs this reference to tell the head from the body, so the head is made before
    // it.
    dummy.head = engine::Ref<engine::SceneObject>(&head);
  };
}

// The stand's weapon floats and turns above it as the weapon's battle model.
void InstallStandDisplay() {
  // Called with the stand and a weapon id. The display object is a child of the stand and takes
  // its layer, and CopyMeshes passes that layer on to the copied parts.
  WeaponStand::links().showWeapon = [](engine::Transform& stand, int32_t weapon) {
    engine::SceneObject& display = engine::SceneObject::Create("WeaponOnTheMap", &stand);
    display.set_layer(stand.gameObject().layer());
    display.AddComponent<WeaponOnTheMapScript>();
    const std::shared_ptr<engine::Template> entry = Vexel::RM ? Vexel::RM->charWeaponsGO[weapon] : nullptr;
    // The weapon is read from the template's prototype and not instantiated; only its third-person
    // model is wanted.
    const auto* script = entry ? entry->Prototype().GetComponent<WeaponScript>() : nullptr;
    const engine::SceneObject* model = script ? script->thirdPersonGO.get() : nullptr;
    // One check covers an absent resource manager, an absent template, a template without a
    // WeaponScript and a script without a model. The display object already exists by then and
    // stays, with no meshes.
    if (model == nullptr) {
      engine::Log::Error(engine::Format("WeaponStand: weapon {0} has no battle model to show", weapon));
      return;
    }
    CopyMeshes(model->transform(), display.transform(), display.layer());
  };
}

}  // namespace

// Run this before building pack objects that use the names below, as the builder finds the scripts
// by them. The callbacks are plain assignments, so whoever assigns the same link later replaces
// the one set here.
void InstallCombatLinks() {
  engine::AssetPack::RegisterLoader(".wskinres", typeid(WSkinMeshResources), WSkinMeshResources::Load);
  InstallLootModels();
  InstallTrainingDummies();
  InstallStandDisplay();
  // Static because `current` keeps a bare pointer to it, which must outlive this call.
  static AppHitAssets hitAssets;
  WorldHitAssets::current = &hitAssets;
  // Scripts registered through RegisterObserved get a PhotonView on their object if it has none;
  // those below that go through RegisterType skip that step.
  RegisterObserved<NetGrenadeScript>("NetGrenadeScript");
  RegisterObserved<NetFlashScript>("NetFlashScript");
  RegisterObserved<NetRocketScript>("NetRocketScript");
  // The placed objects of the battle items.
  RegisterObserved<MinaScript>("MinaScript");
  RegisterObserved<LaserMine>("LaserMine");
  RegisterObserved<TrapScript>("TrapScript");
  RegisterObserved<TNTScript>("TNTScript");
  RegisterObserved<WeaponWorld>("WeaponWorld");
  RegisterObserved<ShieldScript>("ShieldScript");
  RegisterObserved<Barbedwire>("Barbedwire");
  RegisterObserved<HealZone>("HealZone");
  PackPrefab::RegisterType<KillDummy>("KillDummy");
  RegisterObserved<AutoCanon>("AutoCanon");
  // The battle items' effects on the catalogue's item templates.
  PackPrefab::RegisterType<MagicItem>("MagicItem");
  PackPrefab::RegisterType<MagicAmmo>("MagicAmmo");
  PackPrefab::RegisterType<MagicAmmoKit>("MagicAmmoKit");
  PackPrefab::RegisterType<MagicArmor>("MagicArmor");
  PackPrefab::RegisterType<MagicHealth>("MagicHealth");
  PackPrefab::RegisterType<MagicBullets>("MagicBullets");
  PackPrefab::RegisterType<MagicFreezeScript>("MagicFreezeScript");
  PackPrefab::RegisterType<MagicNetworkInst>("MagicNetworkInst");
  PackPrefab::RegisterType<JetPackScript>("JetPackScript");
  PackPrefab::RegisterType<RagdollHelper>("RagdollHelper");
  PackPrefab::RegisterType<ItemProxy>("ItemProxy");  // the supply car's slots
  PackPrefab::RegisterType<MagicThis>("MagicThis");
  PackPrefab::RegisterType<MagicGrenade>("MagicGrenade");
  PackPrefab::RegisterType<ItemPropsScript>("ItemPropsScript");
  PackPrefab::RegisterType<GasDamageScript>("GasDamageScript");  // a molotov's fire
  PackPrefab::RegisterType<FireUpScript>("FireUpScript");        // the molotov's flames spreading on the ground
  PackPrefab::RegisterType<AutoDestroyScript>("AutoDestroyScript");  // the effects' timed removal
  PackPrefab::RegisterType<BulletHoleDecal>("BulletHoleDecal");  // the blood decals of hits
  PackPrefab::RegisterType<UVBulletHoleDecal>("UVBulletHoleDecal");
  PackPrefab::RegisterType<DeadPawn>("DeadPawn");  // the ragdoll's corpse, which still bleeds
  PackPrefab::RegisterType<DieEffectScipt>("DieEffectScipt");    // the ragdoll's dissolve
  PackPrefab::RegisterType<BillboardScript>("BillboardScript");  // the name plates face the camera
  // A grenade item takes its catalogue entry's damage as the battle begins.
  InventoryScript::links().prepareGrenade = [](engine::Template& model, int itemId) {
    // Works on the template's prototype, not on an item already in the scene. Templates without a
    // MagicGrenade are passed over.
    if (auto* grenade = model.Prototype().GetComponent<MagicGrenade>()) grenade->Prepare(itemId);
  };
  PawnLinks& pawn = Pawn::links();
  // Hands the damage record to a fire effect, so that its gas damage knows the killer, the amount,
  // the timing and the team.
  pawn.armFire = [](engine::SceneObject& fire, const FireDamage& damage) {
    // The search takes in inactive children, so an effect whose damage part is still switched off
    // can be armed too.
    auto* gas = fire.GetComponentInChildren<GasDamageScript>(true);
    if (gas == nullptr) {
      engine::Log::Error("combat: the fire effect " + fire.name() + " has no gas damage to arm");
      return;
    }
    gas->killer_ID = damage.killer_ID;
    gas->damage = damage.damage;
    gas->delay = damage.delay;
    gas->SetTimeAction(damage.timeAction);
    gas->team = damage.team;
  };
  // The pawn code reaches the bullets' push through this link and needs no bullet header for it.
  pawn.forceBackRigidbodies = [](const std::vector<engine::Rigidbody*>& bodies, const engine::Vector3& force,
                                 const engine::Vector3& pos) { BulletScript::ForceBackRigidbodies(bodies, force, pos); };
  InstallWeaponParts();
  // Until the UI frame installs its own conversion.
  BulletHitDrawer::links().screenPoint = BulletHitDrawer::ScreenCentred;
}

}  // namespace vexel
