/*
 * Turns the back end's clan JSON into shared objects and answers questions about them for the
 * local player. parseClan writes into the object already held in _cache for an id, so pointers
 * handed out earlier see the new values. parse also stores its result in _list, which
 * checkShortName searches. Refresh and Cache share _lastAns and _nextUpdate; they keep the raw
 * answer text, and parsing it is left to the caller.
 */
#include "game/data/Clans.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/JsonRead.h"

namespace vexel::data {

// Zero is not ahead of the clock, so an unforced Refresh sends a request.
float Clans::_nextUpdate = 0;
std::optional<std::string> Clans::_lastAns;
std::map<int, std::shared_ptr<ClanInfo>> Clans::_cache;
std::optional<std::vector<std::shared_ptr<ClanInfo>>> Clans::_list;

namespace {

int LocalPlayer() {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? gps->playerId : 0;
}

// The returned pointer is borrowed from the vector and is good only while that member stays in it.
const ClanMember* Me(const std::vector<std::shared_ptr<ClanMember>>& members) {
  const int me = LocalPlayer();
  for (const auto& m : members)
    if (m && m->id == me) return m.get();
  return nullptr;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool ClanInfo::isMember() const { return Me(members) != nullptr; }
bool ClanInfo::isOwnedByCurrentPlayer() const { return owner == LocalPlayer(); }

bool ClanInfo::isAdminCurrentPlayer() const {
  const ClanMember* me = Me(members);
  // Admin and owner rank above officer. The owner id is tested as well, so the owner passes even
  // while the member list is empty.
  return (me != nullptr && me->role > ClanRole::officer) || isOwnedByCurrentPlayer();
}

bool ClanInfo::isRequestMembership() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  // Compares object addresses, not ids. This relies on both sides holding the one interned object
  // of the clan.
  return gps != nullptr && gps->RequestedClan.Info.get() == this && gps->RequestedClan.Status == 0;
}

// A player outside the clan also gets def, so use isMember to tell an outsider from a plain
// member.
ClanRole ClanInfo::myRole() const {
  const ClanMember* me = Me(members);
  return me != nullptr ? me->role : ClanRole::def;
}

std::shared_ptr<ClanInfo> Clans::parseClan(const nlohmann::json& data) {
  JsonRead r(data, "Clans");
  int id = 0;
  // The id is read before the cache is touched, because the lookup below would otherwise insert an
  // empty slot.
  if (!r.Int("id", id)) return nullptr;
  std::shared_ptr<ClanInfo>& slot = _cache[id];
  if (!slot) slot = std::make_shared<ClanInfo>();
  ClanInfo& c = *slot;
  c.id = id;
  std::string text;
  if (r.Text("name", text)) c.name = engine::ui::text::StripSymbolsFully(text);
  if (r.Text("sname", text)) c.shortName = engine::ui::text::StripSymbolsFully(text);
  r.Int("players", c.players);
  r.Int("level", c.level);
  r.Int("frags", c.frags);
  r.Int("kills", c.kills);
  // The statistics below are read only if present, so they are zeroed first; otherwise a key
  // absent from this answer would keep its old number. Members, requests and wars are not touched.
  c.StatisticByGT = {};
  // Slot 9 reads the bare keys such as "wins", slot 19 the suffixed ones such as "wins19".
  for (auto [slotIndex, suffix] : {std::pair<size_t, const char*>{9, ""}, {19, "19"}}) {
    ClanInfo::Statistic& s = c.StatisticByGT[slotIndex];
    r.IntIfPresent(std::string("wins") + suffix, s.WinsCount);
    r.IntIfPresent(std::string("loses") + suffix, s.LosesCount);
    r.IntIfPresent(std::string("rating") + suffix, s.RatingValue);
    r.IntIfPresent(std::string("place") + suffix, s.RatingPlace);
  }
  r.Int("owner", c.owner);
  if (r.TextIfPresent("home", c.home)) c.home = engine::ui::text::StripSymbolsFully(c.home);
  c.clanType = r.IntTolerant("type", 0);
  r.TextIfPresent("d", c.CreationDate);
  r.Int("minrank", c.minRank);
  return slot;
}

std::vector<std::shared_ptr<ClanInfo>> Clans::parse(const nlohmann::json& data) {
  std::vector<std::shared_ptr<ClanInfo>> out;
  if (!data.is_array()) {
    engine::Log::Error("Clans: the clan list is no array");
  } else {
    for (const nlohmann::json& element : data)
      if (auto c = parseClan(element)) out.push_back(std::move(c));
  }
  // Copies the pointers, not the clans. A non-array answer stores an empty list, after which
  // checkShortName accepts any name.
  _list = out;
  return out;
}

std::vector<std::shared_ptr<ClanMember>> Clans::parseMembers(const nlohmann::json& data) {
  std::vector<std::shared_ptr<ClanMember>> out;
  if (!data.is_array()) {
    engine::Log::Error("Clans: the member list is no array");
    return out;
  }
  for (const nlohmann::json& element : data) {
    JsonRead r(element, "Clans members");
    auto m = std::make_shared<ClanMember>();
    if (!r.Int("player", m->id)) continue;
    r.IntIfPresent("type", m->memberType);
    if (!r.Has("name")) continue;  // a member without a name is left out
    r.Text("name", m->name);
    m->name = engine::ui::text::StripSymbolsFully(m->name);
    m->level = r.IntTolerant("level", m->level);
    int role = 0;
    if (r.Int("role", role)) {
      // An unknown role reads as a plain member, never as a leader.
      if (role < 0 || role > 4) engine::Log::Error("Clans: member " + std::to_string(m->id) + " has the unknown role " +
                                                   std::to_string(role));
      m->role = role >= 0 && role <= 4 ? static_cast<ClanRole>(role) : ClanRole::def;
    }
    if (r.Has("imhere")) m->imhere = r.IntTolerant("imhere", 0);
    r.Int("rating", m->rating[8]);
    r.IntIfPresent("rating18", m->rating[18]);
    r.TextIfPresent("curchar", m->curchar);
    // The battle count is the sum of both keys: nn9 = 4 and nn19 = 6 give 10.
    for (const char* key : {"nn9", "nn19"}) {
      int n = 0;
      if (r.IntIfPresent(key, n)) m->BattlesCount += n;
    }
    r.TextIfPresent("dt", m->EntryDate);
    m->index = r.IntTolerant("id", 0);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::shared_ptr<ClanWar>> Clans::parseWars(const nlohmann::json& data) {
  std::vector<std::shared_ptr<ClanWar>> out;
  if (!data.is_array()) {
    engine::Log::Error("Clans: the war list is no array");
    return out;
  }
  for (size_t i = 0; i < data.size(); ++i) {
    JsonRead r(data[i], "Clans wars");
    auto w = std::make_shared<ClanWar>();
    // The id is the position in this answer, so it does not identify a war across two answers.
    w->id = static_cast<int>(i);
    w->s0 = r.IntTolerant("s0", 0);
    w->s1 = r.IntTolerant("s1", 0);
    std::string name, sname;
    r.TextIfPresent("name1", name);
    r.TextIfPresent("sname1", sname);
    // The other clan's name and tag come from another player: no markup.
    w->rivals = "[" + engine::ui::text::StripSymbolsFully(sname) + "] " + engine::ui::text::StripSymbolsFully(name) + " ";
    w->r0 = r.IntTolerant("r0", 0);
    w->r1 = r.IntTolerant("r1", 0);
    w->otherClan = r.IntTolerant("other", 0);
    w->gametypeIndex = r.IntTolerant("gt", 0);
    out.push_back(std::move(w));
  }
  return out;
}

std::map<int, int> Clans::parseXRef(const nlohmann::json& items) {
  std::map<int, int> out;
  if (!items.is_array()) return out;
  for (const nlohmann::json& element : items) {
    JsonRead r(element, "Clans xref");
    int clan = 0;
    // A clan listed twice keeps its last type.
    if (r.Int("clan", clan)) out[clan] = r.IntTolerant("type", 0);
  }
  return out;
}

// Replaces the object held for the id, unlike internClan. Holders of the former object no longer
// see what parseClan writes.
void Clans::register_(const std::shared_ptr<ClanInfo>& clanInfo) {
  if (clanInfo) _cache[clanInfo->id] = clanInfo;
}

std::shared_ptr<ClanInfo> Clans::internClan(const std::shared_ptr<ClanInfo>& clanInfo) {
  if (!clanInfo) return nullptr;
  // emplace leaves an existing entry alone, so the first object for an id wins and the caller must
  // go on with the returned one.
  auto [it, added] = _cache.emplace(clanInfo->id, clanInfo);
  return it->second;
}

// True means no known clan has this tag, ignoring case. Without a list nothing can be ruled out,
// so the answer is true as well.
bool Clans::checkShortName(std::string_view value) {
  if (!_list) return true;
  const std::string wanted = Lower(value);
  for (const auto& c : *_list)
    if (c && Lower(c->shortName) == wanted) return false;
  return true;
}

void Clans::Cache(std::string ans) {
  _lastAns = std::move(ans);
  _nextUpdate = engine::Time::time() + kCacheSeconds;
}

void Clans::Refresh(std::function<void(const std::string&)> onClanLoaded, bool force) {
  if (!force && _nextUpdate > engine::Time::time()) {
    // While the first request is under way there is no answer yet, and this caller's callback is
    // not called.
    if (_lastAns && onClanLoaded) onClanLoaded(*_lastAns);
    return;
  }
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("Clans: no back-end client for the clan request");
    return;
  }
  // The window opens at sending, not at the answer, so further unforced calls do not send the
  // request again. It comes after the client check, so a missing client does not block the next
  // try.
  _nextUpdate = engine::Time::time() + kCacheSeconds;
  ss->Request(832, {}, ServerCallback([onClanLoaded](const std::string& answer) {
                _lastAns = answer;
                if (onClanLoaded) onClanLoaded(answer);
              }),
              false);
}

// Returns the new rating of A. With 1000 against 1400 and a win, e is 1 / (1 + 10) = 0.091, so A
// gains 30 * 0.909 and ends at 1027. Only the sign of deltaScore counts, not its size.
int Clans::calcRating(float ratingA, float ratingB, int deltaScore) {
  const float s = deltaScore > 0 ? 1.0f : deltaScore == 0 ? 0.5f : 0.0f;
  const float e = 1.0f / (1.0f + std::pow(10.0f, (ratingB - ratingA) / 400.0f));
  float rating = ratingA + 30.0f * (s - e);
  if (rating < 0.0f) rating = 0.0f;
  return engine::Mathf::RoundToInt(rating);
}

void Clans::Reset() {
  _nextUpdate = 0;
  _lastAns.reset();
  _cache.clear();
  _list.reset();
}

}  // namespace vexel::data
