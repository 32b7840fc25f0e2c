#pragma once
// A table of Values by Value: room and player properties, event payloads.
// Entries sit in one vector in insertion order (iteration is deterministic),
// each beside its key's hash (one allocation for both). Small tables are
// searched by hash in that vector; past a few keys an open-addressing index
// of entry positions finds a key without a scan, however large a table
// another player or a script sends.
// Keys are typed: Byte 1 and Int 1 are different keys, as on the wire.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/value/Value.h"

namespace engine {

class Hashtable {
  struct Item {
    Item(Value&& key, size_t keyHash, Value&& value) noexcept
        : entry(std::move(key), std::move(value)), hash(keyHash) {}
    Item(const Value& key, size_t keyHash) noexcept : entry(key, Value()), hash(keyHash) {}
    std::pair<Value, Value> entry;
    size_t hash;  // entry.first.Hash()
  };

 public:
  using Entry = std::pair<Value, Value>;
  // Reads the entries in order (random access, like the vector it walks).
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = const Entry*;
    using reference = const Entry&;

    const_iterator() = default;
    reference operator*() const { return at_->entry; }
    pointer operator->() const { return &at_->entry; }
    reference operator[](difference_type n) const { return at_[n].entry; }
    const_iterator& operator++() { return ++at_, *this; }
    const_iterator operator++(int) { return const_iterator(at_++); }
    const_iterator& operator--() { return --at_, *this; }
    const_iterator operator--(int) { return const_iterator(at_--); }
    const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
    const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const_iterator a, const_iterator b) { return a.at_ - b.at_; }
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

   private:
    friend class Hashtable;
    explicit const_iterator(const Item* at) : at_(at) {}
    const Item* at_ = nullptr;
  };

  Hashtable() = default;
  // Later entries replace earlier ones with the same key.
  Hashtable(std::initializer_list<Entry> entries);

  // Replaces the value of an existing key in place (its position is kept).
  // A Null key is refused with a logged error.
  void Set(Value key, Value value);
  // Adds a key not yet here whose Hash() is `keyHash` (a decoder that has
  // it at hand) with a Null value, and answers that value for the caller to
  // fill; nullptr, changing nothing, when the key is already here or Null.
  Value* Insert(const Value& key, size_t keyHash) {
    // Inline for a small table and a key whose bit is clear: what a decoder
    // meets nearly every time.
    const uint64_t bit = SeenBit(keyHash);
    if (slots_.empty() && (seen_ & bit) == 0 && items_.size() < kLinearMax && !key.IsNull()) {
      seen_ |= bit;
      return &items_.emplace_back(key, keyHash).entry.second;
    }
    return InsertSlow(key, keyHash);
  }
  const Value* Find(const Value& key) const;
  Value* Find(const Value& key);
  // The value under `key`, or a Null value when there is none.
  const Value& Get(const Value& key) const;
  bool Contains(const Value& key) const { return Find(key) != nullptr; }
  bool Remove(const Value& key);
  // Sets every entry of `other` here (other's values win).
  void Merge(const Hashtable& other);

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Room for n entries without growing (a decoder that knows the count).
  void reserve(size_t n) { items_.reserve(n); }
  void clear();
  // Keys are read-only; change values through Find or Set.
  const_iterator begin() const { return const_iterator(items_.data()); }
  const_iterator end() const { return const_iterator(items_.data() + items_.size()); }

  // Same keys with equal values, in any order.
  friend bool operator==(const Hashtable& a, const Hashtable& b);
  // Independent of order, consistent with ==.
  size_t Hash() const;

 private:
  // Tables up to this size are searched in the entry vector.
  static constexpr size_t kLinearMax = 16;

  Value* InsertSlow(const Value& key, size_t keyHash);
  static uint64_t SeenBit(size_t keyHash) { return 1ull << (keyHash * 0x9e3779b97f4a7c15ull >> 58); }
  size_t IndexOf(const Value& key, size_t keyHash) const;  // size() when absent
  void IndexEntry(size_t i);
  void Unindex(size_t i);
  void Reindex();
  void Append(Value&& key, size_t keyHash, Value&& value);
  Item& Added();  // marks and indexes the last entry

  std::vector<Item> items_;
  // Empty while the table is small; else a power of two of at least twice the
  // entries, each slot 0 (free) or an entry's position + 1.
  std::vector<uint32_t> slots_;
  // One bit per key hash ever added (a few hash bits pick it): a small
  // table need not be scanned for a key whose bit is clear.
  uint64_t seen_ = 0;
};

}  // namespace engine
