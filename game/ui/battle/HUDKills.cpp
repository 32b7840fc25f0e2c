/*
 * Feeds deaths into a fixed set of rows that move between _itemPool and showBonuses. Start fills
 * the pool, Add takes a row from it and shows it, and Free puts it back, either when Update finds
 * it expired or when Add needs room. Add appends at the end, so the front of showBonuses is the
 * oldest row, while the grid sorts by beginShowTime for display.
 */
#include "game/ui/battle/HUDKills.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"

namespace vexel {

// The shift is relative to the current position, so a second call moves the row again. A width of
// 41 gives 20, as the division is whole.
void KilledItem::SetLeftHanded() {
  const int half = colorYouSprite ? colorYouSprite->width() / 2 : 0;
  const bool left = Vexel::OH && Vexel::OH->lefthanded;
  engine::Vector3 p = transform().localPosition();
  p.x += static_cast<float>(left ? half : -half);
  transform().set_localPosition(p);
}

// Looked up on first use and kept, so Awake, Start and later calls may come in any order.
engine::ui::Grid* HUDKills::grid() {
  if (!_grid) _grid = gameObject().GetComponentInChildren<engine::ui::Grid>(true);
  return _grid.get();
}

void HUDKills::Awake() {
  if (engine::ui::Grid* g = grid()) {
    g->sorting = engine::ui::Sorting::Custom;
    g->onCustomSort = [](engine::Transform* a, engine::Transform* b) {
      const KilledItem* x = a->gameObject().GetComponent<KilledItem>();
      const KilledItem* y = b->gameObject().GetComponent<KilledItem>();
      const float ta = x ? x->beginShowTime : 0, tb = y ? y->beginShowTime : 0;
      return ta > tb ? -1 : (ta < tb ? 1 : 0);  // newest first
    };
  }
}

// Without a template or a grid the pool stays empty, and Add then drops each death.
void HUDKills::Start() {
  engine::ui::Grid* g = grid();
  if (!itemPrefab || g == nullptr) return;
  for (int i = 0; i < kRows; ++i) {
    KilledItem& row = itemPrefab(g->gameObject());
    row.gameObject().SetActive(false);
    _itemPool.emplace_back(&row);
  }
}

// Ids from 0 up index the weapon table; negative ones stand for other causes of death, such as -3
// for grenade_sprite, and an unlisted one gets default_sprite.
std::string HUDKills::IconName(int32_t weaponId) const {
  if (weaponId >= 0) {
    if (!Vexel::IS || weaponId >= Vexel::IS->WeaponCount()) return "";
    const auto& params = Vexel::IS->weaponParams[static_cast<size_t>(weaponId)];
    return params ? params->hudicon : "";
  }
  switch (weaponId) {
    case -11: return turrel_sprite;
    case -9:
    case -8: return Ignition_sprite;
    case -5: return landmine_sprite;
    case -3: return grenade_sprite;
    default: return default_sprite;
  }
}

void HUDKills::Add(const std::string& killer, const std::string& victim, int32_t weaponId, const engine::Color& c1,
                   const engine::Color& c2, bool headshoot, bool isMine) {
  // With all rows on show, this frees the oldest. The second test covers a pool that never had
  // rows.
  if (_itemPool.empty()) Remove(true);
  if (_itemPool.empty()) return;
  engine::Ref<KilledItem> row = _itemPool.front();
  _itemPool.erase(_itemPool.begin());
  if (!row) return;
  row->gameObject().SetActive(true);
  if (row->colorYouSprite) row->colorYouSprite->set_color(isMine ? row->colorBg : row->defaultColorBg);
  // Names come from other players: markup codes must not reach the label.
  if (row->label) {
    row->label->set_text(engine::ui::text::StripSymbolsFully(killer));
    row->label->set_color(c1);
  }
  if (row->label1) {
    row->label1->set_text(engine::ui::text::StripSymbolsFully(victim));
    row->label1->set_color(c2);
  }
  if (row->headshot) row->headshot->SetActive(headshoot);
  if (row->icon) {
    const std::string name = IconName(weaponId);
    // A name the atlas lacks is blanked, so a reused row doesn't keep the icon of an earlier
    // death.
    const bool known = !name.empty() && row->icon->atlas() && row->icon->atlas()->GetSprite(name) != nullptr;
    row->icon->set_spriteName(known ? name : "");
    if (known) row->icon->set_height(52);
  }
  // Must be set before Reposition, which sorts by it; the row still carries the time of its last
  // use.
  row->beginShowTime = engine::Time::time();
  showBonuses.push_back(row);
  if (engine::ui::Grid* g = grid()) g->Reposition();
}

void HUDKills::Free(size_t index) {
  // Copy the Ref before the erase, which destroys the list's own.
  engine::Ref<KilledItem> row = showBonuses[index];
  showBonuses.erase(showBonuses.begin() + static_cast<std::ptrdiff_t>(index));
  row->gameObject().SetActive(false);
  _itemPool.push_back(row);
  if (engine::ui::Grid* g = grid()) g->Reposition();
}

// Frees one row at most. A row shown at 10 s with a bonusShowTime of 1.5 goes on the first frame
// after 11.5; forcibly ignores the time.
void HUDKills::Remove(bool forcibly) {
  const float now = engine::Time::time();
  for (size_t i = 0; i < showBonuses.size(); ++i) {
    if (!showBonuses[i]) return;
    if (forcibly || showBonuses[i]->beginShowTime + bonusShowTime < now) {
      Free(i);
      return;
    }
  }
}

void HUDKills::Update() { Remove(false); }

}  // namespace vexel
