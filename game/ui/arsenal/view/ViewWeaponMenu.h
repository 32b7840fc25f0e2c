#pragma once
// The tab "ViewWeaponMenu": a full-screen look at one entry of the weapon-skin
// registry (a weapon skin, a charm or gloves) in the weapons room, with its
// names, rarity and collection, and on request an apply button that equips
// what the room shows at the moment of the click.
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"

namespace vexel {

class ViewWeaponMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "ViewWeaponMenu";
  static constexpr float kFieldOfView = 40.0f;
  static constexpr float kCharmFieldOfView = 15.0f;

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::ui::Label> weaponName;
  engine::Ref<WeaponsRoom> roomWeapon;
  engine::Ref<engine::SceneObject> DragObj;
  engine::Ref<engine::ui::Label> rareLabel;
  engine::Ref<engine::SceneObject> btn;
  engine::Ref<engine::ui::TextureWidget> icoColection;
  engine::Ref<engine::ui::Label> fullNameLabel;
  engine::Ref<engine::ui::Label> colectionLabel;
  engine::Ref<engine::SceneObject> _applyButton;
  // The shown weapon skin as a cell (icon, name, StatTrak mark); hidden for charms and gloves.
  engine::Ref<WeaponItemTask> skinCell;
  float newWpnRotation = 0.0f;

  // Fills the tab object of that name (hidden, under the menu shell).
  static ViewWeaponMenu& Build(engine::SceneObject& tab);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // An id outside the registry is logged and changes nothing.
  void ShowSkin(int skinId, bool showApply);
  void OnApplyClick();
  void CloseTab();

 private:
  void OnDrag(engine::Vector2 delta);
};

}  // namespace vexel
