/*
 * Shows how far the preview room's weapon has come in experience, as a scrollable row of level
 * cells with a filled line beneath the numbers. Build() makes the widgets, Open() shows the tab
 * and refills the cells, and OnEnable() takes over the room camera and starts the redraw of the
 * line. That redraw waits one frame, because it measures the cells that Invalidate() lays out.
 * Experience and card counts are read afresh from the profile on each redraw, so a
 * "WeaponsExpUpdate" message is enough to bring a visible tab up to date.
 */
#include "game/ui/arsenal/progress/WModsProgressMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Panel.h"
#include "engine/ui/SpringPanel.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/WeaponUpgradeItem.h"
#include "game/ui/arsenal/progress/WeaponLvlupDialog.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "engine/base/Log.h"
#include "game/ui/arsenal/progress/RoomCamera.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {

// WeaponLvlupDialog::ApplyAnswer sends "WeaponsExpUpdate" by this name, so the method, this entry
// and the sent string must be renamed together.
ENGINE_MESSAGES_TABLE(WModsProgressMenu, WeaponsExpUpdate)

namespace {

// FillGrid makes each box 10 narrower than this, 150 wide, which leaves a gap between neighbours.
constexpr float kCellWidth = 160.0f;

using arsenal::SetRoomCamera;

}  // namespace

// Line, fill, label and grid share the parent "scroll", which is why RedrawLineNow can copy local
// positions between them. The two sprites start with width 0 and get their real width there.
WModsProgressMenu& WModsProgressMenu::Build(engine::SceneObject& tab) {
  auto& m = tab.AddComponent<WModsProgressMenu>();
  m._camera = &engine::ui::Tools::AddChild(tab, "camera").AddComponent<engine::Camera>();
  engine::ui::Widget& drag = market::Place(tab, "drag", 0, 200, 1280, 300, 1);
  engine::ui::Tools::AddWidgetCollider(drag.gameObject());
  m.DragObj = &drag.gameObject();
  engine::SceneObject& view = engine::ui::Tools::AddChild(tab, "scroll");
  view.transform().set_localPosition({0, -100, 0});
  auto& panel = view.AddComponent<engine::ui::Panel>();
  panel.set_depth(10);
  m._scrollView = &view.AddComponent<engine::ui::ScrollView>();
  m._grid = &market::PlaceGrid(view, "grid", 0, 0, kCellWidth, 0);
  m._lineSprite = &market::Place<engine::ui::Sprite>(view, "line", 0, 60, 0, 10, 5);
  m._fillSprite = &market::Place<engine::ui::Sprite>(view, "fill", 0, 60, 0, 10, 6);
  m._expLabel = &market::PlaceLabel(view, "exp", 0, 90);
  market::PlaceButton(tab, "use_card", 400, -300, &m, "OnUseExpCardClick", [&m] { m.OnUseExpCardClick(); });
  return m;
}

// Returns null when there is no shell, no such tab or no menu component on it. The cells are
// refilled on each opening, since the room may hold another weapon by then.
WModsProgressMenu* WModsProgressMenu::Open() {
  Plex2Menu* shell = Plex2Menu::instance();
  engine::SceneObject* tab = shell != nullptr ? shell->OpenTab(kName, true) : nullptr;
  WModsProgressMenu* menu = tab != nullptr ? tab->GetComponent<WModsProgressMenu>() : nullptr;
  if (menu != nullptr) menu->Invalidate();
  return menu;
}

void WModsProgressMenu::Awake() {
  if (!_roomWeapon && WeaponsRoom::Instance) _roomWeapon = &WeaponsRoom::Instance->gameObject();
  if (DragObj)
    engine::ui::EventListener::Get(*DragObj).onDrag.Set([this](engine::SceneObject*, engine::Vector2 delta) {
      // Only the target angle changes here; Update turns the weapon towards it. A drag of 100 in a
      // frame of 1/60 s gives 100 / 60 * -10, about -16.7 degrees.
      _newWpnRotation += engine::Time::deltaTime() * delta.x * -10.0f;
    });
  InventoryScript* is = Vexel::IS.get();
  const size_t kinds = is != nullptr ? is->expCards().size() : 0;
  // Starts at the labels already there, so a label's index stays the card's index, as
  // RedrawExpCards expects.
  for (size_t k = _expCardsLabels.size(); k < kinds; ++k)
    _expCardsLabels.emplace_back(&market::PlaceLabel(gameObject(), "cards" + std::to_string(k),
                                                     -400 + 200 * static_cast<float>(k), -300));
}

int WModsProgressMenu::CurrentWeapon() { return WeaponsRoom::Instance ? WeaponsRoom::Instance->CurrentWeaponId() : -1; }

int WModsProgressMenu::LevelCount(int weaponId) {
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  const WeaponParamsObj* w = is != nullptr ? is->Weapon(weaponId) : nullptr;
  if (w == nullptr || gps == nullptr) return 0;
  // The larger value wins: with the last modification at level 10, a weapon level of 3 gives 10
  // cells and a level of 9 gives 11.
  return std::max(w->LastMod().needLvl, gps->weaponExp.GetWeaponLevel(weaponId) + 2);
}

void WModsProgressMenu::Invalidate() {
  if (!_grid) return;
  market::ClearChildren(_grid->gameObject());
  FillGrid();
  _grid->Reposition();
}

// One cell per level from 1; a record is shown at its level, in order, at most one a level.
void WModsProgressMenu::FillGrid() {
  const int w = CurrentWeapon();
  const InventoryScript* is = Vexel::IS.get();
  const WeaponParamsObj* weapon = is != nullptr ? is->Weapon(w) : nullptr;
  if (weapon == nullptr || !_grid) return;
  std::vector<const WSkinDesc*> records;
  // The loop below looks at one pending record at a time, so records must ascend, and one below
  // level 1 would never match a cell and would block those after it.
  for (const WSkinDesc& r : weapon->upgrades)
    if (r.needLvl > 0) records.push_back(&r);
  std::stable_sort(records.begin(), records.end(),
                   [](const WSkinDesc* a, const WSkinDesc* b) { return a->needLvl < b->needLvl; });
  const int count = LevelCount(w);
  size_t next = 0;
  for (int i = 1; i <= count; ++i) {
    engine::ui::Widget& box = market::Place(_grid->gameObject(), "level" + std::to_string(i), 0, 0,
                                            static_cast<int>(kCellWidth) - 10, 140, 4);
    auto& cell = box.gameObject().AddComponent<WeaponUpgradeItem>();
    cell.requiredLevelLabel = &market::PlaceLabel(box.gameObject(), "level", 0, -50);
    cell.nameLabel = &market::PlaceLabel(box.gameObject(), "name", 0, 40);
    if (next < records.size() && records[next]->needLvl == i) cell.Bind(*records[next++], w);
    else cell._weaponId = w;
    cell.requiredLvl = i;
    cell.Invalidate();
  }
}

void WModsProgressMenu::OnEnable() {
  WeaponsRoom::PlaceCamera(_camera.get());
  SetRoomCamera(_camera.get());
  StartRoutine(RedrawLine());
  RedrawExpCards();
}

void WModsProgressMenu::OnDisable() {
  // Without this the weapon would swing back to the old drag angle when the tab is shown again.
  _newWpnRotation = 0.0f;
  if (_camera) SetRoomCamera(nullptr);
}

void WModsProgressMenu::Update() {
  if (!_roomWeapon) return;
  engine::Transform& t = _roomWeapon->transform();
  // Moves a share of the remaining turn each frame, about 8% at 60 frames a second, so the weapon
  // slows down as it nears the target.
  t.set_localRotation(engine::Quaternion::Lerp(t.localRotation(), engine::Quaternion::Euler(0.0f, _newWpnRotation, 0.0f),
                                               engine::Time::deltaTime() * 5.0f));
}

void WModsProgressMenu::WeaponsExpUpdate() {
  // A hidden tab can skip the message, because OnEnable redraws both the line and the cards.
  if (!gameObject().activeInHierarchy()) return;
  StartRoutine(RedrawLine());
  RedrawExpCards();
}

void WModsProgressMenu::RedrawExpCards() {
  InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (is == nullptr || gps == nullptr) return;
  const auto& cards = is->expCards();
  for (size_t k = 0; k < _expCardsLabels.size() && k < cards.size(); ++k) {
    const int id = cards[k] ? cards[k]->id : -1;
    const int n = id >= 0 && static_cast<size_t>(id) < gps->inventarItems.size() ? gps->inventarItems[static_cast<size_t>(id)] : 0;
    if (_expCardsLabels[k]) _expCardsLabels[k]->set_text(engine::Format("x{0}", n));
  }
}

engine::Routine WModsProgressMenu::RedrawLine() {
  // Open() fills the grid only after OpenTab returns, so drawing at once could measure old cells
  // or none.
  co_await engine::NextFrame();
  RedrawLineNow();
}

void WModsProgressMenu::RedrawLineNow() {
  const GameParamsScript* gps = Vexel::GPS.get();
  const int w = CurrentWeapon();
  if (gps == nullptr || !_grid || !_lineSprite || !_fillSprite) return;
  const float c = _grid->cellWidth;
  const int lineWidth = static_cast<int>(c * static_cast<float>(LevelCount(w)));
  _lineSprite->set_width(lineWidth);
  const WeaponExp& we = gps->weaponExp;
  const int exp = we.GetWeaponExp(w);
  const int level = we.GetLevel(exp);
  const int start = we.GetExp(level);
  const int next = we.GetExp(level + 1);
  // Without the check, two equal thresholds would divide by zero.
  const float part = next > start ? static_cast<float>(exp - start) / static_cast<float>(next - start) : 0.0f;
  // Levels count from 0 here, so level 2 belongs to the third cell. Halfway to the next level with
  // cells of 160 the fill is 80 + 2.5 * 160 = 480, midway between the centres of cells 3 and 4.
  // The clamp keeps it within the line, whose width is 0 for an unknown weapon.
  _fillSprite->set_width(std::clamp(static_cast<int>(c / 2.0f + (part + static_cast<float>(level)) * c), 0, lineWidth));
  engine::Transform& line = _lineSprite->transform();
  const auto& cells = _grid->transform().children();
  if (!cells.empty()) {
    // The x comes from the first cell in world space and the line keeps its own y; half a cell is
    // then taken off in local space to reach that cell's left edge.
    const engine::Vector3 first = cells.front()->position();
    engine::Vector3 at = line.position();
    line.set_position({first.x, at.y, first.z});
  }
  engine::Vector3 local = line.localPosition();
  local.x -= c / 2.0f;
  line.set_localPosition(local);
  _fillSprite->transform().set_localPosition(local);
  if (_expLabel) {
    engine::Vector3 label = _expLabel->transform().localPosition();
    // Puts the label on the border after the current level's cell: level 2 with cells of 160 gives
    // 480 from the line's start.
    label.x = local.x + static_cast<float>(static_cast<int>(c * static_cast<float>(level + 1)));
    _expLabel->transform().set_localPosition(label);
    _expLabel->set_text(engine::Format("{0}/{1} EXP", exp - start, next - start));
  }
  engine::ui::Panel* panel = _scrollView ? _scrollView->panel() : nullptr;
  if (panel == nullptr || !_expLabel) return;
  const engine::Vector3 p = panel->transform().InverseTransformPoint(_expLabel->transform().position());
  const engine::Vector3 current = panel->transform().localPosition();
  // An axis that can't scroll keeps its current position. Horizontally the smaller value wins, so
  // the target never lies to the right of -clipOffset.x.
  const engine::Vector3 target{_scrollView->canMoveHorizontally() ? std::min(-p.x, -panel->clipOffset.x) : current.x,
                               _scrollView->canMoveVertically() ? -p.y : current.y, -p.z};
  engine::ui::SpringPanel::Begin(panel->gameObject(), target, 6.0f);
}

void WModsProgressMenu::OnUseExpCardClick() {
  auto* dialog = Plex2UI::FindAndOpenDialog<WeaponLvlupDialog>(WeaponLvlupDialog::kName);
  if (dialog != nullptr) dialog->Bind(CurrentWeapon());
}

}  // namespace vexel
