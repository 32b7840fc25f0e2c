/*
 * Draws the scores and avatar strips from the battle controller's score and player tables. Both
 * strips walk playersInfo in order, give each character a cell kept in a map, and write a falling
 * x into it; the grids' custom sort then reads that x as the order, so Reposition must come after
 * the walk. HUDTeams destroys cells whose character has gone, while HUDHorizontalAvatarScore only
 * hides them. HudStars instead rebuilds its row whenever ShowStars is called, and SetStar changes
 * single stars of it.
 */
#include "game/ui/battle/HUDTeams.h"

#include <algorithm>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"

namespace vexel {
namespace {

// Destroys the grid's children and takes them out of it at once.
void Clear(engine::ui::Grid* grid) {
  if (grid == nullptr) return;
  // The list is held locally because detaching a child changes the grid's own list.
  const std::vector<engine::Transform*> children = grid->transform().children();
  for (engine::Transform* child : children) {
    child->SetParent(nullptr, false);
    engine::Object::Destroy(&child->gameObject());
  }
}

float AvatarWidth(HudAvatarItem& cell) {
  const engine::Bounds b = engine::ui::Tools::CalculateRelativeWidgetBounds(cell.transform(), cell.transform(), true);
  // Extents are half sizes, so an extents.x of 20 means a cell 40 wide.
  return 2 * b.extents.x;
}

// The cell of one row of the players table, shown as that character is now.
void Refresh(HudAvatarItem& cell, PlayerScript& ps, float x) {
  cell.Bind(ps.avaId());
  const bool own = Vexel::BCS && Vexel::BCS->ps.get() == &ps;
  if (cell.currentSprite) cell.currentSprite->SetActive(own);
  if (cell.deadSprite) cell.deadSprite->SetActive(ps.dead);
  engine::Vector3 p = cell.transform().localPosition();
  // x is the sort key for the grid; y and z stay as they were.
  p.x = x;
  cell.transform().set_localPosition(p);
}

}  // namespace

void HudAvatarItem::Bind(int32_t avatarId) {
  if (avatarSprite) avatarSprite->set_spriteName(std::to_string(avatarId));
}

void HUDTeams::Awake() {
  for (size_t i = 0; i < grids.size(); ++i) {
    engine::ui::Grid* grid = grids[i].get();
    if (grid == nullptr) continue;
    Clear(grid);
    grid->sorting = engine::ui::Sorting::Custom;
    // Rebuild hands out falling x values, so the first grid sorts later rows first and the second
    // keeps the table's order.
    const bool ascending = i == 0;
    grid->onCustomSort = [ascending](engine::Transform* a, engine::Transform* b) {
      const float xa = a->localPosition().x, xb = b->localPosition().x;
      const int order = xa < xb ? -1 : (xa > xb ? 1 : 0);
      return ascending ? order : -order;
    };
  }
}

void HUDTeams::BeginGame() {
  for (const engine::Ref<HUDTeamScore>& t : teams)
    if (t) t->gameObject().SetActive(true);
}

void HUDTeams::set_avatarsVisible(bool show) {
  if (show == _avatarsVisible) return;
  _avatarsVisible = show;
  for (const engine::Ref<engine::ui::Grid>& g : grids)
    if (g) g->gameObject().SetActive(show);
}

void HUDTeams::Update() {
  const float now = engine::Time::time();
  // _lastUpdateTime holds the moment the next rebuild is due, not the last one. Hidden avatars
  // skip the rebuild, but the scores below are still updated.
  if (_avatarsVisible && now >= _lastUpdateTime) Rebuild();
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  const bool warmup = bcs->gameTypeController_ != nullptr && bcs->gameTypeController_->isWarmup();
  const float max = static_cast<float>(bcs->_gameMaxScore);
  for (size_t i = 0; i < teams.size(); ++i) {
    HUDTeamScore* t = teams[i].get();
    if (t == nullptr) continue;
    // During warmup the text is blank and the bar full, whatever the score table holds.
    if (warmup) {
      t->set_value("");
      if (t->fillSprite) t->fillSprite->set_fillAmount(1);
      continue;
    }
    // A team missing from the score table counts as 0. The bar shows what is left to the limit:
    // with a limit of 100 and a score of 30 it fills to 0.7.
    const int32_t score = i < bcs->_teamScore.size() ? bcs->_teamScore[i] : 0;
    t->set_value(std::to_string(score));
    // A match without a score limit draws an empty bar.
    if (t->fillSprite) t->fillSprite->set_fillAmount(max > 0 ? (max - static_cast<float>(score)) / max : 0.0f);
  }
}

void HUDTeams::Rebuild() {
  // Set before the early return, so a call without a battle or a cell template also waits a second
  // before Update tries again.
  _lastUpdateTime = engine::Time::time() + 1;
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr || !avatarItem) return;
  std::set<int32_t> seen;
  float x = 0;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* ps = row ? row->ps.get() : nullptr;
    if (ps == nullptr) continue;
    const int32_t team = ps->facts.team;
    // The team indexes the two grids below, so other values must not pass. A character skipped
    // here is not marked as seen, and a cell it had is destroyed in the sweep.
    if (team != 0 && team != 1) {
      const PlayerPtr owner = ps->owner();
      const engine::Hashtable props = owner ? owner->AllProperties() : engine::Hashtable{};
      const engine::Value* t = props.Find(engine::Value("t"));
      engine::Log::Info(engine::Format("[ff0000]{0} Wrong team: {1}, props team: {2}, owner: {3}[-]",
                                       owner ? owner->NickName() : std::string(), team,
                                       t ? t->ToString() : std::string("null"), ps->playerName()));
      continue;
    }
    engine::ui::Grid* grid = grids[static_cast<size_t>(team)].get();
    if (grid == nullptr) continue;
    // Indexing adds an empty entry for a new character, which is filled at once below.
    engine::Ref<HudAvatarItem>& cell = _dict[ps->onlineId];
    if (!cell) {
      cell = &avatarItem(grid->gameObject());
      // Measured on the first cell and then used for the others, which spares a bounds calculation
      // per row.
      if (_boundsSizeX == 0) _boundsSizeX = AvatarWidth(*cell);
    }
    // A character who changed teams keeps the cell, moved to the other grid.
    if (cell->transform().parent() != &grid->transform()) cell->transform().SetParent(&grid->transform(), false);
    Refresh(*cell, *ps, x);
    // For a width of 40 the cells get 0, -41, -82. Both teams share one run, and each grid
    // compares only its own cells.
    x -= _boundsSizeX + 1;
    seen.insert(ps->onlineId);
  }
  // Cells of characters no longer in the table go; erase returns the next valid iterator.
  for (auto it = _dict.begin(); it != _dict.end();) {
    if (seen.count(it->first) == 0) {
      if (it->second) engine::Object::Destroy(&it->second->gameObject());
      it = _dict.erase(it);
    } else {
      ++it;
    }
  }
  for (const engine::Ref<engine::ui::Grid>& g : grids)
    if (g) g->Reposition();
}

void HudStars::ShowStars(int32_t nn) {
  if (!grid || !prefab) return;
  Clear(grid.get());
  stars.clear();
  for (int32_t i = 0; i < std::max(0, nn); ++i) stars.emplace_back(&prefab(grid->gameObject()));
  // Each star takes 40 of width, so 5 stars give 200; a negative count is treated as 0.
  if (bg) bg->set_width(std::max(0, nn) * 40);
  grid->Reposition();
}

// Sprite names count teams from 1, so team 0 uses star_1.
void HudStars::ToggleStar(int32_t index, int32_t team) { SetStar(index, "star_" + std::to_string(team + 1)); }

void HudStars::SetStar(int32_t index, const std::string& sprite) {
  if (index < 0 || index >= static_cast<int32_t>(stars.size()) || !stars[static_cast<size_t>(index)]) return;
  stars[static_cast<size_t>(index)]->set_spriteName(sprite);
}

void HUDHorizontalAvatarScore::Start() {
  Clear(_grid.get());
  if (_grid) {
    _grid->sorting = engine::ui::Sorting::Custom;
    _grid->onCustomSort = [](engine::Transform* a, engine::Transform* b) {
      const float xa = a->localPosition().x, xb = b->localPosition().x;
      return xa > xb ? -1 : (xa < xb ? 1 : 0);  // descending
    };
  }
  // The first refresh waits a second; Update then spaces them at least half a second apart.
  _nextUpdate = engine::Time::time() + 1;
}

void HUDHorizontalAvatarScore::Update() {
  if (engine::Time::time() < _nextUpdate) return;
  _nextUpdate = engine::Time::time() + 0.5f;
  UpdateHalfSec();
}

void HUDHorizontalAvatarScore::UpdateHalfSec() {
  if (!_grid || !_avatarItem) return;
  std::vector<engine::SceneObject*> goToRemove;
  // Every child starts as a candidate for hiding, and each cell used below is struck off the list.
  for (engine::Transform* child : _grid->transform().children()) goToRemove.push_back(&child->gameObject());
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  float x = 0;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* ps = row ? row->ps.get() : nullptr;
    if (ps == nullptr) continue;
    engine::Ref<HudAvatarWithKills>& cell = _dict[ps];
    if (!cell) cell = &_avatarItem(_grid->gameObject());
    // A cell hidden earlier for this character is shown again here.
    cell->gameObject().SetActive(true);
    Refresh(*cell, *ps, x);
    if (cell->scoreLabel) cell->scoreLabel->set_text(std::to_string(row->Frags));
    std::erase(goToRemove, &cell->gameObject());
    // Each cell's own width is used, measured after its text is set.
    x -= AvatarWidth(*cell) + 1;
  }
  for (engine::SceneObject* o : goToRemove) o->SetActive(false);
  _grid->Reposition();
}

}  // namespace vexel
