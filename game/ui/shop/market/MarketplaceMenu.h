#pragma once
// The market screen ("marketplace_menu", also "MARKET_ZR"): three pages (the
// market, the player's skins, the trade history) behind toggles, a waiting
// indicator, and the inventory rating with the market value of what is owned.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class MarketplaceMenu : public engine::Behaviour {
 public:
  enum class Tabs { market = 0, inventory = 1, history = 2 };
  static constexpr const char* kName = "marketplace_menu";
  static constexpr const char* kOtherName = "MARKET_ZR";

  std::vector<engine::Ref<engine::ui::Toggle>> toggle;
  std::vector<engine::Ref<engine::SceneObject>> tab;
  engine::Ref<engine::SceneObject> current;
  engine::Ref<engine::SceneObject> loadingGO;
  engine::Ref<engine::ui::Sprite> _invFillSprite;
  engine::Ref<engine::ui::Label> _invRatingLabel, _invApproxPriceLabel;
  float _maxRating = 100.0f;
  std::array<engine::Color, 2> _invRatingColors{engine::Color(0, 1, 0, 1), engine::Color(1, 0, 0, 1)};
  // Rating points by rarity value (6 to 8 unused).
  std::array<int, 10> _standartRatingByRare{1, 2, 3, 4, 5, 6, 0, 0, 0, 7};
  std::array<int, 10> _glovesRatingByRare{2, 4, 6, 8, 10, 12, 0, 0, 0, 15};
  int rating = 0;
  double value = 0.0;

  static MarketplaceMenu& Build(engine::SceneObject& screen);

  void Awake() override;
  void OnEnable() override;
  void ShowLoading(bool on);
  void ToggleTab(int page);
  void WeaponsUpdate() { CountInventoryValues(); }
  void CountInventoryValues();
  void SetInventoryRating(int points);

 private:
  void Select(int page);
  ENGINE_MESSAGES(MarketplaceMenu)
};

}  // namespace vexel
