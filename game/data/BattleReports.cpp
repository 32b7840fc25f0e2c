// The match's begin and end reports, the claims of the extra weapon experience
// and gift cards the end report offers, the per-skin kill counters and the drop
// from matchmaking.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/data/EndOfMatchAnswers.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"
#include "game/data/WeaponUpgrade.h"

namespace vexel {
using data::TryConvert;
namespace {

int Code(ServerRequestCode code) { return static_cast<int>(code); }
std::string Num(int v) { return std::to_string(v); }

// The separator goes before each element except the first, so {1, 0, 2} with ";" gives "1;0;2",
// one value has no separator, and an empty list gives an empty string.
std::string Join(const std::vector<int>& values, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i ? std::string(sep) : std::string()) + Num(values[i]);
  return out;
}

// Supplies the text for the log line in SendMatchmakeDrop; the request itself carries the number.
// The switch has no default, so a value cast from outside the listed enumerators falls through to
// "?".
std::string_view BanName(GameParamsScript::CompetitiveBanType type) {
  switch (type) {
    case GameParamsScript::CompetitiveBanType::NoBan: return "NoBan";
    case GameParamsScript::CompetitiveBanType::CancelSearching: return "CancelSearching";
    case GameParamsScript::CompetitiveBanType::CancelInCompetitiveRoom: return "CancelInCompetitiveRoom";
    case GameParamsScript::CompetitiveBanType::NotReady: return "NotReady";
    case GameParamsScript::CompetitiveBanType::Leave: return "Leave";
  }
  return "?";
}

}  // namespace

// Prints the sum as upper-case hex, adds up the character codes of those digits and prints that
// total as hex again. With 3 frags, 3 kills and addend 1000 the sum is 1006, "3EE"; 51 + 69 + 69 =
// 189, so the result is "BD". The letter case matters, because "e" has another code than "E".
std::string GameParamsScript::EndReportCheck(int deltaFrags, int deltaKills, int addend) {
  // Wraps like the back end's 32-bit sum; a negative sum is its two's complement.
  const auto sum = static_cast<std::uint32_t>(deltaFrags) + static_cast<std::uint32_t>(deltaKills) +
                   static_cast<std::uint32_t>(addend);
  // A 32-bit sum prints as at most 8 digits plus the terminator. The largest digit total is 8 * 70
  // = 560, "230", so the same buffer holds the second print too.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", sum);
  unsigned total = 0;
  for (const char* c = hex; *c != '\0'; ++c) total += static_cast<unsigned char>(*c);
  std::snprintf(hex, sizeof hex, "%X", total);
  return hex;
}

// A shooting range is reported just when the room name ends in "sr_tutorial"; other modes are
// reported whatever the room is called. The answer is ignored.
void GameParamsScript::SendBeginLevel(const std::string& roomName, GameType gameType) {
  if (gameType == GameType::shootingRange && !roomName.ends_with("sr_tutorial")) return;
  Request(Code(ServerRequestCode::SendBeginLevel), {{"room", roomName}, {"gt", Num(static_cast<int>(gameType))}},
          [](const std::string&) {}, false);
}

// Builds the form, queues it through ServerScript and applies the answer when it arrives. The
// callback runs only after an answer was read in full, so a caller must not count on it: a missing
// back-end client, a refusal or a malformed answer leaves it uncalled.
void GameParamsScript::SendEndLevel(const std::string& roomName, GameType gameType, const EndGameStats& s,
                                    std::function<void(const std::string&)> callback,
                                    const std::string& playersTable, const std::string& teamTable) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("GameParamsScript: no back-end client for the end report");
    return;
  }
  // Mission 0 is sent when there is no objects holder or no current map.
  const int missionId = Vexel::OH && Vexel::OH->tempMap ? Vexel::OH->tempMap->missionId : 0;  // the current map's
  // The "old" values come from the match statistics, not from this object's current progress. The
  // check is computed from the same deltaFrags and deltaKills that the form carries, so the three
  // fields have to change together.
  RequestParams fields{{"egt", Num(static_cast<int>(s.endGameType))},
                       {"oldexp", Num(s.playerExp)},
                       {"deltaexp", Num(s.deltaExp)},
                       {"oldfrags", Num(s.playerFrags)},
                       {"deltafrags", Num(s.deltaFrags)},
                       {"deltakills", Num(s.deltaKills)},
                       {"game", Num(static_cast<int>(gameType))},
                       {"room", roomName},
                       {"mission", Num(missionId)},
                       {"crc", EndReportCheck(s.deltaFrags, s.deltaKills, reportCheckAddend)},
                       {"oldmoney", Num(s.playerMoney1)},
                       {"deltamoney", Num(s.deltaMoney)},
                       {"oldlevel", Num(s.playerLevel)},
                       {"newlevel", Num(s.newLevel)},
                       {"dead", Num(s.deadTimes)},
                       {"win", Num(s.win)},
                       {"place", Num(s.place)},
                       {"rating", Num(s.deltaRating)},
                       {"bonuses", Join(s.bonuses, ";")},
                       {"timestamp", Num(ss->UnixTime())}};
  // Weapon experience is flattened into id and amount pairs: {3: 40, 7: 5} becomes "3;40;7;5". The
  // field is left out when the match supplied no map.
  if (s.wexp) {
    std::vector<int> pairs;
    for (const auto& [weapon, exp] : *s.wexp) pairs.insert(pairs.end(), {weapon, exp});
    fields["wexp"] = Join(pairs, ";");
  }
  // An empty table is left out of the form rather than sent as an empty field.
  if (!playersTable.empty()) fields["fullresult"] = playersTable;
  if (!teamTable.empty()) fields["fullteamstat"] = teamTable;
  ss->RequestAuto(
      Code(ServerRequestCode::SendEndLevel), std::move(fields),
      ServerCallback([this, callback = std::move(callback)](const std::string& answer) {
        engine::Log::Info("SendEndLevel Ans: " + answer);
        const std::optional<EndLevelAnswer> read = ReadEndLevelAnswer(answer);
        // An empty answer, or one that doesn't start with "0", is logged as information; one that
        // starts with "0" but can't be read is logged as an error. Both return before any member
        // is changed.
        if (!read) {
          if (answer.empty() || answer[0] != '0') engine::Log::Info("Incorrect gift");
          else engine::Log::Error("GameParamsScript: malformed end report answer, nothing applied: " + answer);
          return;
        }
        // Progress is applied whole or not at all.
        playerExp = read->exp;
        playerFrags = read->frags;
        playerMoney = read->money;
        // The comparison has to come before playerLevelIndex is overwritten on the next line,
        // otherwise a rise could not be seen and the event would not be sent.
        if (read->level > playerLevelIndex) SendAnalyticsEvent("level_up", {{"level", engine::Value(read->level)}}, false);
        playerLevelIndex = read->level;
        // The rating slot is chosen by the mode the hook reports now, not by the gameType
        // argument. With mode number 4 the value goes to _playerRating[4]. Without a mode the
        // index 0 is just a filler and nothing is stored; a mode beyond the table is skipped as
        // well.
        if (read->hasRating) {
          const auto& battle = ProfileUi::hooks().battleGameType;
          const std::optional<GameType> gt = battle ? battle() : std::nullopt;
          const auto index = gt ? static_cast<size_t>(*gt) : 0;
          if (!gt) engine::Log::Info("Send level callback error. BCS is null!!!");
          else if (read->rating && index < _playerRating.size()) _playerRating[index] = *read->rating;
        }
        // Both claim tokens are stored before the callback runs, so a callback that makes a claim
        // at once sends the new ones.
        extraExpStr = read->extraExpStr;
        extraCardsStr = read->extraCardsStr;
        if (callback) callback(read->gifts);
      }),
      1, nullptr, 30);
}

// Spends the token that SendEndLevel stored. The token is cleared as soon as an answer arrives,
// before it is read, so a malformed answer uses it up too.
void GameParamsScript::SendMultiplyWeaponExp(std::function<void()> callback) {
  Request(Code(ServerRequestCode::AdditionalWExpAndCards), {{"wexp", extraExpStr}},
          [this, callback = std::move(callback)](const std::string& answer) {
            extraExpStr.clear();
            // The table's size goes in as the limit for weapon ids, since the loop below indexes
            // the table by the ids it gets back without a check of its own.
            const auto updates = ReadWeaponExpAnswer(answer, weaponExp.weaponExp.size());
            if (!updates) {
              engine::Log::Info("Incorrect weapon exp answer");
              if (!answer.empty() && answer != "null")
                engine::Log::Error("GameParamsScript: malformed weapon exp answer, nothing applied: " + answer);
              return;
            }
            for (const auto& [id, exp] : *updates) weaponExp.weaponExp[id] = exp;
            if (callback) callback();
          },
          false);
}

// Spends the gift token in the same way, but looks the profile up again when the answer arrives
// instead of capturing this object, and copes with its absence.
void GameParamsScript::SendExtraCards(std::function<void()> callback) {
  Request(Code(ServerRequestCode::AdditionalWExpAndCards), {{"gift", extraCardsStr}},
          [callback = std::move(callback)](const std::string& answer) {
            if (GameParamsScript* gps = Vexel::GPS.get()) gps->extraCardsStr.clear();
            if (answer.empty()) return;
            const auto list = ReadExtraCardsAnswer(answer);
            if (!list) {
              engine::Log::Error("GameParamsScript: malformed gift answer: " + answer);
              return;
            }
            engine::Log::Info("Gift:" + answer);
            const auto& setGift = ProfileUi::hooks().setEndGameGift;
            // An entry of type none is not shown, yet the others keep their position in the list
            // as slot number.
            for (size_t i = 0; i < list->size(); ++i)
              if ((*list)[i].fi.Type != InventarType::none && setGift) setGift(i, (*list)[i]);
            if (callback) callback();
            // The inventory is granted after the gifts were shown and the callback ran, so neither
            // sees the new items yet. The update message goes out only if giveMultiple reports
            // true.
            if (InventoryScript* is = Vexel::IS.get(); is != nullptr && is->giveMultiple(*list, true))
              Vexel::SendMonoMessage("ItemsCubesUpdate");
          },
          false);
}

// No counters means no request, but counters that are all zero still send an empty object: {5: 0}
// gives "{}", and {5: 0, 65539: 4} gives {"65539":4}. The counters are not reset here.
void GameParamsScript::SendStatTrak() {
  if (WeaponUpgrade::killcnt.empty()) return;
  nlohmann::json trk = nlohmann::json::object();
  for (const auto& [key, count] : WeaponUpgrade::killcnt)
    if (count != 0) trk[Num(key)] = count;
  RequestJSON(Code(ServerRequestCode::SendStattrack), {{"trk", trk.dump()}}, [](const nlohmann::json&) {}, false);
}

// Both hooks are optional; without them the key is sent empty and the region as 0.
void GameParamsScript::SendMatchmakeDrop(CompetitiveBanType type) {
  engine::Log::Info("Drop matchmake with type " + std::string(BanName(type)));
  const auto& key = ProfileUi::hooks().matchmakeRoomKey;
  const auto& region = ProfileUi::hooks().preferredRegion;
  Request(Code(ServerRequestCode::Matchmake),
          {{"drop", Num(static_cast<int>(type))}, {"key", key ? key() : std::string()},
           {"srv", Num(region ? region() : 0)}},
          [](const std::string&) {}, true);
}

}  // namespace vexel
