#pragma once
// The values of the Java stand-in (see Java.h): a variant over Java's
// primitive types, strings, objects, classes and arrays, and the result of a call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::java {

class JavaClass;
class JavaObject;
struct JavaArray;
using ClassRef = std::shared_ptr<JavaClass>;
using ObjectRef = std::shared_ptr<JavaObject>;
using ArrayRef = std::shared_ptr<JavaArray>;

// A Java value. A string is its own alternative; null is the empty one.
using JValue = std::variant<std::monostate, bool, int8_t, char16_t, int16_t, int32_t, int64_t, float, double,
                            std::string, ObjectRef, ClassRef, ArrayRef>;

struct JavaArray {
  std::string elementSignature;  // "I", "Ljava/lang/String;", …
  std::vector<JValue> items;
};

// The signature of a value's runtime type; null gives "Ljava/lang/Object;".
std::string SignatureOf(const JValue& value);
// "java.lang.String" → "Ljava/lang/String;".
std::string ClassSignature(std::string_view className);

struct JavaResult {
  JValue value;
  std::string exception;  // "java.lang.IllegalStateException: why"; empty on success
  bool ok() const { return exception.empty(); }
  static JavaResult Throw(std::string exception) { return JavaResult{{}, std::move(exception)}; }
};

}  // namespace sdk::java
