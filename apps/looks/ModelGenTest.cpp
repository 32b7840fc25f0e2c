// The shipped weapon models are the generator's, the weapons' prefabs draw
// them, and their sizes tell the weapon groups apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/looks/ModelGen.h"
#include "engine/base/DataFolder.h"

namespace vexel::looks {
namespace {

// Reads a pack file whole, as raw bytes. A file that cannot be opened gives an empty string rather
// than an error, so a missing mesh shows up as a failed comparison and a missing prefab as a
// search that finds nothing.
std::string Shipped(const std::string& path, const char* pack = "Assets6") {
  const std::filesystem::path root = engine::FindDataFolder(engine::AssetsPlaces());
  std::ifstream in(root / "packs" / pack / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The meshes are compared byte for byte, so a change to WeaponBoxes or to the text BoxesMesh
// writes fails here until the shipped files are written again.
TEST(ModelGen, TheShippedModelsAreTheGeneratorsAndThePrefabsDrawThem) {
  for (const WeaponModel& w : ShippedWeapons()) {
    EXPECT_EQ(Shipped(WeaponModelPath(w.weapon) + ".mesh"), BoxesMesh(WeaponBoxes(w.weaponGroup)))
        << w.weapon << ": run vexel-looks";
    // The closing quote belongs to the reference: without it, a path that is only the beginning of
    // a longer one would match too.
    const std::string reference = "\"sharedMesh\": \"" + WeaponModelPath(w.weapon) + "\"";
    for (const char* prefab : {"/First.prefab", "/Third.prefab"})
      EXPECT_NE(Shipped("weapons/" + w.weapon + prefab).find(reference), std::string::npos) << w.weapon << prefab;
    // The first-person rig holds the hands at the model's grip.
    EXPECT_NE(Shipped("weapons/" + w.weapon + "/First.prefab").find(R"("Hands": "weapon/Body/Hands")"),
              std::string::npos)
        << w.weapon;
  }
}

// The body's mesh holds bone indices, so the renderer's bone list must have the same order as
// CharacterBones, or a part would follow the wrong bone. Both prefabs are therefore searched for
// the mesh, the root bone and the bone list as one run of text, spacing included.
TEST(ModelGen, TheShippedBodyIsTheGeneratorsAndThePlayersAndTheirCorpsesWearIt) {
  ASSERT_STREQ(kCharacterMeshPath, "Players/Body");
  EXPECT_EQ(Shipped("Players/Body.mesh", "Assets5"), BoxesMesh(CharacterBoxes(), CharacterBones()))
      << "run vexel-looks";
  const std::string mesh = "\"sharedMesh\": \"" + std::string(kCharacterMeshPath) + "\"";
  for (const char* prefab : {"Players/Player.prefab", "Players/Ragdoll.prefab"}) {
    const std::string text = Shipped(prefab, "Assets5");
    EXPECT_NE(text.find(mesh + ", \"rootBone\": \"Bones/Hips\", " + CharacterBonesField()), std::string::npos)
        << prefab << " does not name the body's bones in the mesh's order";
  }
  // Every bone moves a part, every part follows a bone, and each part hangs below or beside its bone.
  std::vector<int> parts(CharacterBones().size());
  for (const ModelBox& box : CharacterBoxes()) {
    // These two are assertions, not expectations, because the index is used on `parts` and on the
    // bones right after; a box left at the default of -1 must end the test first.
    ASSERT_GE(box.bone, 0);
    ASSERT_LT(box.bone, static_cast<int>(parts.size()));
    ++parts[box.bone];
    const ModelBone& bone = CharacterBones()[box.bone];
    // Only the height is compared: a box centred at 1.0 passes for a bone at 1.2 but not for one
    // at 1.4.
    EXPECT_LT(std::abs(box.centre[1] - bone.position[1]), 0.3f) << bone.path;
    EXPECT_GT(box.colour[3], 0) << bone.path;
  }
  // The counts gathered above show a bone that no box names, which the checks on each box cannot
  // see.
  for (size_t b = 0; b < parts.size(); ++b) EXPECT_GT(parts[b], 0) << CharacterBones()[b].path;
}

TEST(ModelGen, EveryMonsterBattleItemPieceOfClothingAndRangeTargetHasItsShippedModelOnTheObjectThatDrawsIt) {
  // The exact prefab text of a mesh filter followed directly by its renderer. The monsters' check
  // wraps it in a "Model" object and closes the list, so that child may hold no third component;
  // the items' check accepts the pair on any object.
  const auto filter = [](const std::string& path) {
    return R"({"type": "MeshFilter", "fields": {"sharedMesh": ")" + path + R"("}}, {"type": "MeshRenderer"})";
  };
  for (const TemplateModel& m : ShippedMonsters()) {
    EXPECT_EQ(Shipped(MonsterModelPath(m.name) + ".mesh", "Assets3"), BoxesMesh(m.boxes))
        << m.name << ": run vexel-looks";
    EXPECT_NE(Shipped("Monsters/" + m.name + ".prefab", "Assets3")
                  .find(R"({"name": "Model", "components": [)" + filter(MonsterModelPath(m.name)) + "]}"),
              std::string::npos)
        << m.name;
  }
  for (const TemplateModel& m : ShippedItems()) {
    EXPECT_EQ(Shipped(ItemModelPath(m.name) + ".mesh", "Assets3"), BoxesMesh(m.boxes)) << m.name << ": run vexel-looks";
    EXPECT_NE(Shipped("Items/" + m.name + ".prefab", "Assets3").find(filter(ItemModelPath(m.name))), std::string::npos)
        << m.name;
  }
  for (const TemplateModel& m : ShippedClothes()) {
    EXPECT_EQ(Shipped(ClothesModelPath(m.name) + ".mesh", "Assets5"), BoxesMesh(m.boxes))
        << m.name << ": run vexel-looks";
    EXPECT_NE(Shipped("clothes/pieces/" + m.name + ".prefab", "Assets5")
                  .find(R"({"type": "MeshFilter", "fields": {"sharedMesh": ")" + ClothesModelPath(m.name) + "\"}}"),
              std::string::npos)
        << m.name;
  }
  // The hands are the skins' (their skin meshes name them) and the gloves' (their first-person piece).
  const std::string skinHands = Shipped("Players/Hands/SkinHands.skinres", "Assets5");
  for (const TemplateModel& m : ShippedHands()) {
    EXPECT_EQ(Shipped(HandsModelPath(m.name) + ".mesh", "Assets5"), BoxesMesh(m.boxes))
        << m.name << ": run vexel-looks";
    const std::string reference = "\"" + HandsModelPath(m.name) + "\"";
    if (m.name == "Hands" || m.name == "Fingers") {
      EXPECT_NE(skinHands.find(reference), std::string::npos) << m.name;
    } else {
      // Every name other than the two skin meshes is taken to end in "Hands", and what stands
      // before it names the glove's prefab: "XHands" leads to "clothes/pieces/X.prefab".
      const std::string gloves = m.name.substr(0, m.name.size() - std::string("Hands").size());
      EXPECT_NE(Shipped("clothes/pieces/" + gloves + ".prefab", "Assets5").find(reference), std::string::npos)
          << m.name;
    }
  }
  for (const TemplateModel& m : ShippedRangeModels())
    EXPECT_EQ(Shipped(RangeModelPath(m.name) + ".mesh", "Assets3"), BoxesMesh(m.boxes))
        << m.name << ": run vexel-looks";
  // Several parts can share one vehicle, so the mesh is found by the part's name and the prefab by
  // its vehicle.
  for (const VehiclePart& m : ShippedVehicleParts()) {
    EXPECT_EQ(Shipped(VehicleModelPath(m.name) + ".mesh", "Assets3"), BoxesMesh(m.boxes))
        << m.name << ": run vexel-looks";
    EXPECT_NE(Shipped("Vehicles/" + m.vehicle + ".prefab", "Assets3").find(VehicleModelPath(m.name)), std::string::npos)
        << m.name;
  }
}

// Extent along z of a group's boxes, and how many boxes.
float Length(const std::vector<ModelBox>& boxes) {
  // The limits start far outside any model, so the first box replaces both. A box centred at z =
  // 0.1 and 0.4 long reaches from -0.1 to 0.3, which gives a length of 0.4.
  float front = -1e9f, back = 1e9f;
  for (const ModelBox& b : boxes) {
    front = std::max(front, b.centre[2] + b.size[2] / 2);
    back = std::min(back, b.centre[2] - b.size[2] / 2);
  }
  return front - back;
}

TEST(ModelGen, GroupsHaveTheirShapes) {
  const float pistol = Length(WeaponBoxes(1)), rifle = Length(WeaponBoxes(7)), sniper = Length(WeaponBoxes(5));
  EXPECT_LT(pistol, 0.4f);
  EXPECT_LT(pistol, rifle);
  EXPECT_LT(rifle, sniper);
  EXPECT_GE(WeaponBoxes(7).size(), 4u) << "body, barrel, grip, magazine";
  // The range begins below the groups compared above, so numbers such as -1 and 0 must not yield
  // flat or inverted boxes either.
  for (int group = -1; group <= 7; ++group)
    for (const ModelBox& b : WeaponBoxes(group))
      for (const float s : b.size) EXPECT_GT(s, 0) << "group " << group;
}

// The box spans x 0 to 2, y 1 to 3 and z 2 to 4. Its corners have y = 1 or 3, so the normals
// counted below cannot be mistaken for vertices.
TEST(ModelGen, FacesPointOutOfTheirBox) {
  // One box: 6 faces of 4 corners; each triangle's winding gives its normal.
  const std::string mesh = BoxesMesh({{{1, 2, 3}, {2, 2, 2}}});
  // Counts occurrences in the mesh text. A normal is written once for each corner of its face,
  // hence four of each.
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = mesh.find(what); at != std::string::npos; at = mesh.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[0, 0, 1]"), 4u);
  EXPECT_EQ(count("[0, -1, 0]"), 4u);
  // The +x face lies at x = 2 and its first triangle turns from +y toward +z.
  EXPECT_EQ(mesh.find("\"vertices\": [[2, 1, 2], [2, 3, 2], [2, 3, 4]"), 0u + 1);
}

}  // namespace
}  // namespace vexel::looks
