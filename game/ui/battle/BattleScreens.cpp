/*
 * Builds the battle's interface as trees of scene objects: chat, weapon switch, minimap, score
 * tables, death screen and menus. A Maker creates the widgets, and the builders store them in the
 * fields of the components that drive them at run time. Panels shown on demand start inactive and
 * are switched on elsewhere. Rows are described by templates, which run when a row is created and
 * so carry their own copy of what they need. Click handlers of components hold a Ref and test it
 * before the call.
 */
#include "game/ui/battle/BattleScreens.h"

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Widget.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/battle/GameMenu.h"
#include "game/ui/battle/HUDChat.h"
#include "game/ui/battle/HUDDeadTab.h"
#include "game/ui/battle/HUDModeTouch.h"
#include "game/ui/battle/MiniMap.h"
#include "game/ui/battle/ScoreBoard.h"
#include "game/ui/battle/ScoreTab.h"
#include "game/ui/battle/SpectatorDeadTab.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/battle/TeamStartMenu.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/ExitMenu.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel::battleui {
namespace {

// The score tables, their heads and the team choice share this size, so rows line up under heads;
// the grids take their spacing from the height.
constexpr int kRowWidth = 600, kRowHeight = 40;

engine::ui::Grid& RowGrid(Maker& m, SceneObject& parent, std::string name, float x, float y) {
  auto& grid = m.Child(parent, std::move(name), true, x, y).AddComponent<engine::ui::Grid>();
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  // One unit more than the row leaves a thin gap: rows follow each other at 41 units.
  grid.cellHeight = kRowHeight + 1;
  return grid;
}

// Fills the three labels that the score tables have in common, with the same layout for each.
void Titles(Maker& m, Tab& tab) {
  tab.title = &m.Label(tab.gameObject(), "title", 0, 260);
  tab.mapname = &m.Label(tab.gameObject(), "mapname", -300, 260);
  tab.timer = &m.Label(tab.gameObject(), "timer", 300, 260);
}

// T has to derive from Tab, because Titles fills its labels through that base. The table starts
// hidden, and the row template is shared with the other tables, not copied.
template <class T>
T& SingleTable(Maker& m, SceneObject& score, std::string name, const std::shared_ptr<engine::Template>& row) {
  SceneObject& o = m.Child(score, std::move(name), false);
  auto& tab = o.AddComponent<T>();
  Titles(m, tab);
  tab.rowPrefab = row;
  tab.grid = &RowGrid(m, o, "grid", 0, 220);
  return tab;
}

// The object needs its widget, with its size set, before this call, since the collider is made for
// that widget. The handler is forwarded, so a temporary is moved into the callback.
template <class F>
engine::ui::Button& Clickable(SceneObject& o, std::string name, F&& onClick) {
  Tools::AddWidgetCollider(o);
  auto& b = o.AddComponent<engine::ui::Button>();
  b.onClick.Add(engine::ui::Callback(std::move(name), std::forward<F>(onClick)));
  return b;
}

// The template keeps the Maker by value because it runs after the builder has returned, when a
// reference could dangle. The team goes into the template's name and nowhere else: both teams'
// rows are built alike.
std::shared_ptr<engine::Template> SpectatorRowTemplate(const Maker& maker, int team) {
  return std::make_shared<engine::Template>("spectator_row" + std::to_string(team), [maker](SceneObject& o) {
    // A captured value is const inside the lambda, so a local copy is made for the calls that
    // build widgets.
    Maker m = maker;
    o.AddComponent<engine::ui::Widget>().SetDimensions(300, kRowHeight);
    auto& row = o.AddComponent<SpectatorTeamRow>();
    row._aliveBackground = &m.Sprite(o, "alive", "ammo_bar", 0, 0, 300, kRowHeight);
    // Covers the same area as the alive background and starts hidden, so a row changes state by
    // swapping the two.
    row._deadBackground = &m.Sprite(o, "dead", "dead_dead_1", 0, 0, 300, kRowHeight, false);
    row._highlightSprite = &m.Sprite(o, "highlight", "hitmarker", -140, 0, 32, 32, false);
    row._avatarSprite = &m.Sprite(o, "avatar", "", -110, 0, 36, 36);
    row._weaponSprite = &m.Sprite(o, "weapon", "", 110, 0, 60, 30, false);
    row._nicknameLabel = &m.Label(o, "nickname", -20, 8);
    row._titulLabel = &m.Label(o, "titul", -20, -8);
    // The handler outlives this function's locals, so it holds a Ref to the row and does nothing
    // if that no longer leads to one.
    engine::Ref<SpectatorTeamRow> self = &row;
    Clickable(o, "OnClick", [self] {
      if (self) self->OnClick();
    });
  });
}

}  // namespace

// Puts the chat component on the given object with its history label, typed line and, if asked
// for, a touch button. The HUD and the spectator screen can each have a box of their own, as
// nothing here is shared between calls.
HUDChat& BuildChatBox(Maker& m, SceneObject& chat, bool touchButton) {
  auto& box = chat.AddComponent<HUDChat>();
  engine::ui::Label& label = m.Label(chat, "text", 0, 60);
  label.SetDimensions(400, 140);
  label.set_trueTypeFont(engine::ui::Font::Load("ui/fonts/vexel-sans.json"));
  label.set_fontSize(20);
  box.textLabel = &label;
  engine::ui::Label& typed = m.Label(chat, "input", 0, -30);
  typed.set_trueTypeFont(label.trueTypeFont());
  Tools::AddWidgetCollider(typed.gameObject());
  // The input sits on the same object as the label it edits, so hiding the input's object hides
  // the typed text with it.
  auto& input = typed.gameObject().AddComponent<engine::ui::Input>();
  input.label = &typed;
  input.characterLimit = 200;
  engine::Ref<HUDChat> self = &box;
  // Submitting runs the handler that cleans the line, sends it and closes the input.
  input.onSubmit.Add(engine::ui::Callback("onChatReturn", [self] {
    if (self) self->onChatReturn();
  }));
  box.input = &input;
  if (touchButton) {
    auto& button = m.Sprite(chat, "chat_button", "jump", 0, -80, 64, 64);
    // The typing component lives on the button itself and is separate from the box's input: a tap
    // goes through it to the on-screen keyboard.
    auto& typing = button.gameObject().AddComponent<HUDChatInput>();
    engine::Ref<HUDChatInput> t = &typing;
    Clickable(button.gameObject(), "OnClick", [t] {
      if (t) t->OnClick();
    });
  }
  return box;
}

// Turns a button that already exists into the weapon switch. The choice of three slots hangs from
// the button, so it moves and hides with it, and it starts closed.
HUDModeTouch& BuildWeaponSwitch(Maker& m, engine::ui::Sprite& button) {
  SceneObject& o = button.gameObject();
  Tools::AddWidgetCollider(o);
  auto& touch = o.AddComponent<HUDModeTouch>();
  SceneObject& choice = m.Child(o, "choise", false, 0, 120);
  for (int i = 0; i < 3; ++i) {
    // The slots stand at -130, 0 and 130; at 120 wide they leave gaps of 10.
    auto& slot = m.Sprite(choice, "slot" + std::to_string(i), "weapon_switch", -130.0f + 130.0f * i, 0, 120, 80);
    Tools::AddWidgetCollider(slot.gameObject());
    // The position in the list is the slot number, so the order of creation matters.
    touch.set.emplace_back(&slot.gameObject());
  }
  touch.choise = &choice;
  // The meter has the size of a slot and stays hidden until a drop is under way.
  touch._dropFillSprite = &m.Filled(o, "dropMeter", "reload", 0, 0, 120, 80);
  touch._dropFillSprite->gameObject().SetActive(false);
  return touch;
}

// The clip sits on the outer object and the map's contents on "rotator" inside it, so turning the
// contents leaves the square window still. Putting both on one object would turn the window too.
MiniMap& BuildMiniMap(Maker& m, SceneObject& map, int viewSize) {
  SceneObject& view = m.Child(map, "view");
  auto& clip = view.AddComponent<engine::ui::Panel>();
  clip.clipping = engine::ui::Clipping::SoftClip;
  clip.baseClipRegion = engine::Vector4(0, 0, static_cast<float>(viewSize), static_cast<float>(viewSize));
  SceneObject& turning = m.Child(view, "rotator");
  auto& mini = turning.AddComponent<MiniMap>();
  mini.panel = &clip;
  mini.tx = &m.Texture(turning, "texture", viewSize, viewSize);
  // This sprite and the arrow start hidden; the points of team mates come from the template below.
  mini.point = &m.Sprite(turning, "point", "minimap_player", 0, 0, 8, 8, false);
  mini.arrow = &m.Sprite(turning, "arrow", "minimap_enemy", 0, 0, 8, 8, false);
  // The atlas is copied out so that the template holds it on its own; m is a reference that may be
  // gone when a point is created.
  auto atlas = m.atlas;
  mini.teamPointPrefab = std::make_shared<engine::Template>("minimap_point", [atlas](SceneObject& o) {
    auto& s = o.AddComponent<engine::ui::Sprite>();
    s.set_atlas(atlas);
    s.set_spriteName("minimap_player");
    s.SetDimensions(8, 8);
  });
  return mini;
}

// Describes the row used by the score tables and by the team choice. As with the spectator rows,
// the Maker is captured by value because rows are created later.
std::shared_ptr<engine::Template> TabRowTemplate(const Maker& maker) {
  return std::make_shared<engine::Template>("tab_row", [maker](SceneObject& o) {
    Maker m = maker;
    // The widget and its size come before the collider, which is made to cover the whole row.
    o.AddComponent<engine::ui::Widget>().SetDimensions(kRowWidth, kRowHeight);
    Tools::AddWidgetCollider(o);
    auto& row = o.AddComponent<TabRow>();
    row.defBackgoundSprite = &m.Sprite(o, "bg", "ammo_bar", 0, 0, kRowWidth, kRowHeight);
    row.highlightSprite = &m.Sprite(o, "dead", "health_bar", 0, 0, kRowWidth, kRowHeight, false);
    row.current = &m.Sprite(o, "current", "hitmarker", -280, 0, 32, 32, false);
    row.ava = &m.Sprite(o, "ava", "", -240, 0, 36, 36);
    row.rank = &m.Texture(o, "rank", 32, 32, false);
    row.name = &m.Label(o, "name", -120, 0);
    // The columns stand at 20, 80, 140, 200 and 260, inside the row's half width of 300. Their
    // place in cols is the column number.
    for (int c = 0; c < 5; ++c) row.cols.emplace_back(&m.Label(o, "col" + std::to_string(c), 20.0f + 60.0f * c, 0));
    auto& button = o.AddComponent<engine::ui::Button>();
    engine::Ref<TabRow> self = &row;
    button.onClick.Add(engine::ui::Callback("OnClick", [self] {
      if (self) self->OnClick();
    }));
  });
}

// Creates the three tables under one parent, all hidden, so the board has to switch on the one
// that fits the mode. They share a single row template.
void BuildScoreBoard(Maker& m, SceneObject& score) {
  auto& board = score.AddComponent<ScoreBoard>();
  const std::shared_ptr<engine::Template> row = TabRowTemplate(m);
  board.dm = &SingleTable<DmTab>(m, score, "dm", row);
  board.survival = &SingleTable<SurvTab>(m, score, "survival", row);
  SceneObject& o = m.Child(score, "team", false);
  auto& team = o.AddComponent<TeamTab>();
  Titles(m, team);
  team.rowPrefab = row;
  for (int t = 0; t < 2; ++t) {
    // Rows are 600 wide, so centres at -310 and 310 put the columns at -610 to -10 and 10 to 610,
    // with a gap of 20 between them.
    const float x = t == 0 ? -310.0f : 310.0f;
    SceneObject& column = m.Child(o, "column" + std::to_string(t), true, x, 0);
    team._grids[static_cast<size_t>(t)] = &RowGrid(m, column, "grid", 0, 220);
    SceneObject& head = m.Child(column, "head", true, 0, 230);
    auto& h = head.AddComponent<TabHead>();
    h.bg = &m.Sprite(head, "bg", "ammo_bar", 0, 0, kRowWidth, kRowHeight);
    h.title = &m.Label(head, "title", -100, 0);
    h.info = &m.Label(head, "info", 200, 0);
    // The grid, the head and the rank label of a column must share the index t, which is the
    // side's number.
    team._headrows[static_cast<size_t>(t)] = &h;
    team._rankHeaderLabel.emplace_back(&m.Label(column, "rankHeader", 250, 200, false));
  }
  board.team = &team;
}

// Builds the panels of the death screen, each hidden until its case arises. hud is passed
// separately because the spectators' chat hangs from it and not from this tab.
void BuildDeadTab(Maker& m, SceneObject& o, SceneObject& hud) {
  auto& tab = o.AddComponent<HUDDeadTab>();
  engine::Ref<HUDDeadTab> self = &tab;
  SceneObject& followBar = m.Child(o, "follow", false, 0, -200);
  auto& follow = followBar.AddComponent<LRButton>();
  follow.label = &m.Label(followBar, "label", 0, 0);
  // Both arrows call the same handler with null, so the argument doesn't tell which one was
  // pressed.
  follow.left = &m.Button(followBar, "left", "jump", -200, 0, [self] {
    if (self) self->onFollowChange(nullptr);
  });
  follow.right = &m.Button(followBar, "right", "jump", 200, 0, [self] {
    if (self) self->onFollowChange(nullptr);
  });
  tab.follow = &follow;

  SceneObject& killMenu = m.Child(o, "killMenu", false, 0, 60);
  tab.killMenu = &killMenu;
  tab.killerNick = &m.Label(killMenu, "killerNick", 0, 120);
  tab.killerHP = &m.Label(killMenu, "killerHP", -200, 80);
  tab._killerLvlLabel = &m.Label(killMenu, "killerLvl", 200, 80);
  tab.titulLabel = &m.Label(killMenu, "titul", 0, 80);
  tab.YouVersuskillerLabel = &m.Label(killMenu, "youVersusKiller", 0, -80);
  tab.avaSprite = &m.Sprite(killMenu, "ava", "", -300, 120, 64, 64);
  tab.killerWeaponTx = &m.Texture(killMenu, "killerWeaponTx", 240, 120, false);
  // The killer's weapon has two displays, this item and the texture above; both start hidden, so
  // neither shows before it has been filled.
  tab.weaponItem = &MarketItem::Make(killMenu, "weaponItem").gameObject();
  tab.weaponItem->SetActive(false);
  tab.reportButton = &m.Button(killMenu, "reportButton", "hitmarker", 300, -80, [self] {
    if (self) self->onReportClick();
  }).gameObject();
  for (int s = 0; s < 3; ++s) {
    // Centres at -100, 0 and 100 leave 36 units between buttons 64 wide. The order in Sets is the
    // number of the set.
    auto& sprite = m.Sprite(o, "set" + std::to_string(s), "jump", -100.0f + 100.0f * s, -260, 64, 64);
    Tools::AddWidgetCollider(sprite.gameObject());
    tab.Sets.emplace_back(&sprite.gameObject().AddComponent<engine::ui::Toggle>());
  }
  tab.bombDeadTab = &m.Child(o, "bombDeadTab", false);
  tab.bombDeadLable = &m.Label(*tab.bombDeadTab, "label", 0, 0);
  tab.respawnBanner = &m.Child(o, "respawnBanner", false);

  SceneObject& br = m.Child(o, "brTab", false);
  auto& brTab = br.AddComponent<BattleRoyaleDeadTab>();
  brTab.scoreLabel = &m.Label(br, "score", 0, 40);
  brTab.killsLabel = &m.Label(br, "kills", 0, 0);
  // The button belongs to the royale panel, so its handler holds a Ref to that component and not
  // to the whole tab.
  engine::Ref<BattleRoyaleDeadTab> royale = &brTab;
  brTab.continueButton = &m.Button(br, "continueButton", "jump", 0, -80, [royale] {
    if (royale) royale->onContinueClick();
  });
  tab.brTab = &brTab;

  SceneObject& spectatorObject = m.Child(o, "spectatorTab", false);
  auto& spectator = spectatorObject.AddComponent<SpectatorDeadTab>();
  spectator._nicknameLabel = &m.Label(spectatorObject, "nickname", 0, 260);
  for (int t = 0; t < 2; ++t) {
    // Here the grid sits on the team's object itself. With rows 300 wide, the columns at -320 and
    // 320 leave the middle of the screen free for the view.
    auto& grid = m.Child(spectatorObject, "team" + std::to_string(t), true, t == 0 ? -320.0f : 320.0f, 200)
                     .AddComponent<engine::ui::Grid>();
    grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
    grid.cellHeight = kRowHeight + 1;
    spectator._teamGrid[static_cast<size_t>(t)] = &grid;
    spectator._teamsRowPrefab[static_cast<size_t>(t)] = SpectatorRowTemplate(m, t);
  }
  // As a child of the HUD, the chat isn't switched off along with the spectator panel, so the
  // panel has to show and hide it through _chat.
  SceneObject& chat = m.Child(hud, "spectatorChat", false, 0, -150);
  BuildChatBox(m, chat, false);
  spectator._chat = &chat;
  tab.SpectatorDeadTab = &spectator;
}

// Fills the battle menu and adds the team choice and the exit question under root, where they can
// be open without the menu.
void BuildBattleMenus(Maker& m, SceneObject& root, SceneObject& menu, UIHUD& hud) {
  auto& game = menu.AddComponent<GameMenu>();
  engine::Ref<GameMenu> self = &game;
  m.Button(menu, "resume", "jump", 0, 120, [self] {
    if (self) self->Resume();
  });
  m.Button(menu, "exit", "jump", 0, 0, [self] {
    if (self) self->ExitMain();
  });
  game.teamButton = &m.Button(menu, "teamButton", "jump", 0, -120, [self] {
    if (self) self->ChangeTeam();
  }).gameObject();
  engine::Ref<UIHUD> h = &hud;
  game._battleShopButton = &m.Button(menu, "battleShop", "jump", 200, 120, [h] {
    if (h) h->OpenShopManual();
  }).gameObject();
  game._battleShopButton->SetActive(false);
  // The controller is looked up at the moment of the click and nothing is captured, so a menu left
  // without a battle does nothing. The button stays hidden while the label below counts down to
  // it.
  game._surrenderButton = &m.Button(menu, "surrenderButton", "fire", 200, 0, [] {
    if (Vexel::BCS) Vexel::BCS->VoteForSurrender();
  });
  game._surrenderButton->gameObject().SetActive(false);
  game._surrenderAvailibilityAwaitingLabel = &m.Label(menu, "surrenderTimer", 200, -40, false);
  // PauseMenu goes on the button's own object, which exists once the button is made. It therefore
  // starts with an empty handler, and the real one is added afterwards.
  SceneObject& pause = m.Button(menu, "pause", "jump", 400, 250, [] {}).gameObject();
  auto& pauseMenu = pause.AddComponent<PauseMenu>();
  engine::Ref<PauseMenu> p = &pauseMenu;
  pause.GetComponent<engine::ui::Button>()->onClick.Add(engine::ui::Callback("ResumeGame", [p] {
    if (p) p->ResumeGame();
  }));
  auto& tasks = m.Child(menu, "tasks", true, -300, 100).AddComponent<engine::ui::Grid>();
  tasks.arrangement = engine::ui::Grid::Arrangement::Vertical;
  tasks.cellHeight = 90;
  // One object for each place in the fixed array, so the count is set by GameMenu. They start as
  // empty holders, to be filled through the task hook.
  for (size_t j = 0; j < game._tasksView.size(); ++j) game._tasksView[j] = &m.Child(tasks.gameObject(), "task" + std::to_string(j));
  game._tasksViewGrid = &tasks;

  // The menu is found by this name when it is opened, so the name has to match in both places.
  SceneObject& start = m.Child(root, "start_teams", false);
  start.AddComponent<engine::ui::Panel>().set_depth(1100);
  auto& teams = start.AddComponent<TeamStartMenu>();
  engine::Ref<TeamStartMenu> choice = &teams;
  teams.rowTemplate = TabRowTemplate(m);
  for (int t = 0; t < 2; ++t) {
    SceneObject& side = m.Child(start, "team" + std::to_string(t), true, t == 0 ? -310.0f : 310.0f, 0);
    auto& list = side.AddComponent<TeamShortList>();
    list.bg = &m.Sprite(side, "bg", "ammo_bar", 0, 0, kRowWidth, 500);
    list.title = &m.Label(side, "title", 0, 260);
    // t is captured by value so that each button keeps its own side after the loop has moved on.
    list.join = &m.Button(side, "join", "jump", 0, -260, [choice, t] {
      if (choice) choice->OnJoinTeam(t);
    });
    list.grid = &RowGrid(m, side, "grid", 0, 220);
    // The place in the list is the side number that the button passes on.
    teams.teams.emplace_back(&list);
  }

  SceneObject& exit = m.Child(root, "EXIT_MENU", false);
  // A greater depth than the team choice's 1100, so the exit question lies above it when both are
  // open.
  exit.AddComponent<engine::ui::Panel>().set_depth(1200);
  // ExitMenu lays out the dialog and is handed the means to make its label and buttons in this
  // style. The lambdas hold the Maker by reference, so they may run only while the caller's Maker
  // exists.
  ExitMenu::Build(
      exit,
      {[&m](SceneObject& d) -> SceneObject& { return m.Label(d, "competitive_advice", 0, 80, false).gameObject(); },
       [&m](SceneObject& d, std::string name, float x, float y, std::function<void()> onClick) {
         m.Button(d, std::move(name), "jump", x, y, std::move(onClick));
       },
       {{"exitButton", -100, 0, &ExitMenu::OnExitButton}, {"cancelButton", 100, 0, &ExitMenu::OnCancelButton}}});
}

}  // namespace vexel::battleui
