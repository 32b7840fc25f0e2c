// The arsenal's rooms, dressing, rent and cases of the assembled client as a
// player reaches them through the UI camera: the weapons screen draws the
// selected weapon in its room and each skin tried on in its colours, a skin used
// there dresses the home stand, a weapon put into a slot takes that slot on the
// stand, the inventory hub turns the weapon in hand, the character preview
// dresses the chosen skin, the rent dialog rents, and a waiting free case counts down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Label.h"
#include "engine/ui/UITesting.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"
#include "game/ui/arsenal/market/RentItemDialog.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/arsenal/view/InventarWeaponScript.h"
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
  // The pixel at `i` of two pictures of one size is plainly apart.
  static bool Apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t i) {
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
  }
  static size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); i += 3) differing += Apart(a, b, i);
    return differing;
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
  DismissDialogs();  // an offer the menu opened by itself meanwhile would cover the room
  if (gfx) {
    const std::vector<uint8_t> shown = Picture(*gfx);
    model.SetActive(false);
    const std::vector<uint8_t> empty = Picture(*gfx);
    model.SetActive(true);
    EXPECT_GT(Differing(shown, empty), shown.size() / 3 / 500) << "the weapon covers part of the picture";
  } else {
    ADD_FAILURE() << "no off-screen drawing";
  }

  // The skins screen tries each skin on the room's weapon in its own colours; one
  // bought and used there dresses the stand that shows the weapon once home is back.
  ASSERT_FALSE(MenuWeaponStand::Stands.empty());
  MenuWeaponStand* stand = MenuWeaponStand::Stands.front();
  const int weapon = gps.FastInventarABC[static_cast<size_t>(stand->_setNumber)][0].Num;
  ASSERT_TRUE(RunUntil([&] { return stand->_loadoutIndexes[0] == weapon; }, 10)) << "the stand shows weapon " << weapon;
  engine::SceneObject* arsenal = InUi("ARSENAL_ZR");
  ASSERT_NE(arsenal, nullptr);
  for (int filter = 0; filter < 5 && !FindShown(*arsenal, "w" + std::to_string(weapon)); ++filter)
    ASSERT_TRUE(Tap(FirstOf(*arsenal, "filter" + std::to_string(filter))));
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "w" + std::to_string(weapon))));
  ASSERT_TRUE(RunUntil([&] { return room.CurrentWeaponId() == weapon; }, 10));
  std::vector<int> skins;
  for (const auto& s : WeaponSkins::GetAllUpgrades(weapon))
    if (s && s->group == WeaponUpgradeGroup::skin && !s->material.empty()) skins.push_back(s->id);
  ASSERT_GE(skins.size(), 2u) << "weapon " << weapon << " has two skins";
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "skins")));
  engine::SceneObject* skinsScreen = InUi("WSKINS_ZR");
  ASSERT_TRUE(skinsScreen && skinsScreen->activeInHierarchy());
  // Each skin tried on is drawn; the pixels the weapon covers take the second skin's colours.
  std::vector<std::vector<uint8_t>> tried;
  std::vector<uint8_t> bare;
  for (int skin : {skins[0], skins[1]}) {
    ASSERT_TRUE(Tap(FirstOf(*skinsScreen, "u" + std::to_string(skin))));
    Wait(0.3);
    if (!gfx) continue;
    tried.push_back(Picture(*gfx));
    if (!bare.empty()) continue;
    engine::SceneObject* dressed = room.Shown(WeaponsRoom::ItemPreviewType::weapon);
    ASSERT_NE(dressed, nullptr);
    dressed->SetActive(false);
    bare = Picture(*gfx);
    dressed->SetActive(true);
  }
  if (gfx) {
    size_t covered = 0, recoloured = 0;
    for (size_t i = 0; i + 2 < bare.size(); i += 3) {
      if (!Apart(tried[0], bare, i)) continue;
      ++covered;
      if (Apart(tried[0], tried[1], i)) ++recoloured;
    }
    EXPECT_GT(covered, bare.size() / 3 / 500) << "the weapon is drawn";
    EXPECT_GT(recoloured, covered / 2) << "two skins draw the weapon alike";
  }
  gps.playerMoney = std::max(gps.playerMoney, 100000);
  ASSERT_TRUE(Tap(FirstOf(*skinsScreen, "u" + std::to_string(skins[0]))));
  ASSERT_TRUE(Tap(FirstOf(*skinsScreen, "buy")));
  ASSERT_TRUE(RunUntil([&] { return gps.WeaponsSkinsCount(skins[0], weapon) > 0; }, 20)) << "the back end sold the skin";
  ASSERT_TRUE(Tap(FirstOf(*skinsScreen, "use")));
  ASSERT_TRUE(RunUntil([&] { return gps.weaponsCurrentSkin[static_cast<size_t>(weapon)][0] == skins[0]; }, 20));
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  const auto worn = [&] {
    engine::SceneObject* model = stand->_weaponsCached.count(weapon) ? stand->_weaponsCached[weapon].get() : nullptr;
    auto* r = model ? model->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
    auto skin = Vexel::RM->weaponSkins.Item(skins[0]);
    return r && r->sharedMaterial() && skin && r->sharedMaterial()->color == skin->color;
  };
  EXPECT_TRUE(RunUntil(worn, 10)) << "the stand's weapon wears the skin used";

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
  engine::SceneObject* tile = Plex2UI::instance ? FindShown(Plex2UI::instance->gameObject(), "case18") : nullptr;
  ASSERT_TRUE(tile && tile->GetComponent<MarketCaseItem>());
  ASSERT_TRUE(Tap(tile)) << "the strip starts at its first tile, which the closed chat window leaves free";
  CaseMenu* screen = CaseMenu::Find();
  ASSERT_TRUE(screen && screen->gameObject().activeInHierarchy());
  Wait(0.2);
  EXPECT_FALSE(FindShown(screen->gameObject(), "btnAds"));
  ASSERT_NE(FindShown(screen->gameObject(), "openTimer"), nullptr);
  EXPECT_TRUE(screen->_openTimerLabel->text().starts_with("62:0")) << screen->_openTimerLabel->text();
}

// A weapon the player puts into a slot of the set the home stand shows takes that
// slot on the stand once home is back; the weapon it held before is put away.
TEST_F(ArsenalRooms, TheHomeStandShowsTheWeaponPutIntoItsSlot) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  GameParamsScript& gps = *Vexel::GPS;
  MenuWeaponStand* stand = nullptr;
  for (MenuWeaponStand* s : MenuWeaponStand::Stands)
    if (s->_setNumber >= 0 && &gps.FastInventarABC[static_cast<size_t>(s->_setNumber)] == &gps.fastInventar())
      stand = s;
  ASSERT_NE(stand, nullptr) << "a stand shows the selected set";
  const int before = gps.fastInventar()[0].Num;
  ASSERT_TRUE(RunUntil([&] { return stand->_loadoutIndexes[0] == before; }, 20)) << "the stand shows weapon " << before;

  ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
  engine::SceneObject* arsenal = InUi("ARSENAL_ZR");
  ASSERT_NE(arsenal, nullptr);
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "filter0")));
  // Another weapon of the first slot that is not special (special weapons never go on a stand), bought
  // there when the player lacks it.
  int other = -1;
  for (size_t w = 0; w < Vexel::IS->weaponParams.size() && other < 0; ++w) {
    const auto& params = Vexel::IS->weaponParams[w];
    const int id = static_cast<int>(w);
    if (id != before && params && params->weaponGroup != WeaponGroup::special && !params->hidden &&
        !WeaponRang::needUnlock(id) && !WeaponRang::needParamsUpgrade(id) &&
        FindShown(*arsenal, "w" + std::to_string(id)))
      other = id;
  }
  ASSERT_GE(other, 0) << "a second weapon for the first slot";
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "w" + std::to_string(other))));
  if (gps.inventarWeaponsExpireTime[static_cast<size_t>(other)] <= 0) {
    gps.playerMoney = std::max(gps.playerMoney, 100000);
    ASSERT_TRUE(Tap(FirstOf(*arsenal, "buy")));
    ASSERT_TRUE(RunUntil([&] { return gps.inventarWeaponsExpireTime[static_cast<size_t>(other)] > 0; }, 20))
        << "the back end sold weapon " << other;
  }
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "use")));
  ASSERT_EQ(gps.fastInventar()[0].Num, other);
  ASSERT_TRUE(Tap(InUi("HomeButton")));

  const auto shows = [&](int weapon) -> engine::SceneObject* {
    auto it = stand->_weaponsCached.find(weapon);
    return it != stand->_weaponsCached.end() && it->second && it->second->activeSelf() ? it->second.get() : nullptr;
  };
  EXPECT_TRUE(RunUntil([&] { return stand->_loadoutIndexes[0] == other && shows(other) != nullptr; }, 20))
      << "the stand shows weapon " << other;
  EXPECT_EQ(shows(before), nullptr) << "weapon " << before << " is put away";
}

// The inventory hub's room shows the weapon in hand on a holder that keeps turning.
TEST_F(ArsenalRooms, TheInventoryHubTurnsTheWeaponInHand) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_inventory")));
  ASSERT_TRUE(RunUntil([] { return Shown("INVENTORY_MENU_ZR"); }, 10));
  InventarWeaponScript* script = nullptr;
  ASSERT_TRUE(RunUntil(
      [&] {
        auto found = engine::World::Get().FindObjectsOfType<InventarWeaponScript>();
        script = found.empty() ? nullptr : found.front();
        return script && script->weapon;
      },
      30));
  ASSERT_TRUE(script->weaponHolder);
  EXPECT_TRUE(script->initialized);
  EXPECT_EQ(script->weapon->transform().parent(), &script->weaponHolder->transform());
  const engine::Quaternion before = script->weaponHolder->transform().rotation();
  Wait(0.5);
  EXPECT_LT(std::abs(engine::Quaternion::Dot(before, script->weaponHolder->transform().rotation())), 0.999f);
}

}  // namespace
}  // namespace vexel
