#pragma once
// The one place where messages from other players are checked. Every handler
// of an event, RPC or property write is registered with its sender rule and
// the bounds of its arguments; the dispatcher checks both before the handler
// runs, so a handler never has to remember. The sender is always the actor
// number the server stamped on the message, never an id inside it.
//
// A refused message is dropped with a warning (one per sender and kind of
// message every 10 s), gets no reply and changes no state. Local calls (our
// own messages, the offline loop-back) pass the sender rules by construction;
// the argument bounds still apply.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value/Hashtable.h"

namespace vexel {

class NetworkingPeerBase;

struct MessageContext {
  NetworkingPeerBase& peer;
  int32_t sender = 0;       // stamped by the server; 0 is the service itself
  bool local = false;       // a local call or loop-back
  int32_t viewId = 0;       // the view the message is for, when it has one
  int32_t targetActor = 0;  // property writes: the actor written, 0 for the room
  // Property writes: the whole change the checked key came with.
  const engine::Hashtable* changes = nullptr;
  // Property writes: the key being checked.
  const engine::Value* key = nullptr;
};

// Who may send a message.
class SenderRule {
 public:
  using Check = std::function<bool(const MessageContext&)>;
  SenderRule(std::string name, Check check) : name_(std::move(name)), check_(std::move(check)) {}

  static SenderRule Anyone();
  // The service (sender 0): join answers, server events.
  static SenderRule Service();
  // A present, active actor of the room (`mem`).
  static SenderRule Member();
  // The room's master client now (`M`).
  static SenderRule Master();
  // The owner of the context's view; the master for a scene view or a view
  // whose owner has left (`own(V)`).
  static SenderRule ViewOwner();
  // The actor whose properties are written.
  static SenderRule TargetIsSender();
  // Messages nothing in the game sends: always dropped, local ones too.
  static SenderRule Never();

  SenderRule operator||(const SenderRule& other) const;
  bool Admits(const MessageContext& ctx) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Check check_;
  bool never_ = false;
};

// The bounds of one argument: its exact kind (nothing is cast) and range.
class ArgRule {
 public:
  using Check = std::function<bool(const engine::Value&, const MessageContext&)>;

  static ArgRule Any();
  static ArgRule Of(engine::ValueType type);
  static ArgRule Bool();
  static ArgRule Byte(int64_t min = 0, int64_t max = 255);
  static ArgRule Short(int64_t min = INT16_MIN, int64_t max = INT16_MAX);
  static ArgRule Int(int64_t min = INT32_MIN, int64_t max = INT32_MAX);
  // Finite and within [min, max].
  static ArgRule Float(double min, double max);
  // At most `maxUnits` UTF-16 units.
  static ArgRule Text(size_t maxUnits);
  // An array of that kind with at most `maxCount` entries.
  static ArgRule Array(engine::ValueType type, size_t maxCount);
  // A table whose listed keys have these bounds; unlisted keys are refused
  // unless `allowOthers`.
  struct Key {
    engine::Value key;
    std::shared_ptr<const ArgRule> rule;
    bool required = false;
  };
  static ArgRule Table(std::vector<Key> keys, bool allowOthers = false);
  static Key Required(engine::Value key, ArgRule rule);
  static Key Optional(engine::Value key, ArgRule rule);
  // A check of its own, named for the log.
  static ArgRule Where(std::string what, Check check);

  // Null is accepted as well.
  ArgRule Nullable() const;
  // Both this and `extra` must hold.
  ArgRule And(std::string what, Check extra) const;

  // Empty when the value passes, else why not.
  std::string Violation(const engine::Value& value, const MessageContext& ctx) const;

 private:
  std::vector<std::function<std::string(const engine::Value&, const MessageContext&)>> checks_;
  bool nullable_ = false;
};

enum class PropertyTarget { Player, Room };

class PeerMessages {
 public:
  using EventHandler = std::function<void(const MessageContext&, const engine::Value& content)>;

  // A later registration of the same code or key replaces the earlier one.
  static void RegisterEvent(uint8_t code, SenderRule sender, ArgRule content, EventHandler handler);
  static void RegisterProperty(PropertyTarget target, engine::Value key, SenderRule sender, ArgRule value);
  // The rule of every text key that begins with `prefix` and has no rule of its own.
  static void RegisterPropertyPrefix(PropertyTarget target, std::string prefix, SenderRule sender, ArgRule value);
  static bool HasEvent(uint8_t code);

  // Checks the event against its registration and runs the handler. False
  // when refused or when nothing is registered for the code.
  static bool DispatchEvent(uint8_t code, const engine::Value& content, const MessageContext& ctx);
  // Drops (with a logged warning) every entry of `changes` whose key's rule
  // refuses the write; keys without a rule of their own take the target's
  // default (players: only their own; room: any member).
  static void FilterProperties(PropertyTarget target, engine::Hashtable& changes, const MessageContext& ctx);
  // The check of a handler registered elsewhere (an RPC method): sender rule,
  // then each argument that has a rule, in order (the caller has matched the
  // kinds of all of them). Logs and answers false on a refusal.
  static bool Admit(std::string_view what, const SenderRule& sender, const std::vector<ArgRule>& args,
                    const engine::ValueArray& values, const MessageContext& ctx);
  // Kinds of message limited per sender and second.
  enum class Rate { Instantiation, RoutineRpc, GameParamsRequest };
  // Counts one message; false (refused and logged) beyond `perSecond`.
  static bool WithinRate(const MessageContext& ctx, Rate kind, int perSecond, std::string_view what);
  // Logs a refusal, at most once per sender and kind of message every 10 s.
  static void Refuse(const MessageContext& ctx, std::string_view what, std::string_view reason);
};

// Per-peer memory of recent refusal warnings.
class RefusalLog {
 public:
  // True when a warning for (sender, what) may be written now.
  bool ShouldLog(int32_t sender, std::string_view what);
  // Messages refused so far, logged or not.
  int64_t refused() const { return refused_; }

 private:
  int64_t refused_ = 0;
  struct Entry {
    int32_t sender;
    std::string what;
    double at;
  };
  std::vector<Entry> entries_;
};

}  // namespace vexel
