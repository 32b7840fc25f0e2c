#pragma once
// The clan data model: one ClanInfo object per clan id for the whole run, the
// parsers of the back end's clan JSON, the 120-second cache of the player's clan
// answer (request 832) and the Elo rating of a clan-war battle. Parsers never
// throw: a missing or mistyped field keeps its value and is logged. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/app/FriendRecord.h"

namespace vexel::data {

enum class ClanRole : std::int32_t { def = 0, old = 1, officer = 2, admin = 3, owner = 4 };

// A clan member is a friend record with its clan data (id, name, curchar,
// level and both online states come from the record).
class ClanMember : public FriendRecord {
 public:
  float prc = 0.0f;
  int memberType = 1;
  std::array<int, 20> rating{};  // by game type
  ClanRole role = ClanRole::def;
  double imhere = 0;  // unix seconds
  std::string EntryDate;
  int BattlesCount = 0;
  int index = 0;
};

class ClanWar {
 public:
  int id = 0;
  std::string rivals;
  int s0 = 0, s1 = 0, r0 = 0, r1 = 0, otherClan = 0, gametypeIndex = 0;
};

class ClanInfo {
 public:
  struct Statistic {
    int RatingValue = 0, RatingPlace = 0, WinsCount = 0, LosesCount = 0;
  };

  int id = 0;
  std::string name, shortName;
  int players = 0, frags = 0, kills = 0;
  int clanType = 0;
  int owner = 0;
  std::string home;
  std::vector<std::shared_ptr<ClanMember>> members, requests;
  std::vector<std::shared_ptr<ClanWar>> wars;
  std::string CreationDate;
  std::array<Statistic, 20> StatisticByGT{};
  int minRank = 0;
  int level = 0;

  int maxMembers() const { return level * 5 + 10; }
  bool isMember() const;
  bool isOwnedByCurrentPlayer() const;
  bool isAdminCurrentPlayer() const;
  bool isRequestMembership() const;
  std::string fullName() const { return shortName.empty() ? name : "[" + shortName + "] " + name; }
  ClanRole myRole() const;
  std::string ChatKey() const { return "@clan" + std::to_string(id); }
};

class Clans {
 public:
  static constexpr float kCacheSeconds = 120.0f;

  // Null when the object has no sound "id".
  static std::shared_ptr<ClanInfo> parseClan(const nlohmann::json& data);
  static std::vector<std::shared_ptr<ClanInfo>> parse(const nlohmann::json& data);
  static std::vector<std::shared_ptr<ClanMember>> parseMembers(const nlohmann::json& data);
  static std::vector<std::shared_ptr<ClanWar>> parseWars(const nlohmann::json& data);
  static std::map<int, int> parseXRef(const nlohmann::json& items);
  static void register_(const std::shared_ptr<ClanInfo>& clanInfo);
  static std::shared_ptr<ClanInfo> internClan(const std::shared_ptr<ClanInfo>& clanInfo);
  static bool checkShortName(std::string_view value);
  static void Cache(std::string ans);
  static void ClearCache() { _nextUpdate = 0; }
  static void Refresh(std::function<void(const std::string&)> onClanLoaded, bool force);
  static int calcRating(float ratingA, float ratingB, int deltaScore);

  // Forgets every clan object and the caches (tests).
  static void Reset();

 private:
  static float _nextUpdate;
  static std::optional<std::string> _lastAns;
  static std::map<int, std::shared_ptr<ClanInfo>> _cache;
  static std::optional<std::vector<std::shared_ptr<ClanInfo>>> _list;
};

}  // namespace vexel::data
