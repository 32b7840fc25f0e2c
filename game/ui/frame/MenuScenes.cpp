#include "game/ui/frame/MenuScenes.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/IPlatform.h"
#include "game/app/Vexel.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/ui/frame/BurgerPopup.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/Empty.h"
#include "game/ui/frame/ExitMenu.h"
#include "game/ui/frame/GameModeButton.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/LoginMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/frame/PositionController.h"
#include "game/ui/frame/ReloginMenu.h"
#include "game/ui/frame/UIBPButton.h"
#include "game/ui/frame/UIClickSound.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/world/MapScenes.h"

namespace vexel {
namespace {

using engine::SceneObject;
using engine::ui::Tools;

constexpr int kFullScreen = 4000;

SceneObject& Child(SceneObject& parent, std::string name, bool active = true) {
  SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.SetActive(active);
  return o;
}

engine::ui::Widget& FaceOf(engine::ui::Button& button) {
  return *button.gameObject().GetComponent<engine::ui::Widget>();
}

// A button with no caption: for one whose children are found by index.
template <class F>
engine::ui::Button& BareButton(SceneObject& parent, std::string name, float x, float y, F&& onClick) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, name, 6);
  widget.SetDimensions(160, 60);
  widget.transform().set_localPosition(engine::Vector3(x, y, 0));
  Tools::AddWidgetCollider(widget.gameObject());
  widget.gameObject().AddComponent<UIClickSound>();
  auto& button = widget.gameObject().AddComponent<engine::ui::Button>();
  button.onClick.Add(engine::ui::Callback(name, std::forward<F>(onClick)));
  return button;
}

// A button with the caption its name carries.
template <class F>
engine::ui::Button& Button(SceneObject& parent, std::string name, float x, float y, F&& onClick) {
  auto& button = BareButton(parent, std::move(name), x, y, std::forward<F>(onClick));
  AddNamedCaption(FaceOf(button));
  return button;
}

// Above the buttons' faces with their captions, so that a panel's texts draw in one batch.
engine::ui::Label& Label(SceneObject& parent, std::string name, float x, float y) {
  auto& label = Tools::AddWidget<engine::ui::Label>(parent, std::move(name), 7);
  label.SetDimensions(600, 40);
  label.transform().set_localPosition(engine::Vector3(x, y, 0));
  return label;
}

void FillLogin(SceneObject& o) {
  auto& menu = o.AddComponent<LoginMenu>();
  LoginMenu* m = &menu;
  Tools::AddWidget<engine::ui::Widget>(o, "background", 0).SetDimensions(kFullScreen, kFullScreen);
  SceneObject& grid = Child(o, "grid");
  menu.grid = &grid.AddComponent<engine::ui::Grid>();
  // In index order: Google, guest, Apple, iOS; the VK login sits with the options.
  menu.logins = {&Button(grid, "login_google", -300, 0, [m] { m->onLoginGoogleClick(); }),
                 &Button(grid, "login_guest", -100, 0, [m] { m->onLoginGuestClick(); }),
                 &Button(grid, "login_apple", 100, 0, [m] { m->onLoginAppleClick(); }),
                 &Button(grid, "login_ios", 300, 0, [m] { m->onLoginIosClick(); })};
  SceneObject& options = Child(o, "options", false);
  Button(options, "login_vk", 0, -120, [m] { m->onLoginVkClick(); });
  menu.options = &options;
}

void FillExit(SceneObject& o) {
  ExitMenu::Build(o, {[](SceneObject& d) -> SceneObject& { return Label(d, "competitive_advice", 0, 80).gameObject(); },
                      [](SceneObject& d, std::string name, float x, float y, std::function<void()> onClick) {
                        Button(d, std::move(name), x, y, std::move(onClick));
                      },
                      {{"exit_ok", -200, -120, &ExitMenu::OnExitButton},
                       {"exit_app", 0, -120, &ExitMenu::OnAppExitButton},
                       {"exit_cancel", 200, -120, &ExitMenu::OnCancelButton}}});
}

// The web store's e-mail prompt: the address typed in "email_input", then OK or cancel.
void FillEmail(SceneObject& o) {
  auto* dialog = o.GetComponent<ModalChild>();
  Label(o, "email_title", 0, 120).gameObject().AddComponent<PlexLocalize>().key = "ui_email";
  auto& field = Tools::AddWidget<engine::ui::Widget>(o, "email_input", 6);
  field.SetDimensions(500, 60);
  Tools::AddWidgetCollider(field.gameObject());
  auto& input = field.gameObject().AddComponent<engine::ui::Input>();
  input.label = &Label(field.gameObject(), "email_text", 0, 0);
  input.characterLimit = 254;
  Button(o, "email_ok", -120, -120, [dialog] {
    if (dialog) dialog->CloseOk();
  });
  Button(o, "email_cancel", 120, -120, [dialog] {
    if (dialog) dialog->CloseCancel();
  });
}

void FillBurger(SceneObject& o) {
  auto& menu = o.AddComponent<BurgerPopup>();
  BurgerPopup* m = &menu;
  // A tap anywhere beside the menu's buttons hides it; the area draws nothing.
  auto& outside = Tools::AddWidget<engine::ui::Sprite>(o, "burger_outside", 0);
  outside.SetDimensions(kFullScreen, kFullScreen);
  Tools::AddWidgetCollider(outside.gameObject());
  outside.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback("burger_outside", [m] { m->OnClick(); }));
  Button(o, "burger_close", 0, 240, [m] { m->onCloseClick(); });
  Button(o, "burger_rating", 0, 160, [m] { m->onRatingClick(); });
  Button(o, "burger_clans", 0, 80, [m] { m->onClansClick(); });
  Button(o, "burger_statistic", 0, 0, [m] { m->onStatisticClick(); });
  Button(o, "burger_friends", 0, -80, [m] { m->onFriendsClick(); });
  Button(o, "burger_settings", 0, -160, [m] { m->onSettingsClick(); });
}

// The home screen's shortcuts to the other tabs and dialogs, in the free places
// around the room model; hidden with the other centre buttons in a squad.
void FillHomeShortcuts(SceneObject& middle, HomeMenu* m) {
  Button(middle, "home_arsenal", -400, 100, [m] { m->OpenArsenalMenu(); });
  Button(middle, "home_character", -400, 30, [m] { m->OpenCharMenu(); });
  Button(middle, "home_inventory", -400, -40, [m] { m->OnInvClick(); });
  Button(middle, "home_marketplace", -220, 100, [m] { m->onMarketplaceClick(); });
  Button(middle, "home_market", -220, 30, [m] { m->OpenMarketMenu(); });
  Button(middle, "home_lobby", -220, -40, [m] { m->onCreateServer(); });
  Button(middle, "home_adds", 0, 100, [m] { m->OnAddsClick(); });
  Button(middle, "home_upgrade_params", 0, -70, [m] { m->OnUpgradeParams(); });
  Button(middle, "home_stocks", 200, -30, [m] { m->OnStocksClicK(); });
  Button(middle, "home_boost_x2", 200, -100, [m] { m->onBoostX2Click(); });
  Button(middle, "home_options", 200, -170, [m] { m->onOptionsClick(); });
}

// The player's name, title, avatar, level and leagues, and the version.
void FillHomeProfile(SceneObject& home, HomeMenu& menu) {
  menu.nickname = &Label(home, "nickname", -300, 250);
  menu.titul = &Label(home, "titul", -300, 210);
  menu.avatar = &Tools::AddWidget<engine::ui::Sprite>(home, "avatar", 6);
  menu.rank.label = &Label(home, "rank", -300, 170);
  // The level's number; it takes the pointer for its tooltip, so it keeps clear of the community link beside it.
  menu.rank.label->SetDimensions(80, 40);
  menu.rank.progress = &Tools::AddWidget<engine::ui::Sprite>(home, "rank_progress", 6);
  menu.rank.progress->set_type(engine::ui::SpriteType::Filled);
  menu.rank.progressLabel = &Label(home, "rank_progress_label", -300, 130);
  MenuHooks::Call(MenuHooks::hooks().buildRankBadge, "buildRankBadge", *menu.rank.label, *menu.rank.progress,
                  *menu.rank.progressLabel);
  // The league icons of bomb and team blitz, beside the level; the pictures come with the rank textures.
  const auto leagueIcon = [&home](std::string name, float x) -> engine::ui::TextureWidget& {
    auto& icon = Tools::AddWidget<engine::ui::TextureWidget>(home, std::move(name), 6);
    icon.SetDimensions(48, 48);
    icon.transform().set_localPosition(engine::Vector3(x, 180, 0));
    return icon;
  };
  menu._bombRatingTexture = &leagueIcon("bombLeague", -140);
  menu._blitzRatingTexture = &leagueIcon("blitzLeague", -80);
  menu.version = &Label(home, "version", 300, -280);
}

// The row of pack and offer cells at the top and the column of buttons at the right edge.
void FillHomeColumns(SceneObject& home, HomeMenu& menu) {
  HomeMenu* m = &menu;
  // The pack and offer cells: a row at the top, between the money button and the shop, over nothing that takes taps.
  SceneObject& left = Child(home, "leftMenuButtons");
  left.transform().set_localPosition(engine::Vector3(-120, 262, 0));
  menu.leftMenuButtons = &left.AddComponent<engine::ui::Grid>();
  menu.leftMenuButtons->cellWidth = 90;
  menu.leftMenuButtons->cellHeight = 50;
  SceneObject& right = Child(home, "rightMenuButtons");
  // A column at the right edge: its grid lays out the buttons, over nothing else of home.
  right.transform().set_localPosition(engine::Vector3(400, 140, 0));
  menu.rightMenuButtons = &right.AddComponent<engine::ui::Grid>();
  menu.rightMenuButtons->arrangement = engine::ui::Grid::Arrangement::Vertical;
  menu.rightMenuButtons->cellHeight = 80;
  MenuHooks::Call(MenuHooks::hooks().buildFreeKit, "buildFreeKit", home);
  Button(right, "news", 0, 0, [m] { m->onNewsClick(); });
  HotMarker::Place(Button(right, "tasks", 0, -80, [m] { m->onTasksClick(); }).gameObject(), "tasks_menu",
                   {"achievment", "contract"});
  Button(right, "daily", 0, -160, [m] { m->onDailyClick(); });
  MenuHooks::Call(MenuHooks::hooks().buildTaskTile, "buildTaskTile", right);
  MenuHooks::Call(MenuHooks::hooks().buildEventPack, "buildEventPack", right);
  MenuHooks::Call(MenuHooks::hooks().buildOnlineCounter, "buildOnlineCounter", home);
  menu.packTile = std::make_shared<engine::Template>(
      "pack_tile", [](SceneObject& t) { Tools::AddWidget<engine::ui::Widget>(t, "frame", 5).SetDimensions(80, 40); });
  menu.gunsUnlockTile = std::make_shared<engine::Template>("guns_unlock_tile", [](SceneObject& t) {
    Tools::AddWidget<engine::ui::Widget>(t, "frame", 5).SetDimensions(80, 40);
  });
  menu.offerTile = std::make_shared<engine::Template>(
      "offer_tile", [](SceneObject& t) { Tools::AddWidget<engine::ui::Widget>(t, "frame", 5).SetDimensions(80, 40); });
}

// The game-mode button, the community links, the squad's stands and the play and ready buttons.
void FillHomeSquad(SceneObject& home, HomeMenu& menu) {
  HomeMenu* m = &menu;
  menu.gameModeButtonSquad = &Button(home, "gameModeButtonSquad", 0, 200, [m] { m->onGameModeClick(); }).gameObject();
  menu.gameModeButtonBackground = &Child(*menu.gameModeButtonSquad, "background");
  auto& modeButton = menu.gameModeButtonSquad->AddComponent<GameModeButton>();
  modeButton.background = menu.gameModeButtonBackground;
  modeButton.gameModeTexture =
      &Tools::AddWidget<engine::ui::TextureWidget>(*menu.gameModeButtonSquad, "gameModeTexture", 7);
  modeButton.gameModeTexture->SetDimensions(48, 48);
  modeButton.gameModeTexture->transform().set_localPosition(engine::Vector3(-50, 0, 0));
  modeButton.gameModeLabel = &Tools::AddWidget<engine::ui::Label>(*menu.gameModeButtonSquad, "gameModeLabel", 7);
  // The links to the game's community page; the home shows one of them.
  const auto openCommunity = [] {
    if (Vexel::SN) Vexel::SN->openURL("ui_public_url");
  };
  menu.vkLink = &Button(home, "vkLink", -420, 190, openCommunity).gameObject();
  menu.instaLink = &Button(home, "instaLink", -420, 190, openCommunity).gameObject();
  menu.vkLink->SetActive(false);
  menu.instaLink->SetActive(false);
  menu.squadPanel = &Child(home, "squad_panel", false);
  // The squad members' stands beside the own character (positions our own).
  for (int i = 0; i < 4; ++i) {
    SceneObject& stand = Child(home, "squadCharacter" + std::to_string(i), false);
    stand.transform().set_localPosition(engine::Vector3(static_cast<float>(i % 2 == 0 ? -1 - i / 2 : 1 + i / 2), 0, 0.5f));
    menu.squadCharacter.emplace_back(&stand);
  }
  menu.createSquadBtns = &Child(home, "createSquadBtns");
  Button(*menu.createSquadBtns, "invite", 0, -140, [m] { m->OnInviteClick(); });
  menu.playBtn = &Button(home, "play", 0, -220, [m] { m->onPlayClick(); }).gameObject();
  auto& readyButton = BareButton(home, "ready", 0, -220, [m] { m->onReadyClick(); });
  SceneObject& ready = readyButton.gameObject();
  // Its looks are children 0 and 1; the caption follows them.
  Child(ready, "not_ready");
  Child(ready, "is_ready", false);
  menu.readyBtnLabel = &AddCaption(FaceOf(readyButton), "ui_readybtn");
  ready.SetActive(false);
  menu.readyBtn = &ready;
}

// The centre buttons with the shortcuts, the shop, cases, clan and rating buttons, and the model's drag area.
void FillHomeCentre(SceneObject& home, HomeMenu& menu) {
  HomeMenu* m = &menu;
  menu.middleScreenBtns = &Child(home, "middleScreenBtns");
  auto& loadout = Button(*menu.middleScreenBtns, "loadout", -200, -140, [m] { m->OnCustomizeLoadoutClick(); });
  FillHomeShortcuts(*menu.middleScreenBtns, m);
  menu._customizeLoadoutText = &AddCaption(FaceOf(loadout), "ui_settingsbuttonopt");
  HotMarker::Place(Button(home, "shop", 200, 250, [m] { m->onShopClick(); }).gameObject(), "epicshop_menu");
  Button(home, "cases", 200, 180, [m] { m->OpenCaseMenu(); });
  HotMarker::Place(Button(home, "clan", 200, 110, [m] { m->onClanClick(); }).gameObject(), "clan_menu");
  Button(home, "rating", 200, 40, [m] { m->onRatingClick(); });
  // The area for turning the model: it takes presses but draws nothing.
  auto& drag = Tools::AddWidget<engine::ui::Sprite>(home, "drag_area", 6);
  drag.SetDimensions(160, 60);
  Tools::AddWidgetCollider(drag.gameObject());
  drag.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback("drag_area", [m] { m->OnDragClick(); }));
}

// The battle-pass button with its timer, the free case and the case counter.
void FillHomeBattlePassAndCases(SceneObject& home, HomeMenu& menu) {
  HomeMenu* m = &menu;
  menu._battlepassButton = &Button(home, "battlepass", -400, -100, [m] { m->onBattlePassClick(); });
  UIBPButton::Build(menu._battlepassButton->gameObject());
  menu._battlepassEndTimer = &Child(home, "battlepass_timer", false);
  Label(*menu._battlepassEndTimer, "label", -400, -140);
  SceneObject& freeCase = Child(home, "free_case", false);
  menu._openFreeCaseButton = &Button(freeCase, "free_case_button", -400, -200, [] {});
  // Over the button, as its caption; its parent stays the group the menu hides.
  menu._openFreeCaseLabel = &Label(freeCase, "free_case_open", -400, -200);
  menu._openFreeCaseLabel->SetDimensions(144, 48);
  menu._openFreeCaseLabel->set_depth(7);
  menu._openFreeCaseTimerLabel = &Label(freeCase, "free_case_timer", -400, -240);
  SceneObject& badge = Child(home, "case_counter", false);
  menu._caseCounterLabel = &Label(badge, "case_counter_label", 200, 180);
}

// The home tab's screen: labels, the two columns, the play and ready
// buttons, the free case and the battle-pass button.
void FillHome(SceneObject& home, engine::Camera& homeCamera, PositionController& cam, engine::Transform& squadPos) {
  auto& menu = home.AddComponent<HomeMenu>();
  menu.camera = &homeCamera;
  menu.Cam = &cam;
  menu._squadCamPosition = &squadPos;
  FillHomeProfile(home, menu);
  FillHomeColumns(home, menu);
  FillHomeSquad(home, menu);
  FillHomeCentre(home, menu);
  FillHomeBattlePassAndCases(home, menu);
}

// The 3D menu room: the model's anchor, the weapon for its hand and the
// cameras of the home and squad views.
struct MenuRoom {
  SceneObject* root = nullptr;
  SceneObject* character = nullptr;
  SceneObject* weapon = nullptr;
  engine::Camera* homeCamera = nullptr;
  PositionController* cam = nullptr;
  engine::Transform* squadPosition = nullptr;
};

MenuRoom BuildMenuRoom() {
  MenuRoom room;
  SceneObject& root = SceneObject::Create("MenuRoom");
  room.root = &root;
  room.character = &Child(root, "roomCharacter");
  room.weapon = &Child(root, "WeaponInHand");
  SceneObject& camera = Child(root, "homeCamera");
  room.homeCamera = &camera.AddComponent<engine::Camera>();
  room.cam = &camera.AddComponent<PositionController>();
  room.cam->MovableObject = &camera.transform();
  SceneObject& solo = Child(root, "soloCamPosition");
  solo.transform().set_localPosition(engine::Vector3(0, 1.5f, -4));
  SceneObject& squad = Child(root, "squadCamPosition");
  squad.transform().set_localPosition(engine::Vector3(0, 2, -7));
  room.cam->DefaultPosition = &solo.transform();
  room.squadPosition = &squad.transform();
  return room;
}

void BuildMainMenuScene() {
  MenuRoom room = BuildMenuRoom();
  // One sun lights the room and the preview rooms alike.
  MakeSceneSun();
  // Before the screens, which take the rooms when they wake.
  MenuHooks::Call(MenuHooks::hooks().buildPreviewRooms, "buildPreviewRooms", *room.root);
  MainMenu* shell = nullptr;
  UIRootBuilder::Build([&](SceneObject& o) -> Plex2Menu& {
    auto& menu = o.AddComponent<MainMenu>();
    menu.roomCharacter = room.character;
    menu.WeaponInHand = room.weapon;
    shell = &menu;
    return menu;
  });
  if (shell && shell->head && shell->head->home)
    FillHome(*shell->head->home, *room.homeCamera, *room.cam, *room.squadPosition);
  if (shell) MenuHooks::Call(MenuHooks::hooks().buildChatWindow, "buildChatWindow", shell->gameObject());
}

void BuildEmptyScene() {
  engine::ui::Root& uiRoot = Tools::CreateUI("UI Root");
  SceneObject& o = Child(uiRoot.gameObject(), "Empty");
  o.AddComponent<engine::ui::Panel>().set_depth(10);
  Tools::AddWidget<engine::ui::Widget>(o, "background", 0).SetDimensions(kFullScreen, kFullScreen);
  auto& screen = o.AddComponent<Empty>();
  Empty* e = &screen;
  screen.infoLabel = &Label(o, "info", 0, 100);
  screen.updateButton = &Button(o, "update", 0, -100, [e] { e->onUpdateClick(); });
  screen.updateButton->gameObject().SetActive(false);
  screen.restartButton = &Button(o, "restart", 0, -180, [e] { e->onRestartClick(); });
  screen.restartButton->gameObject().SetActive(false);
  // The game's community page and its social-network page, for news while the servers are down.
  screen.SocialButtons = &Child(o, "social", false);
  Button(*screen.SocialButtons, "social_public", -100, -100, [] {
    if (Vexel::SN) Vexel::SN->openURL("ui_public_url");
  });
  Button(*screen.SocialButtons, "social_sn", 100, -100, [] {
    if (Vexel::SN) Vexel::SN->openURL("ui_sn_url");
  });
  // The keep-alive answer: back to the menu, or a restart when the last request failed.
  Button(o, "imhere", 0, -260, [e] { e->onImhere(std::string()); });
}

// A loading scene: its loader reloads the profile when the stored login stays.
void BuildReloginScene() {
  UIRootBuilder::Build();
  SceneObject::Create("Loading").AddComponent<LoadParamsScript>().host = LoadParamsHost::installed();
  SceneObject::Create("Relogin").AddComponent<ReloginMenu>();
}

}  // namespace

void InstallMenuScenes() {
  UIRootBuilder::Register("LogIn", FillLogin);
  UIRootBuilder::Register("dialog_exit", FillExit);
  UIRootBuilder::Register("burger_popup", FillBurger);
  UIRootBuilder::Register("dialog_email", FillEmail);
  engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene&) { BuildMainMenuScene(); });
  engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) { BuildEmptyScene(); });
  engine::SceneManager::RegisterScene("Relogin", [](engine::Scene&) { BuildReloginScene(); });
}

}  // namespace vexel
