#pragma once
// The shop's product carousel: a strip of tiles (the starter pack, the
// character bundles the player lacks, the cases bundle and two black-market
// skins) in random order with one page dot per tile. It springs to the next
// tile every few seconds and wraps; a tile that goes (its pack bought or run
// out) leaves the strip with its dot. A tile opens its shop page.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Sprite.h"
#include "game/data/PackBox.h"
#include "game/ui/shop/pages/EpicShopMenu.h"

namespace vexel {

class UIPresentationWidgetItem : public engine::Behaviour {
 public:
  EpicShopMenu::Page _referencePage = EpicShopMenu::Page::Bundles;
  std::shared_ptr<PackInfo> _pack;
  FastInventar skin;  // a black-market tile's skin

  virtual void BindPack(std::shared_ptr<PackInfo> pack) { _pack = std::move(pack); }
  virtual void CheckValidity() {}
  void OnClick();
  void Deactivate();
  void NotifyUpdate() { CheckValidity(); }
  void OnEnable() override { CheckValidity(); }

 private:
  ENGINE_MESSAGES(UIPresentationWidgetItem)
};

// The starter tile: counts down its offer time, and is gone once that is over
// or nothing of it is missing.
class UIPresentationItemWithTimer : public UIPresentationWidgetItem {
 public:
  engine::Ref<engine::ui::Label> _timerLabel;
  // Unix seconds; the earliest time until a pack is bound, so an unbound tile goes.
  std::int64_t _expireTime = std::numeric_limits<std::int64_t>::min();

  // The countdown of a positive time left: days and hours from one day on, else hours and minutes.
  static std::string TimerText(std::int64_t secondsLeft);
  void BindPack(std::shared_ptr<PackInfo> pack) override;
  void CheckValidity() override;
  void Update() override;
};

class UICharacterBundleItem : public UIPresentationWidgetItem {
 public:
  void CheckValidity() override;
};

class UIShopItemsPresentationWidget : public engine::Behaviour {
 public:
  static constexpr int kStarterKey = 128, kCasesKey = 5, kBlackMarketKey = 1;
  // The skins of today's black-market case (its owner, the black market,
  // installs it); unset: no black-market tiles in the case mode.
  static std::function<std::optional<std::vector<FastInventar>>()>& todaysBlackMarketSkins();

  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::ui::Panel> _scrollPanel;
  engine::Ref<engine::ui::SpringPanel> _springPanel;
  engine::Ref<engine::SceneObject> _togglesGrid;
  std::vector<engine::Ref<engine::ui::Sprite>> _togglesSprites;
  std::vector<engine::Ref<engine::SceneObject>> _togglesReferences;  // each dot's tile
  std::vector<engine::Ref<engine::SceneObject>> _productsItems;
  std::vector<engine::Ref<UIPresentationWidgetItem>> _blackMarketItems;
  engine::Color _activeToggleColor{1, 1, 1, 1}, _inactiveToggleColor{0.4f, 0.4f, 0.4f, 1};
  float _scrollToNextTime = 5;
  float _lastScrollTime = 0;
  int _currentToggle = -1;
  int _currentTargetIndex = 0;
  bool _isAutoscrolling = false;

  static UIShopItemsPresentationWidget& Build(engine::SceneObject& parent);

  void Fill();
  void ScrollToNextItem();
  void RemoveItem(engine::SceneObject& tile);
  void RefreshBlackMarketAssortment();
  void AddBlackMarketProducts() { RefreshBlackMarketAssortment(); }
  void FocusOnCurrentItem();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  UIPresentationWidgetItem& AddTile(int key, const std::string& name);
  // The picture, name and price of a starter, bundle or cases tile; the
  // cases tile shows the case pack of the day, as the stocks page sells it.
  static void ShowProduct(engine::SceneObject& tile, int key, const PackInfo* pack);
  // The tiles' pictures, once the item pictures are loaded.
  engine::Routine ShowPictures();
  std::shared_ptr<PackInfo> casesPack_;
  void Layout();
  void BuildDots();
  void CheckToggles();
  void DropGoneDots();
  void SetToggle(int index);
  bool filled_ = false;
  bool picturesShown_ = false;
};

}  // namespace vexel
