/*
 * Builds the world that dressing tests run in. DressWorld spawns an inventory, and AddSkin and
 * AddDress each write an entry into its tables and preset the matching assets in the global
 * resource manager's caches under the same id. Character then spawns a model whose bones carry the
 * names the tests' skins refer to, and Body finds its renderer again. The caches are shared by the
 * whole process, so they are cleared both when a DressWorld is made and when it goes.
 */
#pragma once
// A small catalogue of skins and clothes for dressing tests, with a character
// model of "pl_Model" and "Armature" built the way every skin's model is.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/DressDescObj.h"
#include "game/data/InventoryScript.h"
#include "game/data/SkinDescObj.h"
#include "game/ui/arsenal/dressing/CharSkinMeshRes.h"
#include "game/ui/arsenal/dressing/DressItemsScript.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/world/SceneMarkers.h"

namespace vexel::testing {

struct DressWorld {
  // One piece of clothes: its attachment place.
  struct Piece {
    int place;
  };
  engine::testing::World world;
  InventoryScript* is = nullptr;
  std::shared_ptr<engine::Material> red = std::make_shared<engine::Material>("red");
  std::shared_ptr<engine::Material> blue = std::make_shared<engine::Material>("blue");

  DressWorld() {
    Reset();
    engine::SceneObject& root = world.Spawn("catalogue");
    // Kept inactive until the catalogue name is cleared, so the inventory first becomes active
    // without one and its tables are left for the test to fill.
    root.SetActive(false);
    is = &root.AddComponent<InventoryScript>();
    is->catalogueName.clear();
    root.SetActive(true);
  }
  // Runs before the members are destroyed, so the caches drop their templates and materials while
  // the world still exists.
  ~DressWorld() { Reset(); }
  static void Reset() {
    ResourceManager& rm = *Vexel::RM;
    rm.charSkinRes.Clear();
    rm.playerDress.Clear();
    rm.playerMaterial.Clear();
    rm.playerMaterialBlue.Clear();
  }

  // A skin whose body mesh binds the named bones; `blue` gives it a blue material.
  SkinDescObj& AddSkin(int id, std::vector<std::string> boneNames, bool withBlue, std::vector<int> defaults = {}) {
    // Fills the gap up to the id with placeholders, keeping index and id equal: adding skin 2 to
    // an empty table also makes skins 0 and 1, which have no mesh or material preset.
    while (is->skins.size() <= static_cast<size_t>(id)) {
      is->skins.push_back(std::make_shared<SkinDescObj>());
      is->skins.back()->id = static_cast<int>(is->skins.size()) - 1;
    }
    SkinDescObj& skin = *is->skins[static_cast<size_t>(id)];
    for (int d : defaults) skin.defaultDress.push_back(is->Dress(d));
    auto res = std::make_shared<CharSkinMeshRes>();
    res->set_name("skin" + std::to_string(id));
    auto mesh = std::make_shared<engine::Mesh>("skin" + std::to_string(id));
    // The mesh and names are captured by value because the template may build its object long
    // after this call has returned.
    res->source = std::make_shared<engine::Template>(res->name(), [mesh, boneNames](engine::SceneObject& o) {
      auto& r = o.AddComponent<engine::SkinnedMeshRenderer>();
      r.sharedMesh = mesh;
      for (const std::string& n : boneNames) {
        // These bones belong to the skin's own object, not to a character, so dressing has to
        // match them to the model by name.
        engine::SceneObject& bone = engine::SceneObject::Create(n, &o.transform());
        r.bones.emplace_back(&bone.transform());
      }
    });
    // Refers into the template's prototype, which lives as long as the source held by the same
    // resource.
    res->PlayerModel = res->source->Prototype().GetComponent<engine::SkinnedMeshRenderer>();
    Vexel::RM->charSkinRes.Preset(id, res);
    Vexel::RM->playerMaterial.Preset(id, std::make_shared<engine::Material>("body" + std::to_string(id)));
    if (withBlue) Vexel::RM->playerMaterialBlue.Preset(id, std::make_shared<engine::Material>("bodyBlue" + std::to_string(id)));
    return skin;
  }

  // A clothes item of the table; `withTemplate` false leaves it without an object template.
  template <class T = DressDescObj>
  T& AddDress(int id, DressGroup group, std::vector<Piece> pieces, bool withTemplate = true) {
    while (is->dressItems.size() <= static_cast<size_t>(id)) {
      is->dressItems.push_back(std::make_shared<DressDescObj>());
      is->dressItems.back()->id = static_cast<int>(is->dressItems.size()) - 1;
    }
    // A new object replaces the placeholder, because the slot may need a type derived from
    // DressDescObj, such as armour. References and pointers to the earlier item do not follow.
    auto item = std::make_shared<T>();
    item->id = id;
    item->group = group;
    is->dressItems[static_cast<size_t>(id)] = item;
    if (withTemplate) {
      std::vector<std::shared_ptr<engine::Template>> prefabs;
      std::vector<int> places;
      // Both lists grow together, so entry k of the places belongs to entry k of the prefabs.
      for (size_t k = 0; k < pieces.size(); ++k) {
        prefabs.push_back(PieceTemplate("dress" + std::to_string(id) + "_" + std::to_string(k)));
        places.push_back(pieces[k].place);
      }
      Vexel::RM->playerDress.Preset(
          id, std::make_shared<engine::Template>("dress" + std::to_string(id), [prefabs, places](engine::SceneObject& o) {
            auto& d = o.AddComponent<DressItemsScript>();
            d.dressItemsPrefabs = prefabs;
            d.transformToBind = places;
          }));
    }
    // The table shares ownership, so the reference stays good until the same id is added again.
    return *item;
  }

  // A team-coloured piece: red for team 0, blue for team 1.
  std::shared_ptr<engine::Template> PieceTemplate(std::string name) {
    auto r = red, b = blue;
    return std::make_shared<engine::Template>(std::move(name), [r, b](engine::SceneObject& o) {
      // Stays visible for a team that has no entry in the pair below, which lets a test tell an
      // uncoloured piece from a red one.
      o.AddComponent<engine::MeshRenderer>().set_sharedMaterial(std::make_shared<engine::Material>("plain"));
      o.AddComponent<TeamDress>().mat = {r, b};
    });
  }

  // A character: "pl_Model" with the body renderer (bound to `bones` bones) and
  // "Armature" > "Bip001 Spine3" > head and both hands.
  DressScript& Character(std::string name = "char", size_t bones = 4) {
    engine::SceneObject& root = world.Spawn(std::move(name));
    engine::SceneObject& model = world.Spawn("pl_Model", &root.transform());
    engine::SceneObject& body = world.Spawn("body", &model.transform());
    auto& renderer = body.AddComponent<engine::SkinnedMeshRenderer>();
    // The entries are empty; it is their number that counts, as a skin with more bones than this
    // does not get its mesh onto the model.
    renderer.bones.resize(bones);
    engine::SceneObject& armature = world.Spawn("Armature", &root.transform());
    engine::SceneObject& spine = world.Spawn("Bip001 Spine3", &armature.transform());
    for (const char* n : {"Bip001 Head", "Bip001 R Hand", "Bip001 L Hand"}) world.Spawn(n, &spine.transform());
    // Added last, when the whole hierarchy is in place.
    return root.AddComponent<DressScript>();
  }
};

// Works on characters built by Character, as the path is dereferenced without a check.
inline engine::SkinnedMeshRenderer& Body(DressScript& d) {
  return *d.transform().Find("pl_Model/body")->gameObject().GetComponent<engine::SkinnedMeshRenderer>();
}

}  // namespace vexel::testing
