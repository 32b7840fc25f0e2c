/*
 * Runs the character preview tab against recording hooks in place of the real main menu. The
 * fixture notes each camera and each outfit the tab hands out, and assembles the tab by hand
 * instead of through Build. The test then opens the tab, shows a skin, switches team, drags and
 * closes it, checking after each step what was recorded.
 */
#include "game/ui/arsenal/hub/CharacterPreviewRoom.h"

#include <gtest/gtest.h>

#include "engine/ui/EventListener.h"
#include "game/ui/arsenal/cells/CellTesting.h"
#include "game/ui/arsenal/hub/MenuRoomLinks.h"

namespace vexel {
namespace {

struct Preview : ::testing::Test {
  testing::CellWorld w;
  // One call of applyDress; the defaulted equality lets the test compare a whole call at once.
  struct Dressed {
    int skin;
    std::vector<int> clothes;
    int team;
    bool operator==(const Dressed&) const = default;
  };
  std::vector<Dressed> dressed;
  std::vector<engine::Camera*> cameras;
  engine::Transform* character = nullptr;
  engine::SceneObject* tab = nullptr;
  CharacterPreviewRoom* room = nullptr;

  Preview() {
    character = &w.world.Spawn("character").transform();
    // The hooks go in before the tab is activated, because OnEnable already calls them. The last
    // two entries stay empty, as the preview does not use them.
    MenuRoomLinks::links() = {[this](engine::Camera* c) { cameras.push_back(c); }, [this] { return character; },
                              [this](int skin, const std::vector<int>& clothes, int team) {
                                dressed.push_back({skin, clothes, team});
                              },
                              nullptr, nullptr};
    w.gps->playerSkin = 1;
    // The tab starts hidden so that its parts can be assigned before OnEnable looks for them.
    tab = &w.Hidden("CharacterPreviewRoom");
    room = &tab->AddComponent<CharacterPreviewRoom>();
    room->_characterCamera = &w.world.Spawn("camera").AddComponent<engine::Camera>();
    room->_dragObj = &w.ui.Box(*tab, "drag", 0, 0, 100, 100, 5).gameObject();
    for (size_t k = 0; k < 2; ++k) {
      auto& t = w.ui.Box(*tab, "team" + std::to_string(k), 200 + 60 * float(k), 0, 40, 40, 5)
                    .gameObject()
                    .AddComponent<engine::ui::Toggle>();
      t.group = 3;
      room->_teamColorPreviewToggles[k] = &t;
    }
  }
  // The table is static and outlives the fixture, while its lambdas capture this fixture, so they
  // are dropped here.
  ~Preview() override { MenuRoomLinks::links() = {}; }
  float Yaw() const { return character->rotation().eulerAngles().y; }
};

TEST_F(Preview, ShowsTheSkinInEitherTeamAndRestoresThePlayersLookOnHide) {
  tab->SetActive(true);
  w.world.Step();
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(cameras[0], room->_characterCamera.get());
  EXPECT_FLOAT_EQ(room->_newCharacterRotation, -20.0f);
  const std::vector<int> clothes = w.gps->playerClothes();
  // Forgets whatever opening the tab dressed, so the next comparison sees the call from ShowSkin
  // alone.
  dressed.clear();
  room->ShowSkin(2);
  EXPECT_EQ(dressed, (std::vector<Dressed>{{2, clothes, 0}}));

  w.Click("team1");
  EXPECT_EQ(dressed.back(), (Dressed{2, clothes, 1}));
  const size_t count = dressed.size();
  room->_teamColorPreviewToggles[0]->Set(false, true);  // switched off: nothing
  EXPECT_EQ(dressed.size(), count);

  // A frame of 0.02 s dragging 100 units right turns the target by -20 degrees.
  engine::ui::EventListener::Get(*room->_dragObj).onDrag(room->_dragObj.get(), {100, 0});
  // Starting from -20: -20 + 0.02 * 100 * -10 = -40.
  EXPECT_NEAR(room->_newCharacterRotation, -40.0f, 1e-3);

  room->ShowSkin(999);  // outside the catalogue: logged, nothing changes
  EXPECT_EQ(room->_skinId, 2);

  tab->SetActive(false);
  EXPECT_EQ(cameras.back(), nullptr);
  // Skin 2 was last shown in team 1, yet closing dresses the player's own skin 1 in team 0.
  EXPECT_EQ(dressed.back(), (Dressed{1, clothes, 0}));
  // eulerAngles reports -20 as 340. Reaching it without another frame shows that closing sets the
  // yaw instead of easing it.
  EXPECT_NEAR(Yaw(), 340.0f, 1e-3);
}

}  // namespace
}  // namespace vexel
