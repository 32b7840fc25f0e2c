/*
 * Turns the server's JSON mission array into records in one static list, and answers which mission
 * is unlocked, next or chosen and how its goal reads in words. parse replaces the whole list and
 * then runs the waiting callbacks. updateMissions works out the enabled flags from the scores and
 * the player's unlocks, so it has to run after a parse or a score change before those flags are
 * current. End reports a finished mission, and its answer writes the new score back into the same
 * list and into TaskBox.
 */
#include "game/data/MissionBox.h"

#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/app/Localize.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/JsonRead.h"
#include "game/data/TaskBox.h"

namespace vexel::data {

std::vector<MissionDesc> MissionBox::missions;
// Set by every parse, even one that met faults; invalidate clears the flag but leaves the list in
// place.
bool MissionBox::isValid = false;
// Callbacks waiting for the next parse, which empties the stack from the top, so the last one
// pushed runs first.
std::stack<VoidCallback> MissionBox::_eventStack;

namespace {

std::string Slot(const Localize::Text& t) { return t.value_or(""); }

struct WordTables {
  std::array<std::string, 10> seconds, minutes, monsters;
};

// Made once, from the words of the language in use at the first call.
const WordTables& Words() {
  static const WordTables tables = [] {
    WordTables t;
    const std::string s[] = {Slot(Localize::seconds), Slot(Localize::secondu), Slot(Localize::secondy)};
    const std::string m[] = {Slot(Localize::minutes), Slot(Localize::minutu), Slot(Localize::minuty)};
    for (size_t i = 0; i < 10; ++i) {
      // Picks one of three word forms by the last digit: 1 takes the second, 2 to 4 the third, 0
      // and 5 to 9 the first. The numbers 10 to 20 also land on entry 0, through calcNameIndex.
      const size_t form = i == 0 || i >= 5 ? 0 : i == 1 ? 1 : 2;
      t.seconds[i] = s[form];
      t.minutes[i] = m[form];
      // Monsters have only two forms, so 1 to 4 share one word.
      t.monsters[i] = i == 0 || i >= 5 ? Slot(Localize::monsters) : Slot(Localize::monstra);
    }
    return t;
  }();
  return tables;
}

std::string ListEntry(const Localize::TextList& list, int index) {
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return {};
  return (*list)[static_cast<size_t>(index)];
}

// The config may hold two numbers or six and more, so a place past its end reads as 0.
int ConfigAt(const MissionDesc& m, size_t i) { return i < m.config.size() ? m.config[i] : 0; }

}  // namespace

// Above 60 seconds only whole minutes are shown and the rest is dropped: 90 gives 1 minute, while
// 60 itself still reads as 60 seconds.
std::string MissionBox::TimeText(int t) {
  const WordTables& w = Words();
  if (t > 60) {
    const int minutes = t / 60;
    return engine::Format("{0} {1} ", minutes, w.minutes[static_cast<size_t>(calcNameIndex(minutes))]);
  }
  // The remainder of a negative number is negative and would index outside the table, so the word
  // is looked up for 0 while the number is printed as it is.
  return engine::Format("{0} {1} ", t, w.seconds[static_cast<size_t>(calcNameIndex(t < 0 ? 0 : t))]);
}

std::optional<std::vector<int>> MissionBox::parseMissionParams(int, std::string_view par1) {
  std::vector<int> out;
  for (std::string_view field : StringExtensions::Split(par1, ';')) {
    const std::optional<int> v = TryConvert::ReadInt32(field);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  // Pads to six places and keeps extra ones: "3;20" becomes 3, 20, 0, 0, 0, 0.
  if (out.size() < 6) out.resize(6, 0);
  return out;
}

// Reads pairs of code and count: "w5;1;i3;2;7;1" gives one of weapon 5, two of item 3 and one of
// item 7, as a code without a letter is an item. Fewer than two fields mean an empty reward list,
// a last field without a partner is ignored, and a repeated code keeps its last count.
std::optional<std::map<BonusDesc, int>> MissionHelper::parseBonus(std::string_view par1) {
  std::map<BonusDesc, int> out;
  const std::vector<std::string_view> fields = StringExtensions::Split(par1, ';');
  if (fields.size() <= 1) return out;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    std::string_view code = fields[i];
    if (code.empty()) return std::nullopt;
    BonusDesc b;
    if (code.front() == 'w' || code.front() == 'i') {
      b.type = code.front() == 'w' ? 1 : 0;
      code.remove_prefix(1);
    }
    const std::optional<int> id = TryConvert::ReadInt32(code);
    const std::optional<int> count = TryConvert::ReadInt32(fields[i + 1]);
    if (!id || !count) return std::nullopt;
    b.id = *id;
    out[b] = *count;
  }
  return out;
}

bool MissionBox::parse(const nlohmann::json& data) {
  std::vector<MissionDesc> made;
  bool ok = true;
  if (!data.is_array()) {
    engine::Log::Error("MissionBox: the mission list is no array");
    ok = false;
  } else {
    made.resize(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
      JsonRead r(data[i], "MissionBox");
      MissionDesc& m = made[i];
      r.Int("id", m.id);
      r.Text("mapname", m.title);
      if (m.title.empty()) m.title = ListEntry(Localize::mission_name, m.id);
      r.Text("desc", m.desc);
      r.Text("ico", m.ico);
      r.IntIfPresent("score", m.score);
      std::string text;
      if (r.TextIfPresent("wave", text)) {
        std::vector<int> wave;
        for (std::string_view part : StringExtensions::Split(text, ' ')) {
          if (std::optional<int> v = TryConvert::ReadInt32(part)) {
            wave.push_back(*v);
          } else {
            r.Fault("wave", "holds a part that is no integer");
            // One bad part drops the numbers already read, leaving an empty wave list rather than
            // an absent one.
            wave.clear();
            break;
          }
        }
        m.wave = std::move(wave);
      }
      r.Text("map_id", m.mapId);
      r.Int("maxscore", m.maxscore);
      int type = 0;
      // The number is not checked against the enum; an unlisted value is kept, and GetMissionDesc
      // handles it in its default case.
      if (r.Int("type", type)) m.type = static_cast<MissionType>(type);
      m.config = {0, 0};
      if (r.TextIfPresent("params", text)) {
        if (auto config = parseMissionParams(type, text)) {
          m.config = std::move(*config);
        } else {
          r.Fault("params", "holds a part that is no integer");
        }
      }
      r.Int("money", m.money);
      r.Int("gold", m.gold);
      // Starts at 1 so that a mission without a readable "online" field does not count as offline.
      int online = 1;
      r.Int("online", online);
      m.offline = online == 0;
      if (r.TextIfPresent("bonus", text)) {
        m.bonus = MissionHelper::parseBonus(text);
        if (!m.bonus) r.Fault("bonus", "is no reward list");
      }
      ok = ok && r.ok();
    }
  }
  // The new list and the flag are in place before any callback runs, so callbacks see the fresh
  // missions. Even an answer that is no array gets here and empties the list.
  missions = std::move(made);
  isValid = true;
  while (!_eventStack.empty()) {
    // Taken off the stack before the call, so a callback may push another one; that one then runs
    // in this same loop.
    VoidCallback cb = std::move(_eventStack.top());
    _eventStack.pop();
    if (cb) cb();
  }
  return ok;
}

bool MissionBox::playableAt(size_t index) {
  if (index >= missions.size()) return false;
  const GameParamsScript* gps = Vexel::GPS.get();
  // The unlock table is keyed by mission id, whereas the scores are compared by place in the list.
  return index == 0 || missions[index - 1].score > 0 ||
         (gps != nullptr && gps->missionUnlock.count(missions[index].id) != 0);
}

void MissionBox::updateMissions() {
  for (size_t i = 0; i < missions.size(); ++i) {
    MissionDesc& m = missions[i];
    m.enabled = playableAt(i);
    // Cut once: the tab calls this every time it opens.
    if (m.score >= 1 && !m.rewardsReduced) {
      // The flag lives in the record, so a new parse brings uncut rewards and the next call cuts
      // them again, for example money from 250 to 25.
      m.gold = 0;
      m.money /= 10;
      m.rewardsReduced = true;
    }
  }
}

// Changes the score only; `enabled` and the rewards follow at the next updateMissions. An unknown
// id is ignored.
void MissionBox::updateMission(int id, int value) {
  for (MissionDesc& m : missions) {
    if (m.id == id) {
      m.score = value;
      return;
    }
  }
}

// An unknown id falls back to the first mission, so callers that need an exact match must compare
// the id of the result.
MissionDesc MissionBox::FindMissionById(int id) {
  for (const MissionDesc& m : missions)
    if (m.id == id) return m;
  return missions.empty() ? MissionDesc{} : missions.front();
}

// Compares whole records, so a copy taken before a score, flag or reward changed is no longer
// found.
int MissionBox::indexOf(const MissionDesc& mi) {
  for (size_t i = 0; i < missions.size(); ++i)
    if (missions[i] == mi) return static_cast<int>(i);
  return -1;
}

// Gives a place in the list, not a mission id: the first uncompleted mission, the last one when
// all are completed, -1 for an empty list.
int MissionBox::selectMissionId() {
  for (size_t i = 0; i < missions.size(); ++i)
    if (missions[i].score < 1) return static_cast<int>(i);
  return static_cast<int>(missions.size()) - 1;
}

MissionDesc MissionBox::selectMission(int index) {
  if (missions.empty()) return {};
  const int n = static_cast<int>(missions.size());
  // Wraps in both directions; adding n lifts a negative remainder. With five missions -1 gives
  // place 4 and 7 gives place 2.
  return missions[static_cast<size_t>(((index % n) + n) % n)];
}

// Tosses a coin for each enabled mission in order, so earlier ones are favoured: about a half for
// the first enabled, a quarter for the second. If no toss wins, the first of the list is returned,
// enabled or not.
MissionDesc MissionBox::RandomMission() {
  if (missions.empty()) return {};
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_real_distribution<float> coin(0.0f, 1.0f);
  for (const MissionDesc& m : missions)
    if (m.enabled && coin(generator) > 0.5f) return m;
  return missions.front();
}

// Config place 0 holds the count and place 1 the seconds. Survival prints place 1 as a bare
// number, without a time word.
std::string MissionBox::GetMissionDesc(const MissionDesc& m) {
  const std::string pattern = ListEntry(Localize::MissionType, static_cast<int>(m.type));
  const WordTables& w = Words();
  const int count = ConfigAt(m, 0);
  const std::string& monster = w.monsters[static_cast<size_t>(calcNameIndex(count < 0 ? 0 : count))];
  switch (m.type) {
    case MissionType::holdNSeconds: return engine::Format(pattern, TimeText(ConfigAt(m, 1)));
    case MissionType::killNMonsters: return engine::Format(pattern, count, monster);
    case MissionType::findNitems: return engine::Format(pattern, "name_of_prefab");
    case MissionType::findNitemsInMSeconds: return engine::Format(pattern, "name_of_prefab", TimeText(ConfigAt(m, 1)));
    case MissionType::killNMonstersInMSeconds:
      return engine::Format(pattern, count, monster, TimeText(ConfigAt(m, 1)));
    case MissionType::survival: return engine::Format(pattern, ConfigAt(m, 1));
    default: return pattern;
  }
}

void MissionBox::End(int _missionId, const EndGameStats& stats, std::function<void(const nlohmann::json&)> cb) {
  ServerScript* ss = Vexel::SS.get();
  const GameParamsScript* gps0 = Vexel::GPS.get();
  if (ss == nullptr || gps0 == nullptr) {
    engine::Log::Warning("MissionBox: no back-end client or profile for the mission's end");
    // `cb` is not called on this path.
    return;
  }
  RequestParams fields{{"id", std::to_string(gps0->playerId)},
                       {"score", std::to_string(stats.playerExp)},
                       {"mission", std::to_string(_missionId)}};
  ss->Request(667, std::move(fields), JSONServerCallback([cb = std::move(cb)](const nlohmann::json& answer) {
                JsonRead r(answer, "MissionEnd");
                // Fetched again because the answer comes later, when the profile seen at the
                // request may be gone.
                if (GameParamsScript* gps = Vexel::GPS.get()) {
                  const nlohmann::json* avail = r.Find("avail");
                  if (avail != nullptr && avail->is_array()) {
                    // Each integer overwrites the money, so the last one stays: [1, 4700] leaves
                    // 4700.
                    for (const nlohmann::json& v : *avail)
                      if (std::optional<int> money = JsonRead::StrictInt(v)) gps->playerMoney = *money;
                  } else {
                    r.Fault("avail", "is no array");
                  }
                }
                int mission = 0, score = 0;
                if (r.Int("mission", mission) && r.Int("score", score)) {
                  updateMission(mission, score);
                  TaskBox::updateTask(mission, score);
                }
                // Runs last, so the caller already sees the new money and scores, and it runs even
                // when fields of the answer were faulty.
                if (cb) cb(answer);
              }));
}

}  // namespace vexel::data
