/*
 * Keeps each scene's ordered list of root objects and carries out scene loads and unloads by name.
 * SceneManager's static calls work on the current World: LoadScene and UnloadScene just queue a
 * request, and World::ApplySceneLoads later empties both queues, unloads first. A load builds the
 * scene's objects while it is temporarily the active scene, wakes them, and then tells the
 * listeners. The scene made by DontDestroyOnLoad sits in the same list but is left out of
 * counting, activation and unloading.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/World.h"

namespace engine {

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(rootCount());
  for (SceneObject* r : roots_)
    if (r) out.push_back(r);
  return out;
}

void Scene::AddRoot(SceneObject& object) {
  object.rootSlot_ = roots_.size();
  roots_.push_back(&object);
}

// Does nothing for an object that isn't a root here: its rootSlot_ may be stale or still 0, so the
// slot must also point back at it. Removing a from [a, b, c] leaves one hole in three and stays;
// removing b then makes two in three, and the list closes up to [c] with slot 0.
void Scene::RemoveRoot(SceneObject& object) {
  const size_t slot = object.rootSlot_;
  if (slot >= roots_.size() || roots_[slot] != &object) return;
  roots_[slot] = nullptr;
  ++rootHoles_;
  // Trimming null entries off the end keeps the last entry a real root, which lastRoot relies on.
  while (!roots_.empty() && !roots_.back()) {
    roots_.pop_back();
    --rootHoles_;
  }
  if (rootHoles_ * 2 <= roots_.size()) return;
  size_t w = 0;
  for (SceneObject* r : roots_)
    if (r) {
      r->rootSlot_ = w;
      roots_[w++] = r;
    }
  roots_.resize(w);
  rootHoles_ = 0;
}

SceneObject* Scene::lastRoot() const { return roots_.empty() ? nullptr : roots_.back(); }

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
  World::Get().sceneBuilders_[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
  auto& b = World::Get().sceneBuilders_;
  return b.find(name) != b.end();
}

void SceneManager::UnregisterScene(std::string_view name) {
  auto& b = World::Get().sceneBuilders_;
  if (auto it = b.find(name); it != b.end()) b.erase(it);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  // Checked here so the caller gets the error at once; ApplySceneLoads looks again, because the
  // scene may be unregistered before the load is applied.
  if (!HasScene(name)) {
    Log::Error("Scene \"" + std::string(name) + "\" couldn't be loaded because it is not registered");
    return;
  }
  World::Get().sceneLoads_.emplace_back(std::string(name), mode);
}

void SceneManager::UnloadScene(std::string_view name) { World::Get().sceneUnloads_.emplace_back(name); }

Scene& SceneManager::GetActiveScene() { return *World::Get().activeScene_; }

// A scene still being built has loaded_ false, so it can't be made active from here until its
// objects have been woken.
bool SceneManager::SetActiveScene(Scene& scene) {
  if (!scene.loaded_ || &scene == World::Get().keptScene_) return false;
  World::Get().activeScene_ = &scene;
  return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : World::Get().scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

int SceneManager::sceneCount() {
  World& w = World::Get();
  return static_cast<int>(w.scenes_.size()) - (w.keptScene_ ? 1 : 0);
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback) {
  World& w = World::Get();
  int id = w.nextCallbackId_++;
  w.sceneLoaded_.emplace_back(id, std::move(callback));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(World::Get().sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void DontDestroyOnLoad(SceneObject& object) {
  World& w = *object.world_;
  if (object.transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: \"" + object.name() + "\"");
    return;
  }
  // The kept scene is made on first use, with handle -1, outside the numbers given to loaded
  // scenes.
  if (!w.keptScene_) {
    auto kept = std::make_unique<Scene>();
    kept->name_ = "DontDestroyOnLoad";
    kept->handle_ = -1;
    kept->loaded_ = true;
    w.keptScene_ = kept.get();
    w.scenes_.push_back(std::move(kept));
  }
  if (object.scene_ == w.keptScene_) return;
  w.SetRoot(object, w.keptScene_);
}

void World::ApplySceneLoads() {
  // Takes roots from the end, so each removal just shortens the list. The Scene is freed by the
  // erase, so s must not be used afterwards.
  auto unloadScene = [this](Scene* s) {
    while (SceneObject* root = s->lastRoot()) DestroyNow(*root);
    s->loaded_ = false;
    std::erase_if(scenes_, [s](const std::unique_ptr<Scene>& p) { return p.get() == s; });
  };
  // The queue is swapped out before the loop, so requests made while it runs wait for the next
  // call. The same holds for the loads below.
  for (auto& name : std::exchange(sceneUnloads_, {})) {
    Scene* s = SceneManager::GetSceneByName(name);
    if (!s || s == keptScene_) continue;
    // There is always an active scene: the one objects made without a parent join.
    if (SceneManager::sceneCount() <= 1) {
      Log::Error("Unloading the last loaded scene \"" + name + "\" is not supported");
      continue;
    }
    bool wasActive = s == activeScene_;
    unloadScene(s);
    if (wasActive)
      for (auto& other : scenes_)
        if (other.get() != keptScene_) activeScene_ = other.get();
  }
  for (auto& [name, mode] : std::exchange(sceneLoads_, {})) {
    auto builder = sceneBuilders_.find(name);
    if (builder == sceneBuilders_.end()) continue;
    if (mode == LoadSceneMode::Single) {
      // Listed first because unloadScene erases from scenes_, which would break a loop over it.
      std::vector<Scene*> old;
      for (auto& s : scenes_)
        if (s.get() != keptScene_) old.push_back(s.get());
      for (Scene* s : old) unloadScene(s);
    }
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->handle_ = nextSceneHandle_++;
    Scene& s = *scene;
    scenes_.push_back(std::move(scene));
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = &s;
    // Objects the builder makes go into the new scene.
    Scene* previousActive = activeScene_;
    activeScene_ = &s;
    size_t start = BeginBuild();
    SceneBuilder build = builder->second;  // the builder may register scenes
    build(s);
    // A copy of the list, since objects woken below may add or remove roots. EndBuild comes before
    // the waking because RefreshActive keeps an object inactive while it is marked as building.
    std::vector<SceneObject*> roots = s.GetRootGameObjects();
    EndBuild(start, nullptr);
    for (SceneObject* r : roots) r->RefreshActive(true);
    activeScene_ = mode == LoadSceneMode::Single ? &s : previousActive;
    s.loaded_ = true;
    // Callbacks run from a copy, so one may add or remove listeners; such changes count from the
    // next load.
    auto callbacks = sceneLoaded_;
    for (auto& [id, cb] : callbacks) cb(s, mode);
  }
}

}  // namespace engine
