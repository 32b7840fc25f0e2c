// The player's published keys: only changes go out, a teamless player keeps
// saying so, a rejoining player takes its counters back, and copies read.
#include <gtest/gtest.h>

#include "engine/value/Value.h"
#include "game/player/PlayerProperties.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::Value;

// Plays the owner's side against a table that stands for the room: send, merge, then compare
// again.
TEST(PlayerProperties, TheSecondCallSendsNothingButATeamlessPlayerResendsT) {
  PlayerFacts facts;
  facts.team = 1;
  facts.points = 20;
  // The array is rebuilt by each PublishedKeys call, so the second comparison must go by content.
  facts.fastInventory = {5, 0, 16};
  Hashtable room;  // what the player's properties hold after each send
  const Hashtable first = ChangedKeys(PublishedKeys(facts), room);
  // Against an empty table all ten published keys count as changed.
  EXPECT_EQ(first.size(), 10u);
  room.Merge(first);
  EXPECT_EQ(ChangedKeys(PublishedKeys(facts), room).size(), 0u) << "equal arrays are equal";

  facts.points = 21;
  const Hashtable changed = ChangedKeys(PublishedKeys(facts), room);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed.Get(Value("@p")), Value(int32_t{21}));

  PlayerFacts teamless;
  Hashtable props;
  // The default team is -1, so "t" is published as null and cannot be stored below.
  Hashtable sent = ChangedKeys(PublishedKeys(teamless), props);
  for (const auto& [k, v] : sent)
    if (!v.IsNull()) props.Set(k, v);  // a null removes the key
  sent = ChangedKeys(PublishedKeys(teamless), props);
  // The other nine keys now match; "t" is still missing from the table and is therefore sent
  // again.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent.Get(Value("t")).IsNull());
}

TEST(PlayerProperties, ARejoiningPlayerTakesItsCountersAndTeamBack) {
  Hashtable own{{Value("@p"), Value(int32_t{50})}, {Value("@f"), Value(int32_t{4})},
                {Value("@d"), Value(int32_t{2})},  {Value("@k"), Value(int32_t{3})},
                {Value("@h"), Value(int32_t{1})},  {Value("t"), Value(int32_t{1})}};
  PlayerFacts back;
  ASSERT_TRUE(RestoreCounters(own, back));
  EXPECT_EQ(back.points, 50);
  EXPECT_EQ(back.frags, 4);
  EXPECT_EQ(back.deadTimes, 2);
  EXPECT_EQ(back.kills, 3);
  EXPECT_EQ(back.fragsHelp, 1);
  EXPECT_EQ(back.team, 1);
  PlayerFacts fresh;
  // The other counters stay in the table, which shows that "@p" alone decides.
  own.Remove(Value("@p"));
  EXPECT_FALSE(RestoreCounters(own, fresh)) << "a first join";
  EXPECT_EQ(fresh.frags, 0);
}

TEST(PlayerProperties, CopiesReadTheirKeysAndSkipOtherKinds) {
  PlayerFacts facts;
  facts.playerClothes = "old";
  // One table mixes a good key, a key that needs a missing partner, and a key of the wrong type.
  Hashtable clothesAlone{{Value("@c"), Value(std::string("1;2"))}, {Value("l"), Value(int16_t{12})},
                         {Value("@f"), Value(std::string("7"))}};
  ReadFacts read = ReadPlayerKeys(clothesAlone, facts);
  EXPECT_FALSE(read.dress);
  EXPECT_EQ(facts.playerClothes, "old") << "clothes only come with the skin";
  EXPECT_EQ(facts.levelIndex, 12);
  EXPECT_EQ(facts.frags, 0) << "a text where a number belongs";

  // The same facts are read into again, so the clothes still hold "old" and the missing "@c" has
  // something to clear.
  Hashtable dress{{Value("@s"), Value(int32_t{3})}, {Value("t"), Value()}, {Value("@a"), Value(std::string("4;9"))}};
  read = ReadPlayerKeys(dress, facts);
  EXPECT_TRUE(read.dress);
  EXPECT_FALSE(read.teamSet) << "a t without value keeps the team";
  EXPECT_EQ(facts.playerSkin, 3);
  EXPECT_EQ(facts.playerClothes, "");
  // The default of 1 is not used, because the text is not empty.
  EXPECT_EQ(AvaIdOf(facts.profileCustom, 1), 4);
  EXPECT_EQ(TitulIdOf(facts.profileCustom), 9);
}

TEST(PlayerProperties, AProfileTextWithoutTitleAndAMissingRatingReadZero) {
  EXPECT_EQ(TitulIdOf("7"), 0);
  EXPECT_EQ(TitulIdOf(""), 0);
  // The second field exists but is no number.
  EXPECT_EQ(TitulIdOf("7;x"), 0);
  // An empty text gives the caller's default rather than 0.
  EXPECT_EQ(AvaIdOf("", 3), 3);
  EXPECT_EQ(RatingOf(Hashtable{}), 0);
  EXPECT_EQ(RatingOf(Hashtable{{Value("r0"), Value(int16_t{1200})}}), 1200);
  // The rating must be a 16-bit number; the same 1200 in 32 bits is skipped.
  EXPECT_EQ(RatingOf(Hashtable{{Value("r0"), Value(int32_t{1200})}}), 0) << "another kind";
}

}  // namespace
}  // namespace vexel
