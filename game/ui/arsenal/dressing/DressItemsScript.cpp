/*
 * Hangs the pieces of a clothes template onto a figure. DressMe destroys the earlier instances,
 * then looks up each piece's place name in the catalogue and attaches a new instance to the
 * transform of that name. DressScript shares both static lookups but attaches pieces itself.
 */
#include "game/ui/arsenal/dressing/DressItemsScript.h"

#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"

namespace vexel {

engine::Transform* DressItemsScript::FindPlace(engine::Transform& start, std::string_view name) {
  for (engine::Transform* child : start.children()) {
    if (!child) continue;
    if (child->gameObject().name() == name) return child;
    if (engine::Transform* below = FindPlace(*child, name)) return below;
  }
  return nullptr;
}

std::string_view DressItemsScript::PlaceName(int place) {
  if (!Vexel::IS || place < 0 || static_cast<size_t>(place) >= Vexel::IS->clothesTransforms.size()) return {};
  return Vexel::IS->clothesTransforms[static_cast<size_t>(place)];
}

void DressItemsScript::DestroyPieces() {
  for (auto& piece : dressItems)
    if (piece) engine::Object::Destroy(piece.get());
  dressItems.clear();
}

void DressItemsScript::DressMe() {
  DestroyPieces();
  // The search starts at the parent, so this object must already sit under the figure; without a
  // parent the old pieces are gone and no new ones come.
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  for (size_t k = 0; k < dressItemsPrefabs.size() && k < transformToBind.size(); ++k) {
    if (!dressItemsPrefabs[k]) continue;
    std::string_view name = PlaceName(transformToBind[k]);
    engine::Transform* place = name.empty() ? nullptr : FindPlace(*parent, name);
    if (!place) continue;
    engine::SceneObject* piece = engine::Instantiate(*dressItemsPrefabs[k], engine::Vector3::zero,
                                                     engine::Quaternion::identity, place);
    if (!piece) continue;
    piece->transform().set_localPosition(engine::Vector3::zero);
    piece->transform().set_localRotation(engine::Quaternion::identity);
    // Skipped pieces leave no gap, so an index here need not match the one in dressItemsPrefabs.
    dressItems.emplace_back(piece);
  }
}

void DressItemsScript::DestroyMe() {
  // The pieces may hang elsewhere in the parent's hierarchy, so destroying this object alone could
  // leave them behind.
  DestroyPieces();
  engine::Object::Destroy(&gameObject());
}

}  // namespace vexel
