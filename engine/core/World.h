#pragma once
// The world: every scene object, the frame loop, the clocks, routines, delayed
// calls, deferred destruction, scenes, templates and registered resources.
// One world is current at a time (the app's, or a test's fresh one).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Template;

// A running routine: the stack of nested enumerators and what the top waits on.
struct RoutineEntry {
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::vector<std::shared_ptr<Enumerator>> stack;
  WaitKind kind = WaitKind::NextFrame;
  double wake = 0;
  std::function<bool()> condition;
  int frame = 0;     // frame in which the wait began
  int64_t tick = 0;  // phase in which the wait began
  bool dead = false;
  bool running = false;
};

// Engine services (physics, navigation, UI input) that run at fixed points of
// every frame of the world that owns them.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void PreUpdate() {}            // before Update: input, network dispatch
  virtual void FixedStep(float /*dt*/) {}  // after FixedUpdate: the physics step
  virtual void Update() {}               // after Update and routines
  virtual void LateUpdate() {}           // after LateUpdate
  virtual void EndOfFrame() {}
};

// Work from other threads is handed to the main loop through this queue.
class MainThread {
 public:
  static void Post(std::function<void()> work);
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The current world; made on first use when nobody made one.
  static World& Get();
  static World* current() { return current_; }
  void MakeCurrent() { current_ = this; }

  // One frame with the given unscaled delta in seconds.
  void Frame(float delta);
  // Runs the work other threads have handed over, outside a frame: a loop that
  // waits between frames (for the back end's answers) still answers them.
  void RunPosted() { DrainPosted(); }
  // Moves the frame count forward to the next multiple of `multiple` (never back),
  // so that a replay whose earlier frames varied in number counts the same
  // remainders from here; false when that would overflow.
  bool AlignFrameCount(int multiple);
  // Moves every clock (game, unscaled, real and fixed time) forward to `origin`,
  // and each pending wait, invoke and delayed destruction with its clock, so
  // that what is due keeps its distance; a replay whose earlier frames took a
  // varying time then counts the same clock values from here. False, and
  // nothing moved, when a clock is already past `origin`.
  bool MoveClocksTo(double origin);
  // Runs frames in real time until Quit (or keepRunning returns false),
  // limited to targetFrameRate when it is above 0.
  void RunRealtime(const std::function<bool()>& keepRunning = {});
  // Quits at the end of the frame unless a quit handler refuses
  // (Application::AddWantsToQuit).
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  int targetFrameRate = -1;
  // Off: frames skip every behaviour's fixed, frame and late update (systems,
  // routines and invokes still run), to weigh the behaviours against the rest.
  bool behaviourUpdates = true;

  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // Systems are asked for many times a frame (input, physics): each type's
  // system is remembered at a slot of its own; the map by type stays the
  // record, so a type given two slots (one per library) still has one system.
  template <class T>
  T& GetSystem() {
    const size_t slot = SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T&>(*systemSlots_[slot]);
    auto key = std::type_index(typeid(T));
    auto it = systemIndex_.find(key);
    if (it == systemIndex_.end()) {
      systems_.push_back(std::make_unique<T>(*this));
      it = systemIndex_.emplace(key, systems_.size() - 1).first;
    }
    WorldSystem* system = systems_[it->second].get();
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = system;
    return static_cast<T&>(*system);
  }
  template <class T>
  T* FindSystem() const {
    const size_t slot = SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T*>(systemSlots_[slot]);
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
  }

  // Every live scene object, roots and children, in no fixed order.
  size_t objectCount() const { return objects_.size(); }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (auto& c : o.components())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    });
    return out;
  }
  void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
  // Behaviour hooks listed for FixedUpdate, Update and LateUpdate: what a frame calls.
  size_t frameListEntries() const;

  // Named resources ("built-in resources" and registered templates).
  void RegisterResource(std::string path, std::shared_ptr<Object> resource);
  std::shared_ptr<Object> FindResource(std::string_view path) const;
  const std::map<std::string, std::shared_ptr<Object>, std::less<>>& resources() const { return resources_; }

 private:
  friend class Behaviour;
  friend class SceneObject;
  friend class SceneManager;
  friend class Time;
  friend class Transform;
  friend class Object;
  friend class Template;
  friend void DontDestroyOnLoad(SceneObject&);
  friend SceneObject* Instantiate(const Template&, const Vector3&, const Quaternion&, Transform*);
  friend std::shared_ptr<Template> TemplateOf(const SceneObject&);

  enum ListId { kFixedList = 0, kUpdateList = 1, kLateList = 2, kStartList = 3 };
  struct BehaviourList {
    int id;
    std::vector<Behaviour*> items;
    size_t holes = 0;
    void Add(Behaviour* b);
    void Remove(Behaviour* b);
    void Compact();
  };
  struct InvokeEntry {
    Behaviour* owner;
    std::string method;
    double due;
    float repeat;
    bool dead = false;
  };
  struct PendingDestroy {
    ObjectHandle handle;
    double due;
  };

  // Objects.
  SceneObject& NewObject(std::string name, Transform* parent);
  void Activate(Behaviour& b);
  void Deactivate(Behaviour& b);
  void Enable(Behaviour& b);
  void Disable(Behaviour& b);
  void DestroyLater(Object* object, float delay);
  void DestroyNow(SceneObject& object);
  void DestroyNow(Component& component);
  void DestroySubtree(SceneObject& object);
  void SetRoot(SceneObject& object, Scene* scene);  // null scene: no longer a root
  // Objects made between the two wake together when the build ends.
  size_t BeginBuild();
  void EndBuild(size_t start, SceneObject* root);

  // Frame phases.
  void RunStarts();
  void RunList(ListId id);
  void RunRoutines(bool (*eligible)(const RoutineEntry&, const World&));
  void RunInvokes();
  void RunDestroys();
  void ApplySceneLoads();
  void DrainPosted();

  // Routines.
  RoutineHandle Start(Behaviour& owner, std::shared_ptr<Enumerator> routine);
  void Advance(RoutineEntry& entry);
  void Kill(RoutineEntry& entry);
  void SweepRoutines();

  // Invokes.
  void AddInvoke(Behaviour& owner, std::string_view method, float delay, float repeat);
  void CancelInvokes(Behaviour& owner, std::string_view method, bool all);

  static World* current_;
  bool ownsCurrent_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  BehaviourList lists_[4] = {{kFixedList, {}}, {kUpdateList, {}}, {kLateList, {}}, {kStartList, {}}};
  int iterating_ = 0;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  uint64_t nextRoutineId_ = 1;
  int routinePhase_ = 0;
  std::vector<InvokeEntry> invokes_;
  std::vector<PendingDestroy> destroys_;
  std::vector<Ref<SceneObject>> built_;
  int buildDepth_ = 0;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* keptScene_ = nullptr;  // objects kept across loads
  int nextSceneHandle_ = 1;
  std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
  std::vector<std::pair<std::string, LoadSceneMode>> sceneLoads_;
  std::vector<std::string> sceneUnloads_;
  std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> sceneLoaded_;
  int nextCallbackId_ = 1;

  std::map<std::string, std::shared_ptr<Object>, std::less<>> resources_;
  Ref<SceneObject> templateHolder_;  // inactive parent of template prototypes
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::map<std::type_index, size_t> systemIndex_;
  std::vector<WorldSystem*> systemSlots_;  // by SystemSlot<T>()
  static size_t NextSystemSlot();
  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }

  // Clocks.
  double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
  float delta_ = 0, unscaledDelta_ = 0;
  float fixedDelta_ = 0.02f, maxDelta_ = 1.0f / 3.0f, timeScale_ = 1.0f;
  int frameCount_ = 0;
  bool inFixed_ = false;
  bool realtimeClock_ = false;
  bool quitRequested_ = false;
  int64_t tick_ = 0;  // counts frame phases, so waits resume in a later phase
};

}  // namespace engine
