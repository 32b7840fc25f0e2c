#include "game/social/clans/FindClanMenu.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClansListTab.h"
#include "game/social/clans/MyClanDialog.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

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
    engine::Ref<FindClanMenu> self(this);
    ss->Request(8331, {}, ServerCallback([self](const std::string& a) {
                  if (FindClanMenu* m = self.get()) m->onCheckReq(a);
                }),
                false);
  }
  if (clansTab) clansTab->LoadItems();
}

void FindClanMenu::onChangeFilter(int typeIndex, int rankIndex) {
  if (!clansTab) return;
  clansTab->Filter(typeIndex == 2 ? -1 : typeIndex, rankIndex == 0 ? -1 : rankIndex, true);
  clansTab->LoadItems();
}

void FindClanMenu::onFindClick(const std::string& text) {
  if (clansTab) clansTab->Find(text);
}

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

void FindClanMenu::createClan(const data::ClanInfo& clan) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) return;
  engine::Ref<FindClanMenu> self(this);
  ss->Request(831,
              {{"name", clan.name},
               {"sname", clan.shortName},
               {"home", clan.home},
               {"type", std::to_string(clan.clanType)},
               {"minrank", std::to_string(clan.minRank)}},
              ServerCallback([self](const std::string& a) {
                if (FindClanMenu* m = self.get()) m->onCreated(a);
              }),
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
  const int r = IntOf(*j, "r").value_or(0);
  if (r == 0) {
    const int err = IntOf(*j, "err").value_or(0);
    Plex2UI::MessageBox((err == 2 ? Localize::ui_tagbusy : err == 1 ? Localize::no_money : Localize::clan_fail_new)
                            .value_or(""),
                        nullptr);
    return;
  }
  const int cid = IntOf(*j, "cid").value_or(0);
  if (cid == 0) {
    Plex2UI::MessageBox(Localize::clan_fail_new.value_or(""), nullptr);
    return;
  }
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = cid;
  clan->owner = gps->playerId;
  clan->name = TextOf(*j, "name");
  clan->shortName = TextOf(*j, "sname");
  clan->clanType = IntOf(*j, "type").value_or(0);
  clan->home = TextOf(*j, "home");
  data::Clans::register_(clan);
  gps->set_clan(clan);
  gps->RequestedClan.Info = nullptr;
  OpenTab("myclan_menu");
  if (Plex2Menu* menu = Plex2Menu::instance(); menu != nullptr && menu->head) menu->head->ForgetAll();
  if (r == 1) gps->playerMoney -= gps->clanConfig.CreateClanPrice;
}

void FindClanMenu::onCheckReq(const std::string& answer) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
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
  gps->RequestedClan.Status = type;
  if (type != 1) {
    gps->RequestedClan.Info = clan;
    return;
  }
  if (gps->clan()) return;
  Plex2UI::MessageBox(Localize::T("ui_yourclanrequestaccepted"), nullptr);
  gps->set_clan(clan);
  gps->RequestedClan.Info = nullptr;
  OpenTab("myclan_menu");
}

FindClanMenu& FindClanMenu::Fill(engine::SceneObject& tab) {
  auto& menu = tab.AddComponent<FindClanMenu>();
  engine::SceneObject& list = engine::ui::Tools::AddChild(tab, "clans");
  auto& clans = list.AddComponent<ClansListTab>();
  clans.grid = &engine::ui::Tools::AddChild(list, "grid");
  clans.Filter(-1, -1, true);
  menu.clansTab = &clans;
  auto& create = engine::ui::Tools::AddWidget<engine::ui::Widget>(tab, "createClanButton", 31);
  create.SetDimensions(220, 60);
  engine::ui::Tools::AddWidgetCollider(create.gameObject());
  engine::Ref<FindClanMenu> self(&menu);
  create.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&menu, "onCreateClanClick", [self] {
        if (self) self->onCreateClanClick();
      }));
  menu.createClanButton = &create.gameObject();
  return menu;
}

}  // namespace vexel
