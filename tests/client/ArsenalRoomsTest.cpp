// The arsenal's rooms, dressing, rent and cases of the assembled client as a
// player reaches them through the UI camera: the weapons screen draws the
// selected weapon in its room, the character preview dresses the chosen skin,
// the rent dialog rents, and a waiting free case counts down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/vexel/StartupChain.h"
#include "engine/core/World.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/shop/cases/CaseMenu.h"
#include "game/ui/shop/cases/MarketCaseItem.h"
#include "game/ui/shop/pages/SpecialItemsMenu.h"
#include "tests/client/AssembledDeviceTesting.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;

class ArsenalRooms : public ::testing::Test {
 protected:
  testing::AssembledDevice device{fs::temp_directory_path() / ("vexel-arsenal-rooms-" + std::to_string(::getpid()))};
  engine::World& world = device.world;
  app::StartupResult started;

  bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    world.RunRealtime([&] { return !done() && std::chrono::steady_clock::now() < deadline; });
    return done();
  }
  void Wait(double seconds) { RunUntil([] { return false; }, seconds); }
  // A finger's tap on the named control of the UI (a shown one first); false when hidden or covered.
  bool Tap(std::string_view name, engine::SceneObject* scope = nullptr, bool offerClosed = false) {
    engine::SceneObject* root = scope ? scope : (Plex2UI::instance ? &Plex2UI::instance->gameObject() : nullptr);
    engine::SceneObject* control = root ? Shown(*root, name) : nullptr;
    const auto at = control ? engine::ui::testing::ScreenPointOf(*control) : std::nullopt;
    if (!at || !engine::ui::testing::HitsAt(*control, *at)) {
      std::string path;
      engine::SceneObject* hit = at ? engine::ui::EventCamera::Raycast(*at) : nullptr;
      for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
      // An offer the menu opens by itself is closed first, as a player would.
      if (!offerClosed && path.find("/dialogs/OffersPopup/") != std::string::npos) {
        DismissDialogs();
        return Tap(name, scope, true);
      }
      ADD_FAILURE() << name << (control ? " is covered by " + path : std::string(" is not shown"));
      return false;
    }
    auto& input = engine::Input::System();
    input.BeginTouch(3, *at);
    Wait(0.1);
    input.EndTouch(3);
    Wait(0.2);
    return true;
  }
  static engine::SceneObject* Shown(engine::SceneObject& scope, std::string_view name) {
    if (!scope.activeInHierarchy()) return nullptr;
    if (scope.name() == name) return &scope;
    for (engine::Transform* child : scope.transform().children())
      if (engine::SceneObject* found = Shown(child->gameObject(), name)) return found;
    return nullptr;
  }
  // The offers the menu opens by itself, closed by the back key.
  void DismissDialogs() {
    for (int i = 0; i < 8; ++i) {
      engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
      bool open = false;
      for (engine::Transform* child : dialogs ? dialogs->transform().children() : std::vector<engine::Transform*>{})
        open = open || child->gameObject().activeInHierarchy();
      if (!open) return;
      engine::Input::System().PressKey(engine::KeyCode::Escape);
      Wait(0.1);
      engine::Input::System().ReleaseKey(engine::KeyCode::Escape);
      Wait(0.1);
    }
  }
  bool EnterMenu() {
    RunUntil([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60);
    if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
    return RunUntil([] { return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2; },
                    60) &&
           RunUntil([] { return MainMenu::meinMenu() != nullptr; }, 10);
  }
  // The screen's pixels, drawn now.
  std::vector<uint8_t> Picture(engine::gfx::Gfx& gfx) {
    gfx.DrawFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    gfx.device().ReadScreen(w, h, rgb);
    return rgb;
  }
};

TEST_F(ArsenalRooms, ShowsTheWeaponDressesRentsAndCountsDownAFreeCase) {
  app::StartupOptions options;
  options.backendDb = (device.dir / "players.sqlite").string();
  options.keyStore = (device.dir / "keys").string();
  started = app::RunStartupChain(world, options);
  ASSERT_TRUE(started.ok && started.localBackend);
  ASSERT_TRUE(EnterMenu());
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  DismissDialogs();
  GameParamsScript& gps = *Vexel::GPS;

  // The arsenal: its room draws the selected weapon where the room was empty.
  ASSERT_TRUE(Tap("btn_ARSENAL_ZR"));
  ASSERT_TRUE(WeaponsRoom::Instance);
  WeaponsRoom& room = *WeaponsRoom::Instance;
  ASSERT_TRUE(RunUntil([&] { return room.Shown(WeaponsRoom::ItemPreviewType::weapon) != nullptr; }, 20));
  engine::SceneObject& model = *room.Shown(WeaponsRoom::ItemPreviewType::weapon);
  if (gfx) {
    const std::vector<uint8_t> shown = Picture(*gfx);
    model.SetActive(false);
    const std::vector<uint8_t> empty = Picture(*gfx);
    model.SetActive(true);
    ASSERT_EQ(shown.size(), empty.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i += 3)
      if (std::abs(shown[i] - empty[i]) + std::abs(shown[i + 1] - empty[i + 1]) + std::abs(shown[i + 2] - empty[i + 2]) > 24)
        ++differing;
    EXPECT_GT(differing, shown.size() / 3 / 500) << "the weapon covers part of the picture";
  } else {
    ADD_FAILURE() << "no off-screen drawing";
  }

  // The character preview dresses the menu character in the skin looked at, and back on leaving.
  DismissDialogs();
  Plex2Menu& shell = *Plex2Menu::instance();
  auto* preview = shell.OpenTab<CharacterPreviewRoom>(CharacterPreviewRoom::kName, true);
  ASSERT_NE(preview, nullptr);
  const int other = gps.playerSkin == 0 ? 1 : 0;
  preview->ShowSkin(other);
  auto dress = [&]() -> DressScript* {
    MainMenu* menu = MainMenu::meinMenu();
    return menu && menu->roomCharacter ? menu->roomCharacter->GetComponentInChildren<DressScript>() : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return dress() && dress()->cachedStr().starts_with(std::to_string(other) + ";0;"); }, 10));
  ASSERT_TRUE(Tap("team1", &preview->gameObject()));
  EXPECT_TRUE(RunUntil([&] { return dress()->cachedStr().starts_with(std::to_string(other) + ";1;"); }, 10));

  // The special items page rents an item for a day through the rent dialog.
  engine::SceneObject* items = shell.OpenTab(SpecMenu::kName, true);
  ASSERT_NE(items, nullptr);
  Wait(0.3);
  int special = -1;
  for (size_t i = 0; i < gps.specItemsPrice1.size() && special < 0; ++i)
    if (gps.specItemsPrice1[i][0].price() > 0 && !gps.specItemsPrice1[i][0].isGold() &&
        Shown(*items, "item" + std::to_string(i)))
      special = static_cast<int>(i);
  ASSERT_GE(special, 0) << "a special item rented by the day for money";
  gps.playerMoney = std::max(gps.playerMoney, 100000);
  const auto before = gps.inventarSpecItems[static_cast<size_t>(special)];
  ASSERT_TRUE(Tap("btnBuy", Shown(*items, "item" + std::to_string(special))));
  auto* rent = Plex2UI::FindDialog<RentItemDialog>(RentItemDialog::kName);
  ASSERT_TRUE(rent && rent->gameObject().activeInHierarchy()) << "the rent dialog opens";
  ASSERT_TRUE(Tap("term_day", &rent->gameObject()));
  EXPECT_TRUE(RunUntil([&] { return gps.inventarSpecItems[static_cast<size_t>(special)] > before; }, 20))
      << "the back end rented it";

  // A free case whose wait is not over counts down instead of offering a video.
  FreeCaseItem::SetNextOpenTime(Vexel::SS->getUTC() + std::chrono::seconds(3725));
  ASSERT_TRUE(Tap("HomeButton"));
  DismissDialogs();
  ASSERT_TRUE(Tap("cases"));
  // The free case's tile lies under the closed chat window's area, so its click is sent to it.
  engine::SceneObject* tile = Plex2UI::instance ? Shown(Plex2UI::instance->gameObject(), "case18") : nullptr;
  ASSERT_TRUE(tile && tile->GetComponent<MarketCaseItem>());
  tile->GetComponent<MarketCaseItem>()->OnClick();
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy());
  Wait(0.2);
  EXPECT_FALSE(Shown(screen->gameObject(), "btnAds"));
  ASSERT_NE(Shown(screen->gameObject(), "openTimer"), nullptr);
  EXPECT_TRUE(screen->_openTimerLabel->text().starts_with("62:0")) << screen->_openTimerLabel->text();
}

}  // namespace
}  // namespace vexel
