#pragma once
// Scenes are registered by name with a builder that makes their objects, and
// loaded alone (the others are unloaded, except objects kept across loads) or
// added to the loaded ones.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
void DontDestroyOnLoad(SceneObject& object);

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  // In the order they became roots.
  std::vector<SceneObject*> GetRootGameObjects() const;
  size_t rootCount() const { return roots_.size() - rootHoles_; }

 private:
  friend class World;
  friend class SceneObject;
  friend class SceneManager;
  friend class Transform;
  friend void DontDestroyOnLoad(SceneObject&);
  std::string name_;
  int handle_ = 0;
  bool loaded_ = false;
  // Roots in order; a root that leaves leaves a hole (null), closed up once
  // holes are half the list, so removing many roots stays linear.
  void AddRoot(SceneObject& object);
  void RemoveRoot(SceneObject& object);
  SceneObject* lastRoot() const;
  std::vector<SceneObject*> roots_;
  size_t rootHoles_ = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  static void RegisterScene(std::string name, SceneBuilder builder);
  static bool HasScene(std::string_view name);
  // Forgets a registered scene (a loaded copy stays until unloaded).
  static void UnregisterScene(std::string_view name);
  // Takes effect at the start of the next frame, as in the engine.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Refused (logged) for the last loaded scene: there is always an active one.
  static void UnloadScene(std::string_view name);
  static Scene& GetActiveScene();
  static bool SetActiveScene(Scene& scene);
  static Scene* GetSceneByName(std::string_view name);
  static int sceneCount();
  // Called after a scene's objects are made and awake, before their Start.
  static int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> callback);
  static void RemoveSceneLoaded(int id);
};

// Keeps a root object (and its children) across single scene loads.
void DontDestroyOnLoad(SceneObject& object);

}  // namespace engine
