/*
 * Gives each object its own copy of the instance fields declared along its class chain, and makes
 * its text by running a toString method if the class or a superclass has one.
 */
#include "sdk/java/JavaObject.h"

#include <cstdint>
#include <cstdio>

#include "sdk/java/JavaClass.h"
#include "sdk/java/JavaVM.h"

namespace sdk::java {

JavaObject::JavaObject(ClassRef cls) : class_(std::move(cls)) {
  std::vector<const JavaClass*> chain;
  for (const JavaClass* c = class_.get(); c != nullptr; c = c->super().get()) chain.push_back(c);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields())
      if (!f->isStatic) fields_[f->name] = f->value;
}

JValue* JavaObject::FieldValue(std::string_view name) {
  auto it = fields_.find(name);
  return it != fields_.end() ? &it->second : nullptr;
}

std::string JavaObject::ToString() const {
  if (const JavaMethod* m = class_->FindMethod("toString", "()Ljava/lang/String;", false)) {
    // The method gets a shared handle that does not own this object.
    ObjectRef self(ObjectRef(), const_cast<JavaObject*>(this));
    // self is non-null although it owns nothing, so it passes CallMethod's null check; the method
    // must not keep it beyond the object's life.
    JavaResult r = JavaVM::CallMethod(*m, self, {});
    if (const auto* s = std::get_if<std::string>(&r.value)) return *s;
  }
  char hash[32];
  std::snprintf(hash, sizeof hash, "@%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) >> 4));
  return class_->name() + hash;
}

}  // namespace sdk::java
