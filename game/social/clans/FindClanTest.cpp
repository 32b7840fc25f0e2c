/*
 * Checks the clan screens without a back end by handing answer texts straight to the handlers and
 * reading the resulting state. The cases cover the cleaning and checking of the create form, the
 * answers to founding and join requests, and the paging and reuse of list rows. Clans live in the
 * registry data::Clans, which is shared between tests, so tests that fill it reset it at the end.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/data/DataTesting.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollBar.h"
#include "game/social/clans/ClanItem.h"
#include "game/social/clans/ClansListTab.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/MyClanDialog.h"

namespace vexel {
namespace {

using nlohmann::json;

// A list answer of `count` clans with the ids from `from`.
std::string ClanList(int from, int count) {
  // Gives ids from `from` to from + count - 1, so ClanList(200, 3) holds clans 200, 201 and 202.
  json items = json::array();
  for (int i = from; i < from + count; ++i)
    items.push_back({{"id", i}, {"name", "c"}, {"sname", "t"}, {"players", 1}, {"level", 0}, {"frags", 0},
                     {"kills", 0}, {"owner", 1}, {"minrank", 0}});
  return json{{"items", items}}.dump();
}

TEST(MyClanDialog, TypingCleansTagsNamesAndDescriptions) {
  // Tags keep plain letters and digits; the dash, the underscore and the accented letter, two
  // bytes in UTF-8, are dropped.
  EXPECT_EQ(MyClanDialog::CleanTag("a-b_c9\xC3\xA9"), "abc9");
  // A pair of blanks becomes one in a single pass, so three blanks leave two, and a blank at the
  // very start goes.
  struct Case {
    const char* typed;
    const char* cleaned;
  } cases[] = {
      {" Wolf  pack!", "Wolf pack"},
      {"  two", " two"},  // only the first blank goes
      {"\xD0\x92\xD0\xBE\xD0\xBB\xD0\xBA 7", "\xD0\x92\xD0\xBE\xD0\xBB\xD0\xBA 7"},  // letters of any script
      {"a[b]c\xF0\x9F\x98\x80", "abc"},
      {"x   y", "x  y"},  // each pair once
  };
  for (const Case& c : cases) EXPECT_EQ(MyClanDialog::CleanText(c.typed), c.cleaned) << c.typed;
}

TEST(MyClanDialog, TheFirstFailedCheckIsTheOneShown) {
  data::Clans::Reset();
  // Registers a clan with the tag TKN, for the busy-tag rows to collide with.
  data::Clans::parse(json::parse(R"([{"id": 1, "name": "Taken", "sname": "TKN", "players": 1, "level": 0,
      "frags": 0, "kills": 0, "owner": 2, "minrank": 0}])"));
  using F = MyClanDialog::Form;
  // Each failing row passes the checks of the rows above it, which pins their order. The first row
  // also has a tag that is too short, yet reports the money. Money equal to the price is enough,
  // "tkn" collides with "TKN" whatever the case, and the editing row passes with no money at all.
  struct Case {
    F form;
    std::optional<std::string> error;
  } cases[] = {
      {{true, 100, 2500, "A", "Name", "", "", true}, "no_money"},
      {{true, 2500, 2500, "A", "Wolves", "", "", true}, "ui_minclantaglength"},
      {{true, 2500, 2500, "WL", "Wolf ", "", "", true}, "ui_minclannamelength"},
      {{true, 2500, 2500, "tkn", "Wolves", "", "", true}, "ui_tagbusy"},
      {{false, 0, 2500, "tkn", "Wolves", "", "TKN", true}, std::nullopt},  // editing keeps its own tag
      {{true, 2500, 2500, "WLF", "Wolves", "", "", false}, "clan_url_default"},
      {{true, 2500, 2500, "WLF", "Wolves", "", "", true}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MyClanDialog::Check(c.form), c.error) << c.form.tag << " " << c.form.name;
  data::Clans::Reset();
}

TEST(FindClanMenu, FoundingAnswers) {
  vexel::testing::Profile p;
  Localize::Reset();
  // Distinct texts let each row tell which of the three messages was shown.
  Localize::ui_tagbusy = "tag busy";
  Localize::no_money = "no money";
  Localize::clan_fail_new = "failed";
  auto& menu = FindClanMenu::Fill(p.world.Spawn("findclan_menu"));
  struct Case {
    const char* answer;
    const char* message;  // the box shown, none when founded
    int money;
  } cases[] = {
      {R"({"r": 0, "err": 2})", "tag busy", 3000},
      {R"({"r": "0", "err": "1"})", "no money", 3000},
      {R"({"r": 0, "err": 7})", "failed", 3000},
      {R"({"r": 1})", "failed", 3000},
      {R"({"r": 1, "cid": "x"})", "failed", 3000},
      {"not json", "failed", 3000},
      {R"({"r": "2", "cid": 8, "name": "N", "sname": "S", "type": "1", "home": "h"})", nullptr, 3000},
      {R"({"r": "1", "cid": 9, "name": "N", "sname": "S", "type": "x", "home": "h"})", nullptr, 500},
  };
  for (const Case& c : cases) {
    // Clan and balance are set back for each row, so a clan founded or money spent by one row
    // can't decide the next.
    p.gps->set_clan(nullptr);
    p.gps->playerMoney = 3000;
    engine::LogCapture log;
    menu.onCreated(c.answer);
    if (c.message != nullptr) {
      // The message box is looked for as a warning in the captured log, which starts anew for each
      // row.
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.message)) << c.answer;
      EXPECT_EQ(p.gps->clan(), nullptr) << c.answer;
    } else {
      // An assertion that stops the test, since the next line reads through the pointer.
      ASSERT_NE(p.gps->clan(), nullptr) << c.answer;
      EXPECT_EQ(p.gps->clan()->owner, p.gps->playerId);
    }
    EXPECT_EQ(p.gps->playerMoney, c.money) << c.answer;
  }
  // Reads the clan left by the last row, whose type is "x"; that row has to stay last.
  EXPECT_EQ(p.gps->clan()->clanType, 0);  // a type that is no number
  Localize::Reset();
  data::Clans::Reset();
}

TEST(FindClanMenu, TheJoinRequestCheck) {
  vexel::testing::Profile p;
  auto& menu = FindClanMenu::Fill(p.world.Spawn("findclan_menu"));
  const std::string clan = R"({"id": 4, "name": "C", "sname": "CC", "players": 1, "level": 0, "frags": 0,
      "kills": 0, "owner": 2, "minrank": 0})";
  // Type 0 is a request still open: the clan is remembered and the player stays without one.
  menu.onCheckReq(R"({"clan": )" + clan + R"(, "type": 0})");
  ASSERT_NE(p.gps->RequestedClan.Info, nullptr);
  EXPECT_EQ(p.gps->RequestedClan.Info->id, 4);
  EXPECT_TRUE(p.gps->RequestedClan.Info->isRequestMembership());
  menu.onCheckReq("1");
  EXPECT_EQ(p.gps->RequestedClan.Info, nullptr);
  // The steps build on each other: the acceptance is tried first with a clan, where it must change
  // nothing, then without one, where clan 4 is taken.
  auto own = std::make_shared<data::ClanInfo>();
  p.gps->set_clan(own);
  menu.onCheckReq(R"({"clan": )" + clan + R"(, "type": 1})");
  EXPECT_EQ(p.gps->clan(), own);  // already in a clan: nothing changes
  p.gps->set_clan(nullptr);
  menu.onCheckReq(R"({"clan": )" + clan + R"(, "type": 1})");
  ASSERT_NE(p.gps->clan(), nullptr);
  EXPECT_EQ(p.gps->clan()->id, 4);
  data::Clans::Reset();
}

TEST(ClansListTab, PagesOfAHundredAndRowsKeptByClan) {
  engine::testing::World world;
  auto& tab = world.Spawn("clans").AddComponent<ClansListTab>();
  tab.grid = &world.Spawn("grid");
  const auto list = ClanList;
  tab.onLoaded(list(1, 250));
  EXPECT_EQ(tab.ShownRows().size(), 100u);
  // Just short of the end no page is added; the bar has to reach 1.
  tab.onScroll(0.99f);
  EXPECT_EQ(tab.ShownRows().size(), 100u);
  tab.onScroll(1.0f);
  EXPECT_EQ(tab.ShownRows().size(), 200u);
  tab.onScroll(1.0f);
  EXPECT_EQ(tab.ShownRows().size(), 250u);
  tab.onScroll(1.0f);
  // The limit goes 100, 200, 300 and then stays, as 300 already covers the 250 clans.
  EXPECT_EQ(tab.visibleLimit, 300);  // no more rows than clans
  EXPECT_EQ(tab.ShownRows().size(), 250u);
  std::vector<engine::SceneObject*> before = tab.ShownRows();
  tab.onLoaded(list(200, 100));  // 200 to 250 stay, the others go
  int kept = 0;
  // Rows are compared by address, so this counts objects that were reused, not rows that look
  // alike.
  for (engine::SceneObject* row : tab.ShownRows()) kept += std::count(before.begin(), before.end(), row);
  // Ids 200 to 250 are in both lists, which makes 250 - 200 + 1 = 51.
  EXPECT_EQ(kept, 51);
  data::Clans::Reset();
}

TEST(FindClanMenu, TheListsScrollBarPagesAtItsEndAndRowsStandInAnswerOrder) {
  vexel::testing::Profile p;
  FindClanMenu& menu = FindClanMenu::Fill(p.world.Spawn("findclan_menu"));
  ClansListTab& tab = *menu.clansTab;
  auto* bar = menu.gameObject().transform().Find("scrollbar")->gameObject().GetComponent<engine::ui::ScrollBar>();
  ASSERT_NE(bar, nullptr);
  // Goes through the bar built by Fill, so the link from bar to list is tested too, unlike the
  // direct onScroll calls above.
  tab.onLoaded(ClanList(1, 250));
  bar->set_value(0.5f);
  EXPECT_EQ(tab.ShownRows().size(), 100u);
  // The second page brings in clan 200 as the last row. That row has to move from the bottom to
  // the top when the next list begins with it.
  bar->set_value(1.0f);
  EXPECT_EQ(tab.ShownRows().size(), 200u);
  // A new list: the kept row of clan 200 is now the first, at the grid's top.
  tab.onLoaded(ClanList(200, 3));
  std::map<int, float> heights;
  for (engine::SceneObject* row : tab.ShownRows())
    heights[row->GetComponent<ClanItem>()->id] = row->transform().localPosition().y;
  // Keyed by clan id, so three entries also mean three different clans. It must hold before the
  // lookups below, since operator[] would add a missing id with height 0.
  ASSERT_EQ(heights.size(), 3u);
  EXPECT_GT(heights[200], heights[201]);
  EXPECT_GT(heights[201], heights[202]);
  data::Clans::Reset();
}

}  // namespace
}  // namespace vexel
