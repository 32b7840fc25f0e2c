#pragma once
// The weapon-skins tab "WSKINS_ZR": for the weapon in the preview room, per
// upgrade group, the skins, modifications and charms it can carry, tried on
// the model, equipped as a setup or bought. CheckValidity is the check that a
// setup may be equipped, which the weapon view's apply shares.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/ui/arsenal/cells/WeaponItem.h"

namespace vexel {

class WSkinDescObj;

class WSkinsMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "WSKINS_ZR";
  static constexpr int kGroups = 8;
  static inline engine::Ref<WSkinsMenu> Instance;
  // Opens the modification timeline for the room's weapon; its owner installs it.
  static inline std::function<void()> openProgress;

  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::Label> infoUpgrage, rangLock, rareLabel, weaponNameLabel, weaponNameSimple, _priceLabel;
  engine::Ref<engine::SceneObject> useButton, findBtn, marketBtn, _bundleButton;
  std::vector<engine::Ref<engine::ui::Toggle>> filters;
  std::map<int, engine::Ref<WSkinItem>> _items;
  engine::Ref<WSkinItem> selectedItem, _defaultItem;
  int _currentWeaponId = -1;
  int _selectedSlot = 0;
  float newWpnRotation = 0.0f;
  std::vector<std::shared_ptr<WSkinDescObj>> _skins, _mods;

  static WSkinsMenu& Build(engine::SceneObject& tab);

  // False when the room's setup holds a skin (group 0) or charm (group 5) the
  // player does not own for the weapon, or a sight (1) or muzzle (2) that needs
  // a weapon level above the weapon's level + 1. No room: false (logged).
  static bool CheckValidity(int weaponId);
  // The cells' order: negative when `a` comes first, 0 for cells that rank alike.
  static int CustomSort(const WSkinItem& a, const WSkinItem& b, int weaponId);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void onFilter(int group);
  void onSelectWeapon(WSkinItem* cell);
  void onUseClick();
  // The upgrade's price against the balance of its own currency; a shortage
  // opens that currency's page and sends nothing.
  void onBuyClick();
  void cbBuySkin();
  void OnReviewClick();
  void WeaponsUpdate();

 private:
  void FillFilters();
  void AddSkinsAndMods();
  void SelectItems();
  WSkinItem& AddCell(int upgradeId, int order);
  ENGINE_MESSAGES(WSkinsMenu)
};

}  // namespace vexel
