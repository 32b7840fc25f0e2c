#pragma once
// Calls by method name (SendMessage, BroadcastMessage, Invoke) go through a
// table of named handlers that each class declares next to its methods and
// builds in its .cpp, so that this header needs no engine::Value:
//
//   // Door.h
//   class Door : public engine::Behaviour {
//     void Open(const engine::Value& opener);
//     void Lock();
//     ENGINE_MESSAGES(Door)   // leaves the section private
//   };
//   // Door.cpp
//   #include "engine/core/MessagesTable.h"
//   ENGINE_MESSAGES_TABLE(Door, Open, Lock)
//
// A class local to a test builds its table in place with
// ENGINE_MESSAGES_INLINE(Class, handlers...) (MessagesTable.h).
//
// A handler takes no parameter, an engine::Value, or one typed parameter that
// the argument must hold exactly (a short stays a short); a handler whose
// parameter does not match is not called and the mismatch is logged. A handler
// returning a Routine has it started on the receiver. Derived classes see the
// handlers of their bases.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Value;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

enum class MessageCall { Called, BadArgument };

using MessageInvoker = MessageCall (*)(Component& self, const Value* arg);

struct MessageEntry {
  std::string_view name;
  MessageInvoker invoke;
  int arity;
};

// A message name with its hash, worked out once for all the receivers.
struct MessageName {
  explicit MessageName(std::string_view name) : text(name), hash(Hash(name)) {}
  static size_t Hash(std::string_view s) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  std::string_view text;
  size_t hash;
};

class MessageTable {
 public:
  MessageTable() = default;
  MessageTable(const MessageTable* parent, std::vector<MessageEntry> entries)
      : parent_(parent), entries_(std::move(entries)) {
    Index();
  }
  MessageTable(const MessageTable&) = delete;
  MessageTable& operator=(const MessageTable&) = delete;

  // The class's own handler of that name, else its nearest base's.
  const MessageEntry* Find(std::string_view name) const { return Find(MessageName(name)); }
  const MessageEntry* Find(const MessageName& name) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = name.hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.entry == nullptr) return nullptr;
      if (s.hash == name.hash && s.entry->name == name.text) return s.entry;
    }
  }

 private:
  struct Slot {
    size_t hash = 0;
    const MessageEntry* entry = nullptr;
  };
  // Every name of this table and its bases in one open-addressed table, the
  // first of each name in lookup order; the tables never change once made.
  void Index() {
    size_t count = 0;
    for (const MessageTable* t = this; t; t = t->parent_) count += t->entries_.size();
    if (count == 0) return;
    size_t size = 4;
    while (size < 2 * count) size *= 2;
    slots_.resize(size);
    mask_ = size - 1;
    for (const MessageTable* t = this; t; t = t->parent_)
      for (const MessageEntry& e : t->entries_) {
        const size_t hash = MessageName::Hash(e.name);
        size_t i = hash & mask_;
        while (slots_[i].entry != nullptr && slots_[i].entry->name != e.name) i = (i + 1) & mask_;
        if (slots_[i].entry == nullptr) slots_[i] = {hash, &e};
      }
  }

  const MessageTable* parent_ = nullptr;
  std::vector<MessageEntry> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

}  // namespace engine

// The handlers are listed with ENGINE_MESSAGES_TABLE in the .cpp; a list here
// is refused with that hint.
#define ENGINE_MESSAGES(Class, ...)                                                           \
  __VA_OPT__(static_assert(false, "ENGINE_MESSAGES names the class only: list the handlers " \
                                  "with ENGINE_MESSAGES_TABLE in the .cpp");)                 \
                                                                                              \
 public:                                                                                      \
  using MessagesParent = Class::MessagesOwner;                                                \
  using MessagesOwner = Class;                                                                \
  static const ::engine::MessageTable& StaticMessages();                                      \
  const ::engine::MessageTable& messages() const override;                                    \
                                                                                              \
 private:
