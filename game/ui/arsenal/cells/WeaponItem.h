#pragma once
// The weapon cell of the arsenal and the end-of-battle page: name, icon (the
// equipped skin's or the weapon's), rarity, level and lock. The icon is set by
// a routine on the menu shell once "Assets2" is there, so it arrives even
// while the cell itself is hidden.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class HotMarker;

class WeaponItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> title;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Color lockTxColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Ref<engine::ui::Sprite> checkmark;
  engine::Ref<engine::ui::Sprite> rareSprite;
  engine::Ref<engine::SceneObject> lockSprite;
  engine::Ref<engine::ui::Label> lockLvlLabel;
  engine::Ref<engine::SceneObject> lvl;
  engine::Ref<engine::ui::Label> lvlLabel;
  engine::Ref<engine::ui::Sprite> isSetSprite;
  engine::Ref<engine::ui::Sprite> fillSprite;
  engine::Ref<engine::ui::Sprite> fillSpriteAddExp;
  engine::Ref<engine::ui::Label> StattrackLabel;
  engine::Ref<HotMarker> _hot;
  int order = 0;
  int weaponId = 0;
  int skinId = -1;  // -1: the weapon's equipped skin
  bool isSetUi = false;
  engine::Ref<engine::SceneObject> loading;

  bool selected() const { return _selected; }
  void set_selected(bool on);
  bool isSet() const { return _isSet; }
  void set_isSet(bool on);

  void Invalidate();
  void EndbattleInvalidate();
  void LoadLevel();
  void UnlockEvent() { Invalidate(); }

  virtual void UpdateURI();
  virtual void ShowLock();
  virtual std::string GetName();
  virtual void OnClick();

  void Awake() override;

 protected:
  // The skin whose look the cell shows: `skinId`, or the equipped one; -1 for none.
  int ShownSkin() const;
  bool StattrackShown(int skin) const;

 private:
  static engine::Routine LoadIcon(engine::Ref<WeaponItem> cell);
  void SetIcon();
  bool _selected = false;
  bool _isSet = false;
  ENGINE_MESSAGES(WeaponItem)
};

// A skin, modification or charm of one weapon in the weapon-skins screen.
class WSkinItem : public WeaponItem {
 public:
  engine::Ref<engine::ui::TextureWidget> collectionIco;
  engine::Ref<engine::ui::Label> _countLabel;
  bool Locked = false;

  int SkinGroup() const;
  int UpgradeId() const;
  int NeedLevel() const;
  bool LockedByLvl() const;

  void UpdateURI() override;
  void ShowLock() override;
  std::string GetName() override;
  void OnClick() override;
};

// The display-only skin cell of the task screens: no lock, no click.
class WeaponItemTask : public WSkinItem {
 public:
  void ShowLock() override {}
  void OnClick() override {}
};

}  // namespace vexel
