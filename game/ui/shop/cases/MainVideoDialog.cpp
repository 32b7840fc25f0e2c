/*
 * Builds and runs a dialog whose cells each offer something for a watched video: items drawn at
 * random, a free case or a free kit box. The random items are drawn once, as soon as the cell
 * assets are ready. SetUpButtons then decides which cells show from the draw and from the waits of
 * the case and the kit. Clicks go through a video callback that grants the reward and closes the
 * dialog. The case and box grants also start the next wait, which the cells are refreshed from.
 */
#include "game/ui/shop/cases/MainVideoDialog.h"

#include <chrono>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/math/Random.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/platform/XADS.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/CasesDialog.h"
#include "game/ui/shop/cases/FreeKit.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/shop/widgets/MarketBuild.h"

namespace vexel {
namespace {

constexpr const char* kRewardedVideo = "rewardedVideo";

// The case and box videos pass this value to the ad call; plain items pass 0 instead.
float Pacing() {
  const GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? static_cast<float>(gps->deltaVideoTime) : 0.0f;
}

std::chrono::sys_seconds ServerNow() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->getUTC();
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Item 5 gives "get_free_items/i5".
std::string Placement(int item) { return engine::Format("get_free_items/i{0}", item); }

}  // namespace

MainVideoDialog& MainVideoDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<MainVideoDialog>();
  MainVideoDialog* self = &d;
  market::Place(dialog, "background", 0, 0, 1100, 500, 1);
  d._grid = &market::PlaceGrid(dialog, "grid", -400, 0, 200, kCells);
  for (int i = 0; i < kCells; ++i) {
    engine::SceneObject& cell = engine::ui::Tools::AddChild(d._grid->gameObject(), "cell" + std::to_string(i));
    VideoBonusCell& item = d.items[static_cast<size_t>(i)];
    item.cell = &cell;
    item.tx = &market::Place<engine::ui::TextureWidget>(cell, "tx", 0, 40, 140, 140, 4);
    item.label = &market::PlaceLabel(cell, "label", 0, -50);
    std::function<void()> click;
    std::string what = "onItemClick";
    // Cell 1 is the free case and cell 3 the free box. The others go to onItemClick with their
    // index, captured by value because the loop variable is gone by the time of a click.
    // Initialise and SetUpButtons rely on the same numbering.
    if (i == 1) {
      click = [self] { self->OpenFreeCase(); };
      what = "OpenFreeCase";
    } else if (i == 3) {
      click = [self] { self->OpenFreeBox(); };
      what = "OpenFreeBox";
    } else {
      click = [self, i] { self->onItemClick(i); };
    }
    d.btns[static_cast<size_t>(i)] = &market::PlaceButton(cell, "btn", 0, -120, self, what, std::move(click));
  }
  market::PlaceButton(dialog, "btnClose", 500, 220, self, "Close", [self] { self->Close(); });
  return d;
}

// The assets may be ready right after the request, so they are checked again here. Otherwise
// Update keeps looking until they are.
void MainVideoDialog::Start() {
  if (!Cells::AssetsReady()) Cells::RequireAssets();
  if (Cells::AssetsReady()) Initialise();
}

void MainVideoDialog::Update() {
  if (!_initialized && Cells::AssetsReady()) Initialise();
}

// Readiness and waits can change while the dialog is closed, so the cells are worked out again on
// each showing. The drawn items stay the same.
void MainVideoDialog::OnEnable() { SetUpButtons(); }

void MainVideoDialog::Initialise() {
  if (_initialized) return;
  _initialized = true;
  // The draw removes entries from a copy, so _itemsPool itself stays whole.
  std::vector<int> pool = _itemsPool;
  if (pool.size() < 3) engine::Log::Error("MainVideoDialog: the item pool holds fewer than three items");
  ResourceManager* rm = Vexel::RM;
  // Each draw takes one of what is left, so no item shows twice.
  for (int cell : {0, 2, 4}) {
    const auto c = static_cast<size_t>(cell);
    if (pool.empty()) {
      // A negative index marks a cell without an item. SetUpButtons keeps such a cell hidden and
      // onItemClick ignores it.
      _giveItemsIndexes[c] = -1;
      if (items[c].cell) items[c].cell->SetActive(false);
      continue;
    }
    // Range must leave out its upper bound: with four entries left, only 0 to 3 are valid places
    // in the pool.
    const auto at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
    _giveItemsIndexes[c] = pool[at];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    if (items[c].tx && rm != nullptr) items[c].tx->set_mainTexture(rm->gameItemsTex[_giveItemsIndexes[c]]);
    if (items[c].label) items[c].label->set_text("x" + std::to_string(_giveItemsCount[c]));
  }
  SetUpButtons();
}

// Cells 0 and 1 share one place, as do 3 and 4: the free case or kit takes it when available, a
// drawn item otherwise. At most three cells show. With the case available and the kit still
// waiting, these are 1, 2 and 4.
void MainVideoDialog::SetUpButtons() {
  const bool ready = XADS::IsReady(kRewardedVideo);
  for (auto& b : btns)
    if (b) b->set_isEnabled(ready);
  const bool freeCase = FreeCaseItem::FreeCaseAvailable();
  const bool kitReady = FreeKit::WatchTimerExpired();
  market::SetActive(items[0].cell.get(), !freeCase && _giveItemsIndexes[0] >= 0);
  market::SetActive(items[1].cell.get(), freeCase);
  market::SetActive(items[2].cell.get(), _giveItemsIndexes[2] >= 0);
  market::SetActive(items[3].cell.get(), kitReady);
  market::SetActive(items[4].cell.get(), !kitReady && _giveItemsIndexes[4] >= 0);
  // Comes last, so that the grid is laid out with the final set of visible cells.
  if (_grid) _grid->Reposition();
}

void MainVideoDialog::Close() { gameObject().SetActive(false); }

// Item and count are copied before the video starts, so the reward does not depend on the dialog
// still being there. The dialog closes even when the video was not watched to the end, unlike in
// WatchAndGrant.
void MainVideoDialog::onItemClick(int index) {
  if (index < 0 || index >= kCells || _giveItemsIndexes[static_cast<size_t>(index)] < 0) return;
  const int item = _giveItemsIndexes[static_cast<size_t>(index)];
  const int count = _giveItemsCount[static_cast<size_t>(index)];
  engine::Ref<MainVideoDialog> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, 0.0f,
      [self, item, count](bool watched) {
        if (watched)
          if (GameParamsScript* gps = Vexel::GPS.get()) gps->giveItem1002(item, count);
        if (self) self->Close();
      },
      Placement(item));
}

// Shared path of the free case and the free box. `grant` runs only after a watched video and with
// game params present; otherwise the dialog stays open and nothing changes. It gets the params as
// an argument and must not rely on the dialog, which may be gone by then.
void MainVideoDialog::WatchAndGrant(int item, std::function<void(GameParamsScript&)> grant) {
  engine::Ref<MainVideoDialog> self = this;
  XADS::ShowWithCb(
      kRewardedVideo, Pacing(),
      [self, grant = std::move(grant)](bool watched) {
        GameParamsScript* gps = Vexel::GPS.get();
        if (!watched || gps == nullptr) return;
        // Granting comes before SetUpButtons because it stores the new wait. In the other order
        // the cell just used would still show as available.
        grant(*gps);
        if (self) {
          self->SetUpButtons();
          self->Close();
        }
      },
      Placement(item));
}

void MainVideoDialog::OpenFreeCase() {
  WatchAndGrant(kFreeCase, [](GameParamsScript& gps) {
    const FastInventar freeCase(InventarType::items, kFreeCase);
    // The inner function is the one giveItem calls back, so the screen opens only then. If no
    // screen can be had, a warning is logged and the opening is skipped.
    gps.giveItem(GameParamsScript::GiveGoldEnum::freeCase, freeCase, 1, [freeCase] {
      Plex2Menu* shell = Plex2Menu::instance();
      CaseMenu* screen = shell != nullptr ? shell->OpenTab<CaseMenu>(CaseMenu::kName, true) : nullptr;
      if (screen == nullptr) {
        engine::Log::Warning("MainVideoDialog: no case screen to open the free case");
        return;
      }
      screen->fi = freeCase;
      screen->Open();
      // Spends the copy just given and opens it (910).
      screen->DoOpenCase();
    });
    // Set without waiting for the callback above, so SetUpButtons already sees the case as used.
    // The delay is cut to whole seconds.
    FreeCaseItem::SetNextOpenTime(ServerNow() + std::chrono::seconds(static_cast<long long>(FreeCaseItem::OpenCaseDelay)));
  });
}

void MainVideoDialog::OpenFreeBox() {
  WatchAndGrant(kFreeBox, [](GameParamsScript& gps) {
    BoxMenu::box = FastInventar(InventarType::items, kFreeBox);
    gps.giveItem(GameParamsScript::GiveGoldEnum::rewardedDialog, BoxMenu::box, 1, [] { BoxMenu::OpenBox(); });
    // Writes the same stored wait that the free kit panel reads, so opening a box here also puts
    // that panel on its countdown. This path sets five minutes, the panel's own click two.
    FreeKit::set_nextWatchTime(ServerNow() + std::chrono::minutes(5));
  });
}

}  // namespace vexel
