/*
 * Runs the screen of one clan, the player's own or another's. Show sets _info and LoadAndShow
 * requests the clan with 832; onLoaded puts the parsed clan into _info, fills the wars page, and
 * the requests page of the own clan, and asks 906 for the members' profiles, after which
 * cbLoadProfiles906 fills the members page. Invalidate redraws labels and join buttons from _info.
 * Joining, member changes and edits go out as 835, 833 and 834. The Fill templates build the
 * widgets, and Update refreshes the clan-war timer about once a second.
 */
#include "game/social/clans/ClanMenu.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/clans/ClanMemberItem.h"
#include "game/social/clans/ClanTexts.h"
#include "game/social/clans/ClanWar.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/social/clans/MemberTab.h"
#include "game/social/clans/MyClanDialog.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/RequestTab.h"
#include "game/social/clans/UIClanMemberPopup.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/play/PlaylistModePlay.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(ClanMenu, BuyNewMapDone)

namespace {

// A missing label is skipped, so callers needn't check which labels a screen has.
void Set(const engine::Ref<engine::ui::Label>& label, std::string text) {
  if (label) label->set_text(std::move(text));
}

// A text request whose answer reaches the screen only while it exists.
template <class Screen, class F>
void Ask(Screen* screen, int code, RequestParams form, F onAnswer) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("clans: no back-end client for request " + std::to_string(code));
    return;
  }
  // The callback holds this reference instead of the bare pointer, so an answer that arrives after
  // the screen is destroyed is dropped.
  engine::Ref<Screen> self(screen);
  ss->Request(code, std::move(form), ServerCallback([self, onAnswer](const std::string& answer) {
                if (Screen* s = self.get()) onAnswer(*s, answer);
              }),
              false);
}

}  // namespace

// Cuts the UTC day into loops, each opening with a battle and ending in a pause. Loop 60 and
// battle 20 at 02:10 give s = 7800, n = 2, r = 600: a battle is running with 600 seconds left. At
// 02:30 r is 1800, so the pause has 1800 seconds left. Counting starts over at midnight.
ClanMenu::ClanWar ClanMenu::IsClanWar(std::chrono::sys_seconds utc, int loopMinutes, int battleMinutes) {
  ClanWar war;
  const int64_t loop = int64_t{loopMinutes} * 60, battle = int64_t{battleMinutes} * 60;
  // A loop of zero would divide by zero below, so the default result goes back instead.
  if (loop <= 0) {
    engine::Log::Error("clans: the clan-war loop has no length");
    return war;
  }
  const auto midnight = std::chrono::floor<std::chrono::days>(utc);
  // A day has at most 86400 whole seconds, which a float holds exactly, so the rounding changes
  // nothing.
  const auto s = static_cast<int64_t>(std::ceil(static_cast<float>((utc - midnight).count())));
  const int64_t n = s / loop, r = s - n * loop;
  war.running = r < battle;
  // In a pause the mode is already that of the next battle. With n = 2 a running battle is blitz
  // (3 % 2 = 1), while the pause after it shows bomb (2 % 2 = 0), the same as the battle of loop 3
  // (4 % 2 = 0).
  war.mode = (n + (war.running ? 1 : 0)) % 2 == 1 ? GameType::teamsBlitz : GameType::bomb;
  war.remaining = war.running ? battle - r : loop - r;
  return war;
}

ClanMenu::ClanWar ClanMenu::IsClanWar() {
  const ServerScript* ss = Vexel::SS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  // Until both the back-end client and the game parameters exist, callers get a default war.
  if (ss == nullptr || gps == nullptr) return {};
  return IsClanWar(ss->getUTC(), gps->clanWarConfig.LoopMinutes, gps->clanWarConfig.BattleMinutes);
}

// Decides from plain values which join controls show, so it needs no widgets. An open clan can
// show the join button; a closed one shows either the request button or the review mark, depending
// on pending. Having a clan, too low a rank or too low a level takes all three away: best rank 2
// against a minimum of 3 leaves just the reason text.
ClanMenu::JoinView ClanMenu::JoinControls(bool openClan, bool hasClan, bool pending, int bestRank, int minRank,
                                          int level, int joinLevel) {
  JoinView v;
  const bool lowLevel = level < joinLevel;
  const bool blocked = hasClan || bestRank < minRank;
  if (openClan) {
    v.submitOpen = !lowLevel && !blocked;
  } else if (!blocked && !lowLevel) {
    v.submit = !pending;
    v.review = pending;
  }
  v.minLvlLock = lowLevel;
  // The first match wins: a player who has a clan and also too low a rank reads about the rank. An
  // empty key makes Invalidate hide the label.
  if (pending) v.blockKey = "ui_clansubmitoklabel";
  else if (bestRank < minRank) v.blockKey = "ui_yourangissmallforthisclan";
  else if (hasClan) v.blockKey = "ui_haveclanblocklabel";
  else if (level < 5) v.blockKey = "ui_lvlclanblocklabel";
  return v;
}

// Just the id is known yet. The empty clan carries it into the request, and onLoaded puts the
// parsed clan in its place.
void ClanMenu::Show(int clanId) {
  _info = std::make_shared<data::ClanInfo>();
  _info->id = clanId;
  LoadAndShow();
}

// The clan is shared with the caller, not copied. LoadAndShow compares this very pointer with the
// player's clan, so a copy with the same id would count as another clan.
void ClanMenu::Show(std::shared_ptr<data::ClanInfo> info) {
  if (!info) return;
  _info = std::move(info);
  LoadAndShow();
}

void ClanMenu::LoadAndShow() {
  if (loadingGO) loadingGO->SetActive(true);
  const GameParamsScript* gps = Vexel::GPS.get();
  RequestParams form;
  // The id is left out when _info is the object held as the player's clan; the request then names
  // no clan.
  if (!(gps != nullptr && gps->clan() && gps->clan() == _info) && _info) form["cid"] = std::to_string(_info->id);
  Ask(this, 832, std::move(form), [](ClanMenu& m, const std::string& a) { m.onLoaded(a); });
}

void ClanMenu::onLoaded(const std::string& answer) {
  const auto j = engine::ParseJson(answer);
  if (!j || !j->is_object()) {
    engine::Log::Error("clans: the clan answer is no object");
    return;
  }
  GameParamsScript* gps = Vexel::GPS.get();
  // A missing or non-integer price keeps the earlier one.
  if (auto price = j->find("price"); price != j->end() && price->is_number_integer()) _addprice = price->get<int>();
  const auto info = j->find("info");
  if (info == j->end()) {
    // On the own clan's screen an answer without "info" means the player is out of the clan. Other
    // screens just redraw what they have.
    if (ownClanScreen()) return Removed();
    if (gps != nullptr && gps->clan()) Set(clanname, gps->clan()->fullName());
    Invalidate();
    return;
  }
  auto parsed = data::Clans::parseClan(*info);
  if (!parsed) {
    engine::Log::Error("clans: the clan answer's clan has no id");
    return;
  }
  // _info must be replaced before the members are stored, because they belong to the parsed clan,
  // and the own-clan test and the pages below read it too.
  _info = parsed;
  _info->members = data::Clans::parseMembers(j->value("members", nlohmann::json::array()));
  // Compared by pointer, not by id, so it holds when parseClan hands back the object that the
  // player's clan is held in.
  const bool own = gps != nullptr && gps->clan() == _info;
  // An own clan that comes back without the player as a member ends here, before any page is
  // filled or the answer is cached.
  if (own && !_info->isMember()) return Removed();
  std::vector<int> ids;
  for (const auto& m : _info->members) ids.push_back(m->id);
  // Request 906 brings avatars and levels for these ids, so the members page waits for its answer
  // while wars and requests are filled right away.
  Ask(this, 906, {{"ids", ObjectsHolderScript::IntArrayToString(ids)}},
      [](ClanMenu& m, const std::string& a) { m.cbLoadProfiles906(a); });
  _info->requests = data::Clans::parseMembers(j->value("items", nlohmann::json::array()));
  // Without "wars" in the answer the clan keeps the wars it had, and the page is filled from
  // those.
  if (j->contains("wars")) _info->wars = data::Clans::parseWars((*j)["wars"]);
  PopulateWarsTab(_info->wars);
  // The requests page and the cache are for the own clan; for another clan the parsed requests
  // stay in _info unshown.
  if (own) {
    PopulateTab(2, _info->requests);
    data::Clans::Cache(answer);
  }
  online::OnlineManager::FindFriends();
  Invalidate();
}

void ClanMenu::cbLoadProfiles906(const std::string& answer) {
  // This comes before the checks, so an empty answer also takes the loading mark down.
  if (loadingGO) loadingGO->SetActive(false);
  // An empty answer leaves the members page as it was. One that can't be parsed passes this line
  // and still fills the page from the members that 832 gave.
  if (answer.empty() || !_info) return;
  const auto j = engine::ParseJson(answer);
  if (j && j->is_object() && j->contains("p") && (*j)["p"].is_array()) {
    for (const nlohmann::json& e : (*j)["p"]) {
      if (!e.is_object()) continue;
      // Ids are text in this answer, as in "42"; a missing id or one of another type counts as 0.
      const int id = e.contains("id") && e["id"].is_string() ? std::atoi(e["id"].get<std::string>().c_str()) : 0;
      // The search goes on after a match, so a member listed twice gets the profile in both
      // entries. A field of the wrong type leaves the member's value alone.
      for (const auto& m : _info->members) {
        if (m->id != id) continue;
        if (e.contains("curchar") && e["curchar"].is_string()) m->curchar = e["curchar"].get<std::string>();
        if (e.contains("level") && e["level"].is_number_integer()) m->level = e["level"].get<int>();
      }
    }
  }
  PopulateTab(0, _info->members);
  online::OnlineManager::FindFriends();
  Invalidate();
}

// Returns false when the page doesn't exist, and true for an existing page even if it holds no
// member list.
bool ClanMenu::PopulateTab(size_t page, const std::vector<std::shared_ptr<data::ClanMember>>& list) {
  if (page >= tabs.size()) {
    engine::Log::Error("clans: Argument >= clan tabs length. arg: " + std::to_string(page));
    return false;
  }
  if (!tabs[page]) return false;
  // RequestTab derives from MemberTab, so this lookup serves the members page and the requests
  // page alike.
  if (MemberTab* tab = tabs[page]->GetComponent<MemberTab>()) {
    tab->SetClanMenu(this);
    tab->onlyPopup = page == 0;
    tab->clan = _info;
    // The items come last, when the list already knows its screen and its clan.
    tab->set_items(list);
  }
  return true;
}

bool ClanMenu::PopulateWarsTab(const std::vector<std::shared_ptr<data::ClanWar>>& wars) {
  // Page 1 is the wars page by the order in which FillPages adds the pages.
  ClanWarTab* tab = tabs.size() > 1 && tabs[1] ? tabs[1]->GetComponent<ClanWarTab>() : nullptr;
  if (tab == nullptr) return false;
  tab->clan = _info;
  tab->set_items(wars);
  return true;
}

// Draws from _info and the player's own state and sends nothing, so it can follow any change to
// _info. Without a clan it leaves the screen alone.
void ClanMenu::Invalidate() {
  if (!_info) return;
  const data::ClanInfo& c = *_info;
  // The arguments come as name and tag but the tag is printed first: "Wolves" and "WLF" give
  // "[WLF] Wolves".
  Set(clanname, engine::Format("[{1}] {0}", c.name, c.shortName));
  // The text is written by players, so its markup is taken out: "[b]hunt[/b]" shows as "hunt".
  Set(clanInfo, engine::ui::text::StripSymbolsFully(c.home));
  Set(clanTypeLabel, Localize::ui_clantypeinfo.value_or("") + clans::ClanTypeName(c.clanType));
  Set(players, Localize::T("ui_clanplayers") + engine::Format("{0}/{1}", static_cast<int>(c.members.size()), c.maxMembers()));
  if (const GameParamsScript* gps = Vexel::GPS.get()) {
    // Type 0 is the closed clan; any other type is handled as open here.
    const JoinView v = JoinControls(c.clanType != 0, gps->clan() != nullptr, c.isRequestMembership(), gps->MyMaxRank(),
                                    c.minRank, gps->playerLevel(), gps->playerLevelToJoinClan);
    // The two buttons are switched as a pair. With either missing, the review and level marks stay
    // as they are too.
    if (submitButton && submitOpenButton) {
      submitButton->SetActive(v.submit);
      submitOpenButton->SetActive(v.submitOpen);
      if (_requestUnderReviewLabel) _requestUnderReviewLabel->SetActive(v.review);
      if (_minLvlLockLabel) _minLvlLockLabel->SetActive(v.minLvlLock);
    }
    if (clanBlockLabel) {
      clanBlockLabel->gameObject().SetActive(!v.blockKey.empty());
      if (!v.blockKey.empty()) clanBlockLabel->set_text(Localize::T(v.blockKey));
    }
  }
  Set(minRang, c.minRank == 0 ? Localize::T("ui_any")
                              : Localize::T("ui_clanminrangtext") + " " + clans::RankName(c.minRank));
  Set(_creationDateLabel, Localize::Format("ui_creationdate", CreationDateText(c.CreationDate)));
  int played = 0;
  // Counts the wars of all game types, whichever statistics toggle is on: 3 wins and 1 loss in
  // bomb with 2 and 2 in blitz make 8.
  for (const auto& s : c.StatisticByGT) played += s.WinsCount + s.LosesCount;
  Set(_clanWarsCountLabel, Localize::Format("ui_clanwarsplayed", played));
  LoadStatistic();
}

// Turns "YYYY-MM-DD", with or without a time behind it, into "DD.MM.YYYY". Digits and hyphens are
// checked by place, not against a calendar, so a month 13 passes. An empty date gives an empty
// text without a warning; any other bad one is logged, cut to 32 characters.
std::string ClanMenu::CreationDateText(const std::string& date) {
  const auto digits = [&](size_t from, size_t n) {
    if (date.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
      if (date[i] < '0' || date[i] > '9') return false;
    return true;
  };
  // The first test proves just four characters, so the length must be checked before date[4] and
  // date[7] are read.
  if (!digits(0, 4) || date.size() < 10 || date[4] != '-' || !digits(5, 2) || date[7] != '-' || !digits(8, 2)) {
    if (!date.empty()) engine::Log::Warning("clans: the creation date is no date: " + date.substr(0, 32));
    return {};
  }
  return date.substr(8, 2) + "." + date.substr(5, 2) + "." + date.substr(0, 4);
}

// Returns the bar's fill and its text. No wars count as a full share, 100%, which also avoids
// dividing by zero. One win and two losses give 33%. Halves go to the even number in the default
// rounding mode, so 1 win in 8 wars, 12.5, shows 12%.
std::pair<float, std::string> ClanMenu::WinShare(int winsCount, int losesCount) {
  // Widened before adding, so two large counts can't overflow an int.
  const int64_t all = int64_t{winsCount} + losesCount;
  const float share = all < 1 ? 1.0f : static_cast<float>(winsCount) / static_cast<float>(all);
  return {share, engine::Format("{0}%", static_cast<int>(std::nearbyint(share * 100.0f)))};
}

void ClanMenu::LoadStatistic() {
  if (!_info) return;
  // Toggle 0 shows the bomb wars and any other index the blitz wars, following the order in which
  // Fill adds the toggles.
  const data::ClanInfo::Statistic& s =
      _info->StatisticByGT[_currentStatisticToggleIndex == 0 ? static_cast<size_t>(GameType::clanwarBomb)
                                                             : static_cast<size_t>(GameType::clanwarBlitz)];
  Set(rating, Localize::Format("ui_claninforating", s.RatingValue));
  Set(wins, Localize::Format("ui_claninfowins", s.WinsCount));
  Set(loses, Localize::Format("ui_claninfoloses", s.LosesCount));
  const auto [share, percent] = WinShare(s.WinsCount, s.LosesCount);
  if (winPercentForeSprite) winPercentForeSprite->set_fillAmount(share);
  Set(winPercentLabel, percent);
  // Places are stored from zero, so place 0 shows as 1. A clan with a rating below 1 shows no
  // place.
  Set(topPlace, s.RatingValue < 1 ? std::string() : Localize::T("ui_clantopplace") + " " + std::to_string(s.RatingPlace + 1));
}

void ClanMenu::OnStatisticToggleClick(engine::ui::Toggle* fired) {
  // A toggle that is switched off is ignored; the one switched on picks the statistics.
  if (fired == nullptr || !fired->value()) return;
  for (size_t i = 0; i < _statisticToggles.size(); ++i)
    if (_statisticToggles[i].get() == fired) _currentStatisticToggleIndex = static_cast<int>(i);
  LoadStatistic();
}

// The timer is drawn at once and its next turn set a second ahead. The other filters go off
// without their event before the first goes on with it, so onFilterToggle runs for the members
// page alone.
void ClanMenu::OnEnable() {
  ClanWarTick();
  _lastUpdate = engine::Time::time() + 1.0f;
  // The members page first.
  for (size_t i = 1; i < filters.size(); ++i)
    if (filters[i]) filters[i]->Set(false, false);
  if (!filters.empty() && filters[0]) filters[0]->Set(true, true);
}

void ClanMenu::onFilterToggle(engine::ui::Toggle* fired) {
  if (fired == nullptr || !fired->value()) return;
  // A filter and its page share an index because FillPages adds both in the same pass.
  for (size_t i = 0; i < filters.size(); ++i)
    if (filters[i].get() == fired) onFilter(i);
}

void ClanMenu::Update() {
  // Limits the timer's redraw to about once a second, whatever the frame rate.
  if (engine::Time::time() <= _lastUpdate) return;
  _lastUpdate = engine::Time::time() + 1.0f;
  ClanWarTick();
}

void ClanMenu::ClanWarTick() {
  const ClanWar war = IsClanWar();
  const std::string text = ClanWarTimer::FormatRemaining(war.remaining);
  Set(_timerClanWarOff, text);
  Set(_timerClanWarOn, text);
  Set(_clanWarTimer, text);
  if (_clanWarOn) _clanWarOn->SetActive(war.running);
  if (_clanWarOff) _clanWarOff->SetActive(!war.running);
  // Entry 0 is the background of a running war and entry 1 that of the pause, as FillStatistics
  // adds them.
  if (!_timerBackgroundSprites.empty() && _timerBackgroundSprites[0]) _timerBackgroundSprites[0]->SetActive(war.running);
  if (_timerBackgroundSprites.size() > 1 && _timerBackgroundSprites[1]) _timerBackgroundSprites[1]->SetActive(!war.running);
  const int mode = static_cast<int>(war.mode);
  const std::string name = Localize::At(Localize::gameTypeStr, mode);
  // The mode is an index into the icon list, so it is checked at both ends; if there's no icon for
  // it, the textures keep the last one.
  if (Vexel::ASS8 && mode >= 0 && static_cast<size_t>(mode) < Vexel::ASS8->modeIcon.size()) {
    const auto& icon = Vexel::ASS8->modeIcon[static_cast<size_t>(mode)];
    if (_gameTypeTexture) _gameTypeTexture->set_mainTexture(icon);
    if (_modeTexture) _modeTexture->set_mainTexture(icon);
  }
  Set(_gameTypeNameLabel, name);
  Set(_modeName, name);
  Set(_gameTypeTeamsPlayers, PlaylistModePlay::GetMaxPlayersByGameType(war.mode));
}

void ClanMenu::onFilter(size_t page) {
  // A page beyond the list changes nothing, so the page already open stays.
  if (page >= tabs.size()) return;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->SetActive(i == page);
}

// The code t is 1 to accept an applicant and 2 to refuse one or remove a member. The answer's
// content isn't read: the reload shows what the back end now holds.
void ClanMenu::changeMember(int memberId, int t) {
  if (!_info) return;
  Ask(this, 833, {{"clan", std::to_string(_info->id)}, {"other", std::to_string(memberId)}, {"t", std::to_string(t)}},
      [](ClanMenu& m, const std::string&) {
        // A change of members makes the cached clan out of date, so it is dropped before the
        // reload.
        data::Clans::ClearCache();
        m.LoadAndShow();
      });
}

// The chat message to the applicant goes out right after the call above, without waiting for its
// answer. Its data is the clan's id.
void ClanMenu::onYesMember(const data::ClanMember& member) {
  changeMember(member.id, 1);
  if (_info)
    MenuHooks::Call(MenuHooks::hooks().chatSendSystemMessage, "chatSendSystemMessage", std::to_string(member.id),
                    std::string("clanReqAccept"), std::string("clanReqAccept"), std::to_string(_info->id));
}

void ClanMenu::onNoMember(const data::ClanMember& member) { changeMember(member.id, 2); }

void ClanMenu::onMember(ClanMemberItem& row, bool mayEdit) {
  if (!clanMemberPopup || !row.MemberInfo) return;
  // Role 0 is passed when the caller allows no editing or no clan is loaded; otherwise the pop-up
  // gets the player's own role in this clan.
  const int role = mayEdit && _info ? static_cast<int>(_info->myRole()) : 0;
  clanMemberPopup->Show(*this, row.MemberInfo, role, &row.gameObject());
}

void ClanMenu::onSubmitClick(engine::SceneObject* pressed) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_info) return;
  // A request already held, for whichever clan, must be given up first, so the player is asked and
  // nothing is sent before the answer.
  if (const auto& held = gps->RequestedClan.Info) {
    engine::Ref<ClanMenu> self(this);
    Plex2UI::ConfirmationDialog(Localize::Format("ui_renewclanrequest", held->fullName()), [self] {
      ClanMenu* m = self.get();
      // Just the result 1, the confirming button, goes on. The screen may be gone by the time the
      // dialog is answered.
      if (m == nullptr || MessageBox::current == nullptr || MessageBox::current->modalResult != 1) return;
      if (m->submitButton) m->submitButton->SetActive(false);
      m->join(m->_info->id, true);
    });
    return;
  }
  // The request button disappears at the press, so a second press can't send the request again
  // while the first is under way.
  if (submitButton && pressed == submitButton.get()) submitButton->SetActive(false);
  join(_info->id, false);
}

void ClanMenu::join(int clanId, bool rewrite) {
  RequestParams form{{"cid", std::to_string(clanId)}};
  // Tells the back end to replace the request it holds for this player, which the player has just
  // confirmed.
  if (rewrite) form["rewrite"] = "1";
  Ask(this, 835, std::move(form), [](ClanMenu& m, const std::string& a) { m.onJoined(a); });
}

void ClanMenu::onJoined(const std::string& answer) {
  engine::Log::Info("clans: join answer " + answer.substr(0, 200));
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_info) return;
  // The members page, its toggle switched on with its change event.
  if (!filters.empty() && filters[0])
    filters[0]->Set(true, true);
  else
    onFilter(0);
  const auto j = engine::ParseJson(answer);
  int type = 0;
  if (j && j->is_object() && j->contains("type") && (*j)["type"].is_number_integer()) type = (*j)["type"].get<int>();
  gps->RequestedClan.Status = type;
  // Type 1 means the player became a member at once, so no request is held any more; with other
  // types this clan becomes the one asked.
  gps->RequestedClan.Info = type == 1 ? nullptr : _info;
  // For clans of a type other than 1 the work ends here, with the review mark shown for type 0.
  // The steps below are for an open clan that took the player in.
  if (_info->clanType != 1) {
    if (_requestUnderReviewLabel) _requestUnderReviewLabel->SetActive(type == 0);
    return;
  }
  if (type != 1) return;
  // The clan is set before "myclan_menu" opens, so that the own clan's screen finds it already
  // held.
  gps->set_clan(_info);
  if (Plex2Menu* menu = Plex2Menu::instance()) {
    // The search tab closes and this screen leaves the head panel before the own clan's tab opens.
    menu->CloseTab("findclan_menu");
    if (menu->head) menu->head->CloseAndPop(&gameObject());
    menu->OpenTab("myclan_menu", true);
  }
  MenuHooks::Call(MenuHooks::hooks().chatJoinChannel, "chatJoinChannel", 0, _info->ChatKey());
}

void ClanMenu::onEdit() { MyClanDialog::Open(*this, _info); }

void ClanMenu::onBuySlot() { MyClanDialog::Open(*this, nullptr); }

// The edited clan shows at once, before the back end has answered. The callback is empty, so the
// answer changes nothing here, and the next load brings the values the back end holds.
void ClanMenu::updateClan(std::shared_ptr<data::ClanInfo> info) {
  if (!info) return;
  _info = std::move(info);
  Invalidate();
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) return;
  ss->Request(834,
              {{"name", _info->name},
               {"sname", _info->shortName},
               {"clan", std::to_string(_info->id)},
               {"home", _info->home},
               {"type", std::to_string(_info->clanType)},
               {"minrank", std::to_string(_info->minRank)}},
              JSONServerCallback());
}

// Tells the player, drops the clan from the player's state and closes this screen. Both the
// missing "info" and the missing membership in onLoaded end here.
void ClanMenu::Removed() {
  Plex2UI::MessageBox(Localize::T("ui_kicked"), nullptr);
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->set_clan(nullptr);
  if (Plex2Menu* menu = Plex2Menu::instance(); menu != nullptr && menu->head) menu->head->CloseAndPop(&gameObject());
}

// The request button of a closed clan and the join button of an open one.
template <class Screen>
void ClanMenu::FillSubmitButtons(engine::SceneObject& tab, Screen& screen) {
  for (const char* name : {"submit", "submitOpen"}) {
    // Both buttons get the same place, which works because JoinControls doesn't turn on both for
    // one clan.
    engine::SceneObject& b = clan_widgets::Place(tab, name, 0, -320, 240, 60);
    clan_widgets::AddLabel(b, "label")
        .set_text(Localize::T(std::string_view(name) == "submit" ? "ui_clansubmit" : "ui_clanjoin"));
    const engine::Ref<Screen> self(&screen);
    const engine::Ref<engine::SceneObject> button(&b);
    // The pressed button is handed along so that onSubmitClick can tell the request button from
    // the join button.
    b.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&screen, "onSubmitClick", [self, button] {
      if (self) self->onSubmitClick(button.get());
    }));
    (std::string_view(name) == "submit" ? screen.submitButton : screen.submitOpenButton) = &b;
  }
}

// The clan's statistics and its war's timer and mode.
template <class Screen>
void ClanMenu::FillStatistics(engine::SceneObject& tab, Screen& screen) {
  using engine::ui::Tools;
  using LabelField = engine::Ref<engine::ui::Label> ClanMenu::*;
  // Pairs each object's name with the field that keeps its label, so one loop makes them all. A
  // further label takes one more pair here.
  static constexpr std::pair<const char*, LabelField> kLabels[] = {
      {"clanWarsCount", &ClanMenu::_clanWarsCountLabel}, {"creationDate", &ClanMenu::_creationDateLabel},
      {"rating", &ClanMenu::rating},                     {"wins", &ClanMenu::wins},
      {"loses", &ClanMenu::loses},                       {"topPlace", &ClanMenu::topPlace},
      {"winPercent", &ClanMenu::winPercentLabel},        {"clanWarTimer", &ClanMenu::_clanWarTimer},
      {"modeName", &ClanMenu::_modeName},                {"timerOff", &ClanMenu::_timerClanWarOff},
      {"timerOn", &ClanMenu::_timerClanWarOn},           {"gameTypeName", &ClanMenu::_gameTypeNameLabel},
      {"gameTypePlayers", &ClanMenu::_gameTypeTeamsPlayers}};
  for (const auto& [name, field] : kLabels) screen.*field = &Tools::AddWidget<engine::ui::Label>(tab, name, 30);
  screen.winPercentForeSprite = &Tools::AddWidget<engine::ui::Sprite>(tab, "winPercentBar", 30);
  screen._modeTexture = &Tools::AddWidget<engine::ui::TextureWidget>(tab, "modeIcon", 30);
  screen._gameTypeTexture = &Tools::AddWidget<engine::ui::TextureWidget>(tab, "gameTypeIcon", 30);
  // The order matters: ClanWarTick reads the first as the running war's background and the second
  // as the pause's.
  for (const char* name : {"timerBgOn", "timerBgOff"})
    screen._timerBackgroundSprites.emplace_back(&Tools::AddWidget<engine::ui::Sprite>(tab, name, 29).gameObject());
  screen._clanWarOn = &Tools::AddChild(tab, "clanWarOn");
  screen._clanWarOff = &Tools::AddChild(tab, "clanWarOff");
}

// A toggle of `group`, on when its list is empty, that hands itself to `handler`.
template <class Screen>
void ClanMenu::AddToggle(engine::SceneObject& tab, Screen& screen, const std::string& name, int group,
                         std::vector<engine::Ref<engine::ui::Toggle>>& list,
                         void (ClanMenu::*handler)(engine::ui::Toggle*), engine::Vector3 at) {
  using engine::ui::Tools;
  const engine::Ref<Screen> self(&screen);
  auto& box = Tools::AddWidget<engine::ui::Widget>(tab, name, 31);
  box.SetDimensions(150, 40);
  box.transform().set_localPosition(at);
  Tools::AddWidgetCollider(box.gameObject());
  auto& t = box.gameObject().AddComponent<engine::ui::Toggle>();
  t.group = group;
  // The first toggle of a list starts switched on, so this must be read before the new toggle is
  // added below.
  t.startsActive = list.empty();
  // Toggle::current is the toggle whose event is running, which the handler receives as the one
  // that fired.
  t.onChange.Add(engine::ui::Callback(&screen, name, [self, handler] {
    if (self) (self.get()->*handler)(engine::ui::Toggle::current);
  }));
  list.emplace_back(&t);
}

// The own clan's buttons: its war, settings, upgrade, leaving and finding another.
void ClanMenu::FillOwnClanButtons(engine::SceneObject& tab, MyClanMenu& screen) {
  using engine::ui::Tools;
  engine::SceneObject& button = clan_widgets::Place(tab, "clanWarBtn", 300, -320, 200, 60);
  engine::Ref<MyClanMenu> self(&screen);
  button.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&screen, "onOpenWar", [self] {
    if (self) self->onOpenWar();
  }));
  screen.clanWarBtn = &button;
  screen.blockClanWarLabel = &Tools::AddWidget<engine::ui::Label>(tab, "blockClanWar", 30).gameObject();
  for (const char* name : {"settingsButton", "upgradeButton"}) {
    // One loop makes both buttons; this flag picks the position and, captured by value, what the
    // click does.
    const bool settings = std::string_view(name) == "settingsButton";
    engine::SceneObject& b = clan_widgets::Place(tab, name, -300, settings ? -320.0f : -250.0f, 200, 60);
    b.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&screen, name, [self, settings] {
      if (!self) return;
      if (settings)
        self->onEdit();
      else
        Plex2UI::FindAndOpenDialog("dialog_upgradeclan");
    }));
    (std::string_view(name) == "settingsButton" ? screen.settingsButton : screen.upgradeButton) = &b;
  }
  clan_widgets::Place(tab, "leaveButton", -300, -180, 200, 60)
      .AddComponent<engine::ui::Button>()
      .onClick.Add(engine::ui::Callback(&screen, "onLeaveClick", [self] {
        if (self) self->onLeaveClick();
      }));
  clan_widgets::Place(tab, "findClanButton", -300, -110, 200, 60)
      .AddComponent<engine::ui::Button>()
      .onClick.Add(engine::ui::Callback(&screen, "OnFindClanClick", [self] {
        if (self) self->OnFindClanClick();
      }));
}

// The members, wars and requests pages, each with its filter toggle; the members page first.
template <class Screen>
void ClanMenu::FillPages(engine::SceneObject& tab, Screen& screen) {
  using engine::ui::Tools;
  // This order fixes the page numbers used by PopulateTab and PopulateWarsTab: members 0, wars 1,
  // requests 2.
  for (const char* page : {"members", "wars", "requests"}) {
    engine::SceneObject& o = Tools::AddChild(tab, page);
    MemberTab* list = nullptr;
    if (std::string_view(page) == "members") list = &o.AddComponent<MemberTab>();
    else if (std::string_view(page) == "requests") list = &o.AddComponent<RequestTab>();
    if (list != nullptr) {
      // The rows scroll in a clipped view below the page toggles.
      engine::SceneObject& scroll = Tools::AddChild(o, "scroll");
      auto& panel = scroll.AddComponent<engine::ui::Panel>();
      panel.clipping = engine::ui::Clipping::SoftClip;
      panel.baseClipRegion = {0, -75, 800, 460};
      scroll.AddComponent<engine::ui::ScrollView>().movement = engine::ui::ScrollView::Movement::Vertical;
      list->container = &Tools::AddChild(scroll, "container");
      list->container->transform().set_localPosition(engine::Vector3(0, 120.0f, 0));
      auto& grid = list->container->AddComponent<engine::ui::Grid>();
      grid.arrangement = engine::ui::Grid::Arrangement::Vertical;
      // Rows are 60 high in ClanMemberItem::Create, so a step of 65 leaves a gap of 5 between
      // them.
      grid.cellHeight = 65.0f;
    }
    if (std::string_view(page) == "wars") {
      auto& wars = o.AddComponent<ClanWarTab>();
      wars.container = &Tools::AddChild(o, "container").AddComponent<engine::ui::Grid>();
      wars.container->transform().set_localPosition(engine::Vector3(0, 120.0f, 0));
      wars.itemTemplate = ClanWarTab::RowTemplate();
    }
    o.SetActive(screen.tabs.empty());  // the members page first
    screen.tabs.emplace_back(&o);
    // The x position is worked out before the toggle joins the list, so the three land at -180, 0
    // and 180. Group 85 differs from the statistics toggles' 84, so changing the page leaves the
    // chosen statistics alone.
    AddToggle(tab, screen, std::string(page) + "Filter", 85, screen.filters, &ClanMenu::onFilterToggle,
              engine::Vector3(-180.0f + 180.0f * static_cast<float>(screen.filters.size()), 180.0f, 0));
  }
}

template <class Screen>
Screen& ClanMenu::Fill(engine::SceneObject& tab) {
  using engine::ui::Tools;
  auto& screen = tab.AddComponent<Screen>();
  const auto label = [&](const char* name) { return &Tools::AddWidget<engine::ui::Label>(tab, name, 30); };
  screen.clanname = label("clanname");
  screen.clanInfo = label("clanInfo");
  screen.clanTypeLabel = label("clanTypeLabel");
  screen.players = label("players");
  screen.minRang = label("minRang");
  screen.loadingGO = &Tools::AddChild(tab, "loading");
  Tools::AddWidget<engine::ui::Label>(*screen.loadingGO, "mark", 30).set_text("...");
  // Hidden until LoadAndShow switches it on.
  screen.loadingGO->SetActive(false);
  screen.clanBlockLabel = label("clanBlock");
  FillSubmitButtons(tab, screen);
  screen._requestUnderReviewLabel = &Tools::AddChild(tab, "underReview");
  screen._minLvlLockLabel = &Tools::AddChild(tab, "minLevelLock");
  FillStatistics(tab, screen);
  // The statistic toggles and the page filters in rows above the pages.
  for (const char* name : {"bombStatistics", "blitzStatistics"})
    AddToggle(tab, screen, name, 84, screen._statisticToggles, &ClanMenu::OnStatisticToggleClick,
              engine::Vector3(screen._statisticToggles.empty() ? -90.0f : 90.0f, 250.0f, 0));
  ClanWarTimer::Fill(Tools::AddChild(tab, "clanWarTimer"));
  // The branch is compiled for the own clan's screen alone, because the function takes a
  // MyClanMenu and a plain ClanMenu wouldn't fit.
  if constexpr (std::is_same_v<Screen, MyClanMenu>) FillOwnClanButtons(tab, screen);
  FillPages(tab, screen);
  // FillPages must have run: the last filter it adds is the one of the requests page.
  if constexpr (std::is_same_v<Screen, MyClanMenu>) screen.requestsFilter = &screen.filters.back()->gameObject();
  screen.clanMemberPopup = &UIClanMemberPopup::Create(tab);
  return screen;
}

// The bodies of the Fill templates are in this source, so both screen types are instantiated here
// for the code that calls them; another screen type needs its own line.
template ClanMenu& ClanMenu::Fill<ClanMenu>(engine::SceneObject&);
template MyClanMenu& ClanMenu::Fill<MyClanMenu>(engine::SceneObject&);

}  // namespace vexel
