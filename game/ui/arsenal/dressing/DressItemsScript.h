#pragma once
// On each clothes template: the pieces it consists of and where each goes.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"

namespace vexel {

class DressItemsScript : public engine::Behaviour {
 public:
  std::vector<std::shared_ptr<engine::Template>> dressItemsPrefabs;
  std::vector<int> transformToBind;  // per piece, its attachment place
  std::vector<engine::Ref<engine::SceneObject>> dressItems;
  // The first piece's material by team: element team for teams 0 and 1, 1 for no team, 0 when alone.
  std::vector<std::shared_ptr<engine::Material>> FBX_material;
  std::shared_ptr<engine::Template> shopGoPrefab;

  template <class F>
  void Fields(F& f) {
    f("dressItemsPrefabs", dressItemsPrefabs);
    f("transformToBind", transformToBind);
    f("FBX_material", FBX_material);
    f("shopGoPrefab", shopGoPrefab);
  }

  // Replaces the piece instances with new ones attached under the parent's hierarchy.
  void DressMe();
  // The piece instances, then this object.
  void DestroyMe();

  // The first transform named `name` depth first below `start` (children in
  // order, each before its own children); null when none.
  static engine::Transform* FindPlace(engine::Transform& start, std::string_view name);
  // The transform name of an attachment place; empty outside the places.
  static std::string_view PlaceName(int place);

 private:
  void DestroyPieces();
};

}  // namespace vexel
