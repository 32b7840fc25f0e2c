#pragma once
// What the battle-pass menu reaches of screens above or beside it that are not
// built yet: the home menu's 3D camera, the shared preview rooms and the case
// screen. Their owners install these; a missing one is reported once and does
// nothing.
#include <functional>

#include "game/data/FastInventar.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
}  // namespace engine

namespace vexel {

// RenderTextureRoom.CameraPreviewType
enum class CameraPreviewType : int { character = 0, weaponSkin = 1, item = 2, breloque = 3, gloves = 4, none = 99 };

struct BattlePassRoom {
  engine::Transform* cameraPoint = nullptr;
  engine::Transform* node = nullptr;
};

struct BattlePassLinks {
  std::function<engine::SceneObject*()> homeCamera;        // HomeMenu.Instance.camera
  std::function<engine::Camera*()> previewCamera;          // RenderTextureRoom.Instance's camera
  std::function<BattlePassRoom(CameraPreviewType room)> previewRoom;  // GetPreviewRoomAndCameraPosition
  std::function<void(FastInventar item)> openCase;         // CaseMenu: the item set, then Open

  static BattlePassLinks& links();
  // The hook when installed; else the missing hook is reported (once) and null.
  template <class F>
  static const F* Hook(const F& hook, const char* name) {
    if (hook) return &hook;
    Missing(name);
    return nullptr;
  }

 private:
  static void Missing(const char* name);
};

}  // namespace vexel
