#pragma once
// What the two clan chat pages share: the rows they hold, the reading of a
// history answer (838), and their calls on the back end, the clan record and
// the stored "cc_top". Rows carry the back end's id only; a live or own line
// has none until a history answer brings its stored copy, so the newest id
// held is always one the back end gave and the next request skips nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace vexel::chat {

struct ClanChatRow {
  uint64_t key = 0;            // identity while held
  std::optional<int32_t> id;   // none for live and own lines
  std::string text, player, nick;  // as received: pages strip and cut before showing
  std::optional<int32_t> sendtime;
};

class ClanChatRows {
 public:
  static constexpr size_t kMaxHeld = 300;       // newest rows kept
  static constexpr size_t kMaxAnswerBytes = 1 << 20;

  // Applies a history answer: rows above mid() are appended in order, rows
  // without an id removed. False (logged) when the answer is no JSON object
  // with a "data" array; nothing changes then.
  bool ReadResponce(const std::string& answer);
  // A row without an id, appended.
  void Append(ClanChatRow row);
  void Clear();
  int32_t mid() const { return _mid; }
  bool held() const { return held_; }  // false until the first row (the pages draw nothing then)
  const std::deque<ClanChatRow>& rows() const { return rows_; }

 private:
  void Bound();
  std::deque<ClanChatRow> rows_;
  int32_t _mid = 0;
  uint64_t nextKey_ = 1;
  bool held_ = false;
};

struct ClanChatLinks {
  // ClanChatRecv at once with a 30 s time-out; nullopt when it failed.
  std::function<void(int32_t cid, int32_t mid, std::function<void(std::optional<std::string>)> done)> recv;
  // ClanChatSend through the queue; the answer is not read.
  std::function<void(int32_t cid, const std::string& text)> send;
  // Clans.Refresh (not forced) with the ClanGet answer.
  std::function<void(std::function<void(const std::string&)> onClanLoaded)> refreshClan;
  // Profiles of the ids joined by ",".
  std::function<void(const std::string& ids, std::function<void(const std::string&)> answer)> profiles;
  std::function<void(int32_t)> setTop;  // the preference "cc_top"
  std::function<void()> clearMark;      // the attention mark "clan_menu/chat"

  // The client's own back-end client, profile and preferences.
  static ClanChatLinks Default();
};

}  // namespace vexel::chat
