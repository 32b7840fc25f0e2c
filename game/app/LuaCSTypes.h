#pragma once
// The host types scripts use to name kinds for the Java bridge: the tokens of
// `__tt` (Boolean, String, Byte, Int32) and the rest by name through `__req`
// ("System.Int64", "System.Void", "AndroidJavaObject", …), plus the rules that
// turn a script value into a host type.
#include <optional>
#include <vector>

#include "engine/script/HostType.h"

namespace vexel {

class LuaCSTypes {
 public:
  using HostType = engine::script::HostType;
  using ScriptValue = engine::script::ScriptValue;

  static const HostType& Boolean();
  static const HostType& String();
  static const HostType& Byte();  // unsigned
  static const HostType& SByte();
  static const HostType& Int16();
  static const HostType& Char();
  static const HostType& Int32();
  static const HostType& Int64();
  static const HostType& Single();
  static const HostType& Double();
  static const HostType& Object();  // the general object type
  static const HostType& Void();
  static const HostType& AndroidJavaObject();
  static const HostType& AndroidJavaClass();

  // The static object `__tt`: the four tokens and the two functions below.
  static engine::script::HostObject Tokens();
  // Puts every type above in the registry under its qualified name; once.
  static void Register();

  // A host object that is a type (a static object) → that type; a Java class
  // or Java object → AndroidJavaObject; any other host object → its type; a
  // table → the array type of the type of its element 1; else Object.
  static const HostType* FindCLRType(const ScriptValue& value);
  // One type per element 1..n of a table; nullopt when it is no table.
  static std::optional<std::vector<const HostType*>> FindCLRArgsType(const ScriptValue& value);

  // A primitive kind (flag, integers, floats, character).
  static bool IsPrimitive(const HostType* type);
};

}  // namespace vexel
