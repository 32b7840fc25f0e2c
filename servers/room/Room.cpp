/*
 * Holds one game room's state: its property table, its actors, and the events cached for later
 * replay, with the byte counts that bound them. Slot and lookup queries read the actors and the
 * properties directly, so limits and reservations have no second copy to keep in step. Replies for
 * the lobby and for joiners are built as fresh tables. Every change to the cache updates the
 * room's own byte count and, when one is attached, a ledger that sums bytes per user and in total;
 * adding does not check any budget, so a caller must do that first.
 */
#include "servers/room/Room.h"

#include <algorithm>

#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/ValueCodec.h"

namespace servers::room {

using engine::Hashtable;
using engine::Value;

namespace {
// Well-known room properties have byte keys. JoinProperties tells them from custom ones by that
// type alone.
const Value kMaxPlayersKey(uint8_t(255));
const Value kOpenKey(uint8_t(253));
const Value kVisibleKey(uint8_t(254));
const Value kListedKey(uint8_t(250));
const Value kExpectedKey(uint8_t(247));
}  // namespace

// Without the property the limit is 0, which HasSlotFor reads as 255.
int Room::MaxPlayers() const { return properties.Get(kMaxPlayersKey).GetOr<uint8_t>(0); }
bool Room::IsOpen() const { return properties.Get(kOpenKey).GetOr<bool>(true); }
bool Room::IsVisible() const { return properties.Get(kVisibleKey).GetOr<bool>(true); }

engine::StringArray Room::ExpectedUsers() const {
  return properties.Get(kExpectedKey).GetOr<engine::StringArray>({});
}

engine::StringArray Room::ListedKeys() const { return properties.Get(kListedKey).GetOr<engine::StringArray>({}); }

int Room::ActiveCount() const {
  return int(std::count_if(actors.begin(), actors.end(), [](const auto& a) { return a.second.active; }));
}

Actor* Room::FindActor(int number) {
  auto it = actors.find(number);
  return it != actors.end() ? &it->second : nullptr;
}

Actor* Room::FindUser(const std::string& userId) {
  for (auto& [n, a] : actors) {
    if (a.userId == userId) return &a;
  }
  return nullptr;
}

// Inactive actors still hold their slots, and an expected user adds one only while absent. With 3
// actors and expected {a, b}, where a is already in, the result is 4.
int Room::SlotsUsed(const engine::StringArray& expected) const {
  int used = int(actors.size());
  for (const std::string& id : expected) {
    if (std::none_of(actors.begin(), actors.end(), [&](const auto& a) { return a.second.userId == id; })) ++used;
  }
  return used;
}

bool Room::HasSlotFor(const std::string& userId) const {
  const int limit = MaxPlayers() == 0 ? 255 : MaxPlayers();
  const engine::StringArray expected = ExpectedUsers();
  if (std::find(expected.begin(), expected.end(), userId) != expected.end()) {
    // SlotsUsed already counts this user's reservation, so comparing it with the limit would turn
    // the user away. With a limit of 4, 2 actors and 2 absent expected users, a stranger finds 4
    // of 4 used, but either expected user gets in.
    return int(actors.size()) < 255;  // a reserved slot is waiting for this user
  }
  return SlotsUsed() < limit;
}

// Takes the first active actor met, so it depends on `actors` iterating in ascending number. 0
// means that nobody is active.
int Room::LowestActive() const {
  for (const auto& [n, a] : actors) {
    if (a.active) return n;
  }
  return 0;
}

engine::IntArray Room::ActorNumbers() const {
  engine::IntArray numbers;
  for (const auto& [n, a] : actors) numbers.push_back(n);
  return numbers;
}

Hashtable Room::ListEntry() const {
  Hashtable entry;
  entry.Set(kMaxPlayersKey, Value(uint8_t(MaxPlayers())));
  entry.Set(kOpenKey, Value(IsOpen()));
  entry.Set(kVisibleKey, Value(true));
  // Clamped before the cast, since 256 would wrap to 0 in a byte.
  entry.Set(Value(uint8_t(252)), Value(uint8_t(std::min(ActiveCount(), 255))));
  for (const std::string& key : ListedKeys()) {
    // A listed key that the room has not set is left out of the entry.
    if (const Value* v = properties.Find(Value(key))) entry.Set(Value(key), *v);
  }
  return entry;
}

Hashtable Room::JoinProperties() const {
  Hashtable out;
  out.Set(kMaxPlayersKey, Value(uint8_t(MaxPlayers())));
  out.Set(kVisibleKey, Value(IsVisible()));
  out.Set(kOpenKey, Value(IsOpen()));
  out.Set(Value(uint8_t(249)), Value(cleanupCache));
  out.Set(kListedKey, Value(ListedKeys()));
  out.Set(Value(uint8_t(248)), Value(int32_t(master)));
  if (properties.Contains(kExpectedKey)) out.Set(kExpectedKey, properties.Get(kExpectedKey));
  out.Set(Value(uint8_t(246)), Value(int32_t(playerTtl)));
  out.Set(Value(uint8_t(245)), Value(int32_t(emptyRoomTtl)));
  for (const auto& [k, v] : properties) {
    // Byte keys are skipped because the well-known ones were written above, with defaults filled
    // in.
    if (k.type() != engine::ValueType::Byte) out.Set(k, v);
  }
  return out;
}

// Works on a copy, so the added keys never enter the stored properties. Here 253 carries the user
// id and 254 marks inactivity, while in the room's own table the same bytes mean open and visible.
// The id goes to other viewers only with `publishUserId`.
Hashtable Room::ActorProperties(const Actor& actor, int viewer) const {
  Hashtable out = actor.properties;
  if (publishUserId || viewer == actor.number) out.Set(Value(uint8_t(253)), Value(actor.userId));
  if (!actor.active) out.Set(Value(uint8_t(254)), Value(true));
  return out;
}

Hashtable Room::AllActorProperties(int viewer) const {
  Hashtable out;
  for (const auto& [n, a] : actors) out.Set(Value(int32_t(n)), Value(ActorProperties(a, viewer)));
  return out;
}

// Measures by really encoding the value, so the cost grows with its size. A value the writer
// refuses counts as 0.
size_t EncodedSize(const Value& v) {
  static const sdk::realtime::TypeRegistry kNoTypes;
  sdk::realtime::StreamBuffer out;
  sdk::realtime::ValueWriter writer(kNoTypes);
  return writer.Write(out, v) ? out.Length() : 0;
}

size_t EntryBytes(const Value& key, const Value& value) { return EncodedSize(key) + EncodedSize(value); }

size_t TableBytes(const Hashtable& t) {
  size_t n = 5;  // tag and count
  for (const auto& [k, v] : t) n += EntryBytes(k, v);
  return n;
}

size_t Room::TotalPropertyBytes() const {
  size_t n = propertyBytes;
  for (const auto& [number, a] : actors) n += a.propertyBytes;
  return n;
}

size_t Room::ListedBytes() const {
  size_t n = 0;
  for (const std::string& key : ListedKeys()) {
    if (const Value* v = properties.Find(Value(key))) n += EntryBytes(Value(key), *v);
  }
  return n;
}

// Returns the reason for the first bound exceeded, or an empty string when all hold; a size equal
// to its limit passes. Tables are measured afresh, but the last check adds up the stored
// `propertyBytes` counters, so these must be current before the call.
std::string Room::CheckBounds() const {
  auto tooLarge = [](const Hashtable& t, size_t limit) {
    for (const auto& [k, v] : t) {
      if (EntryBytes(k, v) > kMaxPropertyBytes) return "property " + k.ToString() + " too large";
    }
    return TableBytes(t) > limit ? std::string("properties too large") : std::string();
  };
  if (std::string why = tooLarge(properties, kMaxRoomPropertyBytes); !why.empty()) return "room " + why;
  if (ListedBytes() > kMaxListedBytes) return "listed room properties too large";
  for (const auto& [n, a] : actors) {
    if (std::string why = tooLarge(a.properties, kMaxActorPropertyBytes); !why.empty()) return "actor " + why;
  }
  if (TotalPropertyBytes() > kMaxRoomTotalBytes) return "room and actor properties too large together";
  return "";
}

void CacheLedger::Add(const CachedEvent& e) {
  total += e.event.size();
  byUser[e.user] += e.event.size();
}

void CacheLedger::Remove(const CachedEvent& e) {
  // Clamped so that the unsigned sum cannot wrap below zero.
  total -= std::min(total, e.event.size());
  auto it = byUser.find(e.user);
  if (it == byUser.end()) return;
  it->second -= std::min(it->second, e.event.size());
  // Users without cached bytes leave the map, so it does not grow with everyone who ever cached
  // something.
  if (it->second == 0) byUser.erase(it);
}

// Gives this room's bytes back to the ledger, which must therefore outlive the room.
Room::~Room() {
  if (ledger != nullptr)
    for (const CachedEvent& e : cache) ledger->Remove(e);
}

void Room::AddCached(CachedEvent e) {
  // Counted before the move below, which may leave `e.event` empty.
  cacheBytes += e.event.size();
  if (ledger != nullptr) ledger->Add(e);
  cache.push_back(std::move(e));
}

void Room::DropCacheOf(int owner) {
  // The predicate also does the accounting, which works because erase_if calls it exactly once per
  // entry.
  std::erase_if(cache, [&](const CachedEvent& e) {
    if (e.owner != owner) return false;
    cacheBytes -= e.event.size();
    if (ledger != nullptr) ledger->Remove(e);
    return true;
  });
}

namespace {
// A table filter matches content holding at least its pairs: {1: 5} matches {1: 5, 2: 7} but not
// {1: 6}, and an empty table matches any table. Other filters need equal content.
bool Matches(const CachedEvent& e, const Value* filter) {
  if (filter == nullptr) return true;
  static const sdk::realtime::TypeRegistry kNoTypes;
  // The entry was encoded by this server, so it decodes.
  std::optional<sdk::realtime::Message> m = sdk::realtime::DecodeMessage(e.event, kNoTypes);
  const auto* event = m ? std::get_if<sdk::realtime::EventMessage>(&*m) : nullptr;
  const Value* content = event != nullptr ? event->Parameters.Find(245) : nullptr;
  const Hashtable* f = filter->TryGet<Hashtable>();
  const Hashtable* c = content != nullptr ? content->TryGet<Hashtable>() : nullptr;
  if (f != nullptr) {
    if (c == nullptr) return false;
    for (const auto& [k, v] : *f) {
      const Value* have = c->Find(k);
      if (have == nullptr || !SameValue(*have, v)) return false;
    }
    return true;
  }
  return content != nullptr && SameValue(*content, *filter);
}
}  // namespace

// Null `owners` means any owner, while an empty list matches none. The filter comes after the
// cheap checks because it decodes the event, and `mayRemove` is asked last, so `refused` counts
// only entries that otherwise matched.
Room::Removal Room::RemoveCached(uint8_t code, const engine::IntArray* owners, const Value* filter,
                                 const std::function<bool(const CachedEvent&)>& mayRemove) {
  Removal result;
  std::erase_if(cache, [&](const CachedEvent& e) {
    if (e.code != code) return false;
    if (owners != nullptr && std::find(owners->begin(), owners->end(), e.owner) == owners->end()) return false;
    if (!Matches(e, filter)) return false;
    if (!mayRemove(e)) {
      ++result.refused;
      return false;
    }
    ++result.removed;
    cacheBytes -= e.event.size();
    if (ledger != nullptr) ledger->Remove(e);
    return true;
  });
  return result;
}

// Compares by content, recursively: tables regardless of order, arrays element by element. Equal
// sizes plus every key of `a` found in `b` rule out extra keys in `b`. Types must agree first, so
// a byte 1 differs from an int 1.
bool SameValue(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  if (const auto* ta = a.TryGet<Hashtable>()) {
    const auto* tb = b.TryGet<Hashtable>();
    if (ta->size() != tb->size()) return false;
    for (const auto& [k, v] : *ta) {
      const Value* other = tb->Find(k);
      if (other == nullptr || !SameValue(v, *other)) return false;
    }
    return true;
  }
  if (const auto* va = a.TryGet<engine::ValueArray>()) {
    const auto* vb = b.TryGet<engine::ValueArray>();
    if (va->size() != vb->size()) return false;
    for (size_t i = 0; i < va->size(); ++i) {
      if (!SameValue((*va)[i], (*vb)[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace servers::room
