/*
 * Implements the table as a vector of entries plus, past 16 of them, an index probed linearly.
 * Lookups go through IndexOf, which answers the entry count for an absent key; Set and InsertSlow
 * use that answer to choose between an existing entry and a new one. New entries pass through
 * Added, which marks the seen_ filter and extends or rebuilds the index. Removal must repair the
 * index before the vector shifts, since slots refer to entries by position.
 */
#include "engine/value/Hashtable.h"

#include "engine/base/Log.h"

namespace engine {

Hashtable::Hashtable(std::initializer_list<Entry> entries) {
  items_.reserve(entries.size());
  for (const Entry& e : entries) Set(e.first, e.second);
}

namespace {

// Spreads a hash over the slot bits (integer keys hash to near neighbours).
size_t SlotOf(size_t hash, size_t mask) { return (hash * 0x9e3779b97f4a7c15ull >> 17) & mask; }

}  // namespace

size_t Hashtable::IndexOf(const Value& key, size_t keyHash) const {
  const Item* items = items_.data();
  const size_t n = items_.size();
  if (slots_.empty()) {
    // A clear bit proves that no key with this hash was added. A set bit may belong to another
    // hash, so the scan decides.
    if ((seen_ & SeenBit(keyHash)) == 0) return n;
    for (size_t i = 0; i < n; ++i) {
      if (items[i].hash == keyHash && items[i].entry.first == key) return i;
    }
    return n;
  }
  const size_t mask = slots_.size() - 1;
  // The probe ends because at most half of the slots are in use, so a free one is always reached.
  for (size_t s = SlotOf(keyHash, mask);; s = (s + 1) & mask) {
    const uint32_t slot = slots_[s];
    if (slot == 0) return n;
    const size_t i = slot - 1;
    // Comparing the stored hashes first avoids most key comparisons; the key itself still decides,
    // since different keys may share a hash.
    if (items[i].hash == keyHash && items[i].entry.first == key) return i;
  }
}

void Hashtable::IndexEntry(size_t i) {
  const size_t mask = slots_.size() - 1;
  size_t s = SlotOf(items_[i].hash, mask);
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = static_cast<uint32_t>(i + 1);
}

// Frees entry i's slot, moving later members of its probe run back so that
// every key stays reachable, and renumbers the entries after i.
void Hashtable::Unindex(size_t i) {
  const size_t mask = slots_.size() - 1;
  size_t hole = SlotOf(items_[i].hash, mask);
  while (slots_[hole] != i + 1) hole = (hole + 1) & mask;
  slots_[hole] = 0;
  // IndexOf stops at the first free slot, so leaving the hole would make keys placed beyond it
  // look absent.
  for (size_t s = (hole + 1) & mask; slots_[s] != 0; s = (s + 1) & mask) {
    // With 64 slots, hole 62 and s 1, an entry whose home is 63 stays, while one whose home is 61
    // moves into 62 and leaves slot 1 as the new hole.
    const size_t home = SlotOf(items_[slots_[s] - 1].hash, mask);
    // The entry stays when its home lies cyclically in (hole, s].
    const bool stays = hole < s ? (home > hole && home <= s) : (home > hole || home <= s);
    if (stays) continue;
    slots_[hole] = slots_[s];
    slots_[s] = 0;
    hole = s;
  }
  // Slots hold position + 1: when entry 3 goes, entry 4's slot value 5 becomes 4, matching the
  // vector after the erase.
  for (uint32_t& slot : slots_)
    if (slot > i + 1) --slot;
}

void Hashtable::Reindex() {
  slots_.clear();
  if (items_.size() <= kLinearMax) return;
  size_t capacity = 16;
  while (capacity < items_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  for (size_t i = 0; i < items_.size(); ++i) IndexEntry(i);
}

void Hashtable::Set(Value key, Value value) {
  if (key.IsNull()) {
    Log::Error("Hashtable: a null key was refused (value " + value.ToString() + ")");
    return;
  }
  const size_t h = key.Hash();
  const size_t i = IndexOf(key, h);
  if (i < items_.size()) {
    items_[i].entry.second = std::move(value);
    return;
  }
  Append(std::move(key), h, std::move(value));
}

Value* Hashtable::InsertSlow(const Value& key, size_t keyHash) {
  if (key.IsNull()) {
    Log::Error("Hashtable: a null key was refused");
    return nullptr;
  }
  // An existing key keeps its value; unlike Set, this path does not replace it.
  if (IndexOf(key, keyHash) < items_.size()) return nullptr;
  items_.emplace_back(key, keyHash);
  return &Added().entry.second;
}

void Hashtable::Append(Value&& key, size_t keyHash, Value&& value) {
  items_.emplace_back(std::move(key), keyHash, std::move(value));
  Added();
}

Hashtable::Item& Hashtable::Added() {
  seen_ |= SeenBit(items_.back().hash);
  if (!slots_.empty() || items_.size() > kLinearMax) {
    // Entry 17 builds the first index, with 64 slots because 34 does not fit in 32; entry 33 needs
    // 66 and doubles it to 128.
    if (items_.size() * 2 > slots_.size()) {
      Reindex();
    } else {
      IndexEntry(items_.size() - 1);
    }
  }
  return items_.back();
}

const Value* Hashtable::Find(const Value& key) const {
  const size_t i = IndexOf(key, key.Hash());
  return i < items_.size() ? &items_[i].entry.second : nullptr;
}

Value* Hashtable::Find(const Value& key) {
  return const_cast<Value*>(static_cast<const Hashtable*>(this)->Find(key));
}

const Value& Hashtable::Get(const Value& key) const {
  // One shared Null serves every miss, so the returned reference stays valid after the call.
  static const Value kNull;
  const Value* v = Find(key);
  return v != nullptr ? *v : kNull;
}

bool Hashtable::Remove(const Value& key) {
  const size_t i = IndexOf(key, key.Hash());
  if (i == items_.size()) return false;
  // Has to precede the erase, because Unindex reads hashes by the old positions. The bits in seen_
  // stay set, which may cost a scan but cannot hide a key.
  if (!slots_.empty()) Unindex(i);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

void Hashtable::Merge(const Hashtable& other) {
  if (&other == this) return;
  for (const Item& item : other.items_) Set(item.entry.first, item.entry.second);
}

void Hashtable::clear() {
  items_.clear();
  slots_.clear();
  seen_ = 0;
}

bool operator==(const Hashtable& a, const Hashtable& b) {
  if (a.size() != b.size()) return false;
  // Keys are unique within a table, so with equal sizes, finding each key of a in b leaves no
  // extra key in b.
  for (const Hashtable::Item& item : a.items_) {
    const size_t j = b.IndexOf(item.entry.first, item.hash);
    if (j == b.items_.size() || !(item.entry.second == b.items_[j].entry.second)) return false;
  }
  return true;
}

size_t Hashtable::Hash() const {
  // A sum of per-entry hashes does not depend on the order of entries.
  size_t sum = items_.size();
  for (const Item& item : items_) {
    size_t h = item.hash * 0x9e3779b97f4a7c15ull;
    // Mixing the value into its own key's hash before summing ties the two together, so exchanging
    // values between keys normally changes the result.
    h ^= item.entry.second.Hash() + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
    sum += h;
  }
  return sum;
}

}  // namespace engine
