/*
 * Checks incoming chat events against the protocol's bounds and turns them into typed variants,
 * and builds wire events from the same variants. Decoding uses one Reader per event: its getters
 * return a placeholder for a bad parameter and remember the failure, so a case reads its fields
 * straight through and the verdict falls once, at the end. Encoding checks no bounds. The two
 * directions mirror each other, so a parameter that is conditional in one is conditional in the
 * other.
 */
#include "sdk/chat/ChatProtocol.h"

namespace sdk::chat {

using engine::StringArray;
using engine::Value;
using engine::ValueArray;

bool ValidName(const std::string& name, size_t bound) {
  if (name.empty() || name.size() > bound) return false;
  // The unsigned type matters: UTF-8 bytes from 0x80 up could be negative as plain char and fail
  // the < 0x20 test. As it stands they pass, and the bound counts bytes, not characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool ValidMessage(const Value& message) {
  if (message.IsNull()) return true;
  const auto* parts = message.TryGet<StringArray>();
  if (parts == nullptr || parts->size() > kMaxMessageParts) return false;
  size_t bytes = 0;
  // The limit is on the sum: eight parts of 1024 bytes make exactly 8192 and pass, one byte more
  // fails. An empty array passes with a sum of 0.
  for (const std::string& p : *parts) bytes += p.size();
  return bytes <= kMaxMessageBytes;
}

namespace {

// Refers to the event's parameters without copying them, so a Reader must not outlive the event it
// reads.
struct Reader {
  const realtime::ParameterTable& p;
  std::string* why;
  bool ok = true;

  bool Fail(const std::string& text) {
    // Only the first failure is written, so a later one that follows from it does not hide the
    // cause.
    if (ok && why != nullptr) *why = text;
    ok = false;
    return false;
  }
  std::string Name(uint8_t k, size_t bound) {
    const Value* v = p.Find(k);
    const std::string* s = v != nullptr ? v->AsString() : nullptr;
    if (s == nullptr || !ValidName(*s, bound)) {
      Fail("parameter " + std::to_string(k) + " is no valid name");
      return {};
    }
    return *s;
  }
  StringArray Names(uint8_t k, size_t bound, size_t count, bool allowEmpty) {
    const Value* v = p.Find(k);
    const auto* a = v != nullptr ? v->TryGet<StringArray>() : nullptr;
    if (a == nullptr || a->size() > count || (!allowEmpty && a->empty())) {
      Fail("parameter " + std::to_string(k) + " is no valid name list");
      return {};
    }
    // One bad entry rejects the whole list: dropping just that entry would shift the senders
    // against their messages.
    for (const std::string& s : *a)
      if (!ValidName(s, bound)) {
        Fail("parameter " + std::to_string(k) + " holds an invalid name");
        return {};
      }
    return *a;
  }
  // Both ends are in range: with 0 and 255 as the limits, 255 passes and 256 fails. On failure the
  // result is lo, which means nothing unless ok still holds.
  int Int(uint8_t k, int lo, int hi) {
    const Value* v = p.Find(k);
    const auto* i = v != nullptr ? v->TryGet<int32_t>() : nullptr;
    if (i == nullptr || *i < lo || *i > hi) {
      Fail("parameter " + std::to_string(k) + " is no integer in range");
      return lo;
    }
    return *i;
  }
  bool Bool(uint8_t k) {
    const Value* v = p.Find(k);
    const auto* b = v != nullptr ? v->TryGet<bool>() : nullptr;
    if (b == nullptr) {
      Fail("parameter " + std::to_string(k) + " is no bool");
      return false;
    }
    return *b;
  }
  Value Message(uint8_t k) {
    const Value* v = p.Find(k);
    if (v == nullptr || !ValidMessage(*v)) {
      Fail("parameter " + std::to_string(k) + " is no valid message");
      return {};
    }
    return *v;
  }
};

}  // namespace

std::optional<ChatEvent> DecodeChatEvent(const realtime::EventMessage& event, std::string* why) {
  Reader r{event.Parameters, why};
  std::optional<ChatEvent> out;
  switch (event.Code) {
    case ev::Messages: {
      ChannelMessages m;
      m.channel = r.Name(key::Channel, kMaxChannelName);
      m.senders = r.Names(key::Senders, kMaxUserId, kMaxBatch, true);
      const Value* v = event.Parameters.Find(key::Messages);
      const auto* list = v != nullptr ? v->TryGet<ValueArray>() : nullptr;
      // A bad sender list leaves m.senders empty, so a non-empty message list fails here too, with
      // the first reason kept. The equal sizes also hold the messages to kMaxBatch, which is not
      // checked for them separately.
      if (list == nullptr || list->size() != m.senders.size()) {
        r.Fail("messages do not match the senders");
      } else {
        for (const Value& item : *list)
          if (!ValidMessage(item)) r.Fail("a message is out of bounds");
        m.messages = *list;
      }
      out = std::move(m);
      break;
    }
    case ev::PrivateMessage: {
      PrivateMessage m;
      m.sender = r.Name(key::Sender, kMaxUserId);
      m.message = r.Message(key::Message);
      // This bound has room for two user ids of full length and one byte more: 2 * 64 + 1 = 129.
      m.channel = r.Name(key::Channel, 2 * kMaxUserId + 1);
      out = std::move(m);
      break;
    }
    case ev::StatusUpdate: {
      StatusUpdate s;
      s.user = r.Name(key::Sender, kMaxUserId);
      s.status = r.Int(key::Status, 0, 255);
      s.gotMessage = r.Bool(key::GotStatusMessage);
      // The message is looked up only under the flag. If the flag itself was unreadable, Bool gave
      // false and the failure is already recorded.
      if (s.gotMessage) s.message = r.Message(key::StatusMessage);
      out = std::move(s);
      break;
    }
    case ev::Subscribe: {
      Subscribed s;
      s.channel = r.Name(key::Channel, kMaxChannelName);
      s.result = r.Bool(key::Result);
      s.publishSubscribers = r.Bool(key::PublishSubscribers);
      s.maxSubscribers = r.Int(key::MaxSubscribers, 0, 1 << 20);
      // The list is required just when both flags are set, though it may be empty. EncodeChatEvent
      // writes it under the same condition, so the two must change together.
      if (s.publishSubscribers && s.result) s.subscribers = r.Names(key::Users, kMaxUserId, kMaxSubscribers, true);
      out = std::move(s);
      break;
    }
    case ev::Unsubscribe:
      out = Unsubscribed{r.Name(key::Channel, kMaxChannelName)};
      break;
    case ev::UserSubscribed:
    case ev::UserUnsubscribed: {
      UserSubscription u;
      u.channel = r.Name(key::Channel, kMaxChannelName);
      u.user = r.Name(key::Sender, kMaxUserId);
      // Both codes carry the same parameters; the code alone tells joining from leaving.
      u.subscribed = event.Code == ev::UserSubscribed;
      out = std::move(u);
      break;
    }
    default:
      r.Fail("unknown event " + std::to_string(event.Code));
  }
  // By now out is filled even if a getter failed, so without this check placeholders would reach
  // the caller as data.
  if (!r.ok) return std::nullopt;
  return out;
}

realtime::EventMessage EncodeChatEvent(const ChatEvent& event) {
  realtime::EventMessage e;
  auto& p = e.Parameters;
  if (const auto* m = std::get_if<ChannelMessages>(&event)) {
    e.Code = ev::Messages;
    p.Set(key::Channel, Value(m->channel));
    p.Set(key::Senders, Value(m->senders));
    p.Set(key::Messages, Value(m->messages));
  } else if (const auto* m = std::get_if<PrivateMessage>(&event)) {
    e.Code = ev::PrivateMessage;
    p.Set(key::Sender, Value(m->sender));
    p.Set(key::Message, m->message);
    p.Set(key::Channel, Value(m->channel));
  } else if (const auto* s = std::get_if<StatusUpdate>(&event)) {
    e.Code = ev::StatusUpdate;
    p.Set(key::Sender, Value(s->user));
    // The cast pins the type to the int32_t that Reader::Int asks for when the event is decoded.
    p.Set(key::Status, Value(int32_t(s->status)));
    p.Set(key::GotStatusMessage, Value(s->gotMessage));
    if (s->gotMessage) p.Set(key::StatusMessage, s->message);
  } else if (const auto* s = std::get_if<Subscribed>(&event)) {
    e.Code = ev::Subscribe;
    p.Set(key::Channel, Value(s->channel));
    p.Set(key::Result, Value(s->result));
    p.Set(key::PublishSubscribers, Value(s->publishSubscribers));
    p.Set(key::MaxSubscribers, Value(int32_t(s->maxSubscribers)));
    if (s->publishSubscribers && s->result) p.Set(key::Users, Value(s->subscribers));
  } else if (const auto* u = std::get_if<Unsubscribed>(&event)) {
    e.Code = ev::Unsubscribe;
    p.Set(key::Channel, Value(u->channel));
  } else if (const auto* u = std::get_if<UserSubscription>(&event)) {
    e.Code = u->subscribed ? ev::UserSubscribed : ev::UserUnsubscribed;
    p.Set(key::Channel, Value(u->channel));
    p.Set(key::Sender, Value(u->user));
  }
  return e;
}

}  // namespace sdk::chat
