// The app root's friend list, level curve, advert device checks and the
// answers the mission and task dialogs send it by name.
#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"

namespace vexel {

namespace {

// Calls an entry of the root's links, or reports it missing.
template <class Hook, class... Args>
void CallLink(const Hook& hook, std::string_view name, Args&&... args) {
  if (hook)
    hook(std::forward<Args>(args)...);
  else
    engine::Log::MissingHook("ObjectsHolderScript", name);
}

// When the request link is unset, the callback is dropped after the report, so a caller must not
// count on getting an answer.
void Request(int code, std::map<std::string, std::string> params, std::function<void(const std::string&)> done) {
  CallLink(ObjectsHolderScript::links().request, "request", code, std::move(params), std::move(done));
}

std::vector<std::string> SplitCaret(const std::string& s) {
  std::vector<std::string> out;
  for (std::string_view part : StringExtensions::Split(s, '^')) out.emplace_back(part);
  return out;
}

// The money answers carry two numbers, written in order, so the balance ends
// as the second one.
void SetMoney(double first, double second) {
  // CallLink reports an unset link once; the plain test before the second call keeps that report
  // from appearing twice.
  const auto& set = ObjectsHolderScript::links().setMoney;
  CallLink(set, "setMoney", first);
  if (set) set(second);
}

// "avail": two numbers, JSON numbers or numeric texts. False when it is not that.
bool ReadAvail(const nlohmann::json& j) {
  auto it = j.find("avail");
  if (it == j.end() || !it->is_array() || it->size() != 2) {
    engine::Log::Error("app root: an answer without its two \"avail\" numbers");
    return false;
  }
  SetMoney(data::TryConvert::ToFloat((*it)[0]), data::TryConvert::ToFloat((*it)[1]));
  return true;
}

std::optional<nlohmann::json> ParseObject(const std::string& str, const char* what) {
  // With exceptions turned off, malformed text yields a discarded value instead of throwing, and
  // the test below turns that into a logged empty result.
  nlohmann::json j = nlohmann::json::parse(str, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error(std::string("app root: ") + what + " is no JSON object");
    return std::nullopt;
  }
  return j;
}

std::optional<int> JsonInt(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  // Read as 64 bits first so that an oversized number is refused rather than cut down: 3000000000
  // is above 2147483647 and gives none. A text such as "5" or a fraction has already been refused
  // above.
  int64_t v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// Free memory in megabytes, or 0 when the file cannot be read or has no such line. The loop takes
// each line as a key, a number and a unit, so 2097152 kB comes back as 2048.
int64_t DefaultAvailRam() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t kb = 0;
  std::string unit;
  while (in >> key >> kb >> unit)
    if (key == "MemAvailable:") return kb / 1024;
  return 0;
}

int64_t DefaultAvailDisk() {
  struct statvfs st {};
  if (statvfs(".", &st) != 0) return 0;
  // f_bavail counts the blocks open to unprivileged processes, in units of f_frsize. Both are
  // widened before multiplying, since a byte count soon exceeds 32 bits: 262144 blocks of 4096
  // bytes are 1024 MB.
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize) / 1048576;
}

}  // namespace

// ---- friends

bool ObjectsHolderScript::isFriend(int playerId) const {
  // Only type 1 counts as a friend. A record of type 0, which Update counts as a pending request,
  // gives false here although FriendID finds it.
  if (!friends) return false;
  return std::any_of(friends->begin(), friends->end(),
                     [&](const FriendRecord& f) { return f.id == playerId && f.friendType == 1; });
}

// Does nothing until Start has created the list, or when the player is already a friend of type 1.
// The uid is not filled in here, so FriendUID cannot find the new record by it.
void ObjectsHolderScript::AddFriendRecord(int playerId, std::string name, std::string curchar, int type) {
  if (!friends || isFriend(playerId)) return;
  FriendRecord r;
  r.id = playerId;
  r.name = std::move(name);
  r.curchar = std::move(curchar);
  r.friendType = type;
  friends->push_back(std::move(r));
}

FriendRecord* ObjectsHolderScript::GetFriend(int playerId) { return FriendID(playerId); }

// The pointer leads into the vector itself, so any later push_back may invalidate it. Use it at
// once and do not keep it across an answer or a wait.
FriendRecord* ObjectsHolderScript::FriendID(int id) {
  if (!friends) return nullptr;
  for (FriendRecord& f : *friends)
    if (f.id == id) return &f;
  return nullptr;
}

std::optional<std::string> ObjectsHolderScript::FriendUID(std::string_view uid) const {
  if (!friends) return std::nullopt;
  for (const FriendRecord& f : *friends)
    if (f.uid == uid) return f.uid;
  return std::nullopt;
}

// Returns copies of the records that have a name. Those added by onFriendsIds905 have none until
// their profile arrives, so they stay out of this list until then.
std::vector<FriendRecord> ObjectsHolderScript::filteredFriends() const {
  std::vector<FriendRecord> out;
  if (friends)
    for (const FriendRecord& f : *friends)
      if (!f.name.empty()) out.push_back(f);
  return out;
}

void ObjectsHolderScript::FillFriendsRating() {
  CallLink(links().fillFriendsRating, "fillFriendsRating");
}

void ObjectsHolderScript::GotFriends(const std::vector<FriendRecord>& fis) {
  std::map<std::string, std::string> params;
  if (!fis.empty()) {
    std::string ids;
    // Joins the uids with carets and no trailing one, so "a" and "b" become "a^b". For an empty
    // list the parameter is left out altogether, which makes the request the same as the one from
    // UpdateFriendList.
    for (size_t i = 0; i < fis.size(); ++i) ids += (i ? "^" : "") + fis[i].uid;
    params["ids"] = ids;
  }
  // The answer comes later, when the root may be gone, so the callback holds a reference and tests
  // it instead of capturing the bare pointer.
  engine::Ref<ObjectsHolderScript> self(this);
  Request(905, std::move(params), [self](const std::string& s) {
    if (self) self->onFriendsIds905(s);
  });
}

void ObjectsHolderScript::UpdateFriendList() {
  float now = engine::Time::time();
  // Lets through one request per 15 seconds: after a call at 100, the next one to pass is at 115.
  // The mark is set before sending, so a request that fails uses up its turn too.
  if (_nextUpdateFriendList > now) return;
  _nextUpdateFriendList = now + 15;
  engine::Ref<ObjectsHolderScript> self(this);
  Request(905, {}, [self](const std::string& s) {
    if (self) self->onFriendsIds905(s);
  });
}

std::string ObjectsHolderScript::IntArrayToString(const std::vector<int>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

// Merges an answer made of caret-separated pairs. The first field of a pair is one type character
// followed by the uid, the second is the player id: "1abc^42" carries type character 1, uid abc
// and id 42. Records that the answer does not mention stay in the list.
void ObjectsHolderScript::onFriendsIds905(const std::string& str) {
  if (str.empty() || !friends) return;
  std::vector<std::string> fields = SplitCaret(str);
  if (fields.size() % 2 != 0) engine::Log::Error("friend ids: an odd number of fields; the last one is ignored");
  // Testing k + 1 keeps the second read in range when a field is left over: five fields give the
  // pairs at 0 and 2, and the fifth is skipped.
  for (size_t k = 0; k + 1 < fields.size(); k += 2) {
    const std::string& head = fields[k];
    int type = head.empty() ? 0 : data::TryConvert::ToInt32(head[0], 0);
    std::string uid = head.size() > 1 ? head.substr(1) : std::string();
    int id = data::TryConvert::ToInt32(std::string_view(fields[k + 1]), 0);
    // For a known id only the type changes; its uid, name and level are kept, so the profile need
    // not be loaded again.
    if (FriendRecord* f = FriendID(id)) {
      f->friendType = type;
    } else {
      FriendRecord r;
      r.friendType = type;
      r.id = id;
      r.uid = std::move(uid);
      friends->push_back(std::move(r));
    }
  }
  // Started after the merge, because the new records have no name yet and that is what the routine
  // looks for.
  StartRoutine(_loadProfiles());
}

engine::Routine ObjectsHolderScript::_loadProfiles() {
  std::vector<int> ids;
  // Indexes, not iterators: answers may append records while this waits.
  for (size_t i = 0; friends && i < friends->size(); ++i) {
    if ((*friends)[i].name.empty()) ids.push_back((*friends)[i].id);
    // Sends a batch once it holds 100 ids or the last record is reached. With 250 unnamed records
    // the requests carry 100, 100 and 50 ids.
    if (ids.size() > 99 || i + 1 == friends->size()) {
      engine::Ref<ObjectsHolderScript> self(this);
      Request(906, {{"ids", IntArrayToString(ids)}}, [self](const std::string& s) {
        if (self) self->cbLoadProfiles906(s);
      });
      ids.clear();
      // Spaces the batches five seconds apart. The loop condition is evaluated again after the
      // wait, so records appended meanwhile, even after the last batch, are still visited.
      co_await engine::WaitForSeconds(5);
    }
  }
}

// Fills in the records from an answer shaped as an object whose "p" list holds one object per
// player. Profiles only update records already in the list; an id that is not there is passed
// over.
void ObjectsHolderScript::cbLoadProfiles906(const std::string& json) {
  if (json.empty() || !friends) return;
  std::optional<nlohmann::json> j = ParseObject(json, "the friend profiles");
  if (!j) return;
  auto p = j->find("p");
  if (p == j->end() || !p->is_array()) {
    engine::Log::Error("app root: the friend profiles have no \"p\" list");
    return;
  }
  auto text = [](const nlohmann::json& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  for (const nlohmann::json& e : *p) {
    if (!e.is_object()) continue;
    int id = data::TryConvert::ToInt32(std::string_view(text(e, "id")), 0);
    int level = e.contains("level") ? data::TryConvert::ToInt32(e["level"]) : 0;
    // There is no early exit, so every record with this id gets the profile.
    for (FriendRecord& f : *friends)
      if (f.id == id) {
        // A missing name is stored as empty, which makes _loadProfiles ask for this record again
        // on its next run.
        f.name = text(e, "name");
        f.curchar = text(e, "curchar");
        f.level = level;
      }
  }
  // Sent once, after the whole list is merged, so receivers see all the profiles of this answer
  // together.
  Vexel::SendMonoMessage("FrindProfilesUpdate");
}

// ---- level curve

int ObjectsHolderScript::GetExp(int level) {
  // Total experience needed to reach a level, with negative levels treated as 0. Each squared term
  // is zero at the level where it sets in, so the curve has no jump. Level 10 gives 7000 + 300 *
  // 64 = 26200; level 21 gives 14700 + 2000 + 300 * 361 = 125000.
  float L = static_cast<float>(std::max(level, 0));
  float e = 700.0f * L;
  if (L >= 40) e += 4000.0f * (L - 40) * (L - 40);
  if (L >= 20) e += 2000.0f * (L - 20) * (L - 20);
  if (L >= 2) e += 300.0f * (L - 2) * (L - 2);
  return engine::Mathf::RoundToInt(e);
}

// Without its links this falls back to index 0 and maximum 0, so the result is level 0 whatever
// the experience.
int ObjectsHolderScript::GetLevel(int exp) {
  const auto& l = links();
  if (!l.playerLevelIndex) engine::Log::MissingHook("ObjectsHolderScript", "playerLevelIndex");
  if (!l.levelMaxAvail) engine::Log::MissingHook("ObjectsHolderScript", "levelMaxAvail");
  return GetLevel(exp, l.playerLevelIndex ? l.playerLevelIndex() : 0, l.levelMaxAvail ? l.levelMaxAvail() : 0);
}

int ObjectsHolderScript::GetLevel(int exp, int levelIndex, int levelMaxAvail) {
  exp = std::max(exp, 0);
  // Starts the search at the known level to save steps, but only if its threshold lies below exp;
  // otherwise the index may be too high and the search begins at 0. With exp 1500 and index 1,
  // level 1 ends at 1400, and level 2 spans 1400 to 2400, so the result is 2. Experience past the
  // last step ends the loop at levelMaxAvail.
  int level = GetExp(levelIndex) < exp ? levelIndex : 0;
  for (; level < levelMaxAvail; ++level)
    if (GetExp(level) <= exp && exp < GetExp(level + 1)) return level;
  return level;
}

// The size of the current level's step: at level 2 with exp 1500 it is 2400 - 1400 = 1000. If exp
// is below the level's own threshold, the whole distance from zero is used instead, and
// GetExpFromLevelUp switches on the same condition so that the two stay comparable.
int ObjectsHolderScript::GetExpToLevelUp(int currentLevel, int exp) {
  int here = GetExp(currentLevel);
  int next = GetExp(currentLevel + 1);
  return exp < here ? next : next - here;
}

int ObjectsHolderScript::GetExpFromLevelUp(int currentLevel, int exp) {
  int here = GetExp(currentLevel);
  return exp < here ? exp : exp - here;
}

float ObjectsHolderScript::GetExpToLevelUpAlpha(int level, int exp) {
  // At level 2 with exp 1500 this is 100 / 1000 = 0.1; with exp 1000, below the threshold, it is
  // 1000 / 2400. The span is zero for a negative level, where both thresholds are clamped to 0,
  // hence the guard.
  int span = GetExpToLevelUp(level, exp);
  return span != 0 ? static_cast<float>(GetExpFromLevelUp(level, exp)) / static_cast<float>(span) : 0.0f;
}

// ---- device checks

int64_t ObjectsHolderScript::GetAvailRAM() { return links().availRam ? links().availRam() : DefaultAvailRam(); }

// In megabytes. A link, when set, replaces the default, which measures the file system of the
// working directory.
int64_t ObjectsHolderScript::GetAvailDiskMem() {
  return links().availDisk ? links().availDisk() : DefaultAvailDisk();
}

// Total memory scores 1, free memory 2 and free disk 2, and a device is weak from 3 on. No single
// shortage is enough: low total memory needs one of the others, while low free memory and low disk
// together make 4. The bounds are inclusive. The type is used directly as an index, so its values
// must follow the order of RAMParams.
bool ObjectsHolderScript::IsWeakDeviceForAds(AdsRAMRequirementsType type) {
  const AdsRAMRequirement& row = RAMParams[static_cast<size_t>(type)];
  int score = DeviceRAM <= row.TotalRAM ? 1 : 0;
  if (GetAvailRAM() <= row.MinRAM) score += 2;
  if (GetAvailDiskMem() <= row.MinSSD) score += 2;
  if (score < 3) return false;
  LogWhyWeak(row);
  return true;
}

// Logs the first memory bound that is met and tells whether there was one. Disk space is not
// looked at: it scores only 2, so a weak verdict involves at least one of the memory bounds.
bool ObjectsHolderScript::LogWhyWeak(const AdsRAMRequirement& row) {
  if (DeviceRAM <= row.TotalRAM) {
    engine::Log::Info(engine::Format("Device is weak: totRam {0} <= {1}", DeviceRAM, row.TotalRAM));
    return true;
  }
  int64_t free = GetAvailRAM();
  if (free <= row.MinRAM) {
    engine::Log::Info(engine::Format("Device is weak: minRam {0} <= {1}", free, row.MinRAM));
    return true;
  }
  return false;
}

namespace {

// The row named by the first argument: 0 when it is not a number, none (logged)
// when it names no row.
std::optional<size_t> RamRow(const engine::StringArray& args) {
  // The arguments proper start at index 1.
  int row = args.size() > 1 ? data::TryConvert::ToInt32(std::string_view(args[1]), 0) : 0;
  if (row < 0 || row >= 3) {
    engine::Log::Error(engine::Format("no advert memory row {0}", row));
    return std::nullopt;
  }
  return static_cast<size_t>(row);
}

}  // namespace

// The member pointer picks the column, so the three commands below share the row check and the
// parsing. Arguments 1 and 300 given to CMD_adminmem set MinRAM of row 1 to 300.
void ObjectsHolderScript::SetRamField(const engine::StringArray& args, int AdsRAMRequirement::*field) {
  std::optional<size_t> row = RamRow(args);
  if (!row) return;
  int& value = RAMParams[*row].*field;
  // The present value serves as the fallback, so a missing number leaves the field as it was.
  value = args.size() > 2 ? data::TryConvert::ToInt32(std::string_view(args[2]), value) : value;
}

void ObjectsHolderScript::CMD_adtotalmem(const engine::StringArray& args) {
  SetRamField(args, &AdsRAMRequirement::TotalRAM);
}
void ObjectsHolderScript::CMD_adminmem(const engine::StringArray& args) {
  SetRamField(args, &AdsRAMRequirement::MinRAM);
}
void ObjectsHolderScript::CMD_adstatemem(const engine::StringArray& args) {
  SetRamField(args, &AdsRAMRequirement::RAMState);
}

void ObjectsHolderScript::CMD_adloaddelay(const engine::StringArray& args) {
  if (args.size() > 1) AdLoadRetryDelay = data::TryConvert::ToFloat(std::string_view(args[1]), AdLoadRetryDelay);
}

void ObjectsHolderScript::CMD_isweak(const engine::StringArray& args) {
  // Goes straight to LogWhyWeak without the score, so meeting one memory bound is enough for a
  // line.
  if (std::optional<size_t> row = RamRow(args)) LogWhyWeak(RAMParams[*row]);
}

void ObjectsHolderScript::CMD_getminmem(const engine::StringArray&) {
  engine::Log::Info("Mem remaining: " + std::to_string(GetAvailRAM()));
}

void ObjectsHolderScript::CMD_getdiskavmem(const engine::StringArray&) {
  engine::Log::Info("Free size " + std::to_string(GetAvailDiskMem()));
}

// ---- answers

void ObjectsHolderScript::GetPlayerMoneyDone(const std::string& str) {
  std::vector<std::string> f = SplitCaret(str);
  // An answer with any other number of fields is dropped without a log line, and the balance stays
  // as it was. The two amounts are the third and fourth fields.
  if (f.size() != 6) return;
  SetMoney(data::TryConvert::ToFloat(std::string_view(f[2]), 0), data::TryConvert::ToFloat(std::string_view(f[3]), 0));
}

namespace {

// The id and score of an end answer, after its "avail" numbers went to the
// balance; none (logged) when the answer is not such an object.
std::optional<std::pair<int, int>> ReadEnd(const std::string& str, const char* what, const char* idKey) {
  std::optional<nlohmann::json> j = ParseObject(str, what);
  if (!j) return std::nullopt;
  // The id and score are checked before ReadAvail runs, because that call already changes the
  // balance; an answer lacking either must leave the balance alone.
  std::optional<int> id = JsonInt(*j, idKey), score = JsonInt(*j, "score");
  if (!id || !score) {
    engine::Log::Error(std::string("app root: ") + what + " lacks \"" + idKey + "\" or \"score\"");
    return std::nullopt;
  }
  if (!ReadAvail(*j)) return std::nullopt;
  return std::make_pair(*id, *score);
}

}  // namespace

// The same id and score go to both the mission and the task link, while TaskEnd updates the task
// alone.
void ObjectsHolderScript::MissionEnd(const std::string& str) {
  std::optional<std::pair<int, int>> end = ReadEnd(str, "the mission's end", "mission");
  if (!end) return;
  CallLink(links().updateMission, "updateMission", end->first, end->second);
  CallLink(links().updateTask, "updateTask", end->first, end->second);
}

void ObjectsHolderScript::TaskEnd(const std::string& str) {
  std::optional<std::pair<int, int>> end = ReadEnd(str, "the task's end", "task");
  if (!end) return;
  CallLink(links().updateTask, "updateTask", end->first, end->second);
  // Sent after the update, so that receivers read the new score.
  Vexel::SendMonoMessage("UpgradeTasks");
}

}  // namespace vexel
