#pragma once
// A class of the Java stand-in (see Java.h): its methods and fields, found by
// name and JNI signature.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/java/JValue.h"

namespace sdk::java {

using MethodBody = std::function<JavaResult(const ObjectRef& self, std::span<const JValue> args)>;

struct JavaMethod {
  std::string name;
  std::string signature;
  bool isStatic = false;
  MethodBody body;
  const JavaClass* owner = nullptr;
};

struct JavaField {
  std::string name;
  std::string signature;
  bool isStatic = false;
  JValue value;  // a static field's value; an instance field's initial value
  const JavaClass* owner = nullptr;
};

class JavaClass {
 public:
  JavaClass(std::string name, ClassRef super);

  const std::string& name() const { return name_; }  // "java.lang.Object"
  const ClassRef& super() const { return super_; }
  bool IsSubclassOf(std::string_view className) const;

  // Later declarations of the same name and signature replace earlier ones.
  JavaClass& Method(std::string name, std::string signature, MethodBody body);
  JavaClass& StaticMethod(std::string name, std::string signature, MethodBody body);
  JavaClass& Field(std::string name, std::string signature, JValue initial = {});
  JavaClass& StaticField(std::string name, std::string signature, JValue value = {});

  // Own declarations first, then the superclass's; null when none fits.
  const JavaMethod* FindMethod(std::string_view name, std::string_view signature, bool isStatic) const;
  const JavaMethod* FindMethodByArgs(std::string_view name, std::span<const JValue> args, bool isStatic) const;
  // An empty signature matches any field of that name.
  JavaField* FindField(std::string_view name, std::string_view signature, bool isStatic);

  const std::vector<std::unique_ptr<JavaField>>& fields() const { return fields_; }

 private:
  JavaClass& Add(std::string name, std::string signature, bool isStatic, MethodBody body);
  JavaClass& AddField(std::string name, std::string signature, bool isStatic, JValue value);

  std::string name_;
  ClassRef super_;
  std::vector<std::unique_ptr<JavaMethod>> methods_;
  std::vector<std::unique_ptr<JavaField>> fields_;
};

}  // namespace sdk::java
