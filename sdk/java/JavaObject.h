#pragma once
// An object or interface proxy of the Java stand-in (see Java.h).
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "sdk/java/JValue.h"

namespace sdk::java {

using ProxyHandler = std::function<JavaResult(std::string_view method, std::span<const JValue> args)>;

class JavaObject {
 public:
  explicit JavaObject(ClassRef cls);

  const ClassRef& javaClass() const { return class_; }
  // An instance field's value slot; null when the class has no such field.
  JValue* FieldValue(std::string_view name);

  // What the stand-in classes keep beside the Java state.
  std::shared_ptr<void> native;
  // Set for interface proxies: every call goes here.
  ProxyHandler proxy;

  // toString() when the class has it, else "name@hash".
  std::string ToString() const;

 private:
  ClassRef class_;
  std::map<std::string, JValue, std::less<>> fields_;
};

}  // namespace sdk::java
