#pragma once
// The tab "CharacterPreviewRoom": the menu's own character in a skin the
// player looks at, turned by drag, in either team colour. Leaving the tab puts
// the player's own look back.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class CharacterPreviewRoom : public engine::Behaviour {
 public:
  static constexpr const char* kName = "CharacterPreviewRoom";
  static constexpr float kRestYaw = -20.0f;
  // Where the tab's camera stands from the character, looking at it.
  static constexpr float kCameraHeight = 1.1f, kCameraDistance = 3.0f;

  // The tab's camera, skin name, drag area and the two team-colour toggles.
  static CharacterPreviewRoom& Build(engine::SceneObject& tab);

  engine::Ref<engine::Camera> _characterCamera;
  engine::Ref<engine::ui::Label> _skinName;
  engine::Ref<engine::SceneObject> _dragObj;
  std::array<engine::Ref<engine::ui::Toggle>, 2> _teamColorPreviewToggles;
  int _skinId = 0;
  std::vector<int> _tempClothes;
  float _newCharacterRotation = kRestYaw;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // A skin id outside the catalogue is logged and changes nothing.
  void ShowSkin(int skinId);
  void OnChangeColor();
  void OnDrag(engine::Vector2 delta);

 private:
  void Dress(int team) const;
  int dragHandler_ = 0;
};

}  // namespace vexel
