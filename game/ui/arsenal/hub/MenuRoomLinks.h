#pragma once
// What the arsenal's menu pieces need of the main menu's 3D room (the main
// menu's own); installed by its owner. A missing entry is logged once.
#include <functional>
#include <vector>

namespace engine {
class Camera;
class SceneObject;
class Transform;
}

namespace vexel {

struct MenuRoomLinks {
  std::function<void(engine::Camera*)> setRoomCamera;    // MainMenu.roomCamera; null clears it
  std::function<engine::Transform*()> roomCharacter;     // MainMenu.roomCharacter
  std::function<void(int skin, const std::vector<int>& clothes, int team)> applyDress;  // MainMenu.ApplyDress
  // MainMenu.roomCamera while the main menu is the current menu, else null.
  std::function<engine::Camera*()> roomCamera;
  // Puts the weapon in hand, turning, into a tab's own room (the inventory hub's).
  std::function<void(engine::SceneObject& room)> showRoomWeapon;

  static MenuRoomLinks& links() {
    static MenuRoomLinks l;
    return l;
  }
};

}  // namespace vexel
