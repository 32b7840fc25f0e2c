#include "game/ui/arsenal/hub/RenderTextureRoom.h"

#include "game/app/VexelAnalytics.h"

namespace vexel {

RenderTextureRoom::CameraPreviewStruct RenderTextureRoom::GetPreviewStruct(CameraPreviewType type) const {
  for (const CameraPreviewStruct& spot : _previewStruct)
    if (spot.PreviewType == type) return spot;
  OnlyDebug::LogError("There is no previewType in array");
  return {};
}

void RenderTextureRoom::GetPreviewRoomAndCameraPosition(CameraPreviewType type, engine::Vector3& position,
                                                        engine::Transform*& room) const {
  const CameraPreviewStruct spot = GetPreviewStruct(type);
  position = spot.CameraTransform ? spot.CameraTransform->position() : engine::Vector3::zero;
  room = spot.PreviewRoom.get();
}

}  // namespace vexel
