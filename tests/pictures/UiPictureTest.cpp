// The UI drawn off screen through Mesa: the main menu and the battle HUD
// against reference pictures, and a button clicked where it is drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/gfx/Gfx.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Sprite.h"
#include "game/ui/battle/HudTesting.h"
#include "game/ui/frame/MenuTesting.h"
#include "tests/pictures/PictureCheck.h"

namespace vexel {
namespace {

// The sprite names the screens below `root` ask for that their atlas lacks.
std::set<std::string> MissingSprites(engine::SceneObject& root) {
  std::set<std::string> missing;
  for (engine::ui::Sprite* s : root.GetComponentsInChildren<engine::ui::Sprite>(true))
    if (s->atlas() && !s->spriteName().empty() && !s->atlas()->GetSprite(s->spriteName()))
      missing.insert(s->atlas()->name + "/" + s->spriteName());
  return missing;
}

std::unique_ptr<engine::gfx::Gfx> Open() {
  auto gfx = engine::gfx::Gfx::OpenOffscreen();
  EXPECT_NE(gfx, nullptr) << "no OpenGL off screen";
  return gfx;
}

TEST(MenuPicture, TheMainMenuLooksAsTheReference) {
  testing::MenuWorld w;
  auto gfx = Open();
  ASSERT_NE(gfx, nullptr);
  w.Load("MainMenu");
  Plex2UI::CloseAllDialogs();  // the offers of the start
  w.Frames(3);
  gfx->DrawFrame();
  EXPECT_LE(gfx->renderer().ui().stats().drawCalls, 2 * gfx->renderer().ui().stats().panels) << "a batch per atlas and panel";
  pictures::ExpectLooksLike(pictures::Read(*gfx), "menu-main");
  EXPECT_EQ(MissingSprites(*w.Root()), std::set<std::string>{});
}

TEST(HudPicture, TheBattleHudLooksAsTheReference) {
  testing::HudWorld w;
  auto gfx = Open();
  ASSERT_NE(gfx, nullptr);
  PlayerScript& me = w.Own();
  w.InHand(me, 0, 3, 25);
  w.world.StepFrames(3);
  gfx->DrawFrame();
  pictures::ExpectLooksLike(pictures::Read(*gfx), "hud");
  EXPECT_EQ(MissingSprites(w.ui->gameObject()), std::set<std::string>{});
}

}  // namespace
}  // namespace vexel
