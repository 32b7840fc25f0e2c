#pragma once
// The best clans of one clan-war game type on the career screen: asked for
// each time the list is shown, up to 100 rows ordered by that type's rating,
// one row per clan kept across refreshes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/data/Clans.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Grid;
class ScrollView;
}  // namespace engine::ui

namespace vexel {

class TopClansTab : public engine::Behaviour {
 public:
  static constexpr size_t kMaxAnswerBytes = 4 << 20;
  static constexpr size_t kMaxElements = 1000;

  engine::Ref<engine::ui::ScrollView> _scrollView;
  engine::Ref<engine::ui::Grid> _grid;
  std::shared_ptr<engine::Template> itemTemplate;  // carries a ClanItem
  int _visibleLimit = 100;
  int _gameType = 9;
  std::vector<std::shared_ptr<data::ClanInfo>> _items;

  // The clans of a ClanList answer; nullopt (logged) without an "items" array
  // or past the element bound.
  static std::optional<std::vector<std::shared_ptr<data::ClanInfo>>> ReadAnswer(const nlohmann::json& answer);

  void Awake() override;
  void OnEnable() override;
  void OnAnswer(const std::string& text);
  void Invalidate();
  // Higher rating of `_gameType` first.
  int ClanRatingSort(engine::Transform* a, engine::Transform* b) const;
  engine::SceneObject* RowOf(int clanId) const;

 private:
  // Empties the grid once and sorts it by rating (the references may be set after Awake).
  void PrepareGrid();
  std::map<int, engine::Ref<engine::SceneObject>> _hash;  // clan id → row
  bool _gridReady = false;
};

}  // namespace vexel
