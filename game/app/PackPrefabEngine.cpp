// The engine components a pack's templates carry, and the pack entries they
// refer to: animator controllers (".controller"), clips (".anim") and meshes
// (".mesh"). Each component reads the fields its record names and keeps the
// engine's value for the rest.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Rect.h"
#include "game/app/PackPrefab.h"
#include "game/app/PackPrefabEngine.h"

namespace vexel {

namespace {

using Json = nlohmann::json;
using Node = engine::record_detail::Node;

// Reader::List holds each list to this, and one that is longer reads as empty. A mesh's
// "triangles" can thus have at most 1365 triangles, 4095 numbers.
constexpr size_t kMaxItems = 4096;  // states, keys, curves, vertices…: a pack is outside input

// Reads a property through its getter and setter, only when the record names it.
template <class C, class G, class S>
void Prop(PackFieldReader& f, std::string_view name, C& c, G get, S set) {
  // The setter is not called at all for a property the record leaves out.
  if (!f.Has(name)) return;
  // A local copy, even when the getter returns a reference. It starts as the component's present
  // value, so that is what the setter gets back if the reader leaves v alone.
  std::decay_t<std::invoke_result_t<G, C&>> v = (c.*get)();
  f(name, v);
  (c.*set)(v);
}

// The part the collider types have in common. Their readers call it first and then read their own
// shape.
void ReadCollider(PackFieldReader& f, engine::Collider& c) {
  Prop(f, "isTrigger", c, &engine::Collider::isTrigger, &engine::Collider::set_isTrigger);
  Prop(f, "enabled", c, &engine::Collider::enabled, &engine::Collider::set_enabled);
  Prop(f, "material", c, &engine::Collider::sharedMaterial, &engine::Collider::set_sharedMaterial);
}

// Joints name the body they hold on to by its object's path in the template.
void ReadJoint(PackFieldReader& f, engine::Joint& j, PackBuild& build) {
  Prop(f, "anchor", j, &engine::Joint::anchor, &engine::Joint::set_anchor);
  Prop(f, "axis", j, &engine::Joint::axis, &engine::Joint::set_axis);
  Prop(f, "enableCollision", j, &engine::Joint::enableCollision, &engine::Joint::set_enableCollision);
  // Without this field nothing is deferred, and the joint stays connected as the engine made it.
  if (!f.Has("connectedBody")) return;
  // The reader keeps the address of this reference until Finish, so it cannot be a local: it would
  // be gone by then. The fixup deferred below shares it and so keeps it alive.
  auto body = std::make_shared<engine::Ref<engine::Rigidbody>>();
  // This has to come before the Defer below. It queues the fixup that looks the body up, and
  // fixups run in order, so the second one finds *body already set. A path that leads to no
  // Rigidbody leaves it null, and set_connectedBody is not called.
  f("connectedBody", *body);
  // Held as a Ref and tested in the fixup, since the joint is used only after the rest of the tree
  // has been built.
  engine::Ref<engine::Joint> joint(j);
  build.Defer([body, joint] {  // after the reference itself is set
    if (joint && *body) joint->set_connectedBody(body->get());
  });
}

// Gives an engine struct the Fields method by which PackFieldReader knows a nested JSON object, as
// the records below do for theirs. This one writes straight into the caller's JointSpring, so it
// must not outlive it. Having a reference member it has no default constructor, and so it can't be
// the element of a list.
struct SpringRecord {
  engine::JointSpring& s;
  template <class F>
  void Fields(F& f) {
    f("spring", s.spring);
    f("damper", s.damper);
  }
};

// Stands for a JSON object such as {"limit": 30}. The caller puts the present limit in first and
// builds the engine's struct from the result.
struct LimitRecord {
  float limit = 0;
  template <class F>
  void Fields(F& f) {
    f("limit", limit);
  }
};

// Holds a copy of the limits, so the caller has to hand l back to the joint after reading.
struct LimitsRecord {
  engine::JointLimits l;
  template <class F>
  void Fields(F& r) {
    r("min", l.min);
    r("max", l.max);
  }
};

// The renderers are filled in by fixups that hold the address of each element. Once a record has
// been read, neither it nor its list may be moved, copied elsewhere or resized until those fixups
// have run.
struct LodRecord {
  float screenRelativeTransitionHeight = 0;
  std::vector<engine::Ref<engine::Renderer>> renderers;
  template <class F>
  void Fields(F& f) {
    f("screenRelativeTransitionHeight", screenRelativeTransitionHeight);
    f("renderers", renderers);
  }
};

// Wraps the engine's burst by value, so that a list of these can be sized first and then read in
// place.
struct BurstRecord {
  engine::ParticleBurst b;
  template <class F>
  void Fields(F& f) {
    f("time", b.time);
    f("count", b.count);
  }
};

// Bounds are written as a centre and a full size, not as two corners.
struct BoundsRecord {
  engine::Vector3 center, size;
  template <class F>
  void Fields(F& f) {
    f("center", center);
    f("size", size);
  }
};

// Like PackPrefab::RegisterType, but for engine types whose fields are read by a function given
// here instead of a Fields method of their own. The component is added before anything is read, so
// a faulty field costs that field and not the component. Errors are placed by object and type,
// such as "Body.Rigidbody.mass". The callback keeps the pointer `name`, not a copy of the text, so
// it has to be a string literal.
template <class T, class Fn>
void Add(const char* name, Fn read) {
  PackPrefab::Register(name, [read, name](engine::SceneObject& o, Node fields, PackBuild& build) {
    T& c = o.AddComponent<T>();
    PackFieldReader f(fields, build, o.name() + "." + name);
    read(f, c, build);
  });
}

// Names of the humanoid bones as records write them.
constexpr std::array<std::pair<const char*, engine::HumanBodyBones>, 20> kBones{{
    {"Hips", engine::HumanBodyBones::Hips},
    {"LeftUpperLeg", engine::HumanBodyBones::LeftUpperLeg},
    {"RightUpperLeg", engine::HumanBodyBones::RightUpperLeg},
    {"LeftLowerLeg", engine::HumanBodyBones::LeftLowerLeg},
    {"RightLowerLeg", engine::HumanBodyBones::RightLowerLeg},
    {"LeftFoot", engine::HumanBodyBones::LeftFoot},
    {"RightFoot", engine::HumanBodyBones::RightFoot},
    {"Spine", engine::HumanBodyBones::Spine},
    {"Chest", engine::HumanBodyBones::Chest},
    {"Neck", engine::HumanBodyBones::Neck},
    {"Head", engine::HumanBodyBones::Head},
    {"LeftShoulder", engine::HumanBodyBones::LeftShoulder},
    {"RightShoulder", engine::HumanBodyBones::RightShoulder},
    {"LeftUpperArm", engine::HumanBodyBones::LeftUpperArm},
    {"RightUpperArm", engine::HumanBodyBones::RightUpperArm},
    {"LeftLowerArm", engine::HumanBodyBones::LeftLowerArm},
    {"RightLowerArm", engine::HumanBodyBones::RightLowerArm},
    {"LeftHand", engine::HumanBodyBones::LeftHand},
    {"RightHand", engine::HumanBodyBones::RightHand},
    {"UpperChest", engine::HumanBodyBones::UpperChest},
}};

// The body's properties sit behind getters and setters, so they go through Prop; plain public
// members, as the cameras have, are read in place.
void RegisterRigidbody() {
  Add<engine::Rigidbody>("Rigidbody", [](PackFieldReader& f, engine::Rigidbody& rb, PackBuild&) {
    using R = engine::Rigidbody;
    Prop(f, "mass", rb, &R::mass, &R::set_mass);
    Prop(f, "drag", rb, &R::drag, &R::set_drag);
    Prop(f, "angularDrag", rb, &R::angularDrag, &R::set_angularDrag);
    Prop(f, "useGravity", rb, &R::useGravity, &R::set_useGravity);
    Prop(f, "isKinematic", rb, &R::isKinematic, &R::set_isKinematic);
    Prop(f, "detectCollisions", rb, &R::detectCollisions, &R::set_detectCollisions);
    Prop(f, "constraints", rb, &R::constraints, &R::set_constraints);
    Prop(f, "interpolation", rb, &R::interpolation, &R::set_interpolation);
    Prop(f, "centerOfMass", rb, &R::centerOfMass, &R::set_centerOfMass);
  });
}

void RegisterColliders() {
  Add<engine::BoxCollider>("BoxCollider", [](PackFieldReader& f, engine::BoxCollider& c, PackBuild&) {
    ReadCollider(f, c);
    Prop(f, "center", c, &engine::BoxCollider::center, &engine::BoxCollider::set_center);
    Prop(f, "size", c, &engine::BoxCollider::size, &engine::BoxCollider::set_size);
  });
  Add<engine::SphereCollider>("SphereCollider", [](PackFieldReader& f, engine::SphereCollider& c, PackBuild&) {
    ReadCollider(f, c);
    Prop(f, "center", c, &engine::SphereCollider::center, &engine::SphereCollider::set_center);
    Prop(f, "radius", c, &engine::SphereCollider::radius, &engine::SphereCollider::set_radius);
  });
  Add<engine::CapsuleCollider>("CapsuleCollider", [](PackFieldReader& f, engine::CapsuleCollider& c, PackBuild&) {
    using C = engine::CapsuleCollider;
    ReadCollider(f, c);
    Prop(f, "center", c, &C::center, &C::set_center);
    Prop(f, "radius", c, &C::radius, &C::set_radius);
    Prop(f, "height", c, &C::height, &C::set_height);
    Prop(f, "direction", c, &C::direction, &C::set_direction);
  });
  Add<engine::MeshCollider>("MeshCollider", [](PackFieldReader& f, engine::MeshCollider& c, PackBuild&) {
    ReadCollider(f, c);
    Prop(f, "convex", c, &engine::MeshCollider::convex, &engine::MeshCollider::set_convex);
    // The collider takes vertices and triangles rather than the mesh, so the asset is only needed
    // while it is read. If the name is missing or resolves to nothing, the pointer stays null and
    // SetMesh is not called.
    std::shared_ptr<engine::Mesh> mesh;
    f("sharedMesh", mesh);
    if (mesh) c.SetMesh(mesh->vertices, mesh->triangles());
  });
  // Reads its own shape and movement limits only; the common collider fields of ReadCollider are
  // not among them.
  Add<engine::CharacterController>("CharacterController",
                                   [](PackFieldReader& f, engine::CharacterController& c, PackBuild&) {
                                     using C = engine::CharacterController;
                                     Prop(f, "center", c, &C::center, &C::set_center);
                                     Prop(f, "radius", c, &C::radius, &C::set_radius);
                                     Prop(f, "height", c, &C::height, &C::set_height);
                                     Prop(f, "slopeLimit", c, &C::slopeLimit, &C::set_slopeLimit);
                                     Prop(f, "stepOffset", c, &C::stepOffset, &C::set_stepOffset);
                                     Prop(f, "skinWidth", c, &C::skinWidth, &C::set_skinWidth);
                                     Prop(f, "minMoveDistance", c, &C::minMoveDistance, &C::set_minMoveDistance);
                                   });
  Add<engine::WheelCollider>("WheelCollider", [](PackFieldReader& f, engine::WheelCollider& c, PackBuild&) {
    using W = engine::WheelCollider;
    ReadCollider(f, c);
    Prop(f, "center", c, &W::center, &W::set_center);
    Prop(f, "radius", c, &W::radius, &W::set_radius);
    Prop(f, "suspensionDistance", c, &W::suspensionDistance, &W::set_suspensionDistance);
    if (f.Has("suspensionSpring")) {
      // Read, change, write back: the record refers to this copy, so whatever it leaves out keeps
      // the engine's value. {"damper": 5} changes the damper and returns the spring as it was.
      engine::JointSpring spring = c.suspensionSpring();
      SpringRecord record{spring};
      f("suspensionSpring", record);
      c.set_suspensionSpring(spring);
    }
  });
}

void RegisterJoints() {
  Add<engine::CharacterJoint>("CharacterJoint", [](PackFieldReader& f, engine::CharacterJoint& j, PackBuild& build) {
    using J = engine::CharacterJoint;
    ReadJoint(f, j, build);
    Prop(f, "swingAxis", j, &J::swingAxis, &J::set_swingAxis);
    // The four limits differ only in name, getter and setter, so those are passed in as member
    // pointers. A limit the record does not name is left alone.
    auto limit = [&](const char* name, engine::SoftJointLimit (J::*get)() const, void (J::*set)(engine::SoftJointLimit)) {
      if (!f.Has(name)) return;
      // Starts from the present limit, so an empty object {} writes the same number back. The
      // setter then gets a new SoftJointLimit made from that number alone.
      LimitRecord r{(j.*get)().limit};
      f(name, r);
      (j.*set)(engine::SoftJointLimit{r.limit});
    };
    limit("lowTwistLimit", &J::lowTwistLimit, &J::set_lowTwistLimit);
    limit("highTwistLimit", &J::highTwistLimit, &J::set_highTwistLimit);
    limit("swing1Limit", &J::swing1Limit, &J::set_swing1Limit);
    limit("swing2Limit", &J::swing2Limit, &J::set_swing2Limit);
  });
  Add<engine::HingeJoint>("HingeJoint", [](PackFieldReader& f, engine::HingeJoint& j, PackBuild& build) {
    ReadJoint(f, j, build);
    Prop(f, "useLimits", j, &engine::HingeJoint::useLimits, &engine::HingeJoint::set_useLimits);
    if (f.Has("limits")) {
      // Starts from the joint's limits: {"max": 90} keeps the present min. They are stored whether
      // or not "useLimits" is on.
      LimitsRecord record{j.limits()};
      f("limits", record);
      j.set_limits(record.l);
    }
  });
  Add<engine::FixedJoint>("FixedJoint",
                          [](PackFieldReader& f, engine::FixedJoint& j, PackBuild& build) { ReadJoint(f, j, build); });
}

// The order of these calls does not matter, since each type is registered under its own name.
void RegisterPhysics() {
  RegisterRigidbody();
  RegisterColliders();
  RegisterJoints();
}

// These components expose their settings as plain members, so the reader writes into them directly
// and leaves those the record does not name untouched.
void RegisterCameras() {
  Add<engine::Camera>("Camera", [](PackFieldReader& f, engine::Camera& c, PackBuild&) {
    f("fieldOfView", c.fieldOfView);
    f("nearClipPlane", c.nearClipPlane);
    f("farClipPlane", c.farClipPlane);
    f("orthographic", c.orthographic);
    f("orthographicSize", c.orthographicSize);
    f("cullingMask", c.cullingMask);
    f("depth", c.depth);
  });
  Add<engine::VirtualCamera>("VirtualCamera", [](PackFieldReader& f, engine::VirtualCamera& c, PackBuild&) {
    f("priority", c.priority);
    f("fieldOfView", c.fieldOfView);
    f("nearClipPlane", c.nearClipPlane);
    f("farClipPlane", c.farClipPlane);
  });
  Add<engine::CameraBrain>("CameraBrain",
                           [](PackFieldReader& f, engine::CameraBrain& c, PackBuild&) { f("defaultBlend", c.defaultBlend); });
  Add<engine::CameraImpulseSource>("CameraImpulseSource",
                                   [](PackFieldReader& f, engine::CameraImpulseSource& c, PackBuild&) {
                                     f("defaultVelocity", c.defaultVelocity);
                                     f("sustainTime", c.sustainTime);
                                     f("decayTime", c.decayTime);
                                     f("frequency", c.frequency);
                                     f("impactRadius", c.impactRadius);
                                     f("dissipationDistance", c.dissipationDistance);
                                     f("channel", c.channel);
                                   });
  Add<engine::CameraImpulseListener>("CameraImpulseListener",
                                     [](PackFieldReader& f, engine::CameraImpulseListener& c, PackBuild&) {
                                       f("gain", c.gain);
                                       f("channelMask", c.channelMask);
                                     });
}

void RegisterParticleSystem() {
  Add<engine::ParticleSystem>("ParticleSystem", [](PackFieldReader& f, engine::ParticleSystem& p, PackBuild&) {
    f("duration", p.duration);
    f("loop", p.loop);
    f("playOnAwake", p.playOnAwake);
    f("startLifetime", p.startLifetime);
    f("startSpeed", p.startSpeed);
    f("startSize", p.startSize);
    f("startColor", p.startColor);
    f("maxParticles", p.maxParticles);
    f("simulationSpeed", p.simulationSpeed);
    f("emissionEnabled", p.emissionEnabled);
    f("rateOverTime", p.rateOverTime);
    // Naming "bursts" replaces the whole list, so an empty list removes the bursts the component
    // had. Leaving the field out keeps them.
    if (f.Has("bursts")) {
      std::vector<BurstRecord> bursts;
      f("bursts", bursts);
      // The wrappers are unpacked one by one, in the order of the record, since the component
      // holds the engine's bursts and not BurstRecords.
      p.bursts.clear();
      for (const auto& b : bursts) p.bursts.push_back(b.b);
    }
  });
}

void RegisterRenderers() {
  // Shared by the three renderer types below. Their callbacks capture it by value, because they
  // run after this function has returned.
  auto renderer = [](PackFieldReader& f, engine::Renderer& r) {
    f("enabled", r.enabled);
    f("sortingOrder", r.sortingOrder);
    if (f.Has("materials")) {
      // The list is replaced as a whole, and a name that resolves to nothing leaves a null in its
      // place. In ["Body", "Missing", "Glass"] the last one therefore stays at index 2 and is not
      // moved to another slot.
      std::vector<std::shared_ptr<engine::Material>> materials;
      f("materials", materials);
      r.set_sharedMaterials(std::move(materials));
    }
  };
  Add<engine::MeshFilter>("MeshFilter",
                          [](PackFieldReader& f, engine::MeshFilter& m, PackBuild&) { f("sharedMesh", m.sharedMesh); });
  Add<engine::MeshRenderer>("MeshRenderer",
                            [renderer](PackFieldReader& f, engine::MeshRenderer& r, PackBuild&) { renderer(f, r); });
  Add<engine::ParticleSystemRenderer>(
      "ParticleSystemRenderer",
      [renderer](PackFieldReader& f, engine::ParticleSystemRenderer& r, PackBuild&) { renderer(f, r); });
  Add<engine::SkinnedMeshRenderer>("SkinnedMeshRenderer",
                                   [renderer](PackFieldReader& f, engine::SkinnedMeshRenderer& r, PackBuild&) {
                                     renderer(f, r);
                                     f("sharedMesh", r.sharedMesh);
                                     f("rootBone", r.rootBone);
                                     f("bones", r.bones);
                                     if (f.Has("localBounds")) {
                                       // Not started from the renderer's present bounds, unlike
                                       // the joint limits: naming "localBounds" replaces both
                                       // parts, so a record should give the centre and the size
                                       // together.
                                       BoundsRecord b;
                                       f("localBounds", b);
                                       r.localBounds = engine::Bounds(b.center, b.size);
                                     }
                                   });
  Add<engine::LODGroup>("LODGroup", [](PackFieldReader& f, engine::LODGroup& g, PackBuild& build) {
    f("size", g.size);
    // Without levels in the record nothing is deferred, and the group keeps its own.
    if (!f.Has("lods")) return;
    // The renderers are found once the tree is built; the levels are set after them.
    auto lods = std::make_shared<std::vector<LodRecord>>();
    // Queues one fixup for each renderer path, pointing into *lods, so it has to come before the
    // Defer below. The shared pointer keeps the records alive and in place until the levels are
    // made from them.
    f("lods", *lods);
    engine::Ref<engine::LODGroup> group(g);
    build.Defer([lods, group] {
      if (!group) return;
      std::vector<engine::LOD> levels;
      // The renderers can be moved out because Finish runs each fixup once and nothing reads the
      // records afterwards.
      for (auto& l : *lods) levels.push_back({l.screenRelativeTransitionHeight, std::move(l.renderers)});
      group->SetLODs(std::move(levels));
    });
  });
}

void RegisterRendering() {
  RegisterCameras();
  RegisterParticleSystem();
  RegisterRenderers();
}

// A clip as a pack asset, shared by every template that names it.
class ClipAsset final : public engine::Object {
 public:
  // Set by LoadClip before the asset is handed out, so whoever holds a ClipAsset uses it without a
  // null test. Animators and Animation components keep this inner clip and not the wrapper.
  std::shared_ptr<engine::AnimationClip> clip;
};

// Reads the JSON of clips, controllers and meshes, which do not go through PackFieldReader. A
// missing key quietly gives the fallback; a value of the wrong kind is logged with the pack and
// the entry, then gives the fallback too, so one bad value does not end the load. It refers to the
// pack without owning it and is meant to live no longer than the loader call that made it.
class Reader {
 public:
  Reader(const engine::AssetPack& pack, std::string where) : pack_(pack), where_(std::move(where)) {}

  void Error(const std::string& what) const { engine::Log::Error("Pack " + pack_.name() + ": " + where_ + ": " + what); }

  float Number(const Json& j, const char* key, float fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // A null is a wrong kind here and is logged, whereas Text and List take it as absent.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      Error(std::string(key) + " should be a number");
      return fallback;
    }
    return it->get<float>();
  }
  bool Flag(const Json& j, const char* key, bool fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // The comma runs Error first and then returns the fallback; the other readers and the loaders
    // use the same form.
    if (!it->is_boolean()) return Error(std::string(key) + " should be true or false"), fallback;
    return it->get<bool>();
  }
  // Missing, null and ill-typed values all come back as "", so a caller can't tell them apart and
  // treats an empty text as not set.
  std::string Text(const Json& j, const char* key) const {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (!it->is_string()) return Error(std::string(key) + " should be a text"), std::string();
    return it->get<std::string>();
  }
  // The list at `key`, bounded; empty when there is none.
  const Json& List(const Json& j, const char* key) const {
    // List returns a reference, so the empty list has to outlast the call. Otherwise the result
    // points into j, which the caller must keep alive while it loops.
    static const Json kEmpty = Json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return kEmpty;
    if (!it->is_array()) return Error(std::string(key) + " should be a list"), kEmpty;
    // A list that is too long is dropped whole and not cut: 4096 entries are read, 4097 give none.
    if (it->size() > kMaxItems) return Error(std::string(key) + " has too many entries"), kEmpty;
    return *it;
  }
  // A name from `names`, or its number; `fallback` otherwise.
  template <class E, size_t N>
  E Enum(const Json& j, const char* key, const std::array<std::pair<const char*, E>, N>& names, E fallback) const {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // Names must match exactly, case included. A number counts only if it is the value of an entry
    // in the table, so it is never cast blindly to the enum.
    for (const auto& [name, value] : names)
      if ((it->is_string() && it->get<std::string>() == name) || (it->is_number_integer() && it->get<int>() == int(value)))
        return value;
    Error(std::string(key) + " names no known value");
    return fallback;
  }
  // Gives a default Vector2 without a word when the key is missing, and with an error when it is
  // not exactly two numbers. [0, 1] becomes x 0, y 1.
  engine::Vector2 Point(const Json& j, const char* key) const {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      return Error(std::string(key) + " should be two numbers"), engine::Vector2();
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  std::shared_ptr<engine::AnimationClip> Clip(const std::string& name) const {
    // An empty name is allowed and not logged: a state may have a blend tree and no motion of its
    // own.
    if (name.empty()) return nullptr;
    // The clip comes from the same pack, so loading a controller also loads the clips it names.
    // One that can't be found is logged and given as null, and the controller still loads without
    // it.
    auto asset = pack_.LoadAsset<ClipAsset>(name);
    if (!asset) Error("names no clip \"" + name + "\"");
    return asset ? asset->clip : nullptr;
  }

 private:
  const engine::AssetPack& pack_;
  std::string where_;
};

constexpr std::array<std::pair<const char*, engine::WrapMode>, 5> kWrapModes{{
    {"Default", engine::WrapMode::Default},
    {"Once", engine::WrapMode::Once},
    {"Loop", engine::WrapMode::Loop},
    {"PingPong", engine::WrapMode::PingPong},
    {"ClampForever", engine::WrapMode::ClampForever},
}};

// "localPosition.x" … "localScale.z": the transform properties a curve may bind.
constexpr std::array<std::pair<const char*, engine::AnimatedProperty>, 9> kProperties{{
    {"localPosition.x", engine::AnimatedProperty::LocalPositionX},
    {"localPosition.y", engine::AnimatedProperty::LocalPositionY},
    {"localPosition.z", engine::AnimatedProperty::LocalPositionZ},
    {"localEulerAngles.x", engine::AnimatedProperty::LocalEulerX},
    {"localEulerAngles.y", engine::AnimatedProperty::LocalEulerY},
    {"localEulerAngles.z", engine::AnimatedProperty::LocalEulerZ},
    {"localScale.x", engine::AnimatedProperty::LocalScaleX},
    {"localScale.y", engine::AnimatedProperty::LocalScaleY},
    {"localScale.z", engine::AnimatedProperty::LocalScaleZ},
}};

// Picks the value's type from the JSON. Integers are tested before numbers in general, because
// is_number holds for them as well: 2 becomes an int32, 2.5 a float, and 3000000000, which does
// not fit an int32, also a float. Null, lists and objects give an empty value.
engine::Value EventParameter(const Json& j) {
  if (j.is_boolean()) return engine::Value(j.get<bool>());
  if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX)
    return engine::Value(int32_t(j.get<int64_t>()));
  if (j.is_number()) return engine::Value(j.get<float>());
  if (j.is_string()) return engine::Value(j.get<std::string>());
  return {};
}

// {"length": 1, "wrapMode": "Loop",
//  "curves": [{"path": "Hips/Spine", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 90, 0, 0]]},
//             {"path": "Cross", "type": "Marker", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}],
//  "events": [{"time": 0.5, "functionName": "Step", "parameter": 2}]}
std::shared_ptr<engine::Object> LoadClip(const engine::AssetPack& pack, const std::string& path,
                                         std::vector<uint8_t> bytes) {
  Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  Reader r(pack, "clip " + path);
  // Broken JSON ends up here too: parsing without exceptions gives a discarded value, which is no
  // object.
  if (!j.is_object()) return r.Error("is no JSON object"), nullptr;
  // A missing length is 1 and a negative one becomes 0; a clip that gives no wrap mode plays Once.
  auto clip = std::make_shared<engine::AnimationClip>(std::string(engine::AssetPack::BareName(path)),
                                                      std::max(r.Number(j, "length", 1), 0.f),
                                                      r.Enum(j, "wrapMode", kWrapModes, engine::WrapMode::Once));
  for (const auto& c : r.List(j, "curves")) {
    if (!c.is_object()) continue;
    engine::AnimationCurve curve;
    for (const auto& k : r.List(c, "keys")) {
      // A bad key is skipped and the rest of its curve is kept.
      if (!k.is_array() || k.size() < 2 || k.size() > 4 ||
          !std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); })) {
        r.Error("a key should be [time, value] or [time, value, in, out]");
        continue;
      }
      // Tangents left out are 0: [1, 90] and [1, 90, 0, 0] are the same key, while [1, 90, 5] sets
      // only the incoming one.
      engine::Keyframe key{k[0].get<float>(), k[1].get<float>(), k.size() > 2 ? k[2].get<float>() : 0,
                           k.size() > 3 ? k[3].get<float>() : 0};
      // Tested after the conversion to float: 1e300 is finite as a double but becomes infinite
      // here, and such a key is dropped without a log.
      if (std::isfinite(key.time) && std::isfinite(key.value)) curve.AddKey(key);
    }
    std::string type = r.Text(c, "type"), property = r.Text(c, "property");
    // With a "type" the curve is bound by type and property name as written, such as "UIRect" and
    // "alpha", and neither is checked here. Without one it has to name a transform property from
    // kProperties.
    if (!type.empty()) {
      clip->SetCurve(r.Text(c, "path"), type, property, std::move(curve));
      continue;
    }
    // Compares the full text, axis included, so "localScale" alone finds nothing. The curve is
    // then logged and left out, and the other curves still load.
    auto bound = std::find_if(kProperties.begin(), kProperties.end(), [&](const auto& p) { return property == p.first; });
    if (bound == kProperties.end()) {
      r.Error("no transform property \"" + property + "\"");
      continue;
    }
    clip->SetCurve(r.Text(c, "path"), bound->second, std::move(curve));
  }
  for (const auto& e : r.List(j, "events")) {
    if (!e.is_object()) continue;
    auto p = e.find("parameter");
    // An event without a "parameter" gets an empty value, the same as one that gives null.
    clip->AddEvent({r.Number(e, "time", 0), r.Text(e, "functionName"), p == e.end() ? engine::Value() : EventParameter(*p)});
  }
  auto asset = std::make_shared<ClipAsset>();
  // The name has to be copied before the next line moves the clip away and leaves the pointer
  // null.
  asset->set_name(clip->name);
  asset->clip = std::move(clip);
  return asset;
}

constexpr std::array<std::pair<const char*, engine::AnimatorControllerParameterType>, 4> kParameterTypes{{
    {"Float", engine::AnimatorControllerParameterType::Float},
    {"Int", engine::AnimatorControllerParameterType::Int},
    {"Bool", engine::AnimatorControllerParameterType::Bool},
    {"Trigger", engine::AnimatorControllerParameterType::Trigger},
}};

constexpr std::array<std::pair<const char*, engine::AnimatorConditionMode>, 6> kConditionModes{{
    {"If", engine::AnimatorConditionMode::If},
    {"IfNot", engine::AnimatorConditionMode::IfNot},
    {"Greater", engine::AnimatorConditionMode::Greater},
    {"Less", engine::AnimatorConditionMode::Less},
    {"Equals", engine::AnimatorConditionMode::Equals},
    {"NotEqual", engine::AnimatorConditionMode::NotEqual},
}};

constexpr std::array<std::pair<const char*, engine::BlendTreeType>, 2> kBlendTypes{{
    {"Simple1D", engine::BlendTreeType::Simple1D},
    {"FreeformCartesian2D", engine::BlendTreeType::FreeformCartesian2D},
}};

// Serves both a state's own transitions and those from any state, and keeps the order of the list.
// The caller passes a list that came through Reader::List, so its length is already bounded.
std::vector<engine::AnimatorStateTransition> Transitions(const Reader& r, const Json& list) {
  std::vector<engine::AnimatorStateTransition> out;
  for (const auto& t : list) {
    if (!t.is_object()) continue;
    engine::AnimatorStateTransition made;
    // Kept as a name; it is not checked here against the states of the layer.
    made.destinationState = r.Text(t, "destinationState");
    // Entries that are no objects are skipped. A condition that gives no mode counts as If with
    // threshold 0.
    for (const auto& c : r.List(t, "conditions"))
      if (c.is_object())
        made.conditions.push_back({r.Enum(c, "mode", kConditionModes, engine::AnimatorConditionMode::If),
                                   r.Text(c, "parameter"), r.Number(c, "threshold", 0)});
    // The fallbacks come from a fresh transition, so what the record leaves out keeps the engine's
    // default.
    made.hasExitTime = r.Flag(t, "hasExitTime", made.hasExitTime);
    made.exitTime = r.Number(t, "exitTime", made.exitTime);
    made.duration = r.Number(t, "duration", made.duration);
    made.offset = r.Number(t, "offset", made.offset);
    made.name = r.Text(t, "name");
    out.push_back(std::move(made));
  }
  return out;
}

// {"parameters": [{"name": "Speed", "type": "Float", "default": 0}],
//  "layers": [{"name": "Base Layer", "defaultWeight": 1, "defaultState": "Idle", "iKPass": false,
//              "states": [{"name": "Idle", "tag": "", "motion": "Idle", "speed": 1, "speedParameter": "LocoMul",
//                          "blendTree": {"blendType": "FreeformCartesian2D", "blendParameter": "X",
//                                        "blendParameterY": "Y",
//                                        "children": [{"motion": "Walk", "position": [0, 1], "threshold": 0}]},
//                          "transitions": [{"destinationState": "Run", "hasExitTime": false, "exitTime": 1,
//                                           "duration": 0.25, "offset": 0, "name": "",
//                                           "conditions": [{"mode": "Greater", "parameter": "Speed",
//                                                           "threshold": 0.5}]}]}],
//              "anyStateTransitions": []}]}
std::shared_ptr<engine::Object> LoadController(const engine::AssetPack& pack, const std::string& path,
                                               std::vector<uint8_t> bytes) {
  Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  Reader r(pack, "animator controller " + path);
  if (!j.is_object()) return r.Error("is no JSON object"), nullptr;
  // Filled from the top down: parameters first, then each layer with its states. Entries that are
  // no objects are skipped, so a faulty one does not cost the rest.
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = std::string(engine::AssetPack::BareName(path));
  for (const auto& p : r.List(j, "parameters")) {
    if (!p.is_object()) continue;
    engine::AnimatorControllerParameter made;
    made.name = r.Text(p, "name");
    made.type = r.Enum(p, "type", kParameterTypes, engine::AnimatorControllerParameterType::Float);
    // One number serves all three kinds, whatever the parameter's type: 2.7 gives the float 2.7,
    // the int 2 and the bool true.
    float d = r.Number(p, "default", 0);
    made.defaultFloat = d;
    // Clamped first, because converting a float that does not fit an int is undefined.
    made.defaultInt = int(std::clamp(d, -1e9f, 1e9f));
    // Either way of writing it is enough: "default" 1 makes the flag true even beside
    // "defaultBool" false. "default" itself must be a number, since Number refuses true.
    made.defaultBool = d != 0 || r.Flag(p, "defaultBool", false);
    c->parameters.push_back(std::move(made));
  }
  for (const auto& l : r.List(j, "layers")) {
    if (!l.is_object()) continue;
    engine::AnimatorControllerLayer layer;
    // A layer without a name keeps the one the engine gives a new layer.
    if (std::string name = r.Text(l, "name"); !name.empty()) layer.name = name;
    layer.defaultWeight = r.Number(l, "defaultWeight", layer.defaultWeight);
    // Stored as text, like the destinations of transitions, and not looked up among the states
    // read below.
    layer.defaultState = r.Text(l, "defaultState");
    layer.iKPass = r.Flag(l, "iKPass", false);
    for (const auto& s : r.List(l, "states")) {
      if (!s.is_object()) continue;
      engine::AnimatorState state;
      state.name = r.Text(s, "name");
      state.tag = r.Text(s, "tag");
      state.motion = r.Clip(r.Text(s, "motion"));
      state.speed = r.Number(s, "speed", 1);
      state.speedParameter = r.Text(s, "speedParameter");
      state.transitions = Transitions(r, r.List(s, "transitions"));
      // Optional: without an object here the state has no blend tree. The motion read above is
      // kept beside it if both are given.
      if (auto t = s.find("blendTree"); t != s.end() && t->is_object()) {
        auto tree = std::make_shared<engine::BlendTree>();
        tree->blendType = r.Enum(*t, "blendType", kBlendTypes, engine::BlendTreeType::Simple1D);
        tree->blendParameter = r.Text(*t, "blendParameter");
        tree->blendParameterY = r.Text(*t, "blendParameterY");
        // Threshold and position are both read whatever the blend type, and the one left out is
        // its default. {"motion": "Walk", "position": [0, 1]} gets threshold 0 and time scale 1. A
        // child whose clip is not found is still added, with a null clip.
        for (const auto& child : r.List(*t, "children"))
          if (child.is_object())
            tree->children.push_back({r.Clip(r.Text(child, "motion")), r.Number(child, "threshold", 0),
                                      r.Point(child, "position"), r.Number(child, "timeScale", 1)});
        state.blendTree = std::move(tree);
      }
      layer.states.push_back(std::move(state));
    }
    // Read with the same function as a state's transitions, but kept on the layer, since they
    // belong to no single state.
    layer.anyStateTransitions = Transitions(r, r.List(l, "anyStateTransitions"));
    c->layers.push_back(std::move(layer));
  }
  auto asset = std::make_shared<ControllerAsset>();
  // As for clips, the name is copied before the controller is moved into the asset.
  asset->set_name(c->name);
  asset->controller = std::move(c);
  return asset;
}

// "boneIndices": [bone of each vertex, …], "bindposes": [[16 numbers, column by column], …]:
// a mesh that names a bone for some vertices but not all follows its root bone whole.
void ReadBones(Reader& r, const Json& j, engine::Mesh& mesh) {
  // One limit for both lists, so that bone numbers run from 0 to 255 and there are at most 256
  // bind poses for them to point at.
  constexpr int64_t kMostBones = 256;
  for (const auto& i : r.List(j, "boneIndices")) {
    // One bad number discards all of the indices, since a gap would shift the bones of the
    // vertices after it. The return also skips the bind poses.
    if (!i.is_number_integer() || i.get<int64_t>() < 0 || i.get<int64_t>() >= kMostBones) {
      mesh.boneIndices.clear();
      r.Error("boneIndices should be bone numbers 0 to 255");
      return;
    }
    mesh.boneIndices.push_back(i.get<int32_t>());
  }
  // Needs the vertices to be read already. Three indices for four vertices are discarded; an empty
  // list is no error, and the bind poses are still read after it.
  if (mesh.boneIndices.size() != mesh.vertices.size() && !mesh.boneIndices.empty()) {
    mesh.boneIndices.clear();
    r.Error("boneIndices should name one bone for each vertex");
    return;
  }
  for (const auto& m : r.List(j, "bindposes")) {
    const auto finite = [](const Json& x) { return x.is_number() && std::isfinite(x.get<double>()); };
    // The count is tested before the pose is added: 256 poses are kept, and a 257th entry clears
    // them all.
    if (!m.is_array() || m.size() != 16 || !std::all_of(m.begin(), m.end(), finite) ||
        static_cast<int64_t>(mesh.bindposes.size()) >= kMostBones) {
      mesh.bindposes.clear();
      r.Error("bindposes should hold at most 256 lists of 16 finite numbers");
      return;
    }
    engine::Matrix4x4 pose;
    // The 16 numbers go in as they stand, so the record has to use the matrix's own order: numbers
    // 0 to 3 are the first column, 4 to 7 the second.
    for (int k = 0; k < 16; ++k) pose[k] = m[k].get<float>();
    mesh.bindposes.push_back(pose);
  }
}

// {"vertices": [[x, y, z], …], "triangles": [0, 1, 2, …], "normals": […], "uv": [[u, v], …],
//  "colors": [[r, g, b, a], …]} and the bones above
std::shared_ptr<engine::Object> LoadMesh(const engine::AssetPack& pack, const std::string& path,
                                         std::vector<uint8_t> bytes) {
  Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  Reader r(pack, "mesh " + path);
  if (!j.is_object()) return r.Error("is no JSON object"), nullptr;
  auto mesh = std::make_shared<engine::Mesh>(std::string(engine::AssetPack::BareName(path)));
  // Reads a list of points into any vector whose element can be indexed, with n the numbers in
  // each: 3 for positions and normals, 2 for uv.
  auto points = [&](const char* key, auto& out, size_t n) {
    for (const auto& v : r.List(j, key)) {
      // This returns from the lambda and not from LoadMesh, so reading goes on with the next list.
      if (!v.is_array() || v.size() != n || !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); }))
        return r.Error(std::string(key) + " should hold lists of " + std::to_string(n) + " numbers");
      typename std::decay_t<decltype(out)>::value_type p;
      for (size_t i = 0; i < n; ++i) p[int(i)] = v[i].get<float>();
      out.push_back(p);
    }
  };
  // The vertices come first because the triangles, bones and colours below are all checked against
  // them.
  points("vertices", mesh->vertices, 3);
  points("normals", mesh->normals, 3);
  points("uv", mesh->uv, 2);
  std::vector<int32_t> triangles;
  for (const auto& i : r.List(j, "triangles")) {
    // A fault in the triangles refuses the whole mesh, whereas bad bones or colours only cost the
    // mesh those.
    if (!i.is_number_integer()) return r.Error("triangles should be vertex numbers"), nullptr;
    triangles.push_back(i.get<int32_t>());
  }
  // The count is tested first, so a list of 7 numbers is refused before it is moved into the mesh.
  // SetTriangles can refuse it as well, and the mesh is then not handed out.
  if (triangles.size() % 3 != 0 || !mesh->SetTriangles(std::move(triangles)))
    return r.Error("its triangles do not name its vertices in threes"), nullptr;
  ReadBones(r, j, *mesh);
  for (const auto& c : r.List(j, "colors")) {
    // Only whole numbers from 0 to 255 pass, because the conversion to uint8_t below would turn
    // 256 into 0. A fraction such as 0.5 is refused, so colours can't be written on a 0 to 1
    // scale.
    const auto channel = [](const Json& x) {
      return x.is_number_integer() && x.get<int64_t>() >= 0 && x.get<int64_t>() <= 255;
    };
    if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), channel)) {
      // Colours are all or nothing; the break leaves the loop only, and the mesh is still
      // returned.
      mesh->colors32.clear();
      r.Error("colors should hold lists of 4 numbers 0 to 255");
      break;
    }
    mesh->colors32.push_back({c[0].get<uint8_t>(), c[1].get<uint8_t>(), c[2].get<uint8_t>(), c[3].get<uint8_t>()});
  }
  // Three colours for four vertices are discarded. A mesh that gives none passes without an error.
  if (!mesh->colors32.empty() && mesh->colors32.size() != mesh->vertices.size()) {
    mesh->colors32.clear();
    r.Error("colors should give one colour for each vertex");
  }
  return mesh;
}

void RegisterAnimation() {
  Add<engine::Animator>("Animator", [](PackFieldReader& f, engine::Animator& a, PackBuild& build) {
    f("speed", a.speed);
    f("applyRootMotion", a.applyRootMotion);
    // Read through the pack's wrapper, since the animator takes the controller inside it. If the
    // name resolves to nothing, the animator's controller is not touched.
    std::shared_ptr<ControllerAsset> controller;
    f("controller", controller);
    if (controller) a.set_runtimeAnimatorController(controller->controller);
    // {"Hips": "mixamorig:Hips", …}: bone names are found under the animator by name.
    Node names = f.Find("humanBones");
    // Fetched as raw JSON because the keys are data here, bone names chosen by the record, and not
    // fixed fields. Without the field SetHumanBoneNames is not called.
    if (!names) return;
    auto fail = [&](const std::string& what) {
      engine::Log::Error("Pack " + build.pack.name() + ": " + a.gameObject().name() + ".humanBones: " + what);
    };
    if (!names.IsObject()) return fail("should be an object of bone names");
    std::map<engine::HumanBodyBones, std::string> bones;
    for (const auto& item : names.json().items()) {
      const std::string& bone = item.key();
      const Json& object = item.value();
      // A bad entry costs only itself: it is logged, and the loop goes on with the next bone.
      if (!object.is_string()) {
        fail("\"" + bone + "\" should name an object");
        continue;
      }
      // Bone names must match kBones exactly; "hips" is logged as no bone.
      auto it = std::find_if(kBones.begin(), kBones.end(), [&](const auto& b) { return bone == b.first; });
      if (it == kBones.end()) {
        fail("no bone \"" + bone + "\"");
        continue;
      }
      bones[it->second] = object.get<std::string>();
    }
    // Gets only the entries that passed, so the map may be partial or even empty.
    a.SetHumanBoneNames(std::move(bones));
  });
  // Clips by name: "clip" plays on start (playAutomatically), "clips" can be played by name.
  Add<engine::Animation>("Animation", [](PackFieldReader& f, engine::Animation& a, PackBuild&) {
    f("playAutomatically", a.playAutomatically);
    f("wrapMode", a.wrapMode);
    // Entries that resolve to nothing stay in this list as nulls, already logged by the reader,
    // and are skipped below. The others are added under the name LoadClip gave them, the bare name
    // of their pack entry.
    std::vector<std::shared_ptr<ClipAsset>> clips;
    f("clips", clips);
    for (const auto& c : clips)
      if (c) a.AddClip(c->clip, c->clip->name);
    std::shared_ptr<ClipAsset> clip;
    f("clip", clip);
    // Left as it was when "clip" is missing or names nothing in the pack.
    if (clip) a.clip = clip->clip;
  });
  Add<engine::AudioSource>("AudioSource", [](PackFieldReader& f, engine::AudioSource& s, PackBuild&) {
    f("clip", s.clip);
    f("volume", s.volume);
    f("pitch", s.pitch);
    f("spatialBlend", s.spatialBlend);
    f("minDistance", s.minDistance);
    f("maxDistance", s.maxDistance);
    f("loop", s.loop);
    f("mute", s.mute);
    f("priority", s.priority);
    f("playOnAwake", s.playOnAwake);
    f("rolloffMode", s.rolloffMode);
  });
}

}  // namespace

// Adds the engine side of what PackPrefab::Install sets up. Each loader is registered with the
// type LoadAsset is asked for, so ".anim" goes with ClipAsset and not with AnimationClip. The last
// call makes a curve of type "UIRect" and property "alpha" drive Rect's alpha through its getter
// and setter; LoadClip itself accepts such names without checking them.
void InstallPackPrefabEngine() {
  engine::AssetPack::RegisterLoader(".anim", typeid(ClipAsset), LoadClip);
  engine::AssetPack::RegisterLoader(".controller", typeid(ControllerAsset), LoadController);
  engine::AssetPack::RegisterLoader(".mesh", typeid(engine::Mesh), LoadMesh);
  RegisterPhysics();
  RegisterRendering();
  RegisterAnimation();
  // Clips fade widgets and panels (a hit marker's alpha).
  engine::RegisterAnimatedFloat<engine::ui::Rect>("UIRect", "alpha", &engine::ui::Rect::alpha,
                                                  &engine::ui::Rect::set_alpha);
}

}  // namespace vexel
