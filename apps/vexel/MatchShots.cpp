#include "apps/vexel/MatchShots.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/Gfx.h"
#include "engine/render/Camera.h"
#include "game/world/WorldCubes.h"

namespace vexel::app {

MatchShots::MatchShots(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty()) gfx_ = engine::gfx::Gfx::OpenOffscreen();
}

MatchShots::~MatchShots() = default;

std::string MatchShots::FolderBeside(const std::string& dataFile) {
  const std::filesystem::path parent = std::filesystem::path(dataFile).parent_path();
  return parent.empty() ? "." : parent.string();
}

void MatchShots::Take(const std::string& name) {
  if (!gfx_) return;
  const std::string path = (std::filesystem::path(folder_) / ("match-" + name + ".png")).string();
  gfx_->DrawFrame();
  if (gfx_->SavePng(path)) saved_.push_back(path);
}

void MatchShots::TakeFromAbove(const std::string& name) {
  if (!gfx_) return;
  const auto maps = engine::World::Get().FindObjectsOfType<WorldCubes>();
  const WorldCubes* map = maps.empty() ? nullptr : maps.front();
  const engine::Vector3 middle = map ? engine::Vector3(map->sizeX * 0.5f, 0, map->sizeZ * 0.5f) : engine::Vector3{};
  const float side = map ? static_cast<float>(std::max(map->sizeX, map->sizeZ)) : 64;
  // A camera of its own over everything else, gone once the picture is taken.
  engine::SceneObject& eye = engine::SceneObject::Create("MatchShotsAbove");
  eye.transform().set_position(middle + engine::Vector3(0, side * 1.1f, -side * 0.45f));
  eye.transform().set_forward(middle - eye.transform().position());
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.depth = 1000;
  camera.farClipPlane = side * 4;
  Take(name);
  camera.set_enabled(false);
  engine::Object::Destroy(&eye);
}

void MatchShots::Report() const {
  if (folder_.empty()) return;
  if (!gfx_) {
    std::printf("vexel: no OpenGL: the match drew nothing\n");
    return;
  }
  for (const std::string& path : saved_) std::printf("vexel: the match drawn: %s\n", path.c_str());
}

}  // namespace vexel::app
