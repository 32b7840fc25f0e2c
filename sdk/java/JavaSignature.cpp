/*
 * Splits JNI signatures into types, decides whether one type may stand for another, and builds the
 * signature of a runtime value. Method lookups combine these steps: SplitSignature cuts up the
 * declared signature, SignatureOf or SplitSignature supplies the wanted types, and ParamsFit
 * compares them pair by pair. Comparing two different classes needs the class table, so Fits calls
 * into JavaVM.
 */
#include "sdk/java/JavaSignature.h"

#include "sdk/java/JavaClass.h"
#include "sdk/java/JavaVM.h"

namespace sdk::java {
namespace signature {

// Class names are stored with dots, so both spellings must end up the same: com/example/Base
// becomes com.example.Base.
std::string Dotted(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '/') c = '.';
  return out;
}

bool IsReference(std::string_view t) { return !t.empty() && (t[0] == 'L' || t[0] == '['); }

namespace {

// One type at the front of `s`; empty when it is malformed.
std::string_view TakeType(std::string_view& s) {
  size_t n = 0;
  while (n < s.size() && s[n] == '[') ++n;
  if (n >= s.size()) return {};
  if (s[n] == 'L') {
    size_t end = s.find(';', n);
    if (end == std::string_view::npos) return {};
    n = end;
  } else if (std::string_view("ZBCSIJFDV").find(s[n]) == std::string_view::npos) {
    return {};
  }
  std::string_view t = s.substr(0, n + 1);
  s.remove_prefix(n + 1);
  return t;
}

}  // namespace

bool SplitSignature(std::string_view sig, std::vector<std::string_view>& params, std::string_view& result) {
  if (sig.empty() || sig.front() != '(') return false;
  sig.remove_prefix(1);
  while (!sig.empty() && sig.front() != ')') {
    std::string_view t = TakeType(sig);
    if (t.empty()) return false;
    params.push_back(t);
  }
  if (sig.empty()) return false;
  sig.remove_prefix(1);
  result = TakeType(sig);
  // Text left after the result type makes the whole signature malformed, so "()II" is refused.
  return !result.empty() && sig.empty();
}

namespace {
std::string_view ClassNameOf(std::string_view sig) { return sig.substr(1, sig.size() - 2); }
}  // namespace

// `actual` may stand where `declared` is expected.
bool Fits(std::string_view actual, std::string_view declared) {
  if (actual == declared) return true;
  if (!IsReference(actual) || !IsReference(declared)) return false;
  // A null argument carries the Object signature, so Object as the actual type fits any reference,
  // as well as the other way round.
  if (actual == kObjectSig || declared == kObjectSig) return true;
  // Arrays of references are covariant, as in Java; arrays of primitives are not.
  if (actual[0] == '[' && declared[0] == '[') return IsReference(actual.substr(1)) && Fits(actual.substr(1), declared.substr(1));
  if (actual[0] != 'L' || declared[0] != 'L') return false;
  ClassRef cls = JavaVM::FindClass(ClassNameOf(actual));
  return cls && cls->IsSubclassOf(Dotted(ClassNameOf(declared)));
}

bool ParamsFit(const std::vector<std::string_view>& actual, const std::vector<std::string_view>& declared) {
  if (actual.size() != declared.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i)
    if (!Fits(actual[i], declared[i])) return false;
  return true;
}

}  // namespace signature

using signature::kObjectSig;

std::string ClassSignature(std::string_view className) {
  std::string out = "L";
  for (char c : className) out += c == '.' ? '/' : c;
  return out + ";";
}

std::string SignatureOf(const JValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return std::string(kObjectSig); }
    std::string operator()(bool) const { return "Z"; }
    std::string operator()(int8_t) const { return "B"; }
    std::string operator()(char16_t) const { return "C"; }
    std::string operator()(int16_t) const { return "S"; }
    std::string operator()(int32_t) const { return "I"; }
    std::string operator()(int64_t) const { return "J"; }
    std::string operator()(float) const { return "F"; }
    std::string operator()(double) const { return "D"; }
    std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
    std::string operator()(const ObjectRef& o) const {
      return o ? ClassSignature(o->javaClass()->name()) : std::string(kObjectSig);
    }
    std::string operator()(const ClassRef& c) const { return c ? "Ljava/lang/Class;" : std::string(kObjectSig); }
    // The element signature already holds any inner dimensions, so "I" gives "[I" and "[I" gives
    // "[[I".
    std::string operator()(const ArrayRef& a) const { return a ? "[" + a->elementSignature : std::string(kObjectSig); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace sdk::java
