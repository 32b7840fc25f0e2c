/*
 * Counts down in days, hours and minutes to a stored reset moment. That moment starts as the local
 * time at Awake, so the label reads zero until an answer brings a readable "reset" text. Enabling
 * and invalidating both run the Top10Tab step first and redraw the timer after it; onCustomData
 * stores the moment without redrawing.
 */
#include "game/social/ratings/TopPlayersTab.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/MessagesTable.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"

namespace vexel {


std::chrono::local_seconds TopPlayersTab::LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::chrono::local_seconds{std::chrono::seconds(t)};
  // tm counts years from 1900 and months from 0, hence the two corrections.
  const std::chrono::year_month_day day{std::chrono::year(local.tm_year + 1900), std::chrono::month(local.tm_mon + 1),
                                        std::chrono::day(local.tm_mday)};
  return std::chrono::local_days(day) + std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
         std::chrono::seconds(local.tm_sec);
}

void TopPlayersTab::Awake() { _reset = now(); }

void TopPlayersTab::OnEnable() {
  Top10Tab::OnEnable();
  UpdateTimer();
}

void TopPlayersTab::onCustomData(const nlohmann::json& answer) {
  const auto it = answer.find("reset");
  if (it == answer.end() || !it->is_string()) return;
  const ServerScript* ss = Vexel::SS.get();
  // A text that can't be parsed, or an absent ServerScript, leaves the earlier moment in place.
  if (const auto when = ss ? ss->ParseServerTimezone(it->get<std::string>()) : std::nullopt) _reset = *when;
}

void TopPlayersTab::Invalidate() {
  Top10Tab::Invalidate();
  UpdateTimer();
}

void TopPlayersTab::UpdateTimer() {
  if (!timerLabel) return;
  const auto left = _reset > now() ? _reset - now() : std::chrono::seconds(0);
  const auto days = std::chrono::floor<std::chrono::days>(left);
  // With 200000 s left, days is 2 (172800 s), hours 7 (25200 s of the remaining 27200) and minutes
  // 33; the last 20 s are dropped.
  const auto hours = std::chrono::floor<std::chrono::hours>(left - days);
  const auto minutes = std::chrono::floor<std::chrono::minutes>(left - days - hours);
  timerLabel->set_text(Localize::Format("ui_timerformatdays", static_cast<int>(days.count()),
                                        static_cast<int>(hours.count()), static_cast<int>(minutes.count())));
}

}  // namespace vexel
