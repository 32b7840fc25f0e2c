#pragma once
// The RPC receivers of a script type, registered explicitly with their sender
// rule and argument bounds (there is no reflection):
//
//   class Grenade : public Photon::NetComponent {
//     void _Explode(const engine::Vector3& pos, const PhotonMessageInfo& info);
//     VEXEL_RPCS(Grenade, VEXEL_RPC(Grenade, _Explode, SenderRule::ViewOwner(), {ArgRule::Any()}))
//   };
//
// The parameter kinds come from the method's own signature; a last parameter
// of PhotonMessageInfo receives the context, and a method taking one
// `const engine::ValueArray&` receives every call of its name (it must check
// the contents itself). A receiver may return an engine::Routine, which is
// started on the receiving behaviour.
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/value/Value.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonMessageInfo.h"

namespace vexel {

struct RpcMethod {
  using Invoke =
      std::function<void(engine::Component& self, const engine::ValueArray& args, const PhotonMessageInfo& info)>;
  std::string name;
  std::vector<engine::ValueType> parameters;  // Null stands for "any value"
  bool takesInfo = false;
  bool catchAll = false;
  SenderRule sender = SenderRule::Member();
  std::vector<ArgRule> bounds;
  Invoke invoke;
  // It returns a routine: calls from one sender are limited to the game's
  // send rate (10 a second).
  bool startsRoutine = false;
  // A check of the whole call against what this client knows of the
  // receiver (a hit from within reach, a death after a fatal hit): why the
  // call cannot have happened, or empty. Run on our own echoes too.
  using Check = std::function<std::string(engine::Component& self, const engine::ValueArray& args,
                                          const PhotonMessageInfo& info)>;
  Check possible;
};

// `m` with the check of its whole call.
inline RpcMethod Checked(RpcMethod m, RpcMethod::Check possible) {
  m.possible = std::move(possible);
  return m;
}

using RpcMethodTable = std::vector<RpcMethod>;

// A component that receives RPCs.
class IRpcReceiver {
 public:
  virtual ~IRpcReceiver() = default;
  virtual const RpcMethodTable& RpcMethods() const = 0;
};

namespace rpc_detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
constexpr engine::ValueType KindOf() {
  if constexpr (std::is_same_v<Plain<T>, engine::Value>)
    return engine::ValueType::Null;
  else
    return engine::value_detail::KindOf<Plain<T>>();
}

template <class T>
const Plain<T>& Read(const engine::Value& v) {
  if constexpr (std::is_same_v<Plain<T>, engine::Value>) {
    return v;
  } else {
    static const Plain<T> empty{};
    const Plain<T>* p = v.TryGet<Plain<T>>();
    return p != nullptr ? *p : empty;  // null for a reference kind
  }
}

template <class C, class... A>
struct Signature {
  using Args = std::tuple<A...>;
  static constexpr size_t count = sizeof...(A);
  static constexpr bool lastIsInfo =
      count > 0 && std::is_same_v<Plain<std::tuple_element_t<count == 0 ? 0 : count - 1, std::tuple<A..., void>>>,
                                  PhotonMessageInfo>;
};

void StartRoutine(engine::Component& self, engine::Routine routine);

// Runs the method; a routine it returns is started on the receiving
// behaviour (the facade's StartRpcsAsRoutine).
template <class C, class R, class... A, size_t... I>
void Call(R (C::*method)(A...), C& self, const engine::ValueArray& args, const PhotonMessageInfo& info,
          std::index_sequence<I...>) {
  auto run = [&]() -> R {
    if constexpr (Signature<C, A...>::lastIsInfo) {
      return (self.*method)(Read<std::tuple_element_t<I, std::tuple<A...>>>(args[I])..., info);
    } else {
      return (self.*method)(Read<std::tuple_element_t<I, std::tuple<A...>>>(args[I])...);
    }
  };
  if constexpr (std::is_same_v<R, engine::Routine>) {
    StartRoutine(self, run());
  } else {
    run();
  }
}

}  // namespace rpc_detail

template <class C, class R, class... A>
  requires(std::is_void_v<R> || std::is_same_v<R, engine::Routine>)
RpcMethod MakeRpc(std::string name, R (C::*method)(A...), SenderRule sender, std::vector<ArgRule> bounds = {}) {
  using Sig = rpc_detail::Signature<C, A...>;
  RpcMethod m{std::move(name), {}, Sig::lastIsInfo, false, std::move(sender), std::move(bounds), nullptr, false, {}};
  m.startsRoutine = std::is_same_v<R, engine::Routine>;
  if constexpr (Sig::count == 1 && std::is_same_v<rpc_detail::Plain<std::tuple_element_t<0, std::tuple<A..., void>>>,
                                                  engine::ValueArray>) {
    m.catchAll = true;
    m.invoke = [method](engine::Component& self, const engine::ValueArray& args, const PhotonMessageInfo&) {
      if constexpr (std::is_same_v<R, engine::Routine>) {
        rpc_detail::StartRoutine(self, (static_cast<C&>(self).*method)(args));
      } else {
        (static_cast<C&>(self).*method)(args);
      }
    };
  } else {
    constexpr size_t n = Sig::lastIsInfo ? Sig::count - 1 : Sig::count;
    [&]<size_t... I>(std::index_sequence<I...>) {
      m.parameters = {rpc_detail::KindOf<std::tuple_element_t<I, std::tuple<A...>>>()...};
    }(std::make_index_sequence<n>{});
    m.invoke = [method](engine::Component& self, const engine::ValueArray& args, const PhotonMessageInfo& info) {
      rpc_detail::Call(method, static_cast<C&>(self), args, info, std::make_index_sequence<n>{});
    };
  }
  return m;
}

}  // namespace vexel

#define VEXEL_RPC(Class, method, ...) ::vexel::MakeRpc(#method, &Class::method, __VA_ARGS__)
#define VEXEL_RPCS(Class, ...)                                 \
 public:                                                       \
  const ::vexel::RpcMethodTable& RpcMethods() const override { \
    static const ::vexel::RpcMethodTable table{__VA_ARGS__};   \
    return table;                                              \
  }                                                            \
                                                               \
 private:
