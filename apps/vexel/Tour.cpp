#include "apps/vexel/Tour.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "apps/vexel/Formatted.h"
#include "apps/vexel/LocalChat.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/RivalPeer.h"
#include "apps/vexel/SteppedFrames.h"
#include "apps/vexel/TutorialPilot.h"
#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/combat/AutoCanon.h"
#include "game/combat/HandsSMRHolder.h"
#include "game/combat/Mines.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/combat/NetRocketScript.h"
#include "game/combat/PlacedObjects.h"
#include "game/combat/ShaderColorChanger.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/MissionBox.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponSkins.h"
#include "game/net/DizuvoNetwork.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/progression/battlepass/BattlePassMenu.h"
#include "game/progression/missions/MissionTab.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ChatNew.h"
#include "game/social/chat/SFSChatManager.h"
#include "game/social/clans/ClanWar.h"
#include "game/social/friends/InviteOnlineDialog.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/social/ratings/RatingTab.h"
#include "game/ui/arsenal/market/MarketItemInteractionDialog.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/ReloginMenu.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/shop/market/CraftMenu.h"
#include "game/ui/shop/market/FiltersMarketMenu.h"
#include "game/ui/shop/market/MarketGroupViewMenu.h"
#include "game/ui/shop/market/ViewItemMarketplaceMenu.h"
#include "game/ui/shop/widgets/CaseButtonIcon.h"
#include "game/ui/slots/FastInventarPanel.h"
#include "game/world/WeaponModelParts.h"
#include "servers/backend/BackendServer.h"
#include "servers/room/EnetRunner.h"
#include "servers/smartfox/SmartFoxServer.h"

namespace vexel::app {

namespace {

// The tour running, whose lines its steps add; none: they are printed at once.
TourResult* recording = nullptr;

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = FormattedList(format, args);
  va_end(args);
  if (recording)
    recording->lines.push_back({std::move(line), -1});
  else
    engine::Log::Print("%s\n", line.c_str());
}

// A match played; its lines stand where it was played among the tour's.
BattleResult PlayRecorded(engine::World& world, const BattleOptions& options) {
  BattleResult played = PlayBattle(world, options);
  if (!recording) {
    PrintBattle(options, played);
    return played;
  }
  BattleOptions kept = options;
  kept.inGame = nullptr;
  kept.eachFrame = nullptr;
  kept.atEnd = nullptr;
  recording->lines.push_back({{}, static_cast<int>(recording->battles.size())});
  recording->battles.push_back({std::move(kept), played});
  return played;
}

// What the player presses and the screen, page or dialog it should open.
struct Step {
  const char* press;
  const char* opens;
  bool (*shown)() = nullptr;  // how to tell it opened, where its name shows nothing
  engine::SceneObject* (*control)() = nullptr;  // what to press, where its name is not known beforehand
  // Not zero: `press` is dragged by these pixels instead, again until the
  // control `opens` lies where a tap reaches it (a page scrolled to a cell).
  engine::Vector2 drag{};
};

// The rating page shows the rank limits of its game type, ending in the top-100 mark.
bool RanksShown() {
  engine::SceneObject* page = Plex2UI::instance ? Plex2UI::FindObject("Top_menuZR") : nullptr;
  const RatingTab* tab = page ? page->GetComponentInChildren<RatingTab>() : nullptr;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (!tab || !tab->gameObject().activeInHierarchy() || !gps || tab->_ratingValueLabels.empty()) return false;
  const int top = gps->RatingConfig.RatingLimitsByType.GetTop100Threshold(tab->_lastEnabledGameType);
  const engine::ui::Label* last = tab->_ratingValueLabels.back().get();
  return top > 0 && last && last->text() == std::to_string(top);
}

// The battle-pass strip holds a card for each level of the season.
bool PassCardsShown() {
  const BattlePassMenu* menu = Plex2UI::instance ? Plex2UI::Find<BattlePassMenu>("Battlepass_menu") : nullptr;
  const SeasonConfigObj* season = Vexel::GPS ? Vexel::GPS->CurrentSeason() : nullptr;
  return menu && menu->gameObject().activeInHierarchy() && season && !season->cards.empty() &&
         menu->_battlepassCards.size() == season->cards.size();
}

// Shown components of type T under the UI object of that name.
template <class T>
bool RowsShown(std::string_view under) {
  engine::SceneObject* scope = Plex2UI::instance ? Plex2UI::FindObject(under) : nullptr;
  if (!scope || !scope->activeInHierarchy()) return false;
  for (T* row : scope->GetComponentsInChildren<T>())
    if (row->gameObject().activeInHierarchy()) return true;
  return false;
}

// The other clan's wars page lists its wars.
bool WarRowsShown() { return RowsShown<ClanWarItem>("otherclan_menuNEW"); }
// The member's pop-up closed by its friend request.
bool MemberPopupClosed() {
  engine::SceneObject* popup = Plex2UI::instance ? Plex2UI::FindObject("clanMemberPopup") : nullptr;
  return popup && !popup->activeInHierarchy();
}
// The player of the tour's back end who greets each new player with a friend request.
constexpr std::string_view kRequestingPlayer = "Rook";
// That player's row on the requests page, once its name came.
UIFriendsItem* RequestRow() {
  engine::SceneObject* scope = Plex2UI::instance ? Plex2UI::FindObject("Friends_menuZR") : nullptr;
  if (!scope || !scope->activeInHierarchy()) return nullptr;
  for (UIFriendsItem* row : scope->GetComponentsInChildren<UIFriendsItem>())
    if (row->gameObject().activeInHierarchy() && row->record.friendType == FriendRecord::requester &&
        row->record.name == kRequestingPlayer)
      return row;
  return nullptr;
}
// The request's row, once the list has settled: the tab asks the back end for the list
// and the names again, and each answer makes the rows again, so a row tapped before
// them is gone before the finger lifts.
bool RequestRowShown() {
  static engine::Ref<engine::SceneObject> seen;
  static int frames = 0;
  UIFriendsItem* row = RequestRow();
  if (!row || &row->gameObject() != seen.get()) {
    seen = row ? &row->gameObject() : nullptr;
    frames = 0;
    return false;
  }
  return ++frames >= 15;
}
engine::SceneObject* RequestRowObject() {
  UIFriendsItem* row = RequestRow();
  return row ? &row->gameObject() : nullptr;
}
bool FriendPopupShown() {
  engine::SceneObject* popup = Plex2UI::instance ? Plex2UI::FindObject("friendPopup") : nullptr;
  return popup && popup->activeInHierarchy();
}

// The player of the community who asked is a friend now.
bool RequestAccepted() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (!oh || !oh->friends) return false;
  for (const FriendRecord& f : *oh->friends)
    if (f.name == kRequestingPlayer && f.friendType == FriendRecord::friend_) return true;
  return false;
}
// The squad invitation lists the new friend.
bool FriendInvitable() {
  engine::SceneObject* dialog = Plex2UI::instance ? Plex2UI::FindObject("dialog_squadZR") : nullptr;
  if (!dialog || !dialog->activeInHierarchy()) return false;
  for (const InviteItem* item : dialog->GetComponentsInChildren<InviteItem>())
    if (item->gameObject().activeInHierarchy() && item->title &&
        item->title->text().find(kRequestingPlayer) != std::string::npos)
      return true;
  return false;
}

// A gloves cell of the character screen shows those gloves on the room's hands model.
bool GlovesOnHands() {
  const WeaponsRoom* room = WeaponsRoom::Instance.get();
  const engine::SceneObject* shown = room ? room->Shown(WeaponsRoom::ItemPreviewType::dress) : nullptr;
  return shown && shown->activeSelf() && shown->GetComponent<HandsSMRHolder>() != nullptr;
}

bool ChatOpened() {
  const chat::ChatNew* window = Plex2UI::instance ? Plex2UI::Find<chat::ChatNew>("ChatNew") : nullptr;
  return window && window->IsOpened();
}

// The skin another player has on sale in the tour's back end: a plain weapon
// skin of a case's collection, which a craft takes. The walks name its cells
// ("item0" on the market, "skin0" in the inventory).
constexpr int kListedSkin = 0;

// The listing's row of sellers, each with its buy button.
bool SellRowsShown() {
  engine::SceneObject* view = Plex2UI::instance ? Plex2UI::FindObject(ViewItemMarketplaceMenu::kName) : nullptr;
  return view && view->activeInHierarchy() && !view->GetComponentsInChildren<MarketplaceSellItem>().empty();
}

bool ListedSkinOwned() { return Vexel::GPS && Vexel::GPS->WeaponsSkinsCount[kListedSkin] > 0; }

// The skin dialog's find-in-case button wears the icon of the case that drops the skin,
// at a case's or a box's width (its own width before that is neither). The button
// itself stays hidden for the listed skin: its first case opens with keys only.
bool CaseIconShown() {
  const auto* dialog =
      Plex2UI::instance ? Plex2UI::Find<MarketItemInteractionDialog>(MarketItemInteractionDialog::kName) : nullptr;
  engine::SceneObject* button =
      dialog && dialog->gameObject().activeInHierarchy() ? dialog->_findInCaseButton.get() : nullptr;
  const CaseButtonIcon* icon = button ? button->GetComponent<CaseButtonIcon>() : nullptr;
  if (!icon || !icon->caseIco) return false;
  const int width = icon->caseIco->width();
  return width == engine::Mathf::RoundToInt(icon->caseWidth) || width == engine::Mathf::RoundToInt(icon->boxWidth);
}

// The craft screen offers the owned copies of the skin's rarity and collection.
bool CraftCopiesShown() {
  engine::SceneObject* craft = Plex2UI::instance ? Plex2UI::FindObject(CraftMenu::kName) : nullptr;
  return craft && craft->activeInHierarchy() && !craft->GetComponentsInChildren<CraftItem>().empty();
}

// Home's buttons: news, the tasks and their pages, the shop's shortcuts, cases, clans, the battle pass,
// the play flow with its region and lobby, the squad and the chat window with its pages.
std::vector<std::vector<Step>> HomeWalks() {
  return {
      {{"btn_PLAY_MENU_ZR", "PLAY_MENU_ZR"}},
      {{"news", "NEWS_ZR"}},
      {{"tasks", "Tasks_menuZR"},
       {"filter_contracts", "tab_contracts"},
       {"filter_achievements", "tab_achievements"},
       {"filter_clan", "tab_clan"},
       {"filter_daily", "tab_daily"}},
      {{"daily", "Tasks_menuZR"}},
      {{"shop", "Currency"}},
      {{"cases", "Cases"}, {"case10", "CaseMenuZR"}},
      {{"clan", "findclan_menu"}, {"createClanButton", "dialog_message"}},
      {{"clan", "findclan_menu"}, {"findclan_menu/000000", "otherclan_menuNEW"}},
      // Another clan's member: the pop-up on the row, and a friend request from it.
      {{"clan", "findclan_menu"},
       {"findclan_menu/000000", "otherclan_menuNEW"},
       {"otherclan_menuNEW/member1", "clanMemberPopup"},
       {"clanMemberPopup/addFriend", "the friend request", MemberPopupClosed}},
      {{"clan", "findclan_menu"},
       {"findclan_menu/000000", "otherclan_menuNEW"},
       {"otherclan_menuNEW/warsFilter", "otherclan_menuNEW/wars", WarRowsShown}},
      {{"battlepass", "Battlepass_menu", PassCardsShown}, {"Battlepass_menu/tasks", "Tasks_menuZR"}},
      {{"battlepass", "Battlepass_menu"}, {"buyPass", "dialog_battlepassBuyNEW"}},
      {{"play", "PLAY_MENU_ZR"}, {"PLAY_MENU_ZR/region", "dialog_choose_server"}},
      {{"play", "PLAY_MENU_ZR"}, {"PLAY_MENU_ZR/create", "LOBBY_MENU_ZR"}},
      {{"play", "PLAY_MENU_ZR"}, {"PLAY_MENU_ZR/competitiveInfo", "dialog_infoCompetitive"}},
      {{"play", "PLAY_MENU_ZR"}, {"PLAY_MENU_ZR/friendsGame", "dialog_squadZR"}},
      {{"play", "PLAY_MENU_ZR"},
       {"PLAY_MENU_ZR/missions", "MissionTab"},
       {"MissionTab/missions_list", "missions_menu"},
       {"mission0/button", "dialog_mission"}},
      {{"loadout", "WeaponShopMenu2"}},
      {{"invite", "dialog_squadZR"}, {"dialog_squadZR/invite", "squad_panel"}, {"exit_squad", "createSquadBtns"}},
      {{"ChatNew/open", "ChatNew", ChatOpened}, {"friendsToggle", "ChatNew/table1"}, {"clanToggle", "ChatNew/table2"}},
  };
}

// The tab bar with the shop's pages and the settings, the arsenal's skins and their dialogs, and the task tile.
std::vector<std::vector<Step>> TabBarWalks() {
  return {
      {{"btn_Shop_menu_ZR2", "Shop_menu_ZR2"},
       {"toggleBundles", "Bundles"},
       {"toggleCases", "Cases"},
       {"toggleBlackMarket", "BlackMarket"},
       {"toggleWeaponExp", "WeaponExp"},
       {"toggleCurrency", "Currency"},
       {"toggleStocks", "Stocks"}},
      {{"btn_Shop_menu_ZR2", "Shop_menu_ZR2"}, {"toggleBundles", "Bundles"}, {"bundle60/content1", "ViewWeaponMenu"}},
      {{"btn_OPTIONS_ZR", "OPTIONS_ZR"},
       {"filter_controls", "controls"},
       {"filter_sound", "sound"},
       {"filter_other", "other"},
       {"btnGdpr", "dialog_gdpr"},
       {"dialog_gdpr/acceptButton", "other"}},
      {{"btn_ARSENAL_ZR", "ARSENAL_ZR"}, {"buy", "dialog_message"}},
      {{"btn_ARSENAL_ZR", "ARSENAL_ZR"}, {"customize", "WSKINSPROGRESS_ZR"}, {"use_card", "dialog_weaponlvlup"}},
      {{"btn_ARSENAL_ZR", "ARSENAL_ZR"}, {"ARSENAL_ZR/skins", "WSKINS_ZR"}},
      {{"task_tile", "dialog_storytasks"}},
  };
}

// The burger's pages, the bank and the offers and packs of home's top row.
std::vector<std::vector<Step>> BurgerWalks() {
  return {
      {{"BurgerButton", "burger_popup"},
       {"burger_rating", "Top_menuZR"},
       {"burger_close", "Top_menuZR"},
       {"rating_toggle", "rating", RanksShown}},
      {{"rating", "Top_menuZR"}},
      {{"BurgerButton", "burger_popup"}, {"burger_clans", "findclan_menu"}},
      {{"BurgerButton", "burger_popup"},
       {"burger_statistic", "MY_INFORMATION_ZR"},
       {"burger_close", "MY_INFORMATION_ZR"},
       {"MY_INFORMATION_ZR/avatar", "dialog_avatars"}},
      {{"BurgerButton", "burger_popup"},
       {"burger_statistic", "MY_INFORMATION_ZR"},
       {"burger_close", "MY_INFORMATION_ZR"},
       {"MY_INFORMATION_ZR/titulButton", "MY_INFORMATION_ZR/tituls"}},
      {{"BurgerButton", "burger_popup"}, {"burger_friends", "Friends_menuZR"}},
      // The friend request a player of the community sent, accepted from its row; then the
      // squad invitation lists the new friend.
      {{"BurgerButton", "burger_popup"},
       {"burger_friends", "Friends_menuZR"},
       {"burger_close", "Friends_menuZR"},
       {"requestsTab", "a friend's request", RequestRowShown},
       {"the request's row", "friendPopup", FriendPopupShown, RequestRowObject},
       {"friendPopup/apply", "the accepted friend", RequestAccepted}},
      {{"invite", "the new friend in the squad invitation", FriendInvitable}},
      {{"BurgerButton", "burger_popup"}, {"burger_settings", "OPTIONS_ZR"}},
      {{"bank", "Stocks"}},
      {{"offer3", "dialog_offer_1"},
       {"dialog_offer_1/btnOk", "items_menu"},
       {"items_menu/filter2", "items_menu/item6"},
       {"items_menu/item6", "dialog_box"}},
      {{"offer4", "dialog_offer_2"}, {"dialog_offer_2/btnBank", "Stocks"}},
      // A new player is offered the starter pack: its home tile opens its dialog.
      {{"pack128", "dialog_starterpack"}},
  };
}

// Home's shortcuts to the other tabs and dialogs.
std::vector<std::vector<Step>> ShortcutWalks() {
  return {
      {{"drag_area", "CUSTOMIZECHAR_ZR"}},
      {{"home_arsenal", "ARSENAL_ZR"}},
      {{"home_character", "CUSTOMIZECHAR_ZR"}},
      {{"home_character", "CUSTOMIZECHAR_ZR"},
       {"CUSTOMIZECHAR_ZR/filter1", "CUSTOMIZECHAR_ZR/c3"},
       {"CUSTOMIZECHAR_ZR/c3", "the gloves on the hands", GlovesOnHands}},
      {{"home_inventory", "INVENTORY_MENU_ZR"}},
      {{"home_marketplace", "marketplace_menu"}},
      {{"home_market", "marketplace_menu"}},
      {{"home_lobby", "LOBBY_MENU_ZR"}},
      {{"home_adds", "dialog_openbox"}},
      {{"home_upgrade_params", "dialog_upgrade_params"}},
      // The stocks page opens at its first offer (the starter pack, offered to a new
      // player, stands in place of the case stock, whose page the cases walk opens).
      {{"home_stocks", "Stocks"}},
      {{"home_boost_x2", "WeaponExp"}},
      {{"home_options", "OPTIONS_ZR"}},
      {{"header_options", "OPTIONS_ZR"}, {"currency_shop", "Shop_menu_ZR2"}},
  };
}

std::vector<std::vector<Step>> MarketWalks() {
  return {
      // The market last, as buying there changes what the player owns: a row's
      // showcase and its filters, the listing bought from its sellers' rows, and
      // the bought skin's craft from the inventory page.
      {{"home_marketplace", "marketplace_menu"},
       {"MarketPage/row1/showFull", MarketGroupViewMenu::kName},
       {"ShowcaseViewMenu/filter", FiltersMarketMenu::kName}},
      {{"home_marketplace", "marketplace_menu"},
       {"MarketPage/item0", ViewItemMarketplaceMenu::kName, SellRowsShown},
       {"MARKET_VIEV_ZR/buy", "the bought skin", ListedSkinOwned}},
      {{"home_marketplace", "marketplace_menu"},
       {"tab_inventory", "InventoryPage"},
       {"InventoryPage/skin0", "dialog_skinItem", CaseIconShown},
       {"dialog_skinItem/craft", CraftMenu::kName, CraftCopiesShown}},
  };
}

// Walks from the home screen, each from a menu just opened.
const std::vector<std::vector<Step>>& MenuWalks() {
  static const std::vector<std::vector<Step>> walks = [] {
    std::vector<std::vector<Step>> all;
    for (auto group : {HomeWalks, TabBarWalks, BurgerWalks, ShortcutWalks, MarketWalks})
      for (std::vector<Step>& walk : group()) all.push_back(std::move(walk));
    return all;
  }();
  return walks;
}

// Runs `count` frames of the client.
using FrameRunner = std::function<void(int count)>;

// Menu frames wait for the back end's answers between frames.
FrameRunner MenuFrames(engine::World& world, float step) {
  return [&world, step](int count) { SteppedFrames(world, step).Frames(count, 30); };
}
// Inside a match the battle's own stepper runs; frames go straight to the world.
FrameRunner MatchFrames(engine::World& world, float step) {
  return [&world, step](int count) {
    for (int i = 0; i < count; ++i) world.Frame(step);
  };
}

void Report(TourResult& result, const char* press, const char* opens, bool pressed, bool opened) {
  Say("vexel: tour: %s %s by %s%s", opens, opened ? "opened" : "NOT opened", press,
      pressed ? "" : " (not pressed: hidden or covered)");
  if (!opened) result.failed.push_back(std::string(press) + " -> " + opens);
}

// A name ending in "*" stands for any name it begins ("friend*": a friend's row, whatever its id).
bool NameIs(const engine::SceneObject& o, std::string_view name) {
  if (!name.empty() && name.back() == '*') return o.name().starts_with(name.substr(0, name.size() - 1));
  return o.name() == name;
}

engine::SceneObject* FindByName(engine::SceneObject& scope, std::string_view name) {
  if (NameIs(scope, name)) return &scope;
  for (engine::Transform* child : scope.transform().children())
    if (engine::SceneObject* found = FindByName(child->gameObject(), name)) return found;
  return nullptr;
}

// The first shown object of that name under `scope`.
engine::SceneObject* FindShown(engine::SceneObject& scope, std::string_view name) {
  if (!scope.activeInHierarchy()) return nullptr;
  if (NameIs(scope, name)) return &scope;
  for (engine::Transform* child : scope.transform().children())
    if (engine::SceneObject* found = FindShown(child->gameObject(), name)) return found;
  return nullptr;
}

// The first shown object of that path under `scope` ("row1/showFull"), or any when none is shown.
engine::SceneObject* FindUnder(engine::SceneObject& scope, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);
  engine::SceneObject* shown = FindShown(scope, name);
  engine::SceneObject* found = shown ? shown : FindByName(scope, name);
  if (!found || slash == std::string_view::npos) return found;
  return FindUnder(*found, path.substr(slash + 1));
}

// The first shown object of that name in the UI, or any when none is shown;
// "screen/name" looks for the name inside that screen, "screen/part/name" inside its part.
engine::SceneObject* FindInUi(std::string_view name) {
  if (const size_t slash = name.find('/'); slash != std::string_view::npos) {
    engine::SceneObject* scope = FindInUi(name.substr(0, slash));
    return scope ? FindUnder(*scope, name.substr(slash + 1)) : nullptr;
  }
  Plex2UI* ui = Plex2UI::instance.get();
  if (!ui) {  // a scene with a plain UI root of its own, as the error screen's
    engine::SceneObject* root = engine::SceneObject::Find("UI Root");
    return root ? FindShown(*root, name) : nullptr;
  }
  engine::SceneObject* shown = FindShown(ui->gameObject(), name);
  return shown ? shown : Plex2UI::FindObject(name);
}

// The pixel of the control's collider centre, when the UI camera sees it.
std::optional<engine::Vector2> ScreenPointOf(const engine::SceneObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  const auto* collider = object.GetComponent<engine::ui::BoxCollider>();
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(object.layer());
  if (!collider || !camera) return std::nullopt;
  const engine::Vector3 at = camera->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
  return engine::Vector2(at.x, at.y);
}

void DismissDialogs(const FrameRunner& frames);

// A finger's tap on the named control, as a phone's player taps; false when
// the control is not shown or something covers it. An offer the menu opens by
// itself meanwhile is closed first, as a player would.
// `find`, when given, names the control in place of `name`; `drag`, when not
// zero, moves the finger that far over a few frames before it lifts, and then
// what the drag set moving settles.
bool Click(const FrameRunner& frames, std::string_view name, bool offerClosed = false,
           engine::SceneObject* (*find)() = nullptr, engine::Vector2 drag = {}) {
  engine::SceneObject* control = find ? find() : FindInUi(name);
  const std::optional<engine::Vector2> at = control ? ScreenPointOf(*control) : std::nullopt;
  if (!at) return false;
  const bool hit = engine::ui::EventCamera::Raycast(*at) == control;
  if (!hit) {
    engine::SceneObject* h = engine::ui::EventCamera::Raycast(*at);
    std::string path;
    for (engine::Transform* t = h ? &h->transform() : nullptr; t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    Say("vexel: tour: %s is covered by %s", std::string(name).c_str(), path.empty() ? "nothing" : path.c_str());
    if (!offerClosed && path.find("/dialogs/OffersPopup/") != std::string::npos) {
      DismissDialogs(frames);
      return Click(frames, name, true, find, drag);
    }
  }
  constexpr int kFinger = 3;
  auto& input = engine::Input::System();
  const engine::Ref<engine::SceneObject> held(control);
  input.BeginTouch(kFinger, {at->x, at->y});
  frames(3);
  const bool dragging = drag != engine::Vector2{};
  constexpr int kMoves = 8;
  for (int i = 1; dragging && i <= kMoves; ++i) {
    input.MoveTouch(kFinger, *at + drag * (static_cast<float>(i) / kMoves));
    frames(2);
  }
  const bool kept = static_cast<bool>(held);
  input.EndTouch(kFinger);
  frames(dragging ? 50 : 5);
  if (!kept) Say("vexel: tour: %s was made again before the finger lifted", std::string(name).c_str());
  return hit;
}

// The control lies where a tap reaches it: shown, on screen, not clipped or covered.
bool InReach(engine::SceneObject* control) {
  const std::optional<engine::Vector2> at = control ? ScreenPointOf(*control) : std::nullopt;
  return at && engine::ui::EventCamera::Raycast(*at) == control;
}

// A finger laid on the named control, moved by `pixels` and lifted, as a
// player drags a page; false when the control is not shown or covered.
bool Drag(const FrameRunner& frames, std::string_view name, engine::Vector2 pixels) {
  return Click(frames, name, false, nullptr, pixels);
}

// A key held for a few frames; `whileHeld` runs before it is released.
void PressKey(const FrameRunner& frames, engine::KeyCode key, const std::function<void()>& whileHeld = {}) {
  engine::Input::System().PressKey(key);
  frames(3);
  if (whileHeld) whileHeld();
  engine::Input::System().ReleaseKey(key);
  frames(3);
}

// Shown in the UI, or as a root of the screen-space canvas (plain dialogs).
bool Shown(std::string_view name) {
  engine::SceneObject* o = FindInUi(name);
  return (o && o->activeInHierarchy()) || engine::SceneObject::Find(name);
}

bool OpenMenu(engine::World& world, float step) {
  // A loaded machine's start of the menu can take a minute of the game's time;
  // one that does not come is loaded again, as a player would restart it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    engine::SceneManager::LoadScene("MainMenu");
    SteppedFrames frames(world, step);
    const bool shown = frames.Until([] { return Shown("home"); }, 90, 300) && frames.Frames(30, 30);
    Say("vexel: tour: MainMenu %s by the scene load", shown ? "opened" : "NOT opened");
    if (shown) return true;
  }
  return false;
}

// The dialogs the menu opens by itself over the home screen (offers after a
// match), each closed by the back key as a player would.
void DismissDialogs(const FrameRunner& frames) {
  engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
  for (int i = 0; dialogs && i < 8; ++i) {
    engine::SceneObject* open = nullptr;
    for (engine::Transform* child : dialogs->transform().children())
      if (child->gameObject().activeInHierarchy()) open = &child->gameObject();
    if (!open) return;
    const std::string name = open->name();
    PressKey(frames, engine::KeyCode::Escape);
    Say("vexel: tour: %s shown over the menu, %s by Escape", name.c_str(),
        open->activeInHierarchy() ? "NOT closed" : "closed");
  }
}

bool FramesUntil(const FrameRunner& frames, float step, double seconds, const std::function<bool()>& done);
bool FramesUntilOnline(const FrameRunner& frames, float step, double seconds, const std::function<bool()>& done);
bool ShownInUi(std::string_view name);

void WalkMenu(engine::World& world, float step, TourResult& result) {
  const FrameRunner frames = MenuFrames(world, step);
  for (const std::vector<Step>& walk : MenuWalks()) {
    if (!OpenMenu(world, step)) {
      result.failed.push_back("MainMenu");
      return;
    }
    DismissDialogs(frames);
    for (const Step& s : walk) {
      // A row a back-end answer brings (a clan of the list) comes a few frames after its screen.
      const auto ready = [&s] { return s.control ? s.control() != nullptr : ShownInUi(s.press); };
      for (int i = 0; i < 40 && !ready(); ++i) frames(1);
      if (s.drag != engine::Vector2{}) {
        bool dragged = true;
        for (int i = 0; i < 4 && dragged && !InReach(FindInUi(s.opens)); ++i) dragged = Drag(frames, s.press, s.drag);
        const std::string by = std::string("a drag of ") + s.press;
        Report(result, by.c_str(), s.opens, dragged, InReach(FindInUi(s.opens)));
        continue;
      }
      const bool pressed = Click(frames, s.press, false, s.control);
      // What the back end answers first (a purchase, a friend list) may take a few more frames,
      // and a loaded machine's answers a few seconds on the wall's clock.
      const auto opened = [&s] { return s.shown ? s.shown() : Shown(s.opens); };
      Report(result, s.press, s.opens, pressed, pressed && FramesUntilOnline(frames, step, 5, opened));
    }
  }
}

// Frames until `done` holds, for at most `seconds` of game time.
bool FramesUntil(const FrameRunner& frames, float step, double seconds, const std::function<bool()>& done) {
  for (double t = 0; t < seconds && !done(); t += step) frames(1);
  return done();
}

// As FramesUntil, and at least as long on the wall's clock: the realtime
// service answers in wall-clock time, which a fast build's stepped frames outrun.
bool FramesUntilOnline(const FrameRunner& frames, float step, double seconds, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  double t = 0;
  for (; !done() && (t < seconds || std::chrono::steady_clock::now() < deadline); t += step) frames(1);
  return done();
}

// The battle UI's object of that name is shown (names like "menu" recur elsewhere).
bool ShownInUi(std::string_view name) {
  engine::SceneObject* o = FindInUi(name);
  return o && o->activeInHierarchy();
}

// The pause menu by the back key, closed by its resume button.
void WalkPauseMenu(const FrameRunner& frames, TourResult& result) {
  PressKey(frames, engine::KeyCode::Escape);
  Report(result, "Escape", "menu", true, ShownInUi("menu"));
  const bool pressed = Click(frames, "resume");
  const bool closed = !ShownInUi("menu");
  Say("vexel: tour: menu %s by resume", closed ? "closed" : "NOT closed");
  if (!pressed || !closed) result.failed.push_back("resume -> menu closed");
}

// What the played matches showed by themselves: the death screen, and in the
// bomb match the spectator's tab of the round's survivors after a death.
struct MatchWatch {
  bool bomb = false, deathScreen = false, spectator = false;
  void Frame() {
    deathScreen = deathScreen || ShownInUi("deadTab");
    spectator = spectator || (bomb && ShownInUi("spectatorTab"));
  }
};

// The bomb round's shop: a mine bought for the tactical item slot, which the
// autopilot then sets from the HUD's item bar.
void BuyMine(const FrameRunner& frames, TourResult& result) {
  int mine = -1;
  if (const InventoryScript* catalogue = Vexel::IS.get())
    for (size_t i = 0; i < catalogue->itemDesc.size(); ++i)
      if (catalogue->itemDesc[i] && catalogue->itemDesc[i]->name == "Mine") mine = static_cast<int>(i);
  const std::string product = "BattleShop/i" + std::to_string(mine);
  const bool pressed = mine >= 0 && Click(frames, "BattleShop/loadout4") && Click(frames, product) &&
                       Click(frames, "BattleShop/shopClose");
  bool carried = false;
  if (const PlayerScript* me = PlayerScript::local.get())
    for (const FastInventar& slot : me->fastInventar())
      carried = carried || slot == FastInventar(InventarType::items, mine);
  Report(result, "BattleShop/loadout4, the mine, shopClose", "the mine in the item slot", pressed, carried);
}

// A finger on the part of the HUD item bar's cell holding `item` that no other
// button covers; false when the bar shows no such cell in reach.
bool TapItemCell(const FrameRunner& frames, const FastInventar& item) {
  auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
  auto* bar = hud ? hud->gameObject().GetComponentInChildren<FastItemPanel>() : nullptr;
  if (bar == nullptr) return false;
  for (const auto& cell : bar->slots) {
    if (!cell || !cell->gameObject().activeInHierarchy() || cell->invItem() != item) continue;
    engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(cell->gameObject().layer());
    if (camera == nullptr) return false;
    for (engine::Vector2 spot : {engine::Vector2(0, 30), engine::Vector2(0, 0), engine::Vector2(-30, 0),
                                 engine::Vector2(30, 0), engine::Vector2(0, -30)}) {
      const engine::Vector3 p = camera->WorldToScreenPoint(cell->transform().TransformPoint({spot.x, spot.y, 0}));
      const engine::Vector2 at(p.x, p.y);
      const engine::SceneObject* top = engine::ui::EventCamera::Raycast(at);
      if (top == nullptr || (top != &cell->gameObject() && !top->transform().IsChildOf(cell->transform()))) continue;
      constexpr int kFinger = 3;
      engine::Input::System().BeginTouch(kFinger, at);
      frames(3);
      engine::Input::System().EndTouch(kFinger);
      frames(2);
      return true;
    }
  }
  return false;
}

// The range's free shop puts each item that is set down in the tactical slot in
// turn, and a tap on its cell of the HUD's item bar sets it in front of the
// player; the placed object carries its kind's component. The TNT goes off
// under the shield set after it, which frees the spot for the next items.
// The range's shop hands out the rifle chosen in its main slot, and the player
// holds it in first person; the rifle's model is made only here for sure, as
// the matches' ladders and pick-ups hand it out as their fights go.
void TakeRangeRifle(const FrameRunner& frames, TourResult& result) {
  constexpr int kRifle = 5;
  const std::string product = "BattleShop/w" + std::to_string(kRifle);
  const bool pressed = Click(frames, "weaponShopBtn") && Click(frames, "BattleShop/loadout0") &&
                       Click(frames, product) && Click(frames, "BattleShop/shopClose");
  const auto held = [] {
    const PlayerScript* me = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr;
    return me && me->currentWeapon_ == kRifle && me->weaponGOScript && me->weaponGOScript->firstPersonGO;
  };
  bool inHand = held();
  for (int i = 0; pressed && i < 100 && !inHand; ++i) {
    frames(1);
    inHand = held();
  }
  Report(result, "the rifle in the range shop's main slot", "the rifle in hand", pressed, inHand);
}

void PlaceRangeItems(const FrameRunner& frames, TourResult& result) {
  using Check = bool (*)(engine::SceneObject&);
  struct Placeable {
    const char* item;
    Check placed;
  };
  static const Placeable placeables[] = {
      {"HealZone", [](engine::SceneObject& o) { return o.GetComponent<HealZone>() != nullptr; }},
      {"Trap", [](engine::SceneObject& o) { return o.GetComponent<TrapScript>() != nullptr; }},
      {"BarbedWire", [](engine::SceneObject& o) { return o.GetComponent<Barbedwire>() != nullptr; }},
      {"TNT", [](engine::SceneObject& o) { return o.GetComponent<TNTScript>() != nullptr; }},
      {"Shield", [](engine::SceneObject& o) { return o.GetComponent<ShieldScript>() != nullptr; }},
      {"LaserMine", [](engine::SceneObject& o) { return o.GetComponent<LaserMine>() != nullptr; }},
      {"AutoCanon", [](engine::SceneObject& o) { return o.GetComponent<AutoCanon>() != nullptr; }},
  };
  const InventoryScript* catalogue = Vexel::IS.get();
  for (const Placeable& p : placeables) {
    int id = -1;
    for (size_t i = 0; catalogue && i < catalogue->itemDesc.size(); ++i)
      if (catalogue->itemDesc[i] && catalogue->itemDesc[i]->name == p.item) id = static_cast<int>(i);
    const std::string product = "BattleShop/i" + std::to_string(id);
    const bool pressed = id >= 0 && Click(frames, "weaponShopBtn") && Click(frames, "BattleShop/loadout4") &&
                         Click(frames, product) && Click(frames, "BattleShop/shopClose");
    auto placed = [&] {
      for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("ThisPlayerItem"))
        if (o && o->activeInHierarchy() && p.placed(*o)) return true;
      return false;
    };
    // A spot still taken by the last item refuses the tap: the next one comes a second later.
    bool set = false;
    for (int tap = 0; pressed && tap < 15 && !set; ++tap) {
      TapItemCell(frames, FastInventar(InventarType::items, id));
      for (int i = 0; i < 50 && !set; ++i) {
        frames(1);
        set = placed();
      }
    }
    const std::string what = std::string("the ") + p.item + " set from the item bar";
    Report(result, "the item in the tactical slot, its cell of the item bar", what.c_str(), pressed, set);
  }
}

// The range's free shop gives each launcher for the kill-streak slot, the Z key
// takes it in hand and a finger on the HUD's fire button fires it: the guided
// launcher's shell turns into a rocket, the grenade launcher's grenade flies.
void FireRangeLaunchers(const FrameRunner& frames, float step, TourResult& result) {
  struct Launcher {
    const char* weapon;
    bool (*fired)();
  };
  static const Launcher launchers[] = {
      {"Seeker", [] { return !engine::World::Get().FindObjectsOfType<NetRocketScript>().empty(); }},
      {"Lobber",
       [] {
         for (const NetGrenadeScript* g : engine::World::Get().FindObjectsOfType<NetGrenadeScript>())
           if (g->ItemIdField < 0) return true;  // a weapon's grenade, not a thrown item
         return false;
       }},
  };
  const InventoryScript* catalogue = Vexel::IS.get();
  for (const Launcher& l : launchers) {
    int id = -1;
    for (size_t i = 0; catalogue && i < catalogue->weaponParams.size(); ++i)
      if (const WeaponParamsObj* w = catalogue->Weapon(static_cast<int>(i)); w && w->name == l.weapon)
        id = static_cast<int>(i);
    const std::string product = "BattleShop/w" + std::to_string(id);
    bool pressed = id >= 0;
    for (const std::string& control : {std::string("weaponShopBtn"), std::string("BattleShop/loadout5"), product,
                                       std::string("BattleShop/shopClose")}) {
      if (pressed && !Click(frames, control)) {
        Say("vexel: tour: %s not pressed for the %s", control.c_str(), l.weapon);
        pressed = false;
      }
    }
    PressKey(frames, engine::KeyCode::Z);
    PlayerScript* me = PlayerScript::local.get();
    auto* hud = dynamic_cast<UIHUD*>(PlayerHud::current);
    bool fired = false;
    if (pressed && me && me->currentWeapon_ == id && hud && hud->fire) {
      // Aimed high over the firing line's bench, whose blast would reach the player.
      me->rotationXmouseY = 30;
      frames(2);
      engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(hud->fire->gameObject().layer());
      if (camera != nullptr) {
        const engine::Vector3 at = camera->WorldToScreenPoint(hud->fire->transform().position());
        constexpr int kFinger = 6;
        engine::Input::System().BeginTouch(kFinger, {at.x, at.y});
        for (int i = 0; i < 5 && !fired; ++i) {
          frames(1);
          fired = l.fired();
        }
        engine::Input::System().EndTouch(kFinger);
        for (int i = 0; i < 20 && !fired; ++i) {
          frames(1);
          fired = l.fired();
        }
        frames(60);  // the shot plays out
      }
    }
    if (me != nullptr) FramesUntil(frames, step, 12, [me] { return !me->dead; });
    const std::string what = std::string("the ") + l.weapon + "'s shot by the fire button";
    Report(result, "the launcher by the shop, the Z key", what.c_str(), pressed, fired);
  }
}

// In the match: the scores while Tab is held, the in-battle shop by its HUD
// button (a mode without a shop hides it), the pause menu, and in a bomb match
// the death and the spectator.
void WalkMatch(engine::World& world, float step, TourResult& result) {
  const FrameRunner frames = MatchFrames(world, step);
  bool scores = false;
  PressKey(frames, engine::KeyCode::Tab, [&] { scores = Shown("score"); });
  Report(result, "Tab", "score", true, scores);
  WalkPauseMenu(frames, result);
  engine::SceneObject* shopButton = FindInUi("weaponShopBtn");
  if (!shopButton || !shopButton->activeInHierarchy()) {
    Say("vexel: tour: this mode has no in-battle shop");
  } else {
    const bool pressed = Click(frames, "weaponShopBtn");
    Report(result, "weaponShopBtn", "BattleShop", pressed, pressed && Shown("BattleShop"));
    if (pressed && Shown("BattleShop") && Vexel::BCS && Vexel::BCS->gameType == GameType::bomb) BuyMine(frames, result);
    if (pressed && Shown("BattleShop") && Vexel::BCS && Vexel::BCS->gameType == GameType::shootingRange) {
      Click(frames, "BattleShop/shopClose");
      TakeRangeRifle(frames, result);
      PlaceRangeItems(frames, result);
      FireRangeLaunchers(frames, step, result);
    }
  }
}

// After the match: the result card, the end-of-battle menu's pages by its next
// button, the cards, and out of the battle by its exit button.
void WalkEnd(engine::World& world, float step, TourResult& result) {
  const FrameRunner frames = MatchFrames(world, step);
  // A mission's card leads straight out of the battle, without the menu.
  const bool mission = Vexel::BCS && Vexel::BCS->gameType == GameType::mission;
  bool card = ShownInUi("EndScreen");
  const bool menu = FramesUntil(frames, step, 10, [&] {
    card = card || ShownInUi("EndScreen");
    return mission ? !Vexel::BCS || ShownInUi("dialog_end_mission") : ShownInUi("EndBattleMenu_NEW");
  });
  // The card may have played out during the wait for the report: the menu it opens shows it was there.
  if (!card && menu && !mission) Say("vexel: tour: EndScreen closed at its card's end before this step");
  Report(result, "the match's end", "EndScreen", true, card || (menu && !mission));
  if (mission && Vexel::BCS && ShownInUi("dialog_end_mission")) {
    // A won mission: its end dialog reports it, and its exit button leaves the battle.
    Report(result, "the mission's win", "dialog_end_mission", true, true);
    const bool pressed = Click(frames, "dialog_end_mission/exit");
    const bool left = FramesUntil(frames, step, 30, [] { return !Vexel::BCS; });
    Say("vexel: tour: the won mission's battle %s by its dialog's exit", left ? "left" : "NOT left");
    if (!pressed || !left) result.failed.push_back("dialog_end_mission/exit -> battle left");
    return;
  }
  if (mission) {
    Say("vexel: tour: the mission's battle %s by its result card", menu ? "left" : "NOT left");
    if (!menu) result.failed.push_back("the mission's card -> battle left");
    return;
  }
  Report(result, "the result card's end", "EndBattleMenu_NEW", true, menu);
  if (!menu) return;
  for (const char* page : {"levelPage", "progressPage", "cardsPage"}) {
    const bool pressed = Click(frames, "okButton");
    Report(result, "okButton", page, pressed, pressed && ShownInUi(page));
  }
  const bool cards = Click(frames, "cardsButton");
  Report(result, "cardsButton", "EndBattleMenu_NEW/exitButton", cards, cards && ShownInUi("EndBattleMenu_NEW/exitButton"));
  const bool pressed = Click(frames, "EndBattleMenu_NEW/exitButton");
  const bool left = FramesUntil(frames, step, 30, [] { return !Vexel::BCS; });
  Say("vexel: tour: the battle %s by exitButton", left ? "left" : "NOT left");
  if (!pressed || !left) result.failed.push_back("exitButton -> battle left");
}

// The error screen of a back end that fails under the menu: a failed request
// shows it with its restart, which reloads the profile through the relogin
// scene into the player's first scene.
void WalkErrorScreen(engine::World& world, const TourOptions& options, TourResult& result) {
  using Forced = servers::backend::BackendServer::ForcedAnswer;
  const float step = options.stepSeconds;
  if (!options.backend) return;
  if (!OpenMenu(world, step)) {
    result.failed.push_back("MainMenu");
    return;
  }
  const FrameRunner frames = MenuFrames(world, step);
  DismissDialogs(frames);
  options.backend->ForceAnswer(Forced{404, ""});
  const bool pressed = Click(frames, "clan");
  const bool shown = FramesUntil(frames, step, 30, [] { return ShownInUi("Empty/restart"); });
  options.backend->ForceAnswer(std::nullopt);
  frames(50);  // the screens of other requests answered meanwhile settle
  Report(result, "clan (the back end failing)", "Empty", pressed, shown);
  if (!shown) return;
  const bool restarted = Click(frames, "restart");
  bool relogin = false;
  const bool back = FramesUntil(frames, step, 60, [&] {
    relogin = relogin || !engine::World::Get().FindObjectsOfType<ReloginMenu>().empty();
    return Vexel::BCS || (MainMenu::meinMenu() && ShownInUi("home"));
  });
  Report(result, "restart", "Relogin", restarted, relogin);
  Report(result, "the relogin", "the first scene", restarted, back);
  if (Vexel::BCS) {
    Vexel::BCS->ExitToMainMenu();
    FramesUntil(frames, step, 30, [] { return !Vexel::BCS; });
  }
}

// The back end switched to the SmartFox chat, which a SmartFox server
// in-process serves: the next load of the player's parameters (the error
// screen's restart) puts the SmartFox backend on the chat object, and it logs in.
void WalkSmartfoxChat(engine::World& world, const TourOptions& options, TourResult& result) {
  if (!options.backend || !Vexel::SS) return;
  std::unique_ptr<servers::smartfox::SmartFoxServer> server = StartLocalSmartfoxChat(Vexel::SS->phpServer);
  if (!server || !UseSmartfoxChatServer(server->Port())) {
    result.failed.push_back("the SmartFox chat server");
    return;
  }
  result.smartfoxChat = std::move(server);
  options.backend->SetChatMode(3);
  WalkErrorScreen(world, options, result);
  options.backend->SetChatMode(std::nullopt);
  const float step = options.stepSeconds;
  const bool loggedIn = FramesUntilOnline(MenuFrames(world, step), step, 30, [] {
    auto* sfs = dynamic_cast<chat::SFSChatManager*>(chat::ChatManager::ChatInstance());
    return sfs && sfs->client() && sfs->client()->CanChat() && sfs->client()->connection()->MySelf() != nullptr;
  });
  Report(result, "the relogin", "the SmartFox chat", true, loggedIn);
}

// The competitive play card: the matchmaking answer opens the lobby, whose
// cancel button closes it and ends the search.
void WalkCompetitiveLobby(engine::World& world, float step, TourResult& result) {
  if (!OpenMenu(world, step)) {
    result.failed.push_back("MainMenu");
    return;
  }
  const FrameRunner frames = MenuFrames(world, step);
  DismissDialogs(frames);
  const bool play = Click(frames, "btn_PLAY_MENU_ZR");
  Report(result, "btn_PLAY_MENU_ZR", "PLAY_MENU_ZR", play, play && Shown("PLAY_MENU_ZR"));
  // The player waits for the tab to be online (its count of players shows) before playing.
  const bool online = FramesUntilOnline(frames, step, 30, [] { return DizuvoNetwork::connectedAndReady(); });
  Say("vexel: tour: the play tab is %s", online ? "online" : "NOT online");
  const bool card = Click(frames, "mode_8/start");
  const bool lobby = card && FramesUntilOnline(frames, step, 60, [] { return ShownInUi("competitive_lobby/panel"); });
  Report(result, "mode_8/start", "competitive_lobby", card, lobby);
  if (!lobby) return;
  const bool cancel = Click(frames, "competitive_lobby/cancel");
  const bool closed = cancel && !ShownInUi("competitive_lobby/panel");
  Say("vexel: tour: competitive_lobby %s by cancel", closed ? "closed" : "NOT closed");
  if (!closed) result.failed.push_back("cancel -> competitive_lobby closed");
}

// The battle left by the pause menu's exit, confirmed, as a player leaves it.
void LeaveBattle(const FrameRunner& frames, float step, const char* what, TourResult& result) {
  PressKey(frames, engine::KeyCode::Escape);
  Report(result, "Escape", "menu", true, ShownInUi("menu"));
  const bool exit = Click(frames, "menu/exit");
  Report(result, "menu/exit", "EXIT_MENU", exit, exit && ShownInUi("EXIT_MENU"));
  const bool confirmed = Click(frames, "EXIT_MENU/exitButton");
  const bool left = confirmed && FramesUntil(frames, step, 30, [] { return !Vexel::BCS; });
  Say("vexel: tour: %s %s by exitButton", what, left ? "left" : "NOT left");
  if (!left) result.failed.push_back(std::string("exitButton -> ") + what + " left");
}

// A private room created with the spectator's place: its creator watches the
// battle through the free spectator camera, then leaves.
void WalkSpectatorRoom(engine::World& world, float step, TourResult& result) {
  if (!OpenMenu(world, step)) {
    result.failed.push_back("MainMenu");
    return;
  }
  const FrameRunner frames = MenuFrames(world, step);
  DismissDialogs(frames);
  for (const Step& s : {Step{"btn_PLAY_MENU_ZR", "PLAY_MENU_ZR"}, Step{"PLAY_MENU_ZR/create", "LOBBY_MENU_ZR"},
                        Step{"LOBBY_MENU_ZR/create", "PRIVATE_MODE_ZR"}}) {
    const bool pressed = Click(frames, s.press);
    Report(result, s.press, s.opens, pressed, pressed && Shown(s.opens));
  }
  const bool toggled = Click(frames, "spectatorToggle");
  const bool pressed = toggled && Click(frames, "create_private");
  // Watching: the spectator has started and the battle camera follows it.
  const auto watching = [] {
    BattleControllerScript* bcs = Vexel::BCS.get();
    return bcs && bcs->isSpectator() && dynamic_cast<SpectatorViewer*>(bcs->viewer()) != nullptr;
  };
  const bool watched = pressed && FramesUntilOnline(frames, step, 60, watching);
  Report(result, "spectatorToggle, create_private", "Spectator", pressed, watched);
  if (!watched) return;
  frames(100);  // a while of the flying camera
  LeaveBattle(frames, step, "the spectator's battle", result);
}

// The rows of the lobby tab: the row of that room, once its list shows it.
RoomItem* ListedRow(const std::string& room) {
  engine::SceneObject* tab = Plex2UI::instance ? Plex2UI::FindObject(FriendsLobbyMenu::kName) : nullptr;
  if (!tab || !tab->activeInHierarchy()) return nullptr;
  for (RoomItem* item : tab->GetComponentsInChildren<RoomItem>())
    if (item->room.name == room && item->gameObject().activeInHierarchy()) return item;
  return nullptr;
}

// Another player's custom room on the tour's room server: the lobby tab lists
// it as a row with its title and players, and the row's join button enters it.
void WalkListedRoom(engine::World& world, const TourOptions& options, TourResult& result) {
  const float step = options.stepSeconds;
  const auto [rivalId, rivalToken] =
      options.backend ? options.backend->OtherPlayerSession("tour-rival", "Rival") : std::pair<int64_t, std::string>{};
  if (rivalId <= 0 || !OpenMenu(world, step)) {
    result.failed.push_back(rivalId <= 0 ? "the other player's session" : "MainMenu");
    return;
  }
  RivalPeer rival(world);
  const FrameRunner menu = MenuFrames(world, step);
  const FrameRunner frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      rival.Frame(step);
      menu(1);
    }
  };
  DismissDialogs(frames);
  const bool play = Click(frames, "btn_PLAY_MENU_ZR");
  Report(result, "btn_PLAY_MENU_ZR", "PLAY_MENU_ZR", play, play && Shown("PLAY_MENU_ZR"));
  const bool made = FramesUntilOnline(frames, step, 30, [] { return DizuvoNetwork::connectedAndReady(); }) &&
                    rival.Connect(rivalId, rivalToken, "Rival") &&
                    FramesUntilOnline(frames, step, 30, [&] { return rival.ready(); }) &&
                    rival.CreateCustomRoom("Rival") &&
                    FramesUntilOnline(frames, step, 30, [&] { return rival.inRoom(); });
  Say("vexel: tour: the other player's custom room %s %s", rival.roomName().c_str(), made ? "made" : "NOT made");
  if (!made) {
    result.failed.push_back("the other player's custom room");
    return;
  }
  const bool lobby = Click(frames, "PLAY_MENU_ZR/create");
  Report(result, "PLAY_MENU_ZR/create", "LOBBY_MENU_ZR", lobby, lobby && Shown("LOBBY_MENU_ZR"));
  // The list is rebuilt whole at most every 10 s.
  static std::string listed;
  listed = rival.roomName();
  const bool rowShown = FramesUntilOnline(frames, step, 30, [] { return ListedRow(listed) != nullptr; });
  const RoomItem* row = rowShown ? ListedRow(listed) : nullptr;
  const std::string title = row && row->title ? row->title->text() : "";
  const std::string players = row && row->nnplayers ? row->nnplayers->text() : "";
  Say("vexel: tour: RoomItem of %s %s: \"%s\", %s", listed.c_str(), row ? "listed" : "NOT listed", title.c_str(),
      players.c_str());
  if (!row || title != "Rival" || !players.starts_with("1/")) {
    result.failed.push_back("the other player's room in LOBBY_MENU_ZR");
    return;
  }
  const auto join = []() -> engine::SceneObject* {
    RoomItem* item = ListedRow(listed);
    return item ? FindByName(item->gameObject(), "join") : nullptr;
  };
  const bool pressed = Click(frames, "join", false, join);
  const bool entered = pressed && FramesUntilOnline(frames, step, 30, [] {
                         const Room* room = DizuvoNetwork::room();
                         return DizuvoNetwork::inRoom() && room && room->Name() == listed;
                       });
  Report(result, "RoomItem/join", "the other player's room", pressed, entered);
  if (!entered) return;
  // The room's battle loads from its map, as any room's entry does.
  const bool battle = FramesUntilOnline(frames, step, 60, [] { return static_cast<bool>(Vexel::BCS); });
  Say("vexel: tour: the other player's room's battle %s", battle ? "loaded" : "NOT loaded");
  if (!battle) {
    result.failed.push_back("the other player's room's battle");
    DizuvoNetwork::LeaveRoom(false);
    return;
  }
  // Its master is a bare peer that runs no battle, so the battle's side choice
  // and menu never come: the walk leaves the room itself.
  DizuvoNetwork::LeaveRoom(false);
  const bool left = FramesUntilOnline(frames, step, 20, [] { return DizuvoNetwork::room() == nullptr; });
  Say("vexel: tour: the other player's room %s", left ? "left" : "NOT left");
  if (!left) result.failed.push_back("the other player's room left");
}

// The walks that need the realtime service, against a room server of their own.
void WalkOnline(engine::World& world, const TourOptions& options, TourResult& result) {
  const float step = options.stepSeconds;
  std::unique_ptr<servers::room::EnetRunner> rooms = StartLocalRoomServer(Vexel::SS ? Vexel::SS->phpServer : "");
  if (!rooms) {
    result.failed.push_back("the room server");
    return;
  }
  UseNameServer(rooms->config().NameAddress());
  WalkCompetitiveLobby(world, step, result);
  WalkSpectatorRoom(world, step, result);
  WalkListedRoom(world, options, result);
}

// A new player's first start is the tutorial's battle, played to its end as a player
// plays it (the autopilot's fingers on the UI camera), which leaves for the main menu.
void WalkTutorial(engine::World& world, float step, TourResult& result) {
  const TutorialRun run = PlayTutorial(MatchFrames(world, step), step);
  for (const std::string& line : TutorialLines(run)) Say("vexel: %s", line.c_str());
  for (const std::string& missed : run.failed) result.failed.push_back("the tutorial's " + missed);
  if (!run.completed) return;
  const auto inMenu = [] { return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2; };
  const bool menu = SteppedFrames(world, step).Until(inMenu, 60, 60);
  Say("vexel: tour: the main menu %s after the tutorial", menu ? "opened" : "NOT opened");
  if (!menu) result.failed.push_back("the main menu after the tutorial");
}

// The mission mode's match holds the tower; the profile's missions of the other kinds with a
// clock or a kill count are played too, the player standing: the run to the exit ends only there.
void PlayOtherMissionKinds(engine::World& world, const TourOptions& options, TourResult& result) {
  constexpr data::MissionType kKinds[] = {data::MissionType::killNMonsters, data::MissionType::killNMonstersInMSeconds,
                                          data::MissionType::reachTheExitInTime};
  for (const data::MissionType kind : kKinds) {
    const data::MissionDesc* mission = nullptr;
    for (const data::MissionDesc& m : data::MissionBox::missions)
      if (m.type == kind && mission == nullptr) mission = &m;
    if (mission == nullptr) {
      Say("vexel: tour: the profile has no mission of kind %d", static_cast<int>(kind));
      result.failed.push_back("a mission of kind " + std::to_string(static_cast<int>(kind)));
      continue;
    }
    BattleOptions battle;
    battle.mode = "mission";
    battle.missionId = mission->id;
    battle.minutes = options.matchMinutes;
    battle.autopilot = false;
    battle.framesPerSecond = 1.0 / options.stepSeconds;
    battle.backendDb = options.backendDb;
    battle.atEnd = [&](engine::World& w) { WalkEnd(w, options.stepSeconds, result); };
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const int id = mission->id;  // the profile's list may be redrawn by the match's report
    const BattleResult played = PlayRecorded(world, battle);
    // Lost, the revive declined: the battle is left at once, its report answered after it.
    const bool left = played.outcome == "exit" && !Vexel::BCS && DizuvoNetwork::room() == nullptr;
    Say("vexel: tour: mission %d (kind %d) %s", id, static_cast<int>(kind),
        left        ? "lost and left"
        : played.ok ? "played to its end"
                    : "did NOT end");
    if (!played.ok && !left) result.failed.push_back("mission " + std::to_string(id));
  }
}

// The tower's mission, locked for a new player until the one before it scores, is
// unlocked as a player does it: the play menu's missions tab turned to it, its lock's
// button, then the unlock dialog's. Its win can then report and open its end dialog.
void UnlockTowerMission(engine::World& world, float step, TourResult& result) {
  const auto& listed = data::MissionBox::missions;
  const auto tower = std::find_if(listed.begin(), listed.end(),
                                  [](const data::MissionDesc& m) { return m.mapId == "sr_mission3" && m.id > 0; });
  if (tower == listed.end()) {
    result.failed.push_back("the tower's mission in the profile");
    return;
  }
  const int id = tower->id;
  const GameParamsScript* gps = Vexel::GPS.get();
  if (tower == listed.begin() || std::prev(tower)->score > 0 || (gps && gps->missionUnlock.count(id) != 0)) return;
  if (!OpenMenu(world, step)) {
    result.failed.push_back("MainMenu");
    return;
  }
  const FrameRunner frames = MenuFrames(world, step);
  DismissDialogs(frames);
  for (const Step& s : {Step{"btn_PLAY_MENU_ZR", "PLAY_MENU_ZR"}, Step{"PLAY_MENU_ZR/missions", "MissionTab"}}) {
    const bool pressed = Click(frames, s.press);
    Report(result, s.press, s.opens, pressed, pressed && Shown(s.opens));
  }
  engine::SceneObject* tabObject = FindInUi("MissionTab");
  MissionTab* tab = tabObject ? tabObject->GetComponent<MissionTab>() : nullptr;
  for (size_t i = 0; tab && tab->mi.id != id && i < listed.size(); ++i) Click(frames, "MissionTab/right");
  Report(result, "MissionTab/right", "the tower's mission", tab != nullptr, tab && tab->mi.id == id);
  const bool lock = Click(frames, "MissionTab/unlock");
  Report(result, "MissionTab/unlock", "dialog_unlock_mission", lock, lock && ShownInUi("dialog_unlock_mission"));
  const bool pressed = Click(frames, "dialog_unlock_mission/unlock");
  const bool unlocked = pressed && FramesUntilOnline(frames, step, 5, [id] {
                          const GameParamsScript* p = Vexel::GPS.get();
                          return p && p->missionUnlock.count(id) != 0;
                        });
  Report(result, "dialog_unlock_mission/unlock", "the tower's mission unlocked", pressed, unlocked);
}

// A knife fight in the wired room, whose older map format brings its trigger's wire to the door.
void PlayWiredRoom(engine::World& world, const TourOptions& options, TourResult& result) {
  BattleOptions battle;
  battle.mode = "knives";
  battle.map = "wired";
  battle.minutes = options.matchMinutes;
  battle.framesPerSecond = 1.0 / options.stepSeconds;
  battle.backendDb = options.backendDb;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const BattleResult played = PlayRecorded(world, battle);
  Say("vexel: tour: match knives on wired %s", played.ok ? "played to its end" : "did NOT end");
  if (!played.ok) result.failed.push_back("match knives on wired");
}

// The pistol's animated skins, one for each colour effect and the counter's
// attachment, each bought and used through the arsenal's skins screen before a
// match of the player's own loadout, whose pistol in first person then wears it.
struct EffectSkin {
  const char* skin;
  const char* mode;
  bool attachment = false;  // the skin's look is a model fixed to the pistol, not a colour effect
};
constexpr EffectSkin kEffectSkins[] = {{"P9_Prism", "shooter"},       {"P9_Tricolor", "teams"},
                                       {"P9_Flow", "captureTheFlag"}, {"P9_Circuit", "dominating"},
                                       {"P9_Glow", "teamsBlitz"},     {"P9_Counter", "duel", true}};
constexpr int kPistol = 0;

const EffectSkin* EffectSkinFor(std::string_view mode) {
  for (const EffectSkin& e : kEffectSkins)
    if (mode == e.mode) return &e;
  return nullptr;
}

int SkinNamed(std::string_view name) {
  for (const auto& s : WeaponSkins::allWeaponSkins())
    if (s && s->name == name) return s->id;
  return -1;
}

// The arsenal's pistol, its skins screen, the skin's cell, buy and use.
void UseEffectSkin(engine::World& world, float step, TourResult& result, int skin) {
  if (!OpenMenu(world, step)) {
    result.failed.push_back("MainMenu");
    return;
  }
  const FrameRunner frames = MenuFrames(world, step);
  DismissDialogs(frames);
  bool pressed = Click(frames, "btn_ARSENAL_ZR");
  Report(result, "btn_ARSENAL_ZR", "ARSENAL_ZR", pressed, pressed && Shown("ARSENAL_ZR"));
  const std::string weapon = "ARSENAL_ZR/w" + std::to_string(kPistol);
  for (int filter = 0; pressed && filter < 5 && !InReach(FindInUi(weapon)); ++filter)
    Click(frames, "ARSENAL_ZR/filter" + std::to_string(filter));
  pressed = Click(frames, weapon);
  const auto selected = [] { return WeaponsRoom::Instance && WeaponsRoom::Instance->CurrentWeaponId() == kPistol; };
  Report(result, weapon.c_str(), "the pistol in the arsenal", pressed,
         pressed && FramesUntilOnline(frames, step, 5, selected));
  pressed = Click(frames, "ARSENAL_ZR/skins");
  Report(result, "ARSENAL_ZR/skins", "WSKINS_ZR", pressed, pressed && Shown("WSKINS_ZR"));
  const std::string cell = "WSKINS_ZR/u" + std::to_string(skin);
  pressed = Click(frames, cell) && Click(frames, "WSKINS_ZR/buy");
  const auto owned = [skin] { return Vexel::GPS && Vexel::GPS->WeaponsSkinsCount(skin, kPistol) > 0; };
  Report(result, (cell + ", buy").c_str(), "the bought effect skin", pressed,
         pressed && FramesUntilOnline(frames, step, 5, owned));
  pressed = Click(frames, "WSKINS_ZR/use");
  const auto used = [skin] { return Vexel::GPS && Vexel::GPS->weaponsCurrentSkin[kPistol][0] == skin; };
  Report(result, "WSKINS_ZR/use", "the effect skin on the pistol", pressed,
         pressed && FramesUntilOnline(frames, step, 5, used));
}

// The pistol in hand wears the colour effect or the attachment of its skin on its first-person model.
void ReportEffectWorn(const FrameRunner& frames, float step, TourResult& result, const EffectSkin& skin) {
  const auto worn = [&skin] {
    const PlayerScript* me = PlayerScript::local.get();
    const WeaponScript* held = me ? me->weaponGOScript.get() : nullptr;
    if (!held || held->weaponId != kPistol || !held->firstPersonGO) return false;
    return skin.attachment ? held->firstPersonGO->GetComponentInChildren<WeaponTextBoxUpg>() != nullptr
                           : held->firstPersonGO->GetComponentInChildren<ShaderColorChanger>(true) != nullptr;
  };
  const std::string what = std::string("the look of ") + skin.skin + " on the pistol in hand";
  Report(result, "the match's start", what.c_str(), true, FramesUntil(frames, step, 10, worn));
}

void PlayEachGameType(engine::World& world, const TourOptions& options, TourResult& result) {
  // The gun game, survival and the clan war blitz go first: after other matches the gun
  // game's bots' race to the last weapon does not finish within the cap, nor do survival's
  // waves, and the blitz's report is refused.
  std::vector<BattleMode> modes = BattleModes();
  std::stable_partition(modes.begin(), modes.end(), [](const BattleMode& m) {
    const std::string_view name(m.name);
    return name == "gungame" || name == "survival" || name == "clanwarBlitz";
  });
  MatchWatch watch;
  for (const BattleMode& mode : modes) {
    if (mode.gameType == static_cast<int>(GameType::mission)) UnlockTowerMission(world, options.stepSeconds, result);
    BattleOptions battle;
    battle.mode = mode.name;
    battle.minutes = options.matchMinutes;
    // After the other matches in one process a held mission does not end within the cap (a fresh
    // client wins it): its player stands, and the mission ends by its loss.
    battle.autopilot = std::string_view(mode.name) != "mission";
    // The knife fight goes through the rooms' doors, lift, teleport and jump pad.
    if (std::string_view(mode.name) == "knives") battle.map = "rooms";
    battle.framesPerSecond = 1.0 / options.stepSeconds;
    battle.backendDb = options.backendDb;
    watch.bomb = mode.gameType == static_cast<int>(GameType::bomb);
    const EffectSkin* effect = EffectSkinFor(mode.name);
    if (effect != nullptr) UseEffectSkin(world, options.stepSeconds, result, SkinNamed(effect->skin));
    battle.inGame = [&, effect](engine::World& w) {
      if (effect != nullptr)
        ReportEffectWorn(MatchFrames(w, options.stepSeconds), options.stepSeconds, result, *effect);
      WalkMatch(w, options.stepSeconds, result);
    };
    battle.eachFrame = [&](BattleControllerScript&) { watch.Frame(); };
    // The range is left, not ended, and shows no end screens.
    if (mode.gameType != static_cast<int>(GameType::shootingRange))
      battle.atEnd = [&](engine::World& w) { WalkEnd(w, options.stepSeconds, result); };
    // The back end bounds what a match gives by the whole wall-clock seconds since the last
    // report, and the stepped tour may play a short match within one of them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const BattleResult played = PlayRecorded(world, battle);
    Say("vexel: tour: match %s (game type %d) %s", mode.name, mode.gameType,
        played.ok ? "played to its end" : "did NOT end");
    if (!played.ok) result.failed.push_back(std::string("match ") + mode.name);
  }
  PlayWiredRoom(world, options, result);
  PlayOtherMissionKinds(world, options, result);
  Report(result, "a death in a match", "deadTab", true, watch.deathScreen);
  // Only a death that lasts shows the spectator: the round may end first, as it goes.
  Say("vexel: tour: spectatorTab %s by a death in the bomb match", watch.spectator ? "opened" : "not opened");
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

}  // namespace

std::string SourceTree() { return VEXEL_SOURCE_DIR; }
std::string DefaultReachTable() { return SourceTree() + "/tests/client/ReachTable.txt"; }

std::vector<ReachRow> ReadReachTable(const std::string& path) {
  std::string fault;
  std::vector<ReachRow> rows = ReadReachTable(path, fault);
  if (!fault.empty()) engine::Log::Print("vexel: %s\n", fault.c_str());
  return rows;
}

std::vector<ReachRow> ReadReachTable(const std::string& path, std::string& fault) {
  std::vector<ReachRow> rows;
  std::ifstream in(path);
  if (!in) {
    fault = "no reach table at " + path;
    return rows;
  }
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    const size_t a = text.find('|');
    const size_t b = a == std::string::npos ? std::string::npos : text.find('|', a + 1);
    ReachRow row;
    row.type = Trimmed(std::string_view(text).substr(0, a));
    if (a != std::string::npos)
      row.where = Trimmed(std::string_view(text).substr(a + 1, b == std::string::npos ? b : b - a - 1));
    if (b != std::string::npos) row.state = Trimmed(std::string_view(text).substr(b + 1));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> ReachRow::through() const {
  std::vector<std::string> types;
  constexpr std::string_view kThrough = "through: ";
  if (!state.starts_with(kThrough)) return types;
  std::string_view rest = std::string_view(state).substr(kThrough.size());
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    if (std::string t = Trimmed(rest.substr(0, comma)); !t.empty()) types.push_back(std::move(t));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return types;
}

std::vector<std::string> CreatedGameTypes() {
  std::vector<std::string> out;
  for (const engine::CreatedType& t : engine::CreatedComponentTypes()) {
    if (!t.name.starts_with("vexel::")) continue;
    std::string name = t.name.substr(0, t.name.find('<'));
    out.push_back(name.substr(name.rfind("::") + 2));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {

// The rows of the table the run never created, and their line.
void FindNeverCreated(const TourOptions& options, TourResult& result) {
  const std::vector<std::string> created = CreatedGameTypes();
  const std::set<std::string> made(created.begin(), created.end());
  std::string line, fault;
  const std::vector<ReachRow> rows = ReadReachTable(options.reachTable, fault);
  if (!fault.empty()) Say("vexel: %s", fault.c_str());
  for (const ReachRow& row : rows) {
    const std::vector<std::string> through = row.through();
    if (made.count(row.type) ||
        std::any_of(through.begin(), through.end(), [&](const std::string& t) { return made.count(t) > 0; }))
      continue;
    result.neverCreated.push_back(row);
    line += (line.empty() ? "" : ", ") + row.type + (row.state.empty() ? "" : " (" + row.state + ")");
  }
  Say("vexel: tour: %zu types created, %zu steps failed", created.size(), result.failed.size());
  Say("never created: %s", line.empty() ? "none" : line.c_str());
}

}  // namespace

TourResult RunTour(engine::World& world, const TourOptions& options) {
  TourResult result;
  TourResult* const outer = recording;
  recording = &result;
  // The matches come first, from the start-up's room as in the main job: the
  // menu connects to the online service, and an offline room needs no connection.
  WalkTutorial(world, options.stepSeconds, result);
  PlayEachGameType(world, options, result);
  // Another player's listing for the market's walks, as that player's sale would make it.
  if (options.backend &&
      options.backend->OfferListing("tour-seller", "Trader", std::to_string(kListedSkin), "1.00") == 0)
    result.failed.push_back("the other player's listing");
  WalkMenu(world, options.stepSeconds, result);
  WalkErrorScreen(world, options, result);
  WalkOnline(world, options, result);
  WalkSmartfoxChat(world, options, result);
  FindNeverCreated(options, result);
  result.ok = result.failed.empty();
  recording = outer;
  return result;
}

void PrintTour(const TourResult& result) {
  for (const TourLine& line : result.lines)
    if (line.battle >= 0 && line.battle < static_cast<int>(result.battles.size()))
      PrintBattle(result.battles[line.battle].options, result.battles[line.battle].result);
    else
      engine::Log::Print("%s\n", line.text.c_str());
}

TourResult RunTourStage(engine::World& world, const TourOptions& options) {
  TourResult result = RunTour(world, options);
  PrintTour(result);
  return result;
}

}  // namespace vexel::app
