#pragma once
// The craft screen ("Craft_menuZR"): every owned copy that may be combined
// with a reference skin (same rarity and collection), ten of which the player
// picks and trades, with the craft price, for one new skin.
#include <nlohmann/json_fwd.hpp>
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/data/FastInventar.h"
#include "game/ui/shop/widgets/MarketItem.h"
#include "game/ui/shop/widgets/PriceButton.h"

namespace vexel {

class GameParamsScript;

class CraftItem : public MarketItem {
 public:
  engine::Ref<engine::ui::Toggle> checkmark;
  void onToggleClick();
  static CraftItem& Make(engine::SceneObject& parent, std::string name);
};

class CraftMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "Craft_menuZR";
  static constexpr size_t kCopies = 10;

  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::Label> craftCountLabel;
  engine::Ref<PriceButton> priceBtn;
  std::vector<engine::Ref<CraftItem>> _items;
  std::set<int> _uniqueItemsIds;
  int _skinId = -1;

  static CraftMenu& Build(engine::SceneObject& tab);

  void OnEnable() override;
  void Show(int referenceSkin);
  void onCraftItem(CraftItem& cell);
  void onCraftButton();
  void onCrafted(const nlohmann::json& answer);

 private:
  int Price(int rarity) const;
  // What the pending craft took out of the profile's setups, quick sets and worn
  // clothes with its copies; put back when the craft fails.
  struct Cleared {
    std::vector<std::array<int, 3>> setups;  // weapon, slot, skin
    std::vector<std::pair<std::array<size_t, 2>, std::array<FastInventar, 2>>> sets;  // before, after
    std::vector<std::pair<size_t, int>> clothes;
  };
  // Takes the copies' skins no longer owned out of the profile, noting what went.
  static Cleared CheckSetups(GameParamsScript& gps, const std::set<int>& skins);
  // Puts back what is still as the check left it: a slot the player changed since stays.
  static void PutBack(GameParamsScript& gps, const Cleared& cleared);

  std::vector<int> taken_;  // the skin of each copy taken off for the pending craft
  Cleared cleared_;
};

}  // namespace vexel
