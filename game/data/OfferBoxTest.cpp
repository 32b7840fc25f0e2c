/*
 * Tests the offer, pack and character parsers together with the rules that decide which packs a
 * player is shown. The Shop fixture replaces PackBox's store and clock with its own, so a test
 * steers the outcome by changing the profile p, the member now or the parsed JSON. Most of the
 * state touched is static, which is why the fixture resets the packs and the store hook around its
 * tests. Ownership changes need no new parse, since the lists are validated again on each call.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/backend/ServerScript.h"
#include "game/data/DataTesting.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/PlayerChars.h"

namespace vexel {
namespace {

using Inv = InventarType;
using nlohmann::json;

class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    PackBox::packs.reset();
    // This store sells every pack except 404, which stands for a product the store does not know.
    PackBox::moneyNameForPack = [](int id) -> std::optional<std::string> {
      return id == 404 ? std::nullopt : std::optional<std::string>("$0.99");
    };
    // The clock reads the member through this, so a test moves PackBox's time just by changing
    // now.
    PackBox::now = [this] { return now; };
  }
  void TearDown() override {
    PackBox::moneyNameForPack = nullptr;
    PackBox::packs.reset();
  }
  // The default price is 99 because a price of 20 alone puts a pack into the first black market
  // group. A null "other" means no flags.
  static json Pack(int id, int type, std::string value, int price = 99, json other = nullptr, int order = 0) {
    return json{{"id", id}, {"type", type}, {"value", value}, {"price", price}, {"icon", nullptr},
                {"other", other}, {"order", order}};
  }
  std::vector<int> Ids(const std::vector<PackBox::Pack>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(p->id);
    return out;
  }
  // 15 January 2027, 08:00 UTC; the offer dates below are measured against it.
  std::int64_t now = 1'800'000'000;
  testing::Profile p;
};

TEST_F(Shop, OffersOfEveryKind) {
  PackBox::parse(json::array({Pack(15, 1, "w3;1;i2;5;k1;1")}));
  OfferBox::init(json::array({
      {{"type", 1}, {"id", 7}, {"expire", "2027-01-15 12:00:00"}, {"params", "w12=0.7,i3,x1=2"}},
      {{"type", 2}, {"id", "8"}, {"expire", "2026-01-01"}, {"params", "b2,b5"}},
      {{"type", 3}, {"id", 9}, {"expire", "2027-01-15"}, {"params", "x"}},
      {{"type", 4}, {"id", 10}, {"expire", "2027-01-15"}, {"params", "15;199;5"}},
      {{"type", 0}, {"id", 11}, {"expire", "2027-01-15"}, {"params", nullptr}},
  }),
                 now);
  // All five stay although the bank offer ended in 2026: reading does not drop expired offers.
  ASSERT_EQ(OfferBox::_list.size(), 5u);
  auto discount = OfferBox::find<OfferDiscount>();
  ASSERT_NE(discount, nullptr);
  // "x1=2" leaves no entry, as its letter is neither w nor i.
  EXPECT_EQ(discount->list, (std::vector<FastInventar>{FastInventar(Inv::weapons, 12), FastInventar(Inv::items, 3)}));
  EXPECT_FLOAT_EQ(OfferBox::weapons[12], 0.7f);
  EXPECT_FLOAT_EQ(OfferBox::items[3], 0.5f);
  // From 08:00 to 12:00 on the same day.
  EXPECT_EQ(discount->expireSeconds, 4 * 3600);
  // The count of 99 has no effect; a discount only compares the kind.
  EXPECT_TRUE(discount->contains(3, 99));
  EXPECT_EQ(OfferBox::find<OfferBank>()->list, (std::vector<int>{2, 5}));
  EXPECT_FLOAT_EQ(OfferBox::bank[5], 1.0f);
  EXPECT_LT(OfferBox::find<OfferBank>()->expireSeconds, 0);
  ASSERT_NE(OfferBox::special.at("drop").TryGet<int32_t>(), nullptr);
  EXPECT_EQ(*OfferBox::special.at("drop").TryGet<int32_t>(), 2);
  auto pack = OfferBox::find<OfferPack>();
  EXPECT_EQ(pack->pack_id, 15);
  EXPECT_EQ(pack->price, (std::array<int, 2>{199, 5}));
  // The pack has three entries with quantities 1, 5 and 1, so 3 passes and 4 fails: entries are
  // counted, not the seven pieces.
  EXPECT_TRUE(pack->contains(-1, 3));
  EXPECT_FALSE(pack->contains(-1, 4));
  EXPECT_TRUE(pack->contains(4, 1));

  // Validation: the discount goes once its first weapon is owned; kind 0 always stays.
  EXPECT_EQ(OfferBox::list(true).size(), 5u);
  // Weapon 12 leads the discount and weapon 3 leads pack 15, so owning both removes two of the
  // five offers, whatever else they hold.
  p.gps->inventarWeapons.Set(12, 1);
  p.gps->inventarWeapons.Set(3, 1);
  const auto valid = OfferBox::list(true);
  EXPECT_EQ(valid.size(), 3u);  // bank, drop and the base offer
  EXPECT_EQ(OfferBox::find<OfferDrop>()->type, 3);
}

TEST_F(Shop, MalformedOffersAreLoggedAndSkipped) {
  engine::LogCapture log;
  // Only the third element yields an offer. Its bad date is logged but tolerated, "wx" has no
  // number, "i4=abc" has no factor, and "w6=0.25" survives.
  OfferBox::init(json::array({{{"type", 9}, {"expire", "2027-01-15"}, {"params", nullptr}},
                              {{"type", "x"}},
                              {{"type", 1}, {"expire", "soon"}, {"params", "wx=1,i4=abc,w6=0.25"}},
                              "not an object"}),
                 now);
  ASSERT_EQ(OfferBox::_list.size(), 1u);
  EXPECT_EQ(OfferBox::find<OfferDiscount>()->list, (std::vector<FastInventar>{FastInventar(Inv::weapons, 6)}));
  for (const char* line : {"\"type\" is no kind of offer", "\"type\" is no integer", "\"expire\" is no date",
                           "\"wx=1\"", "\"i4=abc\"", "no object"})
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, line)) << line;
  // An object in place of the array empties the list left by the call above.
  OfferBox::init(json::object(), now);
  EXPECT_TRUE(OfferBox::_list.empty());
}

TEST_F(Shop, PacksParseAndList) {
  engine::LogCapture log;
  PackBox::parse(json::array({
      Pack(1, 0, "w7;1", 99, "f0;g0", 5),
      Pack(2, 0, "w7;1;i2;3", 99, nullptr, 9),
      Pack(3, 2, "i1;1", 300),           // sets item 1's gold price
      Pack(4, 1, "", 10),                // no things: never listed
      Pack(404, 1, "i1;2"),              // the store does not sell it
      {{"id", 5}, {"price", "x"}, {"value", "w1;y"}, {"type", nullptr}, {"icon", "ico"}, {"other", nullptr}},
  }));
  // Parsing keeps all six, including the pack without things and the one with a bad price and
  // count; the sifting happens in list.
  ASSERT_EQ(PackBox::packs->size(), 6u);
  const PackInfo& first = *PackBox::FindPack(1);
  EXPECT_TRUE(first.feature);
  EXPECT_TRUE(first.isSpecial);
  EXPECT_EQ(p.gps->inventarItemPrice1[1], PriceValue(300, true));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"price\" is no integer"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"value\" holds a count"));
  // An unknown id gives an empty pack with id 0, not null.
  EXPECT_EQ(PackBox::FindPack(77)->id, 0);
  EXPECT_EQ(PackBox::FindPackOfItem(FastInventar(Inv::weapons, 1))->id, 3);  // kinds are not compared

  const std::vector<int> def{0}, all{1};
  EXPECT_EQ(Ids(PackBox::list(&def, true)), (std::vector<int>{2, 1}));  // by order, highest first
  EXPECT_EQ(Ids(PackBox::list(&all, false)), std::vector<int>{});      // pack 4 is empty, 404 not sold
  // Packs 1, 2, 3 and 404 remain; 4 and 5 hold no items, the latter because its only count was
  // unreadable.
  EXPECT_EQ(Ids(PackBox::list(nullptr, false)).size(), 4u);            // without kinds the store is not asked
  // Weapon 7 comes first in both packs, so the items in pack 2 do not save it.
  p.gps->inventarWeapons.Set(7, 1);
  EXPECT_TRUE(PackBox::list(&def, true).empty());
  PackBox::moneyNameForPack = nullptr;
  EXPECT_TRUE(PackBox::list(&def, false).empty());
  // list gives this warning once per process, so its first occurrence has to fall inside this
  // capture.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no store is installed"));
}

TEST_F(Shop, StarterAndGunsOffers) {
  PackBox::parse(json::array({Pack(1, 128, "w9;1"), Pack(2, 3, "w0;1;i1;1"), Pack(3, 3, "s1;1")}));
  const std::vector<int> starter{128}, guns{3};
  p.gps->registerTime = 1483228800;  // 1 January 2017: the clock starts at 27 February 2018
  EXPECT_TRUE(PackBox::list(&starter, true).empty());
  // The end time is written while the list above is validated, so list has to run before this
  // check.
  EXPECT_EQ(PackBox::FindPack(1)->ExpireTime, PackBox::STARTER_MINTIME + 48 * 3600);
  // 14 of the 48 hours are used up, which leaves 34.
  p.gps->registerTime = static_cast<double>(now - 14 * 3600);  // yesterday
  ASSERT_EQ(Ids(PackBox::list(&starter, true)), std::vector<int>{1});
  // The offer still holds at the exact end second, so the extra second is what closes it.
  now += 34 * 3600 + 1;  // a second past 48 hours
  EXPECT_TRUE(PackBox::list(&starter, true).empty());

  EXPECT_EQ(Ids(PackBox::list(&guns, true)), (std::vector<int>{2, 3}));
  // Pack 2 leads with number 0, which is refused above level 9.
  p.gps->playerLevelIndex = 9;  // level 10
  EXPECT_EQ(Ids(PackBox::list(&guns, true)), std::vector<int>{3});
  // These three fields together make the battle pass count as bought. That removes pack 3, whose
  // first thing is special item 1, while the level still holds back pack 2.
  p.gps->nextBP = static_cast<double>(now + 86400);
  p.gps->daysBP = 30;
  p.gps->inventarSpecItems[1] = static_cast<int>(now);
  EXPECT_TRUE(p.gps->IsBattlepassBought());
  EXPECT_TRUE(PackBox::list(&guns, true).empty());
}

TEST_F(Shop, BlackMarketPicksByServerDate) {
  const int melee = p.skinId("Knife_Urban");
  const int stat1 = WeaponSkins::GetStattrackSkinId(p.skinId("AR7_Urban"));
  const int stat2 = WeaponSkins::GetStattrackSkinId(p.skinId("P9_Urban"));
  auto q = [](int id) { return "q" + std::to_string(id) + ";1"; };
  // Pack 1 goes into the first group by its price of 20, pack 2 is melee, 3 and 4 are StatTrak,
  // and 5 to 7 form the rest.
  PackBox::parse(json::array({Pack(1, 1, q(p.skinId("AR7_Gold")), 20), Pack(2, 1, q(melee)), Pack(3, 1, q(stat1)),
                              Pack(4, 1, q(stat2)), Pack(5, 1, "w3;1"), Pack(6, 1, "w4;1"), Pack(7, 1, "w6;1")}));
  auto& ss = p.world.Spawn("server").AddComponent<ServerScript>();
  ss.SetServerTime(1'800'000'000, engine::Time::realtimeSinceStartup());  // 15 January 2027, 08:00 UTC
  const std::vector<int> picks = Ids(PackBox::SelectBlackMarketPacks());
  ASSERT_EQ(picks.size(), 6u);
  EXPECT_EQ(picks[0], 1);
  EXPECT_EQ(picks[1], 2);
  // Both packs of a two-pack group are always taken, but the shuffle decides their order, so they
  // are compared as a set.
  EXPECT_EQ(std::set<int>(picks.begin() + 2, picks.begin() + 4), (std::set<int>{3, 4}));
  // Two neighbouring places among three packs cannot be the same pack.
  EXPECT_NE(picks[4], picks[5]);
  for (int id : {picks[4], picks[5]}) EXPECT_TRUE(id >= 5 && id <= 7);
  // The device clock does not matter; the same server day gives the same picks.
  now += 10 * 86400;
  EXPECT_EQ(Ids(PackBox::SelectBlackMarketPacks()), picks);
  ss.SetServerTime(1'800'000'000 + 86400, engine::Time::realtimeSinceStartup());
  const std::vector<int> tomorrow = Ids(PackBox::SelectBlackMarketPacks());
  // Only the number is checked, as another day may happen to pick the same packs.
  EXPECT_EQ(tomorrow.size(), 6u);
  // An empty group picks nothing instead of dividing by zero.
  PackBox::parse(json::array({Pack(5, 1, "w3;1")}));
  // Three groups are empty, and the last has one pack for two places, so the pick wraps round and
  // repeats it.
  EXPECT_EQ(Ids(PackBox::SelectBlackMarketPacks()), (std::vector<int>{5, 5}));
}

TEST(PlayerChars, ClothesPerCharacterAndTheBottleWeapon) {
  testing::Profile p;
  GameParamsScript& gps = *p.gps;
  // Owning this skin is what lets clothes number 1 through in the first slot below; the 0 and the
  // unreadable "x" are expected to end as -1.
  gps.WeaponsSkinsCount.Set(p.is->dressItems[1]->SkinDescObj->id, 1);  // the beret is owned
  engine::LogCapture log;
  PlayerChars::parse(json::array({{{"char", 0}, {"curclothes", "1;0;x"}},
                                  {{"char", -1}, {"curclothes", "1;1"}},
                                  {{"char", 40}, {"curclothes", "1"}}}));
  EXPECT_EQ(gps.playerCharConfig[0].clothes, (std::vector<int>{1, -1, -1, -1, -1, -1, -1, -1}));
  EXPECT_TRUE(log.Contains("no character 40"));
  EXPECT_EQ(PlayerChars::ValidateCharSkin(0, 2), 2);
  EXPECT_EQ(PlayerChars::ValidateCharSkin(0, 3), 0);
  EXPECT_FALSE(gps.IsWeaponOwned(60));
  p.is->chars[1]->setPerk = CharPerk::weaponBottle;
  gps.playerHasSkins[3] = 1;
  // An empty array is enough: the parse itself grants weapon 60 once the perk and the skin entry
  // are set.
  PlayerChars::parse(json::array());
  EXPECT_TRUE(gps.IsWeaponOwned(60));
}

}  // namespace
}  // namespace vexel
