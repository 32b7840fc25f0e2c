#pragma once
// The arsenal tab ("ARSENAL_ZR", "Arsenal_menu"): one filter per battle-set
// slot, a grid of weapon or consumable cells, the parameter panel and the
// preview room. A weapon is equipped into the slot, bought or found in its
// case; consumables are given for a watched rewarded video.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "game/data/FastInventar.h"
#include "game/platform/XADS.h"
#include "game/ui/arsenal/cells/WeaponInfo.h"
#include "game/ui/arsenal/cells/WeaponItem.h"
#include "game/ui/arsenal/cells/WeaponSlotBtn.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/slots/ExpireTimer.h"

namespace vexel {

class EquipItem;

// What the arsenal opens in the shop above it: the case dialog of an item
// (CasesDialog.ShowDialog). The shop's cases install it.
struct ArsenalLinks {
  std::function<void(FastInventar item)> showCaseDialog;
  static ArsenalLinks& links();
};

class WeaponsMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "ARSENAL_ZR";
  static constexpr const char* kHubName = "Arsenal_menu";
  static constexpr const char* ADS_WATCHTIME_KEY_PREFIX = "Next_free_items_watch_time";
  static constexpr int kFreeItemCount = 10;
  static inline engine::Ref<WeaponsMenu> Instance;

  engine::Ref<engine::Camera> camera;
  engine::Ref<WeaponsRoom> roomWeapon;
  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::SceneObject> _customizeButton;
  engine::Ref<engine::ui::Label> _infoLabel;
  engine::Ref<WeaponInfo> info;
  engine::Ref<engine::ui::Label> infoItem, weaponNameSimple;
  std::vector<engine::Ref<engine::ui::Toggle>> filters;
  engine::Ref<engine::SceneObject> DragObj;
  engine::Ref<engine::ui::Label> _weaponGroupLabel;
  std::vector<engine::Ref<WeaponItem>> weaponItems;
  std::vector<engine::Ref<EquipItem>> equipItems;
  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::SceneObject> _adsShowBtn;
  engine::Ref<engine::ui::Label> _adsTimer;
  engine::Ref<engine::SceneObject> _adsParentCol;
  engine::Ref<engine::SceneObject> _adsTimerGO;
  int _currentFISlot = 0;
  int selectedSlot = 0;
  engine::Ref<WeaponItem> selectedWeapon;
  engine::Ref<EquipItem> _selectedEquipItem;
  float newWpnRotation = 0.0f;
  float _lastAdsCheckTime = 0.0f;

  static WeaponsMenu& Build(engine::SceneObject& tab);
  static bool IsWeaponValidForSlot(int slot, int group);
  // The reward code of a free item's video (6 to 9 for items 0, 1, 2 and 17); -1 for none.
  static int RewardCode(int itemId);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void onFilter(int index);
  // Makes `slot` current and shows only the filters of `kind` (1: the first,
  // 2: the second, 3: the rest), switching on the one of the held weapon's
  // group, else the first shown.
  void HideButtons(int kind, int slot);
  void SelectItems(int slot);
  void onSelectWeapon(WeaponItem* cell);
  void onSelectItem(EquipItem* cell);
  void onUseClick();
  void onBuyClick();
  void onBuyWeapon(int weaponId);
  void onAdsShowClick();
  void OnReviewClick();
  void WeaponsUpdate();
  void ItemsCubesUpdate();
  // The result of a free item's video.
  void OnAdsResult(ShowResult result, int itemId);

 private:
  void BuildGrid();
  void ShowWeapons(int slot);
  void ShowItems();
  void ItemsUpdate();
  void ShowInfoLabel(int weaponId);
  void RedrawAdsGos();
  void AdsUpdate();
  // The weapon each weapon slot's filter holds, and the rent left on each weapon cell.
  void SlotsUpdate();
  bool built_ = false;
  std::vector<engine::Ref<WeaponSlotBtn>> _slotButtons;  // by filter; none for the items slot
  std::vector<engine::Ref<ExpireTimer>> _expireTimers;   // by weapon cell
  ENGINE_MESSAGES(WeaponsMenu)
};

// A consumable item's row in the arsenal: name, picture and the count held.
class EquipItem : public engine::Behaviour {
 public:
  int itemId = 0;
  InventarType type = InventarType::items;
  engine::Ref<engine::ui::Sprite> checkmark, isSetSprite;
  engine::Ref<engine::ui::Label> nameLabel, countLabel;
  engine::Ref<engine::SceneObject> lvl;
  engine::Ref<engine::ui::TextureWidget> _texture;

  bool isSet() const { return _isSet; }
  void set_isSet(bool on);
  bool selected() const { return _selected; }
  void set_selected(bool on);
  void Start() override;
  void Invalidate();
  void OnClick();

 private:
  bool _isSet = false, _selected = false;
};

}  // namespace vexel
