/*
 * Checks the clan-war widgets and the start of a clan-war search. The row and page tests need only
 * a bare world: wars are made by hand, bound to rows and read back from labels, colours and
 * positions. The search and countdown tests run on a squad client whose back end answers the
 * members' statistics and whose server clock is set by hand, because the time of day picks the
 * mode. Their order matters: the clock, then the squad with its statistics loaded, then the call
 * under test, whose result is read from the log, the squad messages and the started process.
 */
#include "game/social/clans/ClanWar.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerScript.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/play/PlayTesting.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {
namespace {

using data::ClanWar;

// Ratings and the other clan's id derive from `id`, so data of a wrong war shows up: War(1, ...)
// has the ratings 1001 and 901 and the other clan 71. The default rival name ends in a space,
// which a row must show unchanged.
std::shared_ptr<ClanWar> War(int id, int s0, int s1, int gt, std::string rivals = "[B] Bravo ") {
  auto w = std::make_shared<ClanWar>();
  w->id = id;
  w->s0 = s0;
  w->s1 = s1;
  w->r0 = 1000 + id;
  w->r1 = 900 + id;
  w->gametypeIndex = gt;
  w->otherClan = 70 + id;
  w->rivals = std::move(rivals);
  return w;
}

std::string Text(const engine::Ref<engine::ui::Label>& label) { return label ? label->text() : "<none>"; }

TEST(ClanWarItem, ARowShowsBothSidesTheScoreAndTheModeOfItsClanWarType) {
  engine::testing::World world;
  auto& assets = world.Spawn("assets8").AddComponent<AssetsScript8>();
  // Each texture is named after its index, so the name tells which entry the row picked. The icon
  // sits one below the type: type 9 shows m8 and type 19 shows m18.
  for (int i = 0; i < 20; ++i) assets.modeIcon.push_back(std::make_shared<engine::Texture>("m" + std::to_string(i), 1, 1));
  Vexel::ASS8 = engine::Ref<AssetsScript8>(&assets);
  // The mode names, unlike the icons, are indexed by the type itself; a row that reads a
  // neighbouring entry shows "?".
  Localize::gameTypeStr = std::vector<std::string>(20, "?");
  (*Localize::gameTypeStr)[9] = "Clan bomb";
  (*Localize::gameTypeStr)[19] = "Clan blitz";
  ClanWarTab tab;
  engine::SceneObject& row = *engine::Instantiate(*ClanWarTab::RowTemplate());
  auto& item = *row.GetComponent<ClanWarItem>();
  struct Case {
    int s0, s1, gt;
    bool firstWon, secondWon;
    const char* score;
    const char* mode;
    const char* icon;
  } cases[] = {
      {5, 3, 9, true, false, "5 - 3", "Clan bomb", "m8"},
      {1, 4, 19, false, true, "1 - 4", "Clan blitz", "m18"},  // the base mode's icon: teams blitz
      {2, 2, 9, false, false, "2 - 2", "Clan bomb", "m8"},    // a draw is lost on both sides
  };
  // One row is bound again for every case, so a colour, score or icon left over from the case
  // before would fail the next one.
  for (const Case& c : cases) {
    item.Bind(War(1, c.s0, c.s1, c.gt), "[A] Alpha");
    EXPECT_EQ(Text(item.scoreLabel), c.score);
    EXPECT_EQ(Text(item.nameLabel1), "[A] Alpha");
    EXPECT_EQ(Text(item.nameLabel2), "[B] Bravo ");
    EXPECT_EQ(Text(item.ratingLabel1), "1001");
    EXPECT_EQ(Text(item.ratingLabel2), "901");
    EXPECT_EQ(item.winLoseSprite1->color(), c.firstWon ? item.winColor : item.loseColor) << c.score;
    EXPECT_EQ(item.winLoseSprite2->color(), c.secondWon ? item.winColor : item.loseColor) << c.score;
    EXPECT_EQ(Text(item._gameTypeLabel), c.mode);
    ASSERT_TRUE(item._gameTypeTexture->mainTexture());
    EXPECT_EQ(item._gameTypeTexture->mainTexture()->name(), c.icon);
  }
  // Both are statics that outlive this test's world, and the holder they refer to does not.
  Vexel::ASS8 = {};
  Localize::Reset();
}

TEST(ClanWarTab, RowsAreKeptPerWarAndStackedDownwards) {
  engine::testing::World world;
  engine::SceneObject& page = world.Spawn("wars");
  auto& tab = page.AddComponent<ClanWarTab>();
  tab.container = &world.Spawn("grid").AddComponent<engine::ui::Grid>();
  tab.itemTemplate = ClanWarTab::RowTemplate();
  tab.clan = std::make_shared<data::ClanInfo>();
  tab.clan->name = "Alpha";
  tab.clan->shortName = "A";
  // The three wars carry the ids 0, 1 and 2, so 0 has to work as a row key like any other id.
  tab.set_items({War(0, 1, 0, 9), War(1, 0, 1, 19), War(2, 3, 3, 9)});
  const std::vector<engine::SceneObject*> first = tab.ShownRows();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]->transform().localPosition().y, 0.0f);
  // The template's rows are 40 high and the gap is 5, so the third row lies at -2 * 45 = -90.
  EXPECT_EQ(first[2]->transform().localPosition().y, -2.0f * (40 + ClanWarTab::kRowGap));
  EXPECT_EQ(Text(first[1]->GetComponent<ClanWarItem>()->nameLabel1), "[A] Alpha");

  // Fewer wars: the rows of the wars still listed are the same objects, the rest hidden.
  tab.set_items({War(0, 1, 0, 9), War(1, 0, 1, 19)});
  // These wars are newly made objects with the old ids. Equal row pointers therefore prove that
  // rows are matched by war id and not by the address of the war.
  EXPECT_EQ(tab.ShownRows(), (std::vector<engine::SceneObject*>{first[0], first[1]}));
  EXPECT_FALSE(first[2]->activeSelf());
  // The row of war 2 is hidden but stays a child of the container, so the count remains 3.
  EXPECT_EQ(tab.container->transform().childCount(), 3);
  tab.set_items({});
  EXPECT_TRUE(tab.ShownRows().empty());
}

// A squad master's client with a back end that answers the members' statistics
// (each member's clan) and the server clock set to a fixed time of day.
class ClanWarStart : public play::testing::PlayClient {
 protected:
  testing::Backend backend;
  ServerScript* ss = nullptr;
  // Players 1 to 6 belong to clan 5, the player's own, and 7 to clan 8. Looking up an unlisted id
  // inserts it with clan 0.
  std::map<int, int> clanOf{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 8}};
  std::shared_ptr<data::ClanInfo> clan;
  HomeMenu* home = nullptr;
  SquadPanel* panel = nullptr;
  MyClanMenu* screen = nullptr;

  void SetUp() override {
    PlayClient::SetUp();
    InstallBackendLinks();
    engine::SceneObject& root = net.world.Spawn("server");
    ss = &root.AddComponent<ServerScript>();
    ss->phpServer = backend.Url("/game/");
    ss->phpSecret = "a2d3f7e647b1c9540c8293958d869c45";
    // The id is read from the player state through a callback, so it follows a later change such
    // as Me(1) in Squad.
    ss->playerIdSource = [this] { return gps->playerId; };
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      httplib::Params form;
      httplib::detail::parse_query_text(req.body, form);
      // One handler serves all members by echoing the requested "oid"; a request without it is
      // answered as player 0.
      const auto oid = form.find("oid");
      const int id = oid == form.end() ? 0 : std::atoi(oid->second.c_str());
      res.set_content(nlohmann::json{{"data", {{"id", std::to_string(id)}, {"clan", clanOf[id]}, {"clanName", "C"}}}}.dump(),
                      "text/plain");
    });
    LocalizeUtils::load("key;en\nuI_startclanerror;at least {0}\nuI_cwerrormaxsquadplayers;at most {0}\n");
    clan = std::make_shared<data::ClanInfo>();
    clan->id = 5;
    clan->name = "Alpha";
    // The interned pointer replaces the local one, so the player state and the tests hold what the
    // clan store returned.
    clan = data::Clans::internClan(clan);
    gps->set_clan(clan);
    gps->clanWarConfig._teamMinCount = {{GameType::clanwarBomb, 2}, {GameType::clanwarBlitz, 2}};
    At(40 * 60);  // 00:40 UTC: between wars, the next one bomb
    engine::SceneObject& homeObject = net.world.Spawn("home");
    homeObject.SetActive(false);
    home = &homeObject.AddComponent<HomeMenu>();
    HomeMenu::Instance = engine::Ref<HomeMenu>(home);
    engine::SceneObject& tab = net.world.Spawn("myclan_menu");
    tab.SetActive(false);
    screen = &ClanMenu::Fill<MyClanMenu>(tab);
  }
  void TearDown() override {
    // The menu instance, the clan store and the texts are statics and would leak into the next
    // test; they are cleared before the base takes the client down.
    HomeMenu::Instance = {};
    data::Clans::Reset();
    Localize::Reset();
    PlayClient::TearDown();
  }
  // The server clock at `seconds` after a midnight UTC.
  void At(int seconds) { ss->SetServerTime(1766880000.0 + seconds, engine::Time::realtimeSinceStartup()); }
  // Joins a squad of `members` (the own id 1 first) with `master`, the members' statistics loaded.
  void Squad(std::vector<int> members, int master = 1) {
    Me(1);
    MainMenu::SquadCode = "ABCDEFG";
    MainMenu::squadMasterId = master;
    // Ids are added to those already in the slot, so a test that builds a second squad must clear
    // chat.members first.
    for (int m : members) chat.members[SquadPanel::kSlot].push_back(std::to_string(m));
    engine::SceneObject& object = net.world.Spawn("squad_panel");
    panel = &SquadPanel::Build(object);
    home->squadPanel = &object;
    SquadPanel::SquadMembers();  // asks for the members' statistics
    engine::Http& http = net.world.world().GetSystem<engine::Http>();
    // Each round lets the active requests finish, then steps the client so that it can take the
    // answers and send what is still queued. Without this the search would be checked against
    // clans not yet loaded. The limit of 200 rounds ends the loop if the queue never empties.
    for (int i = 0; i < 200 && (ss->queuedCount() > 0 || ss->waitingForAnswer || http.activeCount() > 0); ++i) {
      engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; });
      Step();
    }
  }
  // The refusals come from the two texts loaded in SetUp with {0} filled in: "at least {0}" with
  // the minimum 2 is looked for as "for: at least 2".
  bool Told(const std::string& text) { return log.Contains(engine::LogLevel::Warning, "for: " + text); }
};

TEST_F(ClanWarStart, OnlyTheMasterOfASquadOfTheClanWithinTheModesLimitsStartsTheSearch) {
  // Each case breaks one condition only. Six members of clan 5 are too many but otherwise fit,
  // while {1, 2, 7} has enough players and fails on the clan of 7. A wrong master or a foreign
  // member is refused with the minimum text, although the count itself is high enough.
  struct Case {
    const char* what;
    std::vector<int> members;
    int master;
    const char* refusal;
  } cases[] = {
      {"one member", {1}, 1, "at least 2"},
      {"not the master", {1, 2}, 2, "at least 2"},
      {"one past the team size", {1, 2, 3, 4, 5, 6}, 1, "at most 5"},
      {"a member of another clan", {1, 2, 7}, 1, "at least 2"},
  };
  for (const Case& c : cases) {
    Squad(c.members, c.master);
    // Cleared after the squad is built, so neither the loading nor the case before can supply the
    // expected warning.
    log.Clear();
    screen->onOpenWar();
    EXPECT_TRUE(Told(c.refusal)) << c.what;
    EXPECT_TRUE(chat.sent.empty()) << c.what;
    EXPECT_EQ(Process(), "") << c.what;
    chat.members.clear();
    panel->gameObject().SetActive(false);
  }
  // The master id is still set here; only the missing squad code makes this a player without a
  // squad.
  MainMenu::SquadCode.reset();
  log.Clear();
  screen->onOpenWar();
  EXPECT_TRUE(Told("at least 2")) << "without a squad";
}

TEST_F(ClanWarStart, TheSearchTellsTheSquadTheModeTheRoomAndACancel) {
  Squad({1, 2, 3, 4, 5});  // exactly the team size of clan bomb
  screen->onOpenWar();
  // The mode goes out as soon as the search starts, before there is a room to name.
  ASSERT_EQ(chat.sent.size(), 1u);
  EXPECT_EQ(chat.sent[0].slot, 2);
  EXPECT_EQ(chat.sent[0].command, "fakePlay");
  EXPECT_EQ(chat.sent[0].argument, "9");
  ASSERT_EQ(Process(), "_NewMatchMake");
  EXPECT_EQ(manager->processArguments()[2].AsInteger().value_or(0), 5);   // the squad's size
  EXPECT_EQ(manager->processArguments()[3].AsInteger().value_or(0), -1);  // no rating limit
  // Called by hand in place of a finished search; the room name must reach the squad unchanged.
  screen->cbDone("Sroom1");
  EXPECT_EQ(chat.Last(2, "play"), "Sroom1");
  manager->CancelPopup();
  EXPECT_EQ(chat.Last(2, "reset"), "1");

  // The type follows the slot: bomb at 6:01, blitz at 0:10 (a team of 3).
  chat.sent.clear();
  At(6 * 3600 + 60);
  chat.members.clear();
  Squad({1, 2, 3});
  screen->onOpenWar();
  EXPECT_EQ(chat.Last(2, "fakePlay"), "9");
  At(10 * 60);
  chat.sent.clear();
  // The running search is ended first, so the second onOpenWar starts from an idle manager.
  manager->EndAllActivity(false);
  screen->onOpenWar();
  EXPECT_EQ(chat.Last(2, "fakePlay"), "19");
}

TEST_F(ClanWarStart, AClanWarTypeMissingFromTheSettingsSendsNothing) {
  Squad({1, 2, 3});
  // Emptied after the squad is loaded, so the squad itself is valid and the missing entry is the
  // only obstacle. It must not count as a minimum of zero.
  gps->clanWarConfig._teamMinCount.clear();
  screen->onOpenWar();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no minimal players count for the clan-war type 9"));
  EXPECT_TRUE(chat.sent.empty());
  EXPECT_EQ(Process(), "");
}

TEST_F(ClanWarStart, TheCountdownShowsTheLabelsOfTheSquadOrOfTheMenu) {
  engine::SceneObject& object = net.world.Spawn("timer");
  // Kept inactive so that the explicit onOpen below draws the widget, after each case has set its
  // clan, squad and clock.
  object.SetActive(false);
  ClanWarTimer& timer = ClanWarTimer::Fill(object);
  const auto shown = [](const auto& widget) { return widget && widget->gameObject().activeSelf(); };
  // At 0:10 the running war has 20 minutes left, so it ends at 0:30. At 0:40 the next one is
  // 5:20:00 away, so it starts at 6:00. A squad moves the countdown to the squad labels, but
  // without a clan no countdown is shown at all.
  struct Case {
    const char* what;
    bool clan, squad;
    int at;
    bool clanNote, on, off, squadOn, squadOff;
    const char* time;
  } cases[] = {
      {"no clan", false, false, 10 * 60, true, false, false, false, false, ""},
      {"a war runs", true, false, 10 * 60, true, true, false, false, false, "0:20:00"},
      {"between wars", true, false, 40 * 60, true, false, true, false, false, "5:20:00"},
      {"in a squad", true, true, 40 * 60, false, false, false, false, true, "5:20:00"},
      {"a squad without a clan", false, true, 40 * 60, true, false, false, false, false, ""},
  };
  // The same timer passes through all cases, so each redraw must also hide what the former one
  // showed.
  for (const Case& c : cases) {
    gps->set_clan(c.clan ? clan : nullptr);
    if (c.squad) MainMenu::SquadCode = "ABCDEFG";
    else MainMenu::SquadCode.reset();
    At(c.at);
    timer.onOpen();
    EXPECT_EQ(shown(timer.clanLabel), c.clanNote) << c.what;
    EXPECT_EQ(shown(timer.timerClanWarOn), c.on) << c.what;
    EXPECT_EQ(shown(timer.timerClanWarOff), c.off) << c.what;
    EXPECT_EQ(shown(timer._squadTimerClanWarOn), c.squadOn) << c.what;
    EXPECT_EQ(shown(timer._squadTimerClanWarOff), c.squadOff) << c.what;
    EXPECT_EQ(shown(timer._noClanSprite), !c.clan) << c.what;
    EXPECT_EQ(shown(timer._gameTypeTexture), c.clan) << c.what;
    if (*c.time) {
      EXPECT_EQ(Text(c.squad ? timer._squadTimerClanWarOff : c.on ? timer.timerClanWarOn : timer.timerClanWarOff), c.time)
          << c.what;
    }
    // The last case follows one with a clan, so it passes only if losing the clan stops the
    // repeated redraw.
    EXPECT_EQ(timer.repeating(), c.clan) << c.what;
  }
}

}  // namespace
}  // namespace vexel
