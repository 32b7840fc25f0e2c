// The HUD controller on the battle UI root the builder makes: what a battle
// reaches, the start per game type, the per-frame refresh, the timed
// indicators, the control settings and the HUD's own buttons.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/VexelInput.h"
#include "game/battle/BattleViewer.h"
#include "game/app/ResourceManager.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/ui/battle/HUDBanner.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDGunGame.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/HUDTeams.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/battle/SystemMessages.h"
#include "game/ui/battle/UiBattleLinks.h"
#include "game/ui/frame/VexelAnchor.h"
#include "game/ui/settings/config/ControlsConfig.h"
#include "game/ui/slots/FastInventarPanel.h"

namespace vexel {
namespace {

using testing::HudWorld;

// The world comes ready built from HudWorld: the UI root (ui), its controller (hud), the battle
// (bcs), the profile (gps) and the settings holder (oh). Tests that need the player's own
// character call Own() first.
class Hud : public ::testing::Test, public HudWorld {};

// One UIHUD serves as both the weapons' and the player's HUD, so two static pointers lead to the
// same object. The casts compare it through the right base class, since base pointers of one
// object may differ in address.
TEST_F(Hud, TheRootsHudIsTheBattlesWeaponsAndPlayersHudWhileItLives) {
  EXPECT_EQ(ui->hud.get(), static_cast<engine::Behaviour*>(hud));
  EXPECT_EQ(CombatHud::current, static_cast<CombatHud*>(hud));
  EXPECT_EQ(PlayerHud::current, static_cast<PlayerHud*>(hud));
  ASSERT_TRUE(ui->tc);
  EXPECT_NE(dynamic_cast<TouchStickReturn*>(ui->tc->GetStick(0)), nullptr) << "the movement stick springs back home";
  EXPECT_FALSE(Shown("menu"));

  // The battle's hooks: the scene's root builder and the battle menu's switch.
  InstallUiBattleLinks();
  BattleControllerScript::links().setBattleMenuActive(true);
  EXPECT_TRUE(Shown("menu"));
  // Building a second root hands CombatHud::current over to the new HUD, so the latest one built
  // is what the weapons reach.
  BattleHud* built = BattleControllerScript::links().buildUiRoot();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(CombatHud::current, static_cast<CombatHud*>(built));
  // The link returns only the BattleHud side, so the cast finds the UIHUD again to get at its
  // scene object. After the destruction both static pointers must be null rather than dangle or
  // fall back to the fixture's HUD.
  engine::Object::Destroy(&dynamic_cast<UIHUD*>(built)->gameObject());
  world.Step();
  EXPECT_EQ(CombatHud::current, nullptr);
  EXPECT_EQ(PlayerHud::current, nullptr);
  // The link table is static and outlives the test, so it is emptied to keep these hooks out of
  // the tests that follow.
  BattleControllerScript::links() = {};
}

// Runs Init once per game type on the same HUD and checks every known panel each time, so a wrong
// extra panel fails as surely as a missing one. The mission type matters within missions: 8 gives
// the survival panel, 3 the mission panel.
TEST_F(Hud, InitShowsThePanelOfTheGameType) {
  struct Case {
    GameType type;
    int32_t missionType;
    const char* panel;  // nullptr: none
  } cases[] = {{GameType::mission, 8, "survivalStats"},  {GameType::mission, 3, "mission0Stats"},
               {GameType::shooter, 0, "shooterStats"},   {GameType::teamsBlitz, 0, "teamsStats"},
               {GameType::battleroyale, 0, "BattleRoyaleStats"}, {GameType::bomb, 0, nullptr},
               {GameType::shootingRange, 0, nullptr}};
  const char* panels[] = {"shooterStats", "survivalStats", "teamsStats", "ctfStats", "dominatingStats", "gunGameStats",
                          "mission0Stats", "BattleRoyaleStats"};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Clears what the previous case left behind; otherwise a panel still showing, or an old
    // curstat, could pass for the result of this Init.
    for (const char* p : panels) Object(p).SetActive(false);
    hud->curstat = nullptr;
    bcs->gameType = c.type;
    bcs->missionType = c.missionType;
    hud->Init();
    for (const char* p : panels) EXPECT_EQ(Shown(p), c.panel != nullptr && std::string(p) == c.panel) << p;
    EXPECT_EQ(bool(hud->curstat), c.panel != nullptr);
  }
  EXPECT_FALSE(Shown("timer"));
  EXPECT_EQ(hud->_weaponsPanel->alpha(), 0);

  // The missions write their counter to the panel's first value, and hide it.
  bcs->gameType = GameType::mission;
  bcs->missionType = 3;
  hud->Init();
  hud->SetStatusValue(0, "2/10");
  // An index past the panel's last value has to be ignored, because missions write their counters
  // without knowing how many values the panel has.
  hud->SetStatusValue(7, "beyond the panel's values");
  ASSERT_FALSE(hud->curstat->values.empty());
  EXPECT_EQ(hud->curstat->values[0]->lable->text(), "2/10");
  hud->SetStatusVisible(false);
  EXPECT_FALSE(Shown("mission0Stats"));
}

TEST_F(Hud, BeginGameInTheShootingRangeShowsNoBannerAndAFullReadyMeter) {
  // The map is an optional value, so it needs an object in it before the game type can be written
  // through it.
  oh->tempMap = TempMap{};
  oh->tempMap->GameType = 17;
  bcs->gameType = GameType::shootingRange;
  Own();
  hud->BeginGame();
  EXPECT_TRUE(Shown("ammo"));
  EXPECT_FALSE(Shown("banner_start"));
  // In the shooting range a reset does not empty the meter: it comes out full and marked ready,
  // with no kills made.
  hud->ResetKillStreakState();
  EXPECT_TRUE(Active(hud->killStreakReady.get()));
  EXPECT_EQ(hud->killStreakFillSprite->fillAmount(), 1);

  // The battle and the chosen map each hold the game type, so both change together. The map's
  // number 2 matches entry 2 of the localized type names, which the banner's top line shows.
  oh->tempMap->GameType = 2;
  bcs->gameType = GameType::shooter;
  hud->BeginGame();
  EXPECT_TRUE(Shown("banner_start"));
  // A free-for-all shooter battle has an empty lower line.
  EXPECT_EQ(hud->banner->currentBanner().LowLabel->text(), "");
  EXPECT_EQ(hud->banner->currentBanner().TopLabel->text(), Localize::At(Localize::gameTypeStr, 2));
}

TEST_F(Hud, HealthRedrawsOnlyOnChangeAndAmmunitionFollowsTheWeaponInHand) {
  PlayerScript& ps = Own();
  engine::ui::Label& health = *hud->hp->label;
  ps.health = 100;
  world.Step();
  EXPECT_EQ(health.text(), "100");
  // A marker text that only a redraw would overwrite. It survives the frame in which health is
  // still 100 and gives way to "90" once the value differs.
  health.set_text("kept");
  world.Step();  // 100 again: no redraw
  EXPECT_EQ(health.text(), "kept");
  ps.health = 90;
  world.Step();
  EXPECT_EQ(health.text(), "90");

  // Weapons 0 and 2 use ammunition that has an icon; for weapons 1 and 3, and for negative
  // numbers, meaning no usable weapon in hand, the whole ammunition display is hidden.
  struct Case {
    int32_t weapon;
    bool shown;
    const char* icon;
  } cases[] = {{0, true, "bullet_1"}, {2, true, "bullet_3"},  // type 9 clamps to the last name
               {-1, false, ""},       {-7, false, ""},        {1, false, ""}, {3, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    InHand(ps, c.weapon, 7, 30);
    // Wipes the icon name so that the check below sees what this frame wrote and not the icon of
    // the case before.
    hud->ammo->sprite->set_spriteName("");
    world.Step();
    EXPECT_EQ(Active(hud->ammo), c.shown);
    // A hidden display may keep old text and icon, so only visible ones are compared.
    if (!c.shown) continue;
    EXPECT_EQ(hud->ammo->label->text(), "7");
    EXPECT_EQ(hud->ammo->labeltotal->text(), "/30");
    EXPECT_EQ(hud->ammo->sprite->spriteName(), c.icon);
  }
}

TEST_F(Hud, TelemetryLinesAndTheBadConnectionIconAtMostEveryThreeSeconds) {
  int ping = 500;
  // The lambda reads the local by reference, so a later plain assignment to ping changes what the
  // HUD measures.
  ObjectsHolderScript::links().ping = [&] { return ping; };
  Own();
  oh->ShowHUDFPS = oh->ShowHUDPing = true;
  // Offline, the label reads 0 PING although the source still answers 500.
  DizuvoNetwork::S().isOfflineMode = true;
  world.StepSeconds(1.1);
  const std::string text = hud->_telemetryStatsLabel->text();
  // The frame rate varies from run to run, so the search starts right after its number and pins
  // only the two units, their order and the line break.
  EXPECT_NE(text.find(" FPS\n0 PING"), std::string::npos) << text;
  DizuvoNetwork::S().isOfflineMode = false;
  oh->ShowHUDFPS = false;
  world.StepSeconds(1.1);
  EXPECT_EQ(hud->_telemetryStatsLabel->text(), "500 PING");
  oh->ShowHUDPing = false;
  // With both lines switched off the label itself is hidden, and that takes a single frame, not
  // the wait of a text refresh.
  world.Step();
  EXPECT_FALSE(Active(hud->_telemetryStatsLabel));

  // The first check came with the first frame, when the root had no ping yet.
  EXPECT_FALSE(Active(hud->badConnectionSprite.get()));
  world.StepSeconds(1.0);  // 3.2 s since that check
  EXPECT_TRUE(Active(hud->badConnectionSprite.get()));
  // A good ping does not clear the icon at once. The check that showed it came about 3 s after the
  // first; 2.5 s more is too early for the next one, and another 0.6 s passes the 3 s mark.
  ping = 10;
  world.StepSeconds(2.5);
  EXPECT_TRUE(Active(hud->badConnectionSprite.get()));  // not yet 3 s
  world.StepSeconds(0.6);
  EXPECT_FALSE(Active(hud->badConnectionSprite.get()));
}

TEST_F(Hud, TimedIndicatorsHideShortlyAfterTheirLastCall) {
  Own();
  hud->DamageShow();
  world.StepSeconds(0.2);
  // The second call restarts the countdown. At 0.44 s after the first call the marker still shows,
  // 0.24 s after the second; another 0.1 s makes 0.34 s and it is gone. The display time therefore
  // lies between those two figures.
  hud->DamageShow();
  world.StepSeconds(0.24);
  EXPECT_TRUE(Active(hud->hitMarkerGO.get()));
  world.StepSeconds(0.1);
  EXPECT_FALSE(Active(hud->hitMarkerGO.get()));

  // The activity text and bar go together, whichever was called last.
  hud->ActivityMessage("disarm");
  world.StepSeconds(0.2);
  // With the last argument true the bar shows what remains: 10 - 4 = 6, which the one-decimal
  // format turns into "6.0". With false it shows the value itself, as the kill-streak test below
  // checks with a 5.
  hud->ShowActivityBar("{0:F1}", 10, 4, true);
  world.StepSeconds(0.24);
  EXPECT_TRUE(Active(hud->activityMessage));
  EXPECT_EQ(hud->activityProgress->label->text(), "6.0");
  world.StepSeconds(0.1);
  EXPECT_FALSE(Active(hud->activityMessage));
  EXPECT_FALSE(Active(hud->activityProgress));

  // A weapon without icon still shows its button, with no sprite.
  hud->ActivateWeaponPickupButton(0);
  EXPECT_EQ(hud->weaponPickupSprite->spriteName(), "bullet_1");
  // The sprite name must become empty here, or weapon 2 would go on showing weapon 0's icon from
  // the call before.
  hud->ActivateWeaponPickupButton(2);
  EXPECT_EQ(hud->weaponPickupSprite->spriteName(), "");
  EXPECT_TRUE(Active(hud->weaponPickupSprite));
  world.StepSeconds(0.24);
  EXPECT_FALSE(Active(hud->weaponPickupSprite));
}

TEST_F(Hud, ApplyConfigLaysOutTheControls) {
  // The list has fixed positions that the checks below rely on. Entry 6 is empty yet keeps its
  // place, so code that walks the list has to allow for a null entry.
  EXPECT_EQ(hud->dragControls.size(), 8u);
  EXPECT_EQ(hud->dragControls[0].get(), hud->touchChange.get());
  EXPECT_EQ(hud->dragControls[1].get(), hud->fire.get());
  EXPECT_EQ(hud->dragControls[3]->gameObject().name(), "sprite");
  EXPECT_FALSE(hud->dragControls[6]);
  EXPECT_EQ(hud->dragControls[7].get(), ui->tc->GetStick(0)->baseSprite.get());
  oh->shootZone = 0.5f;
  oh->lsticksStaticMode = true;
  Plex2UI::activeHeight = 600;
  hud->ApplyConfig();
  // The zone's height is the setting's share of the active height: 0.5 × 600 = 300.
  EXPECT_EQ(hud->shootZone->height(), 300);
  EXPECT_FALSE(ui->tc->GetStick(0)->isDynamic);
  // The settings screens reach it by name.
  oh->shootZone = 1;
  hud->gameObject().SendMessage("ApplyConfig", engine::Value{});
  // A setting of 1 does not give the full 600: the zone stops at 450, three quarters of the active
  // height.
  EXPECT_EQ(hud->shootZone->height(), 450);

  // The layout the controls editor stored for this screen moves the controls.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hud-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::Prefs::Open((dir / "prefs.sqlite").string());
  hud->fire->transform().set_localPosition({120, -40, 0});
  ControlsConfig::Write(hud->dragControls);
  // Puts the button back at the origin after its place was stored, so only reading the stored
  // layout can return it to (120, -40).
  hud->fire->transform().set_localPosition({});
  hud->ApplyConfig();
  EXPECT_EQ(hud->fire->transform().localPosition(), engine::Vector3(120, -40, 0));
  // The preferences database is closed before its folder is deleted, so no open file is left
  // behind in it.
  engine::Prefs::Close();
  std::filesystem::remove_all(dir);
}

TEST_F(Hud, LeftHandedModeMirrorsAndReturns) {
  VexelAnchor* map = hud->miniMap->GetComponent<VexelAnchor>();
  VexelAnchor* feed = hud->kills->gameObject().GetComponent<VexelAnchor>();
  VexelAnchor* chat = hud->chat->GetComponent<VexelAnchor>();
  // The starting offset and scale are remembered because mirroring negates them, and the way back
  // must restore exactly these values instead of negating or resetting them to a fixed number.
  const float mapX = map->pixelOffset.x, switchScale = hud->weaponSwitch->transform().localScale().x;
  hud->SetLeftHandedMode(true);
  EXPECT_EQ(map->side, VexelAnchor::Side::TopRight);
  EXPECT_EQ(feed->side, VexelAnchor::Side::TopRight);
  EXPECT_EQ(chat->side, VexelAnchor::Side::BottomRight);
  // The offset changes sign together with the side: a distance measured inward from the left edge
  // has to point the other way from the right edge.
  EXPECT_EQ(map->pixelOffset.x, -mapX);
  EXPECT_EQ(hud->chatLabel->alignment(), engine::ui::Alignment::Right);
  EXPECT_EQ(hud->weaponSwitch->transform().localScale().x, -switchScale);
  EXPECT_EQ(hud->twoHandedGO->transform().localScale().x, -1);
  EXPECT_EQ(hud->weaponSwitch->flip(), engine::ui::Flip::Horizontally);
  hud->SetLeftHandedMode(false);
  EXPECT_EQ(map->side, VexelAnchor::Side::TopLeft);
  EXPECT_EQ(feed->side, VexelAnchor::Side::TopLeft);
  EXPECT_EQ(chat->side, VexelAnchor::Side::BottomLeft);
  EXPECT_EQ(map->pixelOffset.x, mapX);
  EXPECT_EQ(hud->chatLabel->alignment(), engine::ui::Alignment::Left);
  EXPECT_EQ(hud->weaponSwitch->transform().localScale().x, switchScale);
  EXPECT_EQ(hud->twoHandedGO->transform().localScale().x, 1);
  EXPECT_EQ(hud->weaponSwitch->flip(), engine::ui::Flip::Horizontally);  // kept
}

TEST_F(Hud, SurrenderBarAndKillStreakMeterDrawWithoutDividingByZero) {
  // Two votes of five fill 2 / 5 = 0.4. No votes hide the bar. One vote with no players counted
  // still shows it, but with a fill of 0 in place of a division by zero.
  struct Case {
    int32_t votes, players;
    bool shown;
    float fill;
  } cases[] = {{2, 5, true, 0.4f}, {0, 5, false, 0}, {1, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.votes * 10 + c.players);
    // Leaves a stale 0.7 in the bar, so a fill of 0 must have been written and cannot be a
    // leftover default.
    hud->_surrenderProgressSprite->set_fillAmount(0.7f);
    hud->UpdateSurrenderVotersCountLabel(c.votes, c.players);
    EXPECT_EQ(Shown("surrenderBar"), c.shown);
    if (c.shown) {
      EXPECT_FLOAT_EQ(hud->_surrenderProgressSprite->fillAmount(), c.fill);
    }
  }
  hud->ShowActivityBar("", 0, 5, false);  // a bar without maximum
  EXPECT_EQ(hud->activityProgress->bar->fillAmount(), 0);
  EXPECT_EQ(hud->activityProgress->label->text(), "5");
  hud->OnAllySurrenderVote("[ff0000]mate[-]", 1, 4);
  world.Step();
  // Player names can carry colour tags; the tag has to be gone from the system message made from
  // the name.
  EXPECT_EQ(hud->sm->label->text().find("[ff0000]"), std::string::npos);

  // The meter fills toward the first entry of the table: 2 kills of 4 give 0.5, and 5 of 4 would
  // give 1.25 but stops at 1 and is ready. An empty table or a first entry of 0 leaves the meter
  // at 0 and not ready, whatever the kills.
  struct Streak {
    std::vector<int> table;
    int kills;
    float fill;
    bool ready;
  } streaks[] = {{{4, 8}, 2, 0.5f, false}, {{4}, 5, 1, true}, {{}, 3, 0, false}, {{0}, 3, 0, false}};
  for (const Streak& s : streaks) {
    gps->playerConfig.killStreak = s.table;
    bcs->bonusCounters.Set(BonusVariableType::kills, s.kills);
    hud->UpdateKillStreakState();
    EXPECT_FLOAT_EQ(hud->killStreakFillSprite->fillAmount(), s.fill);
    EXPECT_EQ(Active(hud->killStreakReady.get()), s.ready);
  }
}

// A mode that allows the kill streak, and nothing else of its own.
struct StreakMode : GameTypeControllerBase {};

TEST_F(Hud, TheOwnCharacterSpawnsWithItsKillStreakButton) {
  // The mode, the hidden button and the picture all have to be in place before Own(), because the
  // spawn itself fills the kill-streak slot and draws the button.
  bcs->gameTypeController_ = &bcs->gameObject().AddComponent<StreakMode>();
  hud->killStreakBtn->SetActive(false);
  auto picture = std::make_shared<engine::Texture>("streak", 4, 4);
  Vexel::RM->inventarWeaponsTex.Preset(18, picture);
  PlayerScript& me = Own();
  ASSERT_EQ(me.fastInventar()[5].Type, InventarType::weapons) << "the kill-streak slot";
  ASSERT_EQ(me.fastInventar()[5].Num, 18);
  EXPECT_TRUE(Active(hud->killStreakBtn.get()));
  auto* icon = hud->killStreakBtn->GetComponentInChildren<engine::ui::TextureWidget>(true);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->mainTexture(), picture) << "the kill-streak weapon's picture";
  // The picture cache belongs to the resource manager, so the test's picture is taken out again,
  // and the battle lets go of the test's mode.
  Vexel::RM->inventarWeaponsTex.Clear();
  bcs->gameTypeController_ = nullptr;
}

TEST_F(Hud, MinimapFollowsTheViewerAfterATenthOfASecond) {
  PlayerScript& ps = Own();  // its start made it the first-person viewer
  world.StepSeconds(0.12);
  EXPECT_TRUE(Active(hud->miniMap.get()));
  // Taking the viewer away first makes the next set_viewer a real change, even though it is the
  // same character.
  bcs->set_viewer(nullptr);
  ps._view3face = true;
  bcs->set_viewer(&CharacterViewer::Of(ps));
  // The flag is written once more after set_viewer, so the third-person view holds whatever taking
  // up the viewer does to it.
  ps._view3face = true;
  // Two steps of 0.06 s straddle the tenth of a second: at 0.06 the map still shows, at 0.12 it
  // has followed the viewer.
  world.StepSeconds(0.06);
  EXPECT_TRUE(Active(hud->miniMap.get()));
  world.StepSeconds(0.06);
  EXPECT_FALSE(Active(hud->miniMap.get()));
  bcs->set_viewer(nullptr);
  ps._view3face = false;
  bcs->set_viewer(&CharacterViewer::Of(ps));
  world.StepSeconds(0.12);
  EXPECT_TRUE(Active(hud->miniMap.get()));
}

TEST_F(Hud, TheVoiceSoundToggleLeavesTheMicrophoneAlone) {
  std::vector<std::pair<bool, bool>> mutes;
  // Replaces the real muting with a recorder, so the test sees each pair of audio and microphone
  // states as it is applied.
  hud->applyMutes = [&](bool audio, bool micro) { mutes.emplace_back(audio, micro); };
  world.Step();
  mutes.clear();  // each toggle's first state at its start
  ASSERT_TRUE(engine::ui::testing::Click(world, ui->gameObject(), "voiceAudio"));
  // One click must apply the mutes exactly once, with the sound muted and the microphone's state
  // passed on unchanged as false.
  ASSERT_EQ(mutes.size(), 1u);
  EXPECT_EQ(mutes[0], std::make_pair(true, false));
  EXPECT_FALSE(hud->voiceMicroToggle->value());
}

TEST_F(Hud, AimingHidesTheCrosshairAndASniperKeepsItsLinesHiddenAfter) {
  HUDCrosshair* c = hud->crosshair.get();
  ASSERT_NE(c, nullptr);
  // Only this bit of the visibility flags is tested, so other bits set in them do not disturb the
  // comparison.
  constexpr int32_t on = HUDCrosshair::Activated;
  // The steps run in order on one crosshair, each starting from the state the last one left.
  // Leaving the aim brings back lines and point for an ordinary weapon, but only the point for a
  // sniper.
  struct Step {
    bool aiming, sniper, lines, point;
  } steps[] = {
      {true, false, false, false}, {false, false, true, true}, {true, true, false, false}, {false, true, false, true}};
  for (const Step& s : steps) {
    hud->AimChanged(s.aiming, s.sniper, -1);
    EXPECT_EQ((c->LinesVisibilityFlags & on) != 0, s.lines) << s.aiming << s.sniper;
    EXPECT_EQ((c->PointVisibilityFlags & on) != 0, s.point) << s.aiming << s.sniper;
  }
  EXPECT_FALSE(Active(hud->aim)) << "the sight overlay hides out of aim";
  hud->HideCrosshair();
  EXPECT_FALSE(Active(hud->crosshair)) << "the viewed character died";
  // The last aiming step left the lines hidden and HideCrosshair then hid the whole object; this
  // one call has to undo both.
  hud->FirstPersonCrosshair(true, false);
  EXPECT_TRUE(Active(hud->crosshair));
  EXPECT_NE(c->LinesVisibilityFlags & on, 0) << "a rifle in first person shows its lines";
  EXPECT_NE(c->PointVisibilityFlags & on, 0);
  hud->SetPainAlpha(0.5f);
  EXPECT_FLOAT_EQ(hud->painVignette->alpha(), 0.5f);
}

TEST_F(Hud, TheOwnCharactersFrameSetsTheFireControlsAndTheCrosshairsSpread) {
  PlayerScript& ps = Own();
  InHand(ps, 0, 30, 90);
  oh->shootButtonMode = 1;  // no fire button: the shoot zone fires
  // Stands in for a shot by setting the extra spread directly; the character's next frame passes
  // it on to the crosshair as a target spread.
  ps._additionalSpreadCoef = 1;  // a shot just left
  world.Step();
  EXPECT_FALSE(Shown("fire"));
  EXPECT_TRUE(Active(hud->shootZone));
  EXPECT_GT(hud->crosshair->TargetSpread, 0) << "the kick widens the crosshair";
  oh->shootButtonMode = 0;
  world.Step();
  EXPECT_TRUE(Shown("fire"));
}

TEST_F(Hud, TheModesTeamBarLadderAndStarsReachThisBattlesPanels) {
  // The calls go through the BattleHud interface, the type in which the battle holds its HUD,
  // while the checks look at the concrete panels.
  BattleHud& modes = *hud;
  HudStars& stars = *Object("dominatingStats").GetComponent<HudStars>();
  bcs->gameType = GameType::shooter;
  hud->Init();
  // ShowStars works on the current panel. In a shooter battle that is no star row, so the call
  // does nothing and the star row elsewhere under the root stays empty.
  modes.ShowStars(3);  // the panel of this battle is no star row
  EXPECT_TRUE(stars.stars.empty());
  bcs->gameType = GameType::dominating;
  hud->Init();
  modes.ShowStars(3);
  modes.ToggleStar(1, "star_2");
  // Points count from 0, so three stars have the numbers 0 to 2 and 3 is ignored; the row still
  // holds three afterwards.
  modes.ToggleStar(3, "star_1");  // no such point
  ASSERT_EQ(stars.stars.size(), 3u);
  EXPECT_EQ(stars.stars[1]->spriteName(), "star_2");

  HUDGunGame& ladder = *Object("gunGameStats").GetComponent<HUDGunGame>();
  // The gun game panel is reached even though the dominating panel is the current one. Level 1
  // counts from 0, so with three entries in the ladder the label reads level 2 of 3.
  modes.RefreshGunGame(1, 1, {0, 2, 1});
  EXPECT_TRUE(Active(ladder.killsprite.get()));
  EXPECT_EQ(ladder.levelLabel->text(), Localize::Format("ui_gungamelevel", 2, 3));

  // Hides the team entries first, so their showing afterwards is the work of BeginTeams.
  for (auto& team : hud->teams->teams) team->gameObject().SetActive(false);
  modes.BeginTeams();
  for (auto& team : hud->teams->teams) EXPECT_TRUE(Active(team));
}

TEST_F(Hud, ASwitchToAnotherWeaponShowsTheBarWithItsSlotMarked) {
  PlayerScript& ps = Own();
  FastInventory inv;
  // Every slot starts as NONE, so only the slots filled below hold weapons.
  inv.fill(FastInventar::NONE);
  inv[0] = {InventarType::weapons, 0};
  inv[1] = {InventarType::weapons, 2};
  ps.SetFastInventar(inv);
  hud->Init();
  ps.ChoseFastInventar(0);
  world.Step();
  EXPECT_FALSE(Shown("weapons")) << "the first weapon after an inventory is no switch";
  ps.ChoseFastInventar(1);
  world.Step();
  EXPECT_TRUE(Shown("weapons"));
  EXPECT_EQ(hud->_weaponsPanel->alpha(), 1);
  FastInventarPanel& bar = *hud->weapons->GetComponentInChildren<FastInventarPanel>();
  EXPECT_EQ(bar._current.get(), bar.slots[1]->frame.get());
  EXPECT_EQ(bar.slots[1]->frame->color(), engine::Color(1, 0, 0, 1));
  // No frame passes between this choice and the checks: the red mark moves back to slot 0, and
  // slot 1's frame turns black, within the call itself.
  ps.ChoseFastInventar(0);
  EXPECT_EQ(bar.slots[1]->frame->color(), engine::Color(0, 0, 0, 1));
  EXPECT_EQ(bar._current.get(), bar.slots[0]->frame.get());
}

// A touch player has no slot keys: a tap on a bar's cell takes the slot it shows,
// the weapons bar's third weapon here being slot 6, and leaves the profile's set alone.
TEST_F(Hud, ATapOnTheWeaponsBarTakesTheSlotItShows) {
  PlayerScript& ps = Own();
  FastInventory inv;
  inv.fill(FastInventar::NONE);
  inv[0] = {InventarType::weapons, 0};
  inv[1] = {InventarType::weapons, 2};
  // The bar closes up the gaps between weapons: its cells 0, 1 and 2 show slots 0, 1 and 6. A tap
  // on cell 2 must therefore choose slot 6, not slot 2.
  inv[6] = {InventarType::weapons, 1};
  ps.SetFastInventar(inv);
  hud->Init();
  // Two choices are needed because the first after a new inventory does not count as a switch and
  // would leave the bar hidden, with nothing to tap.
  ps.ChoseFastInventar(0);
  ps.ChoseFastInventar(1);
  world.Step();
  ASSERT_TRUE(Shown("weapons"));
  // A copy of the profile's set, taken before the taps, to compare with at the end.
  const std::vector<FastInventar> profile(gps->fastInventar().begin(), gps->fastInventar().end());
  ASSERT_TRUE(engine::ui::testing::Click(world, *hud->weapons, "2"));
  EXPECT_EQ(ps.ChosenFastInventar(), 6);
  ASSERT_TRUE(engine::ui::testing::Click(world, *hud->weapons, "0"));
  EXPECT_EQ(ps.ChosenFastInventar(), 0);
  hud->weapons->GetComponentInChildren<FastWeaponPanel>()->TakeSlot(3);
  EXPECT_EQ(ps.ChosenFastInventar(), 0) << "a cell past the last weapon takes nothing";
  EXPECT_EQ(std::vector<FastInventar>(gps->fastInventar().begin(), gps->fastInventar().end()), profile);
}

TEST_F(Hud, TouchButtonsPressTheGameKeysAndTheLookZoneStaysFirst) {
  using engine::ui::testing::Press;
  using engine::ui::testing::Release;
  ASSERT_NE(ui->tc->GetZone(0), nullptr);
  EXPECT_EQ(ui->tc->GetZone(0)->gameObject().name(), "view");
  int runs = 0;
  // An extra action beside the key press; counting its runs shows that neither holding nor
  // releasing the button repeats it.
  Object("fire").GetComponent<HUDTouch>()->exec = [&runs] { ++runs; };
  ASSERT_TRUE(Press(world, ui->gameObject(), "fire"));
  EXPECT_TRUE(VexelInput::GetButtonDown("Fire1"));
  // The pressed-this-frame state lasts one frame only; after the step just the held state remains.
  world.Step();
  EXPECT_TRUE(VexelInput::GetButton("Fire1")) << "held while the finger stays";
  EXPECT_FALSE(VexelInput::GetButtonDown("Fire1"));
  Release(world);
  EXPECT_TRUE(VexelInput::GetButtonUp("Fire1"));
  EXPECT_FALSE(VexelInput::GetButton("Fire1"));
  EXPECT_EQ(runs, 1) << "the action runs on the press only";

  Object("useActivity").SetActive(true);  // a key code in place of an axis
  ASSERT_TRUE(Press(world, ui->gameObject(), "useActivity"));
  EXPECT_TRUE(VexelInput::GetKeyDown('e'));
  Release(world);
  EXPECT_TRUE(VexelInput::GetKeyUp('e'));
}

TEST_F(Hud, TheRespawnBannerCountsDownWhileDeadAndGoesAtTheRespawn) {
  PlayerScript& ps = Own();
  // Gives the optional text a known pattern so the countdown can be compared exactly; the reset at
  // the end removes it, as Localize is shared by all tests.
  Localize::bcs_respawn_in = "Respawn in {0}";
  ps.dead = true;
  ps.nextRespawnTime = engine::Time::time() + 3;
  world.Step();
  ASSERT_TRUE(Active(hud->respawnBanner));
  EXPECT_EQ(hud->respawnBanner->lable->text(), "Respawn in 3");
  // Calls the respawn by its remote-call name, with a position and a number as arguments. The
  // banner must vanish within the call, since no frame follows before the check.
  ps.HackRPC("_Respawn", {engine::Value(ps.transform().position()), engine::Value(0.0f)});
  EXPECT_FALSE(Active(hud->respawnBanner));
  Localize::bcs_respawn_in.reset();
}

}  // namespace
}  // namespace vexel
