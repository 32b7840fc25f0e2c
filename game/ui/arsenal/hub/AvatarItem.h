#pragma once
// One cell of the avatar picker: the picture, the "current" and "locked" marks.
#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class AvatarItem;

// What the cells need of the avatar dialog (the social screens' own); the
// dialog sets itself as the instance while it lives.
class AvatarDialogView {
 public:
  static inline AvatarDialogView* Instance = nullptr;
  virtual ~AvatarDialogView() = default;
  virtual void SelectItem(AvatarItem& cell) = 0;
};

class AvatarItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> avatarSprite, currentSprite, lockSprite;
  int avatarId = -1;

  // An avatar id outside the catalogue's avatars is logged and changes nothing.
  void Bind(int id);
  void OnShow();
  void onClick();
  static bool canUse(int id);

 private:
  void OnClick() { onClick(); }
  ENGINE_MESSAGES(AvatarItem)
};

}  // namespace vexel
