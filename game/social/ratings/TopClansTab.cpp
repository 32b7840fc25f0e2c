/*
 * Asks for the clan list of `_gameType` each time the tab is enabled and brings the rows in line
 * with the answer. OnAnswer checks and parses the text, stores the clans in `_items` and calls
 * Invalidate, which finds each clan's row through `_hash`, creates the absent ones and destroys
 * those no longer listed. The order on screen comes from the grid, which calls back into
 * ClanRatingSort. A refused answer leaves both `_items` and the rows as they were.
 */
#include "game/social/ratings/TopClansTab.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/ScrollView.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/social/clans/ClanItem.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

std::optional<std::vector<std::shared_ptr<data::ClanInfo>>> TopClansTab::ReadAnswer(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("items") || !answer["items"].is_array()) {
    engine::Log::Error("TopClansTab: the clan list answer has no items");
    return std::nullopt;
  }
  // An overlong list is refused whole, not cut: 1000 clans pass, 1001 do not.
  if (answer["items"].size() > kMaxElements) {
    engine::Log::Error("TopClansTab: " + std::to_string(answer["items"].size()) + " clans in the answer, ignored");
    return std::nullopt;
  }
  return data::Clans::parse(answer["items"]);
}

void TopClansTab::Awake() { PrepareGrid(); }

void TopClansTab::PrepareGrid() {
  // The flag is set only once there is a grid, so a call from Awake without one leaves the work to
  // Invalidate. It must not run again after that, since emptying the grid would remove the rows
  // that `_hash` keeps.
  if (!_grid || _gridReady) return;
  _gridReady = true;
  VGUITools::removeAllChildren(_grid->gameObject(), true);
  _grid->sorting = engine::ui::Sorting::Custom;
  // The grid keeps this comparator, so it holds a Ref; once the tab is gone, all rows compare
  // equal.
  engine::Ref<TopClansTab> self(this);
  _grid->onCustomSort = [self](engine::Transform* a, engine::Transform* b) {
    return self ? self->ClanRatingSort(a, b) : 0;
  };
}

void TopClansTab::OnEnable() {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("TopClansTab: no back-end client for the clan list");
    return;
  }
  ss->Request(830, RequestParams{{"mode", "gt" + std::to_string(_gameType)}},
              ServerCallback([self = engine::Ref<TopClansTab>(this)](const std::string& a) {
                if (self) self->OnAnswer(a);
              }),
              false);
}

void TopClansTab::OnAnswer(const std::string& text) {
  if (text.size() > kMaxAnswerBytes) {
    engine::Log::Error("TopClansTab: answer of " + std::to_string(text.size()) + " bytes ignored");
    return;
  }
  const auto json = engine::ParseJson(text);
  if (!json) {
    engine::Log::Error("TopClansTab: the clan list answer is no JSON");
    return;
  }
  auto clans = ReadAnswer(*json);
  if (!clans) return;
  _items = std::move(*clans);
  Invalidate();
}

void TopClansTab::Invalidate() {
  if (!_grid || !itemTemplate) return;
  PrepareGrid();
  // Starts with each clan that has a row; the loop takes out those still listed, and what is left
  // is removed.
  std::set<int> stale;
  for (const auto& [id, row] : _hash) stale.insert(id);
  // A negative limit is raised to 0 before the conversion, as -1 would turn into a huge size_t and
  // lift the limit.
  const size_t n = std::min(_items.size(), static_cast<size_t>(std::max(_visibleLimit, 0)));
  for (size_t i = 0; i < n; ++i) {
    const auto& clan = _items[i];
    if (!clan) continue;
    // For a new clan operator[] adds an empty Ref, which the next lines fill. A known clan gets
    // its old row back and is only bound to the new data.
    engine::Ref<engine::SceneObject>& row = _hash[clan->id];
    stale.erase(clan->id);
    if (!row) row = engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &_grid->transform());
    if (!row) continue;
    if (auto* item = row->GetComponent<ClanItem>()) item->Bind(clan, _gameType);
    row->set_name(engine::Format("{0:D6}", static_cast<int>(i)));
  }
  for (int id : stale) {
    if (auto it = _hash.find(id); it != _hash.end()) {
      if (it->second) {
        // Hidden first, so the row is out of sight even if its destruction is completed later.
        it->second->SetActive(false);
        engine::Object::Destroy(it->second.get());
      }
      _hash.erase(it);
    }
  }
  _grid->set_repositionNow(true);
  if (_scrollView) {
    _scrollView->UpdatePosition();
    _scrollView->ResetPosition();
  }
}

int TopClansTab::ClanRatingSort(engine::Transform* a, engine::Transform* b) const {
  // A row without a ClanItem or without clan data counts as rating 0, so it sorts with the unrated
  // clans.
  const auto rating = [this](engine::Transform* t) {
    const ClanItem* item = t != nullptr ? t->gameObject().GetComponent<ClanItem>() : nullptr;
    return item != nullptr && item->_info ? ClanItem::RatingShown(*item->_info, _gameType) : 0;
  };
  const int ra = rating(a), rb = rating(b);
  // Reversed from the usual comparison to put high ratings first: 15 against 0 gives -1.
  return ra == rb ? 0 : ra > rb ? -1 : 1;
}

engine::SceneObject* TopClansTab::RowOf(int clanId) const {
  auto it = _hash.find(clanId);
  return it != _hash.end() ? it->second.get() : nullptr;
}

}  // namespace vexel
