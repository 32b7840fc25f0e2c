/*
 * Builds the whole interface tree in code and lets registered fillers add the contents of the
 * screens. Register stores fillers by object name in one shared map, so they must be there before
 * the objects of that name are built. Build creates an inactive root, then the menu shell,
 * dialogs, connection error, other popups, waiting sign and tooltip, fills the tabs, and activates
 * the root at the end. The loading screen is not part of that run and is made by BuildLoading
 * under a parent of the caller's choice. Panel depths fix what covers what, from 10 for the shell
 * up to 5000 for loading.
 */
#include "game/ui/frame/UIRootBuilder.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/frame/ButtonCaption.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/HeadTab.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/LoadingMenu.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/ModalPanel.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/PlexLocalize.h"
#include "game/ui/frame/UIClickSound.h"
#include "game/ui/frame/UIGroupScale.h"
#include "game/ui/frame/UITooltipZenthar.h"

namespace vexel {
namespace {

using engine::SceneObject;
using engine::ui::Tools;

// Created on first use, so a registration made during static initialisation finds it ready. The
// transparent comparison lets a string_view be looked up without making a string.
std::map<std::string, UIRootBuilder::Filler, std::less<>>& Fillers() {
  static std::map<std::string, UIRootBuilder::Filler, std::less<>> fillers;
  return fillers;
}

// An object without a filler, or with an empty one, keeps just what the builder gave it.
void Fill(SceneObject& o) {
  auto it = Fillers().find(o.name());
  if (it != Fillers().end() && it->second) it->second(o);
}

// Large enough to cover any screen's virtual size.
constexpr int kFullScreen = 4000;

SceneObject& Child(SceneObject& parent, std::string name, bool active = true) {
  SceneObject& o = Tools::AddChild(parent, std::move(name));
  o.SetActive(active);
  return o;
}

engine::ui::Widget& Box(SceneObject& parent, std::string name, float x, float y, int w, int h, int depth) {
  auto& widget = Tools::AddWidget<engine::ui::Widget>(parent, std::move(name), depth);
  widget.SetDimensions(w, h);
  widget.transform().set_localPosition(engine::Vector3(x, y, 0));
  // Added after the size is set, so that the collider can take its size from the widget.
  Tools::AddWidgetCollider(widget.gameObject());
  return widget;
}

// A full-size or framed picture of the common atlas, behind the controls.
engine::ui::Sprite& Plate(SceneObject& parent, std::string name, std::string sprite, int w, int h, int depth,
                          engine::Color color = engine::Color::white) {
  auto& plate = Tools::AddWidget<engine::ui::Sprite>(parent, std::move(name), depth);
  plate.set_spriteName(std::move(sprite));
  plate.set_type(engine::ui::SpriteType::Sliced);
  plate.SetDimensions(w, h);
  plate.set_color(color);
  return plate;
}

const engine::Color kScreenBack(0.08f, 0.1f, 0.14f, 1.0f);

engine::ui::Button& MakeButton(SceneObject& parent, std::string name, float x, float y) {
  auto& face = Box(parent, std::move(name), x, y, 160, 60, 5);
  AddNamedCaption(face);
  face.gameObject().AddComponent<UIClickSound>();
  return face.gameObject().AddComponent<engine::ui::Button>();
}

engine::ui::Label& MakeLabel(SceneObject& parent, std::string name, float x, float y, int depth = 4) {
  auto& label = Tools::AddWidget<engine::ui::Label>(parent, std::move(name), depth);
  label.SetDimensions(600, 40);
  label.transform().set_localPosition(engine::Vector3(x, y, 0));
  return label;
}

// A hidden dialog: its panel, the dark backdrop that takes every press below
// it, and a frame.
SceneObject& Dialog(SceneObject& parent, std::string name) {
  // Built hidden. Depths inside a dialog go from the backdrop at 0 and the frame at 1 to labels at
  // 4 and buttons at 5, so contents added by a filler need a depth above 1 to show over the frame.
  SceneObject& o = Child(parent, std::move(name), false);
  o.AddComponent<engine::ui::Panel>();
  Box(o, "black", 0, 0, kFullScreen, kFullScreen, 0).set_alpha(0.6f);
  Tools::AddWidget<engine::ui::Widget>(o, "frame", 1).SetDimensions(700, 420);
  o.AddComponent<ModalChild>();
  return o;
}

// A message box: its buttons in result order, then the text.
void BoxDialog(SceneObject& parent, std::string name, const std::vector<std::string>& buttons) {
  SceneObject& o = Dialog(parent, std::move(name));
  auto& box = o.AddComponent<MessageBox>();
  // Centres the row around x = 0: one button stands at 0, two at -100 and 100, three at -200, 0
  // and 200. At least one name is needed, since the unsigned size minus one would wrap for an
  // empty list.
  const float step = 200.0f, left = -step * static_cast<float>(buttons.size() - 1) / 2;
  // The index in box.buttons is the button's place in the given list, so changing the order of the
  // names changes the results.
  for (size_t i = 0; i < buttons.size(); ++i)
    box.buttons.emplace_back(&MakeButton(o, o.name() + "_" + buttons[i], left + step * static_cast<float>(i), -120));
  box.title = &MakeLabel(o, "title", 0, 150);
  box.label = &MakeLabel(o, "label", 0, 40);
}

// The same builder registered again (an install run once more, as each test does) is no second builder.
bool SameBuilder(const UIRootBuilder::Filler& a, const UIRootBuilder::Filler& b) {
  // Each lambda expression has its own type, so different types mean different builders.
  if (a.target_type() != b.target_type()) return false;
  using Function = void (*)(SceneObject&);
  const Function* fa = a.target<Function>();
  const Function* fb = b.target<Function>();
  // Plain functions share one type and are told apart by address. Other callables of equal type
  // count as the same, even if their captured values differ.
  return fa == nullptr || fb == nullptr || *fa == *fb;
}

}  // namespace

// The first builder of a name wins against a different one, which is logged and dropped. The name
// is moved only in the branch that inserts it, so the error text can still use it.
void UIRootBuilder::Register(std::string name, Filler filler) {
  auto it = Fillers().find(name);
  if (it == Fillers().end()) {
    Fillers().emplace(std::move(name), std::move(filler));
  } else if (SameBuilder(it->second, filler)) {
    // Replaced rather than kept, so that values captured by the newer registration take effect.
    it->second = std::move(filler);
  } else {
    engine::Log::Error("A second builder for the screen \"" + name + "\" is refused; the first one stays");
  }
}

// Also true for a name registered with an empty filler, which Fill would skip.
bool UIRootBuilder::HasBuilder(std::string_view name) { return Fillers().find(name) != Fillers().end(); }

// Affects later builds only; trees already built keep their contents.
void UIRootBuilder::ClearRegistrations() { Fillers().clear(); }

const std::vector<std::string_view>& UIRootBuilder::TabNames() {
  // The first kTabButtons names get bar buttons, and their order is the button index used by the
  // header, so new screens without a button go behind them. Names must match exactly, including
  // the trailing space in "OPTIONS_GYRO_ZR ".
  static const std::vector<std::string_view> names = {
      // With buttons on the bar, in button order.
      "PLAY_MENU_ZR", "ARSENAL_ZR", "Shop_menu_ZR2", "OPTIONS_ZR",
      // The other siblings of home.
      "Battlepass_menu", "CaseMenuZR", "CharacterPreviewRoom", "controls_menu", "Craft_menuZR", "CUSTOMIZECHAR_ZR",
      "FILTER_ZR", "findclan_menu", "Friends_menuZR", "INVENTORY_MENU_ZR", "items_menu", "LOBBY_MENU_ZR",
      "MARKET_VIEV_ZR", "marketplace_menu", "MY_INFORMATION_ZR", "myclan_menu", "NEWS_ZR", "OPTIONS_GYRO_ZR ",
      "OPTIONS_SENSITIVITY_ZR", "OPTIONS_SIGHT_ZR", "other_profileZR", "otherclan_menuNEW", "PRIVATE_MODE_ZR",
      "ShowcaseViewMenu", "Tasks_menuZR", "Top_menuZR", "ViewWeaponMenu", "WeaponShopMenu2", "WSKINS_ZR",
      "WSKINSPROGRESS_ZR"};
  return names;
}

const std::vector<std::pair<std::string_view, std::string_view>>& UIRootBuilder::TabAliases() {
  static const std::vector<std::pair<std::string_view, std::string_view>> aliases = {
      {"Arsenal_menu", "ARSENAL_ZR"},
      {"customizechar_menu", "CUSTOMIZECHAR_ZR"},
      {"tasks_menu", "Tasks_menuZR"},
      {"MARKET_ZR", "marketplace_menu"},
      {"options_menu", "OPTIONS_ZR"},
      {"lobby_menu", "LOBBY_MENU_ZR"},
      // The day's tasks are the daily panel of the tasks screen.
      {"daily_menu", "Tasks_menuZR"},
      // The side menu's rating button leads to the career screen with the ranks.
      {"career_menu", "Top_menuZR"}};
  return aliases;
}

// Resolves one step and compares exactly: "daily_menu" gives "Tasks_menuZR", while an unknown name
// comes back unchanged. In that case the result views the caller's own text and lives no longer
// than it.
std::string_view UIRootBuilder::TabFor(std::string_view name) {
  for (const auto& [alias, tab] : TabAliases())
    if (alias == name) return tab;
  return name;
}

const std::vector<std::string_view>& UIRootBuilder::DialogNames() {
  static const std::vector<std::string_view> names = {
      "Battle_Pass_Info", "dialog_avatars", "dialog_battlepassBuyNEW", "dialog_battlepasslvlup", "dialog_box",
      "dialog_case", "dialog_casegift", "dialog_choose_server", "dialog_code", "dialog_editclanmember",
      "dialog_email", "dialog_gdpr", "dialog_infoCompetitive", "dialog_invite", "dialog_myclan", "dialog_name",
      "dialog_halloweenpack", "dialog_offer_1", "dialog_offer_2", "dialog_offer_3", "dialog_openbox",
      "dialog_pack", "dialog_rateapp", "dialog_revarded", "dialog_sell_item", "dialog_skinItem",
      "dialog_squad_idZR", "dialog_squadZR", "dialog_starterpack", "dialog_storytasks", "dialog_task", "dialog_tasks",
      "dialog_unlock_mission", "dialog_upgrade_params", "dialog_upgradeclan", "dialog_video", "dialog_video2",
      "dialog_viral", "dialog_weaponlvlup", "OffersPopup", "password_dialog"};
  return names;
}

const std::vector<std::string_view>& UIRootBuilder::ShellDialogNames() {
  // These are built under the menu shell instead of the common dialogs object, so they are hidden
  // whenever the shell is.
  static const std::vector<std::string_view> names = {"dialog_buy_item", "dialog_exit", "dialog_rent_item",
                                                      "dialog_task_done"};
  return names;
}

const std::vector<std::string_view>& UIRootBuilder::OtherNames() {
  static const std::vector<std::string_view> names = {"burger_popup", "dialog_disconnect", "InventoryPopup",
                                                      "LogIn", "UserPopup"};
  return names;
}

SceneObject& UIRootBuilder::BuildOther(SceneObject& parent, std::string_view name) {
  SceneObject& o = Child(parent, std::string(name), false);
  // Above the header's 100 and below the connection error's 3000.
  o.AddComponent<engine::ui::Panel>().set_depth(500);
  Fill(o);
  return o;
}

LoadingMenu& UIRootBuilder::BuildLoading(SceneObject& parent) {
  SceneObject& o = Child(parent, "Loading", false);
  // The highest depth used here, over the tooltip at 4500 and the waiting sign at 4000.
  o.AddComponent<engine::ui::Panel>().set_depth(5000);
  // The collider on the full-size background takes presses that would otherwise reach the screens
  // below.
  Tools::AddWidgetCollider(Plate(o, "background", "white", kFullScreen, kFullScreen, 0, kScreenBack).gameObject());
  auto& screen = o.AddComponent<LoadingMenu>();
  screen.loadingLabel = &MakeLabel(o, "label", 0, -200);
  screen.loadingLabel->gameObject().AddComponent<PlexLocalize>().key = "ui_loading";
  auto& bar = Tools::AddWidget<engine::ui::Sprite>(o, "progress", 2);
  bar.SetDimensions(800, 24);
  bar.transform().set_localPosition(engine::Vector3(0, -250, 0));
  bar.set_type(engine::ui::SpriteType::Filled);
  bar.set_spriteName("progress_fill");
  // The bar and the strip share size and place, so the bar starts hidden and the strip alone is
  // seen.
  bar.gameObject().SetActive(false);
  screen.loadingProgress = &bar;
  auto& strip = Tools::AddWidget<engine::ui::TextureWidget>(o, "strip", 2);
  strip.SetDimensions(800, 24);
  strip.transform().set_localPosition(engine::Vector3(0, -250, 0));
  screen.loadingAnim = &strip;
  screen.advice = &MakeLabel(o, "advice", 0, -150);
  // A way out of a load that never ends: the downloaded packs cleared, the game started again.
  LoadingMenu* menu = &screen;
  // The callback holds a plain pointer, which works because the button is a child of the object
  // that carries the menu.
  MakeButton(o, "restart", 420, -270).onClick.Add(engine::ui::Callback(menu, "onRestartClick", [menu] {
    menu->onRestartClick();
  }));
  Fill(o);
  return screen;
}

Plex2UI& UIRootBuilder::Build() { return Build(ShellMaker()); }

namespace {

struct Tabs {
  SceneObject* tabs;
  SceneObject* home;
  std::vector<engine::Ref<SceneObject>> listed;  // the tabs with a bar button
};

// Home and the tabs as home's siblings under the shell.
Tabs BuildTabs(SceneObject& shell) {
  SceneObject& tabs = Child(shell, "tabs");
  SceneObject& home = Child(tabs, "home");
  std::vector<engine::Ref<SceneObject>> listed;
  // Home and the tabs share depth 20, as only home starts active. Their fillers do not run here:
  // Build calls them at its end, for home as well.
  home.AddComponent<engine::ui::Panel>().set_depth(20);
  Tools::AddWidget<engine::ui::Widget>(home, "background", 0).SetDimensions(kFullScreen, kFullScreen);
  const auto& names = UIRootBuilder::TabNames();
  for (size_t i = 0; i < names.size(); ++i) {
    SceneObject& t = Child(tabs, std::string(names[i]), false);
    t.AddComponent<engine::ui::Panel>().set_depth(20);
    Tools::AddWidget<engine::ui::Widget>(t, "background", 0).SetDimensions(kFullScreen, kFullScreen);
    auto& ht = t.AddComponent<HeadTab>();
    ht.showRuby = names[i] == "Shop_menu_ZR2";
    // Keeps the names' order, so that entry i here belongs to toggle i of the bar.
    if (i < UIRootBuilder::kTabButtons) listed.emplace_back(&t);
  }
  return {&tabs, &home, std::move(listed)};
}

// The tab bar's toggles, one per listed tab.
void BuildToolbar(HeadPanel& head, SceneObject& header) {
  SceneObject& toolbar = Child(header, "toolbar");
  for (int i = 0; i < UIRootBuilder::kTabButtons; ++i) {
    const std::string_view name = UIRootBuilder::TabNames()[static_cast<size_t>(i)];
    // Buttons are 200 apart: index 0 stands at -300 and index 3 at 300. More buttons would need a
    // new start to stay centred.
    auto& face = Box(toolbar, "btn_" + std::string(name), -300.0f + 200.0f * i, -260, 180, 60, 5);
    AddNamedCaption(face);
    auto& toggle = face.gameObject().AddComponent<engine::ui::Toggle>();
    // The pointer grows the bar's button under it; moving along the bar keeps the hover.
    face.gameObject().AddComponent<UIGroupScale>();
    head.btn.emplace_back(&toggle);
    // The arsenal's items mark their paths under "inventory_menu".
    if (name == "ARSENAL_ZR") HotMarker::Place(toggle.gameObject(), "inventory_menu");
  }
  head.toolbar = &toolbar;
}

// The header's buttons and money displays, wired to the tab bar.
void BuildHeaderButtons(HeadPanel& head, SceneObject& header) {
  // The burger and home buttons have the same place, so one covers the other when both are shown.
  head.BurgerButton = &MakeButton(header, "BurgerButton", -420, 260);
  head.HomeButton = &MakeButton(header, "HomeButton", -420, 260);
  head.close = &MakeButton(header, "close", 420, 260);
  head.quit = &MakeButton(header, "quit", 420, 190).gameObject();
  head.currency = {&Child(header, "currency_gold"), &Child(header, "currency_ruby")};
  head.Money = &Child(header, "Money");
  head.fullscreenToggle =
      &Box(header, "fullscreen", 315, 260, 60, 60, 5).gameObject().AddComponent<engine::ui::Toggle>();
  // The callbacks copy this pointer. The head panel sits on the shell, an ancestor of these
  // buttons, and so belongs to the same tree.
  HeadPanel* bar = &head;
  head.BurgerButton->onClick.Add(engine::ui::Callback(bar, "onBurgerClick", [bar] { bar->onBurgerClick(); }));
  head.HomeButton->onClick.Add(engine::ui::Callback(bar, "OnHomeClick", [bar] { bar->OnHomeClick(); }));
  head.close->onClick.Add(engine::ui::Callback(bar, "CloseAll", [bar] { bar->CloseAll(); }));
  head.quit->GetComponent<engine::ui::Button>()->onClick.Add(
      engine::ui::Callback(bar, "onQuit", [bar] { bar->onQuit(); }));
  // The home screen's money display opens the bank (in the tabs the currency bar stands there instead).
  MakeButton(*head.Money, "bank", -250, 250).onClick.Add(engine::ui::Callback(bar, "onBank", [bar] { bar->onBank(); }));
  // The settings, from home's top corner.
  MakeButton(*head.Money, "header_options", 440, 255).onClick.Add(engine::ui::Callback(bar, "onOptions", [bar] {
    bar->onOptions();
  }));
  // In the tabs the money counters lead to the shop through its bar button.
  const auto& names = UIRootBuilder::TabNames();
  // Searches only the names with bar buttons and finds 2 in the present order. If the shop were
  // moved off the bar, the result would be kTabButtons, which is no button's index.
  const int shopButton = static_cast<int>(
      std::find(names.begin(), names.begin() + UIRootBuilder::kTabButtons, "Shop_menu_ZR2") - names.begin());
  MakeButton(*head.currency[0], "currency_shop", 0, 260)
      .onClick.Add(engine::ui::Callback(bar, "onMenuNum", [bar, shopButton] { bar->onMenuNum(shopButton); }));
  head.fullscreenToggle->onChange.Add(engine::ui::Callback(bar, "onFullscreen", [bar] { bar->onFullscreen(); }));
}

// The menu shell: its tabs, its header with the tab bar, its component and its own dialogs.
Plex2Menu& BuildShell(SceneObject& root, const UIRootBuilder::ShellMaker& makeShell, SceneObject*& tabsOut) {
  SceneObject& shell = Child(root, "Menu");
  shell.AddComponent<engine::ui::Panel>().set_depth(10);
  // Built before the head panel is filled in, because home and the listed tabs are handed to it.
  Tabs tabs = BuildTabs(shell);
  tabsOut = tabs.tabs;
  SceneObject& header = Child(shell, "header");
  header.AddComponent<engine::ui::Panel>().set_depth(100);
  auto& head = shell.AddComponent<HeadPanel>();
  head.home = tabs.home;
  head.tab = tabs.listed;
  BuildToolbar(head, header);
  BuildHeaderButtons(head, header);
  // An empty maker gives the plain menu. A given maker has to return the menu component it made
  // for this shell, since head and loadingPrefab are set on it right after.
  Plex2Menu& menu = makeShell ? makeShell(shell) : shell.AddComponent<Plex2Menu>();
  menu.head = &head;
  menu.loadingPrefab = std::make_shared<engine::Template>(
      "loading", [](SceneObject& o) { o.AddComponent<engine::ui::Sprite>().set_spriteName("loading"); });
  for (std::string_view name : UIRootBuilder::ShellDialogNames()) Fill(Dialog(shell, std::string(name)));
  return menu;
}

// Dialogs above the menu, then the boxes of the root.
void BuildDialogs(SceneObject& root) {
  SceneObject& dialogs = Child(root, "dialogs");
  for (std::string_view name : UIRootBuilder::DialogNames()) Fill(Dialog(dialogs, std::string(name)));
  // Boxes come with their own content and run no filler. Their button order sets the result order,
  // so in the two-button boxes the refusing button is index 0.
  BoxDialog(dialogs, "dialog_message", {"ok"});
  BoxDialog(dialogs, "dialog_confirmation", {"cancel", "ok"});
  BoxDialog(dialogs, "push_invite", {"decline", "accept"});
}

void BuildConnectionError(SceneObject& root) {
  SceneObject& error = Child(root, "ConnectionError", false);
  // Over the menu, dialogs and other popups, but under the waiting sign, so that the sign stays
  // visible on top of it.
  error.AddComponent<engine::ui::Panel>().set_depth(3000);
  Tools::AddWidgetCollider(Plate(error, "background", "white", kFullScreen, kFullScreen, 0, kScreenBack).gameObject());
  MakeLabel(error, "label", 0, 60).gameObject().AddComponent<PlexLocalize>().key = "ui_connection_error";
  MakeButton(error, "retry", 0, -100);
  Fill(error);
}

SceneObject& BuildWaiting(SceneObject& root) {
  SceneObject& waiting = Child(root, "waitingForAnswer", false);
  waiting.AddComponent<engine::ui::Panel>().set_depth(4000);
  // Plate makes sliced sprites; the spinner is switched back to a simple one. It gets no collider,
  // so it does not hold back presses itself.
  Plate(waiting, "spinner", "loading", 64, 64, 0).set_type(engine::ui::SpriteType::Simple);
  return waiting;
}

// The scene's one item tooltip, which item icons open; it hides itself when it starts.
void BuildTooltip(SceneObject& root) {
  SceneObject& tip = Child(root, "item_tooltip");
  auto& tooltip = tip.AddComponent<UITooltipZenthar>();
  tooltip.panel = &tip.AddComponent<engine::ui::Panel>();
  // Above the waiting sign and below the loading screen.
  tooltip.panel->set_depth(4500);
  Plate(tip, "background", "white", 320, 260, 0).set_color(engine::Color(0.08f, 0.1f, 0.14f, 0.9f));
  tooltip.text = &MakeLabel(tip, "name", 0, 100);
  // The sprite and the texture below have the same size and place, so an item's picture can come
  // from the atlas or from a texture without moving.
  tooltip.sprite = &Plate(tip, "sprite", "", 96, 96, 2);
  tooltip.sprite->transform().set_localPosition(engine::Vector3(-90, 20, 0));
  tooltip.texture = &Tools::AddWidget<engine::ui::TextureWidget>(tip, "texture", 2);
  tooltip.texture->SetDimensions(96, 96);
  tooltip.texture->transform().set_localPosition(engine::Vector3(-90, 20, 0));
  for (int k = 0; k < 7; ++k) {
    SceneObject& row = Child(tip, "ttx" + std::to_string(k), false);
    // Rows go down in steps of 25, from 60 for the first to 60 - 6 * 25 = -90 for the seventh,
    // which stays inside the background's lower edge at -130. They start hidden.
    row.transform().set_localPosition(engine::Vector3(60, 60.0f - 25.0f * static_cast<float>(k), 0));
    tooltip.ttx.emplace_back(&MakeLabel(row, "value", 0, 0));
  }
}

}  // namespace

Plex2UI& UIRootBuilder::Build(const ShellMaker& makeShell) {
  engine::ui::Root& uiRoot = Tools::CreateUI("UI Root");
  SceneObject& root = uiRoot.gameObject();
  root.SetActive(false);  // everything wakes once the whole tree is there
  root.AddComponent<ModalPanel>();
  SceneObject* tabs = nullptr;
  Plex2Menu& menu = BuildShell(root, makeShell, tabs);
  BuildDialogs(root);
  BuildConnectionError(root);
  for (std::string_view name : OtherNames()) BuildOther(root, name);
  // Kept for the Plex2UI component, which is added only at the end.
  SceneObject& waiting = BuildWaiting(root);
  BuildTooltip(root);
  // The tabs are filled last, once every object they look up is there.
  for (engine::Transform* t : tabs->transform().children()) Fill(t->gameObject());

  // Added while the root is still inactive, so that menu and waitingForAnswer are set before the
  // component wakes with the rest of the tree.
  auto& ui = root.AddComponent<Plex2UI>();
  ui.menu = &menu;
  ui.waitingForAnswer = &waiting;
  root.SetActive(true);
  return ui;
}

}  // namespace vexel
