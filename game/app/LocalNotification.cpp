/*
 * Schedules and cancels local notifications through the notification service, and asks for the
 * permission to post as a routine. The two overloads that take a Delay convert it with
 * ToMilliseconds and pass on to the one in milliseconds, which does the scheduling. The shared
 * chanId doubles as the mark that the channel is registered: the first scheduling sets it and
 * registers, later ones only reuse it. Scheduling does not look at the permission, so a caller
 * that depends on it runs RequestNotificationPermission separately.
 */
#include "game/app/LocalNotification.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "sdk/notify/Notifications.h"

namespace vexel {

using sdk::notify::Notifications;
using sdk::notify::PermissionStatus;

std::optional<std::string> LocalNotification::chanId;

// 90.7 is cut to 90 and gives 90000; -1.5 is cut to -1 and gives -1000. NaN fails the first
// comparison and is pinned to the lower limit, whose product with 1000 wraps to 0.
int32_t LocalNotification::ToMilliseconds(Delay delay) {
  double seconds = std::trunc(delay.count());
  // Out of the 32-bit range (or NaN) the conversion has no meaning; pin it.
  if (!(seconds > std::numeric_limits<int32_t>::min())) seconds = std::numeric_limits<int32_t>::min();
  if (seconds > std::numeric_limits<int32_t>::max()) seconds = std::numeric_limits<int32_t>::max();
  // A 32-bit product that wraps, as the service's caller computes it.
  uint32_t product = static_cast<uint32_t>(static_cast<int32_t>(seconds)) * 1000u;
  return static_cast<int32_t>(product);
}

int LocalNotification::SendNotification(Delay delay, std::string_view title, std::string_view message,
                                        engine::Color32 colour, bool sound, bool vibrate, bool lights,
                                        std::string_view bigIcon) {
  // The int32_t result selects the int64_t overload, because a number does not turn into a Delay
  // implicitly.
  return SendNotification(0, ToMilliseconds(delay), title, message, colour, sound, vibrate, lights, bigIcon);
}

int LocalNotification::SendNotification(int id, Delay delay, std::string_view title, std::string_view message,
                                        engine::Color32 colour, bool sound, bool vibrate, bool lights,
                                        std::string_view bigIcon) {
  return SendNotification(id, ToMilliseconds(delay), title, message, colour, sound, vibrate, lights, bigIcon);
}

int LocalNotification::SendNotification(int /*id*/, int64_t delayMs, std::string_view title, std::string_view message,
                                        engine::Color32 /*colour*/, bool /*sound*/, bool /*vibrate*/, bool /*lights*/,
                                        std::string_view /*bigIcon*/) {
  if (!chanId) {
    chanId = "zenthar_retention";
    sdk::notify::Channel channel;
    channel.id = *chanId;
    channel.name = "Zenthar Info";
    channel.description = "Generic notifications";
    channel.importance = sdk::notify::kImportanceHigh;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = sdk::notify::kLockScreenPrivate;
    Notifications::RegisterChannel(channel);
  }
  sdk::notify::Notification notification;
  notification.title = std::string(title);
  notification.text = std::string(message);
  // A zero or negative delayMs gives a fire time of now or earlier, handed to the service as it
  // stands.
  notification.fireTime = Notifications::Now() + std::chrono::milliseconds(delayMs);
  return Notifications::SendNotification(notification, *chanId);
}

void LocalNotification::CancelNotification(int id) { Notifications::CancelNotification(id); }

void LocalNotification::CancelAllLocalNotifications() { Notifications::CancelAllNotifications(); }

engine::Routine LocalNotification::RequestNotificationPermission() {
  switch (Notifications::permissionStatus()) {
    case PermissionStatus::NotRequested:
    case PermissionStatus::RequestPending:
      break;
    case PermissionStatus::Allowed:
      engine::Log::Info("Notification permission already granted.");
      co_return;
    case PermissionStatus::Denied:
      engine::Log::Info("Notification permission permanently denied. User must go to app settings.");
      co_return;
    // The remaining statuses end the routine without a request and without a log line.
    default:
      co_return;
  }
  // A status that is already pending comes here too. From here on the request object is polled,
  // not the service-wide status.
  auto request = Notifications::RequestPermission();
  while (request->status() == PermissionStatus::RequestPending) co_await engine::NextFrame();
  engine::Log::Info(request->status() == PermissionStatus::Allowed ? "Notification permission granted!"
                                                                   : "Notification permission denied.");
}

}  // namespace vexel
