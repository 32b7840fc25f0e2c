#include "game/social/chat/SquadItem.h"

#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "game/ui/frame/FrameTesting.h"

namespace vexel::chat {
namespace {

struct PanelProbe : SquadPanelCells {
  std::vector<int> clicked;
  void ChildClick(SquadItem& cell) override { clicked.push_back(cell.playerId); }
};

struct ProfileProbe : engine::Behaviour {
  std::vector<int> asked;
  void OpenOtherProfile(const engine::Value& id) { asked.push_back(static_cast<int>(id.AsInteger().value_or(-1))); }
  ENGINE_MESSAGES_INLINE(ProfileProbe, OpenOtherProfile)
};

TEST(SquadItem, HandsTheCellToItsPanelAndOpensTheProfileTab) {
  vexel::testing::FrameWorld frame;
  engine::SceneObject& tab = frame.Object("other_profileZR");  // the menu's tab, its screen a probe here
  auto& profile = tab.AddComponent<ProfileProbe>();

  engine::SceneObject& panelObject = frame.world.Spawn("squadPanel");
  auto& panel = panelObject.AddComponent<PanelProbe>();
  engine::SceneObject& cellObject = frame.world.Spawn("cell");
  cellObject.transform().SetParent(&panelObject.transform(), false);
  auto& cell = cellObject.AddComponent<SquadItem>();
  cell.playerId = 4242;

  cell.gameObject().SendMessage("Kick");
  EXPECT_EQ(panel.clicked, (std::vector<int>{4242}));
  cell.gameObject().SendMessage("OnLabelClick");
  EXPECT_TRUE(tab.activeInHierarchy());
  EXPECT_EQ(profile.asked, (std::vector<int>{4242}));

  cellObject.transform().SetParent(nullptr, false);  // no panel above: logged, nothing else
  cell.Kick();
  EXPECT_EQ(panel.clicked.size(), 1u);
}

}  // namespace
}  // namespace vexel::chat
