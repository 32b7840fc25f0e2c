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

class MessageTable {
 public:
  MessageTable() = default;
  MessageTable(const MessageTable* parent, std::vector<MessageEntry> entries)
      : parent_(parent), entries_(std::move(entries)) {}

  const MessageEntry* Find(std::string_view name) const {
    for (const MessageTable* t = this; t; t = t->parent_)
      for (const auto& e : t->entries_)
        if (e.name == name) return &e;
    return nullptr;
  }

 private:
  const MessageTable* parent_ = nullptr;
  std::vector<MessageEntry> entries_;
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
