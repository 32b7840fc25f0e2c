#pragma once
// The clans and friends of the local back end, in tables beside the player
// store: clans with their members and join requests, each player's friend
// entries and the time a player was last seen. Every right is checked here
// against the stored roles, never taken from the client: officers and up
// decide on requests and remove members, admins and the owner edit the clan
// and set roles, a clan has one admin at most, the owner is never demoted or
// removed, and a clan holds level × 5 + 10 members. Clan wars and the clans'
// ratings per clan-war game type are kept here too. Not thread-safe: the
// server calls it under its own lock.
#include <cstdint>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;

namespace servers::backend {

struct FormBody;

// What one social request sees of the rest of the back end.
struct SocialCall {
  const FormBody& form;
  int64_t player = 0;
  nlohmann::json& profile;  // the caller's working profile (money is taken here)
  int level = 1;            // the caller's level as the client shows it (1 and up)
  int64_t now = 0;          // unix seconds
  // A player's public card {"name","level","curchar","rating","rating18"}; null
  // when there is no such player.
  std::function<nlohmann::json(int64_t id)> card;
  std::string refusal{};  // why nothing changed, for the log
  bool changed = false;   // the caller's profile changed
};

// The rank limits of one rated game type: a rating below limits[i] (the first
// such i) has rank i, one at or above all of them the count, plus one at or
// above the top-100 threshold.
struct RankLimits {
  std::vector<int64_t> limits;
  int64_t top100 = INT64_MAX;
  int Rank(int64_t rating) const;
};

struct SocialRules {
  int createLevel = 15;
  int joinLevel = 5;
  int64_t createPrice = 2500;                           // silver
  std::vector<int64_t> upgradePrices{5000, 10000, 20000, 40000};  // gold, by clan level
  // The ranks of the two rated game types (8 and 18), as the client's rating
  // record has them; without them a clan's minimum rank is not checked.
  std::optional<RankLimits> rank8, rank18;
  // Reads the client's rating record ("RatingLimitsContainer"); nullopt for a
  // type it does not hold.
  void ReadRankLimits(const nlohmann::json& record);
};

class SocialStore {
 public:
  static constexpr int kMaxFriends = 300;
  static constexpr size_t kMaxIds = 100;
  static constexpr int kMaxListedClans = 500;
  // Clan chat: rows of one answer, rows kept per clan, code points of a line.
  static constexpr int kMaxChatAnswerRows = 100;
  static constexpr int kMaxKeptChatRows = 1000;
  static constexpr size_t kMaxChatText = 256;
  static constexpr int kMaxTopRows = 300;
  static constexpr int kMaxTopClans = 100;
  static constexpr int kMaxListedWars = 50;
  static constexpr int64_t kMaxWarScore = 1000;

  // Creates the tables in the player store's database; false (logged) on failure.
  bool Open(sqlite3* db, SocialRules rules);
  // The answer to a clan, friend or report request; nullopt for any other code.
  std::optional<std::string> Handle(int64_t code, SocialCall& call);
  // Notes that `player` sent a request at `now` (the members' last-seen time).
  void Seen(int64_t player, int64_t now);
  // A clan other players run, made with its members (the first one owns it);
  // its id, or 0 (logged) when a field is out of bounds or the tag is taken.
  struct SeedClan {
    std::string name, sname, home;
    int64_t type = 0, minrank = 0, level = 0;
    std::vector<int64_t> members;
  };
  int64_t AddClan(const SeedClan& clan, int64_t now);
  // `from` asks `to` for friendship: `to` holds a request (kind 0) unless it knows `from` already.
  void AskFriendship(int64_t from, int64_t to);
  // The player's clan id and its full name, {0, ""} without a clan.
  std::pair<int64_t, std::string> ClanOf(int64_t player);
  // When the player last sent a request, unix seconds; nullopt when never.
  std::optional<int64_t> LastSeen(int64_t player);
  // A finished clan war (game type 9 or 19) as one of its players reports it:
  // "clan0;score0;clan1;score1". Recorded once per room and pair of clans,
  // only for a reporter of one of the two clans; both clans' ratings move by
  // the Elo rule from their stored ratings. False (logged) when refused or
  // already recorded.
  bool RecordClanWar(int64_t player, const std::string& room, int64_t gameType, const std::string& teamStats,
                     int64_t now);
  // The Elo rating of a clan after a war: ratingA moved by 30 × (S − expected),
  // S from the sign of the score difference; never below 0, halves to even.
  static int64_t WarRating(int64_t ratingA, int64_t ratingB, int64_t deltaScore);

 private:
  struct Impl;
  std::string ClanList(SocialCall& call);
  std::string ClanCreate(SocialCall& call);
  std::string ClanGet(SocialCall& call);
  std::string MemberDecision(SocialCall& call);
  std::string UpdateClan(SocialCall& call);
  std::string ClanJoin(SocialCall& call);
  std::string ClanLeave(SocialCall& call);
  std::string RequestStatus(SocialCall& call);
  std::string JoinRequests(SocialCall& call);
  std::string UpgradeClan(SocialCall& call);
  std::string SetClanRole(SocialCall& call);
  std::string FriendList(SocialCall& call);
  std::string Profiles(SocialCall& call);
  std::string Friends(SocialCall& call);
  std::string Report(SocialCall& call);
  std::string ClanChatRecv(SocialCall& call);
  std::string ClanChatSend(SocialCall& call);
  std::string ClanChatProbe(SocialCall& call);
  std::string Top(SocialCall& call);

  // The player's best rank reaches the clan's "minrank" (always without the rank rules).
  bool RankAllows(const SocialCall& call, int64_t player, const nlohmann::json& clan) const;

  sqlite3* db_ = nullptr;
  SocialRules rules_;
};

}  // namespace servers::backend
