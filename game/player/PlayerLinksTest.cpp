// The menu's copy of the character: a picture, whose character scripts never run.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/data/InventoryScript.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

// Builds the character from its template, strips it through the removeCharacterParts hook and only
// then steps the world, so a script that survived the stripping would start in that step and show
// up among the missing hooks.
TEST(PlayerLinks, TheMenuCopyOfTheCharacterStartsNoneOfItsScripts) {
  engine::testing::World world;
  InstallPlayerLinks();
  const auto character = engine::Templates::Find(PlayerScript::kTemplate);
  ASSERT_NE(character, nullptr);
  engine::SceneObject* model = engine::Instantiate(*character);
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(InventoryScript::links().removeCharacterParts);
  InventoryScript::links().removeCharacterParts(*model);
  // Cleared just before the step, so that nothing logged while the character was built is counted.
  engine::Log::ClearMissingHooks();
  world.Step();
  EXPECT_EQ(model->GetComponent<PlayerScript>(), nullptr);
  EXPECT_TRUE(engine::Log::MissingHooks().empty()) << "a character script started outside a battle";
}

}  // namespace
}  // namespace vexel
