#pragma once
// The character tab ("CUSTOMIZECHAR_ZR", "customizechar_menu"): the skin and,
// per clothes type, the clothes worn, previewed on a working copy that only
// apply (clothes, skin) or buy (skin) bring to the profile.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class CustomCharMenu;

class CharItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> isSetSprite, checkmark;
  engine::Ref<engine::SceneObject> lockSprite;
  engine::Ref<engine::ui::Label> _nameLabel;
  int itemId = -1;
  int type = 0;  // 0 skin, else the clothes type
  engine::Ref<CustomCharMenu> _itemContainer;

  bool isSet() const { return _isSet; }
  void set_isSet(bool on);
  bool selected() const { return _selected; }
  void set_selected(bool on);
  void OnClick();

 private:
  bool _isSet = false, _selected = false;
};

class CustomCharMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "CUSTOMIZECHAR_ZR";
  static constexpr const char* kHomeName = "customizechar_menu";
  static constexpr int kFilters = 8;

  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<PriceButton> price, keyButton;
  engine::Ref<engine::SceneObject> apply;
  engine::Ref<engine::ui::Label> rareLabel;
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

  void Invalidate();
  void onItemSelect(CharItem* cell);
  void onBuyClick();
  void onApplyClick();
  void UpdateChar();
  void onFilter(int index);
  // The look previewed in team `index`'s colour.
  void onTeamColor(int index);
  // A clothes item counts as owned when it has no linked market skin or a copy of it is held.
  static bool DressOwned(int dressId);
  // The clothes list to save: unowned items back to the profile's, unwearable ones -1.
  std::vector<int> ClothesToSave() const;

 private:
  void LoadWorkingCopy();
  void Dress();
  int SkinPrice(int skinId, bool& gold) const;
  ENGINE_MESSAGES(CustomCharMenu)
};

}  // namespace vexel
