/*
 * Builds the battle's whole UI tree in code and hands the widgets to the components that drive
 * them. `Build` makes an inactive root, lets the helpers fill the HUD group by group through one
 * `Maker`, adds the bars, menus, shop, end screens, dialogs and touch controls, and wakes the tree
 * at the end, so that components start with their references set. The helpers share the `UIHUD`
 * they are given, and some read fields that earlier ones set, so their order matters. Rows and
 * cells needed later come from stored lambdas that keep their own copy of the atlas.
 */
#include "game/ui/battle/BattleUiBuilder.h"

#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/slots/FastInventarPanel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/TouchController.h"
#include "game/combat/BulletHitDrawer.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/ui/battle/BattleScreens.h"
#include "game/ui/battle/DamageSprite.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/MiniMap.h"
#include "game/ui/battle/HUDBanner.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/HUDBar.h"
#include "game/ui/battle/HUDCrosshair.h"
#include "game/ui/battle/HUDFlashDrawer.h"
#include "game/ui/battle/HUDGrenadeButton.h"
#include "game/ui/battle/HUDGrenadeMarker.h"
#include "game/ui/battle/HUDGunGame.h"
#include "game/ui/battle/HUDKills.h"
#include "game/ui/battle/HUDPoints.h"
#include "game/ui/battle/HUDTeams.h"
#include "game/ui/battle/HUDTasks.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/SystemMessages.h"
#include "game/ui/battle/UIAimTexture.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/battle/UiMaker.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/frame/VexelAnchor.h"

namespace vexel {
namespace {

using engine::SceneObject;
using engine::ui::Tools;

using battleui::Maker;

// Side of the square widgets that cover the screen: the aim texture, the flash and the vignettes.
// It is oversized so that it need not follow the screen's resolution.
constexpr int kFullScreen = 4000;

// Players, wave, dead, monsters and the supply car's health, with the banners.
SceneObject& BuildSurvival(Maker& m, SceneObject& o) {
  // Starts hidden, as do its wave screens and its dead tab.
  SceneObject& panel = m.Child(o, "survivalStats", false);
  auto& survival = panel.AddComponent<HUDSurvival>();
  // Five values in a centred row, at x -200, -100, 0, 100 and 200. Their index is their meaning to
  // HUDSurvival, in the order named above, so a value must not be inserted in the middle.
  for (int i = 0; i < 5; ++i) {
    auto& value = m.Child(panel, "value" + std::to_string(i), true, -200.0f + 100.0f * i, 260).AddComponent<HUDValue>();
    value.lable = &m.Label(value.gameObject(), "label", 0, 0);
    survival.values.emplace_back(&value);
  }
  // The last value, the car's health, gets a bar besides its label. This has to follow the loop,
  // since back() is the fifth value only then.
  survival.values.back()->sprite = &m.Filled(survival.values.back()->gameObject(), "fill", "ammo_bar", 0, -20, 80, 10);
  survival.newWaveScreen = &m.Child(panel, "newWaveScreen", false, 0, 100);
  survival.waveLabel = &m.Label(*survival.newWaveScreen, "waveLabel", 0, 0);
  survival.endWaveScreen = &m.Child(panel, "endWaveScreen", false, 0, 100);
  survival.deadTabSurvival = &m.Child(panel, "deadTabSurvival", false, 0, 0);
  return panel;
}

// Makes one hidden panel for each kind of score display and stores it in the HUD. The panels
// overlap in position, so they rely on staying inactive until one is chosen.
void BuildStats(Maker& m, UIHUD& hud, SceneObject& o) {
  hud.shooterStats = &m.Panel(o, "shooterStats", false);
  hud.survivalStats = &BuildSurvival(m, o);
  hud.teamsStats = &m.Panel(o, "teamsStats", false);
  hud.ctfStats = &m.Panel(o, "ctfStats", false);
  SceneObject& domination = m.Child(o, "dominatingStats", false);
  auto& stars = domination.AddComponent<HudStars>();
  stars.bg = &m.Sprite(domination, "bg", "ammo_bar", 0, 230, 0, 44);
  stars.grid = &m.Child(domination, "grid", true, 0, 230).AddComponent<engine::ui::Grid>();
  stars.grid->cellWidth = 40;
  // Copied out of the maker because the lambdas below are stored in components and run long after
  // `m`, a local of Build, is gone. They make a short-lived Maker around the copy.
  auto atlas = m.atlas;
  stars.prefab = [atlas](SceneObject& grid) -> engine::ui::Sprite& {
    Maker local{atlas};
    return local.Sprite(grid, "star", "star_0", 0, 0, 36, 36);
  };
  hud.dominatingStats = &domination;
  SceneObject& gunGame = m.Child(o, "gunGameStats", false);
  auto& ladder = gunGame.AddComponent<HUDGunGame>();
  ladder.weaponsHud = &m.Child(gunGame, "weaponsHud", false);
  ladder.nowWeapon = &m.Texture(*ladder.weaponsHud, "now", 120, 60);
  ladder.nextWeapon = &m.Texture(*ladder.weaponsHud, "next", 80, 40);
  ladder.levelLabel = &m.Label(gunGame, "level", 0, 230);
  ladder.killsprite = &m.Sprite(gunGame, "kill", "kill_headshot", 80, 230, 40, 32, false).gameObject();
  hud.gunGameStats = &gunGame;

  // The team bar with an avatar strip per team, and the strip of all players with their kills.
  SceneObject& teamBar = m.Child(o, "teams", false, 0, 250);
  auto& teams = teamBar.AddComponent<HUDTeams>();
  // Team 0 goes to the left and team 1 to the right: the scores at x -80 and 80, the avatar grids
  // outside them at -160 and 160. The position in `teams` and `grids` is the team's number.
  for (int t = 0; t < 2; ++t) {
    SceneObject& score = m.Child(teamBar, "team" + std::to_string(t), false, t == 0 ? -80.0f : 80.0f, 0);
    auto& value = score.AddComponent<HUDTeamScore>();
    value.lable = &m.Label(score, "label", 0, 0);
    value.fillSprite = &m.Filled(score, "fill", "ammo_bar", 0, -20, 120, 12);
    teams.teams.emplace_back(&value);
    teams.grids[static_cast<size_t>(t)] =
        &m.Child(teamBar, "grid" + std::to_string(t), true, t == 0 ? -160.0f : 160.0f, 0).AddComponent<engine::ui::Grid>();
  }
  // Fills the widgets that both cell types have in common; the generic parameter lets one lambda
  // serve the team bar's cells and the cells with kills. The marks for the own player and for the
  // dead start hidden.
  auto avatar = [atlas](SceneObject& grid, auto& cell) {
    Maker local{atlas};
    cell.avatarSprite = &local.Sprite(cell.gameObject(), "avatar", "0", 0, 0, 40, 40);
    cell.currentSprite = &local.Sprite(cell.gameObject(), "current", "hitmarker", 0, 0, 44, 44, false).gameObject();
    cell.deadSprite = &local.Sprite(cell.gameObject(), "dead", "dead_dead_1", 0, 0, 40, 40, false).gameObject();
    (void)grid;
  };
  // Holds `avatar` by value, since this function has returned by the time a cell is requested.
  teams.avatarItem = [atlas, avatar](SceneObject& grid) -> HudAvatarItem& {
    Maker local{atlas};
    auto& cell = local.Child(grid, "avatar").AddComponent<HudAvatarItem>();
    avatar(grid, cell);
    return cell;
  };
  hud.teams = &teams;
  SceneObject& strip = m.Child(o, "HorizontalAvatarScore", false, 0, 200);
  auto& kills = strip.AddComponent<HUDHorizontalAvatarScore>();
  kills._grid = &m.Child(strip, "grid").AddComponent<engine::ui::Grid>();
  kills._avatarItem = [atlas, avatar](SceneObject& grid) -> HudAvatarWithKills& {
    Maker local{atlas};
    auto& cell = local.Child(grid, "avatar").AddComponent<HudAvatarWithKills>();
    avatar(grid, cell);
    cell.scoreLabel = &local.Label(cell.gameObject(), "score", 0, -30);
    return cell;
  };
  hud.HorizontalAvatarScore = &kills;
  // The gun game's ladder refers to the same strip as the HUD, so there is one strip to show or
  // hide, and this line has to wait until it exists.
  ladder.horizontalAvatarScore = &strip;
  hud.mission0Stats = &m.Panel(o, "mission0Stats", false);
  hud.mission0Stats->AddComponent<HUDMission>();
  SceneObject& royale = m.Child(o, "BattleRoyaleStats", false);
  auto& br = royale.AddComponent<HUDBattleRoyale>();
  br.playersLabel = &m.Label(royale, "players", 0, 260);
  br.killsLabel = &m.Label(royale, "kills", 0, 230);
  SceneObject& zoneInfo = m.Child(royale, "zoneInfo", false, 0, 200);
  br.zoneInfo = &zoneInfo.AddComponent<HUDTimer>();
  // The timer shows one of its two labels by game mode; both sit in the same place here.
  br.zoneInfo->labelCenter = &m.Label(m.Child(zoneInfo, "center"), "label", 0, 0);
  // The inactive parents "center" and "left" are what sets the two labels apart; the label objects
  // themselves share one name.
  br.zoneInfo->labelLeft = &m.Label(m.Child(zoneInfo, "left"), "label", 0, 0);
  hud.BattleRoyaleStats = &royale;
  for (SceneObject* panel :
       {hud.shooterStats.get(), hud.teamsStats.get(), hud.mission0Stats.get()}) {
    // Read without a null check: a panel added to this list must carry a HUDStatus, as those made
    // by `m.Panel` do. Its two values go to x -100 and 100, in that order.
    HUDStatus* status = panel->GetComponent<HUDStatus>();
    for (int i = 0; i < 2; ++i) {
      auto& value = m.Child(*panel, "value" + std::to_string(i), true, -100.0f + 200.0f * i, 260).AddComponent<HUDValue>();
      value.lable = &m.Label(value.gameObject(), "label", 0, 0);
      status->values.emplace_back(&value);
    }
  }
}

// Builds the messages that come and go during play: the kill feed, the bonus lists, system
// messages, banners and the damage arcs. What they show is made later, through the stored row
// makers, or is prepared here as hidden objects.
void BuildFeeds(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& killsObject = m.Child(o, "kills", true, -340, 200);
  // Ties the feed to the top left corner, 160 in and 100 down, so that it keeps to the edge when
  // the screen's shape changes.
  m.Anchored(killsObject, VexelAnchor::Side::TopLeft, 160, -100);
  auto& feed = killsObject.AddComponent<HUDKills>();
  SceneObject& grid = m.Child(killsObject, "grid");
  auto& g = grid.AddComponent<engine::ui::Grid>();
  g.cellHeight = 36;
  // Rows are stacked downwards 36 apart, two more than the height of a row's background, which
  // leaves a thin gap.
  g.arrangement = engine::ui::Grid::Arrangement::Vertical;
  auto atlas = m.atlas;
  feed.itemPrefab = [atlas](SceneObject& parent) -> KilledItem& {
    Maker local{atlas};
    SceneObject& row = local.Child(parent, "row");
    auto& item = row.AddComponent<KilledItem>();
    item.colorYouSprite = &local.Sprite(row, "bg", "ammo_bar", 0, 0, 320, 34);
    item.label = &local.Label(row, "killer", -100, 0);
    item.label1 = &local.Label(row, "victim", 100, 0);
    item.icon = &local.Sprite(row, "icon", "", 0, 0, 80, 52);
    item.headshot = &local.Sprite(row, "headshot", "kill_headshot", 50, 0, 40, 32, false).gameObject();
    return item;
  };
  hud.kills = &feed;

  SceneObject& bonusObject = m.Child(o, "bonus", true, 0, 120);
  bonusObject.AddComponent<engine::ui::Grid>().cellHeight = 40;
  auto& bonus = bonusObject.AddComponent<HUDBonus>();
  bonus.panel = &bonusObject.AddComponent<engine::ui::Panel>();
  // Shared by the two bonus lists below; each stores its own copy.
  auto rowMaker = [atlas](SceneObject& parent) -> BonusItem& {
    Maker local{atlas};
    SceneObject& row = local.Child(parent, "bonus_row");
    auto& item = row.AddComponent<BonusItem>();
    item.tx = &local.Texture(row, "tx", 48, 48);
    item.label = &local.Label(row, "label", 80, 0);
    return item;
  };
  bonus.itemPrefab = rowMaker;
  hud.bonus = &bonus;
  // A second list in the same place as the first, for the gun game, with its own panel so that the
  // two can be faded apart.
  SceneObject& gunBonusObject = m.Child(o, "gungameBonus", true, 0, 120);
  gunBonusObject.AddComponent<engine::ui::Grid>().cellHeight = 40;
  auto& gunBonus = gunBonusObject.AddComponent<HUDBonus>();
  gunBonus.panel = &gunBonusObject.AddComponent<engine::ui::Panel>();
  gunBonus.itemPrefab = rowMaker;
  hud.gungameBonus = &gunBonus;

  SceneObject& smObject = m.Child(o, "sm", true, 0, 160);
  auto& sm = smObject.AddComponent<SystemMessages>();
  sm.panel = &smObject.AddComponent<engine::ui::Panel>();
  sm.label = &m.Label(smObject, "label", 0, 0);
  hud.sm = &sm;

  SceneObject& bannerObject = m.Child(o, "banner");
  auto& banner = bannerObject.AddComponent<HUDBanner>();
  // The index is cast to BannerType further down, so these names must stay in the order of that
  // enumeration.
  const char* names[] = {"banner_start", "banner_round", "banner_team"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = m.Child(bannerObject, names[i], false, 0, 180);
    HUDBanner::Banner record;
    record.GO = &b;
    record.TextBackground = &m.Texture(b, "background", 600, 90);
    record.Icon = &m.Texture(b, "icon", 80, 80);
    record.TopLabel = &m.Label(b, "top", 0, 20);
    record.LowLabel = &m.Label(b, "low", 0, -20);
    banner._banners.push_back({static_cast<HUDBanner::BannerType>(i), record});
  }
  // The banner works with the bonus list as well, which is why that list is made first.
  banner.bonus = &bonus;
  hud.banner = &banner;

  SceneObject& damageObject = m.Child(o, "damages");
  auto& damages = damageObject.AddComponent<DamageSprite>();
  // Three slots let up to three hits be shown at once. The arc sits 150 above the centre of its
  // parent, so turning the parent carries the arc round the middle of the screen to the side the
  // hit came from.
  for (int i = 0; i < 3; ++i) {
    SceneObject& rotate = m.Child(damageObject, "damage" + std::to_string(i), false);
    DamageSprite::Sprite slot;
    slot.Rotate = &rotate;
    slot.sprite = &m.Sprite(rotate, "arc", "damage_arc", 0, 150, 256, 64);
    damages.damages.push_back(slot);
  }
  hud.damages = &damages;
}

// The markers where the player's pellets struck: a pool of copies of one
// template-made sprite (copies need a template), faded by the drawer.
void BuildHitDrawer(Maker& m, UIHUD& hud, SceneObject& o) {
  // Kept inactive while its pool is filled, so the drawer finds its sprites when it wakes.
  SceneObject& holder = m.Child(o, "HitDrawer", false);
  auto atlas = m.atlas;
  const auto point = std::make_shared<engine::Template>("hitPoint", [atlas](SceneObject& root) {
    auto& s = root.AddComponent<engine::ui::Sprite>();
    s.set_atlas(atlas);
    s.set_spriteName("hitmarker");
    s.SetDimensions(12, 12);
  });
  auto& drawer = holder.AddComponent<BulletHitDrawer>();
  // Ten copies are made in advance under the holder, and their number limits how many marks can be
  // seen at once. A copy that could not be made is left out, so the pool holds no null entries.
  for (int i = 0; i < 10; ++i)
    if (SceneObject* copy = engine::Instantiate(*point, engine::Vector3::zero, engine::Quaternion::identity, &holder.transform()))
      drawer._pointsSprites.emplace_back(copy->GetComponent<engine::ui::Sprite>());
  holder.SetActive(true);
  hud.hitDrawer = &drawer;
}

// Collects the sight ids of the clip configuration without repeats, in the order of their first
// appearance: 5, 201, 5 gives 5, 201. Without a catalogue the list is empty and the crosshairs
// simply get no overlays. It is read while the UI is built, so the catalogue has to be loaded
// before.
std::vector<int> SightIds() {
  std::vector<int> ids;
  const InventoryScript* catalogue = Vexel::IS.get();
  if (catalogue == nullptr) return ids;
  for (const ClipConfig& c : catalogue->SightsClipTextureConfig.Config)
    if (std::find(ids.begin(), ids.end(), c.SightId) == ids.end()) ids.push_back(c.SightId);
  return ids;
}

// Health, armour, ammo, the score board, frags, the timers and the small
// state sprites of the player.
void BuildVitals(Maker& m, UIHUD& hud, SceneObject& o) {
  // Health lies below armour, 30 apart, under one parent, so the pair moves together.
  SceneObject& bars = m.Child(o, "bars", true, -300, -260);
  hud.hp = &m.Bar(bars, "hp", "health_bar", 0, 0);
  hud.armor = &m.Bar(bars, "armor", "armor_bar", 0, 30);
  SceneObject& ammoObject = m.Child(o, "ammo", false, 350, -260);
  auto& ammo = ammoObject.AddComponent<HUDAmmo>();
  ammo.label = &m.Label(ammoObject, "label", 0, 0);
  ammo.labeltotal = &m.Label(ammoObject, "labeltotal", 60, 0);
  ammo.sprite = &m.Sprite(ammoObject, "sprite", "bullet_0", -60, 0, 32, 32);
  // The four pictures are used by index, so their order counts.
  ammo.names = {"bullet_0", "bullet_1", "bullet_2", "bullet_3"};
  hud.ammo = &ammo;
  hud.score = &m.Child(o, "score", false);
  battleui::BuildScoreBoard(m, *hud.score);
  SceneObject& fragsPanel = m.Child(o, "frags", true, 420, 260);
  hud.frags = &m.Label(fragsPanel, "label", 0, 0);
  // The loop walks pointers to the HUD's fields, so the assignment at its end stores the timer in
  // the HUD itself. Both timers sit at the same place and differ in their field and name.
  for (auto [field, name] : {std::pair{&hud.timer, "timer"}, std::pair{&hud.SurvTimer, "SurvTimer"}}) {
    SceneObject& t = m.Child(o, name, true, 0, 270);
    auto& timer = t.AddComponent<HUDTimer>();
    timer.labelCenter = &m.Label(m.Child(t, "center"), "label", 0, 0);
    // The left label stands 380 away from the centred one here, unlike the zone timer's labels,
    // which overlap.
    timer.labelLeft = &m.Label(m.Child(t, "left", true, -380, 0), "label", 0, 0);
    *field = &timer;
  }
  SceneObject& respawn = m.Child(o, "respawnBanner", false);
  hud.respawnBanner = &respawn.AddComponent<HUDValue>();
  hud.respawnBanner->lable = &m.Label(respawn, "label", 0, 0);
  hud.jetpack = &m.Child(o, "jetpack", false).AddComponent<HUDValue>();
  // The battle tasks' timer and counter, each hidden until a task shows it.
  SceneObject& taskPanel = m.Child(o, "tasks", true, 380, 180);
  auto& tasks = taskPanel.AddComponent<HUDTasks>();
  hud.tasks = &tasks;
  auto& taskGrid = m.Child(taskPanel, "grid").AddComponent<engine::ui::Grid>();
  taskGrid.cellHeight = 40;
  // One cell per line and a height of 40 make a single column, timer above counter.
  taskGrid.maxPerLine = 1;
  tasks.grid = &taskGrid;
  SceneObject& taskTimer = m.Child(taskGrid.gameObject(), "timer", false);
  tasks.timer = &taskTimer.AddComponent<HUDTimer>();
  tasks.timer->labelCenter = &m.Label(m.Child(taskTimer, "center"), "label", 0, 0);
  tasks.timer->labelLeft = &m.Label(m.Child(taskTimer, "left"), "label", 0, 0);
  SceneObject& taskCounter = m.Child(taskGrid.gameObject(), "counter", false);
  tasks.counter = &taskCounter.AddComponent<HUDValue>();
  tasks.counter->lable = &m.Label(taskCounter, "label", 0, 0);
  SceneObject& reload = m.Child(o, "recharge", false, 0, -60);
  // Indicator first and fill second, in the same place and size, so the filled sprite covers its
  // backdrop as it grows.
  hud.recharge = {&m.Sprite(reload, "indicator", "reload", 0, 0, 96, 96), &m.Filled(reload, "fill", "reload", 0, 0, 96, 96)};
  // The crouching picture comes first and the standing one second; code that uses them relies on
  // this order. They share a position, and the standing one is the one shown at the start.
  hud.CrouchSprites = {&m.Sprite(o, "crouching", "crouch", 420, -120, 96, 96, false),
                       &m.Sprite(o, "standing", "crouch", 420, -120, 96, 96)};
}

// The chat box, the holders of the special items and the weapon bar.
void BuildChatAndWeapons(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& chat = m.Child(o, "chat", true, -300, -100);
  m.Anchored(chat, VexelAnchor::Side::BottomLeft, 200, 140);
  // The chat box hands back its own component, of which the HUD keeps the text label.
  hud.chatLabel = battleui::BuildChatBox(m, chat, true).textLabel.get();
  hud.chat = &chat;
  hud.specItems = &m.Child(o, "specItems", false);
  // Hidden until needed. Build later puts the weapon bar into this object, so it must exist before
  // that.
  SceneObject& weapons = m.Child(o, "weapons", false);
  weapons.AddComponent<engine::ui::Panel>();
  hud.weapons = &weapons;
}

// The aiming texture and the two crosshairs, each with the sights' overlays.
void BuildCrosshairs(Maker& m, UIHUD& hud, SceneObject& o) {
  auto& aim = Tools::AddWidget<UIAimTexture>(o, "aim");
  aim.SetDimensions(kFullScreen, kFullScreen);
  // AddWidget has no argument here for starting hidden, so the texture is switched off afterwards;
  // otherwise it would cover the screen from the first frame.
  aim.gameObject().SetActive(false);
  hud.aim = &aim;
  // Makes the plain and the aiming crosshair in the same way; they differ in the HUD field and in
  // which of them is on at the start.
  for (auto [field, name, active] : {std::tuple{&hud.crosshair, "crosshair", true},
                                     std::tuple{&hud.aimCrosshair, "aimCrosshair", false}}) {
    SceneObject& c = m.Child(o, name, false);
    auto& crosshair = c.AddComponent<HUDCrosshair>();
    // Four bars 3 units off the centre: the side ones 12 wide and 2 high, the upper and lower ones
    // 2 wide and 12 high.
    crosshair.l = &m.Sprite(c, "l", "ammo_bar", -3, 0, 12, 2);
    crosshair.r = &m.Sprite(c, "r", "ammo_bar", 3, 0, 12, 2);
    crosshair.t = &m.Sprite(c, "t", "ammo_bar", 0, 3, 2, 12);
    crosshair.b = &m.Sprite(c, "b", "ammo_bar", 0, -3, 2, 12);
    crosshair.Point = &m.Sprite(c, "point", "crosshair", 0, 0, 4, 4);
    SceneObject& clip = m.Child(c, "sights");
    crosshair._sightsClipPanel = &clip.AddComponent<engine::ui::Panel>();
    // One overlay for each sight the catalogue gives a clip mask: the ids
    // the weapons show (a sight modification's id, or the snipers' 201).
    for (int id : SightIds()) {
      // The overlay starts hidden and is stored with its id, by which the crosshair finds the one
      // to show. Both crosshairs need their own set, since a widget has one parent.
      auto& overlay = m.Texture(clip, "sight" + std::to_string(id), 256, 256, false);
      crosshair._weaponSights.emplace_back(id, &overlay);
    }
    // Built inactive and set to its starting state here, once its lines, point and overlays are in
    // place.
    c.SetActive(active);
    *field = &crosshair;
  }
}

// The touch buttons, which press the keys a keyboard would, and the activity's
// progress; returns their holder.
SceneObject& BuildTouchButtons(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& touch = m.Child(o, "touch");
  hud.zoom = &m.Sprite(touch, "zoom", "crouch", 420, 40, 96, 96);
  // The usual fire button is on the right. Its counterpart for snipers mirrors it on the left,
  // starts hidden and gets no HUDTouch in the loop below.
  hud.fire = &m.Sprite(touch, "fire", "fire", 380, -150, 128, 128);
  hud.fireSniper = &m.Sprite(touch, "fireSniper", "fire", -380, -150, 128, 128, false);
  hud.jump = &m.Sprite(touch, "jump", "jump", 300, -40, 96, 96);
  hud.weaponSwitch = &m.Sprite(touch, "weaponSwitch", "weapon_switch", 300, -250, 120, 80);
  battleui::BuildWeaponSwitch(m, *hud.weaponSwitch);
  hud.useActivity = &m.Sprite(touch, "useActivity", "reload", 200, 0, 96, 96, false);
  hud.touchReload = &m.Child(touch, "touchReload", true, 200, -150);
  // The HUD keeps the holder object, while the sprite inside is what receives the touch; the local
  // pointer is for the loop below.
  engine::ui::Sprite* touchReloadSprite = &m.Sprite(*hud.touchReload, "sprite", "reload", 0, 0, 96, 96);
  hud.touchDown = &m.Sprite(touch, "touchDown", "crouch", 420, -250, 96, 96, false);
  hud.touchChange = &m.Sprite(touch, "touchChange", "weapon_switch", 200, -250, 120, 80);
  hud.twoHandedGO = &m.Child(touch, "twoHanded");
  // Above the look zone, which stays zone 0.
  for (auto [button, axis, key] : {std::tuple{hud.fire.get(), "Fire1", 0}, std::tuple{hud.zoom.get(), "Fire2", 0},
                                   std::tuple{hud.jump.get(), "Jump", 0}, std::tuple{hud.touchDown.get(), "Down", 0},
                                   std::tuple{hud.useActivity.get(), "", int{'e'}},
                                   std::tuple{touchReloadSprite, "Reload", 0}}) {
    // BuildTouch gives the look zone depth 1 and the fire zone depth 2, so at 10 a button gets the
    // touch before either of them.
    button->set_depth(10);
    Tools::AddWidgetCollider(button->gameObject());
    auto& press = button->gameObject().AddComponent<HUDTouch>();
    // A button presses either a named axis or a key. The activity button has no axis and uses the
    // key 'e'; the others leave the key at 0.
    press.axis = axis;
    press.key = key;
  }
  // One button for each item slot of the set, left of the jump button.
  for (int i = 0; i < 3; ++i) {
    // The three stand in a row at x 120, 200 and 280, above the jump button's height.
    auto& icon = m.Sprite(touch, "grenade" + std::to_string(i), "kill_grenade", 120.0f + 80.0f * i, 110, 72, 72);
    icon.set_depth(10);
    Tools::AddWidgetCollider(icon.gameObject());
    auto& button = icon.gameObject().AddComponent<HUDGrenadeButton>();
    // Tells the button which of the set's item slots it stands for, counted from 0.
    button.order = i;
    button.icon = &icon;
    button.count = &m.Label(icon.gameObject(), "count", 24, -24);
    hud.GrenadesBtns.emplace_back(&icon.gameObject());
  }
  hud.activityProgress = &m.Bar(o, "activityProgress", "ammo_bar", 0, -100);
  // Switched off through its object, as the bar is created visible.
  hud.activityProgress->gameObject().SetActive(false);
  hud.activityMessage = &m.Label(o, "activityMessage", 0, -60, false);
  return touch;
}

// World markers: the bomb by the own team, the two plant zones; and three
// arrows around the centre for grenades about to explode nearby.
void BuildWorldMarkers(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& pointsObject = m.Child(o, "points");
  auto& points = pointsObject.AddComponent<HUDPoints>();
  auto atlas = m.atlas;
  // Makes a template for one picture. The atlas and the name are captured by value, because the
  // template is instantiated after this function has ended.
  auto marker = [atlas](std::string sprite) {
    return std::make_shared<engine::Template>("marker_" + sprite, [atlas, sprite](SceneObject& root) {
      auto& s = root.AddComponent<engine::ui::Sprite>();
      s.set_atlas(atlas);
      s.set_spriteName(sprite);
      s.SetDimensions(48, 48);
    });
  };
  // The position in each list selects the picture. The plant zones use a red flag for the first
  // and a blue one for the second; the bomb has the same picture in both places, so that an index
  // of 0 or 1 works there too.
  points._prefabs = {{HUDPoints::PointType::bomb, {marker("bomb"), marker("bomb")}},
                     {HUDPoints::PointType::bombPlant, {marker("flag_red"), marker("flag_blue")}}};
  hud.points = &points;

  SceneObject& grenades = m.Child(o, "grenadeMarkers");
  auto& warnings = grenades.AddComponent<HUDGrenadeMarker>();
  // Icon and arrow lie 120 and 160 to the right of the marker's centre, so turning the marker
  // swings both around the middle of the screen. The icon's transform is handed over as well,
  // which allows it to be turned separately.
  for (int i = 0; i < 3; ++i) {
    SceneObject& arrow = m.Child(grenades, "marker" + std::to_string(i), false);
    m.Sprite(arrow, "arrow", "damage_arc", 160, 0, 64, 32);
    auto& icon = m.Sprite(arrow, "grenade", "kill_grenade", 120, 0, 40, 32);
    warnings._markers.push_back({&arrow.transform(), &icon.transform()});
  }
}

// The flash's white-out and the pain and freeze vignettes over the whole screen.
void BuildScreenEffects(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& flashObject = m.Child(o, "flash");
  auto& flash = flashObject.AddComponent<HUDFlashDrawer>();
  // The snapshot and the white layer both start hidden, so the flash drawer has to show them when
  // a flash goes off.
  flash._drawFlashTx = &m.Texture(flashObject, "snapshot", kFullScreen, kFullScreen, false);
  flash._whiteTx = &m.Texture(flashObject, "white", kFullScreen, kFullScreen, false);
  // One pixel is enough, since the widget stretches it over its whole area.
  flash._whiteTx->set_mainTexture(std::make_shared<engine::Texture>("white", 1, 1));
  hud.FlashDrawer = &flash;

  // The pain vignette is active from the start, unlike the freeze one, which is kept as an object
  // to switch on and off.
  auto& vignette = m.Texture(o, "painVignette", kFullScreen, kFullScreen);
  hud.painVignette = &vignette;
  hud._freezeVignette = &m.Texture(o, "freezeVignette", kFullScreen, kFullScreen, false).gameObject();
}

// The mini map, the bad connection signs, the weapon pickup and the hit markers.
void BuildMapAndHitMarkers(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& map = m.Child(o, "miniMap", false, -420, 220);
  m.Anchored(map, VexelAnchor::Side::TopLeft, 90, -90);
  m.Sprite(map, "frame", "minimap_frame", 0, 0, 160, 160);
  hud.miniMapScript = &battleui::BuildMiniMap(m, map, 160);
  hud.miniMap = &map;
  hud.badConnectionSprite = &m.Sprite(o, "badConnection", "hitmarker", 460, 200, 32, 32, false).gameObject();
  hud._badConnectionObject = &m.Label(o, "badConnectionReport", 0, 200, false).gameObject();
  hud.weaponPickupSprite = &m.Sprite(o, "weaponPickup", "", 0, -180, 120, 60, false);
  hud.hitMarkerGO = &m.Sprite(o, "hitMarker", "hitmarker", 0, 0, 48, 48, false).gameObject();
  // Reads a field that BuildCrosshairs has set, so that helper must have run; otherwise this goes
  // through a null reference.
  hud.crosshair->_hitMarkerTr = &hud.hitMarkerGO->transform();
  BuildHitDrawer(m, hud, o);
}

// The ring's fill sprite is both the progress display and the touch target; the "ready" mark over
// it starts hidden.
void BuildKillStreakButton(Maker& m, UIHUD& hud, SceneObject& o) {
  SceneObject& streak = m.Child(o, "killStreakBtn", false, 420, 120);
  hud.killStreakBtn = &streak;
  m.Texture(streak, "icon", 80, 80);  // the kill-streak weapon's picture
  hud.killStreakFillSprite = &m.Filled(streak, "fill", "fire", 0, 0, 96, 96);
  // A phone has no Z key: the button presses it.
  hud.killStreakFillSprite->set_depth(10);
  // The collider is what makes the sprite touchable; the HUDTouch added next turns the touch into
  // a key press.
  Tools::AddWidgetCollider(hud.killStreakFillSprite->gameObject());
  hud.killStreakFillSprite->gameObject().AddComponent<HUDTouch>().key = 'z';
  hud.killStreakReady = &m.Sprite(streak, "ready", "fire", 0, 0, 96, 96, false).gameObject();
}

// The weapon shop's button, the voice toggles, the telemetry and the surrender vote.
void BuildShopVoiceAndSurrender(Maker& m, UIHUD& hud, SceneObject& o) {
  // The handlers below keep this pointer after the function returns. The HUD is a component on an
  // ancestor of these widgets, so it belongs to the same tree as the buttons that call it.
  UIHUD* h = &hud;
  SceneObject& shop = m.Button(o, "weaponShopBtn", "fire", -420, 0, [h] { h->onBuyWeaponClick(); }).gameObject();
  shop.SetActive(false);
  hud.weaponShopBtn = &shop;
  // Lies over the button and shows how much of the shopping window is left: full at the spawn,
  // half after 1.5 of 3 seconds.
  hud._timerFillSprite = &m.Filled(shop, "timer", "fire", 0, 0, 96, 96);
  hud.shopMoneyLabel = &m.Label(o, "shopMoney", -420, -60, false);
  hud._shopTimerExpiredLabel = &m.Label(o, "shopTimerExpired", 0, 100);
  // Hidden by its alpha and not by switching it off, so that the notice can be shown at 1 and
  // faded back to 0.
  hud._shopTimerExpiredLabel->set_alpha(0);
  for (auto [field, name, x] : {std::tuple{&hud.voiceAudioToggle, "voiceAudio", -200.0f},
                                std::tuple{&hud.voiceMicroToggle, "voiceMicro", -120.0f}}) {
    auto& s = m.Sprite(o, name, "jump", x, 260, 64, 64);
    Tools::AddWidgetCollider(s.gameObject());
    auto& toggle = s.gameObject().AddComponent<engine::ui::Toggle>();
    // Both toggles call the same handler without saying which one changed, so the HUD has to read
    // their states itself.
    toggle.onChange.Add(engine::ui::Callback("onVoiceClick", [h] { h->onVoiceClick(); }));
    *field = &toggle;
  }
  hud._telemetryStatsLabel = &m.Label(o, "telemetry", 380, 230, false);
  SceneObject& surrender = m.Child(o, "surrenderBar", false, 0, 220);
  hud._surrenderProgressSprite = &m.Filled(surrender, "progress", "ammo_bar", 0, 0, 200, 24);
  hud._surrenderersCountLabel = &m.Label(surrender, "count", 0, 24);
  // A sibling of the bar, not its child, so the button can be shown while no vote is running and
  // the bar is hidden.
  hud._surrenderButton = &m.Button(o, "surrenderButton", "fire", 0, 180, [h] { h->OnSurrenderButtonClick(); });
}

// Runs the helpers in an order they depend on: the crosshairs must come before the hit markers,
// which attach to one of them, and the touch holder is needed again further down.
void BuildHud(Maker& m, UIHUD& hud, SceneObject& o) {
  BuildVitals(m, hud, o);
  BuildStats(m, hud, o);
  BuildFeeds(m, hud, o);
  BuildChatAndWeapons(m, hud, o);
  BuildCrosshairs(m, hud, o);
  SceneObject& touch = BuildTouchButtons(m, hud, o);
  BuildWorldMarkers(m, hud, o);
  BuildScreenEffects(m, hud, o);
  BuildMapAndHitMarkers(m, hud, o);
  BuildKillStreakButton(m, hud, o);
  // The holder of the touch buttons is also the part of the HUD that is switched off as a whole,
  // so a button placed outside it would stay in sight.
  hud.hudOff = &touch;
  hud.deadTab = &m.Child(o, "deadTab", false);
  battleui::BuildDeadTab(m, *hud.deadTab, o);
  BuildShopVoiceAndSurrender(m, hud, o);
}

// The movement stick on the left and the look and fire zones on the right.
TouchController& BuildTouch(Maker& m, SceneObject& root, UIHUD& hud) {
  SceneObject& area = m.Child(root, "stick", true, -350, -150);
  auto& areaWidget = area.AddComponent<engine::ui::Widget>();
  // The area that takes the touch is 300 by 300, much larger than the ring of 128, so the thumb
  // need not hit the ring itself.
  areaWidget.SetDimensions(300, 300);
  Tools::AddWidgetCollider(area);
  // Switched off so that the stick does not wake before its two sprites are assigned, and back on
  // below. This keeps it correct even under an active root.
  area.SetActive(false);
  auto& base = m.Sprite(area, "base", "stick_base", 0, 0, 128, 128);
  // The head is a child of the ring: its position is relative to the ring and it moves along when
  // the ring is shifted.
  auto& head = m.Sprite(base.gameObject(), "head", "stick_head", 0, 0, 64, 64);
  // The ring stays in sight and springs back to its home after each touch.
  auto& stick = area.AddComponent<TouchStickReturn>();
  stick.baseSprite = &base;
  stick.headSprite = &head;
  area.SetActive(true);
  // Depth 1 puts the look zone below the fire zone at 2. Both are 500 wide at x 250; the fire zone
  // is half as high and centred 150 lower, so it covers the look zone's lower half.
  auto& view = Tools::AddWidget<engine::ui::Widget>(root, "view", 1);
  view.SetDimensions(500, 600);
  view.transform().set_localPosition(engine::Vector3(250, 0, 0));
  Tools::AddWidgetCollider(view.gameObject());
  view.gameObject().AddComponent<TouchZone>();
  auto& zone = Tools::AddWidget<engine::ui::Widget>(root, "shootZone", 2);
  zone.SetDimensions(500, 300);
  zone.transform().set_localPosition(engine::Vector3(250, -150, 0));
  // Holding the zone fires; the touch goes on to the look zone beneath, so a drag on it still aims.
  Tools::AddWidgetCollider(zone.gameObject());
  auto& fire = zone.gameObject().AddComponent<HUDTouch>();
  fire.axis = "Fire1";
  fire.nonExclusiveTouches = true;
  hud.shootZone = &zone;
  // The controller and the HUD share the same fire zone widget, so a change made through one is
  // seen by the other.
  auto& tc = root.AddComponent<TouchController>();
  tc.shootZone = &zone;
  return tc;
}

}  // namespace

// Creates the tree, returns its Plex2UI and leaves ownership with the scene. Parts that read HUD
// fields, such as the weapon bar, the menus and the shop, come after BuildHud.
Plex2UI& BattleUiBuilder::Build() {
  engine::ui::Root& uiRoot = Tools::CreateUI("UI Root");
  SceneObject& root = uiRoot.gameObject();
  root.SetActive(false);  // everything wakes once the whole tree is there
  Maker m;
  SceneObject& hudObject = m.Child(root, "hud");
  // The HUD's panel has depth 100 and the menu's 1000, so an open menu is drawn over the HUD.
  hudObject.AddComponent<engine::ui::Panel>().set_depth(100);
  UIHUD& hud = hudObject.AddComponent<UIHUD>();
  BuildHud(m, hud, hudObject);
  // The quick-inventory bars: the battle player's consumables with their counts, and its weapons
  // (in the weapon bar, shown once the player switches weapons). A tap on a cell takes its slot.
  FastInventarPanel::Build<FastItemPanel>(hudObject, "FastItemPanel", 10, 0).BindTaps();
  // The parent is the hidden weapon holder made by BuildChatAndWeapons, so this bar appears and
  // disappears with it.
  FastInventarPanel::Build<FastWeaponPanel>(*hud.weapons, "FastWeaponPanel", 5, 0).BindTaps();
  SceneObject& menu = m.Child(root, "menu", false);
  menu.AddComponent<engine::ui::Panel>().set_depth(1000);
  battleui::BuildBattleMenus(m, root, menu, hud);
  // Kept in the HUD, because the shop button and the shop's keys go through the HUD to open this
  // screen.
  hud.BattleShop = &BattleShopMenu::Build(m.Child(root, "BattleShop", false));
  hud.killBanner = &BuildEndScreens(root, menu);
  BuildEndBattleMenu(root);
  UIRootBuilder::BuildOther(root, "UserPopup");  // a score row's click opens it
  UIRootBuilder::BuildOther(root, "dialog_disconnect");   // a lost connection's notice, above the HUD
  UIRootBuilder::BuildOther(root, "dialog_end_mission");  // a won mission's end
  TouchController& tc = BuildTouch(m, root, hud);
  // Added while the root is still inactive, so its HUD and touch controller are set before it
  // wakes.
  auto& ui = root.AddComponent<Plex2UI>();
  ui.hud = &hud;
  ui.tc = &tc;
  // The last step: a component added after this line would wake at once, before its fields could
  // be filled.
  root.SetActive(true);
  return ui;
}

// Plex2UI holds its HUD under a more general type. The result is null when there is none or when
// it is not a UIHUD, so a caller has to check it.
UIHUD* BattleUiBuilder::hudOf(Plex2UI& ui) { return dynamic_cast<UIHUD*>(ui.hud.get()); }

}  // namespace vexel
