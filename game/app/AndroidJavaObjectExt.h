#pragma once
// Java calls, field reads and field writes whose result or field kind is
// chosen at run time (a host type of LuaCSTypes), over the Java bridge.
// Results are host values boxed with their kind; failures (no such member,
// a Java exception, a value of the wrong kind) come back as error texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/script/HostType.h"
#include "sdk/java/Java.h"

namespace vexel {

// A value boxed with its kind: integers of every width are held as int64_t,
// floats as double, arrays as their elements.
struct HostValue {
  using Payload = std::variant<std::monostate, bool, int64_t, double, std::string, sdk::java::ObjectRef,
                               sdk::java::ClassRef, std::vector<HostValue>>;
  const engine::script::HostType* type = nullptr;  // null: none
  Payload value;

  bool IsNone() const { return type == nullptr; }
};

struct HostResult {
  HostValue value;
  std::string error;
  bool ok() const { return error.empty(); }
};

class AndroidJavaObjectExt {
 public:
  using Kind = const engine::script::HostType*;

  // An instance method found by name and the signature of the arguments and
  // kind. A missing list (null) is a list of one empty argument.
  static HostResult Call(const sdk::java::ObjectRef& object, std::string_view method, Kind kind,
                         const std::vector<HostValue>* args);
  static HostResult CallEx(const sdk::java::ObjectRef& object, std::string_view method, Kind kind,
                           const std::vector<HostValue>* args) {
    return Call(object, method, kind, args);
  }
  // A static method found by name and the argument list.
  static HostResult CallStatic(const sdk::java::ClassRef& cls, std::string_view method, Kind kind,
                               const std::vector<HostValue>* args);
  static HostResult CallStaticEx(const sdk::java::ClassRef& cls, std::string_view method, Kind kind,
                                 const std::vector<HostValue>* args) {
    return CallStatic(cls, method, kind, args);
  }

  static HostResult Get(const sdk::java::ObjectRef& object, std::string_view field, Kind kind);
  static HostResult GetStatic(const sdk::java::ClassRef& cls, std::string_view field, Kind kind);
  // The error text; empty when written.
  static std::string Set(const sdk::java::ObjectRef& object, std::string_view field, const HostValue& value, Kind kind);
  static std::string SetStatic(const sdk::java::ClassRef& cls, std::string_view field, const HostValue& value,
                               Kind kind);

  // "(" + each argument's signature + ")" + the kind's signature.
  static std::string GetSignature(const std::vector<HostValue>& args, Kind kind);
  static std::string SignatureOf(const HostValue& value);
  static std::string KindSignature(Kind kind);

  static sdk::java::JValue ToJava(const HostValue& value);
};

}  // namespace vexel
