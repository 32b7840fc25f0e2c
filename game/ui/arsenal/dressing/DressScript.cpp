/*
 * Dresses a player model from one dress string. DressSkin empties the attachment places, swaps the
 * body mesh, attaches the pieces of each clothes type, works out the armour set and finally sets
 * the material. clothesTypeGO holds the instance at each place; dressing replaces those instances,
 * and SetView and SetHead switch them on and off. Precache requests materials and clothes ahead of
 * the dressing.
 */
#include "game/ui/arsenal/dressing/DressScript.h"

#include <deque>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LODGroup.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/dressing/DressString.h"
#include "game/world/QualityObjects.h"
#include "game/world/SceneMarkers.h"

ENGINE_MESSAGES_TABLE(vexel::DressScript, DressSkin)

namespace vexel {

namespace {

int Count(size_t n) { return static_cast<int>(n); }

// "Armature" and everything below it, breadth first.
std::vector<engine::Transform*> Bones(engine::Transform& armature) {
  std::vector<engine::Transform*> bones;
  std::deque<engine::Transform*> queue{&armature};
  while (!queue.empty()) {
    engine::Transform* t = queue.front();
    queue.pop_front();
    bones.push_back(t);
    for (engine::Transform* child : t->children())
      if (child) queue.push_back(child);
  }
  return bones;
}

void Rebind(engine::SkinnedMeshRenderer& target, const engine::SkinnedMeshRenderer& source,
            const std::vector<engine::Transform*>& bones) {
  // All skins share one armature; a skin with more bones would index past the
  // renderer's skeleton, so it is refused rather than bound short.
  if (source.bones.size() > target.bones.size()) {
    engine::Log::Error("Skin mesh " + source.gameObject().name() + " has " + std::to_string(source.bones.size()) +
                       " bones, the model " + std::to_string(target.bones.size()) + ": not rebound");
    return;
  }
  // A skinned mesh refers to bones by index, so the list must follow the source's order, not the
  // armature's. It keeps the target's length: 40 source bones on a target of 52 leave entries 40
  // to 51 empty, as does a bone whose name is not found.
  std::vector<engine::Ref<engine::Transform>> list(target.bones.size());
  for (size_t k = 0; k < source.bones.size(); ++k) {
    const engine::Transform* wanted = source.bones[k].get();
    if (!wanted) continue;
    // The loop runs on after a match, so among bones of the same name the last in breadth first
    // order is taken.
    for (engine::Transform* bone : bones)
      if (bone->gameObject().name() == wanted->gameObject().name()) list[k] = bone;
  }
  target.sharedMesh = source.sharedMesh;
  target.bones = std::move(list);
}

engine::SkinnedMeshRenderer* FirstSkinned(const engine::LOD& lod) {
  if (lod.renderers.empty()) return nullptr;
  return dynamic_cast<engine::SkinnedMeshRenderer*>(lod.renderers.front().get());
}

}  // namespace

engine::SkinnedMeshRenderer* DressScript::BodyRenderer() const {
  engine::Transform* model = transform().Find("pl_Model");
  return model ? model->gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true) : nullptr;
}

void DressScript::DressSkin(const std::string& dress) {
  // cached_ tells "not dressed yet" from an empty dress string. A repeated string does nothing, so
  // changed settings show only after a different one arrives.
  if (cached_ && dress == _cachedStr) return;
  _cachedStr = dress;
  cached_ = true;

  // All places are emptied first, because the new dress need not use the same places as the old
  // one.
  for (auto& slot : clothesTypeGO) {
    if (slot) engine::Object::Destroy(slot.get());
    slot = nullptr;
  }
  InventoryScript* is = Vexel::IS.get();
  if (!is) {
    engine::Log::Error("DressScript: no catalogue to dress " + gameObject().name() + " from");
    return;
  }
  const DressString parsed = DressString::Read(dress, Count(is->skins.size()), Count(is->dressItems.size()));
  engine::SkinnedMeshRenderer* body = BodyRenderer();
  SwapMesh(parsed.skin, body);

  // One entry per armour slot, null until an armour item fills it; a single null is enough to
  // leave setKind at None.
  ado = std::vector<ArmorDescObj*>(3);
  setKind = SetKind::None;
  ResourceManager& rm = *Vexel::RM;
  const SkinDescObj* skin = is->Skin(parsed.skin);
  const int types = std::min(DressString::kClothesTypes, Count(parsed.clothes.size()));
  for (int i = 0; i < types; ++i) {
    int id = parsed.clothes[static_cast<size_t>(i)];
    DressDescObj* item = nullptr;
    int armourSlot = -1;
    if (id >= 0 && rm.playerDress.Item(id)) {
      item = is->Dress(id);
      armourSlot = item ? InventoryDressDesc::SlotOf(item->group) : -1;
    } else {
      // A negative id or one without a template falls back to the skin's default clothes. For type
      // 2 that is the first default item whose slot is 2; if there is none, the type stays bare.
      id = -1;
      if (skin)
        for (DressDescObj* d : skin->defaultDress)
          if (d && InventoryDressDesc::SlotOf(d->group) == i) {
            item = d;
            break;
          }
      if (!item || !rm.playerDress.Item(item->id)) continue;
      id = item->id;
      armourSlot = i;
    }
    // The cast gives null for an item that is no armour, so such an item in an armour slot also
    // prevents a set.
    if (armourSlot >= 0 && armourSlot < 3) ado[static_cast<size_t>(armourSlot)] = dynamic_cast<ArmorDescObj*>(item);

    std::shared_ptr<engine::Template> clothes = rm.playerDress.Item(id);
    // The clothes template serves as a parts list read from its prototype; the pieces it names are
    // what gets instantiated.
    auto* pieces = clothes ? clothes->Prototype().GetComponent<DressItemsScript>() : nullptr;
    if (!pieces) continue;
    for (size_t k = 0; k < pieces->dressItemsPrefabs.size() && k < pieces->transformToBind.size(); ++k) {
      const int place = pieces->transformToBind[k];
      // The place indexes clothesTypeGO, so a value outside the array is logged and skipped before
      // it is used.
      if (place < 0 || place >= kPlaces) {
        engine::Log::Error("Dress " + std::to_string(id) + ": attachment place " + std::to_string(place) +
                           " is outside 0-31; skipped");
        continue;
      }
      auto& slot = clothesTypeGO[static_cast<size_t>(place)];
      // A later clothes type takes over a place used by an earlier one. This happens before the
      // prefab is checked, so an entry with no prefab clears the place.
      if (slot) engine::Object::Destroy(slot.get());
      slot = nullptr;
      if (pieces->dressItemsPrefabs[k]) Attach(place, *pieces->dressItemsPrefabs[k], parsed.team);
    }
  }
  if (ado[0] && ado[1] && ado[2] && ado[0]->setKind == ado[1]->setKind && ado[1]->setKind == ado[2]->setKind)
    setKind = ado[0]->setKind;
  ApplyMaterial(parsed.skin, parsed.team, body);
}

void DressScript::SwapMesh(int skin, engine::SkinnedMeshRenderer* body) {
  // Ragdoll bodies are made kinematic and put to sleep before any bones are rebound, and also when
  // the skin brings no mesh.
  if (isRagdol)
    for (auto* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
      rb->set_isKinematic(true);
      rb->Sleep();
    }
  auto res = std::dynamic_pointer_cast<CharSkinMeshRes>(Vexel::RM->charSkinRes.Item(skin));
  if (!res || !res->PlayerModel || !body) return;
  engine::Transform* armature = transform().Find("Armature");
  const std::vector<engine::Transform*> bones = armature ? Bones(*armature) : std::vector<engine::Transform*>{};
  Rebind(*body, *res->PlayerModel, bones);
  auto* lods = body->gameObject().GetComponent<engine::LODGroup>();
  if (!lods) return;
  // Level 0 is the body rebound above. The skin's array starts at level 1, hence the index level -
  // 1.
  for (int level = 1; level <= 2 && level < lods->lodCount(); ++level) {
    auto* renderer = FirstSkinned(lods->GetLODs()[static_cast<size_t>(level)]);
    const auto& source = res->LODs[static_cast<size_t>(level - 1)];
    if (renderer && source) Rebind(*renderer, *source, bones);
  }
}

// The caller must have checked the range of the place and emptied its slot, since the new instance
// simply overwrites the entry. The search for the place starts at this object, not at its parent
// as in DressItemsScript.
void DressScript::Attach(int place, const engine::Template& piece, int team) {
  const std::string_view name = DressItemsScript::PlaceName(place);
  engine::Transform* at = name.empty() ? nullptr : DressItemsScript::FindPlace(transform(), name);
  if (!at) return;
  engine::SceneObject* made = engine::Instantiate(piece, engine::Vector3::zero, engine::Quaternion::identity, at);
  if (!made) return;
  // Set again in local space, so the piece sits exactly on its place whichever space Instantiate
  // takes its position in.
  made->transform().set_localPosition(engine::Vector3::zero);
  made->transform().set_localRotation(engine::Quaternion::identity);
  clothesTypeGO[static_cast<size_t>(place)] = made;
  for (auto* colour : made->GetComponentsInChildren<TeamDress>(true)) colour->SetColor(team);
}

void DressScript::ApplyMaterial(int skin, int team, engine::SkinnedMeshRenderer* body) {
  ResourceManager& rm = *Vexel::RM;
  std::shared_ptr<engine::Material> material;
  // Team 1 prefers the blue material; without one, and for any other team, the plain material is
  // used.
  if (team == 1) material = rm.playerMaterialBlue.Item(skin);
  if (!material) material = rm.playerMaterial.Item(skin);
  if (!material || !body) return;
  if (ChangeMaterial::IsChangingMaterialActive && Vexel::BCS && engine::QualitySettings::GetQualityLevel() == 0 &&
      Vexel::ASS3 && Vexel::ASS3->lowMaterial) {
    // A copy, so the cached material keeps its shader for higher quality levels.
    material = std::make_shared<engine::Material>(*material);
    material->shader = Vexel::ASS3->lowMaterial->shader;
  }
  body->set_sharedMaterial(material);
  // Skinned renderers below the body get the same material, or they would keep the previous
  // skin's.
  for (auto* renderer : body->gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
    renderer->set_sharedMaterial(material);
}

// Reaches only the pieces attached now. A later DressSkin creates new instances, so the view has
// to be set again after it.
void DressScript::SetView(bool thirdPerson) {
  for (auto& piece : clothesTypeGO)
    if (piece) piece->SetActive(thirdPerson);
}

void DressScript::SetHead(bool show) {
  for (int place : {0, 11})
    if (auto& piece = clothesTypeGO[static_cast<size_t>(place)]) piece->SetActive(show);
}

void DressScript::Precache(int skin, int team, std::string_view clothes) {
  ResourceManager& rm = *Vexel::RM;
  // Other teams request no material here, although ApplyMaterial gives them the plain one.
  if (skin >= 0 && team == 1) rm.playerMaterialBlue.Precache(skin);
  if (skin >= 0 && team == 0) rm.playerMaterial.Precache(skin);
  // The clothes text comes from other players: no more fields than clothes types.
  const auto fields = DressString::Split(clothes, DressString::kClothesTypes + 1);
  // Splitting asks for one field more than is used, so that an excess can be noticed at all; the
  // loop below stops at the limit either way.
  if (fields.size() > static_cast<size_t>(DressString::kClothesTypes))
    engine::Log::Warning("Clothes to precache have more than eight fields; the rest is skipped");
  for (size_t i = 0; i < fields.size() && i < static_cast<size_t>(DressString::kClothesTypes); ++i) {
    const int id = data::TryConvert::ToInt32(fields[i], 0);
    // For -1 DressSkin falls back to the skin's default clothes, which are not requested here.
    if (id == -1) {
      OnlyDebug::Log(engine::Value("Clothes can't be precached. Clothes Array is -1"));
      continue;
    }
    rm.playerDress.Precache(id);
  }
}

}  // namespace vexel
