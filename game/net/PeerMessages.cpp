/*
 * Checks what other players send before it can change state. Rules are small closures: a sender
 * rule judges who wrote, an argument rule runs a list of checks and returns the first complaint as
 * text. Registrations store these pairs in one process-wide table guarded by a mutex. Events and
 * property writes look up their pair there, while calls registered elsewhere bring their own
 * rules. A refusal goes through one logging function, which asks the peer's refusal memory whether
 * a line is due.
 */
#include "game/net/PeerMessages.h"

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "game/net/NetTypes.h"
#include "game/net/NetworkingPeerBase.h"

namespace vexel {

using engine::Value;
using engine::ValueType;

// ---------------------------------------------------------------- sender rules

SenderRule SenderRule::Anyone() {
  return {"anyone", [](const MessageContext&) { return true; }};
}
SenderRule SenderRule::Service() {
  return {"the service", [](const MessageContext& c) { return c.sender == 0; }};
}
SenderRule SenderRule::Member() {
  return {"a member", [](const MessageContext& c) { return c.peer.IsActiveMember(c.sender); }};
}
SenderRule SenderRule::Master() {
  // The zero test keeps the service from passing as master should the room's master id read 0;
  // rules that want both say so with `||`.
  return {"the master client",
          [](const MessageContext& c) { return c.sender != 0 && c.peer.mMasterClientId() == c.sender; }};
}
SenderRule SenderRule::ViewOwner() {
  return {"the view's owner",
          [](const MessageContext& c) { return c.sender != 0 && c.peer.ViewController(c.viewId) == c.sender; }};
}
SenderRule SenderRule::TargetIsSender() {
  // Room writes carry target 0, so without the zero test a message from sender 0 would count as
  // writing its own properties.
  return {"the player itself", [](const MessageContext& c) { return c.sender != 0 && c.sender == c.targetActor; }};
}
SenderRule SenderRule::Never() {
  SenderRule rule{"nobody", [](const MessageContext&) { return false; }};
  // A check that answers false is not enough, because local calls skip the check; this flag is
  // what stops them too.
  rule.never_ = true;
  return rule;
}

SenderRule SenderRule::operator||(const SenderRule& other) const {
  // The checks are copied into the closure, so the result outlives both operands. The never flag
  // is not carried over: `Never() || Member()` admits members and also local calls.
  Check a = check_, b = other.check_;
  return {name_ + " or " + other.name_, [a, b](const MessageContext& c) { return a(c) || b(c); }};
}

bool SenderRule::Admits(const MessageContext& ctx) const {
  // Must come before the local shortcut, or a local call would pass a rule meant to drop
  // everything.
  if (never_) return false;
  return ctx.local || check_(ctx);
}

// ---------------------------------------------------------------- argument rules

namespace {

std::string Expect(ValueType want, const Value& v) {
  // Kinds must match exactly. A short holding 1 is refused where an int is wanted, even though the
  // number would fit.
  if (v.type() == want) return {};
  return std::string("expected ") + engine::TypeName(want) + ", got " + engine::TypeName(v.type());
}

bool InRange(const Value& v, int64_t min, int64_t max) {
  auto n = v.AsInteger();
  return n && *n >= min && *n <= max;
}

// Counts entries for size bounds. Kinds not listed count as 0, so the exact kind has to be checked
// before this number means anything.
size_t ArrayCount(const Value& v) {
  switch (v.type()) {
    case ValueType::ByteArray:
      return v.TryGet<engine::ByteArray>()->size();
    case ValueType::BoolArray:
      return v.TryGet<engine::BoolArray>()->size();
    case ValueType::ShortArray:
      return v.TryGet<engine::ShortArray>()->size();
    case ValueType::IntArray:
      return v.TryGet<engine::IntArray>()->size();
    case ValueType::LongArray:
      return v.TryGet<engine::LongArray>()->size();
    case ValueType::FloatArray:
      return v.TryGet<engine::FloatArray>()->size();
    case ValueType::DoubleArray:
      return v.TryGet<engine::DoubleArray>()->size();
    case ValueType::StringArray:
      return v.TryGet<engine::StringArray>()->size();
    case ValueType::ValueArray:
      return v.TryGet<engine::ValueArray>()->size();
    case ValueType::Hashtable:
      return v.TryGet<engine::Hashtable>()->size();
    default:
      return 0;
  }
}

}  // namespace

ArgRule ArgRule::Any() { return {}; }

ArgRule ArgRule::Where(std::string what, Check check) {
  ArgRule rule;
  rule.checks_.push_back([what = std::move(what), check = std::move(check)](const Value& v, const MessageContext& c) {
    // `what` is read after "not", so phrase it as the condition that should hold: "at most 32
    // characters" gives "not at most 32 characters: ...". The value's text may be long here; it is
    // cut when the refusal is logged.
    return check(v, c) ? std::string() : "not " + what + ": " + v.ToString();
  });
  return rule;
}

ArgRule ArgRule::Of(ValueType type) {
  ArgRule rule;
  rule.checks_.push_back([type](const Value& v, const MessageContext&) { return Expect(type, v); });
  return rule;
}

ArgRule ArgRule::Bool() { return Of(ValueType::Bool); }

namespace {
ArgRule Integer(ValueType type, int64_t min, int64_t max) {
  // The kind check goes first, the range second. Int(0, 5) refuses an int 6 as "not within 0..5"
  // but refuses a short 1 for its kind, before the range is looked at.
  ArgRule rule = ArgRule::Of(type);
  return rule.And("within " + std::to_string(min) + ".." + std::to_string(max),
                  [min, max](const Value& v, const MessageContext&) { return InRange(v, min, max); });
}
}  // namespace

ArgRule ArgRule::Byte(int64_t min, int64_t max) { return Integer(ValueType::Byte, min, max); }
ArgRule ArgRule::Short(int64_t min, int64_t max) { return Integer(ValueType::Short, min, max); }
ArgRule ArgRule::Int(int64_t min, int64_t max) { return Integer(ValueType::Int, min, max); }

ArgRule ArgRule::Float(double min, double max) {
  return Of(ValueType::Float).And("within range", [min, max](const Value& v, const MessageContext&) {
    // The dereference relies on the kind check before it having stopped anything that is not a
    // float. The comparison is done in double, so a bound of 0.1 refuses 0.1f, which widens to
    // slightly more than 0.1.
    float f = *v.TryGet<float>();
    return std::isfinite(f) && f >= min && f <= max;
  });
}

ArgRule ArgRule::Text(size_t maxUnits) {
  return Of(ValueType::String)
      .And("at most " + std::to_string(maxUnits) + " characters", [maxUnits](const Value& v, const MessageContext&) {
        // Counts UTF-16 units, not bytes: "äbc" takes four bytes in UTF-8 but three units, so it
        // passes a limit of 3. A character outside the basic plane counts as two.
        return engine::Utf16Length(*v.AsString()) <= maxUnits;
      });
}

ArgRule ArgRule::Array(ValueType type, size_t maxCount) {
  return Of(type).And("at most " + std::to_string(maxCount) + " entries",
                      [maxCount](const Value& v, const MessageContext&) { return ArrayCount(v) <= maxCount; });
}

ArgRule::Key ArgRule::Required(Value key, ArgRule rule) {
  // The nested rule is shared and const, so copying a table rule, as `And` and each registry
  // lookup do, does not copy the rules inside it.
  return {std::move(key), std::make_shared<const ArgRule>(std::move(rule)), true};
}
ArgRule::Key ArgRule::Optional(Value key, ArgRule rule) {
  return {std::move(key), std::make_shared<const ArgRule>(std::move(rule)), false};
}

ArgRule ArgRule::Table(std::vector<Key> keys, bool allowOthers) {
  ArgRule rule = Of(ValueType::Hashtable);
  // Runs after the hashtable kind check, which makes the dereference below valid. Listed keys are
  // judged in the order given, and the first problem ends the check.
  rule.checks_.push_back([keys = std::move(keys), allowOthers](const Value& v, const MessageContext& c) -> std::string {
    const auto& table = *v.TryGet<engine::Hashtable>();
    for (const auto& k : keys) {
      // Absent and null differ: an absent optional key is skipped, while a key present with a null
      // value goes to its rule, which refuses it if it checks the kind and is not nullable.
      const Value* found = table.Find(k.key);
      if (found == nullptr) {
        if (k.required) return "key " + k.key.ToString() + " missing";
        continue;
      }
      if (std::string why = k.rule->Violation(*found, c); !why.empty()) return "key " + k.key.ToString() + ": " + why;
    }
    // Compares each entry with every listed key, so the cost is entries times keys; keep the lists
    // short.
    if (!allowOthers)
      for (const auto& [key, value] : table) {
        bool listed = false;
        for (const auto& k : keys) listed = listed || k.key == key;
        if (!listed) return "unexpected key " + key.ToString();
      }
    return {};
  });
  return rule;
}

// Returns a changed copy. The flag lets null past all checks, including those added later with
// `And`, since that copies the flag along.
ArgRule ArgRule::Nullable() const {
  ArgRule copy = *this;
  copy.nullable_ = true;
  return copy;
}

ArgRule ArgRule::And(std::string what, Check extra) const {
  ArgRule copy = *this;
  // The extra check is appended, so it runs only once the earlier ones have passed and may rely on
  // the kind they established.
  for (auto& c : Where(std::move(what), std::move(extra)).checks_) copy.checks_.push_back(std::move(c));
  return copy;
}

std::string ArgRule::Violation(const Value& value, const MessageContext& ctx) const {
  if (value.IsNull() && nullable_) return {};
  // Stops at the first complaint. Later checks dereference typed values on the strength of earlier
  // ones, so running them all would read through null pointers.
  for (const auto& check : checks_)
    if (std::string why = check(value, ctx); !why.empty()) return why;
  return {};
}

// ---------------------------------------------------------------- the dispatcher

namespace {

struct EventEntry {
  SenderRule sender;
  ArgRule content;
  PeerMessages::EventHandler handler;
};
struct PropertyEntry {
  SenderRule sender;
  ArgRule value;
};

struct Registry {
  std::map<uint8_t, EventEntry> events;
  std::unordered_map<Value, PropertyEntry> properties[2];  // by PropertyTarget
  // Kept as a list because order matters: the first registered prefix that matches a key decides.
  std::vector<std::pair<std::string, PropertyEntry>> prefixes[2];
  std::mutex mutex;  // registrations may come from static set-up code of any library
};

// The rules of the system's own property keys; the game registers its keys.
void RegisterBuiltInProperties(Registry& r) {
  auto add = [&r](PropertyTarget t, Value key, SenderRule s, ArgRule a) {
    r.properties[static_cast<int>(t)].insert_or_assign(std::move(key), PropertyEntry{std::move(s), std::move(a)});
  };
  using K = GamePropertyKey;
  const auto room = PropertyTarget::Room;
  // Set by the creator; only the join answer (the service) carries them.
  add(room, Value(K::MaxPlayers), SenderRule::Service(), ArgRule::Byte(1, 32));
  add(room, Value(K::PropsListedInLobby), SenderRule::Service(), ArgRule::Array(ValueType::StringArray, 32));
  add(room, Value(K::CleanupCacheOnLeave), SenderRule::Service(), ArgRule::Bool());
  add(room, Value(K::ExpectedUsers), SenderRule::Service(), ArgRule::Array(ValueType::StringArray, 255));
  add(room, Value(K::PlayerTtl), SenderRule::Service(), ArgRule::Int());
  add(room, Value(K::EmptyRoomTtl), SenderRule::Service(), ArgRule::Int());
  add(room, Value(K::IsVisible), SenderRule::Member() || SenderRule::Service(), ArgRule::Bool());
  add(room, Value(K::IsOpen), SenderRule::Member() || SenderRule::Service(), ArgRule::Bool());
  add(room, Value(K::PlayerCount), SenderRule::Service(), ArgRule::Byte());
  add(room, Value(K::Removed), SenderRule::Service(), ArgRule::Bool());
  add(room, Value(K::MasterClientId), SenderRule::Master() || SenderRule::Service(),
      ArgRule::Int(1).And("a present actor", [](const Value& v, const MessageContext& c) {
        return c.peer.IsActiveMember(*v.TryGet<int32_t>());
      }));
  // Creation-only game keys: later writes are ignored ("spectator" above all,
  // which turns the named player into a spectator).
  add(room, Value("m"), SenderRule::Service(), ArgRule::Any());
  add(room, Value("_m"), SenderRule::Service(), ArgRule::Any());
  add(room, Value("mcfg"), SenderRule::Service(), ArgRule::Array(ValueType::IntArray, 16));
  add(room, Value("r"), SenderRule::Service(), ArgRule::Any());
  add(room, Value("spectator"), SenderRule::Service(), ArgRule::Text(64));
  add(room, Value("epc"), SenderRule::Service(), ArgRule::Int(1, 255));
  add(room, Value("!g"), SenderRule::Service(), ArgRule::Int(1, 19));

  const auto player = PropertyTarget::Player;
  add(player, Value(ActorProperties::PlayerName), SenderRule::TargetIsSender() || SenderRule::Service(),
      ArgRule::Text(32));
  // The service's own: only its join and leave carry them.
  add(player, Value(ActorProperties::IsInactive), SenderRule::Service(), ArgRule::Bool());
  add(player, Value(ActorProperties::UserId), SenderRule::Service(), ArgRule::Of(ValueType::String));
}

Registry& TheRegistry() {
  // Built on first use, so static set-up code in any library can register whatever the
  // initialization order, and C++ makes that first use thread-safe. It is never deleted, so code
  // running at shutdown can still reach it.
  static Registry* registry = [] {
    auto* r = new Registry();
    RegisterBuiltInProperties(*r);
    return r;
  }();
  return *registry;
}

// Returns references to statics that never change, so callers may keep them without holding the
// registry lock.
const PropertyEntry& DefaultProperty(PropertyTarget target) {
  // Nobody writes a remote player's keys; room keys may come from any member.
  static const PropertyEntry player{SenderRule::TargetIsSender() || SenderRule::Service(), ArgRule::Any()};
  static const PropertyEntry room{SenderRule::Member() || SenderRule::Service(), ArgRule::Any()};
  return target == PropertyTarget::Player ? player : room;
}

std::string SenderText(const MessageContext& ctx) {
  return ctx.local ? std::string("local") : "actor " + std::to_string(ctx.sender);
}

}  // namespace

void PeerMessages::RegisterEvent(uint8_t code, SenderRule sender, ArgRule content, EventHandler handler) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.events.insert_or_assign(code, EventEntry{std::move(sender), std::move(content), std::move(handler)});
}

void PeerMessages::RegisterProperty(PropertyTarget target, Value key, SenderRule sender, ArgRule value) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.properties[static_cast<int>(target)].insert_or_assign(std::move(key),
                                                          PropertyEntry{std::move(sender), std::move(value)});
}

void PeerMessages::RegisterPropertyPrefix(PropertyTarget target, std::string prefix, SenderRule sender, ArgRule value) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto& list = r.prefixes[static_cast<int>(target)];
  // Drops the old entry and appends the new one, so registering a prefix again also moves it to
  // the end of the matching order.
  std::erase_if(list, [&](const auto& e) { return e.first == prefix; });
  list.emplace_back(std::move(prefix), PropertyEntry{std::move(sender), std::move(value)});
}

bool PeerMessages::HasEvent(uint8_t code) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.events.count(code) != 0;
}

bool PeerMessages::DispatchEvent(uint8_t code, const Value& content, const MessageContext& ctx) {
  Registry& r = TheRegistry();
  // A placeholder, as a sender rule cannot be default-constructed. It refuses everything until the
  // registered entry replaces it.
  EventEntry entry{SenderRule::Never(), ArgRule::Any(), nullptr};
  {
    std::lock_guard lock(r.mutex);
    auto it = r.events.find(code);
    if (it == r.events.end()) {
      Refuse(ctx, "event " + std::to_string(code), "no handler for this code");
      return false;
    }
    // Copied so that the lock is released before rules and handler run. The mutex is not
    // recursive: a handler that registers something would deadlock if it were still held.
    entry = it->second;
  }
  std::string what = "event " + std::to_string(code);
  if (!entry.sender.Admits(ctx)) {
    Refuse(ctx, what, "sender is not " + entry.sender.name());
    return false;
  }
  if (std::string why = entry.content.Violation(content, ctx); !why.empty()) {
    Refuse(ctx, what, why);
    return false;
  }
  // An event registered with an empty handler is still checked and reported as accepted; it just
  // runs nothing.
  if (entry.handler) entry.handler(ctx, content);
  return true;
}

void PeerMessages::FilterProperties(PropertyTarget target, engine::Hashtable& changes, const MessageContext& outer) {
  MessageContext ctx = outer;
  // Rules see the change as it arrived through `ctx.changes`, including entries that are refused.
  // The pointer refers to this local copy, so a rule must not keep it after its check.
  const engine::Hashtable whole = changes;
  ctx.changes = &whole;
  Registry& r = TheRegistry();
  std::vector<Value> refused;
  for (const auto& [key, value] : changes) {
    const PropertyEntry* entry = &DefaultProperty(target);
    PropertyEntry found{SenderRule::Never(), ArgRule::Any()};
    {
      std::lock_guard lock(r.mutex);
      const auto& table = r.properties[static_cast<int>(target)];
      auto it = table.find(key);
      if (it != table.end()) {
        // Copied under the lock because another thread may replace the registered entry as soon as
        // it is released.
        found = it->second;
        entry = &found;
      } else if (const std::string* text = key.AsString()) {
        // Reached only for text keys without an exact rule. The first match wins, not the longest:
        // with "a" registered before "ab", the key "abc" takes the rule of "a".
        for (const auto& [prefix, rule] : r.prefixes[static_cast<int>(target)])
          if (text->starts_with(prefix)) {
            found = rule;
            entry = &found;
            break;
          }
      }
    }
    ctx.key = &key;
    std::string what = std::string(target == PropertyTarget::Room ? "room" : "player") + " property " + key.ToString();
    if (!entry->sender.Admits(ctx)) {
      Refuse(ctx, what, "sender is not " + entry->sender.name());
      // A null value skips the value rule but not the sender rule, so a member still cannot null a
      // key that belongs to the service.
      refused.push_back(key);
    } else if (std::string why = value.IsNull() ? std::string() : entry->value.Violation(value, ctx); !why.empty()) {
      Refuse(ctx, what, why);
      refused.push_back(key);
    }
  }
  // Removed only after the loop, since taking entries out while iterating would disturb the
  // iteration.
  for (const auto& key : refused) changes.Remove(key);
}

bool PeerMessages::Admit(std::string_view what, const SenderRule& sender, const std::vector<ArgRule>& args,
                         const engine::ValueArray& values, const MessageContext& ctx) {
  if (!sender.Admits(ctx)) {
    Refuse(ctx, what, "sender is not " + sender.name());
    return false;
  }
  // Stops at the shorter list: values beyond the last rule pass unchecked. Arguments are numbered
  // from 0 in the log.
  for (size_t i = 0; i < values.size() && i < args.size(); ++i)
    if (std::string why = args[i].Violation(values[i], ctx); !why.empty()) {
      Refuse(ctx, what, "argument " + std::to_string(i) + ": " + why);
      return false;
    }
  return true;
}

bool PeerMessages::WithinRate(const MessageContext& ctx, Rate kind, int perSecond, std::string_view what) {
  if (ctx.local) return true;
  int64_t second =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // Keyed by sender and kind only; `what` just names the refusal. All routine RPCs of one sender
  // therefore share a single allowance.
  auto& [window, count] = ctx.peer.rates[{ctx.sender, static_cast<int>(kind)}];
  if (window != second) {
    window = second;
    count = 0;
  }
  // With a limit of 10 the eleventh call in the same clock second is refused. The window is fixed,
  // not sliding, so 10 calls just before a second boundary and 10 just after it all pass.
  if (++count <= perSecond) return true;
  Refuse(ctx, what, "more than " + std::to_string(perSecond) + " a second");
  return false;
}

namespace {

// A text naming a peer's key or value, cut (at a character boundary) so that a
// hostile one cannot flood the log.
std::string Bounded(std::string_view text) {
  constexpr size_t kMax = 120;
  if (text.size() <= kMax) return std::string(text);
  // There are more than 120 bytes, so `text[cut]`, the first byte dropped, exists. While it is a
  // UTF-8 continuation byte the cut moves back, so no character is split. 5000 letters become 120
  // of them plus "… (5000 bytes)".
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

void PeerMessages::Refuse(const MessageContext& ctx, std::string_view what, std::string_view reason) {
  // Cut before the lookup, so the refusal memory holds short texts only. The reason is not part of
  // the lookup: a second refusal of the same thing for another reason stays silent within the 10
  // seconds.
  const std::string named = Bounded(what);
  if (!ctx.peer.refusals.ShouldLog(ctx.sender, named)) return;
  engine::Log::Warning("Refused " + named + " from " + SenderText(ctx) + ": " + Bounded(reason));
}

bool RefusalLog::ShouldLog(int32_t sender, std::string_view what) {
  ++refused_;
  using Clock = std::chrono::steady_clock;
  double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  for (auto& e : entries_)
    if (e.sender == sender && e.what == what) {
      // The time is left alone when a line is held back, so a steady stream still gets a warning
      // about every 10 seconds instead of none after the first.
      if (now - e.at < 10.0) return false;
      e.at = now;
      return true;
    }
  // Bounds the memory at 256 entries. Times are updated in place, so the front is the entry added
  // first, and a pair dropped here may log again at once.
  if (entries_.size() >= 256) entries_.erase(entries_.begin());
  entries_.push_back({sender, std::string(what), now});
  return true;
}

}  // namespace vexel
