/*
 * Shows one chosen weapon, item, charm or dress in the preview room. A selection goes through
 * ShowItemObject, which hides what was shown and either reactivates a cached object or starts a
 * load; Load then waits for the asset, builds the object, dresses it and stores it. _cachedObjects
 * records the wanted id for each kind, and Store uses it to hide an object that arrives after the
 * choice moved on. The dressing functions for weapons work on meshes and attachments passed in by
 * the caller, so the menu stands use them with their own.
 */
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/value/Value.h"
#include "game/app/GameUtils.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelTask.h"
#include "engine/physics/LayerMask.h"
#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/combat/AnimatorEventsCatcher.h"
#include "game/combat/HandsSMRHolder.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponParts.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/data/GameParamsScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/rooms/ModificationParts.h"

namespace vexel {

namespace {

// Indexed by the value of ItemPreviewType, like loading_ and kReference, so the order of all three
// must follow that enum.
constexpr const char* kAliases[] = {"weaponInstantiation", "itemInstantiation", "breloqueInstantiation",
                                    "dressInstantiation"};
constexpr const char* kMenuRoom = "MenuRoom";

size_t KindIndex(WeaponsRoom::ItemPreviewType kind) { return static_cast<size_t>(kind); }

// A skin part's skinned renderer takes the mesh, else its mesh filter does.
void SetPartMesh(engine::SceneObject& part, const std::shared_ptr<engine::Mesh>& mesh) {
  if (auto* skinned = part.GetComponent<engine::SkinnedMeshRenderer>())
    skinned->sharedMesh = mesh;
  else if (auto* filter = part.GetComponent<engine::MeshFilter>())
    filter->sharedMesh = mesh;
}

// A skin whose material is missing leaves the part's own.
void SetPartMaterial(engine::SceneObject& part, const std::shared_ptr<engine::Material>& material) {
  if (!material) return;
  if (auto* r = part.GetComponent<engine::Renderer>()) r->set_sharedMaterial(material);
}

}  // namespace

// Prefers the shop model and falls back to the template of the third-person model. The result is
// null when the weapon has no WeaponScript or no separate model, and callers have to check for
// that.
std::shared_ptr<engine::Template> WeaponsRoom::WeaponDisplayModel(const engine::Template& weapon) {
  const auto* script = weapon.Prototype().GetComponent<WeaponScript>();
  if (!script) return nullptr;
  if (script->shopGoPrefab) return script->shopGoPrefab;
  const engine::SceneObject* battle = script->thirdPersonGO.get();
  std::shared_ptr<engine::Template> model = battle ? engine::TemplateOf(*battle) : nullptr;
  // A battle model built inside the weapon's own template has no template of its own.
  return model.get() == &weapon ? nullptr : model;
}

WeaponsRoom& WeaponsRoom::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::SceneObject::Create("WeaponsRoom", &parent.transform());
  o.transform().set_localPosition(engine::Vector3(0, -50, 0));
  return o.AddComponent<WeaponsRoom>();
}

// Does nothing without a camera or before a room has woken. The position is built from the room's
// own, so the view follows wherever Build put the room.
void WeaponsRoom::PlaceCamera(engine::Camera* camera) {
  if (camera == nullptr || !Instance) return;
  const engine::Vector3 at = Instance->transform().position();
  camera->transform().set_position(at + engine::Vector3(0, kViewHeight, -kViewDistance));
  camera->transform().set_rotation(engine::Quaternion::identity);
}

void WeaponsRoom::Awake() {
  Instance = this;
  _cachedObjects.clear();
  // Entry finds a kind by searching this list, so before Awake has run each lookup logs an error
  // and returns null.
  for (int j = 0; j < 4; ++j) _cachedObjects.push_back({static_cast<ItemPreviewType>(j), -1, {}});
}

const WeaponsRoom::CachedObjectsStruct* WeaponsRoom::Entry(ItemPreviewType kind) const {
  for (const auto& entry : _cachedObjects)
    if (entry.previewType == kind) return &entry;
  engine::Log::Error("Weapons room cached struct is not initialized");
  return nullptr;
}

WeaponsRoom::CachedObjectsStruct* WeaponsRoom::Entry(ItemPreviewType kind) {
  // Removing const is legitimate here, because this overload is called on a room that is not
  // const.
  return const_cast<CachedObjectsStruct*>(std::as_const(*this).Entry(kind));
}

int WeaponsRoom::CurrentId(ItemPreviewType kind) const {
  const CachedObjectsStruct* entry = Entry(kind);
  return entry ? entry->currentItemId : -1;
}

// Also null while the chosen object is still loading, since the id is set at selection and the
// object is stored later.
engine::SceneObject* WeaponsRoom::Shown(ItemPreviewType kind) const {
  const CachedObjectsStruct* entry = Entry(kind);
  if (!entry || entry->currentItemId < 0) return nullptr;
  auto it = entry->gameObjects.find(entry->currentItemId);
  return it == entry->gameObjects.end() ? nullptr : it->second.get();
}

// Leaves at most one kind selected: the others are hidden and their ids reset to -1. Choosing the
// id already selected shows it again if it is loaded and otherwise does nothing, so a pending load
// is not started twice. A negative id just hides the current object.
void WeaponsRoom::ShowItemObject(int id, ItemPreviewType kind) {
  if (!Entry(kind)) return;
  for (auto& entry : _cachedObjects) {
    auto loaded = [&](int which) -> engine::SceneObject* {
      auto it = entry.gameObjects.find(which);
      return it == entry.gameObjects.end() ? nullptr : it->second.get();
    };
    if (entry.previewType != kind) {
      if (engine::SceneObject* old = entry.currentItemId >= 0 ? loaded(entry.currentItemId) : nullptr)
        old->SetActive(false);
      entry.currentItemId = -1;
    } else if (entry.currentItemId != id) {
      if (engine::SceneObject* old = loaded(entry.currentItemId)) old->SetActive(false);
      // Set before the load starts, because Store compares against it when the object arrives.
      entry.currentItemId = id;
      if (id < 0) continue;
      if (engine::SceneObject* now = loaded(id))
        now->SetActive(true);
      else
        InstantiateObject(id, kind);
    } else if (engine::SceneObject* now = loaded(id)) {
      now->SetActive(true);
    }
  }
}

void WeaponsRoom::InstantiateObject(int id, ItemPreviewType kind) {
  const std::string alias = kAliases[KindIndex(kind)];
  // Stops the latest load if it is of the same kind. A load of another kind runs on, and Store
  // caches its result hidden.
  if (_instantiateProcess && _instantiateProcess->Alive() && _instantiateProcess->alias() == alias)
    _instantiateProcess->Stop();
  // The routines take no arguments, so the id is passed through this field and must be set before
  // the start. It is handed to Load by value, so a later selection does not alter a load under
  // way.
  loading_[KindIndex(kind)] = id;
  engine::Routine (WeaponsRoom::*routine)() = nullptr;
  switch (kind) {
    case ItemPreviewType::weapon: routine = &WeaponsRoom::WeaponRoutine; break;
    case ItemPreviewType::item: routine = &WeaponsRoom::ItemRoutine; break;
    case ItemPreviewType::breloque: routine = &WeaponsRoom::BreloqueRoutine; break;
    case ItemPreviewType::dress: routine = &WeaponsRoom::DressRoutine; break;
  }
  // Drops finished tasks before the new one is added, which keeps the list from growing with each
  // selection.
  std::erase_if(running_, [](const auto& task) { return !task->Alive(); });
  _instantiateProcess = data::VexelTask::StartCoroutine(this, data::MethodCallback(this, routine, alias), alias);
  running_.push_back(_instantiateProcess);
}

engine::Routine WeaponsRoom::WeaponRoutine() { return Load(ItemPreviewType::weapon, loading_[0]); }
engine::Routine WeaponsRoom::ItemRoutine() { return Load(ItemPreviewType::item, loading_[1]); }
engine::Routine WeaponsRoom::BreloqueRoutine() { return Load(ItemPreviewType::breloque, loading_[2]); }
engine::Routine WeaponsRoom::DressRoutine() { return Load(ItemPreviewType::dress, loading_[3]); }

// Creates the object under the room at its origin and moves it to the room's layer. Null if
// nothing could be instantiated.
engine::SceneObject* WeaponsRoom::Make(const engine::Template& source) {
  engine::SceneObject* made =
      engine::Instantiate(source, engine::Vector3::zero, engine::Quaternion::identity, &transform());
  if (!made) return nullptr;
  made->transform().set_localPosition(engine::Vector3::zero);
  made->transform().set_localRotation(engine::Quaternion::identity);
  made->set_layer(engine::LayerMask::NameToLayer(kMenuRoom));
  game::GameUtils::SetChildLayersRecursively(made->transform(), kMenuRoom);
  return made;
}

// Caches an object even if it is no longer wanted. If weapon 5 is chosen, then 7, and 5 still
// arrives, it is stored inactive and a later choice of 5 shows it without a load.
void WeaponsRoom::Store(ItemPreviewType kind, int id, engine::SceneObject* object) {
  CachedObjectsStruct* entry = Entry(kind);
  if (!entry || !object) return;
  if (entry->currentItemId != id) object->SetActive(false);
  entry->gameObjects[id] = object;
}

engine::Routine WeaponsRoom::Load(ItemPreviewType kind, int id) {
  if (ObjectsHolderScript* oh = Vexel::OH.get()) co_await oh->WaitDownloadingAssets();
  ResourceManager& rm = *Vexel::RM;
  // The asset kind to wait for, by preview kind. The menu stands wait with the same 4 for weapons
  // and 3 for items.
  static constexpr int kReference[] = {4, 3, 6, 9};
  co_await rm.WaitPrecacheAsset(kReference[KindIndex(kind)], id);
  engine::SceneObject* made = nullptr;
  switch (kind) {
    case ItemPreviewType::weapon: {
      auto weapon = rm.charWeaponsGO.Item(id);
      if (!weapon) break;
      if (!displayModel) {
        engine::Log::MissingHook("WeaponsRoom", "displayModel");
        break;
      }
      auto model = displayModel(*weapon);
      if (!model) break;
      made = Make(*model);
      if (!made) break;
      // Mapping comes first, because ChangeWeaponSkin ends up comparing the part indexes with the
      // setup.
      MapPrefab(*made);
      // Passed explicitly, since the model is not in the cache yet and Shown would not find it.
      ChangeWeaponSkin(made, id);
      break;
    }
    case ItemPreviewType::item: {
      auto item = rm.gameItemsGO.Item(id);
      if (!item) break;
      auto* props = item->Prototype().GetComponent<ItemPropsScript>();
      // An item without a shop model is shown by its own template.
      made = Make(props && props->shopGoPrefab ? *props->shopGoPrefab : *item);
      break;
    }
    case ItemPreviewType::breloque: {
      auto charm = rm.breloquesGO.Item(id);
      if (!charm || !(made = Make(*charm))) break;
      // Replaces the zero position given by Make.
      made->transform().set_localPosition({-0.015f, 0.08f, 0.0f});
      break;
    }
    case ItemPreviewType::dress: {
      auto dress = rm.playerDress.Item(id);
      auto* items = dress ? dress->Prototype().GetComponent<DressItemsScript>() : nullptr;
      if (!items || !items->shopGoPrefab) {
        engine::Log::Error("Dress ShopGo is not setted at " + std::to_string(id));
        co_return;
      }
      made = Make(*items->shopGoPrefab);
      CustomizeGloves(made, id);
      break;
    }
  }
  // Comes after the dressing, because ChangeWeaponSkin leaves the object active and Store must
  // still be able to hide it. A null object is not stored.
  Store(kind, id, made);
}

// Copies the weapon's saved row into _setup with one slot replaced: slot 2 and upgrade 17 change
// entry 2 and leave the other six as saved. Slot -1 matches no entry and gives the plain row. A
// weapon outside the table gets -1 instead of saved values.
void WeaponsRoom::FillSetup(int weaponId, int slot, int upgradeId) {
  GameParamsScript* gps = Vexel::GPS.get();
  const bool known = gps && weaponId >= 0 && weaponId < GameParamsScript::WEAPON_ROWS;
  for (int i = 0; i < kSetupSlots; ++i)
    _setup[static_cast<size_t>(i)] =
        i == slot ? upgradeId : known ? gps->weaponsCurrentSkin[static_cast<size_t>(weaponId)][static_cast<size_t>(i)] : -1;
}

void WeaponsRoom::onSelectWeapon(int weaponId) {
  // Runs before FillSetup, so that the setup is read from the row as the check leaves it.
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->CheckBreloqueValid(weaponId);
  FillSetup(weaponId, -1, 0);
  CurrentWeaponSkinId = _setup[0];
  if (CurrentWeaponSkinId >= 0) {
    const WSkinDescObj* skin = WeaponSkins::Get(CurrentWeaponSkinId);
    // A skin tied to another weapon, or to none, counts as no skin. Only CurrentWeaponSkinId is
    // reset; _setup[0] keeps its value.
    if (!skin || !skin->weaponParams || skin->weaponParams->id != weaponId) CurrentWeaponSkinId = -1;
  }
  ShowItemObject(weaponId, ItemPreviewType::weapon);
  // Dresses a model that is already loaded. While it is still loading this finds nothing and
  // returns, and Load dresses the model on arrival.
  ChangeWeaponSkin(nullptr, -1);
}

// Tries an upgrade on the model without writing to the saved table, so the next onSelectWeapon
// brings the saved setup back.
void WeaponsRoom::ChangeUpgrade(int weaponId, int slot, int upgradeId) {
  FillSetup(weaponId, slot, upgradeId);
  // Values below -1 are raised to -1, so -2 also means no skin.
  CurrentWeaponSkinId = std::max(_setup[0], -1);
  ShowItemObject(weaponId, ItemPreviewType::weapon);
  ChangeWeaponSkin(nullptr, -1);
}

void WeaponsRoom::onSelectItem(int itemId) { ShowItemObject(itemId, ItemPreviewType::item); }
void WeaponsRoom::OnSelectBreloque(int id) { ShowItemObject(id, ItemPreviewType::breloque); }
void WeaponsRoom::OnSelectDress(int id) {
  ShowItemObject(id, ItemPreviewType::dress);
  CustomizeGloves(nullptr, -1);
}

// With an object it dresses that one as weapon id; with null it ignores the id and dresses the
// weapon now shown, or returns if there is none.
void WeaponsRoom::ChangeWeaponSkin(engine::SceneObject* object, int id) {
  // A model that arrives after the choice moved on is dressed as its own weapon.
  const int k = object ? id : CurrentWeaponId();
  if (!object) {
    object = Shown(ItemPreviewType::weapon);
    if (k < 0 || !object) return;
    object->SetActive(true);
  }
  DressShowcase(*object, k, CurrentWeaponSkinId, _defaultMeshes, _optionalWeaponsAttachmentsMeshes);
  ActivateModifications(*object);
  object->BroadcastMessage("BreloqueVelocityMul", engine::Value(breloqueMul),
                           engine::SendMessageOptions::DontRequireReceiver);
  object->BroadcastMessage("PrepareMenu", engine::Value(k), engine::SendMessageOptions::DontRequireReceiver);
  // Hidden and shown again so that its components start over.
  object->SetActive(false);
  object->SetActive(true);
}

// Chooses the material and hands over to one of two paths. Without a skin it comes from the first
// mesh renderer of the weapon's display model, otherwise from the skin's own asset. The two maps
// belong to the caller and must live as long as the object, since they hold what is needed to undo
// a skin later.
void WeaponsRoom::DressShowcase(engine::SceneObject& object, int weaponId, int skinId, MeshesByWeapon& defaultMeshes,
                                AttachmentsByKey& attachments) {
  ResourceManager* rm = Vexel::RM;
  std::shared_ptr<engine::Material> source;
  if (skinId < 0) {
    std::shared_ptr<engine::Template> weapon = rm && weaponId >= 0 ? rm->charWeaponsGO.Item(weaponId) : nullptr;
    std::shared_ptr<engine::Template> model = weapon && displayModel ? displayModel(*weapon) : nullptr;
    if (model)
      if (auto* r = model->Prototype().GetComponentInChildren<engine::MeshRenderer>(true)) source = r->sharedMaterial();
  } else if (rm) {
    source = rm->weaponSkins.Item(skinId);
  }
  // A copy, so that the template's material stays as it is.
  auto material = source ? std::make_shared<engine::Material>(*source) : nullptr;
  auto* rig = object.GetComponentInChildren<WeaponCameraFollow>();
  // A model without this rig has no listed skin parts, so it is left as it is.
  if (rig == nullptr) return;
  if (skinId < 0)
    ChangeNonSkinGO(weaponId, *rig, material, defaultMeshes, attachments);
  else
    ApplyShowcaseSkin(skinId, weaponId, weaponId, *rig, material, defaultMeshes, attachments);
}

// Puts the skin's meshes, material and colour effect on the rig's parts and shows its attachment
// if it has one. DressShowcase passes the weapon id as attachmentKey, which is the key under which
// ChangeNonSkinGO looks for it.
void WeaponsRoom::ApplyShowcaseSkin(int skinId, int weaponId, int attachmentKey, WeaponCameraFollow& rig,
                                    const std::shared_ptr<engine::Material>& material, MeshesByWeapon& defaultMeshes,
                                    AttachmentsByKey& attachments) {
  const WSkinDescObj* skin = WeaponSkins::Get(skinId);
  const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(skinId);
  // Gives the reference below something lasting to refer to when the skin has no mesh resources.
  static const WSkinMeshResources::Meshes_t kNone;
  const WSkinMeshResources::Meshes_t& meshes = res ? res->GetShopMeshes() : kNone;
  const bool colour = skin && skin->ShaderColorMode != SpecialColorMode::none;
  auto own = defaultMeshes.find(weaponId);
  for (size_t i = 0; i < rig.Skin.size(); ++i) {
    engine::SceneObject* part = rig.Skin[i].get();
    if (!part) continue;
    // Meshes are matched to parts by position, and a part beyond the end of the list keeps its
    // mesh. A skin without meshes puts the weapon's own back, in case an earlier skin had replaced
    // them.
    if (!meshes.empty()) {
      if (i < meshes.size()) SetPartMesh(*part, meshes[i]);
    } else if (own != defaultMeshes.end() && i < own->second.size()) {
      SetPartMesh(*part, own->second[i]);
    }
    SetPartMaterial(*part, material);
    if (auto* r = part->GetComponent<engine::Renderer>(); r && colour)
      WeaponScript::AddShaderShowcaseComponent(*part, *r, *skin);
    else
      WeaponScript::TryDestroyShaderColorModeComponent(*part);

    // Looked up again for each part: the first part creates the attachment, and the following ones
    // find it in the map and do not make a second.
    auto known = attachments.find(attachmentKey);
    engine::SceneObject* attachment = known == attachments.end() ? nullptr : known->second.get();
    if (!res || !res->OptionalAttachmentPrefab) {
      if (attachment) attachment->SetActive(false);
      continue;
    }
    if (attachment) {
      attachment->SetActive(true);
      continue;
    }
    engine::SceneObject* place = rig.AdditionalMeshPosition.get();
    if (!place) continue;
    place->SetActive(true);
    attachment = engine::Instantiate(*res->OptionalAttachmentPrefab, engine::Vector3::zero, engine::Quaternion::identity,
                                     &place->transform());
    if (!attachment) continue;
    attachment->transform().set_localPosition(engine::Vector3::zero);
    attachment->transform().set_localRotation(engine::Quaternion::identity);
    if (auto* animator = attachment->GetComponentInChildren<engine::Animator>(true))
      animator->gameObject().AddComponent<AnimatorEventsCatcher>().animator = animator;
    attachment->set_layer(engine::LayerMask::NameToLayer(kMenuRoom));
    game::GameUtils::SetChildLayersRecursively(attachment->transform(), kMenuRoom);
    attachments[attachmentKey] = attachment;
    if (auto* r = attachment->GetComponentInChildren<engine::SkinnedMeshRenderer>(true); r && colour)
      WeaponScript::AddShaderShowcaseComponent(r->gameObject(), *r, *skin);
  }
  // The weapon's own meshes come from the skin's resources and not from the parts, which already
  // wear the skin's. Meshes are non-empty only when res exists, so res is not null here.
  if (!meshes.empty()) defaultMeshes[weaponId] = res->GetDefaultShopMesh();
}

// Undoes ApplyShowcaseSkin: own meshes back, colour effect off, attachment hidden but kept for
// reuse. A weapon whose meshes were not replaced has no entry in defaultMeshes, and its parts keep
// theirs.
void WeaponsRoom::ChangeNonSkinGO(int weaponId, WeaponCameraFollow& rig,
                                  const std::shared_ptr<engine::Material>& material, MeshesByWeapon& defaultMeshes,
                                  AttachmentsByKey& attachments) {
  auto own = defaultMeshes.find(weaponId);
  engine::SceneObject* attachment = nullptr;
  if (auto it = attachments.find(weaponId); it != attachments.end()) attachment = it->second.get();
  for (size_t i = 0; i < rig.Skin.size(); ++i) {
    engine::SceneObject* part = rig.Skin[i].get();
    if (!part) continue;
    if (own != defaultMeshes.end() && i < own->second.size()) SetPartMesh(*part, own->second[i]);
    WeaponScript::TryDestroyShaderColorModeComponent(*part);
    if (attachment) attachment->SetActive(false);
    SetPartMaterial(*part, material);
  }
}

// Follows the pattern of ChangeWeaponSkin: null means the dress now shown, an object means a newly
// made one with its id. Missing hands or an unknown dress are logged and leave the object
// unchanged.
void WeaponsRoom::CustomizeGloves(engine::SceneObject* object, int id) {
  const int d = object ? id : CurrentDressId();
  if (!object) {
    object = Shown(ItemPreviewType::dress);
    if (d < 0 || !object) return;
    object->SetActive(true);
  }
  auto* hands = object->GetComponent<HandsSMRHolder>();
  if (!hands) {
    engine::Log::Error("There is no HandsSMRHolder script on " + std::to_string(d) + " shopGO prefab");
    return;
  }
  InventoryScript* is = Vexel::IS.get();
  const DressDescObj* dress =
      is && d >= 0 && static_cast<size_t>(d) < is->dressItems.size() ? is->dressItems[static_cast<size_t>(d)].get() : nullptr;
  if (!dress) {
    engine::Log::Error("Gloves " + std::to_string(d) + " are not in the dress table");
    return;
  }
  GameParamsScript* gps = Vexel::GPS.get();
  // Null without a resource manager, a profile or a matching asset; the fingers then keep their
  // own mesh and material.
  auto skin = Vexel::RM && gps ? std::dynamic_pointer_cast<CharSkinMeshRes>(Vexel::RM->charSkinRes.Item(gps->playerSkin))
                               : nullptr;
  if (engine::SkinnedMeshRenderer* fingers = hands->FingersMeshRenderer.get()) {
    // Set both ways, so that gloves which leave the fingers visible turn them on again.
    fingers->enabled = !dress->HideHandsFingers();
    if (fingers->enabled && skin) {
      fingers->sharedMesh = skin->FingersMesh;
      fingers->set_sharedMaterial(skin->HandMaterialRed);
    }
  }
  const WSkinDescObj* effect = dress->SkinDescObj;
  if (engine::SkinnedMeshRenderer* gloves = hands->GlovesMeshRenderer.get();
      gloves && effect && effect->ShaderColorMode != SpecialColorMode::none)
    WeaponScript::AddShaderShowcaseComponent(gloves->gameObject(), *gloves, *effect);
}

void WeaponsRoom::ActivateModifications(engine::SceneObject& weapon) {
  // Passes CurrentWeaponSkinId and not _setup[0], because the two differ once onSelectWeapon has
  // rejected a skin. It decides whether the counter shows.
  ShowModificationParts(weapon, _setup, CurrentWeaponSkinId);
}

void WeaponsRoom::MapPrefab(engine::SceneObject& weapon) { MapModificationParts(weapon); }

}  // namespace vexel
