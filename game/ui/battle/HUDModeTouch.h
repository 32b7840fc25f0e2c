#pragma once
// The HUD's touch button that switches and drops weapons. With fast weapon
// change a tap steps to the next weapon and holding it fills a drop meter;
// otherwise pressing opens a choice of the first slots, releasing over one (or
// swiping) chooses it and swiping up drops the weapon in hand.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class PlayerScript;

class HUDModeTouch : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> choise;
  std::vector<engine::Ref<engine::SceneObject>> set;  // index = fast-inventory slot
  engine::Ref<engine::ui::Sprite> _dropFillSprite;
  float _waitForDropTime = 3.0f;
  bool _initialized = false;
  bool _dropStarted = false;
  float _dropStartTime = 0;

  void Initialize() { _initialized = true; }
  void OnPress(bool isPressed);
  void OnDragStart();
  void OnDragEnd();
  void LoadGunsSprite();
  const std::vector<engine::Ref<engine::ui::Sprite>>& spriteList() const { return _spriteList; }

  void Awake() override;
  void Start() override { Initialize(); }
  void Update() override;
  void OnDisable() override { OnPress(false); }

 private:
  ENGINE_MESSAGES_INLINE(HUDModeTouch, OnPress, OnDragStart, OnDragEnd)
  void StartDrop();
  void DropWeapon();
  PlayerScript* Player();
  engine::ui::Sprite* SelfSprite();
  std::vector<engine::Ref<engine::ui::Sprite>> _spriteList;
  engine::Ref<engine::ui::Sprite> _selfSprite;
  engine::Ref<PlayerScript> _ps;
};

}  // namespace vexel
