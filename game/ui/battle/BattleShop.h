#pragma once
// The in-battle shop and the home screen's loadout editor: a product grid
// paged by loadout slot, the row of loadout slots of the set being edited,
// three switchable sets, the shopping timer and the bomb modes' money. What
// differs between game types is a strategy (`IBattleShop`) that the screen
// hands out through `Instance`.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "game/data/FastInventar.h"
#include "game/data/GameType.h"

namespace engine {
class SceneObject;
namespace ui {
class Button;
class Grid;
class Label;
class Sprite;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace vexel {

class BattleShopMenu;
class PlayerScript;
class ShopItem;

enum class ProductPage { none = -1, main = 0, secondary = 1, melee = 2, assaultItem = 3, tacticalItem = 4, killstreak = 5 };

class IBattleShop {
 public:
  virtual ~IBattleShop() = default;
  virtual void Initialize() = 0;
  virtual void FillProducts() = 0;
  virtual void CheckProductsTypes() = 0;
  virtual void OnProductClick(ShopItem& item) = 0;
  virtual void Close() = 0;
  virtual void RedrawItems() = 0;
  virtual bool Initialized() const = 0;
  virtual BattleShopMenu* shopMenu() const = 0;
};

class BattleShopMenu : public engine::Behaviour {
 public:
  using LoadoutSet = std::vector<FastInventar>;
  static constexpr size_t kSlots = 6;

  float TimeToShopping = 0;  // engine time at which the shopping window ends
  engine::Ref<engine::ui::Grid> ProductsGrid;
  std::function<engine::SceneObject&(engine::SceneObject& parent)> ShopItemPrefab;  // makes one product cell
  std::vector<engine::Ref<ShopItem>> LoadoutItems;
  std::vector<engine::Ref<engine::SceneObject>> LoadoutLockSprites;
  std::vector<engine::Ref<engine::ui::Toggle>> SetsToggles;
  engine::Ref<engine::SceneObject> SetsOverrideLabel;
  engine::Ref<engine::ui::Label> MoneyLabel;
  engine::Ref<engine::ui::Button> _closeButton;
  engine::Ref<engine::ui::Sprite> _timerFillSprite;
  std::map<ProductPage, std::vector<engine::Ref<ShopItem>>> Products;
  ProductPage CurrentProductPage = ProductPage::none;
  std::array<std::optional<LoadoutSet>, 3> TemporaryABCInventory;
  int CurrentSetIndex = -1;
  int LoadoutItemIndex = -1;
  std::vector<std::function<void()>> OnCloseEvent, OnEnableEvent;
  std::vector<engine::Ref<engine::ui::Button>> LoadoutButtons;
  engine::Ref<ShopItem> _selectedLoadoutItem;

  // The strategy of the current screen, made on first read; null without a screen.
  static IBattleShop* Instance();
  static std::unique_ptr<IBattleShop> CreateShop(BattleShopMenu& shop, GameType type);
  // The set being edited (null before the sets are filled).
  LoadoutSet* currentSet();

  void Initialize();
  void FillSetsToggles();
  void ChangeSet(int index);
  void OnChangeSet(engine::ui::Toggle& toggle);
  void SelectLoadoutItem(int index);
  void OnProductTypeChanged(engine::ui::Button& button);
  void ShowPageProducts(ProductPage page);
  void RedrawLoadout();
  void RedrawLoadoutItem(int index);
  void OnProductClick();

  // The shopping window of the own character: opened at each spawn, closed
  // once it moves away from its spawn point (the player issue's CanOpenShop).
  void StartShoppingWindow(const PlayerScript& ps);
  bool CanOpenShop(const PlayerScript& ps);
  // Hands the loadout over at the next respawn, registered once however often
  // the shop is closed outside the window.
  void GiveAtRespawn(PlayerScript& ps);

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Builds the screen's widgets under `o` (which it leaves inactive) and its menu.
  static BattleShopMenu& Build(engine::SceneObject& o);

 private:
  static void Raise(const std::vector<std::function<void()>>& handlers);
  bool _built = false;
  int _profileSetAtStart = -1;  // the profile's set when the sets were filled
  engine::Vector3 _spawnPoint;
  engine::Ref<PlayerScript> _handOverFor;  // the character a hand-over is registered for
};

// The bomb mode's new round: the item pages open again (BombBattleShop.ResetBuyingLock).
void ResetBombBuyingLock();

// The mode controllers' view of the shop's working set A (set 0 of
// TemporaryABCInventory): none without a shop screen or without the set.
std::optional<BattleShopMenu::LoadoutSet> ShopTemporarySetA();
// Overwrites set A entry by entry (made as long as `set` when missing), then
// redraws the products and the loadout row.
void WriteShopTemporarySetA(const BattleShopMenu::LoadoutSet& set);
// Set A becomes `set`.
void ReplaceShopTemporarySetA(const BattleShopMenu::LoadoutSet& set);

}  // namespace vexel
