// A weapon skin's mesh set as a pack ships it: a ".wskinres" entry naming the
// pack's meshes and templates, read against the built-in weapons pack.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/PackTesting.h"
#include "engine/core/Testing.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/WSkinMeshResources.h"

namespace vexel {
namespace {

// Opens the built-in pack for each test; Read feeds handwritten JSON to the loader under a made-up
// entry name.
class SkinMeshesFile : public ::testing::Test {
 protected:
  SkinMeshesFile() {
    PackPrefab::Install();
    InstallCombatLinks();
    pack = testing::BuiltInPack("Assets6");
  }
  std::shared_ptr<WSkinMeshResources> Read(const std::string& json) {
    // The cast passes a null on, so a refused entry reaches the test as null.
    return std::dynamic_pointer_cast<WSkinMeshResources>(
        WSkinMeshResources::Load(*pack, "weapons/P9/Test.wskinres", engine::testing::Bytes(json)));
  }
  engine::testing::World world;
  std::shared_ptr<engine::AssetPack> pack;
};

TEST_F(SkinMeshesFile, NamesThePacksMeshesAndTemplatesAndKeepsAMissingMeshsPlace) {
  // Read dereferences the pack, so the test has to stop here without one.
  ASSERT_TRUE(pack);
  // The list mixes a mesh that exists, an unknown name and a number, which covers both ways of
  // leaving a place empty.
  const auto res = Read(R"({"Meshes": ["weapons/P9/Model", "weapons/P9/Missing", 7],
                            "DefaultMeshes": ["weapons/P9/Model"],
                            "OptionalAttachmentPrefab": "weapons/P9/CounterBox",
                            "FirstPersonGOReplacement": "weapons/P9/Missing", "SniperCutAimMeshes": 3})");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->Meshes.size(), 3u);
  EXPECT_TRUE(res->Meshes[0]);
  EXPECT_FALSE(res->Meshes[1]) << "a missing mesh leaves its place empty";
  EXPECT_FALSE(res->Meshes[2]);
  ASSERT_EQ(res->DefaultMeshes.size(), 1u);
  // Loading the same name twice must give the same mesh object, as the pointers are compared.
  EXPECT_EQ(res->DefaultMeshes[0], res->Meshes[0]);
  EXPECT_TRUE(res->OptionalAttachmentPrefab);
  EXPECT_FALSE(res->FirstPersonGOReplacement);
  EXPECT_FALSE(res->SniperCutAimMeshes);
  // The JSON has no LODs key, which is allowed and leaves the list empty.
  EXPECT_TRUE(res->LODs.empty());
}

TEST_F(SkinMeshesFile, RefusesWhatIsNoObjectAndListsBeyondTheBound) {
  // No text, an array, a string and a broken object: each fails either the parsing or the object
  // check.
  for (const char* bad : {"", "[]", "\"x\"", "{\"Meshes\": "}) EXPECT_FALSE(Read(bad)) << bad;
  std::string many = "{\"Meshes\": [";
  // The loop runs up to and including the bound, so it writes 65 names, one too many. The list is
  // dropped, yet the set itself is still returned.
  for (size_t i = 0; i <= WSkinMeshResources::kMostMeshes; ++i) many += (i ? ", " : "") + std::string("\"m\"");
  const auto res = Read(many + "]}");
  ASSERT_TRUE(res);
  EXPECT_TRUE(res->Meshes.empty());
}

TEST_F(SkinMeshesFile, TheShippedCounterSkinBringsItsAttachment) {
  // Loads the shipped entry through the pack itself rather than through Read.
  const auto res =
      std::dynamic_pointer_cast<WSkinMeshResources>(pack->LoadAsset("weapons/P9/Counter", typeid(WSkinMeshResources)));
  ASSERT_TRUE(res);
  EXPECT_TRUE(res->OptionalAttachmentPrefab);
}

}  // namespace
}  // namespace vexel
