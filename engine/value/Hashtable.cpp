#include "engine/value/Hashtable.h"

#include "engine/base/Log.h"

namespace engine {

Hashtable::Hashtable(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  hashes_.reserve(entries.size());
  for (const Entry& e : entries) Set(e.first, e.second);
}

namespace {

// Tables up to this size are searched in the entry vector.
constexpr size_t kLinearMax = 16;

// Spreads a hash over the slot bits (integer keys hash to near neighbours).
size_t SlotOf(size_t hash, size_t mask) { return (hash * 0x9e3779b97f4a7c15ull >> 17) & mask; }

}  // namespace

size_t Hashtable::IndexOf(const Value& key, size_t keyHash) const {
  if (slots_.empty()) {
    for (size_t i = 0; i < hashes_.size(); ++i) {
      if (hashes_[i] == keyHash && entries_[i].first == key) return i;
    }
    return entries_.size();
  }
  const size_t mask = slots_.size() - 1;
  for (size_t s = SlotOf(keyHash, mask);; s = (s + 1) & mask) {
    const uint32_t slot = slots_[s];
    if (slot == 0) return entries_.size();
    const size_t i = slot - 1;
    if (hashes_[i] == keyHash && entries_[i].first == key) return i;
  }
}

void Hashtable::IndexEntry(size_t i) {
  const size_t mask = slots_.size() - 1;
  size_t s = SlotOf(hashes_[i], mask);
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = static_cast<uint32_t>(i + 1);
}

// Frees entry i's slot, moving later members of its probe run back so that
// every key stays reachable, and renumbers the entries after i.
void Hashtable::Unindex(size_t i) {
  const size_t mask = slots_.size() - 1;
  size_t hole = SlotOf(hashes_[i], mask);
  while (slots_[hole] != i + 1) hole = (hole + 1) & mask;
  slots_[hole] = 0;
  for (size_t s = (hole + 1) & mask; slots_[s] != 0; s = (s + 1) & mask) {
    const size_t home = SlotOf(hashes_[slots_[s] - 1], mask);
    // The entry stays when its home lies cyclically in (hole, s].
    const bool stays = hole < s ? (home > hole && home <= s) : (home > hole || home <= s);
    if (stays) continue;
    slots_[hole] = slots_[s];
    slots_[s] = 0;
    hole = s;
  }
  for (uint32_t& slot : slots_)
    if (slot > i + 1) --slot;
}

void Hashtable::Reindex() {
  slots_.clear();
  if (entries_.size() <= kLinearMax) return;
  size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  for (size_t i = 0; i < entries_.size(); ++i) IndexEntry(i);
}

void Hashtable::Set(Value key, Value value) {
  if (key.IsNull()) {
    Log::Error("Hashtable: a null key was refused (value " + value.ToString() + ")");
    return;
  }
  const size_t h = key.Hash();
  const size_t i = IndexOf(key, h);
  if (i < entries_.size()) {
    entries_[i].second = std::move(value);
    return;
  }
  Append(std::move(key), h, std::move(value));
}

bool Hashtable::Insert(Value&& key, size_t keyHash, Value&& value) {
  if (key.IsNull()) {
    Log::Error("Hashtable: a null key was refused (value " + value.ToString() + ")");
    return false;
  }
  if (IndexOf(key, keyHash) < entries_.size()) return false;
  Append(std::move(key), keyHash, std::move(value));
  return true;
}

void Hashtable::Append(Value&& key, size_t keyHash, Value&& value) {
  entries_.emplace_back(std::move(key), std::move(value));
  hashes_.push_back(keyHash);
  if (slots_.empty() && entries_.size() <= kLinearMax) return;
  if (entries_.size() * 2 > slots_.size()) {
    Reindex();
  } else {
    IndexEntry(entries_.size() - 1);
  }
}

const Value* Hashtable::Find(const Value& key) const {
  const size_t i = IndexOf(key, key.Hash());
  return i < entries_.size() ? &entries_[i].second : nullptr;
}

Value* Hashtable::Find(const Value& key) {
  return const_cast<Value*>(static_cast<const Hashtable*>(this)->Find(key));
}

const Value& Hashtable::Get(const Value& key) const {
  static const Value kNull;
  const Value* v = Find(key);
  return v != nullptr ? *v : kNull;
}

bool Hashtable::Remove(const Value& key) {
  const size_t i = IndexOf(key, key.Hash());
  if (i == entries_.size()) return false;
  if (!slots_.empty()) Unindex(i);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
  hashes_.erase(hashes_.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

void Hashtable::Merge(const Hashtable& other) {
  if (&other == this) return;
  for (const Entry& e : other.entries_) Set(e.first, e.second);
}

void Hashtable::clear() {
  entries_.clear();
  hashes_.clear();
  slots_.clear();
}

bool operator==(const Hashtable& a, const Hashtable& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.entries_.size(); ++i) {
    const size_t j = b.IndexOf(a.entries_[i].first, a.hashes_[i]);
    if (j == b.entries_.size() || !(a.entries_[i].second == b.entries_[j].second)) return false;
  }
  return true;
}

size_t Hashtable::Hash() const {
  // A sum of per-entry hashes does not depend on the order of entries.
  size_t sum = entries_.size();
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t h = hashes_[i] * 0x9e3779b97f4a7c15ull;
    h ^= entries_[i].second.Hash() + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
    sum += h;
  }
  return sum;
}

}  // namespace engine
