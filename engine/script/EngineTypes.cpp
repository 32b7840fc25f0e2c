/*
 * Describes engine objects to scripts through two host types and wraps an object in the one that
 * fits it. Each type is a static filled on its first request, and every later call returns that
 * same instance, which matters because host types are compared by address. The lambdas read their
 * object with Self, which raises a script error once the object is destroyed.
 */
#include "engine/script/EngineTypes.h"

#include "engine/core/SceneObject.h"

namespace engine::script {

namespace {

// T is the payload's own type (a host object keeps the pointer it was made from).
template <class T>
HostFunction ObjectName() {
  // Self casts from a void pointer, so T has to be the exact type the host object was made with; a
  // base class would skip the pointer conversion.
  return [](CallContext& ctx) { return ctx.Return(ctx.Self<T>().name()); };
}

template <class T>
HostFunction InstanceId() {
  return [](CallContext& ctx) { return ctx.Return(ctx.Self<T>().GetInstanceID()); };
}

void FillSceneObjectType(HostType& t) {
  t.Property("name", ObjectName<SceneObject>(),
             [](CallContext& ctx) {
               // A setter gets the member name as argument 1, so the new value is argument 2.
               ctx.Self<SceneObject>().set_name(ctx.String(2));
               return 0;
             })
      .Property("tag", [](CallContext& ctx) { return ctx.Return(ctx.Self<SceneObject>().tag()); },
                [](CallContext& ctx) {
                  ctx.Self<SceneObject>().set_tag(ctx.String(2));
                  return 0;
                })
      .Property("layer", [](CallContext& ctx) { return ctx.Return(ctx.Self<SceneObject>().layer()); },
                [](CallContext& ctx) {
                  int64_t layer = ctx.Integer(2);
                  // Checked while still 64 bits wide: 4294967296 would narrow to 0 and pass. Error
                  // does not return.
                  if (layer < 0 || layer > 31) ctx.Error("a layer is 0 to 31");
                  ctx.Self<SceneObject>().set_layer(static_cast<int>(layer));
                  return 0;
                })
      .Property("activeSelf", [](CallContext& ctx) { return ctx.Return(ctx.Self<SceneObject>().activeSelf()); })
      .Property("activeInHierarchy",
                [](CallContext& ctx) { return ctx.Return(ctx.Self<SceneObject>().activeInHierarchy()); })
      .Method("SetActive",
              [](CallContext& ctx) {
                ctx.Self<SceneObject>().SetActive(ctx.Bool(1));
                return 0;
              })
      .Method("GetInstanceID", InstanceId<SceneObject>())
      .Method("SendMessage", [](CallContext& ctx) {
        std::string method = ctx.String(1);
        std::string error;
        std::optional<Value> argument = ctx.Arg(2).TryToValue(&error);
        if (!argument) ctx.Error("SendMessage: the argument was refused: " + error);
        // A missing receiver is no error here; the script learns of it from the boolean result.
        bool received = ctx.Self<SceneObject>().SendMessage(method, *argument, SendMessageOptions::DontRequireReceiver);
        return ctx.Return(received);
      });
}

}  // namespace

const HostType& SceneObjectType() {
  static HostType type("SceneObject");
  // The comma expression makes filling part of a static's initialisation, so it runs once, after
  // the type is constructed.
  static const bool filled = (FillSceneObjectType(type), true);
  (void)filled;
  return type;
}

const HostType& EngineObjectType() {
  static HostType type("Object");
  static const bool filled = (type.Property("name", ObjectName<Object>()).Method("GetInstanceID", InstanceId<Object>()), true);
  (void)filled;
  return type;
}

HostObject EngineObject(Object& object) {
  // Scene objects are tested for first, since they would also fit the general type and lose their
  // extra members there.
  if (auto* o = dynamic_cast<SceneObject*>(&object)) return HostObject::Engine(SceneObjectType(), *o);
  return HostObject::Engine(EngineObjectType(), object);
}

}  // namespace engine::script
