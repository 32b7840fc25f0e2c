/*
 * Keeps the clan chat's lines and supplies the back-end calls that its pages use. ClanChatRows
 * merges history answers, read tolerantly by IntOf and TextOf, with lines appended live, and drops
 * the oldest ones beyond its limit. mid() tells the caller from which id to ask for more.
 * ClanChatLinks::Default() binds requests, preferences and the attention mark to the client's
 * global objects.
 */
#include "game/social/chat/ClanChatLinks.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel::chat {

namespace {

using nlohmann::json;

// An integer of a row: a number or decimal text; nullopt otherwise.
std::optional<int32_t> IntOf(const json& v) {
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    return std::nullopt;
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Eleven characters are enough for the longest 32-bit value, "-2147483648".
    if (s.empty() || s.size() > 11) return std::nullopt;
    try {
      size_t used = 0;
      const long long n = std::stoll(s, &used);
      // Comparing the consumed length rejects trailing text: "12x" parses as 12 but uses only two
      // of its three characters.
      if (used == s.size() && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

std::string TextOf(const json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return {};
}

}  // namespace

bool ClanChatRows::ReadResponce(const std::string& answer) {
  if (answer.size() > kMaxAnswerBytes) {
    engine::Log::Error("clan chat: history answer of " + std::to_string(answer.size()) + " bytes ignored");
    return false;
  }
  // Parsing without exceptions turns malformed text into a discarded value, which then fails the
  // is_object test below.
  const json j = json::parse(answer, nullptr, false);
  if (!j.is_object() || !j.contains("data") || !j["data"].is_array()) {
    engine::Log::Warning("clan chat: history answer without rows ignored");
    return false;
  }
  // Set even when "data" is empty, so a page can draw an empty history as a valid one.
  held_ = true;
  for (const json& r : j["data"]) {
    if (!r.is_object()) continue;
    const int32_t id = r.contains("id") ? IntOf(r["id"]).value_or(0) : 0;
    // A missing or unreadable id counts as 0 and is skipped, as are rows already held. Rows must
    // arrive in ascending order: with _mid at 10, ids 9, 12, 11 keep only 12.
    if (id <= _mid) continue;
    _mid = id;
    ClanChatRow row;
    row.key = nextKey_++;
    row.id = id;
    row.text = TextOf(r, "text");
    row.player = r.contains("player") ? TextOf(r, "player") : std::string("0");
    row.nick = TextOf(r, "nick");
    if (r.contains("sendtime")) row.sendtime = IntOf(r["sendtime"]);
    rows_.push_back(std::move(row));
  }
  // Live and own lines give way to the stored copies.
  std::erase_if(rows_, [](const ClanChatRow& row) { return !row.id; });
  Bound();
  return true;
}

void ClanChatRows::Append(ClanChatRow row) {
  held_ = true;
  row.key = nextKey_++;
  // Clearing the id marks the line as provisional, so the next accepted history answer removes it.
  row.id.reset();
  rows_.push_back(std::move(row));
  Bound();
}

// nextKey_ is left running, so a row added later never shares a key with one from before.
void ClanChatRows::Clear() {
  rows_.clear();
  _mid = 0;
  held_ = false;
}

void ClanChatRows::Bound() {
  while (rows_.size() > kMaxHeld) rows_.pop_front();
}

ClanChatLinks ClanChatLinks::Default() {
  ClanChatLinks l;
  l.recv = [](int32_t cid, int32_t mid, std::function<void(std::optional<std::string>)> done) {
    ServerScript* ss = Vexel::SS.get();
    if (ss == nullptr) {
      engine::Log::Warning("clan chat: no back-end client for the history");
      // Here done runs before recv returns, so callers must have their state ready first.
      done(std::nullopt);
      return;
    }
    ss->RequestAuto(838, RequestParams{{"cid", std::to_string(cid)}, {"mid", std::to_string(mid)}},
                    ServerCallback([done](const std::string& answer) { done(answer); }), -1,
                    ServerCallback([done](const std::string&) { done(std::nullopt); }), 30);
  };
  l.send = [](int32_t cid, const std::string& text) {
    if (GameParamsScript* gps = Vexel::GPS.get())
      gps->Request(839, RequestParams{{"cid", std::to_string(cid)}, {"text", text}}, nullptr, false);
  };
  l.refreshClan = [](std::function<void(const std::string&)> onClanLoaded) {
    data::Clans::Refresh(std::move(onClanLoaded), false);
  };
  l.profiles = [](const std::string& ids, std::function<void(const std::string&)> answer) {
    if (ServerScript* ss = Vexel::SS.get()) ss->Request(906, RequestParams{{"ids", ids}}, ServerCallback(std::move(answer)), false);
  };
  l.setTop = [](int32_t mid) { engine::Prefs::SetInt("cc_top", mid); };
  l.clearMark = [] { HotMarker::ToggleMark("clan_menu/chat", false); };
  return l;
}

}  // namespace vexel::chat
