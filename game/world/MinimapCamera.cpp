#include "game/world/MinimapCamera.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

engine::Camera* MakeMinimapCamera(WorldHolderScript& holder) {
  if (holder.minimap.tx) return nullptr;  // the scene's own picture stands
  if (holder.sizeX <= 0 || holder.sizeZ <= 0 || holder.sizeY < 0) {
    engine::Log::Error("MakeMinimapCamera: no minimap for a map of " + std::to_string(holder.sizeX) + " x " +
                       std::to_string(holder.sizeY) + " x " + std::to_string(holder.sizeZ) + " blocks");
    return nullptr;
  }
  const int longer = std::max(holder.sizeX, holder.sizeZ);
  const float scale =
      std::min(kMinimapPixelsPerBlock, static_cast<float>(kMinimapMaxSide) / static_cast<float>(longer));
  const int width = std::max(1, static_cast<int>(std::lround(static_cast<float>(holder.sizeX) * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<float>(holder.sizeZ) * scale)));
  auto picture = std::make_shared<engine::Texture>("minimap", width, height, true, 24);

  engine::SceneObject& object = engine::SceneObject::Create("MinimapCamera");
  // Over the middle the minimap puts at its picture's centre: whole halves, as the minimap takes them.
  const float top = static_cast<float>(holder.sizeY) + 10.0f;
  object.transform().set_position(
      engine::Vector3(static_cast<float>(holder.sizeX / 2), top, static_cast<float>(holder.sizeZ / 2)));
  // Looking straight down with +z up the picture and +x to its right, as the minimap reads it.
  object.transform().set_rotation(engine::Quaternion::Euler(90, 0, 0));
  auto& camera = object.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = static_cast<float>(height) / scale * 0.5f;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = top + 10.0f;
  camera.clearFlags = engine::CameraClearFlags::SolidColor;
  camera.backgroundColor = engine::Color(0.08f, 0.1f, 0.12f, 1);
  // The blocks and the water: no characters, weapons or effects.
  camera.cullingMask = 0;
  for (const char* layer : {"Default", "Water"})
    if (const int index = engine::LayerMask::NameToLayer(layer); index >= 0) camera.cullingMask |= 1 << index;
  camera.depth = -10;
  camera.targetTexture = picture;

  holder.minimap.tx = picture;
  holder.minimap.center = engine::Vector2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
  holder.minimap.mapscale = engine::Vector2(scale, scale);
  return &camera;
}

}  // namespace vexel
