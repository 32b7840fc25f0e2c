#pragma once
// The market page: what other players offer, in rows by kind (recent, knives,
// gloves, mesh skins, charms), each row at most 30 cells with a button that
// shows the whole row; and the last known lowest price of every skin.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class MarketplaceMenu;

struct MarketItemData {
  int Id = -1;
  int Count = 0;
  float Price = 0.0f;
  std::string Time;
};

class MarketItemGroup : public engine::Behaviour {
 public:
  static constexpr int MAX_GROUP_ITEMS_CNT = 30;

  engine::Ref<engine::ui::Label> _nameLabel;
  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::ui::ScrollView> _scrollView;     // the row's own, horizontal
  engine::Ref<engine::ui::ScrollView> _verticalScroll;  // the page's
  std::map<int, engine::Ref<MarketItem>> _cachedItems;
  std::vector<MarketItemData> _relevantItems;
  std::string _groupName;

  void Bind(std::string title, engine::ui::ScrollView* pageScroll);
  void Fill(const std::vector<MarketItemData>& data);
  void OnShowFullClick();
  void OnItemClick(MarketItem& cell);
  // Greater time first.
  static int CompareTime(engine::Transform* a, engine::Transform* b);
};

class MarketPage : public engine::Behaviour {
 public:
  enum class ItemGroupType { All = 0, Knifes = 1, Gloves = 2, MeshSkins = 3, Breloques = 4 };
  using MarketItemData = vexel::MarketItemData;

  // The last known lowest price by skin id, for the whole run.
  static std::map<int, float>& LastPrices();

  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<MarketplaceMenu> _marketplace;
  std::vector<engine::Ref<MarketItemGroup>> _groups;

  static MarketPage& Build(engine::SceneObject& page);
  static void Preload();
  static std::string GroupTitle(int type);

  void Awake() override;
  void OnEnable() override;
  void onMarketList(const nlohmann::json& answer);
};

// The local time of a back-end date text, the epoch when it does not read.
std::chrono::local_seconds ListingTime(const std::string& text);

}  // namespace vexel
