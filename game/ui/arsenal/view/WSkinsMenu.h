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
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/ui/arsenal/cells/InfoArmor.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/cells/WeaponUpgradeInfo.h"
#include "game/ui/arsenal/view/WeaponModToggle.h"

namespace vexel {

class WSkinDescObj;
struct PackInfo;

class WSkinsMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "WSKINS_ZR";
  static constexpr int kGroups = 8;
  static inline engine::Ref<WSkinsMenu> Instance;
  // Opens the modification timeline for the room's weapon; its owner installs it.
  static inline std::function<void()> openProgress;
  // Redraws the arsenal screen's parameter panel when this tab hides; its owner installs it.
  static inline std::function<void()> showArsenalWeapon;

  engine::Ref<engine::Camera> camera;
  engine::Ref<WeaponUpgradeInfo> wpui;
  engine::Ref<engine::SceneObject> roomWeapon;  // the model holder that turns; none: the preview room
  engine::Ref<engine::ui::Grid> grid;
  float zoomFieldOfView = 30.0f;
  engine::Ref<engine::SceneObject> DragObj;
  engine::Ref<engine::ui::Label> infoUpgrage, rangLock, rareLabel, weaponNameLabel, weaponNameSimple;
  engine::Ref<engine::ui::Label> _collectionNameLabel;
  engine::Ref<CollectionButtonIcon> _collectionIco;
  engine::Ref<engine::ui::Sprite> fillLvlSprite;
  engine::Ref<engine::ui::Label> labelLvlWeapon;
  engine::Ref<engine::SceneObject> useButton, marketBtn, findBtn, _bundleButton;
  engine::Ref<engine::SceneObject> buyButton;  // buys an unowned modification (701)
  engine::Ref<engine::ui::Label> _bundleNameLabel, _priceLabel;
  std::vector<engine::Ref<engine::ui::Toggle>> filters;
  engine::Ref<engine::ui::Label> _currentNameLabel;
  bool _showUseButton = false, _showFindButton = false, _showBundleButton = false;
  float _defFieldOfView = 60.0f, _fieldOfView = 60.0f;
  std::vector<engine::Ref<WeaponModToggle>> _modsToggles;
  std::map<int, std::shared_ptr<PackInfo>> _bundlesBySkins;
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
  // Whether a case the player can open drops the skin: by the case's fill
  // type, its price and its end.
  static bool CaseAvailable(int skinId);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void onFilter(int group);
  void onSelectWeapon(WSkinItem* cell);
  void onUseClick();
  // The upgrade's price against the balance of its own currency; a shortage
  // opens that currency's page and sends nothing.
  void onBuyClick();
  void cbBuySkin();
  void OnReviewClick();
  void onFindClick();
  void onMarketClick();
  void OnShowBundleClick();
  void WeaponsUpdate();
  // A drag turns the model; a real sideways drag hides the panels until the press ends.
  void OnDrag(engine::Vector2 delta);
  void OnPress(bool pressed);

 private:
  void ShowDetails(bool on);
  void FillFilters();
  void AddSkinsAndMods();
  void SelectItems();
  WSkinItem& AddCell(int upgradeId, int order);
  ENGINE_MESSAGES(WSkinsMenu)
};

}  // namespace vexel
