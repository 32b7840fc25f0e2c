/*
 * Owns scene objects and drives them through each frame: clocks, behaviour callbacks, routines,
 * delayed calls and destruction. Behaviours move between a start list and the fixed, update and
 * late lists as they become live, and Frame runs those lists in a set order with the systems and
 * routine phases between them. Callbacks may enable, disable or destroy things in the middle of a
 * pass, so removal leaves null slots or dead marks, and cleanup waits until the passes are over.
 * Delayed destruction runs near the end of the frame and frees a whole subtree together. In this
 * code only the posted work queue is guarded by a lock; the rest of the state has none.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Template.h"

namespace engine {

// The world that Get returns. The first world constructed claims it, and Frame and the destructor
// switch it to their own world for as long as they run.
World* World::current_ = nullptr;

namespace {

std::mutex postedMutex;
// Allocated once and never deleted, so the queue outlives static destruction. It is shared by all
// worlds; hold postedMutex while touching it.
std::vector<std::function<void()>>& posted() {
  static auto* queue = new std::vector<std::function<void()>>();
  return *queue;
}

}  // namespace

// The work runs inside the next Frame of whichever world drains the queue first.
void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex);
  posted().push_back(std::move(work));
}

// ---- lists ------------------------------------------------------------------

void World::BehaviourList::Add(Behaviour* b) {
  // A slot of -1 or less means not listed, so adding twice leaves a single entry.
  if (b->slots_[id] >= 0) return;
  b->slots_[id] = static_cast<int32_t>(items.size());
  items.push_back(b);
}

// Leaves a null in place rather than shifting the items, so a loop over the list keeps valid
// indexes and the other behaviours' slots stay right.
void World::BehaviourList::Remove(Behaviour* b) {
  int32_t s = b->slots_[id];
  if (s < 0) return;
  items[s] = nullptr;
  b->slots_[id] = -1;
  ++holes;
}

// Closes the holes while keeping the order and renumbers the slots: with [A, null, C], C moves
// from slot 2 to slot 1. A loop still indexing the list would skip entries, so this has to wait
// until the passes end.
void World::BehaviourList::Compact() {
  if (holes == 0) return;
  size_t w = 0;
  for (Behaviour* b : items)
    if (b) {
      b->slots_[id] = static_cast<int32_t>(w);
      items[w++] = b;
    }
  items.resize(w);
  holes = 0;
}

// ---- life of the world --------------------------------------------------------

World::World() {
  auto main = std::make_unique<Scene>();
  main->name_ = "Main";
  main->handle_ = nextSceneHandle_++;
  main->loaded_ = true;
  activeScene_ = main.get();
  scenes_.push_back(std::move(main));
  if (!current_) current_ = this;
}

// Destroys from the roots down, because DestroyNow takes a whole subtree and must call the hooks
// while the world is still usable. The emptiness test is repeated each round, so objects created
// by a destruction hook are destroyed too.
World::~World() {
  World* previous = current_;
  current_ = this;  // destruction hooks reach this world through the statics
  while (!objects_.empty()) {
    SceneObject* root = objects_.back().get();
    while (root->transform().parent()) root = &root->transform().parent()->gameObject();
    DestroyNow(*root);
  }
  // Routines go before the systems, so coroutine frames still unwinding can reach them.
  routines_.clear();
  systemSlots_.clear();
  systems_.clear();
  current_ = previous == this ? nullptr : previous;
}

// Numbers are unique across the process and never reused; the atomic counter lets several threads
// ask at once.
size_t World::NextSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

World& World::Get() {
  if (!current_) {
    static World* fallback = new World();  // code that runs before anyone made a world
    current_ = fallback;
  }
  return *current_;
}

// Visits parents before children and siblings in order, by pushing them in reverse onto a stack: A
// with children B and C gives A, B, C. Children are read after fn returns, so those fn adds are
// visited as well, and fn must leave the object it was given alive.
void World::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
  for (auto& scene : scenes_) {
    std::vector<SceneObject*> todo;
    for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it)
      if (*it) todo.push_back(*it);
    while (!todo.empty()) {
      SceneObject* o = todo.back();
      todo.pop_back();
      fn(*o);
      auto& kids = o->transform().children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(&(*it)->gameObject());
    }
  }
}

size_t World::frameListEntries() const {
  // Holes are still counted in items.size() until Compact runs, so they are taken off.
  size_t n = 0;
  for (ListId id : {kFixedList, kUpdateList, kLateList})
    n += lists_[id].items.size() - lists_[id].holes;
  return n;
}

void World::RegisterResource(std::string path, std::shared_ptr<Object> resource) {
  // A second resource under the same path replaces the first.
  resources_[std::move(path)] = std::move(resource);
}

std::shared_ptr<Object> World::FindResource(std::string_view path) const {
  auto it = resources_.find(path);
  return it == resources_.end() ? nullptr : it->second;
}

// ---- objects --------------------------------------------------------------------

SceneObject& World::NewObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<SceneObject>(std::move(name), *this);
  SceneObject& o = *owned;
  // Kept equal to the object's position in objects_, which lets DestroyNow remove it without a
  // search.
  o.worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  // Inside a BeginBuild and EndBuild pair the object is marked and remembered, so that EndBuild
  // can clear the mark.
  if (buildDepth_ > 0) {
    o.building_ = true;
    built_.emplace_back(&o);
  }
  if (parent) {
    o.scene_ = parent->gameObject().scene_;
    o.transform_->parent_ = parent;
    parent->children_.push_back(o.transform_);
    parent->MarkHierarchyChanged();
    o.RefreshActive(parent->gameObject().activeInHierarchy());
  } else {
    // Without a parent the object becomes a root of the active scene; with one it takes the
    // parent's scene.
    SetRoot(o, activeScene_);
    o.RefreshActive(true);
  }
  return o;
}

// A null scene only takes the object off its scene's root list. Otherwise the whole subtree gets
// the new scene, so that descendants agree with their root.
void World::SetRoot(SceneObject& object, Scene* scene) {
  if (!scene) {
    if (object.scene_) object.scene_->RemoveRoot(object);
    return;
  }
  // Only an object without a parent is in a root list, and it must leave the old one before scene_
  // is overwritten.
  if (object.scene_ && object.transform().parent() == nullptr) object.scene_->RemoveRoot(object);
  std::vector<SceneObject*> todo{&object};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    o->scene_ = scene;
    for (Transform* c : o->transform().children()) todo.push_back(&c->gameObject());
  }
  scene->AddRoot(object);
}

// Returns a mark to pass to the matching EndBuild. Builds may nest: if the outer one has made 3
// objects, the inner mark is 3 and the inner EndBuild touches entries from index 3 on.
size_t World::BeginBuild() {
  ++buildDepth_;
  return built_.size();
}

void World::EndBuild(size_t start, SceneObject* root) {
  // An object destroyed during the build reads as null here and is skipped.
  for (size_t i = start; i < built_.size(); ++i)
    if (SceneObject* o = built_[i].get()) o->building_ = false;
  built_.resize(start);
  --buildDepth_;
  // Activation is refreshed only after the marks are cleared and the depth is lowered, so it sees
  // a finished subtree.
  if (root) {
    Transform* p = root->transform().parent();
    root->RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
  }
}

// Awake runs once, even for a disabled behaviour. The conditions for enabling are read after it,
// so a change made in Awake counts.
void World::Activate(Behaviour& b) {
  if (!b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  if (b.enabled_ && !b.live_ && b.gameObject().activeInHierarchy()) Enable(b);
}

// Delayed calls are not cancelled here; RunInvokes holds them back while the object is inactive.
void World::Deactivate(Behaviour& b) {
  if (b.live_) Disable(b);
  b.StopAllRoutines();
}

void World::Enable(Behaviour& b) {
  if (b.live_ || b.object_->destroying_) return;
  b.live_ = true;
  // A behaviour that has already started goes straight back to its frame lists. A new one waits in
  // the start list, so its Start comes before its first update.
  if (b.started_) {
    if (b.hooks_ & Behaviour::kFixed) lists_[kFixedList].Add(&b);
    if (b.hooks_ & Behaviour::kUpdate) lists_[kUpdateList].Add(&b);
    if (b.hooks_ & Behaviour::kLate) lists_[kLateList].Add(&b);
  } else {
    lists_[kStartList].Add(&b);
  }
  // Called last, so that an OnEnable that disables the behaviour finds it live and listed, and
  // Disable can undo both.
  b.OnEnable();
}

void World::Disable(Behaviour& b) {
  if (!b.live_) return;
  // Cleared before OnDisable, so a nested call returns at once and the callback runs once.
  b.live_ = false;
  for (auto& list : lists_) list.Remove(&b);
  b.OnDisable();
}

void World::DestroyLater(Object* object, float delay) {
  auto* so = dynamic_cast<SceneObject*>(object);
  auto* component = dynamic_cast<Component*>(object);
  if (!so && !component) {
    Log::Warning("Destroy: \"" + object->name() + "\" is not a scene object or component");
    return;
  }
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroy: a transform cannot be destroyed apart from its object");
    return;
  }
  // Only the object's own world may free it, on its own clock.
  World& owner = *(so ? so : &component->gameObject())->world_;
  // Stores the handle, not the pointer, so an object destroyed earlier is noticed when the time
  // comes. A delay of 2 at time 10 is due at 12; a negative delay counts as 0.
  owner.destroys_.push_back({object->handle(), owner.time_ + std::max(0.0f, delay)});
}

// Runs the callbacks while the component is still attached, then frees it, so the caller's
// reference is dead afterwards. A transform is refused, since it lives as long as its object.
void World::DestroyNow(Component& component) {
  if (component.destroying_ || dynamic_cast<Transform*>(&component)) return;
  // Set before any callback, so a callback that destroys the same component again returns at once.
  component.destroying_ = true;
  SceneObject& o = component.gameObject();
  o.transform().MarkHierarchyChanged();
  if (auto* b = ComponentCast<Behaviour>(&component)) {
    Disable(*b);
    b->StopAllRoutines();
    CancelInvokes(*b, {}, true);
    // A behaviour that never had Awake gets no OnDestroy.
    if (b->awoken_) b->OnDestroy();
  }
  if (o.activeInHierarchy()) component.OnHierarchyActive(false);
  // Searched for only now, because the callbacks above may have changed the component list.
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](auto& c) { return c.get() == &component; });
  if (it != o.components_.end()) {
    component.typeNumber_ = detail::kCastTable;  // see ~SceneObject
    o.components_.erase(it);
  }
}

void World::DestroyNow(SceneObject& object) {
  if (object.destroying_) return;
  // Off first (OnDisable), then OnDestroy, then gone, for the whole subtree.
  std::vector<SceneObject*> subtree;
  // Collects parents before their children; the freeing loop at the end walks this order
  // backwards.
  std::vector<SceneObject*> todo{&object};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    o->destroying_ = true;
    subtree.push_back(o);
    for (Transform* c : o->transform().children()) todo.push_back(&c->gameObject());
  }
  // A walk made from the callbacks below must see the subtree gone.
  object.transform().MarkHierarchyChanged();
  for (SceneObject* o : subtree) {
    bool wasActive = o->activeInHierarchy_;
    // Cleared before the callbacks, so that Activate finds the object inactive and does not enable
    // its behaviours again.
    o->activeInHierarchy_ = false;
    // Indexes and rereads the size, because a callback may add components and move the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (wasActive) c->OnHierarchyActive(false);
      if (auto* b = ComponentCast<Behaviour>(c)) {
        Disable(*b);
        b->StopAllRoutines();
        CancelInvokes(*b, {}, true);
      }
    }
  }
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i)
      if (auto* b = ComponentCast<Behaviour>(o->components_[i].get()); b && b->awoken_ && !b->destroying_) {
        // Marked before the call, so OnDestroy runs once even if it asks for its own destruction.
        b->destroying_ = true;
        b->OnDestroy();
      }
  // The subtree is unlinked from its parent or scene before it is freed, so neither keeps a
  // pointer to it.
  if (Transform* p = object.transform().parent()) {
    p->MarkHierarchyChanged();
    p->RemoveChild(&object.transform());
  } else {
    SetRoot(object, nullptr);
  }
  SweepRoutines();
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    size_t index = (*it)->worldIndex_;
    // Removes by swapping with the last object: taking index 1 out of 4 moves the object at 3 to 1
    // and updates its worldIndex_. The order of objects_ is therefore not creation order.
    if (index != objects_.size() - 1) {
      std::swap(objects_[index], objects_.back());
      objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
  }
}

// ---- the frame ------------------------------------------------------------------

bool World::AlignFrameCount(int multiple) {
  if (multiple < 1) return false;
  // Goes strictly up to the next multiple: with 60, both 125 and 120 become 180. The 64-bit sum
  // keeps the range test below free of overflow.
  const int64_t next = (static_cast<int64_t>(frameCount_) / multiple + 1) * multiple;
  if (next > std::numeric_limits<int>::max()) return false;
  frameCount_ = static_cast<int>(next);
  return true;
}

// Moves the clocks forward to one common origin without changing what is left of any wait: at time
// 10, a call due at 12.5 moved to origin 100 becomes due at 102.5. If a clock is already past the
// origin, nothing changes.
bool World::MoveClocksTo(double origin) {
  if (time_ > origin || unscaledTime_ > origin || realtime_ > origin || fixedTime_ > origin) return false;
  const double game = origin - time_, real = origin - realtime_;
  for (auto& e : routines_) {
    if (e->kind == WaitKind::Seconds) e->wake += game;
    if (e->kind == WaitKind::RealSeconds) e->wake += real;
  }
  for (InvokeEntry& invoke : invokes_) invoke.due += game;
  for (PendingDestroy& destroy : destroys_) destroy.due += game;
  time_ = unscaledTime_ = realtime_ = fixedTime_ = origin;
  return true;
}

void World::Frame(float delta) {
  World* previous = current_;
  current_ = this;
  ++frameCount_;
  // Posted work and scene loads come before the clocks move, so they see the previous frame's
  // time.
  DrainPosted();
  ApplySceneLoads();

  // Game time gets the clamped, scaled delta, while realtime_ gets the full one, or is set by
  // RunRealtime from the clock.
  unscaledDelta_ = std::clamp(delta, 0.0f, maxDelta_);
  delta_ = unscaledDelta_ * timeScale_;
  time_ += delta_;
  unscaledTime_ += unscaledDelta_;
  if (!realtimeClock_) realtime_ += std::max(0.0f, delta);

  RunStarts();
  // Runs as many whole fixed steps as fit and carries the rest over: from 0, a frame of 0.05 with
  // steps of 0.02 runs two and leaves 0.01. The small tolerance keeps rounding from delaying a
  // step.
  while (fixedTime_ + fixedDelta_ <= time_ + 1e-9) {
    inFixed_ = true;
    fixedTime_ += fixedDelta_;
    RunStarts();
    RunList(kFixedList);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(fixedDelta_);
    // The tick rises before each routine phase. A routine that began waiting in FixedUpdate can go
    // on in this step, while one that waits again during the phase has the current tick and is
    // held for the next.
    ++tick_;
    RunRoutines([](const RoutineEntry& e, const World& w) {
      return e.kind == WaitKind::FixedUpdate && e.tick < w.tick_;
    });
    inFixed_ = false;
  }

  RunStarts();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PreUpdate();
  RunList(kUpdateList);
  ++tick_;
  RunRoutines([](const RoutineEntry& e, const World& w) {
    // A routine never resumes in the frame in which it began to wait, even if its condition
    // already holds.
    if (e.frame >= w.frameCount_) return false;
    switch (e.kind) {
      case WaitKind::NextFrame: return true;
      case WaitKind::Seconds: return w.time_ + 1e-9 >= e.wake;
      case WaitKind::RealSeconds: return w.realtime_ + 1e-9 >= e.wake;
      case WaitKind::Until: return !e.condition || e.condition();
      case WaitKind::While: return !e.condition || !e.condition();
      default: return false;
    }
  });
  RunInvokes();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
  RunList(kLateList);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();
  ++tick_;
  RunRoutines([](const RoutineEntry& e, const World& w) {
    return e.kind == WaitKind::EndOfFrame && e.tick < w.tick_;
  });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
  RunDestroys();
  // The passes are over, so closing the holes can no longer upset a running loop.
  for (auto& list : lists_) list.Compact();
  SweepRoutines();
  if (quitRequested_) SendApplicationQuit();
  current_ = previous ? previous : this;
}

void World::RunRealtime(const std::function<bool()>& keepRunning) {
  using Clock = std::chrono::steady_clock;
  realtimeClock_ = true;
  // Dates the start back by the time already counted, so realtime_ continues from its old value
  // rather than from zero.
  auto start = Clock::now() - std::chrono::duration<double>(realtime_);
  auto last = Clock::now();
  while (!quitRequested_ && (!keepRunning || keepRunning())) {
    auto now = Clock::now();
    realtime_ = std::chrono::duration<double>(now - start).count();
    Frame(std::chrono::duration<float>(now - last).count());
    last = now;
    if (targetFrameRate > 0) {
      // Paced from the start of this round, so work and sleep share the interval: at 50 frames per
      // second, 5 ms of work leaves about 15 ms of sleep.
      auto next = now + std::chrono::duration<double>(1.0 / targetFrameRate);
      std::this_thread::sleep_until(next);
    }
  }
  realtimeClock_ = false;
}

void World::RunStarts() {
  BehaviourList& starts = lists_[kStartList];
  ++iterating_;
  // The size is read again each time, so behaviours enabled by a Start are started in the same
  // pass.
  for (size_t i = 0; i < starts.items.size(); ++i) {
    Behaviour* b = starts.items[i];
    if (!b) continue;
    starts.Remove(b);
    if (!b->live_ || b->started_) continue;
    // Set, and the lists joined, before Start: if Start disables the behaviour, Disable takes it
    // out of them again.
    b->started_ = true;
    if (b->hooks_ & Behaviour::kFixed) lists_[kFixedList].Add(b);
    if (b->hooks_ & Behaviour::kUpdate) lists_[kUpdateList].Add(b);
    if (b->hooks_ & Behaviour::kLate) lists_[kLateList].Add(b);
    b->Start();
  }
  --iterating_;
  starts.Compact();
}

void World::RunList(ListId id) {
  if (!behaviourUpdates) return;
  BehaviourList& list = lists_[id];
  ++iterating_;
  size_t n = list.items.size();  // behaviours added during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list.items[i];
    // A null is a behaviour that was disabled or destroyed since the last Compact.
    if (!b) continue;
    switch (id) {
      case kFixedList: b->FixedUpdate(); break;
      case kUpdateList: b->Update(); break;
      case kLateList: b->LateUpdate(); break;
      default: break;
    }
  }
  --iterating_;
}

void World::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex);
    // Only the swap is done under the lock. Work that posts more work therefore does not deadlock,
    // and the new work waits for the next drain.
    work.swap(posted());
  }
  for (auto& w : work) w();
}

void World::SendApplicationPause(bool paused) {
  for (Behaviour* b : FindObjectsOfType<Behaviour>()) b->OnApplicationPause(paused);
}

void World::SendApplicationFocus(bool focused) {
  // Updated first, so handlers read the new state.
  Application::isFocused = focused;
  for (Behaviour* b : FindObjectsOfType<Behaviour>()) b->OnApplicationFocus(focused);
}

// Only sets a flag, and only if the application agrees. The current frame finishes and sends the
// quit message, then RunRealtime stops.
void World::Quit() {
  if (Application::WantsToQuit()) quitRequested_ = true;
}

void World::SendApplicationQuit() {
  for (Behaviour* b : FindObjectsOfType<Behaviour>()) b->OnApplicationQuit();
}

// ---- routines -----------------------------------------------------------------

RoutineHandle World::Start(Behaviour& owner, std::shared_ptr<Enumerator> routine) {
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextRoutineId_++;
  entry->owner = &owner;
  entry->stack.push_back(std::move(routine));
  // The entry lives on the heap, so this reference and the pointer in owner.routines_ stay valid
  // when routines_ grows.
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  owner.routines_.push_back(&e);
  RoutineHandle handle{e.id};
  Advance(e);  // the first step runs at once
  return handle;
}

// Steps the innermost enumerator until it yields a real wait or the stack runs empty. A nested
// routine starts at once, and its parent resumes at once when it ends, without losing a frame.
void World::Advance(RoutineEntry& e) {
  while (!e.dead && !e.stack.empty()) {
    // This copy keeps the enumerator alive while it runs, whatever happens to the stack.
    std::shared_ptr<Enumerator> top = e.stack.back();
    e.running = true;
    bool more = top->MoveNext();
    e.running = false;
    // The step may have killed its own routine; nothing it yielded is used then.
    if (e.dead) break;
    if (!more) {
      e.stack.pop_back();
      continue;  // the parent goes on at once
    }
    const Wait& w = top->Current();
    if (w.kind == WaitKind::Nested) {
      if (w.nested) e.stack.push_back(w.nested);
      continue;
    }
    e.kind = w.kind;
    e.condition = w.condition;
    e.wake = w.kind == WaitKind::Seconds ? time_ + w.seconds
             : w.kind == WaitKind::RealSeconds ? realtime_ + w.seconds
                                               : 0;
    e.frame = frameCount_;
    e.tick = tick_;
    return;
  }
  if (!e.dead) Kill(e);
}

void World::Kill(RoutineEntry& e) {
  if (e.dead) return;
  e.dead = true;
  std::erase(e.owner->routines_, &e);
  // A routine killed from within its own step cannot have its frame destroyed under it; the stack
  // then stays until the entry is swept.
  if (!e.running) {
    e.stack.clear();  // coroutine frames unwind now, while their owner is alive
    e.condition = nullptr;
  }
}

void World::RunRoutines(bool (*eligible)(const RoutineEntry&, const World&)) {
  ++routinePhase_;
  // Routines started during the phase are left for a later one; they have already run their first
  // step.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (!e.dead && eligible(e, *this)) Advance(e);
  }
  --routinePhase_;
}

void World::SweepRoutines() {
  // RunRoutines is indexing the vector during a phase, so erasing has to wait.
  if (routinePhase_ > 0) return;
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->dead && !e->running; });
}

// ---- delayed calls ----------------------------------------------------------------

void World::AddInvoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
  const MessageEntry* e = owner.messages().Find(method);
  // The name is checked when the call is scheduled, and only methods without arguments are
  // accepted.
  if (!e || e->arity != 0) {
    Log::Error("Trying to Invoke method: " + owner.name() + "." + std::string(method) + " couldn't be called.");
    return;
  }
  invokes_.push_back({&owner, std::string(method), time_ + std::max(0.0f, delay), repeat});
  ++owner.invokes_;
}

void World::CancelInvokes(Behaviour& owner, std::string_view method, bool all) {
  if (owner.invokes_ == 0) return;
  for (auto& e : invokes_)
    if (!e.dead && e.owner == &owner && (all || e.method == method)) {
      // Marks only, because this may be called from a handler while RunInvokes walks the vector,
      // which erases the dead entries itself.
      e.dead = true;
      --owner.invokes_;
    }
}

void World::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copy what is needed: a handler may add invokes and move the vector.
    if (invokes_[i].dead || invokes_[i].due > time_ + 1e-9) continue;
    Behaviour* owner = invokes_[i].owner;
    if (!owner->gameObject().activeInHierarchy()) continue;  // waits until the object is active again
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0) {
      // Steps from the due time, not from now, so the rhythm does not drift. An entry fires at
      // most once per frame: due at 1.0 with repeat 0.1 at time 1.35, it fires, moves to 1.1 and
      // fires again next frame.
      invokes_[i].due += invokes_[i].repeat;
    } else {
      // Retired before the handler runs, so a cancel from inside it does not lower the count
      // twice.
      invokes_[i].dead = true;
      --owner->invokes_;
    }
    if (const MessageEntry* e = owner->messages().Find(method)) e->invoke(*owner, nullptr);
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
}

// ---- destruction ----------------------------------------------------------------

void World::RunDestroys() {
  if (destroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& d : destroys_) (d.due <= time_ + 1e-9 ? due : later).push_back(std::move(d));
  // Replaced before anything is destroyed, so requests made by OnDestroy land in the new list and
  // wait for the next run.
  destroys_ = std::move(later);
  for (auto& d : due) {
    Object* o = d.handle->object;
    // Something destroyed earlier, perhaps with a parent in this same loop, has already cleared
    // its handle.
    if (!o) continue;
    if (auto* so = dynamic_cast<SceneObject*>(o)) {
      DestroyNow(*so);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
      DestroyNow(*c);
    }
  }
}

}  // namespace engine
