#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "game/data/InventoryScript.h"
#include "game/ui/arsenal/hub/ArsenalHubInstall.h"
#include "game/ui/arsenal/hub/MenuPlayerFolow.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"
#include "game/ui/frame/MenuTesting.h"

namespace vexel {
namespace {

TEST(MenuRoomLinks, ReachTheMainMenusRoomOnlyWhileItIsShown) {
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
  Plex2UI::set_currentMenu(&other);
  EXPECT_EQ(menu->roomCamera(), &camera);
  EXPECT_EQ(links.roomCamera(), nullptr) << "another menu is current";
}

TEST(MenuRoomLinks, TheMenuModelGetsOneLookAtBehaviour) {
  InstallArsenalHubLinks();
  engine::testing::World world;
  auto& model = world.Spawn("model");
  InventoryScript::links().addMenuPlayerFolow(model);
  InventoryScript::links().addMenuPlayerFolow(model);
  EXPECT_EQ(model.GetComponents<MenuPlayerFolow>().size(), 1u);
}

}  // namespace
}  // namespace vexel
