/*
 * Ties each object to a shared cell that its destructor empties, which makes Refs to the object
 * read as null.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/World.h"

namespace engine {
namespace {
std::atomic<int64_t> nextInstanceId{1};
}

Object::Object() : cell_(std::make_shared<ObjectCell>()), id_(nextInstanceId++) { cell_->object = this; }

Object::~Object() { cell_->object = nullptr; }

void Object::Destroy(Object* object, float delay) {
  if (!object) return;
  World::Get().DestroyLater(object, delay);
}

}  // namespace engine
