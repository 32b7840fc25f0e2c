// The HUD's small widgets as the builder makes them: system messages, damage
// direction, bonuses, the kill feed and its icons, the counters.
#include <gtest/gtest.h>

#include "game/ui/battle/HUDDeadTab.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/ui/battle/DamageSprite.h"
#include "game/ui/battle/HUDBanner.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/HUDTasks.h"
#include "game/ui/battle/HUDTeams.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/SystemMessages.h"

namespace vexel {
namespace {

// The world is a base of the fixture, so each test starts with a freshly built HUD and reaches it
// through inherited members. No own player exists until the test calls Own().
class Widgets : public ::testing::Test, public testing::HudWorld {};

// seen records a text only when it changes, so a message held for many frames counts once and the
// list gives the order of display.
TEST_F(Widgets, MessagesShowLastPushedFirstAndShowMessageDropsTheQueue) {
  SystemMessages& sm = *hud->sm;
  const engine::Color white(1, 1, 1, 1);
  for (const char* text : {"A", "B", "C"}) sm.PushMessage(text, white, 1.5f);
  std::vector<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    world.Step();
    if (seen.empty() || seen.back() != sm.label->text()) seen.push_back(sm.label->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(sm.panel->alpha(), 0);

  // Five seconds each keep two of these waiting when ShowMessage comes in. A surviving queue would
  // put one of them on the label once the half second of "now" is over.
  for (const char* text : {"A", "B", "C"}) sm.PushMessage(text, white, 5);
  world.Step();
  sm.ShowMessage("now", engine::Color(1, 0, 0, 1), 0.5f);
  world.Step();
  EXPECT_EQ(sm.label->text(), "now");
  EXPECT_EQ(sm.label->color(), engine::Color(1, 0, 0, 1));
  // Its whole life is in the last second: it fades at once, a tenth a frame.
  world.Step();
  EXPECT_NEAR(sm.panel->alpha(), 0.9f, 1e-5f);
  world.StepSeconds(0.6);
  EXPECT_EQ(sm.label->text(), "now");  // nothing queued behind it
  EXPECT_EQ(sm.panel->alpha(), 0);
}

// Three indicators serve the hits in a ring: index is the slot the next hit takes, so hits one to
// three fill 0, 1 and 2 and the fourth starts again at 0.
TEST_F(Widgets, AFourthHitTakesTheOldestIndicatorAndEachFades) {
  DamageSprite& damages = *hud->damages;
  damages.ShowDamageSprite(engine::Time::time(), {0, 0, 1});  // no own player: nothing
  EXPECT_FALSE(damages.damages[0].Rotate->activeSelf());
  PlayerScript& ps = Own();
  world.Step();
  const float t0 = engine::Time::time();
  // The angle is counted from the +x axis towards +z: five units along z give 90, five along x
  // give 0.
  damages.ShowDamageSprite(t0, ps.transform().position() + engine::Vector3(0, 0, 5));  // straight ahead
  EXPECT_NEAR(damages.damages[0].Rotate->transform().localRotation().eulerAngles().z, 90, 0.01f);
  for (int i = 0; i < 2; ++i) damages.ShowDamageSprite(t0, ps.transform().position() + engine::Vector3(5, 0, 0));
  EXPECT_NEAR(damages.damages[1].Rotate->transform().localRotation().eulerAngles().z, 0, 0.01f);
  world.StepSeconds(1.0);
  damages.ShowDamageSprite(engine::Time::time(), ps.transform().position() + engine::Vector3(5, 0, 0));
  EXPECT_EQ(damages.index, 1);
  // Slot 0 is now 1.1 seconds old, slots 1 and 2 are 2.1 seconds old. The expected alpha agrees
  // with an even fade over two seconds, (2 - 1.1) / 2 = 0.45, and the tolerance takes up the frame
  // steps.
  world.StepSeconds(1.1);
  EXPECT_TRUE(damages.damages[0].Rotate->activeSelf());  // restarted by the fourth hit
  EXPECT_NEAR(damages.damages[0].sprite->alpha(), 0.45f, 0.03f);
  EXPECT_FALSE(damages.damages[1].Rotate->activeSelf());
  EXPECT_FALSE(damages.damages[2].Rotate->activeSelf());
}

// Both bonuses are added in the same frame and so run out together; the list must still give up
// just one entry a frame, the first added going first.
TEST_F(Widgets, BonusesLeaveOnePerFrameAndHideUnderABanner) {
  Own();
  HUDBonus& bonus = *hud->bonus;
  EXPECT_TRUE(bonus._isHiding);  // the start banner's five seconds
  world.StepSeconds(5.1);
  EXPECT_FALSE(bonus._isHiding);
  bonus.ShowBonus(0, 2);
  bonus.ShowBonus(1, 3);
  world.Step();
  EXPECT_EQ(bonus.panel->alpha(), 1);
  hud->banner->PopUpChangeTeam();
  world.Step();
  EXPECT_EQ(bonus.panel->alpha(), 0);
  // Waiting short of the end and then going frame by frame catches the very frame in which the
  // list shrinks; the ASSERT fails if both entries left in it.
  world.StepSeconds(1.4);
  while (bonus.showBonuses.size() == 2) world.Step();
  ASSERT_EQ(bonus.showBonuses.size(), 1u);
  EXPECT_EQ(bonus.showBonuses[0].bonusType, 1);
  world.Step();
  EXPECT_TRUE(bonus.showBonuses.empty());
}

// Each pass adds one row and runs a frame, so the sixth row pushes out k0 and leaves k1 to k5, the
// oldest at the front of showBonuses.
TEST_F(Widgets, SixDeathsKeepFiveRowsNewestOnTopAndRowsExpireOneAFrame) {
  HUDKills& feed = *hud->kills;
  const engine::Color c(1, 1, 1, 1);
  for (int i = 0; i < 6; ++i) {
    feed.Add("k" + std::to_string(i), "[00ff00]v[-]" + std::to_string(i), 0, c, c, i == 5, i == 0);
    world.Step();
  }
  ASSERT_EQ(feed.showBonuses.size(), 5u);
  EXPECT_EQ(feed.showBonuses.front()->label->text(), "k1");
  EXPECT_EQ(feed.showBonuses.back()->label1->text(), "v5");  // markup from other players removed
  EXPECT_TRUE(feed.showBonuses.back()->headshot->activeSelf());
  EXPECT_FALSE(feed.showBonuses.front()->headshot->activeSelf());
  EXPECT_EQ(feed.showBonuses.back()->colorYouSprite->color(), feed.showBonuses.back()->defaultColorBg);
  // Newest on top.
  EXPECT_GT(feed.showBonuses.back()->transform().localPosition().y, feed.showBonuses.front()->transform().localPosition().y);
  // The wait ends while rows are running out, so the count is read fresh and only the change
  // within one frame is checked. At most four rows are then left for the last ten frames.
  world.StepSeconds(1.45);
  size_t before = feed.showBonuses.size();
  world.Step();
  EXPECT_EQ(feed.showBonuses.size(), before - 1);
  world.StepFrames(10);
  EXPECT_TRUE(feed.showBonuses.empty());
}

// Negative ids are causes with fixed sprites, while ids from 0 up look for the catalogue's icon.
// Weapon 2 has no icon and 99 lies past the catalogue of three, and both leave the sprite name
// empty.
TEST_F(Widgets, KillFeedIconsByWeaponOrCause) {
  HUDKills& feed = *hud->kills;
  struct Case {
    int32_t weapon;
    const char* sprite;
  } cases[] = {{-11, "turel_killog"}, {-9, "ignition"},    {-8, "ignition"}, {-5, "landmine"}, {-3, "kill_grenade"},
               {-6, "dead_dead_1"},   {-12, "dead_dead_1"}, {0, "bullet_1"},  {2, ""},         {99, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    feed.Add("a", "b", c.weapon, {}, {}, false, false);
    EXPECT_EQ(feed.showBonuses.back()->icon->spriteName(), c.sprite);
  }
}

TEST_F(Widgets, TimerShowsMinutesAndSecondsAndPicksItsLabelByMode) {
  HUDTimer& timer = *hud->timer;
  bcs->gameMode_ = GameMode::teams;
  // A negative time is clamped to zero here; the HUD's zone and survival timers below hide on -1
  // instead.
  timer.set_timer(-5);
  EXPECT_EQ(timer.labelCenter->text(), "00:00");
  EXPECT_TRUE(timer.labelCenter->transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(timer.labelLeft->transform().parent()->gameObject().activeSelf());
  // Minutes are not carried into hours: 3600 / 60 gives 60 minutes and 0 seconds.
  timer.set_timer(3600);
  EXPECT_EQ(timer.labelCenter->text(), "60:00");
  // A marker text tells a skipped write from a repeated one: writing 3600 again would bring back
  // 60:00.
  timer.label()->set_text("---");
  timer.set_timer(3600);  // the same value: the text stays
  EXPECT_EQ(timer.labelCenter->text(), "---");
  bcs->gameMode_ = GameMode::shooter;
  // 75 seconds are 1 minute and 15 seconds. The change of mode must also hide the centre label's
  // parent, since the parents are what is switched, not the labels.
  timer.set_timer(75);
  EXPECT_EQ(timer.labelLeft->text(), "01:15");
  EXPECT_FALSE(timer.labelCenter->transform().parent()->gameObject().activeSelf());

  HUDBattleRoyale* royale = Object("BattleRoyaleStats").GetComponent<HUDBattleRoyale>();
  royale->set_playersLabelValue(0);
  EXPECT_EQ(royale->playersLabel->text(), "0");
  // The mode's refresh: alive and kills, and the zone's warning only while it warns.
  ASSERT_TRUE(royale->zoneInfo);
  hud->RefreshBattleRoyale(7, 2, -1);
  EXPECT_EQ(royale->playersLabel->text(), "7");
  EXPECT_EQ(royale->killsLabel->text(), "2");
  EXPECT_FALSE(royale->zoneInfo->gameObject().activeSelf());
  hud->RefreshBattleRoyale(7, 2, 12);
  EXPECT_TRUE(royale->zoneInfo->gameObject().activeSelf());
  EXPECT_EQ(royale->zoneInfo->label()->text(), "00:12");
  // Survival's pause countdown, hidden outside the pause.
  ASSERT_TRUE(hud->SurvTimer);
  hud->SetSurvTimer(14);
  EXPECT_TRUE(hud->SurvTimer->gameObject().activeSelf());
  EXPECT_EQ(hud->SurvTimer->label()->text(), "00:14");
  hud->SetSurvTimer(-1);
  EXPECT_FALSE(hud->SurvTimer->gameObject().activeSelf());
  // Survival's panel: five values, the car's with its bar, the wave banners and its death panel.
  HUDSurvival* survival = Object("survivalStats").GetComponent<HUDSurvival>();
  ASSERT_NE(survival, nullptr);
  ASSERT_EQ(survival->values.size(), 5u);
  hud->SetSurvivalValues({"3", "2/10", "1", "7", "45"}, 0.45f);
  EXPECT_EQ(survival->values[1]->lable->text(), "2/10");
  EXPECT_EQ(survival->values[4]->lable->text(), "45");
  ASSERT_TRUE(survival->values[4]->sprite);
  EXPECT_FLOAT_EQ(survival->values[4]->sprite->fillAmount(), 0.45f);
  hud->ShowNewWave(true, "Wave 3");
  EXPECT_TRUE(survival->newWaveScreen->activeSelf());
  EXPECT_EQ(survival->waveLabel->text(), "Wave 3");
  hud->ShowNewWave(false, "");
  EXPECT_FALSE(survival->newWaveScreen->activeSelf());
  hud->ShowEndWave(true);
  EXPECT_TRUE(survival->endWaveScreen->activeSelf());
  hud->ShowSurvivalDead(true);
  EXPECT_TRUE(survival->deadTabSurvival->activeSelf());
  EXPECT_FALSE(hud->hudOff->activeSelf());
  hud->ShowSurvivalDead(false);
  EXPECT_FALSE(survival->deadTabSurvival->activeSelf());
  EXPECT_TRUE(hud->hudOff->activeSelf());
  // The death screen's panel.
  BattleRoyaleDeadTab* dead = Object("brTab").GetComponent<BattleRoyaleDeadTab>();
  ASSERT_NE(dead, nullptr);
  hud->ShowBattleRoyaleDeadTab();
  EXPECT_TRUE(dead->gameObject().activeSelf());
  hud->SetBattleRoyaleDeath(4, "2/9");
  EXPECT_EQ(dead->killsLabel->text(), "4");
  EXPECT_EQ(dead->scoreLabel->text(), "2/9");
}

// The battle tasks' display: hidden parts until a task shows them, then the
// counter's number and the timer's minutes and seconds.
TEST_F(Widgets, TheTaskDisplayShowsOnlyWhatATaskTurnsOn) {
  ASSERT_TRUE(hud->tasks);
  HUDTasks& tasks = *hud->tasks;
  EXPECT_FALSE(tasks.timer->gameObject().activeSelf());
  EXPECT_FALSE(tasks.counter->gameObject().activeSelf());
  tasks.ShowCounter(true);
  tasks.SetCounter(4);
  tasks.LayoutGrid();
  EXPECT_TRUE(tasks.counter->gameObject().activeInHierarchy());
  EXPECT_EQ(tasks.counter->lable->text(), "4");
  EXPECT_FALSE(tasks.timer->gameObject().activeSelf());
  // The timer picks its label by mode, so the mode must be shooter before SetTimer for 01:15 to
  // land on labelLeft.
  bcs->gameMode_ = GameMode::shooter;
  tasks.ShowTimer(true);
  tasks.SetTimer(75);
  EXPECT_TRUE(tasks.timer->gameObject().activeInHierarchy());
  EXPECT_EQ(tasks.timer->labelLeft->text(), "01:15");
  tasks.ShowCounter(false);
  EXPECT_FALSE(tasks.counter->gameObject().activeSelf());
}

TEST_F(Widgets, TeamBarKeepsOneAvatarPerCharacterOfATeamAndDrawsWithoutAScoreLimit) {
  PlayerScript& me = Own(0);
  PlayerScript& foe = testing::SpawnCharacter(world, client.peer(), "foe", 5, 1);
  PlayerScript& lost = testing::SpawnCharacter(world, client.peer(), "lost", 6, -1);
  world.Step();  // their start, which refreshes the controller's table
  bcs->set_enabled(false);  // the table below stands for the controller's own
  bcs->playersInfo.clear();
  // playersInfo holds plain pointers, so rows owns the entries and must keep them alive as long as
  // the table refers to them; the clear at the end empties the table before rows is destroyed.
  std::vector<std::unique_ptr<PlayerInfo>> rows;
  for (PlayerScript* ps : {&me, &foe, &lost}) {
    rows.push_back(std::make_unique<PlayerInfo>());
    rows.back()->ps = ps;
    // rows already holds the new entry, so the frags come out as 3, 6 and 9 for me, foe and lost.
    rows.back()->Frags = static_cast<int32_t>(rows.size()) * 3;
    bcs->playersInfo.push_back(rows.back().get());
  }
  foe.dead = true;
  engine::LogCapture log;
  HUDTeams& bar = *hud->teams;
  bcs->_teamScore = {10, 40, 0, 0};
  bcs->_gameMaxScore = 50;
  // Until a team match begins the bar stays hidden: a free-for-all has no teams to show.
  world.StepSeconds(1.1);
  EXPECT_FALSE(bar.gameObject().activeInHierarchy());
  EXPECT_FALSE(log.Contains("Wrong team"));
  hud->BeginTeams();
  world.StepSeconds(1.1);
  EXPECT_EQ(bar.avatarCount(), 2u);
  EXPECT_TRUE(log.Contains("lost Wrong team: -1"));
  EXPECT_EQ(bar.grids[0]->transform().children().size(), 1u);
  EXPECT_EQ(bar.grids[1]->transform().children().size(), 1u);
  HudAvatarItem* mine = bar.grids[0]->transform().children()[0]->gameObject().GetComponent<HudAvatarItem>();
  HudAvatarItem* theirs = bar.grids[1]->transform().children()[0]->gameObject().GetComponent<HudAvatarItem>();
  EXPECT_TRUE(mine->currentSprite->activeSelf());
  EXPECT_FALSE(theirs->currentSprite->activeSelf());
  EXPECT_TRUE(theirs->deadSprite->activeSelf());
  EXPECT_FLOAT_EQ(bar.teams[0]->fillSprite->fillAmount(), 0.8f);
  EXPECT_EQ(bar.teams[1]->lable->text(), "40");

  // A team change moves the avatar; a player who left loses it.
  foe.facts.team = 0;
  // The first row is that of me, whose avatar has to go, while foe's has to change grids. The
  // pointer compared below shows that the same object was moved and not a new one made.
  bcs->playersInfo.erase(bcs->playersInfo.begin());
  bcs->_gameMaxScore = 0;
  world.StepSeconds(1.1);
  EXPECT_EQ(bar.avatarCount(), 1u);
  EXPECT_EQ(bar.grids[0]->transform().children()[0]->gameObject().GetComponent<HudAvatarItem>(), theirs);
  EXPECT_EQ(bar.teams[0]->fillSprite->fillAmount(), 0);  // no limit: no division by zero

  // The strip of all players with their kills, every half second.
  HUDHorizontalAvatarScore& strip = *hud->HorizontalAvatarScore;
  strip.gameObject().SetActive(true);
  world.StepSeconds(1.1);
  const auto& cells = strip._grid->transform().children();
  // The strip does not filter by team: lost, which the bar refused, has a cell too. With the row
  // of me erased, the kills left are 6 and 9.
  ASSERT_EQ(cells.size(), 2u);
  std::vector<std::string> frags;
  for (engine::Transform* c : cells) frags.push_back(c->gameObject().GetComponent<HudAvatarWithKills>()->scoreLabel->text());
  EXPECT_EQ(frags, (std::vector<std::string>{"6", "9"}));
  bcs->playersInfo.clear();
}

TEST_F(Widgets, DominationStarsTakeTheOwnersColour) {
  HudStars* stars = Object("dominatingStats").GetComponent<HudStars>();
  stars->ShowStars(3);
  EXPECT_EQ(stars->grid->transform().children().size(), 3u);
  EXPECT_EQ(stars->bg->width(), 120);
  // The sprite number is the owner plus one: owner 1 gives star_2 and -1 gives star_0.
  stars->ToggleStar(1, 1);
  stars->ToggleStar(2, -1);
  stars->ToggleStar(7, 0);  // no such point
  EXPECT_EQ(stars->stars[1]->spriteName(), "star_2");
  EXPECT_EQ(stars->stars[2]->spriteName(), "star_0");
  // The surplus star has to leave the grid and the stars list alike, which keeps the two in step.
  stars->ShowStars(2);
  EXPECT_EQ(stars->grid->transform().children().size(), 2u);
  EXPECT_EQ(stars->stars.size(), 2u);
}

}  // namespace
}  // namespace vexel
