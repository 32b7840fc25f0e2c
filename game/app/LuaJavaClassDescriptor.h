#pragma once
// Java classes and objects as scripts see them. `__req_j` gives a class object
// with no members; `__bind_j` declares the members scripts may use, with the
// kind of their result; indexing a class object or a Java object then reads or
// writes those fields and calls those methods. Nothing is found on its own: an
// unbound name is an error. Java objects returned by a call share the
// descriptor of the class object named as their result kind.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/HostType.h"
#include "game/app/AndroidJavaObjectExt.h"
#include "sdk/java/Java.h"

namespace vexel {

struct JavaMemberDescriptor {
  enum Access { Read = 1, Write = 2, Execute = 4 };

  bool IsStatic = false;
  std::string Name;
  int MemberAccess = 0;                    // methods 7, fields 3
  engine::script::ScriptValue typeName;    // the script value that named the result kind (pinned)
  const engine::script::HostType* clrType = nullptr;
  std::optional<std::vector<const engine::script::HostType*>> csargs;  // methods only

  bool isMethod() const { return (MemberAccess & Execute) != 0; }
  // Direct value access is not supported; both give the error text.
  std::string GetValue() const { return "not implemented"; }
  std::string SetValue() const { return "not implemented"; }
};

class LuaJavaClassDescriptor {
 public:
  std::string Name;  // not read by the bridge
  const engine::script::HostType* tt = nullptr;
  std::map<std::string, JavaMemberDescriptor, std::less<>> m_Members;

  // Neither is supported; both give the error text.
  std::string IsTypeCompatible() const { return "not implemented"; }
  std::string Generate() const { return "not implemented"; }
};

struct LuaJavaArrayDescriptor {
  std::shared_ptr<LuaJavaClassDescriptor> element;
};

class LuaJava {
 public:
  // The payload of a class object (no object) or a Java object.
  struct Ref {
    sdk::java::ClassRef cls;
    sdk::java::ObjectRef object;
    std::shared_ptr<LuaJavaClassDescriptor> descriptor;
  };
  struct Array {
    std::vector<sdk::java::ObjectRef> items;
    LuaJavaArrayDescriptor descriptor;
    sdk::java::ClassRef elementClass;  // whose static members the elements' descriptor reaches
  };

  static bool IsJavaRef(const engine::script::HostObject& object);
  static bool IsJavaArray(const engine::script::HostObject& object);
  static const Ref* AsRef(const engine::script::ScriptValue& value);

  // A class object for `cls` with a fresh descriptor.
  static engine::script::HostObject ClassObject(const sdk::java::ClassRef& cls);
  // A Java object described by `descriptor`, whose static members are those
  // of `cls` (the object's own class when null).
  static engine::script::HostObject Object(const sdk::java::ObjectRef& object,
                                           std::shared_ptr<LuaJavaClassDescriptor> descriptor,
                                           sdk::java::ClassRef cls = nullptr);

  // `__bind_j`(class object, name, result kind, static flag, argument kinds or nil).
  static int Bind(engine::script::CallContext& ctx);

  // A host value of a script value: by `kind` when given (null: by what the
  // value is). Error text on failure.
  static std::optional<HostValue> ToHost(const engine::script::ScriptValue& value,
                                         const engine::script::HostType* kind, std::string* error);
  // A result for the script, described by the value that named its kind.
  static engine::script::ScriptValue ToScript(engine::script::Interpreter& in, const HostValue& value,
                                              const engine::script::ScriptValue& typeName);
};

}  // namespace vexel
