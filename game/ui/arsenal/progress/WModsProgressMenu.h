#pragma once
// The tab "WSKINSPROGRESS_ZR": the weapon of the preview room as a timeline of
// levels, one cell per level with the modification that unlocks there, a line
// over the cells filled to the weapon's progress, and the experience cards held.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class WModsProgressMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "WSKINSPROGRESS_ZR";

  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::SceneObject> DragObj;
  engine::Ref<engine::SceneObject> _roomWeapon;
  float _newWpnRotation = 0.0f;
  engine::Ref<engine::ui::Grid> _grid;
  std::vector<engine::Ref<engine::ui::Label>> _expCardsLabels;  // one per experience card
  engine::Ref<engine::ui::Sprite> _lineSprite, _fillSprite;
  engine::Ref<engine::ui::Label> _expLabel;

  static WModsProgressMenu& Build(engine::SceneObject& tab);
  // The tab the skins screen and the arsenal open: rebuilt for the room's weapon.
  static WModsProgressMenu* Open();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Rebuilds the level cells.
  void Invalidate();
  void OnUseExpCardClick();
  void WeaponsExpUpdate();
  void RedrawExpCards();
  // Levels drawn for a weapon: the last modification's level, at least the
  // weapon's level + 2; 0 for an unknown weapon.
  static int LevelCount(int weaponId);
  // The room's weapon, -1 without a room.
  static int CurrentWeapon();

 private:
  void FillGrid();
  void RedrawLineNow();
  engine::Routine RedrawLine();
  ENGINE_MESSAGES(WModsProgressMenu)
};

}  // namespace vexel
