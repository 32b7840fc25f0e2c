/*
 * Builds and looks up the places where models are put to be filmed by a separate preview camera.
 * Build lays out five rooms in a row, each with a point for the camera, and records them by kind.
 * The lookups all go through GetPreviewStruct, which returns the first match or logs and returns
 * an empty spot.
 */
#include "game/ui/arsenal/hub/RenderTextureRoom.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/physics/LayerMask.h"
#include "game/app/VexelAnalytics.h"

namespace vexel {

RenderTextureRoom& RenderTextureRoom::Build(engine::SceneObject& parent) {
  engine::SceneObject& o = engine::SceneObject::Create("RenderTextureRoom", &parent.transform());
  o.transform().set_localPosition(engine::Vector3(0, -100, 0));
  engine::SceneObject& camera = engine::SceneObject::Create("previewCamera", &o.transform());
  auto& cam = camera.AddComponent<engine::Camera>();
  const int layer = engine::LayerMask::NameToLayer("MenuRoom");
  // An unknown layer gives a negative number, which must not be used as a shift; the camera then
  // keeps its default mask.
  if (layer >= 0) cam.cullingMask = 1 << layer;
  camera.SetActive(false);
  auto& rooms = o.AddComponent<RenderTextureRoom>();
  rooms._camera = &cam;
  for (int i = 0; i < 5; ++i) {
    // This cast relies on the first five kinds being numbered 0 to 4 without a gap.
    const auto type = static_cast<CameraPreviewType>(i);
    engine::SceneObject& node = engine::SceneObject::Create("room" + std::to_string(i), &o.transform());
    // Rooms stand 20 apart: the gloves, kind 4, are at x = 80, and their camera point is at (80,
    // 1, -3) from the registry.
    node.transform().set_localPosition(engine::Vector3(20.0f * static_cast<float>(i), 0, 0));
    engine::SceneObject& point = engine::SceneObject::Create("camera", &node.transform());
    point.transform().set_localPosition(engine::Vector3(0, 1, -3));
    rooms._previewStruct[static_cast<size_t>(i)] = {type, &node.transform(), &point.transform()};
  }
  // A default entry would read as a second character spot. Marked none, it lets a search for none
  // find an empty spot without logging an error.
  rooms._previewStruct[5].PreviewType = CameraPreviewType::none;
  return rooms;
}

RenderTextureRoom::CameraPreviewStruct RenderTextureRoom::GetPreviewStruct(CameraPreviewType type) const {
  for (const CameraPreviewStruct& spot : _previewStruct)
    if (spot.PreviewType == type) return spot;
  OnlyDebug::LogError("There is no previewType in array");
  return {};
}

void RenderTextureRoom::GetPreviewRoomAndCameraPosition(CameraPreviewType type, engine::Vector3& position,
                                                        engine::Transform*& room) const {
  const CameraPreviewStruct spot = GetPreviewStruct(type);
  // Both outputs are written in every case, so a caller never keeps values from an earlier kind.
  position = spot.CameraTransform ? spot.CameraTransform->position() : engine::Vector3::zero;
  room = spot.PreviewRoom.get();
}

}  // namespace vexel
