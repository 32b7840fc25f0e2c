/*
 * Turns a class's list of method names into a MessageTable whose entries can be called with a
 * plain Component and an optional Value. The list macros expand to one Entry per name, and Entry
 * picks the Invoker that fits the method's signature. Its Call casts the receiver, has ReadArg
 * check the argument and passes a returned Routine on to StartRoutineFromMessage. A table points
 * at its parent's, so asking for one builds those of its bases first.
 */
#pragma once
// Builds the handler tables that ENGINE_MESSAGES declares (see Messages.h):
//
//   ENGINE_MESSAGES_TABLE(Door, Open, Lock)            // in Door.cpp
//   ENGINE_MESSAGES_INLINE(Probe, Hit)                 // in a class local to a test
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/value/Value.h"

namespace engine {
namespace detail {

// Starts a routine returned by a handler on the receiving behaviour.
void StartRoutineFromMessage(Component& self, Routine routine);
// Logs a handler that could not take the message's argument.
void LogBadMessageArgument(Component& self, const std::string& what);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

// True when T has a member kCustomCode, which sends ReadArg to TryGetCustom instead of TryGet.
template <class T, class = void>
struct HasCustomCode : std::false_type {};
template <class T>
struct HasCustomCode<T, std::void_t<decltype(T::kCustomCode)>> : std::true_type {};

// Reads the argument for a parameter of type T; nullptr-like failure as false.
template <class T>
bool ReadArg(const Value& v, const T*& out, T& storage) {
  if constexpr (std::is_same_v<T, Value>) {
    out = &v;
    return true;
  } else if constexpr (IsRef<T>::value) {
    // A null Value gives an empty Ref, not a mismatch.
    if (v.IsNull()) {
      storage = T();
      out = &storage;
      return true;
    }
    ObjectHandle h = v.AsObject();
    if (!h) return false;
    storage = T::FromHandle(h);
    // A live object that fails the cast is a mismatch, but a handle whose object is already
    // destroyed passes as an empty Ref.
    if (h->object && !storage) return false;  // an object of another class
    out = &storage;
    return true;
  } else if constexpr (HasCustomCode<T>::value) {
    out = v.TryGetCustom<T>();
    return out != nullptr;
  } else {
    out = v.TryGet<T>();
    return out != nullptr;
  }
}

template <class C, class R>
MessageCall Finish(C& self, R&& result) {
  // Results of other types are dropped.
  if constexpr (std::is_same_v<std::decay_t<R>, Routine>)
    StartRoutineFromMessage(self, std::move(result));
  return MessageCall::Called;
}

// Has no body: a const method or one with two parameters fits neither specialization, so listing
// it stops the build.
template <auto Method>
struct Invoker;

template <class C, class R, R (C::*Method)()>
struct Invoker<Method> {
  static constexpr int arity = 0;
  static MessageCall Call(Component& self, const Value*) {
    // The cast is unchecked, so the entry must come from the table of a class that self is or
    // derives from.
    C& obj = static_cast<C&>(self);
    if constexpr (std::is_void_v<R>) {
      (obj.*Method)();
      return MessageCall::Called;
    } else {
      return Finish(obj, (obj.*Method)());
    }
  }
};

template <class C, class R, class A, R (C::*Method)(A)>
struct Invoker<Method> {
  using Arg = std::remove_cvref_t<A>;
  static constexpr int arity = 1;
  static MessageCall Call(Component& self, const Value* arg) {
    C& obj = static_cast<C&>(self);
    static const Value kNull;
    const Value& v = arg ? *arg : kNull;
    const Arg* p = nullptr;
    // Backs a Ref parameter; other kinds are reached through the Value. It ends with this call, so
    // a Routine handler should take a Ref by value. The handler is given a const *p, which rules
    // out a non-const reference parameter.
    Arg storage{};
    // Without an argument, a handler that takes a Value still runs and sees kNull.
    if (!arg && !std::is_same_v<Arg, Value>) {
      LogBadMessageArgument(self, "no argument given for a handler that takes one");
      return MessageCall::BadArgument;
    }
    if (!ReadArg<Arg>(v, p, storage)) {
      LogBadMessageArgument(self, std::string("argument of kind ") + TypeName(v.type()));
      return MessageCall::BadArgument;
    }
    if constexpr (std::is_void_v<R>) {
      (obj.*Method)(*p);
      return MessageCall::Called;
    } else {
      return Finish(obj, (obj.*Method)(*p));
    }
  }
};

template <auto Method>
MessageEntry Entry(std::string_view name) {
  // The entry keeps only a view of the name, which must outlive the table; ENGINE_MESSAGE_ENTRY
  // passes a string literal.
  return {name, &Invoker<Method>::Call, Invoker<Method>::arity};
}

}  // namespace detail
}  // namespace engine

// A small preprocessor map over the method names.
#define ENGINE_PP_EVAL0(...) __VA_ARGS__
// A macro cannot expand again inside itself, so the steps of the map wait for further scans. Three
// nested calls on each of four levels make 3 * 3 * 3 * 3 = 81 uses of ENGINE_PP_EVAL0, and this
// bounds the length of a handler list.
#define ENGINE_PP_EVAL1(...) ENGINE_PP_EVAL0(ENGINE_PP_EVAL0(ENGINE_PP_EVAL0(__VA_ARGS__)))
#define ENGINE_PP_EVAL2(...) ENGINE_PP_EVAL1(ENGINE_PP_EVAL1(ENGINE_PP_EVAL1(__VA_ARGS__)))
#define ENGINE_PP_EVAL3(...) ENGINE_PP_EVAL2(ENGINE_PP_EVAL2(ENGINE_PP_EVAL2(__VA_ARGS__)))
#define ENGINE_PP_EVAL(...) ENGINE_PP_EVAL3(ENGINE_PP_EVAL3(ENGINE_PP_EVAL3(__VA_ARGS__)))
#define ENGINE_PP_MAP_END(...)
#define ENGINE_PP_MAP_OUT
// Reached from the end marker ()()(), whose three pairs of parentheses call GET_END, GET_END1 and
// GET_END2 in turn. The comma made here shifts ENGINE_PP_MAP_END into the next position of NEXT0;
// a method name makes no comma and leaves next as it was.
#define ENGINE_PP_MAP_GET_END2() 0, ENGINE_PP_MAP_END
#define ENGINE_PP_MAP_GET_END1(...) ENGINE_PP_MAP_GET_END2
#define ENGINE_PP_MAP_GET_END(...) ENGINE_PP_MAP_GET_END1
#define ENGINE_PP_MAP_NEXT0(test, next, ...) next ENGINE_PP_MAP_OUT
// This extra level lets the comma from GET_END2 separate arguments by the time NEXT0 is called.
#define ENGINE_PP_MAP_NEXT1(test, next) ENGINE_PP_MAP_NEXT0(test, next, 0)
#define ENGINE_PP_MAP_NEXT(test, next) ENGINE_PP_MAP_NEXT1(ENGINE_PP_MAP_GET_END test, next)
// With the names Open, Lock: MAP1 emits f(Open) and peeks at Lock, MAP0 emits f(Lock) and peeks at
// the marker, then MAP_END swallows what remains.
#define ENGINE_PP_MAP0(f, x, peek, ...) f(x) ENGINE_PP_MAP_NEXT(peek, ENGINE_PP_MAP1)(f, peek, __VA_ARGS__)
#define ENGINE_PP_MAP1(f, x, peek, ...) f(x) ENGINE_PP_MAP_NEXT(peek, ENGINE_PP_MAP0)(f, peek, __VA_ARGS__)
#define ENGINE_PP_MAP(f, ...) ENGINE_PP_EVAL(ENGINE_PP_MAP1(f, __VA_ARGS__, ()()(), ()()(), ()()(), 0))

// The name must stand for a single method: the address of an overloaded one cannot be deduced.
#define ENGINE_MESSAGE_ENTRY(method) ::engine::detail::Entry<&MessagesOwner::method>(#method),

// The body of StaticMessages(): the class's handlers after those of its bases.
#define ENGINE_MESSAGES_BUILD(...)                                                              \
  static const ::engine::MessageTable table(&MessagesParent::StaticMessages(),                  \
                                            {ENGINE_PP_MAP(ENGINE_MESSAGE_ENTRY, __VA_ARGS__)}); \
  return table;

// List at least one handler, since the map emits an entry for its first argument even when that is
// empty.
#define ENGINE_MESSAGES_TABLE(Class, ...)                                                 \
  const ::engine::MessageTable& Class::StaticMessages() { ENGINE_MESSAGES_BUILD(__VA_ARGS__) } \
  const ::engine::MessageTable& Class::messages() const { return StaticMessages(); }

// MessagesParent has to come first, while MessagesOwner still finds the base's alias. Members
// declared after the macro are private, even in a struct.
#define ENGINE_MESSAGES_INLINE(Class, ...)                                                  \
 public:                                                                                    \
  using MessagesParent = Class::MessagesOwner;                                              \
  using MessagesOwner = Class;                                                              \
  static const ::engine::MessageTable& StaticMessages() { ENGINE_MESSAGES_BUILD(__VA_ARGS__) } \
  const ::engine::MessageTable& messages() const override { return StaticMessages(); }     \
                                                                                            \
 private:
