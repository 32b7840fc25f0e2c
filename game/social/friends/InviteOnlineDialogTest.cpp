// The squad invitation dialog with scripted friends, clan mates, squad
// channel and squad: which rows are listed and in what order, the selection
// of four, the squad limit, and a squad made before the invitations.
#include "game/social/friends/InviteOnlineDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"

namespace vexel {
namespace {

FriendRecord Player(int id, std::string name, bool online, int kind = 1, bool inRoom = false) {
  FriendRecord f;
  f.id = id;
  f.name = std::move(name);
  f.set_online(online);
  f.friendType = kind;
  f.play = inRoom;
  return f;
}

struct Invitations : ::testing::Test {
  engine::ui::testing::UIWorld ui;
  InviteOnlineDialog* dialog = nullptr;
  std::vector<FriendRecord> friends, mates;
  std::vector<std::string> channel, log;
  std::optional<std::string> code;
  int limit = 5;

  void SetUp() override {
    Localize::Reset();
    LocalizeUtils::load("key;text\nui_getinviteerrorcount;at most {0}\n");
    engine::SceneObject& o = engine::ui::Tools::AddChild(ui.rootObject(), "dialog_squadZR");
    o.SetActive(false);
    dialog = &InviteOnlineDialog::Fill(o);
    auto& l = dialog->links;
    l.friends = [this] { return friends; };
    l.clanMates = [this] { return mates; };
    l.refreshClan = [this](std::function<void()> loaded) {
      log.push_back("clan refresh");
      loaded();
    };
    l.squadChannel = [this] { return channel; };
    l.squadLimit = [this] { return limit; };
    l.squadCode = [this] { return code; };
    l.joinSquad = [this](const std::string& c, bool master) { log.push_back("join " + c + (master ? " master" : "")); };
    l.inviteUser = [this](const std::string& id, const std::string& c) { log.push_back("invite " + id + " " + c); };
    l.messageBox = [this](const std::string& text) { log.push_back("message " + text); };
    l.ownId = [] { return 100; };
    l.random = [] { return 26 * 26 + 2; };  // "QQQQWQE"
  }
  void TearDown() override { Localize::Reset(); }
  // The shown rows' titles in their grid order (by height).
  std::vector<std::string> Rows() {
    std::vector<std::pair<float, std::string>> rows;
    for (const auto& [id, row] : dialog->pool())
      if (row && row->gameObject().activeSelf())
        rows.emplace_back(-row->transform().localPosition().y, row->title->text());
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> out;
    for (auto& [y, t] : rows) out.push_back(t);
    return out;
  }
  InviteItem& Row(int id) { return *dialog->pool().at(id); }
  void Open() {
    dialog->Open(0);
    ui.world.Step();
  }
};

TEST_F(Invitations, ListsOnlineFriendsFirstByNameAndHidesWhoCannotBeInvited) {
  friends = {Player(1, "anna", true), Player(2, "zoe", true), Player(3, "mike", false), Player(4, "asked", true, 0),
             Player(100, "me", true), Player(5, "[ff0000]red[-]", false), Player(6, "busy", true, 1, true)};
  Open();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1. zoe", "2. busy", "3. anna", "4. mike", "5. red"}));
  EXPECT_EQ(Row(2).title->color(), engine::Color(0, 1, 0, 1));  // free and online
  EXPECT_EQ(Row(6).title->color(), engine::Color(1, 1, 1, 1));  // in a room
  EXPECT_EQ(dialog->_createSquadOrInviteLabel->text(), "ui_competwithsquad");

  // Who is in the squad channel with someone else is already in the squad.
  channel = {"100", "2"};
  dialog->Invalidate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"2. busy", "3. anna", "4. mike", "5. red"}));
  channel = {"2"};
  dialog->Invalidate();
  EXPECT_EQ(Rows().size(), 5u);

  // The clan tab lists the clan's members, pooled rows reused by id.
  mates = {Player(2, "zoe", true, 0), Player(7, "clanmate", false, 0)};
  InviteItem* zoe = &Row(2);
  dialog->tabs[1]->GetComponent<engine::ui::Toggle>()->set_value(true);
  EXPECT_EQ(dialog->currentTab(), 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1. zoe", "2. clanmate"}));
  EXPECT_EQ(&Row(2), zoe);
  EXPECT_NE(std::find(log.begin(), log.end(), "clan refresh"), log.end());
}

TEST_F(Invitations, FourAreTickedAtMostAndTheSquadLimitComesFirst) {
  for (int id = 1; id <= 5; ++id) friends.push_back(Player(id, "p" + std::to_string(id), true));
  Open();
  // The row's click through the UI camera ticks it.
  Row(1).gameObject().set_name("first");
  ASSERT_TRUE(ui.ClickObject("first"));
  EXPECT_TRUE(Row(1).toggle->value());
  EXPECT_TRUE(Row(1).mode->activeSelf());
  for (int id = 2; id <= 5; ++id) dialog->onItemClick(Row(id));
  EXPECT_FALSE(Row(1).toggle->value());  // the fifth unticks the first
  ASSERT_EQ(dialog->selected().size(), 4u);
  EXPECT_EQ(dialog->GetSelectedItemsIds(), (std::vector<std::string>{"2", "3", "4", "5", "100"}));
  dialog->onItemClick(Row(5));  // and a second click unticks
  EXPECT_EQ(dialog->selected().size(), 3u);
  dialog->onItemClick(Row(5));

  struct Case {
    int limit;
    bool sent;
  } cases[] = {{3, false}, {4, false}, {0, true}};  // 0 counts as 5
  for (const Case& c : cases) {
    log.clear();
    limit = c.limit;
    dialog->onInviteButtonClick();
    EXPECT_EQ(!log.empty() && log[0].starts_with("join"), c.sent) << c.limit;
    if (!c.sent) {
      EXPECT_EQ(log, (std::vector<std::string>{"message at most " + std::to_string(c.limit)})) << c.limit;
    }
  }
  // No squad yet: one is made with a fresh code, as master, before the invitations go.
  EXPECT_EQ(log, (std::vector<std::string>{"join QQQQWQE master", "invite 2 QQQQWQE", "invite 3 QQQQWQE",
                                           "invite 4 QQQQWQE", "invite 5 QQQQWQE"}));
  EXPECT_FALSE(dialog->gameObject().activeSelf());

  // In a squad its code is used.
  log.clear();
  code = "ZXCVBNM";
  Open();
  EXPECT_EQ(dialog->_createSquadOrInviteLabel->text(), "ui_invite");
  log.clear();
  dialog->OnOnvite();
  EXPECT_EQ(log.front(), "invite 2 ZXCVBNM");
}

}  // namespace
}  // namespace vexel
