#pragma once
// The preview spots of the render-texture camera: for each kind of model the
// transform the models go under and where the camera stands. Screens move the
// camera, put their model under the spot and turn it themselves.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace vexel {

class RenderTextureRoom : public engine::Behaviour {
 public:
  enum class CameraPreviewType { character = 0, weaponSkin = 1, item = 2, breloque = 3, gloves = 4, none = 99 };
  struct CameraPreviewStruct {
    CameraPreviewType PreviewType = CameraPreviewType::character;
    engine::Ref<engine::Transform> PreviewRoom;
    engine::Ref<engine::Transform> CameraTransform;
  };

  static inline engine::Ref<RenderTextureRoom> Instance;
  engine::Ref<engine::Camera> _camera;
  // One spot per kind, filled by the menu scene.
  std::array<CameraPreviewStruct, 6> _previewStruct{};

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance.get() == this) Instance = nullptr;
  }

  // The rooms of the menu scene under `parent`: one spot per kind, far from the
  // menu's own room, and the camera (inactive, drawing only "MenuRoom").
  static RenderTextureRoom& Build(engine::SceneObject& parent);

  engine::Camera* GetCamera() const { return _camera.get(); }
  // The first spot of that kind; a kind without one gives an empty spot.
  CameraPreviewStruct GetPreviewStruct(CameraPreviewType type) const;
  engine::Transform* GetPreviewRoom(CameraPreviewType type) const { return GetPreviewStruct(type).PreviewRoom.get(); }
  // The camera's world position for the kind (zero without a spot) and its room.
  void GetPreviewRoomAndCameraPosition(CameraPreviewType type, engine::Vector3& position,
                                       engine::Transform*& room) const;
};

}  // namespace vexel
