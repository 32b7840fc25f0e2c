// The end of a match on the battle UI the builder makes: the result card and
// its animation, the kill banner, the revive offer, and the end-of-battle
// menu's pages and adverts, through clicks, the adverts stand-in and the
// local back end on 127.0.0.1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/backend/BackendLinks.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/platform/XADS.h"
#include "game/data/RatingConfigObj.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/ItemDescObj.h"
#include "game/data/MissionBox.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/frame/PageScrollList.h"
#include "game/ui/battle/EndBattleProgress.h"
#include "game/ui/battle/PlayerProgress.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/ScreensTesting.h"
#include "game/ui/battle/UiBattleLinks.h"
#include "game/ui/frame/MenuTesting.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

struct AdsPlatform : testing::FakePlatform {
  bool IsAdsEnabled() const override { return true; }
};

class EndOfMatch : public ::testing::Test, public testing::ScreensWorld {
 protected:
  EndOfMatch() {
    // A small text table: the header line, then one key and its text per line. The expected titles
    // in the tests come from here.
    LocalizeUtils::load(
        "lang\nui_endbattleplace;Place {0}\nui_endbattlewin;Victory\nui_endbattlelose;Defeat\nui_endbattledraw;Draw\n"
        "tab_wave;Wave\nplayer_level;Level \nui_nextlevelitems;Items of level {0}\n");
    InstallBattleLinks();  // the prizes the back end sends go to the battle's gift list
    InstallUiBattleLinks();
    InstallBackendLinks();
    // The adverts and the analytics keep static state, so what an earlier test left is cleared
    // before this one starts.
    sdk::ads::Mediation::Reset();
    sdk::Analytics::Clear();
    XADS::Reset();
    oh->adUnitIdRewardedAndroid = "rewarded-unit";
    world.Spawn("Platform").AddComponent<AdsPlatform>();
    ss = &world.Spawn("backend").AddComponent<ServerScript>();
    ss->phpServer = backend.Url("/game/");
    ss->playerIdSource = [] { return 1001; };
    // Request 1502 gets cardsAnswer and other requests get "5". The string is read when the
    // request arrives, so a test can set it after this constructor.
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body.find("requestCode=1502") != std::string::npos ? cardsAnswer : "5", "text/plain");
    });
    EndBattleCells& cells = EndBattleCells::links();
    // The card visuals are replaced by recorders. drawn keeps the card's name with its prize type
    // and turned keeps the order of rotation.
    cells.drawCardPrize = [this](engine::SceneObject& card, const FastInventarCnt& prize) {
      drawn.push_back(card.name() + ":" + std::to_string(static_cast<int>(prize.fi.Type)));
    };
    cells.rotateCard = [this](engine::SceneObject& card) { turned.push_back(card.name()); };
    gps->deltaVideoTime = 0;
    world.Step();
  }
  ~EndOfMatch() override {
    // The recorders capture this fixture, so they must not stay in the static links once it is
    // gone.
    EndBattleCells::links() = {};
    XADS::Reset();
  }

  EndScreen& end() { return *Plex2UI::Find<EndScreen>(EndScreen::kName); }
  EndBattleMenu& menu() { return *Plex2UI::Find<EndBattleMenu>(EndBattleMenu::kName); }
  bool Click(std::string_view name) { return engine::ui::testing::Click(world, ui->gameObject(), name); }
  // Loads a rewarded advert and answers the load at once. Call it before the step that needs a
  // ready advert; the returned object then shows which placement was used and lets the test close
  // it.
  sdk::ads::Ad& Rewarded() {
    XADS::LoadAds(XADS::AdvertisementType::Rewarded);
    sdk::ads::Ad& ad = *XADS::RewardedADS()->RewardedAd;
    ad.AnswerLoad(true);
    return ad;
  }
  static EndGameStats Stats(GameType type, EndGameType result) {
    EndGameStats s;
    s.gameType = type;
    s.endGameType = result;
    // The place is 0-based, so these stats stand for third place.
    s.win = result == EndGameType::win ? 1 : 0;
    s.place = 2;
    return s;
  }
  // Lets requests finish and then steps the world so that their results are handled, until the
  // condition holds. The limit of 200 rounds makes a missing answer fail the test rather than hang
  // it.
  void Pump(const std::function<bool()>& done) {
    engine::Http& http = world.world().GetSystem<engine::Http>();
    for (int i = 0; i < 200 && !done(); ++i) {
      engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; });
      world.Step();
    }
  }
  std::vector<std::string> Requests(const std::string& code) {
    std::vector<std::string> out;
    for (const auto& hit : backend.Hits("POST"))
      if (hit.body.find("requestCode=" + code) != std::string::npos) out.push_back(hit.body);
    return out;
  }
  // Collects the value "t" of each "spin" event in order; a value that is not an integer appears
  // as -1.
  static std::vector<int> Spins() {
    std::vector<int> out;
    for (const auto& e : sdk::Analytics::events())
      if (e.name == "spin") out.push_back(static_cast<int>(e.values.at("t").AsInteger().value_or(-1)));
    return out;
  }

  testing::Backend backend;
  ServerScript* ss = nullptr;
  std::string cardsAnswer = R"({"gift":";0;;0;;0;$;15;$;15"})";
  std::vector<std::string> drawn, turned;
};

TEST_F(EndOfMatch, TheResultPicksTheCardAndShowsThePlaceOrTheTeamScores) {
  // Different scores show that the label takes them in order. The last two teams do not appear in
  // the text.
  bcs->_teamScore = {3, 5, 0, 0};
  struct Case {
    GameType type;
    EndGameType result;
    const char* card;
    const char* title;   // nullptr: the card's own title
    const char* points;  // nullptr: hidden
  };
  // An exit and a network error have no card of their own and must fall back to the draw card. The
  // shooter rows expect a place whatever the result.
  const Case cases[] = {
      {GameType::shooter, EndGameType::exit, "draw", "Place 3", nullptr},
      {GameType::shooter, EndGameType::netError, "draw", "Place 3", nullptr},
      {GameType::shooter, EndGameType::win, "win", "Place 3", nullptr},
      {GameType::teams, EndGameType::lose, "lose", nullptr, "3 - 5"},
      {GameType::teams, EndGameType::draw, "draw", nullptr, "3 - 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.card) + " " + std::to_string(static_cast<int>(c.type)));
    end().Open(Stats(c.type, c.result), 10, "");
    // Looks at all three cards, since exactly the expected one may be active.
    engine::SceneObject* shown = nullptr;
    for (auto [name, o] : {std::pair{"win", end().winScreen.get()}, std::pair{"lose", end().loseScreen.get()},
                           std::pair{"draw", end().drawScreen.get()}}) {
      EXPECT_EQ(o->activeSelf(), std::string(name) == c.card) << name;
      if (std::string(name) == c.card) shown = o;
    }
    ASSERT_NE(shown, nullptr);
    engine::SceneObject& card = *shown;
    auto* title = card.transform().Find("title")->gameObject().GetComponent<engine::ui::Label>();
    auto* points = card.transform().Find("points")->gameObject().GetComponent<engine::ui::Label>();
    if (c.title) {
      EXPECT_EQ(title->text(), c.title);
    }
    if (c.points) {
      EXPECT_TRUE(points->gameObject().activeSelf());
      EXPECT_EQ(points->text(), c.points);
    } else {
      EXPECT_FALSE(points->gameObject().activeSelf());
    }
    end().gameObject().SetActive(false);
    // A shooter result hides the points label of its card. It is turned on again here so that a
    // later case using the same card starts fresh.
    points->gameObject().SetActive(true);
  }
}

TEST_F(EndOfMatch, TheMenuOpensWhenTheCardHasPlayedAndAMissionLeavesInstead) {
  // Goes in through the battle's link and not through Open, so the wiring between the battle and
  // its UI is tested too.
  BattleControllerScript::links().endBattleShowScore(Stats(GameType::shooter, EndGameType::win), 10, "");
  EXPECT_TRUE(end().gameObject().activeSelf());
  // The card's clip lasts 2 seconds: at 1.8 it is still playing, and at 2.2 the menu has taken
  // over.
  world.StepSeconds(1.8);
  EXPECT_FALSE(menu().gameObject().activeSelf()) << "the card still plays";
  world.StepSeconds(0.4);
  EXPECT_FALSE(end().gameObject().activeSelf());
  EXPECT_TRUE(menu().gameObject().activeSelf());
  EXPECT_EQ(menu().endGameStats().gameType, GameType::shooter);

  // An own character is needed, because its removal is the sign that the battle was left.
  Own();
  menu().gameObject().SetActive(false);
  // A mission has no result pages: after the card's two seconds the menu must still be closed.
  EndBattleMenu::ShowScore(Stats(GameType::mission, EndGameType::win), 10, "");
  world.StepSeconds(2.2);
  EXPECT_FALSE(menu().gameObject().activeSelf());
  EXPECT_FALSE(bcs->ps) << "the battle is left: the own character goes";
}

TEST_F(EndOfMatch, ASecondKillRestartsTheBanner) {
  KillBanner& banner = *hud->killBanner;
  auto* panel = banner.gameObject().GetComponent<engine::ui::Panel>();
  // The first kill comes from the battle: the own character kills another.
  PlayerScript& me = Own();
  PlayerScript& bob = Other("Bob", 2, 1);
  // Naming the own character as the killer is what brings up the banner with the victim's name.
  bcs->ShowFrag(&me, &bob, 0, false);
  world.StepSeconds(1.0);
  EXPECT_FLOAT_EQ(panel->alpha(), 1) << "faded in";
  EXPECT_EQ(banner._nameLabel->text(), "Bob");
  // Checks both halves of the clean-up: the colour and bold tags go, and the letters between them
  // join up to "Carl".
  banner.ShowKillBanner("[ff0000]Ca[-][b]rl", 5, 0, 4);
  // Read before the next frame, so this is the restart itself and not yet the new fade.
  EXPECT_EQ(panel->alpha(), 0);
  EXPECT_EQ(banner._nameLabel->text(), "Carl") << "the victim's markup is not shown";
  EXPECT_EQ(banner._avaSprite->spriteName(), "5");
  // By now 3.4 seconds have passed since the first kill. Had its deadline of 2.5 seconds still
  // counted, the banner would be gone.
  world.StepSeconds(2.4);
  EXPECT_FLOAT_EQ(panel->alpha(), 1) << "2.5 s from the second kill";
  // At 2.9 seconds the deadline has passed by 0.4, time enough for the ten frames of fading out.
  world.StepSeconds(0.5);
  EXPECT_EQ(panel->alpha(), 0);
}

TEST_F(EndOfMatch, TheBattleMenuShowsThePlayedMissionsTask) {
  // These texts are indexed by mission type, and the expected one is the plain "exit".
  Localize::MissionType = std::vector<std::string>{"", "exit", "hold {0}"};
  data::MissionDesc reach, other;
  reach.id = 7;
  reach.type = data::MissionType::reachTheExit;
  other.id = 8;
  other.type = data::MissionType::holdNSeconds;
  // The played mission is stored second, so taking the first entry or using the id as an index
  // would not find it.
  data::MissionBox::missions = {other, reach};
  TempMap map;
  map.missionId = 7;
  oh->tempMap = map;
  Object("menu").SetActive(true);
  world.Step();
  EXPECT_TRUE(Shown("missionPause"));
  EXPECT_EQ(Object("missionPause").GetComponent<MissionPause>()->mission->text(), "exit");
  // Both the mission list and these texts are static and would otherwise reach the next test.
  data::MissionBox::missions.clear();
  Localize::MissionType.reset();
}

TEST_F(EndOfMatch, AWatchedReviveAdvertRevivesAndASkippedOneLeaves) {
  Own();
  bcs->gameType = GameType::mission;
  // The watched case comes first because it expects no recorded ending, and the skipped case then
  // records one.
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    // The offer comes after the match has ended, so each round starts from that state. A revival
    // has to bring the process back to the game.
    bcs->set_gameProcess(GameProcess::end);
    BattleControllerScript::links().openReviveMenu();
    ASSERT_TRUE(Shown(ReviveMenu::kName));
    sdk::ads::Ad& ad = Rewarded();
    ASSERT_TRUE(Click("revivePlay"));
    ASSERT_EQ(ad.shows().back(), "ad_on_revive");
    if (watched) {
      // Closing with true stands for a video watched to its end.
      ad.Close(true);
      EXPECT_EQ(bcs->process(), GameProcess::game);
      EXPECT_FALSE(bcs->endedAs.has_value());
    } else {
      // The SDK's skip, which the stand-in leaves to the test.
      XADS::RewardedADS()->_showOptions->resultCallback(ShowResult::Skipped);
      // A skipped video must end the match the same way as the close button.
      EXPECT_EQ(bcs->endedAs, EndGameType::exit);
    }
    EXPECT_FALSE(Shown(ReviveMenu::kName));
  }
}

TEST_F(EndOfMatch, ThePagesTitlesAndTheLevelPagesTime) {
  struct Case {
    GameType type;
    EndGameType result;
    int wave;
    const char* title;
  };
  // A lost survival match is titled with the wave reached, while a won one uses the ordinary
  // result title even though a wave is given.
  const Case cases[] = {{GameType::survival, EndGameType::lose, 4, "Wave 4"},
                        {GameType::survival, EndGameType::win, 4, "Victory"},
                        {GameType::shooter, EndGameType::draw, 0, "Draw"}};
  for (const Case& c : cases) {
    EndGameStats s = Stats(c.type, c.result);
    // The wave travels as the first custom property of the stats.
    s.customProps = std::vector<engine::Value>{engine::Value(c.wave)};
    menu().Open(s, 0, "");
    world.Step();
    auto& scores = *Object("scoresPage").GetComponent<EndBattlePageScores>();
    EXPECT_EQ(scores.titleLabel->text(), c.title);
    // Each page works once, on its first showing: a fresh menu for the next result.
    engine::Object::Destroy(&menu().gameObject());
    world.Step();
    BuildEndBattleMenu(ui->gameObject());
  }

  // No experience: the level page's bar takes 1 s.
  menu().Open(Stats(GameType::shooter, EndGameType::win), 0, "");
  world.Step();
  ASSERT_TRUE(Click("okButton"));
  auto& level = *Object("levelPage").GetComponent<EndBattlePageLevel>();
  EXPECT_TRUE(level.gameObject().activeSelf());
  EXPECT_EQ(level.yourLevelLabel->text(), "Level 1");
  // The two steps lie on either side of the one second: 0.9 is still running and 1.1 is done.
  world.StepSeconds(0.9);
  EXPECT_FALSE(level.finished);
  world.StepSeconds(0.2);
  EXPECT_TRUE(level.finished);
}

TEST_F(EndOfMatch, TheLevelPageListsWhatTheLevelsJustReachedUnlock) {
  // Levels 3 to 5 (0-based 2 to 4) reached: what needs 4 or 5 is listed, hidden records are not.
  is->itemDesc.clear();
  // Each tuple is an id, the level needed and whether the record is hidden. The needs run from 3
  // to 6 so that both edges of the reached range are tested.
  for (auto [id, need, hidden] : {std::tuple{0, 3, false}, std::tuple{1, 4, false}, std::tuple{2, 5, true},
                                  std::tuple{3, 5, false}, std::tuple{4, 6, false}}) {
    auto item = std::make_shared<ItemDescObj>();
    item->id = id;
    item->needLevel = need;
    item->Hidden = hidden;
    is->itemDesc.push_back(item);
  }
  for (size_t i = 0; i < is->weaponParams.size(); ++i) {
    is->weaponParams[i]->id = static_cast<int>(i);
    is->weaponParams[i]->_needLevel = 3 + static_cast<int>(i);  // 3, 4, 5
  }
  is->weaponParams[2]->hidden = true;
  EndGameStats s = Stats(GameType::shooter, EndGameType::win);
  // The stats are 0-based while needLevel counts from 1: 2 to 4 here means that level 3 was
  // already held and levels 4 and 5 are new.
  s.playerLevel = 2;
  s.newLevel = 4;
  menu().Open(s, 0, "");
  world.Step();
  ASSERT_TRUE(Click("okButton"));
  auto& level = *Object("levelPage").GetComponent<EndBattlePageLevel>();
  std::vector<std::string> listed;
  for (engine::Transform* child : level.bonusesContainer->transform().children()) {
    listed.push_back(child->gameObject().name());
    EXPECT_TRUE(child->gameObject().GetComponent<ItemDescIcon>()->countAsTitle);
  }
  // Item 0 needs the level already held, item 2 is hidden and item 4 needs level 6. Of the
  // weapons, 0 needs level 3 and 2 is hidden, which leaves weapon 1. Items come before weapons.
  EXPECT_EQ(listed, (std::vector<std::string>{"item1", "item3", "weapon1"}));
  // Laid out on one page of the paged list, a cell's width apart.
  EXPECT_EQ(level.bonusesContainer->numPages(), 1);
  const auto& cells = level.bonusesContainer->transform().children();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_FLOAT_EQ(cells[1]->localPosition().x - cells[0]->localPosition().x, level.bonusesContainer->w);
  EXPECT_FLOAT_EQ(cells[2]->localPosition().x - cells[1]->localPosition().x, level.bonusesContainer->w);
  EXPECT_TRUE(level.newLevel->activeSelf()) << "a level-up shows the new level at once";
  EXPECT_FALSE(level.actualLevel->activeSelf());
}

TEST_F(EndOfMatch, OnePageAloneHidesOk) {
  // Saved before the menu opens, since the menu is expected to show the chat of the match just
  // played.
  bcs->SaveMessage("Bob: well played");
  EndBattleMenu& m = menu();
  // The pages and their toggles are cut down together so that the two lists still match.
  m.pages = {m.pages.back()};
  m._pageToggles = {m._pageToggles.back()};
  m.Open(Stats(GameType::shooter, EndGameType::win), 0, "");
  world.Step();
  // With a single page there is nothing for OK to move on to, so the cards button takes its place.
  EXPECT_FALSE(m.okButton->gameObject().activeSelf());
  EXPECT_TRUE(m.cardsButton->gameObject().activeSelf());
  EXPECT_NE(m.chat->textLabel->text().find("Bob: well played"), std::string::npos) << "the match's chat";
}

TEST_F(EndOfMatch, TheCardsSpinOnceAndTheCardAdvertFillsTheLockedOnes) {
  EndGameStats s = Stats(GameType::shooter, EndGameType::win);
  // Experience above zero is one of the conditions for the card advert checked further down.
  s.deltaExp = 40;
  menu().Open(s, 0, "");
  world.Step();
  // OK moves one page forward, so three clicks lead past the level and progress pages to the
  // cards, the fourth page.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click("okButton"));
  auto& cards = *Object("cardsPage").GetComponent<EndBattlePageCards>();
  world.StepSeconds(0.2);
  EXPECT_TRUE(Spins().empty()) << "no gifts yet: every card locked";
  for (const EndBattleCard& c : cards._cards) EXPECT_TRUE(c.lockSprite->activeSelf());
  // Five gifts with the last two empty: three cards can be opened and two stay locked.
  bcs->endGameGift = FastInventar::ParseMultiple("$;10;$;10;$;10;;0;;0", true);
  world.Step();
  // The recorded value is the number of unlocked cards. The drawing still covers all five.
  EXPECT_EQ(Spins(), std::vector<int>{3});
  EXPECT_EQ(drawn.size(), 5u);
  // Away and back: the page sets up anew, the spin is not counted again.
  ASSERT_TRUE(Click("pageToggle0"));
  ASSERT_TRUE(Click("pageToggle3"));
  world.Step();
  EXPECT_EQ(Spins(), std::vector<int>{3});

  ASSERT_TRUE(Click("cardsButton"));
  // Long enough for the three open cards to turn one after another; the two locked ones must not.
  world.StepSeconds(1.6);
  EXPECT_EQ(turned, (std::vector<std::string>{"card0", "card1", "card2"}));
  EXPECT_TRUE(menu()._exitButton->gameObject().activeSelf());
  ASSERT_TRUE(cards._cardsAdvButton->gameObject().activeSelf()) << "two locked and experience gained";
  // The back end hands this string out with the match. The request made after the advert must send
  // it back unchanged as "gift".
  gps->extraCardsStr = "cards-77";
  sdk::ads::Ad& ad = Rewarded();
  ASSERT_TRUE(Click("cardsAdvButton"));
  EXPECT_EQ(ad.shows().back(), "end_battle_open_all_cards");
  ad.Close(true);
  // The button goes as soon as the video is finished, before the back end has answered.
  EXPECT_FALSE(cards._cardsAdvButton->gameObject().activeSelf());
  Pump([&] { return turned.size() == 5; });
  // The extra time would bring out a card turned twice or a second request, which the exact counts
  // below would catch.
  world.StepSeconds(1.2);
  ASSERT_EQ(Requests("1502").size(), 1u);
  EXPECT_NE(Requests("1502")[0].find("gift=cards-77"), std::string::npos);
  EXPECT_EQ(turned, (std::vector<std::string>{"card0", "card1", "card2", "card3", "card4"}));
  EXPECT_FALSE(cards._cards[4].lockSprite->activeSelf());
  // The last card began locked and empty, so a money prize on it can only have come from the
  // answer.
  EXPECT_EQ(cards._cards[4].prize.fi.Type, InventarType::money);
}

TEST_F(EndOfMatch, AStalledCardSetUpIsRevivedAfterThirtySeconds) {
  menu().Open(Stats(GameType::shooter, EndGameType::win), 0, "");
  world.Step();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click("okButton"));
  auto& cards = *Object("cardsPage").GetComponent<EndBattlePageCards>();
  world.Step();
  // Stops the page's routines before the gifts arrive, so nothing but the watchdog can finish the
  // set-up.
  cards.StopAllRoutines();  // the engine stopped stepping the set-up
  bcs->endGameGift = FastInventar::ParseMultiple("$;10;$;10;$;10;;0;;0", true);
  world.StepSeconds(5);
  EXPECT_TRUE(Spins().empty()) << "stalled";
  // Together with the 5 seconds above this makes 31, just past the thirty-second limit.
  world.StepSeconds(26);
  EXPECT_EQ(Spins(), std::vector<int>{3}) << "the watchdog ran it again";
}

TEST_F(EndOfMatch, TheMoneyAdvertPaysTheMatchsMoneyAgainThenLeaves) {
  EndGameStats s = Stats(GameType::shooter, EndGameType::win);
  // The amount the advert pays again; it must appear unchanged as "gold" in the request.
  s.deltaMoney = 120;
  menu().Open(s, 0, "");
  world.Step();
  // Gives the battle an own character, so that the last check can see it go.
  Own();
  sdk::ads::Ad& ad = Rewarded();
  ASSERT_TRUE(Click("rewardButton"));
  EXPECT_EQ(ad.shows().back(), "end_battle_x2");
  ad.Close(true);
  // The request leaves after the video has closed, so the test waits for it to reach the back end.
  Pump([&] { return !Requests("6").empty(); });
  ASSERT_EQ(Requests("6").size(), 1u);
  EXPECT_NE(Requests("6")[0].find("gold=120"), std::string::npos) << Requests("6")[0];
  EXPECT_NE(Requests("6")[0].find("cs=0"), std::string::npos);
  EXPECT_FALSE(bcs->ps) << "the battle is left";
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The progress page, the menu's third: a fresh menu for each result.
class ProgressPage : public EndOfMatch {
 protected:
  // Gives the three weapons experience counters, ids equal to their index and one common group,
  // which fixes the "assault" part of the marker path.
  ProgressPage() {
    gps->weaponExp.Init(3);
    for (auto& w : is->weaponParams) w->weaponGroup = WeaponGroup::assault;
    for (size_t i = 0; i < is->weaponParams.size(); ++i) is->weaponParams[i]->id = static_cast<int>(i);
  }
  // Leads to the page by two OK clicks. The returned reference belongs to the current menu and
  // ends with the next call, which destroys that menu.
  EndBattlePageSpins& Open(const EndGameStats& s) {
    if (Plex2UI::Find<EndBattleMenu>(EndBattleMenu::kName)->gameObject().activeSelf()) {
      engine::Object::Destroy(&menu().gameObject());
      // The destroyed menu goes with this step. It must be gone before the new one is built, as
      // the helpers find the menu by name.
      world.Step();
      BuildEndBattleMenu(ui->gameObject());
    }
    menu().Open(s, 0, "");
    world.Step();
    EXPECT_TRUE(Click("okButton"));
    EXPECT_TRUE(Click("okButton"));
    return *Object("progressPage").GetComponent<EndBattlePageSpins>();
  }
  // The weapon cells the page's grid shows, in order.
  static std::vector<int> Rows(EndBattlePageSpins& page) {
    std::vector<int> out;
    for (WeaponItem* cell : ShownRows<WeaponItem>(*page.weaponGrid)) out.push_back(cell->weaponId);
    return out;
  }
};

TEST_F(ProgressPage, TheRatingCountsBothWaysAndTheRankFollows) {
  RatingConfigObj::GametypeRatingLimits bomb;
  bomb.GameType = GameType::bomb;
  // Silver starts at 100 and gold at 200; the last part of the test crosses the edge between them.
  bomb.RatingLimits = {{100, RatingType::silver}, {200, RatingType::gold}};
  bomb.Top100Threshold = 5000;
  gps->RatingConfig.RatingLimitsContainer = {bomb};
  // The source is static and captures this test's parameters, so it is reset at the end.
  RatingConfigObj::SetSource([this] { return &gps->RatingConfig; });
  LocalizeUtils::load("lang\nRankName[0];Bronze\nRankName[1];Silver\nRankName[2];Gold\nRankName[3];Top\n");
  struct Case {
    int from, change;
    const char *start, *end;
    int colour;  // element of the page's rating colours
  };
  // The cases are a loss, a gain and a loss larger than the rating. In the last one 5 - 10 stops
  // at 0 while the text still shows the full -10.
  const Case cases[] = {{1000, -7, "1000(0)MMR", "993(-7)MMR", 1},
                        {1000, 12, "1000(0)MMR", "1012(+12)MMR", 0},
                        {5, -10, "5(0)MMR", "0(-10)MMR", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    EndGameStats s = Stats(GameType::bomb, EndGameType::win);
    s.oldRating = c.from;
    s.deltaRating = c.change;
    EndBattlePageSpins& page = Open(s);
    EXPECT_TRUE(page._rankProgress.panel->activeSelf());
    EXPECT_EQ(page._rankProgress.RatingLabel->text(), c.start);
    // These stats carry no experience, so the page shortens its animation to one second and 1.2 is
    // past the end.
    world.StepSeconds(1.2);
    EXPECT_EQ(page._rankProgress.RatingLabel->text(), c.end);
    EXPECT_EQ(page._rankProgress.RatingLabel->color(), page._ratingLabelColor[c.colour]);
  }
  // A loss across a rank's lower edge steps the rank down.
  EndGameStats s = Stats(GameType::bomb, EndGameType::lose);
  // 205 - 10 = 195 falls just below gold's limit of 200.
  s.oldRating = 205;
  s.deltaRating = -10;
  EndBattlePageSpins& page = Open(s);
  world.StepSeconds(1.2);
  EXPECT_EQ(page._rankProgress.RankLabel->text(), "Silver") << "from Gold";
  RatingConfigObj::SetSource(nullptr);
}

TEST_F(ProgressPage, PrivateRoomsHideTheRatingAndThePass) {
  // The second value makes the room private. The bomb mode would show the rating panel, so the
  // room alone decides between the two rounds.
  for (int sub : {0, 2}) {
    TempMap map;
    map.SubGameType = sub;
    oh->tempMap = map;
    EndBattlePageSpins& page = Open(Stats(GameType::bomb, EndGameType::win));
    EXPECT_EQ(page._rankProgress.panel->activeSelf(), sub == 0) << sub;
    EXPECT_FALSE(page._battlepassProgress.panel->activeSelf()) << "no pass season";
  }
}

TEST_F(ProgressPage, NoExperienceFillsInOneSecondAndAnEmptyPassSpanStaysEmpty) {
  EndBattlePageSpins& page = Open(Stats(GameType::shooter, EndGameType::win));
  // Just past the shortened time of one second; the normal three seconds would still be running.
  world.StepSeconds(1.1);
  EXPECT_EQ(page._playerLevelProgress.parts->GatheredExpLabel->text(), "+0 EXP");
  // Cards at 0, 100, 100 and 300: the span after card 1 and the one past the last card are empty.
  SeasonConfigObj season;
  for (int exp : {0, 100, 100, 300}) {
    BPCardParamsObj card;
    card.experience = exp;
    season.cards.push_back(card);
  }
  gps->seasonItems = {season};
  // Card 2 starts at 100 and card 3 at 300, so 150 lies 50 / 200 of the way.
  EXPECT_FLOAT_EQ(EndBattlePageSpins::PassFill(150, 2), 0.25f);
  // Cards 1 and 2 both start at 100, so there is no span to divide by and the result is 0.
  EXPECT_EQ(EndBattlePageSpins::PassFill(100, 1), 0.0f);
  // Card 3 is the last one. Nothing follows it, and experience beyond its 300 still gives 0.
  EXPECT_EQ(EndBattlePageSpins::PassFill(400, 3), 0.0f);
}

TEST_F(ProgressPage, AWeaponCrossingTwoLevelsRaisesItsLevelTwiceAndMarksItsNewModification) {
  auto mod = std::make_shared<WSkinDescObj>();
  mod->id = 40;
  mod->group = WeaponUpgradeGroup::dulo;
  // The modification needs level 3, which is where weapon 0 ends this match.
  is->weaponParams[0]->upgrades = {WSkinDesc{"mod", mod, 0, 0, 3}};
  // Weapon 0 has 1300 with 1200 of it from this match, so its bar starts at 100 on level 1 and
  // passes two levels.
  gps->weaponExp.weaponExp = {1300, 10, 0};  // the match's gains included
  EndGameStats s = Stats(GameType::shooter, EndGameType::win);
  // With 30 points the animation keeps its three seconds, leaving many frames in which to watch
  // the label.
  s.deltaExp = 30;
  s.wexp = std::map<int, int>{{0, 1200}, {1, 10}};
  HotMarker::Reset();
  EndBattlePageSpins& page = Open(s);
  ASSERT_EQ(page._weapons.size(), 2u);
  EXPECT_EQ(Rows(page), (std::vector<int>{0, 1}));
  std::vector<std::string> shown{page._weapons[0].row->lvlLabel->text()};
  // Notes each change of the label frame by frame. The limit on steps ends the loop if level 3 is
  // not reached.
  for (int i = 0; i < 200 && page._weapons[0].row->lvlLabel->text() != "3"; ++i) {
    world.Step();
    if (page._weapons[0].row->lvlLabel->text() != shown.back()) shown.push_back(page._weapons[0].row->lvlLabel->text());
  }
  // Level 2 must appear in between, which holds because the bar gains at most one level per frame.
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));
  std::vector<std::string> marked;
  for (const auto& [path, on] : HotMarker::_hotMarked())
    if (on) marked.push_back(path);
  // Weapon 1 gained experience as well but has no new modification, so there is exactly one mark.
  EXPECT_EQ(marked, std::vector<std::string>{"inventory_menu/slot0/Arsenal_menu/assault/w000/wskins_menu/dulo/q40"});
}

TEST_F(ProgressPage, TheWeaponAdvertRebuildsTheRowsFromTheBackEndsTotals) {
  gps->weaponExp.weaponExp = {600, 0, 0};
  gps->extraExpStr = "wexp-77";
  // The back end's new total for weapon 0. It replaces the 600 held so far and is not added to it.
  cardsAnswer = R"({"Lw0":3050})";
  EndGameStats s = Stats(GameType::shooter, EndGameType::win);
  // The advert button needs player experience as well as weapon experience, so both are set.
  s.deltaExp = 30;
  s.wexp = std::map<int, int>{{0, 200}};
  // The advert has to be ready before the page opens, because the page checks for it once, while
  // it is being enabled.
  sdk::ads::Ad& ad = Rewarded();
  EndBattlePageSpins& page = Open(s);
  ASSERT_TRUE(page.weaponExpAdvButton->gameObject().activeSelf());
  ASSERT_TRUE(Click("weaponExpAdvButton"));
  EXPECT_EQ(ad.shows().back(), "multiply_weapon_exp_1.5");
  EXPECT_FALSE(page.weaponExpAdvButton->gameObject().activeSelf());
  ad.Close(true);
  // The label appears when the video is finished, while the request to the back end is still open.
  EXPECT_TRUE(page.weaponExpAdvLabel->gameObject().activeSelf());
  // Waits for the new total to arrive; the rows are rebuilt from it after that.
  Pump([&] { return gps->weaponExp.weaponExp[0] == 3050; });
  world.Step();
  ASSERT_EQ(Requests("1502").size(), 1u);
  EXPECT_NE(Requests("1502")[0].find("wexp=wexp-77"), std::string::npos);
  world.Step();
  const auto cells = ShownRows<WeaponItem>(*page.weaponGrid);
  ASSERT_EQ(cells.size(), 1u) << "the earlier row is gone";
  // The label shows the level for 3050, so the new row was built from the back end's total and not
  // from the match's 200.
  EXPECT_EQ(cells[0]->lvlLabel->text(), "7");
  EXPECT_TRUE(page._weapons.empty()) << "the new rows are not finished on hiding";
}

}  // namespace
}  // namespace vexel
