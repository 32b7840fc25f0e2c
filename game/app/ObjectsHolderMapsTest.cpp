// The maps offered for a game type: level flags, chance-only maps, editor maps
// and the clan-war types' base types.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Testing.h"
#include "engine/math/Random.h"
#include "game/app/ObjectsHolderScript.h"

namespace vexel {
namespace {

// The game types are a bit mask: type 4 is matched by 1 << 4. Flags of -1 offer the map at every
// level.
BuiltInMap Map(std::string scene, int gameTypes, int levelFlags = -1) {
  BuiltInMap m;
  m.sceneName = std::move(scene);
  m.gameTypesFlags = gameTypes;
  m.AvailableLevelFlags = levelFlags;
  return m;
}

class MapChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    root = &world.Spawn("root").AddComponent<ObjectsHolderScript>();
    // Hands out the address of the fixture's list, so a test can change maps after SetUp and the
    // root sees it.
    ObjectsHolderScript::links().builtInMaps = [this] { return &maps; };
    // The tests state levels from one, the link counts from zero.
    ObjectsHolderScript::links().playerLevelIndex = [this] { return level - 1; };
    engine::Random::InitState(7);
  }
  // The links are static and their lambdas capture this fixture, so they must be cleared before it
  // is destroyed.
  void TearDown() override { ObjectsHolderScript::links() = {}; }
  std::vector<std::string> Scenes(int gameType, bool ignoreTimeLimited = false) {
    std::vector<std::string> out;
    for (const BuiltInMap& m : root->findMaps(gameType, ignoreTimeLimited)) out.push_back(m.sceneName);
    return out;
  }

  engine::testing::World world;
  ObjectsHolderScript* root = nullptr;
  std::vector<BuiltInMap> maps;
  int level = 5;
};

TEST_F(MapChoice, LevelFlagsAndGameTypes) {
  maps = {Map("all", 1 << 4), Map("none", 1 << 4, 0), Map("above5", 1 << 4, 4), Map("upto5", 1 << 4, 2),
          Map("other", 1 << 2), Map("odd", 1 << 4, 8)};
  maps.push_back(Map("editor", 1 << 4));
  maps.back().editor = true;
  level = 5;
  // At level 5 the "upto5" map is still in and "above5" is out; one level higher they swap. The
  // "odd" map has flag 8, which sets no limit.
  EXPECT_EQ(Scenes(4), (std::vector<std::string>{"all", "upto5", "odd"}));
  level = 6;
  EXPECT_EQ(Scenes(4), (std::vector<std::string>{"all", "above5", "odd"}));
  // Numbered by their place in the list, which rooms carry as "m".
  EXPECT_EQ(root->findMaps(2).at(0).Id, 4);
  EXPECT_EQ(root->randomMap(2), 4);
  // No map has bit 7, so there is nothing to draw.
  EXPECT_EQ(root->randomMap(7), -1);
}

TEST_F(MapChoice, ChanceOnlyMapsWinAloneOrAreLeftOut) {
  maps = {Map("a", 1 << 4), Map("b", 1 << 4), Map("chance", 1 << 4)};
  maps[2].DropOnlyByChance = true;
  maps[2].DropChance = 1.0f;
  EXPECT_EQ(Scenes(4), (std::vector<std::string>{"chance"}));
  EXPECT_EQ(Scenes(4, true), (std::vector<std::string>{"a", "b"}));
  maps[2].DropChance = 0.0f;  // never drawn
  EXPECT_EQ(Scenes(4), (std::vector<std::string>{"a", "b"}));
  std::set<int64_t> drawn;
  // With two maps left, fifty draws practically always hit both, and the fixed seed makes the
  // outcome repeatable.
  for (int i = 0; i < 50; ++i) drawn.insert(root->randomMap(4, true));
  EXPECT_EQ(drawn, (std::set<int64_t>{0, 1}));
}

TEST_F(MapChoice, ClanWarTypesDrawTheirBaseTypesMaps) {
  maps = {Map("bomb", 1 << 8), Map("blitz", 1 << 18), Map("clanwar", 1 << 9)};
  // Type 9 is drawn as type 8, so the result is place 0 and not the map at place 2, which carries
  // bit 9 itself.
  EXPECT_EQ(root->randomMap(9), 0);
  EXPECT_EQ(root->randomMap(19), 1);
}

}  // namespace
}  // namespace vexel
