/*
 * Draws the scene off screen and writes each picture as a PNG, keeping the paths that were written
 * for the closing report. One graphics object, opened in the constructor, decides everything:
 * while it is null, both kinds of shot return at once and the match goes on. A shot from above
 * adds a camera of its own for just the one frame it saves.
 */
#include "apps/vexel/MatchShots.h"

#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/Gfx.h"
#include "engine/render/Camera.h"
#include "game/world/WorldCubes.h"

namespace vexel::app {

namespace {

// A camera of the shot's own, gone once the picture is taken.
class ShotCamera {
 public:
  ShotCamera(const engine::Vector3& position, const engine::Quaternion& rotation, float depth)
      : object_(engine::SceneObject::Create("MatchShotsCamera")) {
    object_.transform().set_position(position);
    object_.transform().set_rotation(rotation);
    camera_ = &object_.AddComponent<engine::Camera>();
    camera_->depth = depth;
  }
  ~ShotCamera() {
    // Switched off before the destroy call, so it draws nothing more whenever the object itself
    // goes.
    camera_->set_enabled(false);
    engine::Object::Destroy(&object_);
  }
  engine::Camera& camera() { return *camera_; }

 private:
  engine::SceneObject& object_;
  engine::Camera* camera_;
};

}  // namespace

MatchShots::MatchShots(std::string folder) : folder_(std::move(folder)) {
  // Null afterwards means either no folder or no OpenGL; Report tells the two apart by the folder.
  if (!folder_.empty()) gfx_ = engine::gfx::Gfx::OpenOffscreen();
}

// Defined here because the header only forward-declares Gfx, and unique_ptr needs the whole type
// to delete it.
MatchShots::~MatchShots() = default;

// "run/store.db" gives "run"; a bare "store.db" gives ".".
std::string MatchShots::FolderBeside(const std::string& dataFile) {
  const std::filesystem::path parent = std::filesystem::path(dataFile).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Needs gfx_ set, which both callers check first. A picture that fails to write is left out of the
// report.
void MatchShots::Save(const std::string& name) {
  const std::string path = (std::filesystem::path(folder_) / ("match-" + name + ".png")).string();
  gfx_->DrawFrame();
  if (gfx_->SavePng(path)) saved_.push_back(path);
}

void MatchShots::Take(const std::string& name) {
  if (!gfx_) return;
  Save(name);
}

void MatchShots::TakeFromAbove(const std::string& name) {
  if (!gfx_) return;
  const auto maps = engine::World::Get().FindObjectsOfType<WorldCubes>();
  const WorldCubes* map = maps.empty() ? nullptr : maps.front();
  const engine::Vector3 middle = map ? engine::Vector3(map->sizeX * 0.5f, 0, map->sizeZ * 0.5f) : engine::Vector3{};
  const float side = map ? static_cast<float>(std::max(map->sizeX, map->sizeZ)) : 64;
  // A 64 by 64 map has its middle at (32, 0, 32) and the eye at (32, 70.4, 3.2). The step back in
  // z keeps the view from pointing straight down, where a look rotation has no clear up.
  const engine::Vector3 eye = middle + engine::Vector3(0, side * 1.1f, -side * 0.45f);
  // Over every other camera.
  ShotCamera above(eye, engine::Quaternion::LookRotation(middle - eye), 1000);
  above.camera().farClipPlane = side * 4;
  Save(name);
}

void MatchShots::Report() const {
  if (folder_.empty()) return;
  if (!gfx_) {
    engine::Log::Print("vexel: no OpenGL: the match drew nothing\n");
    return;
  }
  for (const std::string& path : saved_) engine::Log::Print("vexel: the match drawn: %s\n", path.c_str());
}

}  // namespace vexel::app
