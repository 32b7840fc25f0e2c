#pragma once
// The kits page: one cell per character bundle the player still lacks, each
// with its price, its price before the discount and its contents, bought for
// real money. A cell hides itself once the first item is owned and the
// page's table is laid out again; the page can scroll to one pack.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"
#include "game/data/RareType.h"
#include "game/ui/shop/pages/ShopBundleWithPreview.h"

namespace vexel {

// One content cell of a bundle: the item's picture, rarity, name and count;
// a weapon skin or character skin opens its 3D view when tapped.
class ShopBundleContentPreview : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> _skinTexture, _weaponSkinTexture, _itemTexture, _goldTexture, _silverTexture;
  engine::Ref<engine::ui::Sprite> _raritySprite;
  engine::Ref<engine::ui::Label> _nameLabel, _stattrackLabel, _countLabel;
  engine::Ref<engine::SceneObject> _viewSprite;
  FastInventar _fastInventar;
  RareType rareType = RareType::standart;  // the rarity shown

  void Bind(InventarType type, int number, int count);
  void OnPreviewClick();
};

// The pack's store price without zero cents in `price`, and that price times
// `multiplier` as the price before the discount in `sale`.
void ShowPackPrices(const PackInfo& pack, engine::ui::Label* price, engine::ui::Label* sale, float multiplier);

class ShopBundleItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Grid> _contentPreviewGrid;
  engine::Ref<engine::ui::ScrollView> _bundleItemsScroll;
  engine::Ref<engine::ui::Label> _priceLabel, _saleLabel;
  std::shared_ptr<PackInfo> m_packInfo;

  // A cell for pack `packId` named "bundle<id>" under `parent`; a pack with
  // an end gets a countdown.
  static ShopBundleItem& Build(engine::SceneObject& parent, int packId, bool timed = false);

  // Days and hours from one day up, else hours and minutes.
  static std::string CountdownText(std::chrono::seconds left);

  virtual void InitiailizePack(std::shared_ptr<PackInfo> pack);
  virtual void DeactivateItem();
  virtual void CheckValidity();
  void OnBuyClick();
  void NotifyUpdate() { CheckValidity(); }
  void OnEnable() override;

 private:
  ENGINE_MESSAGES(ShopBundleItem)
};

class CharacterBundleItem : public ShopBundleItem {
 public:
  int _packId = 0;
  engine::Ref<engine::ui::Label> _bundleNameLabel, _playerNameLabel, _titulLabel;
  engine::Ref<engine::ui::Sprite> _avatarSprite;
  void InitiailizePack(std::shared_ptr<PackInfo> pack) override;
  void Start() override;
  void DeactivateItem() override;
};

// A character bundle on sale until its pack's end, counting down each second.
class SpecialShopBundle : public CharacterBundleItem {
 public:
  engine::Ref<engine::ui::Label> _timerLabel;
  std::chrono::sys_seconds _expireTime{};

  void InitiailizePack(std::shared_ptr<PackInfo> pack) override;
  void UpdateTimer();

 private:
  ENGINE_MESSAGES(SpecialShopBundle)
};

// The starter pack as a cell of the stocks page, on sale for 48 hours from
// the player's registration (or from the starter packs' first day).
class StartepackBundle : public ShopBundleItem {
 public:
  engine::Ref<engine::ui::Label> _timerLabel;
  bool _initialized = false;
  // Shared by every cell for the whole run; unset is the minimum time.
  static inline std::chrono::sys_seconds _expire{};

  static StartepackBundle& Build(engine::SceneObject& parent);
  static std::chrono::seconds TimeLeft();
  void Start() override;
  void Update() override;
  void DeactivateItem() override;
  void CheckValidity() override;
};

// The stocks page's cell of the pack that unlocks every gun, sold for real
// money while the pack still unlocks something.
class UnlockGunsOffer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _priceLabel, _saleLabel;
  bool _initialized = false;
  std::shared_ptr<PackInfo> _packInfo;

  static UnlockGunsOffer& Build(engine::SceneObject& parent);

  void onBuyClick();
  void NotifyUpdate() { Validate(); }
  void Start() override;
  void OnEnable() override { Validate(); }

 private:
  void Validate();
  void Deactivate();
  ENGINE_MESSAGES(UnlockGunsOffer)
};

class PageKits : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> noPacksLabel;
  std::vector<engine::Ref<ShopBundleItem>> _bundles;
  std::vector<engine::Ref<ShopBundleWithPreview>> _previewBundles;
  engine::Ref<engine::ui::Panel> _scrollPanel;
  engine::Ref<engine::SceneObject> _table;

  void ScrollToBundle(const PackInfo& pack);
  // Opens the shop tab on its bundles page, scrolled to `pack` (none: the top).
  static void ShowBundle(const PackInfo* pack);
  void NotifyUpdate() { RefreshEmptyLabel(); }
  void Start() override;
  void OnEnable() override { RefreshEmptyLabel(); }

 private:
  void RefreshEmptyLabel();
  bool placed_ = false;
  ENGINE_MESSAGES(PageKits)
};

}  // namespace vexel
