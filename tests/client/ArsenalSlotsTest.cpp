// The arsenal's slot buttons, the rent left on its weapon cells and the armour's
// info panel of the assembled client, as a player reaches them through the UI
// camera: the main-weapon filter shows the weapon the set holds and follows an
// equip, a rented weapon's cell shows its days left, and an armour piece chosen
// on the character screen shows its set's panel; gloves show on the room's
// hands model.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/combat/HandsSMRHolder.h"
#include "game/data/DressDescObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/ui/arsenal/cells/WeaponSlotBtn.h"
#include "game/ui/arsenal/progress/CustomCharMenu.h"
#include "game/ui/arsenal/progress/WeaponsMenu.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/PositionController.h"
#include "tests/client/MenuTesting.h"

namespace vexel {
namespace {

class ArsenalSlots : public testing::MenuClient {};

TEST_F(ArsenalSlots, TheMainSlotShowsItsWeaponARentedCellItsDaysAndAnArmourPieceItsSet) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(RunUntil([] { return MainMenu::meinMenu() != nullptr; }, 10));
  ASSERT_TRUE(AtHome());
  GameParamsScript& gps = *Vexel::GPS;
  InventoryScript& is = *Vexel::IS;

  // A main weapon the set does not hold, rented for three days.
  const int held = gps.fastInventar()[0].Num;
  int rented = -1;
  for (int id = 0; id < static_cast<int>(is.weaponParams.size()) && rented < 0; ++id) {
    const WeaponParamsObj* w = is.Weapon(id);
    if (w && id != held && !w->hidden && WeaponsMenu::IsWeaponValidForSlot(0, static_cast<int>(w->weaponGroup)))
      rented = id;
  }
  ASSERT_GE(rented, 0) << "a second main weapon in the catalogue";
  gps.inventarWeaponsExpireTime[static_cast<size_t>(rented)] = GameParamsScript::OwnershipSeconds() + 3 * 86400;

  ASSERT_TRUE(Tap(InUi("btn_ARSENAL_ZR")));
  engine::SceneObject* arsenal = InUi("ARSENAL_ZR");
  ASSERT_TRUE(arsenal && arsenal->activeInHierarchy());
  engine::SceneObject* filter = FirstOf(*arsenal, "filter0");
  ASSERT_NE(filter, nullptr);
  WeaponSlotBtn* slot = filter->GetComponent<WeaponSlotBtn>();
  ASSERT_NE(slot, nullptr) << "the main-weapon filter is a slot button";
  EXPECT_EQ(slot->weaponId(), held);
  ASSERT_TRUE(slot->tx);
  EXPECT_EQ(slot->tx->mainTexture(), Vexel::RM->inventarWeaponsTex[held]);
  EXPECT_EQ(FirstOf(*arsenal, "filter3")->GetComponent<WeaponSlotBtn>(), nullptr) << "the items slot holds no weapon";

  ASSERT_TRUE(Tap(filter));
  engine::SceneObject* cell = FindShown(*arsenal, "w" + std::to_string(rented));
  ASSERT_NE(cell, nullptr) << "the rented weapon is listed";
  engine::SceneObject* expire = FirstOf(*cell, "expire");
  ASSERT_TRUE(expire && expire->activeInHierarchy());
  const std::string left = expire->GetComponent<engine::ui::Label>()->text();
  EXPECT_NE(left.find(engine::Format(Localize::is_days_left.value_or("?"), 3)), std::string::npos) << left;
  if (engine::SceneObject* other = FindShown(*arsenal, "w" + std::to_string(held))) {
    engine::SceneObject* permanent = FirstOf(*other, "expire");
    ASSERT_NE(permanent, nullptr);
    EXPECT_NE(permanent->GetComponent<engine::ui::Label>()->text(), left) << "a permanent weapon counts no days";
  }

  // Equipped into the slot, the rented weapon's icon takes the filter.
  ASSERT_TRUE(Tap(cell));
  ASSERT_TRUE(Tap(FirstOf(*arsenal, "use")));
  ASSERT_TRUE(RunUntil([&] { return gps.fastInventar()[0].Num == rented; }, 5));
  EXPECT_EQ(slot->weaponId(), rented);
  EXPECT_EQ(slot->tx->mainTexture(), Vexel::RM->inventarWeaponsTex[rented]);

  // The character screen: an armour piece shows its set's panel, other clothes do not.
  int armour = -1;
  for (size_t i = 0; i < is.dressItems.size() && armour < 0; ++i)
    if (dynamic_cast<const ArmorDescObj*>(is.dressItems[i].get())) armour = static_cast<int>(i);
  ASSERT_GE(armour, 0) << "an armour piece in the catalogue";
  ASSERT_LT(static_cast<size_t>(armour), gps.playerHasClothes.size());
  gps.playerHasClothes[static_cast<size_t>(armour)] = 1;
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(Tap(InUi("home_character")));
  engine::SceneObject* character = InUi("CUSTOMIZECHAR_ZR");
  ASSERT_TRUE(character && character->activeInHierarchy());
  const std::string name = "c" + std::to_string(armour);
  for (int f = 0; f < 8 && !FindShown(*character, name); ++f) {
    if (engine::SceneObject* t = FindShown(*character, "filter" + std::to_string(f))) {
      ASSERT_TRUE(Tap(t));
    }
  }
  engine::SceneObject* piece = FindShown(*character, name);
  ASSERT_NE(piece, nullptr) << "the armour piece is listed";
  engine::SceneObject* info = FirstOf(*character, "infoArmor");
  ASSERT_NE(info, nullptr);
  for (engine::Transform* t : piece->transform().parent()->children()) {
    if (&t->gameObject() == piece || !t->gameObject().activeInHierarchy()) continue;
    ASSERT_TRUE(Tap(&t->gameObject()));
    EXPECT_FALSE(info->activeInHierarchy()) << t->gameObject().name() << " is no armour";
    break;
  }
  ASSERT_TRUE(Tap(piece));
  EXPECT_TRUE(info->activeInHierarchy()) << "the armour's set panel";
}

TEST_F(ArsenalSlots, GlovesChosenOnTheCharacterScreenShowOnTheRoomsHands) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(RunUntil([] { return MainMenu::meinMenu() != nullptr; }, 10));
  ASSERT_TRUE(AtHome());
  engine::LogCapture log;
  ASSERT_TRUE(Tap(InUi("home_character")));
  engine::SceneObject* character = InUi("CUSTOMIZECHAR_ZR");
  ASSERT_TRUE(character && character->activeInHierarchy());
  ASSERT_TRUE(Tap(FirstOf(*character, "filter1")));  // the hands
  // The fingerless pair, then the pair that hides the fingers.
  for (int gloves : {3, 2}) {
    SCOPED_TRACE(gloves);
    engine::SceneObject* cell = FindShown(*character, "c" + std::to_string(gloves));
    ASSERT_NE(cell, nullptr) << "the gloves are listed";
    ASSERT_TRUE(Tap(cell));
    WeaponsRoom* room = WeaponsRoom::Instance.get();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(RunUntil([&] { return room->Shown(WeaponsRoom::ItemPreviewType::dress) != nullptr; }, 5));
    engine::SceneObject* shown = room->Shown(WeaponsRoom::ItemPreviewType::dress);
    EXPECT_TRUE(shown->activeSelf());
    auto* hands = shown->GetComponent<HandsSMRHolder>();
    ASSERT_NE(hands, nullptr);
    ASSERT_TRUE(hands->FingersMeshRenderer);
    EXPECT_EQ(hands->FingersMeshRenderer->enabled, gloves == 3);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The home's drag area opens the character screen, which sends the room's
// camera towards the character (the screen itself looks through its own camera);
// back home the camera heads for the home view again.
TEST_F(ArsenalSlots, TheCharacterScreenSendsTheRoomsCameraNearTheCharacter) {
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(EnterMenu());
  ASSERT_TRUE(AtHome());
  ASSERT_TRUE(HomeMenu::Instance && HomeMenu::Instance->Cam);
  PositionController& cam = *HomeMenu::Instance->Cam;
  ASSERT_TRUE(cam.DefaultPosition);
  ASSERT_TRUE(Tap(InUi("drag_area")));
  ASSERT_TRUE(RunUntil([] { return Shown("CUSTOMIZECHAR_ZR"); }, 10));
  auto* menu = InUi("CUSTOMIZECHAR_ZR")->GetComponent<CustomCharMenu>();
  ASSERT_TRUE(menu && menu->SkinPosition);
  EXPECT_EQ(cam.moveToPos(), menu->SkinPosition.get());
  EXPECT_GT((menu->SkinPosition->position() - cam.DefaultPosition->position()).magnitude(), 0.5f);
  DismissDialogs();
  ASSERT_TRUE(Tap(InUi("HomeButton")));
  ASSERT_TRUE(RunUntil([] { return Shown("home"); }, 10));
  EXPECT_EQ(cam.moveToPos(), cam.DefaultPosition.get());
}

}  // namespace
}  // namespace vexel
