/*
 * Carries a claim from the pressed button to the granted reward for the task screens. Send writes
 * the new score into the task before the request leaves and puts it back if the request fails. The
 * answer text goes to the screen's callback, which can read it with ClaimAnswer::Parse and pass
 * the parts to the grant helpers. Helpers that change player data skip their work when the player
 * or inventory object is null.
 */
#include "game/progression/tasks/screens/TaskClaim.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/progression/tasks/screens/TaskWidgets.h"

namespace vexel {

namespace {

constexpr size_t kMaxAnswer = 64 * 1024;

// Pieces past limit are dropped, not joined to the last one. A trailing separator adds an empty
// piece: "a;1;" gives three.
std::vector<std::string> Split(const std::string& text, size_t limit) {
  std::vector<std::string> out;
  size_t at = 0;
  while (out.size() < limit) {
    const size_t next = text.find(';', at);
    out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return out;
}

// A value sent as text or as a number, as text.
std::optional<std::string> TextOf(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  engine::Log::Error(std::string("task claim: \"") + key + "\" is neither text nor a whole number");
  return std::nullopt;
}

}  // namespace

std::optional<ClaimAnswer> ClaimAnswer::Parse(std::string_view text) {
  if (text.size() > kMaxAnswer) {
    engine::Log::Error("task claim: an answer of " + std::to_string(text.size()) + " bytes is ignored");
    return std::nullopt;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("task claim: the answer is no JSON object");
    return std::nullopt;
  }
  ClaimAnswer a;
  // Keys are read independently, so a bad money value is logged and the bonus, gift and task are
  // still read.
  if (auto money = TextOf(j, "money")) {
    if (auto v = data::TryConvert::ReadInt32(*money)) a.money = *v;
    else engine::Log::Error("task claim: \"money\" is no number");
  }
  if (auto bonus = TextOf(j, "bonus")) a.bonus = Split(*bonus, TaskClaim::kMaxBonusPieces);
  if (auto gift = TextOf(j, "gift")) {
    a.giftText = gift->substr(0, 4096);
    a.gift = Split(a.giftText, TaskClaim::kMaxBonusPieces);
  }
  if (auto task = TextOf(j, "task")) a.task = data::TryConvert::ReadInt32(*task);
  return a;
}

TaskScreenLinks& TaskScreenLinks::links() {
  static TaskScreenLinks l;
  return l;
}

// True means the request was handed to the back-end client, not that the server accepted the
// claim.
bool TaskClaim::Send(int code, const std::shared_ptr<data::TaskDesc>& task, int score,
                     std::function<void(const std::string&)> onAnswer, std::function<void()> onUndone) {
  ServerScript* ss = Vexel::SS.get();
  if (!task || ss == nullptr) {
    engine::Log::Warning("task claim: no task or no back-end client");
    return false;
  }
  const int previous = task->score;
  task->score = score;
  RequestParams form{{"task", std::to_string(task->id)},
                     {"score", std::to_string(score)},
                     {"progress", data::TaskBox::EncodeProgress(task->progress)}};
  // Held weakly, so a pending request does not keep alive a task that has been dropped elsewhere.
  std::weak_ptr<data::TaskDesc> weak = task;
  ss->RequestAuto(code, std::move(form), ServerCallback(std::move(onAnswer)), false,
                  [weak, previous, score, undone = std::move(onUndone)](const std::string& why) {
                    auto t = weak.lock();
                    // The undo applies while the score is still the one this claim wrote. If one
                    // claim wrote 1 and a later one 3, a failure of the first finds 3 and changes
                    // nothing.
                    if (!t || t->score != score) return;
                    engine::Log::Warning("task claim of " + std::to_string(t->id) + " failed (" + why + "): undone");
                    t->score = previous;
                    if (undone) undone();
                  },
                  30);
  return true;
}

// Compares the first progress entry with the first config entry: 7 of 10 is refused, 10 of 10
// passes while the score is below 1.
bool TaskClaim::Claimable(const data::TaskDesc& task) {
  return task.score < 1 && taskui::IntAt(task.progress, 0) >= taskui::IntAt(task.config, 0);
}

// True says the item was handed to GiveItem; an item dropped there still returns true.
bool TaskClaim::Grant(FastInventar item, int count) {
  InventoryScript* is = Vexel::IS.get();
  if (is == nullptr) return false;
  is->GiveItem(item, count);  // logs and drops a number outside its table
  return true;
}

// With fallback 1, a count text of "5" gives 5, while a missing or unreadable one gives 1. An
// empty list returns without a log entry.
std::optional<FastInventarCnt> TaskClaim::CodeAndCount(const std::vector<std::string>& pieces, int fallback) {
  if (pieces.empty()) return std::nullopt;
  const auto fi = FastInventar::TryParse(pieces[0]);
  if (!fi) {
    engine::Log::Error("task claim: \"" + pieces[0].substr(0, 32) + "\" is no item code");
    return std::nullopt;
  }
  const int count = pieces.size() > 1 ? data::TryConvert::ReadInt32(pieces[1]).value_or(fallback) : fallback;
  return FastInventarCnt(fi->Type, fi->Num, count);
}

void TaskClaim::AddMoney(int amount) {
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->playerMoney += amount;
}

// Reads the count and ignores the code, so the caller has to know that the gift is of this
// currency.
void TaskClaim::AddSecondCurrency(const std::vector<std::string>& gift) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gift.size() < 2 || gps == nullptr) return;
  gps->playerMoney3 += static_cast<float>(data::TryConvert::ReadInt32(gift[1]).value_or(1));
}

void TaskClaim::SubmitAnalytics(const std::string& key, const std::string& message) {
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->SendAnalyticsEvent("tasks", {{key, engine::Value(message)}}, true);
}

void TaskClaim::Broadcast(std::string_view message) { Vexel::SendMonoMessage(message); }

}  // namespace vexel
