/*
 * Sends a squad cell its two messages by name and checks the results: the profile tab opens with
 * the cell's player id, and a kick without a panel above only logs a warning.
 */
#include "game/ui/play/SquadItem.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/ui/frame/FrameTesting.h"

namespace vexel::chat {
namespace {

// Stands in for the profile screen and records each requested id; a value that is not an integer
// is recorded as -1, which would fail the comparison.
struct ProfileProbe : engine::Behaviour {
  std::vector<int> asked;
  void OpenOtherProfile(const engine::Value& id) { asked.push_back(static_cast<int>(id.AsInteger().value_or(-1))); }
  ENGINE_MESSAGES_INLINE(ProfileProbe, OpenOtherProfile)
};

TEST(SquadItem, ItsNameOpensTheProfileTabAndItsKickNeedsAPanelAbove) {
  vexel::testing::FrameWorld frame;
  engine::SceneObject& tab = frame.Object("other_profileZR");  // the menu's tab, its screen a probe here
  auto& profile = tab.AddComponent<ProfileProbe>();
  auto& cell = frame.world.Spawn("cell").AddComponent<SquadItem>();
  cell.playerId = 4242;

  cell.gameObject().SendMessage("OnLabelClick");
  EXPECT_TRUE(tab.activeInHierarchy());
  EXPECT_EQ(profile.asked, (std::vector<int>{4242}));

  engine::LogCapture log;
  cell.gameObject().SendMessage("Kick");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no squad panel above the cell"));
}

}  // namespace
}  // namespace vexel::chat
