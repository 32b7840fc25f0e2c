/*
 * Checks that the bots' name list depends on the room name alone, so that clients sharing a room
 * agree on it without exchanging it. The fixture puts the room name into the app object, resets
 * the list and reads it back through the battle's links. Names come from the shared settings,
 * which each test replaces and TearDown restores.
 */
#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "game/actors/bots/BotBrainConfig.h"
#include "game/actors/bots/BotScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleTypes.h"

namespace vexel {
namespace {

class BotNames : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = BotBrainConfig::current().botNames;
    oh = &world.Spawn("app").AddComponent<ObjectsHolderScript>();
    InstallBots();
  }
  // The settings go back before the reset, so that a list built afterwards is not made from this
  // test's names.
  void TearDown() override {
    BotBrainConfig::current().botNames = saved;
    BotScript::ResetBotNames();
  }
  // The room name has to be in place before the reset, because the list is built from it.
  std::vector<std::string> NamesIn(const std::string& room) {
    oh->tempMap = TempMap{};
    oh->tempMap->roomName = room;
    BattleControllerScript::links().resetBotNames();
    return BattleControllerScript::links().botNames();
  }

  engine::testing::World world;
  ObjectsHolderScript* oh = nullptr;
  std::vector<std::string> saved;
};

TEST_F(BotNames, EveryClientOfARoomShufflesTheSameWayAndNumbersTheFirstTwenty) {
  std::vector<std::string> names;
  // 23 entries with "Plain", so three places lie past the first twenty and show the placeholder
  // left as it is.
  for (int i = 0; i < 22; ++i) names.push_back("N" + std::to_string(i) + "#{0}");
  names.push_back("Plain");
  BotBrainConfig::current().botNames = names;

  const std::string room = "ru01Kq-botbalance";
  const int32_t seed = RoomSeed(room);
  ASSERT_NE(seed, 0);
  const std::vector<std::string> first = NamesIn(room);
  // Another client of the room: its own list from the same room name.
  EXPECT_EQ(NamesIn(room), first);
  EXPECT_NE(NamesIn("ru01Zb-botbalance"), first);

  ASSERT_EQ(first.size(), names.size());
  // The number is the low 16 bits of the seed: 0x12345 would give 0x2345, that is 9029.
  const std::string number = std::to_string(seed & 0xFFFF);
  std::vector<std::string> undone;  // each entry with the number put back as the placeholder
  for (size_t i = 0; i < first.size(); ++i) {
    const bool placeholder = first[i].find("{0}") != std::string::npos;
    EXPECT_EQ(placeholder, i >= 20 && first[i] != "Plain") << i << " " << first[i];
    std::string e = first[i];
    // Searching with the "#" keeps digits of the name itself, as in N12, from being taken for the
    // number.
    if (size_t at = e.find("#" + number); !placeholder && at != std::string::npos) e.replace(at + 1, number.size(), "{0}");
    undone.push_back(e);
  }
  std::sort(undone.begin(), undone.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(undone, names);  // a reordering of the list, nothing lost
}

TEST_F(BotNames, AnEmptyListGivesNoNameAndTheResetTakesNewSettings) {
  BotBrainConfig::current().botNames = {};
  EXPECT_TRUE(NamesIn("ru01Kq").empty());
  EXPECT_EQ(BotScript::GetBotName(), "");
  BotBrainConfig::current().botNames = {"Solo"};
  EXPECT_EQ(BotScript::GetBotName(), "");  // the match's list stands until the reset
  EXPECT_EQ(NamesIn("ru01Kq"), std::vector<std::string>{"Solo"});
  EXPECT_EQ(BotScript::GetBotName(), "Solo");
  // With no clothes to choose from, each of the eight places is -1.
  EXPECT_EQ(BotScript::GenerateClothes(7, 3), "-1;-1;-1;-1;-1;-1;-1;-1");
}

}  // namespace
}  // namespace vexel
