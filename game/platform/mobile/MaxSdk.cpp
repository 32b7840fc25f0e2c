/*
 * Plays the rewarded advert from a banner address fetched over HTTP and keeps count of the shows.
 * InitializeSdk starts PictureAddress on the app root and raises the initialized event at once,
 * without waiting for the answer. ReadBannerAnswer decides whether the answered address is kept;
 * ShowRewardedAd then passes it to the showBanner hook. A show writes the day's count to the
 * preferences and the next allowed time to memory, and IsRewardedAdReady reads both back. Callers
 * ask for readiness first, because showing does not apply the limits itself.
 */
#include "game/platform/mobile/MaxSdk.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"

namespace vexel {

namespace {

std::vector<std::pair<int, MaxSdkCallbacks::InitHandler>>& InitHandlers() {
  static std::vector<std::pair<int, MaxSdkCallbacks::InitHandler>> handlers;
  return handlers;
}
std::vector<std::pair<int, MaxSdkCallbacks::RewardHandler>>& RewardHandlers() {
  static std::vector<std::pair<int, MaxSdkCallbacks::RewardHandler>> handlers;
  return handlers;
}
// One counter serves both handler lists, so an id is unique across them. It starts at 1 and Reset
// does not rewind it, so an old id cannot remove a newer handler.
int lastHandler = 0;

// True while a banner request is under way, so that repeated InitializeSdk calls do not start a
// second one.
bool pictureRequested = false;

// "scheme://host[:port]" in lower case; none when `url` has no such start.
std::optional<std::string> Origin(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return std::nullopt;
  size_t end = url.find_first_of("/?#", scheme + 3);
  if (end == std::string_view::npos) end = url.size();
  if (end == scheme + 3) return std::nullopt;
  std::string origin(url.substr(0, end));
  for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (origin.find('@') != std::string::npos) return std::nullopt;  // no credentials in a picture address
  return origin;
}

// "yyyy-MM-dd" as a comparable day number; none when it is not such a date.
std::optional<int> DayOf(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (date[i] < '0' || date[i] > '9') return std::nullopt;
  const auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (date[i] - '0');
    return v;
  };
  // The digits are packed so that numeric order is date order: "2024-03-09" becomes 20240309. It
  // is not a count of days, so differences between two values mean nothing.
  return num(0, 4) * 10000 + num(5, 2) * 100 + num(8, 2);
}

// The stored "D;N": its date and count (count none when unreadable).
struct DailyCount {
  std::string date;
  std::optional<int> count;
};

DailyCount ReadDaily() {
  const std::string stored = engine::Prefs::GetString(MaxSdk::REWARDED_ADD_DAILY_COUNT);
  const size_t cut = stored.find(';');
  DailyCount out;
  // Without a semicolon the cut is npos, so the whole text becomes the date and the count stays
  // none.
  out.date = stored.substr(0, cut);
  if (cut != std::string::npos) {
    const std::string text = stored.substr(cut + 1);
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number must fill the rest of the text: "2x", an empty count and one too large for an int
    // are all left as none.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) out.count = n;
  }
  return out;
}

// The stored date is an earlier day than today (an unreadable one counts as earlier).
bool EarlierDay(const std::string& date, const std::string& today) {
  const auto stored = DayOf(date), now = DayOf(today);
  if (!stored || !now) return true;
  // A stored date after today is not earlier, so turning the clock back does not start a new
  // count.
  return *now > *stored;
}

}  // namespace

int MaxSdkCallbacks::add_OnSdkInitializedEvent(InitHandler handler) {
  InitHandlers().emplace_back(++lastHandler, std::move(handler));
  return lastHandler;
}
void MaxSdkCallbacks::remove_OnSdkInitializedEvent(int id) {
  std::erase_if(InitHandlers(), [id](const auto& h) { return h.first == id; });
}
int MaxSdkCallbacks::add_OnAdReceivedRewardEvent(RewardHandler handler) {
  RewardHandlers().emplace_back(++lastHandler, std::move(handler));
  return lastHandler;
}
void MaxSdkCallbacks::remove_OnAdReceivedRewardEvent(int id) {
  std::erase_if(RewardHandlers(), [id](const auto& h) { return h.first == id; });
}

void MaxSdkCallbacks::ForwardEvent(std::string_view eventName) {
  if (eventName == "OnSdkInitializedEvent") {
    // The handlers are called from a copy, so one may subscribe or unsubscribe during the event
    // without disturbing the loop. A change made then takes effect from the next event.
    const auto handlers = InitHandlers();
    for (const auto& [id, handler] : handlers)
      if (handler) handler(nullptr);
  } else if (eventName == "OnAdReceivedRewardEvent") {
    const auto handlers = RewardHandlers();
    for (const auto& [id, handler] : handlers)
      if (handler) handler(nullptr, MaxSdkBase::Reward{}, nullptr);
  }
}

void MaxSdkCallbacks::Reset() {
  InitHandlers().clear();
  RewardHandlers().clear();
}

void MaxSdk::InitializeSdk() {
  // Once an address is held it is not fetched again. After a failed or refused answer both
  // conditions hold once more, so the next call retries.
  if (!_advertisementImageURL && !pictureRequested) {
    if (ObjectsHolderScript* root = Vexel::OH.get()) {
      pictureRequested = true;
      root->StartRoutine(PictureAddress());
    } else {
      engine::Log::Error("MaxSdk: no app root to fetch the banner on");
    }
  }
  MaxSdkCallbacks::ForwardEvent("OnSdkInitializedEvent");
}

engine::Routine MaxSdk::PictureAddress() {
  std::shared_ptr<engine::HttpRequest> request = engine::Http::Instance().Get(promotionService + "/banner", 30);
  // The coroutine's shared pointer keeps the request alive across the wait, which is why the
  // condition can hold a plain pointer.
  engine::HttpRequest* r = request.get();
  co_await engine::WaitUntil([r] { return r->isDone(); });
  // Cleared before the error check, so that a failed request does not block later attempts.
  pictureRequested = false;
  if (!request->error().empty()) {
    engine::Log::Error("MaxSdk: " + request->error());
    co_return;
  }
  _advertisementImageURL = ReadBannerAnswer(request->text(), promotionService);
}

std::optional<std::string> MaxSdk::ReadBannerAnswer(std::string_view body, std::string_view service) {
  const auto answer = nlohmann::json::parse(body, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object and is refused here too.
  // The key is checked before it is read, because reading a missing key of a const object is
  // undefined.
  if (!answer.is_object() || !answer.contains("img") || !answer["img"].is_string()) {
    engine::Log::Error("MaxSdk: the banner answer has no picture address");
    return std::nullopt;
  }
  const std::string img = answer["img"].get<std::string>();
  const auto own = Origin(service);
  const auto origin = Origin(img);
  const bool printable = std::all_of(img.begin(), img.end(), [](char c) {
    return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f;
  });
  // Only the service's own pictures: nothing a tampered answer could point elsewhere.
  if (img.size() > kMaxImageUrl || !printable || !own || !origin || *own != *origin) {
    engine::Log::Error("MaxSdk: the banner's picture address is refused");
    return std::nullopt;
  }
  return img;
}

std::string MaxSdk::Today() {
  // Before the back end told its time, the device's clock stands in.
  const ServerScript* ss = Vexel::SS.get();
  const auto now = ss && ss->_lastServerUnixTime > 0
                       ? ss->getUTC()
                       : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(now)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

bool MaxSdk::IsRewardedAdReady(const std::string&) {
  // The cooldown is tested first, then the day's count: today's "1" is ready, today's "2" is not.
  // An unreadable count of today is taken as 0 here.
  if (_nextRewardShowTime > engine::Time::time()) return false;
  if (!engine::Prefs::HasKey(REWARDED_ADD_DAILY_COUNT)) return true;
  const DailyCount stored = ReadDaily();
  return EarlierDay(stored.date, Today()) || stored.count.value_or(0) < 2;
}

void MaxSdk::ShowRewardedAd(const std::string&) {
  if (!_advertisementImageURL) {
    engine::Log::Error("Rewarded ad error: ads image url is not loaded");
    return;
  }
  if (!showBanner) {
    engine::Log::MissingHook("MaxSdk", "showBanner");
    return;
  }
  // The link keeps the service's scheme: the URL opener takes web addresses only.
  showBanner(*_advertisementImageURL, promotionService + "/banner?click=true");
  // The count is written after the banner hook has been called, so the early returns above use up
  // neither a show nor the cooldown.
  const std::string today = Today();
  int count = 1;
  if (engine::Prefs::HasKey(REWARDED_ADD_DAILY_COUNT)) {
    const DailyCount stored = ReadDaily();
    // A new day counts from one again.
    if (!EarlierDay(stored.date, today)) count = stored.count.value_or(1) + 1;
  }
  // With "2" stored for today this writes "3"; with a date of yesterday it writes "1" under
  // today's date.
  engine::Prefs::SetString(REWARDED_ADD_DAILY_COUNT, today + ";" + std::to_string(count));
  _nextRewardShowTime = engine::Time::time() + 60;
}

// The stored daily count, the service setting and the event handlers are left as they are; the
// handlers have their own Reset.
void MaxSdk::Reset() {
  _advertisementImageURL.reset();
  _nextRewardShowTime = 0;
  pictureRequested = false;
  showBanner = nullptr;
}

}  // namespace vexel
