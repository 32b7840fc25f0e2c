/*
 * Runs the screen for a player looking for a clan: filtering and searching the list, following up
 * a join request and founding a clan. Fill builds the widgets and ties their callbacks to the
 * menu; the selectors and the search box then drive ClansListTab. Requests go out from OnEnable
 * and createClan, and their answers come back later in onCheckReq and onCreated. Both handlers
 * write the shared state in GameParamsScript, namely the player's clan and RequestedClan, and open
 * the own clan's tab once the player is in one.
 */
#include "game/social/clans/FindClanMenu.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Input.h"
#include "engine/ui/Localize.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/social/clans/ClansListTab.h"
#include "game/social/clans/MyClanDialog.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// Reads a number sent either as a JSON integer or as text. Text has to be a number to its last
// character: "9" gives 9, while "x", "9a", an empty text or a value too big for int gives nullopt,
// as do a missing key and a fraction.
std::optional<int> IntOf(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) {
    const std::string& t = it->get_ref<const std::string&>();
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec == std::errc() && end == t.data() + t.size()) return v;
  }
  return std::nullopt;
}

// A value that isn't text, even a number, reads as empty and isn't converted.
std::string TextOf(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void OpenTab(std::string_view name) {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab(name, true);
}

}  // namespace

void FindClanMenu::OnEnable() {
  if (HeadPanel::currentHistoryPop == &gameObject()) return;
  if (ServerScript* ss = Vexel::SS.get()) {
    // The answer may arrive after this menu is gone; the Ref is then empty and the answer is
    // dropped.
    engine::Ref<FindClanMenu> self(this);
    ss->Request(8331, {}, ServerCallback([self](const std::string& a) {
                  if (FindClanMenu* m = self.get()) m->onCheckReq(a);
                }),
                false);
  }
}

void FindClanMenu::Start() {
  if (typeFilter) typeFilter->PreSet(2, Localize::ui_clantype.value_or(std::vector<std::string>{}));
  if (rangFilter) {
    std::vector<std::string> ranks = clan_widgets::RankChoices();
    const GameParamsScript* gps = Vexel::GPS.get();
    // A best rank past the list (its last rank is not offered) shows the last entry.
    const int best = gps != nullptr ? gps->MyMaxRank() : 0;
    // std::clamp needs its upper bound to be no lower than the lower one, so an empty list is
    // handled apart with -1. With 10 choices a best rank of 12 shows entry 9. The index is worked
    // out before the list is moved away in the call below.
    const int shown = ranks.empty() ? -1 : std::clamp(best, 0, static_cast<int>(ranks.size()) - 1);
    rangFilter->PreSet(shown, std::move(ranks));
  }
}

void FindClanMenu::onChangeTypeClick() {
  if (!clansTab) return;
  const int type = typeFilter ? typeFilter->index() : -1;
  const int rank = rangFilter ? rangFilter->index() : -1;
  // A missing selector reads as -1 and so filters nothing, just like the "any" entries. Type 1
  // with rank 0 becomes Filter(1, -1, true), and type 2 with rank 4 becomes Filter(-1, 4, true).
  clansTab->Filter(type == 2 || type < 0 ? -1 : type, rank <= 0 ? -1 : rank, true);
  clansTab->LoadItems();
}

// Both filters are read afresh on each change, so one handler serves both selectors.
void FindClanMenu::onChangeRangClick() { onChangeTypeClick(); }

void FindClanMenu::onFindClick() {
  if (clansTab && findInput) clansTab->Find(findInput->value());
}

// True means the form was opened, not that a clan was founded; that is decided later in onCreated.
bool FindClanMenu::onCreateClanClick() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return false;
  if (gps->playerLevel() < gps->playerLevelToCreateClan) {
    Plex2UI::MessageBox(Localize::Format("ui_createclanlvlerror", gps->playerLevelToCreateClan), nullptr);
    return false;
  }
  MyClanDialog::Open(*this, nullptr);
  return true;
}

// Sends the form's values, numbers as text, and changes nothing locally. The clan, the balance and
// the open tab change in onCreated, after the back end has agreed.
void FindClanMenu::createClan(const data::ClanInfo& clan) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  engine::Ref<FindClanMenu> self(this);
  gps->Request(831,
               {{"name", clan.name},
                {"sname", clan.shortName},
                {"home", clan.home},
                {"type", std::to_string(clan.clanType)},
                {"minrank", std::to_string(clan.minRank)}},
               [self](const std::string& a) {
                 if (FindClanMenu* m = self.get()) m->onCreated(a);
               },
               false);
}

void FindClanMenu::onCreated(const std::string& answer) {
  engine::Log::Info("clans: founding answer " + answer.substr(0, 200));
  GameParamsScript* gps = Vexel::GPS.get();
  const auto j = engine::ParseJson(answer);
  if (gps == nullptr || !j || !j->is_object()) {
    Plex2UI::MessageBox(Localize::clan_fail_new.value_or(""), nullptr);
    return;
  }
  // A missing or unreadable result counts as 0, which is a refusal.
  const int r = IntOf(*j, "r").value_or(0);
  if (r == 0) {
    const int err = IntOf(*j, "err").value_or(0);
    Plex2UI::MessageBox((err == 2 ? Localize::ui_tagbusy : err == 1 ? Localize::no_money : Localize::clan_fail_new)
                            .value_or(""),
                        nullptr);
    return;
  }
  // A nonzero result alone isn't enough: without a usable clan id the founding is reported as
  // failed and neither clan nor money is touched.
  const int cid = IntOf(*j, "cid").value_or(0);
  if (cid == 0) {
    Plex2UI::MessageBox(Localize::clan_fail_new.value_or(""), nullptr);
    return;
  }
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = cid;
  // The founder is the local player, so the owner is taken from the profile and not from the
  // answer.
  clan->owner = gps->playerId;
  clan->name = TextOf(*j, "name");
  clan->shortName = TextOf(*j, "sname");
  // A type that is no number falls back to 0 and doesn't spoil the founding.
  clan->clanType = IntOf(*j, "type").value_or(0);
  clan->home = TextOf(*j, "home");
  // The registry and the profile share this one object, so a change made through either is seen by
  // both.
  data::Clans::register_(clan);
  gps->set_clan(clan);
  // The player now has a clan, so a join request still remembered for another one is dropped.
  gps->RequestedClan.Info = nullptr;
  OpenTab("myclan_menu");
  if (Plex2Menu* menu = Plex2Menu::instance(); menu != nullptr && menu->head) menu->head->ForgetAll();
  // Just result 1 takes the price off the local balance. Other nonzero results found the clan with
  // the balance unchanged: from 3000 at a price of 2500, result 1 leaves 500 and result 2 leaves
  // 3000.
  if (r == 1) gps->playerMoney -= gps->clanConfig.CreateClanPrice;
}

void FindClanMenu::onCheckReq(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // Compared as plain text before parsing, because "1" is also valid JSON and would otherwise end
  // in the warning below. It clears the remembered request.
  if (answer == "1") {
    gps->RequestedClan.Info = nullptr;
    return;
  }
  const auto j = engine::ParseJson(answer);
  if (!j || !j->is_object() || !j->contains("clan")) {
    engine::Log::Warning("clans: the join-request state is neither \"1\" nor a clan");
    return;
  }
  auto clan = data::Clans::parseClan((*j)["clan"]);
  if (!clan) return;
  const int type = IntOf(*j, "type").value_or(0);
  // The status is stored for each readable clan answer, even when the player turns out to be in a
  // clan already. A missing type counts as 0.
  gps->RequestedClan.Status = type;
  // Types other than 1 keep the clan as the requested one; type 1 means the request was accepted.
  if (type != 1) {
    gps->RequestedClan.Info = clan;
    return;
  }
  // An acceptance must not replace a clan the player already has, so it ends here with no message
  // and no change of tab.
  if (gps->clan()) return;
  Plex2UI::MessageBox(Localize::T("ui_yourclanrequestaccepted"), nullptr);
  gps->set_clan(clan);
  gps->RequestedClan.Info = nullptr;
  OpenTab("myclan_menu");
}

FindClanMenu& FindClanMenu::Fill(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& menu = tab.AddComponent<FindClanMenu>();
  engine::Ref<FindClanMenu> self(&menu);
  // Wraps a member function as a widget callback. The Ref is tested on each call, so a widget that
  // outlives the menu calls nothing.
  const auto bind = [&](engine::ui::CallbackList& list, const char* name, void (FindClanMenu::*handler)()) {
    list.Add(engine::ui::Callback(&menu, name, [self, handler] {
      if (self) (self.get()->*handler)();
    }));
  };

  menu.findInput = clan_widgets::PlaceInput(tab, "findInput", -200, 250);
  // The search text goes through the same CleanText as clan names, so a search can't contain
  // characters a cleaned name would have lost.
  clan_widgets::CleanWhileTyping(*menu.findInput, kFindLimit, &MyClanDialog::CleanText);
  engine::SceneObject& find = clan_widgets::Place(tab, "findButton", 120, 250, 160, 50);
  bind(find.AddComponent<engine::ui::Button>().onClick, "onFindClick", &FindClanMenu::onFindClick);
  clan_widgets::AddLabel(find, "label").gameObject().AddComponent<engine::ui::Localize>().key = "findClan";
  menu.findButton = &find;
  menu.typeFilter = clan_widgets::PlaceSelector(tab, "typeFilter", -200, 190);
  bind(menu.typeFilter->onChange, "onChangeTypeClick", &FindClanMenu::onChangeTypeClick);
  menu.rangFilter = clan_widgets::PlaceSelector(tab, "rangFilter", 300, 190);
  bind(menu.rangFilter->onChange, "onChangeRangClick", &FindClanMenu::onChangeRangClick);

  // The list: rows in a grid ordered by their names, scrolled in a clipped view.
  engine::SceneObject& list = Tools::AddChild(tab, "clans");
  auto& panel = list.AddComponent<engine::ui::Panel>();
  panel.clipping = engine::ui::Clipping::SoftClip;
  // The scroll bar below repeats this region's height of 360 and its y of -20; change them
  // together, or the bar no longer lines up with the list.
  panel.baseClipRegion = {0, -20, 640, 360};
  auto& view = list.AddComponent<engine::ui::ScrollView>();
  view.movement = engine::ui::ScrollView::Movement::Vertical;
  engine::SceneObject& barObject = Tools::AddChild(tab, "scrollbar");
  barObject.transform().set_localPosition(engine::Vector3(330, -20, 0));
  auto& bar = barObject.AddComponent<engine::ui::ScrollBar>();
  bar.fillDirection = engine::ui::ProgressBar::FillDirection::TopToBottom;
  bar.backgroundWidget = &Tools::AddWidget<engine::ui::Widget>(barObject, "back", 30);
  bar.foregroundWidget = &Tools::AddWidget<engine::ui::Widget>(barObject, "thumb", 31);
  bar.backgroundWidget->SetDimensions(10, 360);
  bar.foregroundWidget->SetDimensions(10, 360);
  view.verticalScrollBar = &bar;
  auto& clans = list.AddComponent<ClansListTab>();
  engine::SceneObject& gridObject = Tools::AddChild(list, "grid");
  auto& grid = gridObject.AddComponent<engine::ui::Grid>();
  grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
  grid.sorting = engine::ui::Sorting::Alphabetic;
  grid.cellWidth = 600;
  grid.cellHeight = 44;
  clans.grid = &gridObject;
  clans._scrollView = &view;
  // Starts with neither filter set, whatever rank the selector shows; a rank filters once a
  // selector changes.
  clans.Filter(-1, -1, true);
  engine::Ref<engine::ui::ScrollBar> barRef(&bar);
  engine::Ref<ClansListTab> clansRef(&clans);
  // Passes the bar's position on to the list, which shows its next page of rows when the bar
  // reaches the end.
  bar.onChange.Add(engine::ui::Callback(&clans, "onScroll", [barRef, clansRef] {
    if (barRef && clansRef) clansRef->onScroll(barRef->value());
  }));
  // The selectors and the search button were bound before this is set. Their handlers test
  // clansTab, so a change fired earlier is ignored.
  menu.clansTab = &clans;

  auto& create = Tools::AddWidget<engine::ui::Widget>(tab, "createClanButton", 31);
  create.SetDimensions(220, 60);
  // Below the list, whose rows it would cover.
  create.transform().set_localPosition(engine::Vector3(0, -260, 0));
  Tools::AddWidgetCollider(create.gameObject());
  create.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&menu, "onCreateClanClick", [self] {
        if (self) self->onCreateClanClick();
      }));
  menu.createClanButton = &create.gameObject();
  return menu;
}

}  // namespace vexel
