#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "servers/backend/BackendTesting.h"
#include "servers/backend/CaseShelf.h"

namespace servers::backend {
namespace {

using nlohmann::json;
using testing::EditedBackend;
using testing::Fields;

// The shipped catalogue's cases: 5 a key case of collection 3 without a price,
// 10 the same collection for 300 money, 11 its rarer skins for 4 gold, 6 a box
// and 9 a case of a collection without skins. A new player holds two copies of
// case 5, 1000 money and 10 gold.
struct Openings : ::testing::Test {
  Openings(json items, const std::string& tag) : server([items](json& f) { f["profile"]["items"] = items; }, tag) {}
  EditedBackend server;
  int id = 0;
  std::string token;

  void SetUp() override {
    ASSERT_TRUE(server.started());
    std::tie(id, token) = testing::LoginPlayer(server.backend(), "mob@cases");
    ASSERT_GT(id, 0);
  }
  std::string Open(const std::string& box) {
    Fields fields{{"box_id", box}, {"id", std::to_string(id)}, {"requestCode", "910"}, {"token", token}};
    return server.backend().Post(fields);
  }
  // A new login: its parameters, whose token the next requests carry.
  json Params() {
    const json params = *server.Login("mob@cases", "c2VjcmV0LW9mLSIgKyB1aWQ=");
    token = params["token"].get<std::string>();
    return params;
  }
  json Record() { return Params()["r"]; }
};
struct Cases : Openings {
  Cases() : Openings({0, 0, 0, 2, 0, 2}, "cases") {}
};

TEST_F(Cases, EachOpeningPaysByCopyOrFillTypeAndGrantsTheDrawnSkin) {
  CaseShelf shelf;
  ASSERT_TRUE(shelf.Build(AssetsFile("catalogue/Catalogue.json")));
  struct Step {
    const char* box;
    const char* items;  // the stored items after it
    const char* money;
    const char* gold;
  } steps[] = {
      {"5", "0;0;0;2;0;1", "1000", "10"},  // an owned copy
      {"5", "0;0;0;2;0;0", "1000", "10"},  // the last copy
      {"10", "0;0;0;2;0;0", "700", "10"},  // plain fill: money
      {"11", "0;0;0;2;0;0", "700", "6"},   // gold fill: gold
  };
  std::multiset<std::string> won;
  for (const Step& s : steps) {
    const auto answer = engine::ParseJson(Open(s.box));
    ASSERT_TRUE(answer && answer->is_object()) << s.box;
    const std::string arr = answer->value("arr", std::string());
    ASSERT_TRUE(arr.starts_with("q") && arr.ends_with(";1")) << arr;
    const int64_t skin = std::stoll(arr.substr(1));
    const CaseRecord* c = shelf.Find(std::stoll(s.box));
    ASSERT_NE(c, nullptr);
    bool inside = false;
    for (const auto& list : c->contents) inside = inside || std::count(list.begin(), list.end(), skin) > 0;
    EXPECT_TRUE(inside) << "skin " << skin << " is not in case " << s.box;
    EXPECT_EQ((*answer)["money3"], std::stod(s.gold));
    const json r = Record();
    EXPECT_EQ(r[4], s.items) << s.box;
    EXPECT_EQ(r[5], s.money) << s.box;
    EXPECT_EQ(r[39], s.gold) << s.box;
    won.insert(std::to_string(skin));
  }
  // The prizes are held after a new login.
  const json wpu = Params()["wpu"];
  for (const std::string& skin : won) EXPECT_EQ(wpu.value("s" + skin, 0), static_cast<int>(won.count(skin))) << skin;
}

TEST_F(Cases, RefusalsChangeNothing) {
  const json before = Record();
  struct Case {
    const char* name;
    const char* box;
    const char* answer;
  } cases[] = {
      {"a box is not opened here", "6", "{}"},
      {"a case without skins", "9", "{}"},
      {"no item", "150", "{}"},
      {"out of range", "200", "error:field"},
      {"not a number", "x", "error:field"},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.box), c.answer) << c.name;
  // Gold for two openings of case 11, then none.
  EXPECT_TRUE(Open("11").starts_with("{\"arr\"")) << "6 gold left";
  EXPECT_TRUE(Open("11").starts_with("{\"arr\"")) << "2 gold left";
  EXPECT_EQ(Open("11"), "{}");
  const json after = Record();
  EXPECT_EQ(after[39], "2");
  EXPECT_EQ(after[5], before[5]);
}

TEST(CaseShelf, DrawsRaritiesByTheCasesChancesSkippingEmptyOnes) {
  CaseShelf shelf;
  ASSERT_TRUE(shelf.Build(AssetsFile("catalogue/Catalogue.json")));
  CaseRecord c;
  c.chanceTable = 0;  // 60 % plain, 24 % uncommon, then rarer ones
  c.contents[0] = {1, 2};
  c.contents[1] = {3};
  c.contents[9] = {4};  // secret: no chance in this table
  const double total = 60 + 24;
  struct Roll {
    double at;  // share of the roll's range
    uint32_t pick;
    int64_t skin;
  } rolls[] = {{0.0, 0, 1}, {0.0, 1, 2}, {59.9 / total, 3, 2}, {60.1 / total, 0, 3}, {0.9999, 7, 3}};
  for (const Roll& r : rolls)
    EXPECT_EQ(shelf.Draw(c, static_cast<uint32_t>(r.at * 4294967295.0), r.pick), r.skin) << r.at;
  CaseRecord onlySecret;
  onlySecret.contents[9] = {4};
  EXPECT_EQ(shelf.Draw(onlySecret, 123, 5), 4) << "chances only for rarities it lacks: any of its skins";
  EXPECT_EQ(shelf.Draw(CaseRecord{}, 0, 0), -1);
  EXPECT_FALSE(shelf.Build("/nonexistent/Catalogue.json"));
}

// A player with one kit box (8) and one supply box (6).
struct Boxes : Openings {
  Boxes() : Openings({0, 0, 0, 0, 0, 0, 1, 0, 1}, "boxes") {}
};

TEST_F(Boxes, ABoxOpensFromACopyOnlyAndGivesOneThingOfItsLines) {
  for (const char* box : {"8", "6"}) {
    const auto answer = engine::ParseJson(Open(box));
    ASSERT_TRUE(answer && answer->is_object() && answer->contains("arr")) << box;
    const std::string arr = (*answer)["arr"];
    // Kit box lines: silver, a consumable, a weapon skin; supply box: silver, clothes, a weapon skin.
    const char kind = arr.empty() ? '?' : arr[0];
    EXPECT_TRUE(std::string(box) == "8" ? std::string("$iq").find(kind) != std::string::npos
                                        : std::string("$cq").find(kind) != std::string::npos)
        << box << ": " << arr;
  }
  // Both copies are spent (a consumable prize may have raised another entry).
  const std::string items = Record()[4];
  std::vector<std::string> held;
  std::stringstream list(items);
  for (std::string n; std::getline(list, n, ';');) held.push_back(n);
  ASSERT_GE(held.size(), 9u) << items;
  EXPECT_EQ(held[6], "0") << items;
  EXPECT_EQ(held[8], "0") << items;
  EXPECT_EQ(Open("8"), "{}") << "no copy left: a box is never bought here";
}

TEST(CaseShelf, ABoxDrawsALineByWeightAndGivesSilverForAKindWithoutThings) {
  CaseShelf shelf;
  ASSERT_TRUE(shelf.Build(AssetsFile("catalogue/Catalogue.json")));
  const CaseRecord* kit = shelf.Find(8);
  ASSERT_NE(kit, nullptr);
  ASSERT_TRUE(kit->isBox);
  struct Roll {
    uint32_t roll;
    int64_t kind;
  } rolls[] = {{0, 10}, {2, 10}, {3, 3}, {4, 3}, {5, 6}, {6, 10}};  // weights 3, 2, 1
  for (const Roll& r : rolls) EXPECT_EQ(shelf.DrawBox(*kit, r.roll, 0).kind, r.kind) << r.roll;
  EXPECT_EQ(shelf.DrawBox(*kit, 0, 0).count, 100) << "plain silver";
  CaseRecord keys;
  keys.isBox = true;
  keys.box = {{10, 3, 1}};
  const BoxPrize p = shelf.DrawBox(keys, 0, 0);
  EXPECT_EQ(p.kind, 10);
  EXPECT_EQ(p.count, 400);
  EXPECT_EQ(shelf.DrawBox(CaseRecord{}, 0, 0).kind, 10);
}

}  // namespace
}  // namespace servers::backend
