/*
 * Holds the methods and fields declared on one class and finds them by name, type and isStatic,
 * moving up to the superclass when nothing fits. The chainable declaration calls all end in Add or
 * AddField, which replace a matching entry or append a new one. Each entry has its own allocation,
 * so a pointer returned by a lookup survives later declarations and lasts as long as the class.
 */
#include "sdk/java/JavaClass.h"

#include "sdk/java/JavaSignature.h"

namespace sdk::java {

using signature::Fits;
using signature::ParamsFit;
using signature::SplitSignature;

JavaClass::JavaClass(std::string name, ClassRef super) : name_(std::move(name)), super_(std::move(super)) {}

// A class counts as its own subclass. Names are compared as text, so className must use dots.
bool JavaClass::IsSubclassOf(std::string_view className) const {
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get())
    if (c->name_ == className) return true;
  return false;
}

// Replacing swaps just the body in the existing JavaMethod, so a pointer already handed out runs
// the new body. Instance and static methods of the same name and signature are kept apart.
JavaClass& JavaClass::Add(std::string name, std::string signature, bool isStatic, MethodBody body) {
  for (auto& m : methods_)
    if (m->name == name && m->signature == signature && m->isStatic == isStatic) {
      m->body = std::move(body);
      return *this;
    }
  methods_.push_back(std::make_unique<JavaMethod>(
      JavaMethod{std::move(name), std::move(signature), isStatic, std::move(body), this}));
  return *this;
}

JavaClass& JavaClass::Method(std::string name, std::string signature, MethodBody body) {
  return Add(std::move(name), std::move(signature), false, std::move(body));
}

JavaClass& JavaClass::StaticMethod(std::string name, std::string signature, MethodBody body) {
  return Add(std::move(name), std::move(signature), true, std::move(body));
}

// A field is identified by its name alone: a new declaration replaces the old one whatever its
// type or isStatic.
JavaClass& JavaClass::AddField(std::string name, std::string signature, bool isStatic, JValue value) {
  for (auto& f : fields_)
    if (f->name == name) {
      *f = JavaField{std::move(name), std::move(signature), isStatic, std::move(value), this};
      return *this;
    }
  fields_.push_back(std::make_unique<JavaField>(
      JavaField{std::move(name), std::move(signature), isStatic, std::move(value), this}));
  return *this;
}

JavaClass& JavaClass::Field(std::string name, std::string signature, JValue initial) {
  return AddField(std::move(name), std::move(signature), false, std::move(initial));
}

JavaClass& JavaClass::StaticField(std::string name, std::string signature, JValue value) {
  return AddField(std::move(name), std::move(signature), true, std::move(value));
}

// The first method that fits wins, in order of declaration and from this class upwards, with no
// search for a closer match. A malformed signature finds nothing.
const JavaMethod* JavaClass::FindMethod(std::string_view name, std::string_view signature, bool isStatic) const {
  std::vector<std::string_view> wanted;
  std::string_view result;
  if (!SplitSignature(signature, wanted, result)) return nullptr;
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get()) {
    for (const auto& m : c->methods_) {
      if (m->name != name || m->isStatic != isStatic) continue;
      std::vector<std::string_view> params;
      std::string_view declared;
      if (!SplitSignature(m->signature, params, declared) || !ParamsFit(wanted, params)) continue;
      if (result == declared || (result != "V" && declared != "V" && (Fits(declared, result))))
        return m.get();
    }
  }
  return nullptr;
}

const JavaMethod* JavaClass::FindMethodByArgs(std::string_view name, std::span<const JValue> args,
                                              bool isStatic) const {
  std::vector<std::string> sigs;
  for (const JValue& a : args) sigs.push_back(SignatureOf(a));
  std::vector<std::string_view> wanted(sigs.begin(), sigs.end());
  for (const JavaClass* c = this; c != nullptr; c = c->super_.get()) {
    for (const auto& m : c->methods_) {
      if (m->name != name || m->isStatic != isStatic) continue;
      std::vector<std::string_view> params;
      std::string_view declared;
      if (SplitSignature(m->signature, params, declared) && ParamsFit(wanted, params)) return m.get();
    }
  }
  return nullptr;
}

// A field whose type does not fit is passed over, and the search goes on into the superclass.
JavaField* JavaClass::FindField(std::string_view name, std::string_view signature, bool isStatic) {
  for (JavaClass* c = this; c != nullptr; c = c->super_.get())
    for (auto& f : c->fields_)
      if (f->name == name && f->isStatic == isStatic && (signature.empty() || Fits(signature, f->signature)))
        return f.get();
  return nullptr;
}

}  // namespace sdk::java
