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
#include "game/data/PackBox.h"

namespace vexel {

// One content cell of a bundle: the item's kind picture and its count.
class ShopBundleContentPreview : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _countLabel;
  FastInventar _fastInventar;
  void Bind(InventarType type, int number, int count);
};

class ShopBundleItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Grid> _contentPreviewGrid;
  engine::Ref<engine::ui::ScrollView> _bundleItemsScroll;
  engine::Ref<engine::ui::Label> _priceLabel, _saleLabel;
  std::shared_ptr<PackInfo> m_packInfo;

  // A cell for pack `packId` named "bundle<id>" under `parent`.
  static ShopBundleItem& Build(engine::SceneObject& parent, int packId);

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
  void Start() override;
  void DeactivateItem() override;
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
  // Days and hours from one day up, else hours and minutes.
  static std::string CountdownText(std::chrono::seconds left);

  void Start() override;
  void Update() override;
  void DeactivateItem() override;
  void CheckValidity() override;
};

class PageKits : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> noPacksLabel;
  std::vector<engine::Ref<ShopBundleItem>> _bundles;
  engine::Ref<engine::ui::Panel> _scrollPanel;
  engine::Ref<engine::SceneObject> _table;

  void ScrollToBundle(const PackInfo& pack);
  void NotifyUpdate() { RefreshEmptyLabel(); }
  void Start() override;
  void OnEnable() override { RefreshEmptyLabel(); }

 private:
  void RefreshEmptyLabel();
  bool placed_ = false;
  ENGINE_MESSAGES(PageKits)
};

}  // namespace vexel
