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
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {


class ArsenalRooms : public testing::MenuClient {
 protected:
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
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(RunUntil([] { return MainMenu::meinMenu() != nullptr; }, 10));
  std::unique_ptr<engine::gfx::Gfx> gfx = engine::gfx::Gfx::OpenOffscreen();
  DismissDialogs();
  GameParamsScript& gps = *Vexel::GPS;

  // The arsenal: its room draws the selected weapon where the room was empty.
  ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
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
  ASSERT_TRUE(Tap(FirstOf(preview->gameObject(), "team1")));
  EXPECT_TRUE(RunUntil([&] { return dress()->cachedStr().starts_with(std::to_string(other) + ";1;"); }, 10));

  // The special items page rents an item for a day through the rent dialog.
  engine::SceneObject* items = shell.OpenTab(SpecMenu::kName, true);
  ASSERT_NE(items, nullptr);
  Wait(0.3);
  int special = -1;
  for (size_t i = 0; i < gps.specItemsPrice1.size() && special < 0; ++i)
    if (gps.specItemsPrice1[i][0].price() > 0 && !gps.specItemsPrice1[i][0].isGold() &&
        FindShown(*items, "item" + std::to_string(i)))
      special = static_cast<int>(i);
  ASSERT_GE(special, 0) << "a special item rented by the day for money";
  gps.playerMoney = std::max(gps.playerMoney, 100000);
  const auto before = gps.inventarSpecItems[static_cast<size_t>(special)];
  engine::SceneObject* cell = FindShown(*items, "item" + std::to_string(special));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(Tap(FirstOf(*cell, "btnBuy")));
  auto* rent = Plex2UI::FindDialog<RentItemDialog>(RentItemDialog::kName);
  ASSERT_TRUE(rent && rent->gameObject().activeInHierarchy()) << "the rent dialog opens";
  ASSERT_TRUE(Tap(FirstOf(rent->gameObject(), "term_day")));
  EXPECT_TRUE(RunUntil([&] { return gps.inventarSpecItems[static_cast<size_t>(special)] > before; }, 20))
      << "the back end rented it";

  // A free case whose wait is not over counts down instead of offering a video.
  FreeCaseItem::SetNextOpenTime(Vexel::SS->getUTC() + std::chrono::seconds(3725));
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  DismissDialogs();
  ASSERT_TRUE(Tap(InUi("cases")));
  // The free case's tile lies under the closed chat window's area, so its click is sent to it.
  engine::SceneObject* tile = Plex2UI::instance ? FindShown(Plex2UI::instance->gameObject(), "case18") : nullptr;
  ASSERT_TRUE(tile && tile->GetComponent<MarketCaseItem>());
  tile->GetComponent<MarketCaseItem>()->OnClick();
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy());
  Wait(0.2);
  EXPECT_FALSE(FindShown(screen->gameObject(), "btnAds"));
  ASSERT_NE(FindShown(screen->gameObject(), "openTimer"), nullptr);
  EXPECT_TRUE(screen->_openTimerLabel->text().starts_with("62:0")) << screen->_openTimerLabel->text();
}

}  // namespace
}  // namespace vexel
