/*
 * Follows the invitation dialog from opening to click and reopening, with both platform links
 * replaced by local functions that count the requests and record the invited uids.
 */
#include "game/social/friends/InviteDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/social/friends/InviteOnlineDialog.h"

namespace vexel {
namespace {

TEST(InviteDialog, ListsTheInvitableFriendsNumberedWithoutMarkupAndInvitesOnAClick) {
  engine::testing::World world;
  std::vector<std::string> invited;
  int asked = 0;
  std::vector<FriendRecord> friends;
  // Five more than kMaxRows, so the row at index 299 must be the last one.
  for (int i = 0; i < 305; ++i) {
    FriendRecord f;
    f.uid = "u" + std::to_string(i);
    f.name = "Friend" + std::to_string(i);
    friends.push_back(f);
  }
  friends[0].name = "[ff0000]Red[-] [b]one[/b]";
  // The links are shared by the whole process and the replacements capture locals, so the former
  // ones are put back at the end.
  InviteDialog::Links saved = InviteDialog::links();
  InviteDialog::links() = {[&](std::function<void(const std::vector<FriendRecord>&)> cb) {
                             ++asked;
                             // Answers within the call, so the rows exist as soon as SetActive
                             // returns.
                             cb(friends);
                           },
                           [&](const std::string& uid) { invited.push_back(uid); }};
  engine::SceneObject& object = world.Spawn("dialog_invite");
  // Inactive while Fill adds the component, so the first OnEnable comes with SetActive(true) and
  // `asked` is exactly 1.
  object.SetActive(false);
  InviteDialog& dialog = InviteDialog::Fill(object);
  object.SetActive(true);
  EXPECT_EQ(asked, 1);
  std::vector<InviteItem*> rows = dialog.Rows();
  ASSERT_EQ(rows.size(), InviteDialog::kMaxRows);
  EXPECT_EQ(rows[0]->title->text(), "1. Red one");
  EXPECT_EQ(rows[299]->title->text(), "300. Friend299");
  EXPECT_EQ(rows[299]->uid, "u299");
  EXPECT_FALSE(rows[1]->mode->activeSelf());
  rows[1]->button->onClick.Execute();
  EXPECT_TRUE(rows[1]->mode->activeSelf());
  EXPECT_EQ(invited, std::vector<std::string>{"u1"});

  // Shown again it asks again and starts afresh; no answer lists nobody.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(dialog.Rows()[1]->mode->activeSelf());
  dialog.OnFriends(std::nullopt);
  EXPECT_TRUE(dialog.Rows().empty());
  InviteDialog::links() = saved;
}

}  // namespace
}  // namespace vexel
