#pragma once
// The character tab ("CUSTOMIZECHAR_ZR", "customizechar_menu"): the skin and,
// per clothes type, the clothes worn, previewed on a working copy that only
// apply (clothes, skin) or buy (skin) bring to the profile.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Toggle.h"
#include "game/ui/arsenal/cells/InfoArmor.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class HomeMenu;
class HotMarker;

class CustomCharMenu;
class WeaponsRoom;
struct PackInfo;
class CharDescObj;
class GameParamsScript;
class InventoryScript;
class WSkinDescObj;

class CharItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> isSetSprite, checkmark, rareSprite;
  engine::Ref<engine::SceneObject> lockSprite;
  engine::Ref<HotMarker> _hotMarker;  // the new-item sign, while the item's path is marked
  engine::Ref<engine::ui::Label> _nameLabel;
  engine::Ref<engine::ui::TextureWidget> _itemTexture, _collectionTexture;
  int itemId = -1;
  int type = 0;  // 0 skin, else the clothes type
  engine::Ref<CustomCharMenu> _itemContainer;

  bool isSet() const { return _isSet; }
  void set_isSet(bool on);
  bool selected() const { return _selected; }
  void set_selected(bool on);
  void OnClick();
  void Start() override;
  void OnEnable() override { Rebuild(); }
  // Name, icon, lock and collection of the item.
  void Rebuild();
  void UpdateChar() { if (type == 0) Rebuild(); }

 private:
  bool _isSet = false, _selected = false;
  ENGINE_MESSAGES(CharItem)
};

class CustomCharMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "CUSTOMIZECHAR_ZR";
  static constexpr const char* kHomeName = "customizechar_menu";
  static constexpr int kFilters = 8;

  engine::Ref<WeaponsRoom> _weaponRoom;  // none: the preview room
  engine::Ref<engine::Camera> _characterCamera, _dressCamera;
  engine::Ref<engine::SceneObject> itemInfo;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<PriceButton> price, keyButton;
  engine::Ref<engine::SceneObject> apply;
  engine::Ref<engine::SceneObject> _showBundleButton;
  engine::Ref<engine::ui::Label> _bundleNameLabel, _priceLabel;
  engine::Ref<engine::SceneObject> DragObj;
  engine::Ref<engine::ui::Label> rareLabel;
  engine::Ref<engine::SceneObject> _findInCaseButton, _findOnMarketButton;
  engine::Ref<engine::ui::Label> _collectionNameLabel;
  engine::Ref<CollectionButtonIcon> _collectionIco;
  engine::Ref<InfoArmor> _infoArmor;  // in the details panel, shown for an armour piece
  std::map<int, std::shared_ptr<PackInfo>> _bundlesChars;
  engine::Ref<engine::Camera> _currentCamera;
  engine::Ref<HomeMenu> homeMenu;               // the first home menu, found after the start
  engine::Ref<engine::Transform> SkinPosition;  // where the home camera glides while the screen is shown
  float _newItemRotation = -20.0f;
  std::vector<engine::Ref<engine::ui::Toggle>> _filterToggles;
  std::vector<engine::Ref<engine::ui::Toggle>> _teamColorPreviewToggles;  // 0 red, 1 blue
  std::vector<int> tempClothes;
  int clothesTypeNum = 0;
  int playerSkin = -1;
  engine::Ref<CharItem> _selectedItem;
  int _chosenTeamColor = 0;

  static CustomCharMenu& Build(engine::SceneObject& tab);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDrag(engine::Vector2 delta);
  void onFindInCaseClick();
  void onFindOnMarketClick();
  void OnShowBundleClick();

  void Invalidate();
  // After the home menu opens the screen: the working copy again from the profile.
  void SendSelectItemId(int id);
  void onItemSelect(CharItem* cell);
  void onBuyClick();
  void onApplyClick();
  void UpdateChar();
  // New pictures and models arrived: the preview is dressed again in the working copy.
  void onAssetsLoaded();
  void onFilter(int index);
  // The look previewed in team `index`'s colour.
  void onTeamColor(int index);
  // A clothes item counts as owned when it has no linked market skin or a copy of it is held.
  static bool DressOwned(int dressId);
  // The clothes list to save: unowned items back to the profile's, unwearable ones -1.
  std::vector<int> ClothesToSave() const;

 private:
  void LoadWorkingCopy();
  void UseCamera(engine::Camera* camera);
  // What the drag turns: the character for skins, the weapons room for clothes.
  engine::Transform* currentRoom() const;
  // The market skin linked to the selected clothes item, else −1.
  int SelectedMarketSkin() const;
  void Dress();
  engine::Routine DressAfterFrame();
  // The home menu's camera glides to SkinPosition (placed once beside the camera's home view).
  void GlideHomeCamera();
  int SkinPrice(int skinId, bool& gold) const;
  // The grid's steps: the items shown, in their order, then a cell for each.
  std::vector<int> ShownSkins(const CharDescObj& ch, const GameParamsScript& gps) const;
  std::vector<int> ShownDress(const CharDescObj& ch, const GameParamsScript& gps) const;
  // The default clothes cell and the items' cells; the worn one is returned.
  CharItem* FillGrid(const std::vector<int>& ids, const GameParamsScript& gps);
  CharItem& AddCell(int id);
  void PlaceHotMarker(CharItem& cell, int id) const;
  // What the details panel shows of the selected item.
  struct ItemState {
    bool owned = false, worn = false, locked = false, inCase = false, inBundle = false, gold = false, isDefault = false;
    int cost = 0;
    const WSkinDescObj* linked = nullptr;  // the clothes item's market skin
  };
  ItemState SkinState(int id, const GameParamsScript& gps, const InventoryScript& is) const;
  ItemState DressState(int id, const GameParamsScript& gps, const InventoryScript& is) const;
  // The details panel's steps.
  void ShowCollection(const ItemState& item, bool skins);
  void ShowOffer(const ItemState& item, bool skins, int id);
  void ShowMarketPrice(const ItemState& item);
  void ShowArmorSet(bool skins, int id, const InventoryScript& is);
  // The clothes item goes on the working copy and the weapons room's model.
  void TryOnDress(int id, bool isDefault);
  ENGINE_MESSAGES(CustomCharMenu)
};

}  // namespace vexel
