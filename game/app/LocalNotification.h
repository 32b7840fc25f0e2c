#pragma once
// Local notifications on the app's one channel "zenthar_retention" (registered
// at the first scheduling), cancels, and the permission to post. Only the
// title, the text and the fire time are set; the other arguments are taken
// and ignored. Main thread only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"

namespace vexel {

class LocalNotification {
 public:
  using Delay = std::chrono::duration<double>;  // a time span, in seconds

  // Absent until the first notification is scheduled.
  static std::optional<std::string> chanId;

  // The delay is cut to whole seconds. Returns the id the service gives.
  static int SendNotification(Delay delay, std::string_view title, std::string_view message, engine::Color32 colour,
                              bool sound = true, bool vibrate = true, bool lights = true,
                              std::string_view bigIcon = "");
  static int SendNotification(int id, Delay delay, std::string_view title, std::string_view message,
                              engine::Color32 colour, bool sound = true, bool vibrate = true, bool lights = true,
                              std::string_view bigIcon = "");
  static int SendNotification(int id, int64_t delayMs, std::string_view title, std::string_view message,
                              engine::Color32 colour, bool sound = true, bool vibrate = true, bool lights = true,
                              std::string_view bigIcon = "");

  static void CancelNotification(int id);
  static void CancelAllLocalNotifications();

  // Asks for the permission when it was never asked (or is pending) and
  // waits, a frame at a time, for the answer.
  static engine::Routine RequestNotificationPermission();

  // Whole seconds of `delay` (toward zero) × 1000 as a 32-bit product.
  static int32_t ToMilliseconds(Delay delay);
};

}  // namespace vexel
