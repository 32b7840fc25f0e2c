// The career screen's player top lists: the reading and drawing of answers
// written by hand, and the lists against the local back end through the
// client's own back-end client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/app/Localize.h"
#include "game/data/ProfileTesting.h"
#include "game/social/clans/ClanItem.h"
#include "game/social/ratings/CareerMenu.h"
#include "game/social/ratings/TopClansTab.h"
#include "game/social/ratings/Top10Item.h"
#include "game/social/ratings/TopPlayersTab.h"
#include "servers/backend/BackendTesting.h"
#include "servers/backend/ProfileRules.h"

namespace vexel::testing {
namespace {

using nlohmann::json;

// Builds the whole career menu under an inactive screen, so a test can feed answers by hand
// through OnAnswer, or activate the screen and let the lists send their own requests. Localize is
// reset on both sides of a test because its texts are shared state.
class TopLists : public ProfileFixture {
 protected:
  CareerMenu* menu = nullptr;

  void SetUp() override {
    Localize::Reset();
    LocalizeUtils::load(
        "key;text\nui_timerformatdays;{0}d {1}h {2}m\nprofileItem[24];rookie of {0}\nprofileItem[3];sniper\n");
    // An entry without a title id of its own gets title 24, "rookie of {0}", where the number is
    // the level plus one. An entry with no level thus reads "rookie of 1", while title 3 reads
    // "sniper".
    is->DefaultTitulId = 24;
    engine::SceneObject& screen = world.Spawn("Top_menuZR");
    screen.SetActive(false);
    menu = &CareerMenu::Fill(screen);
  }
  void TearDown() override { Localize::Reset(); }
  // `List` must be the component that page `i` really carries, as the pointer is dereferenced
  // unchecked: page 1 is asked for as TopPlayersTab and page 3 as TopClansTab.
  template <class List = Top10Tab>
  List& Page(size_t i) { return *menu->tab[i]->GetComponent<List>(); }
  // Each shown row as "place name value title mark", highlighted rows with a "*".
  std::vector<std::string> Rows(size_t page) {
    // Rows are read in the order of the grid's children, which is the order Invalidate created
    // them in, so the result also checks the sort.
    std::vector<std::string> out;
    engine::ui::Grid* grid = menu->tab[page]->GetComponentInChildren<engine::ui::Grid>(true);
    for (engine::Transform* t : grid->transform().children()) {
      const Top10Item* item = t->gameObject().GetComponent<Top10Item>();
      if (item == nullptr) continue;
      out.push_back(item->placeLabel->text() + " " + item->title->text() + " " + item->nnplayers->text() + " " +
                    item->titulLabel->text() + " " + item->mode->spriteName() +
                    (item->bg->spriteName() == Top10Tab::HIGHLIGHT_SPRITE_NAME ? "*" : ""));
    }
    return out;
  }
};

TEST_F(TopLists, AnswersAreSortedCutMarkedAndPlacedAsWritten) {
  // Matches the id of the "me" entries below, which makes them the player's own.
  gps->playerId = 77;
  Top10Tab& list = Page(0);
  struct Case {
    std::string data, p;
    std::vector<std::string> rows;
  } cases[] = {
      // Brackets go from names; a row without a name still counts for the own place,
      // which the own row shows when it is the last one.
      {R"([{"name":"x","exp":3},{"id":5,"name":"[TAG] Nick","exp":9,"curchar":"3;3","level":4},
           {"id":77,"name":"me","exp":"2","curchar":"8"},{"id":6,"name":"b[ob]","rating":5,"exp":99,"curchar":"1"}])",
       "\"12\"",
       {"1 TAG Nick 9 sniper miss_8", "2 bob 5 rookie of 1 miss_9", "3 x 3 rookie of 1 miss_10", "3 me 2 rookie of 1 *"}},
      // Elsewhere the own row shows its row number; only three rows get a mark.
      {R"([{"id":77,"name":"me","exp":50},{"id":1,"name":"a","exp":60},{"id":2,"name":"b","exp":10},
           {"id":3,"name":"c","exp":5}])",
       "\"place 4\"",
       {"1 a 60 rookie of 1 miss_8", "2 me 50 rookie of 1 miss_9*", "3 b 10 rookie of 1 miss_10", "4 c 5 rookie of 1 "}},
  };
  for (const Case& c : cases) {
    // `p` carries its own quotes, so it reaches the reader as JSON text and its digits have to be
    // picked out.
    list.OnAnswer(R"({"data":)" + c.data + R"(,"p":)" + c.p + "}");
    world.Step();
    EXPECT_EQ(Rows(0), c.rows) << c.data;
  }
  // In the last case the own element comes first in the data, so `_place` is 1 although "p" says
  // 4. Its row shows 2, since it is second by value and not the last row.
  EXPECT_EQ(list._place, 1);  // the own element's position

  // Of 500 players the 300 best are shown; an answer without a list changes nothing.
  std::string many = R"({"data":[)";
  // The values run from 0 to 499 in rising order, so the list has to be turned round: row 1 holds
  // 499 and row 300 holds 499 - 299 = 200. No id is 77, so no row is highlighted.
  for (int i = 0; i < 500; ++i) many += (i ? "," : "") + json{{"id", 1000 + i}, {"name", "p"}, {"exp", i}}.dump();
  list.OnAnswer(many + R"(],"p":"7"})");
  world.Step();
  auto rows = Rows(0);
  ASSERT_EQ(rows.size(), 300u);
  EXPECT_EQ(rows.front(), "1 p 499 rookie of 1 miss_8");
  EXPECT_EQ(rows.back(), "300 p 200 rookie of 1 ");
  // In turn: text that is no JSON, an array instead of an object, "data" that is no array, and no
  // "data" at all. The 300 rows of the last good answer must survive each one.
  for (const char* bad : {"", "[1,2]", R"({"data":{}})", R"({"p":"1"})"}) {
    list.OnAnswer(bad);
    world.Step();
    EXPECT_EQ(Rows(0).size(), 300u) << bad;
  }
}

TEST_F(TopLists, TheResetTimerCountsDownToTheAnswersResetAndStopsAtZero) {
  TopPlayersTab& list = Page<TopPlayersTab>(1);
  // A fixed clock at 05:00 on 1 January 2030. The first reset, at 07:09:30 on 3 January, is 2
  // days, 2 hours, 9 minutes and 30 seconds away, and the label drops the seconds.
  const auto now = std::chrono::local_days(std::chrono::year(2030) / 1 / 1) + std::chrono::hours(5);
  list.now = [now] { return now; };
  list.OnAnswer(R"({"data":[],"reset":"2030-01-03 07:09:30"})");
  EXPECT_EQ(list.timerLabel->text(), "2d 2h 9m");
  list.OnAnswer(R"({"data":[],"reset":"yesterday"})");  // an unreadable time leaves the last
  EXPECT_EQ(list.timerLabel->text(), "2d 2h 9m");
  // A reset before the clock's time must show zeros and no negative parts.
  list.OnAnswer(R"({"data":[],"reset":"2029-12-31 00:00:00"})");
  EXPECT_EQ(list.timerLabel->text(), "0d 0h 0m");
}

TEST_F(TopLists, ListsComeFromTheLocalBackEndWithTheOwnPlace) {
  // Each profile starts with the same experience, so the three players tie and their order on
  // screen is the order in which the back end lists them. The process id keeps the name apart from
  // that of a test run at the same time.
  servers::backend::testing::EditedBackend local(
      [](json& f) { f["profile"]["exp"] = servers::backend::ExpForLevel(9); }, "top-" + std::to_string(::getpid()));
  ASSERT_TRUE(local.started());
  std::vector<std::pair<int, std::string>> players;
  for (const char* uid : {"mob@first", "mob@second", "mob@third"}) {
    const auto params = local.Login(uid);
    ASSERT_TRUE(params);
    players.emplace_back(std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>());
  }
  // From here the client's requests go to the local server, so the lists show real answers and not
  // canned ones.
  backend.Answer(servers::backend::testing::ForwardTo(local.backend().server().port()));
  // The client acts as the second player, using the id and token from that login; this is why row
  // 2 is highlighted and `_place` is 2.
  gps->playerId = players[1].first;
  ss->secret_token = players[1].second;

  // Showing the screen enables its first page, whose OnEnable sends the request. The answer is
  // there only after Settle, so the rows are not read before it.
  menu->gameObject().SetActive(true);
  world.Step();
  ASSERT_EQ(menu->current(), menu->tab[0].get());
  Settle();
  EXPECT_EQ(LastForm()["mode"], "xp");
  // Computed with the back end's own rule, so the test holds if the experience table changes.
  // Level 9 shows as "rookie of 10" because the row asks for the title with the level plus one.
  const std::string value = std::to_string(servers::backend::ExpForLevel(9));
  const auto name = [&](size_t i) { return "Player" + std::to_string(players[i].first); };
  EXPECT_EQ(Rows(0), (std::vector<std::string>{"1 " + name(0) + " " + value + " rookie of 10 miss_8",
                                               "2 " + name(1) + " " + value + " rookie of 10 miss_9*",
                                               "3 " + name(2) + " " + value + " rookie of 10 miss_10"}));
  EXPECT_EQ(Page(0)._place, 2);

  // The rating page asks for its own mode; its reset has passed on the back end's clock.
  menu->toggle[1]->set_value(true);
  world.Step();
  ASSERT_EQ(menu->current(), menu->tab[1].get());
  EXPECT_FALSE(menu->tab[0]->activeSelf());
  Settle();
  EXPECT_EQ(LastForm()["mode"], "r8");
  EXPECT_EQ(Rows(1).size(), 3u);
  EXPECT_EQ(Page<TopPlayersTab>(1).timerLabel->text(), "0d 0h 0m");
}

TEST_F(TopLists, TheBestClansOfAClanWarTypeComeFromTheLocalBackEndAndKeepTheirRows) {
  servers::backend::testing::EditedBackend local(
      [](json& f) {
        f["profile"]["exp"] = servers::backend::ExpForLevel(19);
        f["profile"]["money"] = 5000;
      },
      "topclans-" + std::to_string(::getpid()));
  ASSERT_TRUE(local.started());
  // Keyed by the short name used in the test; each value is the player's id and session token,
  // which `ask` adds to a request.
  std::map<std::string, std::pair<int, std::string>> players;
  for (const char* name : {"alpha", "bravo", "charlie"}) {
    const auto params = local.Login(std::string("mob@") + name);
    ASSERT_TRUE(params);
    players[name] = {std::stoi((*params)["id"].get<std::string>()), (*params)["token"].get<std::string>()};
  }
  // Posts straight to the back end as the named player, past the client. `fields` is taken by
  // value, so adding the id, code and token leaves the caller's list alone.
  const auto ask = [&](const std::string& who, const std::string& code, servers::backend::testing::Fields fields) {
    fields.emplace_back("id", std::to_string(players[who].first));
    fields.emplace_back("requestCode", code);
    fields.emplace_back("token", players[who].second);
    // Sorted by name, so the fields go out in one fixed order however the caller listed them.
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return local.backend().Post(fields);
  };
  std::map<std::string, int> clan;
  for (const auto& [who, tag] : {std::pair<std::string, std::string>{"alpha", "AAA"}, {"bravo", "BBB"}, {"charlie", "CCC"}}) {
    const json a = json::parse(ask(who, "831", {{"home", ""}, {"minrank", "0"}, {"name", "Clan " + tag}, {"sname", tag},
                                                {"type", "1"}}), nullptr, false);
    ASSERT_TRUE(a.is_object() && a.contains("cid")) << who;
    clan[who] = a["cid"].get<int>();
  }
  // Plays one clan war from start to end report. Both reports carry the same room, and each match
  // below uses a new room name. `stats` lists a clan id and its figure in turn.
  const auto war = [&](const std::string& who, const std::string& room, const std::string& stats) {
    ask(who, "14", {{"gt", "9"}, {"room", room}});  // the match's start report
    ask(who, "15", {{"bonuses", ""}, {"crc", "36"}, {"dead", "0"}, {"deltaexp", "0"}, {"deltafrags", "3"},
                    {"deltakills", "3"}, {"deltamoney", "0"}, {"egt", "2"}, {"fullteamstat", stats}, {"game", "9"},
                    {"mission", "0"}, {"newlevel", "0"}, {"oldexp", "0"}, {"rating", "0"}, {"room", room},
                    {"timestamp", "1"}, {"win", "1"}});
  };
  const std::string A = std::to_string(clan["alpha"]), B = std::to_string(clan["bravo"]);
  // Alpha's clan gets 5 against 3 for Bravo's, and Charlie's does not play. Only Alpha's clan
  // should gain rating; Bravo's, beaten from 0, is expected to stay at 0.
  war("alpha", "w1", A + ";5;" + B + ";3");
  backend.Answer(servers::backend::testing::ForwardTo(local.backend().server().port()));
  gps->playerId = players["charlie"].first;
  ss->secret_token = players["charlie"].second;

  menu->gameObject().SetActive(true);
  world.Step();
  menu->toggle[3]->set_value(true);
  world.Step();
  Settle();
  EXPECT_EQ(LastForm()["mode"], "gt9");
  TopClansTab& list = Page<TopClansTab>(3);
  // Reads a clan's row through its id, so the checks do not depend on row order; "-" stands for a
  // clan without a usable row.
  const auto shown = [&](int id) {
    engine::SceneObject* row = list.RowOf(id);
    const ClanItem* item = row ? row->GetComponent<ClanItem>() : nullptr;
    return item ? item->_titleLabel->text() + " " + item->_ratingLabel->text() : std::string("-");
  };
  EXPECT_EQ(shown(clan["alpha"]), "[AAA] Clan AAA 15");
  EXPECT_EQ(shown(clan["bravo"]), "[BBB] Clan BBB 0");
  EXPECT_EQ(shown(clan["charlie"]), "[CCC] Clan CCC 0");
  // Kept to compare addresses after the refresh: the same object must come back, not a new one
  // with the same text.
  engine::SceneObject* alphaRow = list.RowOf(clan["alpha"]);
  engine::ui::Grid* grid = menu->tab[3]->GetComponentInChildren<engine::ui::Grid>(true);
  // Rows are created in the order of the answer and ranked only by the grid, so the check applies
  // the grid's own sorting and comparator instead of reading the first child.
  EXPECT_EQ(engine::ui::SortedChildren(grid->transform(), true, grid->sorting, grid->onCustomSort).front(),
            &alphaRow->transform());

  // Bravo wins the return match and Charlie's clan ends: the list follows, the rows stay.
  war("bravo", "w2", B + ";4;" + A + ";0");
  ask("charlie", "836", {{"cid", std::to_string(clan["charlie"])}});
  // The list is asked for only when its page is enabled, so the test goes to another page and back
  // to fetch the new state.
  menu->toggle[0]->set_value(true);
  world.Step();
  menu->toggle[3]->set_value(true);
  world.Step();
  Settle();
  EXPECT_EQ(list.RowOf(clan["alpha"]), alphaRow);
  // The clan is no longer in the answer, so its id stayed in the stale set and its entry was
  // erased along with the row.
  EXPECT_EQ(list.RowOf(clan["charlie"]), nullptr);
  EXPECT_EQ(shown(clan["bravo"]), "[BBB] Clan BBB 16");  // 0 against 15 wins a little more than 15
  // With 16 points Bravo's clan now sorts first, although its row was created for a clan rated 0:
  // the comparator reads the data bound last.
  EXPECT_EQ(engine::ui::SortedChildren(grid->transform(), true, grid->sorting, grid->onCustomSort).front(),
            &list.RowOf(clan["bravo"])->transform());
}

}  // namespace
}  // namespace vexel::testing
