#pragma once
// Two small dialogs around a weapon: WeaponDialog sells it for up to three
// terms at the weapon's one price, and UnlockDialog lifts an item's level
// lock for the level's price in money.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class WeaponDialog : public engine::Behaviour {
 public:
  int weaponId = 0;
  engine::Ref<engine::ui::TextureWidget> tx;
  std::vector<engine::Ref<engine::SceneObject>> buttons;  // one per term: a day, a week, for good
  engine::Ref<engine::ui::Label> title, desc;
  engine::Ref<engine::SceneObject> cont;
  int unlockMoney = 0;

  static WeaponDialog& Build(engine::SceneObject& dialog);
  void OnEnable() override;
  // The term of the clicked button is bought (request 27), then posted to the wall.
  void onBuyClick(int button);
  void onUnlockClick() {}
  void UpgradeParamDone(const std::string& answer);
  int Price() const;

 private:
  engine::Routine LoadIcon();
  ENGINE_MESSAGES(WeaponDialog)
};

class UnlockDialog : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label, price;
  int needLevel = 0;
  FastInventar _fi = FastInventar::NONE;
  std::string itemCode;

  static UnlockDialog& Build(engine::SceneObject& dialog);
  void set_fi(FastInventar f);
  FastInventar fi() const { return _fi; }
  void onUnlock();
  // The money is taken and "UnlockEvent" sent only for a JSON answer; "0" and
  // anything else change nothing.
  static void onUnlocked(const std::string& answer, int level);
};

}  // namespace vexel
