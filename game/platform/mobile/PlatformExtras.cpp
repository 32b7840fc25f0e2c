// The phone platform's extras: the in-app rating flow, links, achievements,
// the viral tasks and events, the social missions and the ads console command.
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/value/Value.h"
#include "game/app/DataUtils.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/mobile/LocHlp.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "sdk/signin/PlayGames.h"

namespace vexel {
namespace {

constexpr int kViralRequest = 906;
constexpr int kMissionRequest = 901;
constexpr int kBonusTaken = 65535;

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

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
  const auto json = nlohmann::json::parse(answer, nullptr, false);
  const std::optional<int64_t> value = IntOf(json, "value");
  if (!value || *value < 0 || *value > 131071) {
    engine::Log::Warning("PlatformMobile: a viral event answer without a state is ignored");
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

}  // namespace

// ---- rating

void PlatformMobile::ShowRateApp() { StartRoutine(StartFlowRateApp()); }

engine::Routine PlatformMobile::PrepareFlowRateApp() {
  _reviewManager = std::make_unique<sdk::review::ReviewManager>();
  bool done = false;
  _reviewManager->RequestReviewFlow(
      [this, &done](sdk::review::ReviewErrorCode error, std::optional<sdk::review::PlayReviewInfo> info) {
        done = true;
        if (error != sdk::review::ReviewErrorCode::NoError || !info) {
          engine::Log::Error("Something went wrong in preparation flow.");
          return;
        }
        _playReviewInfo = info;
      });
  while (!done) co_await engine::NextFrame();
}

engine::Routine PlatformMobile::StartFlowRateApp() {
  if (!_reviewManager) co_await PrepareFlowRateApp();
  if (!_playReviewInfo) co_return;
  const sdk::review::PlayReviewInfo info = *_playReviewInfo;
  _playReviewInfo.reset();
  bool done = false;
  _reviewManager->LaunchReviewFlow(info, [&done](sdk::review::ReviewErrorCode error) {
    done = true;
    if (error != sdk::review::ReviewErrorCode::NoError)
      engine::Log::Error("Something went wrong in launch flow. " + std::string(sdk::review::ReviewErrorCodeName(error)));
    else
      engine::Log::Info("App Rated?");
  });
  while (!done) co_await engine::NextFrame();
}

// ---- links and achievements

void PlatformMobile::openURL(const std::string& url) {
  if (url == "ui_public_url" || url == "ui_sn_url") {
    if (_po) engine::Application::OpenURL(url == "ui_public_url" ? _po->public_url : _po->sn_url);
    return;
  }
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    engine::Log::Warning("PlatformMobile: only http and https addresses are opened");
    return;
  }
  engine::Application::OpenURL(url);
}

void PlatformMobile::ProgressAchievement(const std::string& id, float progress) {
  if (!sdk::signin::PlayGames::localUser().authenticated) {
    engine::Log::Info("User not signed in.");
    return;
  }
  engine::Log::Info("Achievement " + id + " progress " + std::to_string(progress));
  sdk::signin::PlayGames::ReportProgress(id, progress, [](bool ok) {
    engine::Log::Info(ok ? "Achievement unlocked!" : "Achievement unlock failed!");
  });
}

// ---- viral tasks and events

void PlatformMobile::gotoViralTask(int i, int task) {
  if (i != 0 || task < 0 || task > 15) {
    engine::Log::Warning("PlatformMobile: no viral task " + std::to_string(i) + "/" + std::to_string(task));
    return;
  }
  if (task != 2) engine::Application::OpenURL(siblingAppUrl);
  ViralEvent& e = _viralEvent[0];
  e.state |= 1 << task;
  if (Vexel::SS)
    Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}, {"value", std::to_string(e.state)}},
                       ServerCallback(), false);
}

bool PlatformMobile::isViralTaskDone(int i, int task) const {
  if (i != 0) return false;
  return ((static_cast<unsigned>(_viralEvent[0].state) >> (static_cast<unsigned>(task) & 31u)) & 1u) != 0;
}

void PlatformMobile::EventDone(int i, std::function<void()> onTakeBonus) {
  if (i != 0) return;
  _viralEvent[0].state = 131071;
  if (!Vexel::SS) return;
  engine::Ref<PlatformMobile> self(this);
  Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}, {"value", std::to_string(_viralEvent[0].state)}},
                     [self, onTakeBonus = std::move(onTakeBonus)](const std::string& answer) {
                       if (!self) return;
                       const std::optional<int> state = ViralAnswer(answer);
                       if (!state) return;
                       self->_viralEvent[0].state = *state;
                       if (onTakeBonus && *state > kBonusTaken) onTakeBonus();
                     },
                     false);
}

const ViralEvent* PlatformMobile::getViralEvent(int i) const { return i == 0 ? &_viralEvent[0] : nullptr; }

bool PlatformMobile::isViralEventDone(int i, std::function<void(int)> cb) {
  if (i != 0) return false;
  if (_viralEvent[0].state > kBonusTaken) {
    if (cb) cb(_viralEvent[0].state);
    return true;
  }
  if (cb && Vexel::SS) {
    engine::Ref<PlatformMobile> self(this);
    Vexel::SS->Request(kViralRequest, {{"vid", std::to_string(i)}},
                       [self, cb = std::move(cb)](const std::string& answer) {
                         if (!self) return;
                         const std::optional<int> state = ViralAnswer(answer);
                         if (!state) return;
                         self->_viralEvent[0].state = *state;
                         cb(*state);
                       },
                       false);
  }
  return false;
}

// ---- social quest and missions

void PlatformMobile::missionsFromServer(const nlohmann::json& data) {
  if (!data.is_object()) {
    engine::Log::Warning("PlatformMobile: social missions that are no object are ignored");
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

bool PlatformMobile::isQuestDone() {
  if (!_po) return true;
  if (!_po->getMissions().empty()) return _q;
  _q = true;
  return true;
}

std::vector<SnMissionDesc> PlatformMobile::getMissions() const { return _po ? _po->getMissions() : std::vector<SnMissionDesc>{}; }

void PlatformMobile::OnMissionDone(const std::string& data) {
  const std::optional<int> n = WholeNumber(data);
  if (!n || *n < 1 || *n > 32) {
    engine::Log::Error("PlatformMobile: a social mission outside 1 to 32 is ignored: " + data.substr(0, 32));
    return;
  }
  _missions[static_cast<size_t>(*n - 1)] = true;
  if (Vexel::SS) {
    const int id = Vexel::GPS ? Vexel::GPS->playerId : 0;
    Vexel::SS->Request(kMissionRequest, {{"id", std::to_string(id)}, {"mission", std::to_string(*n - 1)}},
                       ServerCallback(), false);
  }
  Vexel::SendMonoMessage("OnViralMissionDone", {engine::Value(*n)});
}

// The phone's login adapters have no invitation list.
void PlatformMobile::getFriendsToInvite(FriendCallback cb) {
  if (cb) cb({});
}

void PlatformMobile::Invite(const std::string& uid) { engine::Log::Info("PlatformMobile: no invitations on phones: " + uid); }

void PlatformMobile::CMD_adsdebug(const engine::Value&) {
#ifndef NDEBUG
  MaxSdk::ShowMediationDebugger();
#else
  engine::Log::Warning("adsdebug: debug builds only");
#endif
}

}  // namespace vexel
