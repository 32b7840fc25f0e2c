/*
 * Keeps the player's social missions, the quest reward and one viral event, whose index must be 0.
 * The event's state is a bit set: bits 0 to 15 are its tasks, and a value above 65535, that is
 * with bit 16 set, means the bonus is taken. Changes are made locally and then sent as the whole
 * state; the answers to EventDone and isViralEventDone overwrite the local copy. Mission data
 * comes in through missionsFromServer, which parses everything with ReadQuestAnswer before it
 * changes a member.
 */
#include "game/platform/SocialProgress.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/app/DataUtils.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"

namespace vexel {
namespace {

constexpr int kViralRequest = 906;
constexpr int kBonusTaken = 65535;
constexpr size_t kMaxRewardText = 32;
constexpr size_t kMaxBonusText = 512;
constexpr size_t kMaxBonusPairs = 16;

// A JSON field read as an integer: a number or a decimal text.
std::optional<int64_t> IntOf(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key)) return std::nullopt;
  const auto& v = data[key];
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    int64_t out = 0;
    // The whole text must be one decimal number: "12" gives 12, while "12a", "+5", an empty text
    // or a value beyond 64 bits gives none.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc() && end == text.data() + text.size()) return out;
  }
  return std::nullopt;
}

std::string TextOf(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key)) return {};
  const auto& v = data[key];
  return v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
}

// The state an answer of the viral event carries; none (logged) when it is not
// a JSON object with a numeric "value".
std::optional<int> ViralAnswer(const std::string& answer) {
  const auto json = engine::ParseJson(answer);
  const std::optional<int64_t> value = json ? IntOf(*json, "value") : std::nullopt;
  // 131071 is bits 0 to 16 all set, the largest state accepted, so the cast to int below loses
  // nothing.
  if (!value || *value < 0 || *value > 131071) {
    engine::Log::Warning("A viral event answer without a state is ignored");
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

}  // namespace

void SocialProgress::gotoViralTask(int i, int task) {
  if (i != 0 || task < 0 || task > 15) {
    engine::Log::Warning("No viral task " + std::to_string(i) + "/" + std::to_string(task));
    return;
  }
  if (!ViralTaskAction(task)) return;
  ViralEvent& e = _viralEvent[0];
  // Tasks accumulate: state 5 with task 3 becomes 13, and 13 is what is sent. A task the
  // platform's action refused has returned above, so it leaves no bit and sends nothing.
  e.state |= 1 << task;
  if (Vexel::SS)
    Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}, {"value", std::to_string(e.state)}},
                       ServerCallback(), false);
}

bool SocialProgress::isViralTaskDone(int i, int task) const {
  if (i != 0) return false;
  // The mask keeps the shift defined for a task out of range, which then wraps: 33 reads bit 1.
  return ((static_cast<unsigned>(_viralEvent[0].state) >> (static_cast<unsigned>(task) & 31u)) & 1u) != 0;
}

void SocialProgress::EventDone(int i, std::function<void()> onTakeBonus) {
  if (i != 0) return;
  // Marked complete before the back end answers. A readable answer replaces this value, and the
  // bonus callback runs only if the answered state is above 65535.
  _viralEvent[0].state = 131071;
  if (!Vexel::SS) return;
  // The weak pointer expires with this object, so a late answer returns before touching freed
  // memory.
  std::weak_ptr<SocialProgress*> self = self_;
  Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}, {"value", std::to_string(_viralEvent[0].state)}},
                     [self, onTakeBonus = std::move(onTakeBonus)](const std::string& answer) {
                       const auto alive = self.lock();
                       if (!alive) return;
                       const std::optional<int> state = ViralAnswer(answer);
                       if (!state) return;
                       (*alive)->_viralEvent[0].state = *state;
                       if (onTakeBonus && *state > kBonusTaken) onTakeBonus();
                     },
                     false);
}

const ViralEvent* SocialProgress::getViralEvent(int i) const { return i == 0 ? &_viralEvent[0] : nullptr; }

// A finished event calls cb at once and returns true. Otherwise the result is false, yet cb may
// still hear the back end's state later, so a caller must be ready for it after false too.
bool SocialProgress::isViralEventDone(int i, std::function<void(int)> cb) {
  if (i != 0) return false;
  if (_viralEvent[0].state > kBonusTaken) {
    if (cb) cb(_viralEvent[0].state);
    return true;
  }
  if (cb && Vexel::SS) {
    std::weak_ptr<SocialProgress*> self = self_;
    Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}},
                       [self, cb = std::move(cb)](const std::string& answer) {
                         const auto alive = self.lock();
                         if (!alive) return;
                         const std::optional<int> state = ViralAnswer(answer);
                         if (!state) return;
                         (*alive)->_viralEvent[0].state = *state;
                         cb(*state);
                       },
                       false);
  }
  return false;
}

SocialProgress::QuestAnswer SocialProgress::ReadQuestAnswer(const nlohmann::json& data) {
  QuestAnswer out;
  if (!data.is_object()) {
    engine::Log::Error("Social missions that are no object are ignored");
    return out;
  }
  if (const auto m = IntOf(data, "m"); m && *m >= 0 && *m <= UINT32_MAX)
    out.missions = static_cast<uint32_t>(*m);
  else if (data.contains("m"))
    engine::Log::Error("Social missions: \"m\" is no bit set of 32 missions; no mission is marked");
  // A number other than 1 means not taken; an absent or unreadable one stays none, and
  // missionsFromServer then keeps _q.
  if (const auto c = IntOf(data, "c"))
    out.taken = *c == 1;
  else if (data.contains("c"))
    engine::Log::Error("Social missions: \"c\" is no number; the reward's state is kept");
  // The texts are shown on one label: a longer one is no amount.
  const auto shown = [&data](const char* key) {
    std::string text = TextOf(data, key);
    if (text.size() <= kMaxRewardText) return text;
    engine::Log::Error(std::string("Social quest: its \"") + key + "\" is too long; none is shown");
    return std::string();
  };
  out.quest.money = shown("money");
  out.quest.gold = shown("gold");
  // An absent reward list is no reward; a bad or too long one is none either.
  if (data.contains("bonus")) {
    const std::string bonus = TextOf(data, "bonus");
    auto pairs = bonus.size() <= kMaxBonusText ? data::DataUtils::StringToKwp(bonus) : std::nullopt;
    if (pairs && pairs->size() <= kMaxBonusPairs)
      out.quest.bonus = std::move(*pairs);
    else
      engine::Log::Error("Social quest: its reward list is unreadable or too long; no item is given");
  }
  return out;
}

void SocialProgress::missionsFromServer(const nlohmann::json& data) {
  QuestAnswer answer = ReadQuestAnswer(data);
  // Returning here keeps the earlier quest, which the empty one just read would otherwise replace.
  if (!data.is_object()) return;
  // Only set bits are applied: m = 5 marks missions 0 and 2 and leaves the others as they were.
  if (answer.missions)
    for (size_t j = 0; j < _missions.size(); ++j)
      if ((*answer.missions >> j) & 1u) _missions[j] = true;
  if (answer.taken) _q = *answer.taken;
  // The quest is replaced whole, so an amount or item list absent from this answer becomes empty.
  _socialQuest = std::move(answer.quest);
}

}  // namespace vexel
