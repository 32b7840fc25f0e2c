#pragma once
// The skin cell of the market and of every screen that shows one entry of the
// weapon-skin registry (a weapon skin, gloves or a charm): icon, name, rarity,
// StatTrak mark, count and price. A click goes to the cell's own handler, else
// to the nearest IMarketItemList among its parents.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Widget.h"
#include "game/data/FastInventar.h"
#include "game/data/RareType.h"

namespace vexel {

class CaseDescObj;
class MarketItem;

class IMarketItemList {
 public:
  virtual ~IMarketItemList() = default;
  virtual void onItemClick(MarketItem& cell) = 0;
};

class MarketItem : public engine::Behaviour {
 public:
  using ClickHandler = std::function<void(MarketItem&)>;

  engine::Ref<engine::ui::TextureWidget> ico;
  engine::Ref<engine::ui::Label> nameLabel;
  engine::Ref<engine::ui::Sprite> rareSprite;
  engine::Ref<engine::ui::Label> _stattrackLabel, countLabel, priceLabel;  // may be absent
  engine::Ref<engine::SceneObject> IsEquipedSprite;                       // may be absent
  engine::Ref<engine::ui::TextureWidget> icoCollection;                   // may be absent

  std::chrono::local_seconds time{};
  float price = 0.0f;
  int cnt = 0;
  int state = 0;
  std::int64_t id = 0;
  RareType rareType = RareType::standart;
  bool isMine = false;

  int skinId() const { return _skinId; }
  // The skin and the click handler (none clears it).
  void Bind(int skinId, ClickHandler onClick);
  // Fills the cell from skinId, cnt and price; an id outside the registry clears it.
  virtual void Show();
  void ShowWeapon(int weaponId);
  void ClearSlot();
  void OnClick();
  // The cell's content (its first child) draws only while the cell is inside its panel's view.
  void Update() override;

  // A cell under `parent` with every part, clickable, of the given size.
  static MarketItem& Make(engine::SceneObject& parent, std::string name, int width = 180, int height = 180);
  // The weapon skins case `c` can drop, shuffled, then rarest first.
  static std::vector<FastInventar> CaseSkins(const CaseDescObj& c);

 protected:
  void OnDestroy() override { _eOnItemClick = nullptr; }

 private:
  int _skinId = -1;
  ClickHandler _eOnItemClick;
  engine::Ref<engine::ui::Widget> _wg;
  bool _wgLooked = false;
};

}  // namespace vexel
