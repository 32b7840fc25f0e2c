#pragma once
// A table of Values by Value: room and player properties, event payloads.
// Entries sit in one vector in insertion order (iteration is deterministic)
// beside their keys' hashes. Small tables are searched by hash in that vector;
// past a few keys an open-addressing index of entry positions finds a key
// without a scan, however large a table another player or a script sends.
// Keys are typed: Byte 1 and Int 1 are different keys, as on the wire.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/value/Value.h"

namespace engine {

class Hashtable {
 public:
  using Entry = std::pair<Value, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;

  Hashtable() = default;
  // Later entries replace earlier ones with the same key.
  Hashtable(std::initializer_list<Entry> entries);

  // Replaces the value of an existing key in place (its position is kept).
  // A Null key is refused with a logged error.
  void Set(Value key, Value value);
  // Adds a key not yet here whose Hash() is `keyHash` (a decoder that has
  // it at hand); false, changing nothing, when the key is already here.
  bool Insert(Value&& key, size_t keyHash, Value&& value);
  const Value* Find(const Value& key) const;
  Value* Find(const Value& key);
  // The value under `key`, or a Null value when there is none.
  const Value& Get(const Value& key) const;
  bool Contains(const Value& key) const { return Find(key) != nullptr; }
  bool Remove(const Value& key);
  // Sets every entry of `other` here (other's values win).
  void Merge(const Hashtable& other);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Room for n entries without growing (a decoder that knows the count).
  void reserve(size_t n) {
    entries_.reserve(n);
    hashes_.reserve(n);
  }
  void clear();
  // Keys are read-only; change values through Find or Set.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  // Same keys with equal values, in any order.
  friend bool operator==(const Hashtable& a, const Hashtable& b);
  // Independent of order, consistent with ==.
  size_t Hash() const;

 private:
  size_t IndexOf(const Value& key, size_t keyHash) const;  // size() when absent
  void IndexEntry(size_t i);
  void Unindex(size_t i);
  void Reindex();
  void Append(Value&& key, size_t keyHash, Value&& value);

  std::vector<Entry> entries_;
  std::vector<size_t> hashes_;  // hashes_[i] is entries_[i].first.Hash()
  // Empty while the table is small; else a power of two of at least twice the
  // entries, each slot 0 (free) or an entry's position + 1.
  std::vector<uint32_t> slots_;
};

}  // namespace engine
