#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/UITesting.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/hub/ArsenalHubInstall.h"
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"
#include "game/ui/arsenal/hub/InvMenu.h"
#include "game/ui/arsenal/hub/MenuCharScript.h"
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/arsenal/rooms/WeaponsRoom.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {
namespace {

TEST(MenuRoomLinks, ReachTheMainMenusRoomOnlyWhileItIsShown) {
  // The table is static and may hold entries from an earlier test, so it is emptied to check only
  // what the install puts in.
  MenuRoomLinks::links() = {};
  InstallArsenalHubLinks();
  const MenuRoomLinks& links = MenuRoomLinks::links();
  // Outside the menu scene every link gives null or does nothing.
  EXPECT_EQ(links.roomCharacter(), nullptr);
  EXPECT_EQ(links.roomCamera(), nullptr);
  links.setRoomCamera(nullptr);
  links.applyDress(0, {}, 0);

  testing::MenuWorld w;
  w.Load("MainMenu");
  MainMenu* menu = MainMenu::meinMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->roomCharacter);
  EXPECT_EQ(links.roomCharacter(), &menu->roomCharacter->transform());

  auto& camera = w.world.Spawn("roomCam").AddComponent<engine::Camera>();
  links.setRoomCamera(&camera);
  EXPECT_EQ(menu->roomCamera(), &camera);
  EXPECT_EQ(links.roomCamera(), &camera);
  links.setRoomCamera(nullptr);
  EXPECT_EQ(menu->roomCamera(), nullptr);
  EXPECT_FALSE(camera.gameObject().activeSelf()) << "the replaced camera is switched off";

  links.setRoomCamera(&camera);
  auto& other = w.world.Spawn("other_menu");
  // The main menu keeps its camera while another menu is current; only the link answers null. That
  // is what stops the character's gaze from following the pointer under other screens.
  Plex2UI::set_currentMenu(&other);
  EXPECT_EQ(menu->roomCamera(), &camera);
  EXPECT_EQ(links.roomCamera(), nullptr) << "another menu is current";
}

TEST(MenuRoomLinks, TheMenuSceneHoldsTheWeaponsRoomAndAStandPerSet) {
  InstallArsenalHubLinks();
  testing::MenuWorld w;
  w.Load("MainMenu");
  ASSERT_TRUE(WeaponsRoom::Instance);
  EXPECT_EQ(WeaponsRoom::Instance->transform().parent()->gameObject().name(), "MenuRoom");
  std::vector<int> sets;
  for (const MenuWeaponStand* stand : MenuWeaponStand::Stands) sets.push_back(stand->_setNumber);
  // The comparison covers order as well as content: the stands have to be listed as sets 0, 1 and
  // 2.
  EXPECT_EQ(sets, (std::vector<int>{0, 1, 2}));
  // A screen's camera is put before the room's model, looking at it.
  auto& camera = w.world.Spawn("screenCam").AddComponent<engine::Camera>();
  WeaponsRoom::PlaceCamera(&camera);
  const engine::Vector3 view =
      camera.worldToCameraMatrix().MultiplyPoint3x4(WeaponsRoom::Instance->transform().position());
  // View space looks along negative z, so a model straight ahead at kViewDistance has z =
  // -kViewDistance, and x = 0 means it is centred sideways.
  EXPECT_NEAR(view.z, -WeaponsRoom::kViewDistance, 1e-4f) << "in front of the camera";
  EXPECT_NEAR(view.x, 0, 1e-4f);
}

TEST(MenuRoomLinks, TheInventoryHubAndTheCharacterPreviewAreBuiltTabs) {
  InstallArsenalHubLinks();
  testing::MenuWorld w;
  w.Load("MainMenu");
  Plex2Menu* shell = Plex2Menu::instance();
  ASSERT_NE(shell, nullptr);
  auto* preview = shell->OpenTab<CharacterPreviewRoom>(CharacterPreviewRoom::kName, true);
  ASSERT_NE(preview, nullptr);
  w.Frames(2);
  MainMenu* menu = MainMenu::meinMenu();
  EXPECT_EQ(menu->roomCamera(), preview->_characterCamera.get());
  const engine::Vector3 view = preview->_characterCamera->worldToCameraMatrix().MultiplyPoint3x4(
      menu->roomCharacter->transform().position());
  // Only the sign is checked here: a negative z in view space lies ahead of the camera.
  EXPECT_LT(view.z, 0) << "the character is before the tab's camera";
  Plex2UI::CloseAllDialogs();  // the offers the menu opens by itself
  w.Frames(1);
  // OnEnable switched team0 on, so this click must also switch it off through the shared group.
  ASSERT_TRUE(w.Click("team1"));
  EXPECT_TRUE(preview->_teamColorPreviewToggles[1]->value());
  EXPECT_FALSE(preview->_teamColorPreviewToggles[0]->value());

  auto* hub = shell->OpenTab<InvMenu>(InvMenu::kName, true);
  ASSERT_NE(hub, nullptr);
  w.Frames(2);
  // Closing the preview passes a null camera and opening the hub passes its own. The null has to
  // come first, or the room would be left without a camera.
  EXPECT_EQ(menu->roomCamera(), hub->camera.get());
  ASSERT_TRUE(w.Click("arsenal"));
  w.Frames(2);
  // The button opens the tab by the name "Arsenal_menu", while the screen's object carries another
  // name, so it is looked up in the shell.
  engine::SceneObject* arsenal = engine::ui::testing::FindByName(shell->gameObject(), "ARSENAL_ZR");
  ASSERT_NE(arsenal, nullptr);
  EXPECT_TRUE(arsenal->activeSelf()) << "the weapons screen is open";
  EXPECT_FALSE(hub->gameObject().activeSelf());
}

TEST(MenuRoomLinks, TheMenuModelGetsOneLookAtBehaviour) {
  InstallArsenalHubLinks();
  engine::testing::World world;
  auto& model = world.Spawn("model");
  InventoryScript::links().addMenuPlayerFolow(model);
  // The repeat is deliberate: a second call on the same model must add nothing.
  InventoryScript::links().addMenuPlayerFolow(model);
  EXPECT_EQ(model.GetComponents<MenuPlayerFolow>().size(), 1u);
  // The same link also adds the idle script, and that too must be there just once.
  EXPECT_EQ(model.GetComponents<MenuCharScript>().size(), 1u);
}

}  // namespace
}  // namespace vexel
