// How a weapon dresses its models from its setup: skin material and meshes,
// levels of detail, colour effects, the skin's attachment, the visible
// modifications, sight and scope meshes, lasers, and the hands and gloves.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/GameUtils.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/AnimatorEventsCatcher.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatHud.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WSkinMeshResources.h"
#include "game/combat/WeaponScript.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/dressing/DressString.h"
#include "game/world/QualityObjects.h"
#include "game/world/WeaponModelParts.h"

namespace vexel {

// Dresses a weapon's first- or third-person model to match its skin and fitted upgrades.
// CustomizeWeapon settles the skin id and material, hands the model to a skin or non-skin pass,
// then has ActivateModifications switch upgrades and choose the sight, scope and laser parts. The
// passes share _defaultMeshes and _defaultLODs, which hold the plain meshes a mesh-changing skin
// replaced, so a later look can bring them back. Aim routines swap between _uncuttedMesh and
// _cuttedInAimMesh, which ActivateModifications must have set first. The laser handlers and hand
// dressing work on renderers and anchors cached by the earlier steps.
std::shared_ptr<WSkinMeshResources> WSkinMeshResources::Of(int id) {
  if (id < 0 || !Vexel::RM) return nullptr;
  return std::dynamic_pointer_cast<WSkinMeshResources>(Vexel::RM->weaponsMeshRes.Item(id));
}

namespace {

// A skin object's skinned renderer takes the mesh, else its mesh filter does.
void SetObjectMesh(engine::SceneObject& object, const std::shared_ptr<engine::Mesh>& mesh) {
  // The skinned renderer is tried first, so an object that carries both components has its mesh
  // filter left alone. An object with neither is passed over.
  if (auto* skinned = object.GetComponent<engine::SkinnedMeshRenderer>())
    skinned->sharedMesh = mesh;
  else if (auto* filter = object.GetComponent<engine::MeshFilter>())
    filter->sharedMesh = mesh;
}

// Reading past the end gives null instead of failing, so a caller that assigns the result directly
// clears the mesh when the list is too short.
std::shared_ptr<engine::Mesh> At(const WeaponScript::MeshList& list, size_t k) {
  return k < list.size() ? list[k] : nullptr;
}

// The first renderer of each level of detail from 1 on (level 0 is the renderer list's).
template <class F>
void ForEachLowerLod(ThirdPersonWeaponObjectsHolder& parts, F&& each) {
  // Models without a LOD group are skipped, and so are levels whose renderer list is empty or
  // starts with a null entry. The callback gets the real level number, so level 1 is the first it
  // can see.
  engine::LODGroup* group = parts.LODGroup.get();
  if (group == nullptr) return;
  const auto& lods = group->GetLODs();
  for (size_t level = 1; level < lods.size(); ++level)
    if (!lods[level].renderers.empty())
      if (engine::Renderer* r = lods[level].renderers.front().get()) each(level, r);
}

// Treats the keys as evenly spaced over 0..1 and blends the two neighbours of t. With three keys,
// t = 0.5 gives at = 1.0, i = 1, f = 0, which is keys[1]. With no keys the laser is red, and a
// single key is used for any t.
engine::Color LaserColor(const LightUpgObj& light, float t) {
  const auto& keys = light.laserColor;
  if (keys.empty()) return engine::Color::red;
  if (keys.size() == 1) return keys.front();
  const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
  // The cap at size - 2 keeps keys[i + 1] in range at the far end. With three keys and t = 1, at
  // is 2, i is held to 1 and f becomes 1, which yields keys[2] exactly.
  const size_t i = std::min(static_cast<size_t>(at), keys.size() - 2);
  const float f = at - static_cast<float>(i);
  const engine::Color& a = keys[i];
  const engine::Color& b = keys[i + 1];
  return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

// The line renderer takes just its two end colours from the gradient, so keys between the first
// and last do not show along the beam.
void ColourLine(engine::LineRenderer& line, const LightUpgObj& light) {
  line.startColor = LaserColor(light, 0);
  line.endColor = LaserColor(light, 1);
}

// The layer count is checked before the state is read, so an animator with fewer layers counts as
// not being in the state.
bool InState(engine::Animator* a, int layer, int hash) {
  return a != nullptr && layer < a->layerCount() && a->GetCurrentAnimatorStateInfo(layer).shortNameHash == hash;
}

}  // namespace

// Returns null both for an unknown id and for a skin whose weapon differs from weaponId, so
// callers can treat the two cases alike.
const WSkinDescObj* WeaponScript::SkinOfThisWeapon(int skinId) const {
  const WSkinDescObj* rec = WeaponSkins::Get(skinId);
  if (rec == nullptr) return nullptr;
  // A skin of another weapon dresses nothing here.
  if (rec->weaponParams == nullptr || rec->weaponParams->id != weaponId) return nullptr;
  return rec;
}

// The active first-person object decides which model is dressed. If it is active while
// isThirdPerson is true, neither pass runs, but ActivateModifications still does.
void WeaponScript::CustomizeWeapon(bool isThirdPerson) {
  int s = _skinId;
  // A skin that does not belong to this weapon is turned into -1 here, so everything below takes
  // the non-skin path. _skinId itself keeps its value.
  if (s >= 0 && SkinOfThisWeapon(s) == nullptr) s = -1;

  engine::SceneObject* shown = nullptr;
  const bool firstPerson = firstPersonGO && firstPersonGO->activeSelf();
  if (firstPerson) {
    // The parts holder is looked up once and cached. The pass for this model is skipped while it
    // is missing.
    if (!weaponCameraFollow) weaponCameraFollow = gameObject().GetComponentInChildren<WeaponCameraFollow>(true);
    shown = firstPersonGO.get();
  } else if (thirdPersonGO) {
    if (!thirdPersonHolder) thirdPersonHolder = thirdPersonGO->GetComponentInChildren<ThirdPersonWeaponObjectsHolder>(true);
    shown = thirdPersonGO.get();
  }
  const std::shared_ptr<engine::Material> m = GetSkinMaterial(s);
  if (!isThirdPerson && firstPerson && weaponCameraFollow) {
    if (s < 0)
      ChangeFirstPersonNonSkinGO(m);
    else
      ChangeFirstPersonGOSkin(s, m);
  } else if (!firstPerson && thirdPersonHolder) {
    if (s < 0)
      ChangeThirdPersonNonSkinGO(thirdPersonGO.get(), m);
    else
      ChangeThirdPersonGOSkin(s, m);
  }
  // Runs after the dressing passes because, for an original sniper, it may take the uncut mesh
  // from _defaultMeshes, which those passes can update.
  ActivateModifications();
  // Its components run their disable and enable steps with the new look.
  if (shown != nullptr && shown->activeSelf()) {
    // Switching off and on happens only for a model that is already active, so a hidden one is not
    // revealed by dressing it.
    shown->SetActive(false);
    shown->SetActive(true);
  }
}

// A negative id takes the material from the shop prefab's mesh renderer, falling back to the shop
// prefab named by this weapon's template. Other ids look the material up by skin. The result is
// null when no source is found, and callers pass that on to the renderers.
std::shared_ptr<engine::Material> WeaponScript::GetSkinMaterial(int skinId) const {
  std::shared_ptr<engine::Material> source;
  if (skinId < 0) {
    std::shared_ptr<engine::Template> shop = shopGoPrefab;
    if (!shop && Vexel::RM) {
      if (std::shared_ptr<engine::Template> t = Vexel::RM->charWeaponsGO[weaponId])
        if (auto* ws = t->Prototype().GetComponent<WeaponScript>()) shop = ws->shopGoPrefab;
    }
    if (shop)
      if (auto* r = shop->Prototype().GetComponentInChildren<engine::MeshRenderer>(true)) source = r->sharedMaterial();
  } else if (Vexel::RM) {
    source = Vexel::RM->weaponSkins[skinId];
  }
  if (source && ChangeMaterial::IsChangingMaterialActive && engine::QualitySettings::GetQualityLevel() == 0) {
    // At the lowest quality level the shader is swapped on a copy, since changing the source would
    // alter the material for everything else that shares it. Each call makes a new copy.
    auto copy = std::make_shared<engine::Material>(*source);
    const WSkinDescObj* rec = WeaponSkins::Get(skinId);
    // A skin with a colour effect keeps its own shader even at low quality. An id without a record
    // counts as plain.
    const bool plainSkin = rec == nullptr || rec->ShaderColorMode == SpecialColorMode::none;
    if (plainSkin && Vexel::ASS3 && Vexel::ASS3->lowMaterial) copy->shader = Vexel::ASS3->lowMaterial->shader;
    return copy;
  }
  return source;
}

// Run for each dressed renderer, also when the new skin has no effect, so that an effect left by
// the previous skin is disposed instead of carrying on over the new material.
void WeaponScript::SetColorEffect(engine::SceneObject& object, engine::Renderer& renderer, const WSkinDescObj* rec) {
  if (rec != nullptr && rec->ShaderColorMode != SpecialColorMode::none)
    AddShaderColorModeComponent(object, renderer, *rec);
  else
    TryDestroyShaderColorModeComponent(object);
}

// Sets mesh, material and colour effect on each skin object, then shows, creates or hides the
// skin's optional attachment. skinId should already have been checked by CustomizeWeapon, as
// nothing here compares it with weaponId.
void WeaponScript::ChangeFirstPersonGOSkin(int skinId, const std::shared_ptr<engine::Material>& m) {
  WeaponCameraFollow* parts = weaponCameraFollow.get();
  if (parts == nullptr) return;
  const WSkinDescObj* rec = WeaponSkins::Get(skinId);
  const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(skinId);
  const bool ownMeshes = res && !res->Meshes.empty();
  for (size_t k = 0; k < parts->Skin.size(); ++k) {
    engine::SceneObject* o = parts->Skin[k].get();
    if (o == nullptr) continue;
    // A skin with its own meshes replaces them by position, and positions beyond its list keep
    // what they have. A skin without meshes restores the defaults left by an earlier one: after a
    // mesh skin A, dressing a material-only skin B puts A's DefaultMeshes back.
    if (ownMeshes) {
      if (k < res->Meshes.size()) SetObjectMesh(*o, res->Meshes[k]);
    } else if (k < _defaultMeshes.size()) {
      SetObjectMesh(*o, _defaultMeshes[k]);
    }
    if (auto* r = o->GetComponent<engine::Renderer>()) {
      r->set_sharedMaterial(m);
      SetColorEffect(*o, *r, rec);
    }
  }
  // Kept for the next change of look. A skin without meshes leaves the list untouched, so the
  // defaults survive any number of material-only skins in between.
  if (ownMeshes) _defaultMeshes = res->DefaultMeshes;

  // An attachment made earlier is hidden rather than destroyed, so it can be switched on again
  // without a new instance.
  if (!res || !res->OptionalAttachmentPrefab) {
    if (_optionalAttachmentRenderer) _optionalAttachmentRenderer->enabled = false;
    return;
  }
  // An attachment that already exists is reused, which keeps repeated dressing from stacking
  // instances on the mount point.
  if (_optionalAttachmentRenderer) {
    _optionalAttachmentRenderer->enabled = true;
    return;
  }
  engine::SceneObject* parent = parts->AdditionalMeshPosition.get();
  if (parent == nullptr) return;
  engine::SceneObject* made = engine::Instantiate(*res->OptionalAttachmentPrefab, engine::Vector3::zero,
                                                  engine::Quaternion::identity, &parent->transform());
  if (made == nullptr) return;
  // The local pose is set explicitly after parenting, so the attachment sits exactly on the mount
  // point with unit local scale.
  made->transform().set_localPosition(engine::Vector3::zero);
  made->transform().set_localRotation(engine::Quaternion::identity);
  made->transform().set_localScale(engine::Vector3::one);
  // Layers are changed only if the named layer exists, as a negative result is not a valid layer.
  if (const int fps = engine::LayerMask::NameToLayer("FPSWeapon"); fps >= 0)
    game::GameUtils::SetLayersRecursively(made->transform(), fps);
  if (auto* animator = made->GetComponentInChildren<engine::Animator>(true)) {
    _optionalAttachmentAnimator = animator;
    animator->gameObject().AddComponent<AnimatorEventsCatcher>().animator = animator;
  }
  // An inactive mount point would keep the new attachment hidden however its renderer is set.
  if (!parent->activeSelf()) parent->SetActive(true);
  _optionalAttachmentRenderer = made->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (engine::SkinnedMeshRenderer* r = _optionalAttachmentRenderer.get(); r != nullptr && rec != nullptr &&
                                                                         rec->ShaderColorMode != SpecialColorMode::none)
    AddShaderColorModeComponent(r->gameObject(), *r, *rec);
  // The attachment reads the weapon through its model-side link.
  ModelWeapon* model = GetComponent<WeaponModelLink>();
  // The link is added on first use and found again later, so the weapon does not collect several
  // of them.
  if (model == nullptr) model = &gameObject().AddComponent<WeaponModelLink>();
  for (auto* c : made->GetComponentsInChildren<engine::Component>(true))
      if (auto* anim = dynamic_cast<IWeaponAdditionalAnimUpg*>(c)) {
      // Binding stops at the first component that implements the interface, so any further ones on
      // the attachment are not bound.
      anim->BindWeapon(*model);
      break;
    }
}

// Undoes a skin: default meshes return where they are known, the plain material is set and colour
// effects are disposed. If no mesh skin was worn before, _defaultMeshes may be empty and the model
// keeps its present meshes.
void WeaponScript::ChangeFirstPersonNonSkinGO(const std::shared_ptr<engine::Material>& m) {
  WeaponCameraFollow* parts = weaponCameraFollow.get();
  if (parts == nullptr) return;
  for (size_t k = 0; k < parts->Skin.size(); ++k) {
    engine::SceneObject* o = parts->Skin[k].get();
    if (o == nullptr) continue;
    if (k < _defaultMeshes.size()) SetObjectMesh(*o, _defaultMeshes[k]);
    if (auto* r = o->GetComponent<engine::Renderer>()) r->set_sharedMaterial(m);
    TryDestroyShaderColorModeComponent(*o);
  }
  if (_optionalAttachmentRenderer) _optionalAttachmentRenderer->enabled = false;
}

// Third-person counterpart of ChangeFirstPersonGOSkin. It changes meshes through mesh filters
// only, and also dresses the lower levels of detail.
void WeaponScript::ChangeThirdPersonGOSkin(int skinId, const std::shared_ptr<engine::Material>& m) {
  ThirdPersonWeaponObjectsHolder* parts = thirdPersonHolder.get();
  if (parts == nullptr) return;
  const WSkinDescObj* rec = WeaponSkins::Get(skinId);
  const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(skinId);
  // An empty static list stands in when the skin has no mesh resources, so the reference stays
  // valid and the loop falls through to the defaults.
  static const MeshList kNone;
  const MeshList& meshes = res ? res->Meshes : kNone;
  for (size_t k = 0; k < parts->Renderers.size(); ++k) {
    engine::Renderer* r = parts->Renderers[k].get();
    if (r == nullptr) continue;
    auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
    if (!meshes.empty()) {
      // A null entry, or a list shorter than the renderers, leaves that renderer's mesh as it was.
      // The material is still set below.
      if (filter != nullptr && At(meshes, k)) filter->sharedMesh = meshes[k];
    } else if (filter != nullptr && k < _defaultMeshes.size()) {
      filter->sharedMesh = _defaultMeshes[k];
    }
    r->set_sharedMaterial(m);
    SetColorEffect(r->gameObject(), *r, rec);
  }

  if (!res || !res->OptionalAttachmentPrefab) {
    if (_optionalAttachmentRenderer) _optionalAttachmentRenderer->enabled = false;
  } else if (_optionalAttachmentRenderer) {
    _optionalAttachmentRenderer->enabled = true;
  } else if (engine::SceneObject* parent = parts->AdditionalMeshPosition.get()) {
    engine::SceneObject* made = engine::Instantiate(*res->OptionalAttachmentPrefab, engine::Vector3::zero,
                                                    engine::Quaternion::identity, &parent->transform());
    if (made != nullptr) {
      made->transform().set_localPosition(engine::Vector3::zero);
      made->transform().set_localRotation(engine::Quaternion::identity);
      made->transform().set_localScale(engine::Vector3::one);
      // The attachment takes the layer of its mount point, so it is drawn and culled with the rest
      // of this model.
      game::GameUtils::SetLayersRecursively(made->transform(), parent->layer());
      made->AddComponent<AnimatorEventsCatcher>();
      if (!parent->activeSelf()) parent->SetActive(true);
      _optionalAttachmentRenderer = made->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
      if (engine::SkinnedMeshRenderer* r = _optionalAttachmentRenderer.get();
          r != nullptr && rec != nullptr && rec->ShaderColorMode != SpecialColorMode::none)
        AddShaderColorModeComponent(r->gameObject(), *r, *rec);
    }
  }

  // The LOD lists start at level 1, hence level - 1: level 1 reads entry 0 and level 2 reads entry
  // 1. If the chosen list is shorter than the group, At returns null and the remaining filters
  // lose their mesh.
  ForEachLowerLod(*parts, [&](size_t level, engine::Renderer* r) {
    auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
    if (res && !res->LODs.empty()) {
      if (filter != nullptr) filter->sharedMesh = At(res->LODs, level - 1);
    } else if (!_defaultLODs.empty() && filter != nullptr) {
      filter->sharedMesh = At(_defaultLODs, level - 1);
    }
    r->set_sharedMaterial(m);
    SetColorEffect(r->gameObject(), *r, rec);
  });
  // Must follow the LOD pass, which reads the previous skin's defaults to undo its meshes.
  // Replacing the list earlier would lose them before they were put back.
  _defaultLODs = res ? res->DefaultLODs : MeshList{};
  if (!meshes.empty()) _defaultMeshes = res->DefaultMeshes;
}

// The object argument is unused; the renderers come from the cached thirdPersonHolder. The default
// lists are read but not changed, so calling this repeatedly gives the same look.
void WeaponScript::ChangeThirdPersonNonSkinGO(engine::SceneObject*, const std::shared_ptr<engine::Material>& m) {
  ThirdPersonWeaponObjectsHolder* parts = thirdPersonHolder.get();
  if (parts == nullptr) return;
  for (size_t k = 0; k < parts->Renderers.size(); ++k) {
    engine::Renderer* r = parts->Renderers[k].get();
    if (r == nullptr) continue;
    auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
    if (filter != nullptr && k < _defaultMeshes.size()) filter->sharedMesh = _defaultMeshes[k];
    r->set_sharedMaterial(m);
    TryDestroyShaderColorModeComponent(r->gameObject());
  }
  if (_optionalAttachmentRenderer) _optionalAttachmentRenderer->enabled = false;
  ForEachLowerLod(*parts, [&](size_t level, engine::Renderer* r) {
    auto* filter = r->gameObject().GetComponent<engine::MeshFilter>();
    // With no stored LOD defaults the filters are left alone. Otherwise entry level - 1 is put
    // back, as in the skin pass.
    if (!_defaultLODs.empty() && filter != nullptr) filter->sharedMesh = At(_defaultLODs, level - 1);
    r->set_sharedMaterial(m);
    TryDestroyShaderColorModeComponent(r->gameObject());
  });
}

// --- Colour effects ---

ShaderColorChanger* WeaponScript::ColorEffectOf(engine::SceneObject& object) {
  // Disposed effects can still be attached to the object, so they are skipped. Only a live one is
  // returned, or null if there is none.
  for (ShaderColorChanger* e : object.GetComponents<ShaderColorChanger>())
    if (!e->disposed()) return e;
  return nullptr;
}

void WeaponScript::DisposeColorEffect(engine::SceneObject& object) {
  if (ShaderColorChanger* e = ColorEffectOf(object)) e->Dispose();
}

void WeaponScript::AddShaderColorModeComponent(engine::SceneObject& object, engine::Renderer& renderer,
                                               const WSkinDescObj& wsdo) {
  // The quality switcher would put its own material back over the effect's.
  if (auto* switcher = object.GetComponent<ChangeMaterial>()) engine::Object::Destroy(switcher);
  // Each mode gets its own component, bound to the renderer it drives. The two mover modes share
  // ShaderTextureMover and differ only in the texture property they scroll. Mode none adds
  // nothing.
  switch (wsdo.ShaderColorMode) {
    case SpecialColorMode::transfusion: AddColorChanger<TransfusionColor>(object).BindRenderer(renderer); break;
    case SpecialColorMode::switcher: AddColorChanger<ShaderLayersColorSwitcher>(object).BindRenderer(renderer); break;
    case SpecialColorMode::alphaAccumulator:
      AddColorChanger<ShaderLayerAlphaAccumulator>(object).BindRenderer(renderer);
      break;
    case SpecialColorMode::textureMover:
    case SpecialColorMode::detailMapMover: {
      auto& mover = AddColorChanger<ShaderTextureMover>(object);
      mover.BindRenderer(renderer);
      mover.BindParams(wsdo.ShaderColorMode == SpecialColorMode::textureMover ? "_MainTex" : "_DetailTex",
                       wsdo.ShaderMoverSpeed);
      break;
    }
    default: break;
  }
}

// Differs from AddShaderColorModeComponent only for alphaAccumulator, which gets the showcase
// component. That branch does not reach the shared method, so the quality switcher has to be
// removed here too.
void WeaponScript::AddShaderShowcaseComponent(engine::SceneObject& object, engine::Renderer& renderer,
                                              const WSkinDescObj& wsdo) {
  if (auto* switcher = object.GetComponent<ChangeMaterial>()) engine::Object::Destroy(switcher);
  if (wsdo.ShaderColorMode == SpecialColorMode::alphaAccumulator)
    AddColorChanger<ShaderAccumulatorShowcase>(object).BindRenderer(renderer);
  else
    AddShaderColorModeComponent(object, renderer, wsdo);
}

void WeaponScript::TryDestroyShaderColorModeComponent(engine::SceneObject& currentSkin) {
  DisposeColorEffect(currentSkin);
}

// --- Modifications and aim meshes ---

void WeaponScript::ResetSightOffset() {
  aimShift = engine::Vector3::zero;
  needAimMove = false;
}

// Puts the full mesh back if the weapon was re-dressed while aiming. It needs the old
// _uncuttedMesh, so it must run before that field is cleared.
void WeaponScript::ResetAimMeshes() {
  engine::MeshFilter* mesh = WeaponmeshRenderer.get();
  if (mesh != nullptr && _uncuttedMesh && mesh->sharedMesh) mesh->sharedMesh = _uncuttedMesh;
}

// Rebuilds the upgrade list and everything derived from it. It acts just for the weapon owned by
// the character the battle view follows, and needs both the first-person object and its parts
// holder; otherwise it returns with nothing changed.
void WeaponScript::ActivateModifications() {
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* viewer = battle != nullptr ? battle->viewerCharacter() : nullptr;
  if (viewer == nullptr || !owner || &viewer->pawn() != owner.get()) return;
  WeaponCameraFollow* parts = weaponCameraFollow.get();
  engine::SceneObject* fp = firstPersonGO.get();
  if (parts == nullptr || fp == nullptr) return;

  upgrades.clear();
  for (IndexItem* u : fp->GetComponentsInChildren<IndexItem>(true)) upgrades.emplace_back(u);
  // Results of the previous setup are cleared before the loop, because a setup without a sight or
  // aim meshes would otherwise inherit the old ones.
  ResetSightOffset();
  AimUpgradeIndex = -1;
  ResetAimMeshes();
  _uncuttedMesh = nullptr;
  _cuttedInAimMesh = nullptr;

  for (const engine::Ref<IndexItem>& ref : upgrades) {
    IndexItem* u = ref.get();
    if (u == nullptr) continue;
    if (u->index >= 0) {
      const WSkinDescObj* rec = WeaponSkins::Get(u->index);
      // An item is fitted when the setup holds its index in the slot given by its group. With
      // setup {12, 40}, an item of index 40 and group 1 is shown, while index 41 of the same group
      // is hidden. Items without a record get slot -1 and are hidden; items with a negative index
      // are not toggled here.
      const int slot = rec != nullptr ? static_cast<int>(rec->group) : -1;
      const bool fitted = currentSetup && slot >= 0 && slot < static_cast<int>(currentSetup->size()) &&
                          (*currentSetup)[static_cast<size_t>(slot)] == u->index;
      u->gameObject().SetActive(fitted);
    }
    // Checked after SetActive, so items just switched off, or sitting under an inactive parent,
    // add nothing to the sight, laser or mesh fields.
    if (!u->gameObject().activeInHierarchy() || !u->enabled()) continue;
    // Each active sight overwrites these fields, so if there were several, the last in the list
    // would win.
    if (auto* sight = dynamic_cast<AimIndexItem*>(u)) {
      sniperLens = sight->SniperLens;
      aimShift = sight->offset;
      needAimMove = sight->offset != engine::Vector3::zero;
      AimUpgradeIndex = sight->index;
      // A sight with index 0 leaves the default sight and rails as they are. It still sets
      // AimUpgradeIndex to 0, so the no-sight branch after the loop is skipped as well.
      if (sight->index != 0) {
        if (parts->defaultSight) parts->defaultSight->SetActive(false);
        if (parts->rails) parts->rails->SetActive(true);
      }
      _sightMeshFilter = sight->gameObject().GetComponent<engine::MeshFilter>();
      if (CombatHud* hud = CombatHud::current)
        hud->SetSightPanelFollowTarget(game::GameUtils::FindChildRecursively(sight->transform(), "impoint"));
    }
    if (u->index >= 0) {
      const auto* light = dynamic_cast<const LightUpgObj*>(WeaponSkins::Get(u->index));
      // A laser item supplies the beam's starting point. Other indexed items may bring aim meshes,
      // and a missing mesh does not erase one found earlier in the loop.
      if (light != nullptr && light->type == WeaponUpgradeItemLight::laser) {
        if (auto* point = dynamic_cast<TransformIndexItem*>(u)) _laserFrom = point->TransformPoint;
      } else if (std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(u->index)) {
        if (res->DefaultSniperAimMeshes) _uncuttedMesh = res->DefaultSniperAimMeshes;
        if (res->SniperCutAimMeshes) _cuttedInAimMesh = res->SniperCutAimMeshes;
      }
    }
  }
  // AimUpgradeIndex is still -1 when no active sight was met, so the weapon goes back to its
  // default sight without rails.
  if (AimUpgradeIndex < 0) {
    if (parts->defaultSight) parts->defaultSight->SetActive(true);
    if (parts->rails) parts->rails->SetActive(false);
  }

  if (CombatHud* hud = CombatHud::current) {
    if (originalSniper)
      hud->SetCurrentWeaponSight(_sightGridIndex, parts->SniperSightFollowTarget.get());
    else
      hud->SetCurrentWeaponSight(AimUpgradeIndex, nullptr);
  }
  // Parts named by the holder replace the current references; absent ones keep the old value. A
  // sniperLens on the holder therefore takes precedence over the one a sight set in the loop.
  if (parts->Scope) scope = parts->Scope;
  if (parts->weaponMesh) WeaponmeshRenderer = parts->weaponMesh;
  if (parts->sniperLens) sniperLens = parts->sniperLens;
  if (parts->smoke) shootSmoke = parts->smoke;
  if (parts->smokeSilencer) shootSilencerSmoke = parts->smokeSilencer;
  // Has to wait until after the loop, which is where _laserFrom is found.
  if (isLaser && _laserFrom) InitFirstPersonLaser();
  if (originalSniper) {
    const std::shared_ptr<WSkinMeshResources> res = WSkinMeshResources::Of(_skinId);
    engine::MeshFilter* mesh = WeaponmeshRenderer.get();
    // The uncut mesh comes from the skin first, then the stored default, then whatever the weapon
    // shows. The last is usable because ResetAimMeshes has already undone a cut mesh that had a
    // known uncut counterpart.
    if (res && res->DefaultSniperAimMeshes)
      _uncuttedMesh = res->DefaultSniperAimMeshes;
    else if (!_defaultMeshes.empty())
      _uncuttedMesh = _defaultMeshes.front();
    else if (mesh != nullptr)
      _uncuttedMesh = mesh->sharedMesh;
    if (res && res->SniperCutAimMeshes)
      _cuttedInAimMesh = res->SniperCutAimMeshes;
    else if (parts->cutAimMesh)
      _cuttedInAimMesh = parts->cutAimMesh;
    // The weapon starts uncut after each rebuild. ChangeSniperAimMesh compares against this mesh
    // to decide whether to wait.
    if (mesh != nullptr) mesh->sharedMesh = _uncuttedMesh;
  }
}

engine::Routine WeaponScript::ChangeSightAimMesh(float speedMul) {
  // The delay applies only when going into aim; leaving it takes effect at once. _aim is read
  // again afterwards, so if aiming was cancelled during the wait the uncut mesh is kept.
  if (_aim) co_await engine::WaitForSeconds(TimeToChangeMesh * speedMul);
  aimed = _aim;
  if (_cuttedInAimMesh && _sightMeshFilter) _sightMeshFilter->sharedMesh = _aim ? _cuttedInAimMesh : _uncuttedMesh;
  if (sniperLens) sniperLens->SetActive(!_aim);
}

engine::Routine WeaponScript::ChangeSniperAimMesh(float speedMul) {
  // Waits only while the full mesh is showing, that is on the way into aim. When the cut mesh is
  // up, the change back happens at once. _aim is read after the wait, so the latest state counts.
  if (WeaponmeshRenderer && WeaponmeshRenderer->sharedMesh == _uncuttedMesh)
    co_await engine::WaitForSeconds(TimeToChangeMesh * speedMul);
  aimed = _aim;
  SniperLeensHide(_aim);
}

// Toggles the renderers of the third-person model instead of deactivating it, so its objects and
// their components stay active.
void WeaponScript::HideWeapon(bool b) {
  if (engine::SceneObject* third = thirdPersonGO.get())
    for (engine::Renderer* r : third->GetComponentsInChildren<engine::Renderer>(true)) r->enabled = !b;
}

// With status true, the hands, lens, attachment and upgrades disappear and the cut mesh is shown;
// with false they are brought back as far as the current look allows.
void WeaponScript::SniperLeensHide(bool status) {
  if (_glovesMeshRenderer) _glovesMeshRenderer->enabled = !status;
  if (_handsMeshRenderer) _handsMeshRenderer->enabled = !status;
  // Fingers return only if DressHands left them visible, so gloves that cover them do not have
  // fingers poking through after aiming.
  if (_fingersMeshRenderer) _fingersMeshRenderer->enabled = !status && _showFingers;
  if (WeaponmeshRenderer) WeaponmeshRenderer->sharedMesh = status ? _cuttedInAimMesh : _uncuttedMesh;
  if (sniperLens) sniperLens->SetActive(!status);
  if (_optionalAttachmentRenderer) {
    const std::shared_ptr<WSkinMeshResources> res = _skinId >= 0 ? WSkinMeshResources::Of(_skinId) : nullptr;
    // The renderer may remain from an earlier skin that had an attachment, so it is enabled again
    // only if the current skin has one as well.
    _optionalAttachmentRenderer->enabled = !status && res && res->OptionalAttachmentPrefab;
  }
  for (const engine::Ref<IndexItem>& ref : upgrades) {
    IndexItem* u = ref.get();
    if (u == nullptr) continue;
    if (status) {
      u->gameObject().SetActive(false);
    } else if (u->index >= 0) {
      const WSkinDescObj* rec = WeaponSkins::Get(u->index);
      const int slot = rec != nullptr ? static_cast<int>(rec->group) : -1;
      // Coming out of aim, the fit is tested against the setup again, as in ActivateModifications,
      // so upgrades that are not fitted stay hidden.
      u->gameObject().SetActive(currentSetup && slot >= 0 && slot < static_cast<int>(currentSetup->size()) &&
                                (*currentSetup)[static_cast<size_t>(slot)] == u->index);
    }
  }
}

// --- Lasers ---

void WeaponScript::InitFirstPersonLaser() {
  AssetsScript3* assets = Vexel::ASS3.get();
  // Needs the laser's description and the starting point found by ActivateModifications. Without
  // either, nothing is created.
  if (_lenslightObj == nullptr || !_laserFrom) return;
  // The dot and the line are created once and reused. Their colours are applied on every call, so
  // a different laser recolours the existing objects.
  if (!_laserDot && assets != nullptr && assets->laserDot) _laserDot = engine::Instantiate(*assets->laserDot);
  if (engine::SceneObject* dot = _laserDot.get())
    if (auto* r = dot->GetComponentInChildren<engine::Renderer>(true)) {
      // The dot takes the middle of the gradient. For keys (1,0,0,1) and (1,1,0,1), t = 0.5 gives
      // (1,0.5,0,1).
      engine::Color c = LaserColor(*_lenslightObj, 0.5f);
      r->material()->SetColor("_TintColor", c);
    }
  if (!_laserLineRenderer && assets != nullptr && assets->LaserLine) {
    engine::SceneObject* line = engine::Instantiate(*assets->LaserLine);
    if (line != nullptr) {
      line->transform().SetParent(_laserFrom.get());
      line->transform().set_localPosition(_laserFrom->localPosition());
      const engine::Quaternion q = _laserFrom->localRotation();
      line->transform().set_localEulerAngles({q.x, 0, q.z});
      line->set_layer(21);
      _laserLineRenderer = line->GetComponentInChildren<engine::LineRenderer>(true);
    }
  }
  if (engine::LineRenderer* line = _laserLineRenderer.get()) {
    ColourLine(*line, *_lenslightObj);
    line->startWidth = line->endWidth = 0.005f;
  }
}

// Creates a light and a line under flashlightTr and appends them to the lists that
// HandleThirdPersonLaser goes through. Nothing is reused, so each call adds another set. The two
// prefabs are independent, and either may be missing.
void WeaponScript::InitThirdPersonLaser() {
  engine::Transform* at = flashlightTr.get();
  if (at == nullptr || _lenslightObj == nullptr) return;
  if (AssetsScript6* assets = Vexel::ASS6.get(); assets != nullptr && assets->laserLight)
    if (engine::SceneObject* light = engine::Instantiate(*assets->laserLight, at->position(), at->rotation(), at))
      _lensLightObjects.emplace_back(light);
  if (AssetsScript3* assets = Vexel::ASS3.get(); assets != nullptr && assets->LaserLine) {
    engine::SceneObject* line = engine::Instantiate(*assets->LaserLine, at->position(), at->rotation(), at);
    if (line == nullptr) return;
    line->set_layer(10);
    if (auto* r = line->GetComponentInChildren<engine::LineRenderer>(true)) {
      ColourLine(*r, *_lenslightObj);
      r->enabled = true;
      _lasersObjects.emplace_back(r);
    }
  }
}

void WeaponScript::HandleFirstPersonLaser() {
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* viewer = battle != nullptr ? battle->viewerCharacter() : nullptr;
  if (viewer == nullptr || _lenslightObj == nullptr) return;
  engine::Animator* a = _animator.get();
  // The beam is hidden during inspect, equip, reload and grenade states. The layer hashes are read
  // from members and not refreshed here, so they must be up to date before this call.
  bool v = (a == nullptr || !a->HasParameter("Y") || a->GetFloat("Y") <= 0.7f) &&
           Layer3AnimatorStateHash != InspectAnimHash && Layer3AnimatorStateHash != _equipAnimHash &&
           Layer3AnimatorStateHash != _reloadAnimHash && Layer3AnimatorStateHash != _reloadShortAnimHash &&
           Layer3AnimatorStateHash != _reloadEndAnimHash && Layer3AnimatorStateHash != _reloadInsertAnimHash &&
           Layer3AnimatorTransitionHash != _reloadInsertToEndTransitionHash && !_isRecharging &&
           Layer2AnimatorStateHash != _grenadeAnimHash;
  // Flag value 1 shows the laser only while aiming and 2 only while not aiming. Values 0 and 3 add
  // no restriction.
  const int flags = _lenslightObj->VisibilityFlags & 3;
  if (flags == 1) v = v && _aim;
  if (flags == 2) v = v && !_aim;

  engine::Transform* camera = viewer->CameraTransform();
  engine::LineRenderer* line = _laserLineRenderer.get();
  engine::SceneObject* dot = _laserDot.get();
  const bool hasWeapon =
      firstPersonGO && game::GameUtils::FindChildRecursively(firstPersonGO->transform(), "weapon") != nullptr;
  // The dot and the line are separate objects, so both must be switched off here or one would
  // remain at its last position.
  if (!v || !hasWeapon || camera == nullptr || !_laserFrom) {
    if (dot != nullptr) dot->SetActive(false);
    if (line != nullptr) line->gameObject().SetActive(false);
    return;
  }
  // The ray runs from the camera, so the dot lands where the player looks, while the line is drawn
  // from the weapon's laser point to meet it.
  const engine::Vector3 origin = camera->position();
  const engine::Vector3 forward = camera->forward();
  const engine::Vector3 from = _laserFrom->position();
  const int mask = localOwner() ? 8566017 : 8433921;
  engine::RaycastHit hit;
  engine::Vector3 end;
  if (engine::Physics::Raycast(origin, forward, hit, 100, mask)) {
    if (dot != nullptr) {
      // The small lift along the normal keeps the dot from flickering against the surface it lies
      // on.
      dot->transform().set_position(hit.point + hit.normal * 0.01f);
      dot->transform().set_rotation(engine::Quaternion::LookRotation(hit.normal));
      dot->SetActive(true);
    }
    // laserLength must be at least 1.8, because std::clamp requires ordered bounds. With length
    // 30, a hit at 12 whose point is 11.7 from the laser ends the beam 11.7 along the camera ray;
    // a hit at 50 ends it at 30, and a hit at 1 is pushed out to 1.8 so the beam does not collapse
    // next to the camera.
    const float d = std::clamp(hit.distance, 1.8f, _lenslightObj->laserLength);
    end = hit.distance > 1.8f ? origin + forward * std::min((hit.point - from).magnitude(), d) : origin + forward * d;
  } else {
    if (dot != nullptr) dot->SetActive(false);
    // Without a hit there is no surface to meet, so the beam runs its full length from the laser
    // point, parallel to the view.
    end = from + forward * _lenslightObj->laserLength;
  }
  if (line != nullptr) {
    // Both points are world positions. In local space the line would be displaced by its parent's
    // transform.
    line->useWorldSpace = true;
    line->set_positionCount(2);
    line->SetPosition(0, from);
    line->SetPosition(1, end);
    line->gameObject().SetActive(true);
  }
}

void WeaponScript::HandleThirdPersonLaser() {
  engine::Transform* at = flashlightTr.get();
  if (at == nullptr || _lenslightObj == nullptr) return;
  CombatCharacter* c = ps();
  const bool inAim = c != nullptr && c->aimMode();
  const int flags = _lenslightObj->VisibilityFlags;
  // Flag 1 alone shows the laser while aiming, 2 alone while not aiming, 3 in both cases and 0 in
  // neither. With no character, inAim counts as false.
  bool v = (flags & 1) != 0 ? ((flags & 2) != 0 || inAim) : ((flags & 2) != 0 && !inAim);
  // When there is a body animator, the laser also goes out at walking speed or faster and during
  // the reload state on layer 1.
  if (c != nullptr && c->bodyAnimator() != nullptr)
    v = v && c->moveSpeed() < c->walkSpeed() && !InState(c->bodyAnimator(), 1, _reloadAnimHash);
  bool shown = v;
  float length = _lenslightObj->laserLength;
  if (v) {
    engine::RaycastHit hit;
    // The ray starts 0.8 behind the laser point, so a wall the weapon is poking into is still
    // detected. With length 20, a hit at 5.8 leaves a beam of 5.0, while a hit at 0.5 lies behind
    // the laser point and hides the laser.
    const engine::Vector3 start = at->position() - at->forward() * 0.8f;
    if (engine::Physics::Raycast(start, at->forward(), hit, length + 0.8f, 257)) {
      if (hit.distance < 0.8f)
        shown = false;
      else
        length = hit.distance - 0.8f;
    }
  }
  for (const auto& light : _lensLightObjects)
    if (light) light->SetActive(shown);
  for (const auto& line : _lasersObjects) {
    engine::LineRenderer* r = line.get();
    if (r == nullptr) continue;
    r->gameObject().SetActive(shown);
    // A hidden line keeps its old points, which is harmless because they are set again before it
    // is next drawn.
    if (shown) {
      r->useWorldSpace = true;
      r->set_positionCount(2);
      r->SetPosition(0, at->position());
      r->SetPosition(1, at->position() + at->forward() * length);
    }
  }
}

// --- Hands and gloves ---

void WeaponScript::DressHands(std::string_view playerClothes, int playerSkin, int team) {
  // Caches the hand renderers, dresses the gloves named in the clothes string, then passes the
  // skin to the other overload along with whether fingers should show. Without a parts holder, the
  // renderers cached earlier stay in use.
  WeaponCameraFollow* parts = weaponCameraFollow.get();
  if (parts != nullptr) {
    _handsMeshRenderer = parts->Hands;
    // The first Gloves entry is the glove and the second the fingers. Missing entries become null,
    // which the dressing and aiming code treats as nothing to draw.
    _glovesMeshRenderer = parts->Gloves.size() > 0 ? parts->Gloves[0] : nullptr;
    _fingersMeshRenderer = parts->Gloves.size() > 1 ? parts->Gloves[1] : nullptr;
  }
  bool showFingers = true;
  if (!playerClothes.empty()) {
    const auto fields = DressString::Split(playerClothes, DressString::kClothesTypes);
    const size_t at = static_cast<size_t>(InventoryDressDesc::SlotOf(DressGroup::hand));
    int gloves = -1;
    if (at < fields.size()) {
      const std::string_view f = fields[at];
      int value = 0;
      const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), value);
      // The number must fill the whole field: "12" is accepted, while "12a", an empty field or a
      // value too large for int leaves gloves at -1.
      if (ec == std::errc() && end == f.data() + f.size()) gloves = value;
    }
    InventoryScript* is = Vexel::IS.get();
    const DressDescObj* rec = is != nullptr ? is->Dress(gloves) : nullptr;
    if (gloves >= 0 && rec == nullptr)
      engine::Log::Warning("WeaponScript: gloves " + std::to_string(gloves) + " are no dress; bare hands");
    // Fingers are hidden only for gloves with a known record, so an unknown id leaves the bare
    // hand complete.
    if (rec != nullptr) {
      DressGloves(gloves, team);
      showFingers = !rec->HideHandsFingers();
    }
  }
  DressHands(playerSkin, team, showFingers);
}

// Copies the mesh from the first piece of the dress prefab onto the weapon's glove renderer. If
// the dress or that piece is missing, it returns early and the glove and its colour effect stay as
// they were.
void WeaponScript::DressGloves(int glovesId, int team) {
  engine::SkinnedMeshRenderer* gloves = _glovesMeshRenderer.get();
  if (gloves == nullptr || !Vexel::RM) return;
  std::shared_ptr<engine::Template> t = Vexel::RM->playerDress[glovesId];
  auto* dress = t ? t->Prototype().GetComponent<DressItemsScript>() : nullptr;
  if (dress == nullptr || dress->dressItemsPrefabs.empty() || !dress->dressItemsPrefabs.front()) return;
  const auto& materials = dress->FBX_material;
  // Team 0 wears the first, every other team (and none) the second, as the hands do.
  const size_t pick = materials.size() < 2 || team == 0 ? 0 : 1;
  // With an empty material list, pick is 0 and fails the range test, so a null material is passed
  // on. With a single material, every team gets that one.
  std::shared_ptr<engine::Material> material = pick < materials.size() ? materials[pick] : nullptr;
  auto* piece = dress->dressItemsPrefabs.front()->Prototype().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  if (piece != nullptr) game::GameUtils::ChangeSkinnedMesh(*gloves, *piece, std::move(material));
  InventoryScript* is = Vexel::IS.get();
  const DressDescObj* rec = is != nullptr ? is->Dress(glovesId) : nullptr;
  // The renderer is reused between gloves, so when the new pair has no effect the old one has to
  // be disposed.
  if (rec != nullptr && rec->SkinDescObj != nullptr && rec->SkinDescObj->ShaderColorMode != SpecialColorMode::none)
    AddShaderColorModeComponent(gloves->gameObject(), *gloves, *rec->SkinDescObj);
  else
    TryDestroyShaderColorModeComponent(gloves->gameObject());
}

void WeaponScript::DressHands(int playerSkin, int team, bool showFingers) {
  // Stored before the early returns because SniperLeensHide reads it when aiming ends, even if no
  // skin resources were found here.
  _showFingers = showFingers;
  if (!Vexel::RM) return;
  auto res = std::dynamic_pointer_cast<CharSkinMeshRes>(Vexel::RM->charSkinRes.Item(playerSkin));
  if (!res) return;
  // Team 0 gets the red material and any other value the blue one. Hands and fingers share it, so
  // their skin matches.
  const std::shared_ptr<engine::Material>& m = team == 0 ? res->HandMaterialRed : res->HandMaterialBlue;
  if (engine::SkinnedMeshRenderer* hands = _handsMeshRenderer.get()) {
    hands->sharedMesh = res->HandsMesh;
    hands->set_sharedMaterial(m);
  }
  if (engine::SkinnedMeshRenderer* fingers = _fingersMeshRenderer.get()) {
    fingers->enabled = showFingers;
    if (showFingers) {
      fingers->sharedMesh = res->FingersMesh;
      fingers->set_sharedMaterial(m);
    }
  }
}

// --- The weapon as model attachments see it ---

float WeaponModelLink::DeltaShot() const {
  // The weapon is looked up on the same object at each call and no pointer is kept. Without a
  // weapon the answer is 0.
  const WeaponScript* w = GetComponent<WeaponScript>();
  return w != nullptr ? w->DeltaShot : 0.0f;
}

// Returns null when there is no weapon, no owner, or no ModelWeaponOwner on the owner, so callers
// must check the result.
ModelWeaponOwner* WeaponModelLink::playerOwner() const {
  const WeaponScript* w = GetComponent<WeaponScript>();
  return w != nullptr && w->owner ? w->owner->GetComponent<ModelWeaponOwner>() : nullptr;
}

// The listener is passed on to the weapon under the given key, and RemoveShotListener needs that
// same key to take it off. Without a weapon on the object, the listener is dropped silently.
void WeaponModelLink::AddShotListener(const void* key, std::function<void()> listener) {
  if (WeaponScript* w = GetComponent<WeaponScript>()) w->AddShotListener(key, std::move(listener));
}

void WeaponModelLink::RemoveShotListener(const void* key) {
  if (WeaponScript* w = GetComponent<WeaponScript>()) w->RemoveShotListener(key);
}

}  // namespace vexel
