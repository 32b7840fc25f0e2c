#pragma once
// The chat protocol on the realtime wire: operation, event and parameter codes,
// the bounds both ends enforce, and the decoding of what the server sends.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/value/Value.h"
#include "sdk/realtime/wire/Messages.h"

namespace sdk::chat {

namespace op {
constexpr uint8_t Subscribe = 0, Unsubscribe = 1, Publish = 2, SendPrivate = 3, AddFriends = 4, RemoveFriends = 5,
                  UpdateStatus = 6, Authenticate = 230;
}
namespace ev {
constexpr uint8_t Messages = 0, PrivateMessage = 2, StatusUpdate = 4, Subscribe = 5, Unsubscribe = 6,
                  UserSubscribed = 8, UserUnsubscribed = 9;
}
namespace key {
constexpr uint8_t Channels = 0, Channel = 1, Messages = 2, Message = 3, Senders = 4, Sender = 5, Users = 6,
                  Result = 7, History = 8, LastId = 9, MaxSubscribers = 10, PublishSubscribers = 11, Status = 12,
                  StatusMessage = 13, GotStatusMessage = 14, Friends = 15, Target = 16, Region = 210,
                  AuthParams = 216, AuthType = 217, AppVersion = 220, AppId = 224, UserId = 225;
}
namespace rc {
constexpr int16_t Ok = 0, NotAllowed = -3, InvalidAuthentication = 32767, CustomAuthFailed = 32755;
}

constexpr size_t kMaxChannelsPerOp = 16;
constexpr size_t kMaxChannelName = 128;  // bytes
constexpr size_t kMaxUserId = 64;        // bytes
constexpr size_t kMaxMessageParts = 8;
constexpr size_t kMaxMessageBytes = 8192;  // every part together
constexpr int kMaxHistory = 100;
constexpr size_t kMaxFriends = 1024;
constexpr size_t kMaxSubscribers = 1000;  // a subscriber list in one event
constexpr size_t kMaxBatch = 100;         // messages in one event

// A chat message: null, or a text array within the bounds above.
bool ValidMessage(const engine::Value& message);
// A user id or channel name: non-empty, within its bound, no control characters.
bool ValidName(const std::string& name, size_t bound);

struct ChannelMessages {
  std::string channel;
  engine::StringArray senders;
  engine::ValueArray messages;
};
struct PrivateMessage {
  std::string sender;
  engine::Value message;
  std::string channel;
};
struct StatusUpdate {
  std::string user;
  int status = 0;
  bool gotMessage = false;
  engine::Value message;
};
struct Subscribed {
  std::string channel;
  bool result = false;
  bool publishSubscribers = false;
  int maxSubscribers = 0;
  engine::StringArray subscribers;  // with publishSubscribers
};
struct Unsubscribed {
  std::string channel;
};
struct UserSubscription {
  std::string channel;
  std::string user;
  bool subscribed = false;
};
using ChatEvent = std::variant<ChannelMessages, PrivateMessage, StatusUpdate, Subscribed, Unsubscribed, UserSubscription>;

// nullopt (reason in `why`) for an event of an unknown code or with a missing,
// mistyped or oversized parameter.
std::optional<ChatEvent> DecodeChatEvent(const realtime::EventMessage& event, std::string* why = nullptr);
realtime::EventMessage EncodeChatEvent(const ChatEvent& event);

}  // namespace sdk::chat
