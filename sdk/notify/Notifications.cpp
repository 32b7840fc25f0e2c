/*
 * Records notification requests in one static State and displays nothing: a send appends to a
 * list, a cancel removes from it, and the queries return what is left. A channel must be
 * registered before a send can name it. RequestPermission creates a request shared with the
 * caller, and AnswerPermissionRequest later settles both that request and the overall status.
 */
#include "sdk/notify/Notifications.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace sdk::notify {

namespace {

struct State {
  std::vector<Channel> channels;
  std::vector<Scheduled> scheduled;
  std::vector<int> cancelled;
  int cancelAll = 0;
  int nextId = 1;
  std::optional<Clock::time_point> now;
  PermissionStatus permission = PermissionStatus::NotRequested;
  std::shared_ptr<PermissionRequest> pending;
  int requests = 0;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

// A time set with SetNow stands still until it is set again. Entries are not removed when their
// fire time passes; they stay until cancelled or Reset.
Clock::time_point Notifications::Now() { return S().now ? *S().now : Clock::now(); }

void Notifications::RegisterChannel(const Channel& channel) {
  auto& channels = S().channels;
  auto it = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channel.id; });
  if (it != channels.end()) {
    *it = channel;
  } else {
    channels.push_back(channel);
  }
}

const std::vector<Channel>& Notifications::channels() { return S().channels; }

int Notifications::SendNotification(const Notification& notification, std::string_view channelId) {
  auto& channels = S().channels;
  if (std::none_of(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channelId; })) {
    engine::Log::Error("notifications: no channel '" + std::string(channelId) + "'");
    return -1;
  }
  // Taken only after the channel check, so a refused send uses up no id. Numbering starts at 1 and
  // begins again only with Reset.
  int id = S().nextId++;
  S().scheduled.push_back(Scheduled{id, std::string(channelId), notification});
  return id;
}

void Notifications::CancelNotification(int id) {
  auto& list = S().scheduled;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Scheduled& s) { return s.id == id; }), list.end());
  // Noted even when no scheduled entry has this id. CancelAllNotifications raises its own counter
  // instead and adds no ids here.
  S().cancelled.push_back(id);
}

void Notifications::CancelAllNotifications() {
  S().scheduled.clear();
  ++S().cancelAll;
}

PermissionStatus Notifications::permissionStatus() { return S().permission; }

std::shared_ptr<const PermissionRequest> Notifications::RequestPermission() {
  ++S().requests;
  S().pending = std::make_shared<PermissionRequest>();
  S().permission = PermissionStatus::RequestPending;
  return S().pending;
}

const std::vector<Scheduled>& Notifications::scheduled() { return S().scheduled; }
const std::vector<int>& Notifications::cancelled() { return S().cancelled; }
int Notifications::cancelAllCount() { return S().cancelAll; }
int Notifications::permissionRequests() { return S().requests; }
void Notifications::SetNow(std::optional<Clock::time_point> now) { S().now = now; }
void Notifications::SetPermissionStatus(PermissionStatus status) { S().permission = status; }

void Notifications::AnswerPermissionRequest(PermissionStatus answer) {
  S().permission = answer;
  if (S().pending) {
    // The caller holds the same object, so its handle shows the answer and stays valid after
    // pending is dropped. With nothing pending, only the overall status changes.
    S().pending->status_ = answer;
    S().pending = nullptr;
  }
}

void Notifications::Reset() { S() = State{}; }

}  // namespace sdk::notify
