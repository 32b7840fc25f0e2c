#pragma once
// Stand-in for the phone's local-notification service: channels, notifications
// scheduled for a time on a channel, cancels, and the permission to post. It
// records what it was asked; tests fix its clock and answer the permission
// request in the user's place. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::notify {

// The service's values.
inline constexpr int kImportanceHigh = 4;
inline constexpr int kLockScreenPrivate = 0;

struct Channel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  std::string group;
  bool canBypassDnd = false;
  bool canShowBadge = true;
  bool enableLights = false;
  bool enableVibration = true;
  std::vector<int64_t> vibrationPattern;
  int lockScreenVisibility = 1;
};

using Clock = std::chrono::system_clock;  // the device's local clock

// What the caller sets; every other property keeps the service's default.
struct Notification {
  std::string title;
  std::string text;
  Clock::time_point fireTime;
};

struct Scheduled {
  int id = 0;
  std::string channel;
  Notification notification;
};

enum class PermissionStatus { NotRequested, Allowed, Denied, RequestPending, DeniedDontAskAgain, BlockedForApp };

class PermissionRequest {
 public:
  PermissionStatus status() const { return status_; }

 private:
  friend class Notifications;
  PermissionStatus status_ = PermissionStatus::RequestPending;
};

class Notifications {
 public:
  static Clock::time_point Now();

  // A second registration of an id replaces the first.
  static void RegisterChannel(const Channel& channel);
  static const std::vector<Channel>& channels();
  // The id the service gives it; -1 (logged) on an unregistered channel.
  static int SendNotification(const Notification& notification, std::string_view channelId);
  // Scheduled or shown.
  static void CancelNotification(int id);
  static void CancelAllNotifications();

  static PermissionStatus permissionStatus();
  // Asks the user; the request stays pending until answered.
  static std::shared_ptr<const PermissionRequest> RequestPermission();

  // For tests.
  static const std::vector<Scheduled>& scheduled();
  static const std::vector<int>& cancelled();
  static int cancelAllCount();
  static int permissionRequests();
  static void SetNow(std::optional<Clock::time_point> now);  // nullopt: the real clock
  static void SetPermissionStatus(PermissionStatus status);
  // The user's answer to the pending request; it becomes the status.
  static void AnswerPermissionRequest(PermissionStatus answer);
  static void Reset();
};

}  // namespace sdk::notify
