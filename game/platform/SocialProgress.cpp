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

// A JSON field read as an integer: a number or a decimal text.
std::optional<int64_t> IntOf(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key)) return std::nullopt;
  const auto& v = data[key];
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_string()) {
    const std::string& text = v.get_ref<const std::string&>();
    int64_t out = 0;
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
  e.state |= 1 << task;
  if (Vexel::SS)
    Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}, {"value", std::to_string(e.state)}},
                       ServerCallback(), false);
}

bool SocialProgress::isViralTaskDone(int i, int task) const {
  if (i != 0) return false;
  return ((static_cast<unsigned>(_viralEvent[0].state) >> (static_cast<unsigned>(task) & 31u)) & 1u) != 0;
}

void SocialProgress::EventDone(int i, std::function<void()> onTakeBonus) {
  if (i != 0) return;
  _viralEvent[0].state = 131071;
  if (!Vexel::SS) return;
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

void SocialProgress::missionsFromServer(const nlohmann::json& data) {
  if (!data.is_object()) {
    engine::Log::Warning("Social missions that are no object are ignored");
    return;
  }
  if (const auto m = IntOf(data, "m"))
    for (int j = 0; j < 32; ++j)
      if ((static_cast<uint64_t>(*m) >> j) & 1u) _missions[static_cast<size_t>(j)] = true;
  if (const auto c = IntOf(data, "c")) _q = *c == 1;
  _socialQuest.money = TextOf(data, "money");
  _socialQuest.gold = TextOf(data, "gold");
  _socialQuest.bonus = data::DataUtils::StringToKwp(TextOf(data, "bonus")).value_or(std::vector<std::pair<int, int>>{});
}

}  // namespace vexel
