#include "game/social/friends/FriendsMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/ProfileTesting.h"

namespace vexel::testing {
namespace {

FriendRecord Friend(int id, std::string name, int kind, bool online = false) {
  FriendRecord f;
  f.id = id;
  f.name = std::move(name);
  f.friendType = kind;
  f.chatOnline = online;
  return f;
}

class FriendsTab : public ProfileFixture {
 protected:
  ObjectsHolderScript* root = nullptr;
  FriendsMenu* menu = nullptr;
  FriendsTab() {
    root = &world.Spawn("app root").AddComponent<ObjectsHolderScript>();
    Vexel::OH = root;
    Frame();  // the root makes its list when it starts
    root->friends.emplace();
    menu = &FriendsMenu::Fill(world.Spawn("Friends_menuZR"));
    Localize::Reset();
  }
  ~FriendsTab() override { Localize::Reset(); }
  std::vector<FriendRecord>& friends() { return *root->friends; }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& row : menu->rows())
      if (row) out.push_back(row->name());
    return out;
  }
};

TEST(FriendsMenu, FriendCodesAreHexadecimalIdsInTheIdRange) {
  struct Case {
    const char* text;
    std::optional<int32_t> id;
  } cases[] = {{"1A", 26},        {"1a", 26},          {"7FFFFFFF", 2147483647}, {"80000000", std::nullopt},
               {"FFFFFFFFF", std::nullopt}, {"G1", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt},
               {"1A ", std::nullopt}, {"-1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(FriendsMenu::ParseFriendCode(c.text), c.id) << c.text;
  EXPECT_EQ(FriendsMenu::FriendCode(26), "1A");
  EXPECT_EQ(FriendsMenu::FriendCode(1001), "3E9");
}

TEST_F(FriendsTab, ListsCountsAndTheRequestsCaption) {
  Localize::ui_friendsinvite = "Invites";
  friends() = {Friend(1, "[ff0000]Zed", 1), Friend(2, "Amy", 1, true), Friend(3, "r1", 0), Friend(4, "r2", 0),
               Friend(5, "", 0), Friend(6, "r3", 0), Friend(7, "gone", 2)};
  menu->SelectList(0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"friend2", "friend1"}));  // online first
  EXPECT_EQ(menu->_requestsLabel->text(), "Invites");  // only the shown list is counted
  menu->SelectList(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"friend3", "friend4", "friend6"}));
  EXPECT_EQ(menu->_requestsLabel->text(), "Invites (3)");
  EXPECT_FALSE(menu->emtyRequesListTextObj->activeSelf());
  // The 301st entry is never walked.
  friends().clear();
  for (int i = 0; i < 301; ++i) friends().push_back(Friend(100 + i, "f", 1, true));
  menu->SelectList(0);
  EXPECT_EQ(menu->rows().size(), 300u);
  EXPECT_EQ(FriendsMenu::CountOnline(friends()), 300);
}

TEST_F(FriendsTab, ChatCommandsWithoutANumericIdChangeNothing) {
  engine::LogCapture log;
  menu->InternFriendRecord("12x", "Eve", 1, "1;2");
  menu->InternFriendRecord("", "Eve", 1, "1;2");
  EXPECT_TRUE(friends().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped"));
  menu->InternFriendRecord("42", "Eve", 0, "1;2");
  ASSERT_EQ(friends().size(), 1u);
  EXPECT_EQ(friends()[0].id, 42);
  menu->InternFriendRecord("42", "Eve", 1, "3;4");
  EXPECT_EQ(friends()[0].friendType, 1);
  EXPECT_EQ(friends()[0].curchar, "3;4");
  menu->DeleteFriendRecord("42");
  EXPECT_EQ(friends()[0].friendType, 2);
}

TEST_F(FriendsTab, AKindChangeIsPutBackWhenTheRequestFails) {
  friends() = {Friend(42, "Eve", 0)};
  backend.AnswerWith("1");
  menu->SetType(friends()[0], 1);
  Settle();
  EXPECT_EQ(LastForm().at("oid"), "42");
  EXPECT_EQ(LastForm().at("type"), "1");
  EXPECT_EQ(friends()[0].friendType, 1);
  backend.AnswerWith("missing", 404);
  menu->SetType(friends()[0], 2);
  EXPECT_EQ(friends()[0].friendType, 2);  // shown at once
  Settle();
  EXPECT_EQ(friends()[0].friendType, 1);
  // The answer 3 adds an entry that no list shows.
  backend.AnswerWith("3");
  menu->SetType(friends()[0], 2);
  Settle();
  ASSERT_EQ(friends().size(), 2u);
  EXPECT_EQ(friends()[1].friendType, 3);
}

}  // namespace
}  // namespace vexel::testing
