// The phone platform's extras: the in-app rating flow, links, achievements,
// the viral tasks and events, the social missions and the ads console command.
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/render/Material.h"
#include "engine/value/Value.h"
#include "game/app/DataUtils.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/mobile/LocHlp.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "sdk/ads/Ads.h"
#include "sdk/signin/PlayGames.h"

namespace vexel {
namespace {

// The request code under which OnMissionDone reports a finished mission to the back end.
constexpr int kMissionRequest = 901;

// The whole text must be a number that fits an int: "3x", " 3" and an empty text give none. "-1"
// is accepted, so range checks are left to the caller.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// ---- rating

void PlatformMobile::ShowRateApp() { StartRoutine(StartFlowRateApp()); }

engine::Routine PlatformMobile::PrepareFlowRateApp() {
  // Set before the request goes out and kept even when it fails. A later ShowRateApp therefore
  // skips the preparation, and a failed one is not repeated.
  _reviewManager = std::make_unique<sdk::review::ReviewManager>();
  // The callback refers to this local, so the coroutine must stay alive until it has been called;
  // the loop at the end sees to that.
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
  // This also ends a second call made while the first is still preparing: the manager exists but
  // there is no info yet.
  if (!_playReviewInfo) co_return;
  const sdk::review::PlayReviewInfo info = *_playReviewInfo;
  // The info is taken out before the launch, so one preparation leads to at most one launch.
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
  std::string address = url;
  if (url == "ui_public_url" || url == "ui_sn_url") {
    // The named links are pages of the login adapter; without one there is nothing to open.
    if (!_po) return;
    address = url == "ui_public_url" ? _po->public_url : _po->sn_url;
  }
  // The named links come from settings files, which are checked like any other address.
  if (!address.starts_with("http://") && !address.starts_with("https://")) {
    engine::Log::Warning("PlatformMobile: only http and https addresses are opened");
    return;
  }
  engine::Application::OpenURL(address);
}

void PlatformMobile::ProgressAchievement(const std::string& id, float progress) {
  // Progress made while signed out is logged and dropped, not kept for a later sign-in.
  if (!sdk::signin::PlayGames::localUser().authenticated) {
    engine::Log::Info("User not signed in.");
    return;
  }
  engine::Log::Info("Achievement " + id + " progress " + std::to_string(progress));
  sdk::signin::PlayGames::ReportProgress(id, progress, [](bool ok) {
    engine::Log::Info(ok ? "Achievement unlocked!" : "Achievement unlock failed!");
  });
}

bool PlatformMobile::tryLoadTexture(engine::Texture& texture, const std::vector<uint8_t>& bytes) {
  if (texture.LoadImage(bytes)) return true;
  engine::Log::Error("Bad texture");
  return false;
}

// ---- viral tasks and events

bool PlatformMobile::ViralTaskAction(int task) {
  // Task 2 has no page to open but still reports success, as the other tasks do.
  if (task != 2) engine::Application::OpenURL(siblingAppUrl);
  return true;
}

// ---- social quest and missions

bool PlatformMobile::isQuestDone() {
  // Without an adapter there are no missions to wait for, so the quest counts as done.
  if (!_po) return true;
  if (!_po->getMissions().empty()) return _q;
  // An adapter with an empty mission list, as the phone adapters have, settles the quest for good:
  // the flag stays set even if missions are listed later.
  _q = true;
  return true;
}

std::vector<SnMissionDesc> PlatformMobile::getMissions() { return _po ? _po->getMissions() : std::vector<SnMissionDesc>{}; }

// The text counts missions from 1, while the stored marks and the back end count from 0. "3" marks
// index 2, is reported as mission 2 and is announced to listeners as 3.
void PlatformMobile::OnMissionDone(const std::string& data) {
  const std::optional<int> n = WholeNumber(data);
  if (!n || *n < 1 || *n > 32) {
    // The text comes from outside, so no more than 32 characters of it reach the log.
    engine::Log::Error("PlatformMobile: a social mission outside 1 to 32 is ignored: " + data.substr(0, 32));
    return;
  }
  // Marked before the report and whatever becomes of it: the request gets an empty callback, so a
  // failure does not take the mark back.
  _missions[static_cast<size_t>(*n - 1)] = true;
  if (Vexel::SS) {
    // Without a loaded profile the report carries player id 0.
    const int id = Vexel::GPS ? Vexel::GPS->playerId : 0;
    Vexel::SS->Request(kMissionRequest, {{"id", std::to_string(id)}, {"mission", std::to_string(*n - 1)}},
                       ServerCallback(), false);
  }
  Vexel::SendMonoMessage("OnViralMissionDone", {engine::Value(*n)});
}

// The phone's login adapters have no invitation list.
void PlatformMobile::getFriendsToInvite(FriendCallback cb) {
  // Answered at once with an empty list, so a caller waiting for the callback is not left hanging.
  if (cb) cb({});
}

void PlatformMobile::Invite(const std::string& uid) { engine::Log::Info("PlatformMobile: no invitations on phones: " + uid); }

void PlatformMobile::CMD_adsdebug(const engine::Value&) {
  if (!sdk::ads::Mediation::LaunchTestSuite()) engine::Log::Warning("adsdebug: the advert SDK was not started with its test suite");
}

}  // namespace vexel
