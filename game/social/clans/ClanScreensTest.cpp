/*
 * Exercises the clan screens, from their static helpers up to whole pages built in a test world.
 * The helpers (war schedule, win share, rights, last-seen texts, offered roles, join controls) run
 * over tables of cases. The page tests fill a screen on a spawned object, set a role or clan on it
 * or on the profile, feed it a list or a back-end answer, and read labels, colours and active
 * flags back. Toggles start with a world step, so the tests that set one step first. Localize,
 * MenuHooks and the OnlineManager links outlive a test, so the tests that change them restore
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/Clans.h"
#include "game/data/DataTesting.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/clans/ClanMemberItem.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanRequestItem.h"
#include "game/social/clans/ClanTexts.h"
#include "game/social/clans/EditClanMemberDialog.h"
#include "game/social/clans/MemberTab.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/RequestTab.h"
#include "game/social/clans/UIClanMemberPopup.h"
#include "game/social/clans/UpgradeClanDialog.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel {
namespace {

using data::ClanMember;
using data::ClanRole;

// Builds a member whose name follows from its id: id 20 becomes "m20". The request tests find a
// row by that label text, so the naming here and the lookup there must change together.
std::shared_ptr<ClanMember> Member(int id, ClanRole role, std::string entry = "", int battles = 0, int index = 0) {
  auto m = std::make_shared<ClanMember>();
  m->id = id;
  m->name = "m" + std::to_string(id);
  m->role = role;
  m->EntryDate = std::move(entry);
  m->BattlesCount = battles;
  m->index = index;
  return m;
}

// Wars start every 360 minutes from midnight and last 30, alternating teamsBlitz and bomb. While a
// war runs, remaining counts the seconds to its end and mode is its own; between wars both
// describe the next one. At 0:40 the next start is 6:00, so remaining is 5 h 20 min, or 19200
// seconds, and the mode is bomb. The end is exclusive: at 6:30 sharp the war is over.
TEST(ClanMenu, ClanWarScheduleOverAFixedServerClock) {
  using namespace std::chrono;
  // A fixed date keeps the cases independent of the real clock; each case adds its offset to this
  // midnight.
  const sys_days day = 2026y / December / 28;
  struct Case {
    seconds at;
    bool running;
    int64_t remaining;
    GameType mode;
  } cases[] = {
      {minutes(10), true, 20 * 60, GameType::teamsBlitz},
      {minutes(40), false, (5 * 60 + 20) * 60, GameType::bomb},
      {hours(6) + minutes(5), true, 25 * 60, GameType::bomb},
      {hours(6) + minutes(30), false, 6 * 3600 - 30 * 60, GameType::teamsBlitz},
      {seconds(0), true, 30 * 60, GameType::teamsBlitz},
      {hours(23) + minutes(59), false, 60, GameType::teamsBlitz},  // the next war comes with the new day
  };
  for (const Case& c : cases) {
    const ClanMenu::ClanWar war = ClanMenu::IsClanWar(day + c.at, 360, 30);
    EXPECT_EQ(war.running, c.running) << c.at.count();
    EXPECT_EQ(war.remaining, c.remaining) << c.at.count();
    EXPECT_EQ(war.mode, c.mode) << c.at.count();
  }
  engine::LogCapture log;
  // A period of 0 must give no running war and a logged error, since no slot of the day can be
  // worked out from it.
  EXPECT_FALSE(ClanMenu::IsClanWar(day, 0, 30).running);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no length"));
}

TEST(ClanMenu, StatisticsOfTheChosenClanWarTypeAndTheHeaderDates) {
  struct Share {
    int wins, loses;
    float share;
    const char* text;
  } shares[] = {{0, 0, 1.0f, "100%"}, {1, 3, 0.25f, "25%"}, {1, 7, 0.125f, "12%"}, {3, 5, 0.375f, "38%"}};
  for (const Share& c : shares) {
    EXPECT_EQ(ClanMenu::WinShare(c.wins, c.loses).first, c.share) << c.wins << "/" << c.loses;
    EXPECT_EQ(ClanMenu::WinShare(c.wins, c.loses).second, c.text) << c.wins << "/" << c.loses;
  }
  // Only the back end's year-first form with a time is turned into a date; text already in the
  // shown form, or empty text, gives an empty string.
  EXPECT_EQ(ClanMenu::CreationDateText("2025-03-07 10:00:00"), "07.03.2025");
  EXPECT_EQ(ClanMenu::CreationDateText("07.03.2025"), "");
  EXPECT_EQ(ClanMenu::CreationDateText(""), "");

  Localize::Reset();
  // The first line names the columns, and each further line gives a key and its English text with
  // {0} as the slot for the number. The short texts let the checks below tell the labels apart.
  LocalizeUtils::load("key;en\nui_claninforating;R{0}\nui_claninfowins;W{0}\nui_claninfoloses;L{0}\n"
                      "ui_clantopplace;top\nui_clanwarsplayed;{0} wars\nui_creationdate;since {0}\n");
  engine::testing::World world;
  engine::SceneObject& tab = world.Spawn("otherclan_menuNEW");
  // The tab stays inactive while it is filled and drawn, so the first Invalidate is checked before
  // the toggles have started.
  tab.SetActive(false);
  ClanMenu& screen = ClanMenu::Fill<ClanMenu>(tab);
  auto clan = std::make_shared<data::ClanInfo>();
  clan->CreationDate = "2024-12-31 00:00:00";
  // The keys are the two clan-war kinds, 9 for the first toggle and 19 for the second. As the
  // checks below show, the values are rating, place, wins and losses in that order.
  clan->StatisticByGT[9] = {0, 0, 0, 0};
  clan->StatisticByGT[19] = {1200, 0, 3, 1};
  screen._info = clan;
  screen.Invalidate();
  EXPECT_EQ(screen.rating->text(), "R0");
  EXPECT_EQ(screen.topPlace->text(), "");  // no rating, no place
  EXPECT_EQ(screen.winPercentLabel->text(), "100%");
  // The count of wars adds up both kinds, 0 + 0 + 3 + 1, although the other labels show only the
  // chosen kind, which is still the empty one.
  EXPECT_EQ(screen._clanWarsCountLabel->text(), "4 wars");
  EXPECT_EQ(screen._creationDateLabel->text(), "since 31.12.2024");
  tab.SetActive(true);
  world.Step();  // the toggles start
  // Turning on the second toggle redraws the header from key 19 without another Invalidate call.
  // Three wins out of four wars give 75% and a bar filled to 0.75.
  screen._statisticToggles[1]->set_value(true);
  EXPECT_EQ(screen.rating->text(), "R1200");
  EXPECT_EQ(screen.wins->text(), "W3");
  EXPECT_EQ(screen.loses->text(), "L1");
  EXPECT_EQ(screen.topPlace->text(), "top 1");  // place 0 of the back end is the first
  EXPECT_EQ(screen.winPercentLabel->text(), "75%");
  EXPECT_FLOAT_EQ(screen.winPercentForeSprite->fillAmount(), 0.75f);
  Localize::Reset();
}

TEST(MyClanMenu, TheLeadersButtonsAndTheFiltersFollowTheRoleAndTheClan) {
  vexel::testing::Profile p;
  p.gps->playerId = 7;
  // Two prices mean that levels 0 and 1 can be upgraded and level 2 is the last, which the admin's
  // case relies on.
  p.gps->clanConfig.clanUpgrades = {100, 200};
  engine::SceneObject& tab = p.world.Spawn("myclan_menu");
  tab.SetActive(false);
  MyClanMenu& screen = ClanMenu::Fill<MyClanMenu>(tab);
  struct Case {
    ClanRole role;
    bool owner;
    int clanType, level;
    bool settings, upgrade, requests, war;
  } cases[] = {
      {ClanRole::def, false, 0, 0, false, false, false, false},
      {ClanRole::old, false, 0, 0, false, false, false, true},
      {ClanRole::officer, false, 0, 0, false, true, true, true},
      {ClanRole::officer, false, 1, 0, false, true, false, true},  // an open clan has no requests
      {ClanRole::admin, false, 0, 2, true, false, true, true},     // no upgrade past the last level
      {ClanRole::def, true, 0, 1, true, true, true, false},        // the owner, whatever role is sent
  };
  // Ownership is taken from the clan's owner id, not from the role sent, so an owner sent as def
  // still gets settings, upgrade and requests. The war button goes by the sent role alone, which
  // is why the same owner does not get it.
  for (const Case& c : cases) {
    auto clan = std::make_shared<data::ClanInfo>();
    clan->members = {Member(7, c.role)};
    clan->owner = c.owner ? 7 : 1;
    clan->clanType = c.clanType;
    clan->level = c.level;
    screen._info = clan;
    screen.Invalidate();
    // Called by hand so that the war button and its blocking label are brought up to date without
    // waiting for a timer; exactly one of the two must show.
    screen.ClanWarTick();
    const int role = static_cast<int>(c.role);
    EXPECT_EQ(screen.settingsButton->activeSelf(), c.settings) << role << " " << c.owner;
    EXPECT_EQ(screen.upgradeButton->activeSelf(), c.upgrade) << role << " " << c.owner;
    EXPECT_EQ(screen.requestsFilter->activeSelf(), c.requests) << role << " " << c.owner;
    EXPECT_EQ(screen.clanWarBtn->activeSelf(), c.war) << role << " " << c.owner;
    EXPECT_EQ(screen.blockClanWarLabel->activeSelf(), !c.war) << role << " " << c.owner;
  }

  // The filters show one page each; the screen opens on the members.
  tab.SetActive(true);
  p.world.Step();
  // Choosing a filter must both show its page and hide the one before it.
  screen.filters[1]->set_value(true);
  EXPECT_TRUE(screen.tabs[1]->activeSelf());
  EXPECT_FALSE(screen.tabs[0]->activeSelf());
  // Hiding and showing the screen drops the player's choice: the members page returns, and the
  // toggle of the page left behind must go off with it, or filter and page would disagree.
  tab.SetActive(false);
  tab.SetActive(true);
  EXPECT_TRUE(screen.tabs[0]->activeSelf());
  EXPECT_FALSE(screen.tabs[1]->activeSelf());
  EXPECT_FALSE(screen.filters[1]->value());
}

// Rows sort by role from the highest down, then by the later entry date, then by more battles.
// Officers 2 and 4 are split by date; members 6 and 5 share role and date, and 7 battles put 6
// before 5.
TEST(MemberTab, OrderAndTheOwnerShownAsOwner) {
  engine::testing::World world;
  auto& tab = world.Spawn("members").AddComponent<MemberTab>();
  tab.container = &world.Spawn("container");
  tab.clan = std::make_shared<data::ClanInfo>();
  tab.clan->owner = 1;
  tab.set_items({Member(5, ClanRole::def, "2025-01-02", 1), Member(4, ClanRole::officer, "2025-01-01"),
                 Member(1, ClanRole::def, "2024-01-01"),  // the owner, sent with a lower role
                 Member(3, ClanRole::admin), Member(6, ClanRole::def, "2025-01-02", 7),
                 Member(2, ClanRole::officer, "2025-03-01")});
  std::vector<int> order;
  for (const auto& m : tab.items()) order.push_back(m->id);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4, 6, 5}));
  // The member with the clan's owner id is raised to owner before sorting, and the raised role is
  // kept in the member itself, not just in its label.
  EXPECT_EQ(tab.items()[0]->role, ClanRole::owner);
  ASSERT_EQ(tab.ShownRows().size(), 6u);
  // Each row shows its member: the owner's row its role, the entry date as a date.
  const auto* owner = tab.ShownRows()[0]->GetComponent<MemberInfoItem>();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->_postLabel->text(), clans::RoleName(4));
  EXPECT_EQ(owner->_entryDateLabel->text(), "01.01.2024");
  EXPECT_EQ(owner->_idLabel->text(), "1");
  // A member no longer listed keeps its row, hidden; the others are reused.
  engine::SceneObject* first = tab.ShownRows()[0];
  // The remaining member must come back in the very same row object, so the comparison is by
  // pointer and not by content.
  tab.set_items({tab.items()[0]});
  EXPECT_EQ(tab.ShownRows(), std::vector<engine::SceneObject*>{first});

  // A role change is broadcast: the rows are sorted again.
  tab.set_items({Member(2, ClanRole::def), Member(3, ClanRole::def)});
  // The role is changed in place on the shared member, which the page cannot notice by itself; the
  // new order comes from the message sent next.
  tab.items()[1]->role = ClanRole::admin;
  Vexel::SendMonoMessage("BuyNewMapDone");
  EXPECT_EQ(tab.items()[0]->id, 3);
}

TEST(MemberTab, OnlineStateFromAListWhereTheLastEntryOfAnIdWinsAndThePlayerIsOnline) {
  // Id 5 is online by its _online flag and id 6 by chatOnline, so either flag is enough. Id 6 is
  // listed twice, offline first and online second, and the later entry decides.
  std::vector<FriendRecord> list(3);
  list[0].id = 5;
  list[0]._online = true;
  list[1].id = 6;
  list[2].id = 6;
  list[2].chatOnline = true;
  struct Case {
    int id;
    bool before, after;
  } cases[] = {
      {5, false, true}, {6, false, true}, {7, true, true} /* not listed: kept */, {9, false, true} /* the player */};
  for (const Case& c : cases) {
    ClanMember m;
    m.id = c.id;
    m._online = c.before;
    // The 9 is the player's own id: the player counts as online without being in the list, while
    // the unlisted member 7 keeps the state it had.
    MemberTab::Intern(m, list, 9);
    EXPECT_EQ(m.online(), c.after) << c.id;
  }
}

// The three flags are, in order, editing the role, removing from the clan and adding as a friend.
// Officers may remove up to their own rank but not edit, admins may do both up to their own rank,
// and an existing friend loses only the third flag.
TEST(MemberTab, PopUpRightsByTheViewersRole) {
  using R = MemberTab::Rights;
  struct Case {
    int viewer, member;
    bool self, isFriend;
    R rights;
  } cases[] = {
      {2, 0, false, false, {false, true, true}},  // an officer removes members
      {2, 2, false, true, {false, true, false}},  // and other officers
      {2, 3, false, false, {false, false, true}},
      {3, 2, false, false, {true, true, true}},
      {3, 3, false, false, {true, true, true}},
      {3, 4, false, false, {false, false, true}},
      {4, 3, false, false, {true, true, true}},
      {4, 4, true, false, {false, false, false}},  // nothing on the own row
      {1, 0, false, false, {false, false, true}},
      {0, 0, false, false, {false, false, true}},  // a request row's viewer
  };
  for (const Case& c : cases)
    EXPECT_EQ(MemberTab::RightsOn(c.viewer, c.member, c.self, c.isFriend), c.rights) << c.viewer << " on " << c.member;
}

// Under ten minutes reads as "now"; from there the value is rounded up in its unit, so 61 minutes
// give 2 h, 25 hours give 2 d and 61 days give 3 mo with months of 30 days. The recent colour
// lasts up to and including ten minutes, so "10 min" still has it and "11 min" does not.
TEST(MemberTab, LastSeenTextsAndColours) {
  Localize::Reset();
  Localize::ui_onlinenow = "now";
  Localize::ui_onlineminutes = "{0} min";
  Localize::ui_onlinehours = "{0} h";
  Localize::ui_onlinedays = "{0} d";
  Localize::ui_onlinemonth = "{0} mo";
  const engine::Color recent(0, 1, 0, 1), white(1, 1, 1, 1);
  struct Case {
    double seconds;
    const char* text;
    engine::Color colour;
  } cases[] = {
      {9 * 60, "now", recent},          {10 * 60, "10 min", recent},   {11 * 60, "11 min", white},
      {61 * 60, "2 h", white},          {24 * 3600, "1 d", white},     {25 * 3600, "2 d", white},
      {30 * 86400, "1 mo", white},      {61 * 86400, "3 mo", white},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemberTab::formatImhere(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(MemberTab::colorImhere(c.seconds, recent), c.colour) << c.seconds;
  }
  Localize::Reset();
}

// NextMid takes the time in seconds and returns the index to ask from, where 0 asks for the whole
// list. The minute runs from the last full load, not from the last question: 62 is only 41 seconds
// after the partial load at 21 but 61 after the full one at 1.
TEST(RequestTab, FullReloadOnceAMinuteElseAfterTheLastIndex) {
  engine::testing::World world;
  auto& tab = world.Spawn("requests").AddComponent<RequestTab>();
  tab.clan = std::make_shared<data::ClanInfo>();
  EXPECT_EQ(tab.NextMid(1.0f), 0);  // the first time: in full
  tab.onReqUpdate({Member(10, ClanRole::def, "a", 0, 5), Member(11, ClanRole::def, "c", 0, 9),
                   Member(12, ClanRole::def, "b", 0, 7)});
  // The answer is the highest index held, 9, and not that of the last entry in the list, which is
  // 7.
  EXPECT_EQ(tab.NextMid(21.0f), 9);
  auto replaced = Member(11, ClanRole::def, "d", 0, 12);
  // An update is merged by id: request 11 is replaced and 13 is added, so three requests become
  // four. The clan's own list must follow the page's.
  tab.onReqUpdate({replaced, Member(13, ClanRole::def, "e", 0, 13)});
  ASSERT_EQ(tab.items().size(), 4u);
  EXPECT_EQ(tab.clan->requests.size(), 4u);
  int found = 0;
  // Compares pointers, so it proves that the new object took the old one's place and stands in the
  // list just once.
  for (const auto& r : tab.items()) found += r == replaced;
  EXPECT_EQ(found, 1);
  EXPECT_EQ(tab.NextMid(62.0f), 0);  // a minute later: in full again, the list emptied
  EXPECT_TRUE(tab.items().empty());
}

TEST(RequestTab, AnOfficerAndAboveDecideOtherPlayersRequestsOutsideThePopUpMode) {
  vexel::testing::Profile p;
  p.gps->playerId = 1001;
  std::vector<std::string> told;
  // The hook records the recipient and the word sent, so the accept can be checked without a chat.
  // It holds a reference to a local of this test and must be removed before the test ends.
  MenuHooks::hooks().chatSendSystemMessage = [&](const std::string& to, const std::string& word, const std::string&,
                                                 const std::string&) { told.push_back(to + " " + word); };
  auto& screen = ClanMenu::Fill<MyClanMenu>(p.world.Spawn("myclan_menu"));
  screen._info->id = 4;
  screen.onFilter(2);  // the requests page shown
  auto& page = *screen.tabs[2]->GetComponent<RequestTab>();
  // The shown row of player `id`'s request, and whether its button shows.
  const auto rowOf = [&](int id) -> engine::SceneObject* {
    // Rows carry no id of their own here, so the name label, set by Member, identifies them.
    for (engine::SceneObject* row : page.ShownRows())
      if (row->transform().Find("name")->gameObject().GetComponent<engine::ui::Label>()->text() == "m" + std::to_string(id))
        return row;
    return nullptr;
  };
  const auto shown = [&](int id, const char* button) {
    // A missing row, a missing button and a hidden button all read as false. A check that a button
    // is gone therefore means something only next to one that saw it, as with the accept below.
    engine::SceneObject* row = rowOf(id);
    engine::Transform* b = row ? row->transform().Find(button) : nullptr;
    return b != nullptr && b->gameObject().activeSelf();
  };
  struct Case {
    ClanRole role;
    bool applies;
  } cases[] = {{ClanRole::def, false}, {ClanRole::old, false}, {ClanRole::officer, true}, {ClanRole::admin, true},
               {ClanRole::owner, true}};
  for (const Case& c : cases) {
    // The viewer's role is looked up among the clan's members by the player's id, so replacing
    // this list is enough to change the viewer; the page is then filled again to redraw the
    // buttons.
    screen._info->members = {Member(1001, c.role)};
    screen.PopulateTab(2, {Member(20, ClanRole::def), Member(1001, ClanRole::def)});
    EXPECT_EQ(shown(20, "apply"), c.applies) << static_cast<int>(c.role);
    EXPECT_EQ(shown(20, "deny"), c.applies) << static_cast<int>(c.role);
  }
  // The loop leaves the player as owner, so the rank would allow the button; it is missing only
  // because the request is the player's own.
  EXPECT_FALSE(shown(1001, "apply"));  // the own request
  screen.PopulateTab(0, {Member(21, ClanRole::def)});  // the members page: pop-up only
  EXPECT_EQ(screen.tabs[0]->GetComponent<MemberTab>()->ShownRows()[0]->transform().Find("apply"), nullptr);

  // The officer's accept, clicked as the UI camera clicks: the applicant is told, the buttons go.
  ASSERT_TRUE(shown(20, "apply"));
  // Sent by name to the button's object, so the path from the click to the row's handler is
  // covered as well, not only the handler.
  rowOf(20)->transform().Find("apply")->gameObject().SendMessage("OnClick");
  EXPECT_EQ(told, std::vector<std::string>{"20 clanReqAccept"});
  EXPECT_FALSE(shown(20, "apply"));
  EXPECT_FALSE(shown(20, "deny"));
  // Emptied because the function refers to the local vector, which is gone once the test returns.
  MenuHooks::hooks().chatSendSystemMessage = {};
}

// The pages' grids lay rows out in their own orders: requests newest first,
// members by role; a request row shows the applicant's two ratings and battles.
TEST(RequestTab, RowsStandNewestFirstWithTheirRatingsAndMembersByRole) {
  vexel::testing::Profile p;
  p.gps->playerId = 1001;
  auto& screen = ClanMenu::Fill<MyClanMenu>(p.world.Spawn("myclan_menu"));
  screen._info->members = {Member(1001, ClanRole::officer)};
  p.world.Step();  // the pages start
  auto late = Member(30, ClanRole::def, "2025-02-01", 4);
  // Ratings are indexed by game type, and the two values differ so that swapped labels would be
  // noticed.
  late->rating[static_cast<size_t>(GameType::bomb)] = 1200;
  late->rating[static_cast<size_t>(GameType::teamsBlitz)] = 800;
  screen.onFilter(2);
  // A request sent with a role keeps its date's place.
  screen.PopulateTab(2, {Member(31, ClanRole::old, "2024-12-01"), late, Member(32, ClanRole::def, "2025-01-01")});
  const auto heights = [](engine::SceneObject& page) {
    // Rows run downwards with falling y, so the negated y as the key sorts them from top to
    // bottom. Two rows at the same height would fall into one entry, so an overlap shows up as a
    // missing date.
    std::map<float, std::string> byHeight;
    for (ClanMemberItem* row : page.GetComponentsInChildren<ClanMemberItem>())
      byHeight[-row->transform().localPosition().y] = row->MemberInfo->EntryDate;
    std::vector<std::string> out;
    for (const auto& [h, date] : byHeight) out.push_back(date);
    return out;
  };
  EXPECT_EQ(heights(*screen.tabs[2]), (std::vector<std::string>{"2025-02-01", "2025-01-01", "2024-12-01"}));
  ClanRequestItem* row = nullptr;
  for (ClanRequestItem* r : screen.tabs[2]->GetComponentsInChildren<ClanRequestItem>())
    if (r->MemberInfo == late) row = r;
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->_bombRatingLabel->text(), "1200");
  EXPECT_EQ(row->_blitzRatingLabel->text(), "800");
  EXPECT_EQ(row->_battlesCountLabel->text(), "4");
  // The viewer is an officer and the request someone else's, so the buttons may show; the call
  // must hide both regardless.
  row->ChangeButtonsVisibility(false);
  EXPECT_FALSE(row->_applyButton->activeSelf());
  EXPECT_FALSE(row->_denyButton->activeSelf());

  screen.onFilter(0);
  // The admin has the older date on purpose: sorting by date, as the requests do, would put the
  // other member first.
  screen.PopulateTab(0, {Member(40, ClanRole::def, "2025-01-01"), Member(41, ClanRole::admin, "2024-01-01")});
  EXPECT_EQ(heights(*screen.tabs[0]), (std::vector<std::string>{"2024-01-01", "2025-01-01"})) << "the admin first";
}

// A shown member row follows the friends' rebuilds and the network's friend-list
// update; a hidden one stops following the rebuilds.
TEST(MemberTab, RowsFollowTheFriendsOnlineStateWhileShown) {
  vexel::testing::Profile p;
  // The game's colour table gives the states' colours.
  const engine::Color off(0.1f, 0.2f, 0.3f, 1), on(0.7f, 0.8f, 0.9f, 1);
  // The table is indexed by state: 0 is offline and 1 is online. Unusual colours prove that the
  // row reads the table and not a built-in default.
  p.gps->onlineColor = {off, on, engine::Color(1, 1, 0, 1)};
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  p.world.Step();
  auto member = Member(50, ClanRole::def);
  screen.PopulateTab(0, {member});
  MemberInfoItem* row = screen.tabs[0]->GetComponentInChildren<MemberInfoItem>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->_onlineIndicatorSprite->color(), off);
  member->_online = true;
  // The member was changed directly, so the row still shows the old colour until this message
  // makes it read the state again.
  screen.tabs[0]->SendMessage("OnUpdatedFriendList", engine::Value{});
  EXPECT_EQ(row->_onlineIndicatorSprite->color(), on);
  // The id comes as text, as the chat sends it; only status 2 counts as online.
  row->CheckOnlineStatus("50", 1);
  EXPECT_EQ(row->_onlineIndicatorSprite->color(), off) << "a chat status other than Online";
  row->CheckOnlineStatus("50", 2);
  EXPECT_EQ(row->_onlineIndicatorSprite->color(), on);
  member->_online = false;
  // Other listeners may be registered too, so the test compares the count before and after hiding
  // the row instead of expecting a fixed number.
  const size_t listening = online::OnlineManager::OnFriendRebuildEvent.size();
  online::OnlineManager::OnFriendRebuildEvent.Invoke();
  EXPECT_EQ(row->_onlineIndicatorSprite->color(), off);
  // Hiding the row must remove exactly its own listener, or later rebuilds would still call into
  // it.
  row->gameObject().SetActive(false);
  EXPECT_EQ(online::OnlineManager::OnFriendRebuildEvent.size(), listening - 1);
  // A table too short for a state gives the offline grey rather than read past it.
  p.gps->onlineColor.clear();
  EXPECT_EQ(GameParamsScript::OnlineColor(p.gps, 1), engine::Color(0.6f, 0.6f, 0.6f, 1));
}

TEST(MemberTab, TheMembersScrollBackToTheirStartWhenThePageShowsAgain) {
  vexel::testing::Profile p;
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  p.world.Step();
  std::vector<std::shared_ptr<data::ClanMember>> members;
  for (int id = 1; id <= 20; ++id) members.push_back(Member(id, ClanRole::def));
  screen.PopulateTab(0, members);
  auto* view = screen.tabs[0]->GetComponentInChildren<engine::ui::ScrollView>();
  ASSERT_NE(view, nullptr);
  ASSERT_FALSE(view->contentFits());  // twenty rows do not fit the page
  view->ResetPosition();
  // The start is measured after a reset, not assumed, so the test does not depend on the page's
  // size or layout.
  const engine::Vector2 start = view->panel()->clipOffset;
  view->MoveRelative(engine::Vector3(0, 300, 0));
  // Makes sure the list really moved; otherwise the last check would pass without any scrolling
  // back.
  ASSERT_NE(view->panel()->clipOffset, start);
  screen.tabs[0]->SetActive(false);
  // Hiding and showing stands for leaving the page and returning; the position is read after one
  // more step of the world.
  screen.tabs[0]->SetActive(true);
  p.world.Step();
  EXPECT_EQ(view->panel()->clipOffset, start);
}

// The pages are numbered 0 to 2, so 3 is the first number past them. The refusal must leave the
// screen usable, which the fill of page 0 afterwards confirms.
TEST(ClanMenu, APagePastThePagesIsLoggedAndFillsNothing) {
  vexel::testing::Profile p;
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  engine::LogCapture log;
  EXPECT_FALSE(screen.PopulateTab(3, {Member(1, ClanRole::def)}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Argument >= clan tabs length. arg: 3"));
  EXPECT_TRUE(screen.PopulateTab(0, {Member(1, ClanRole::def)}));
  EXPECT_EQ(screen.tabs[0]->GetComponent<MemberTab>()->items().size(), 1u);
}

TEST(ClanMenu, TheHeaderShowsOtherPlayersTextsWithoutMarkupAndNamesOnlyKnownNumbers) {
  vexel::testing::Profile p;
  Localize::Reset();
  // Three type names and five role names: type 7 and role 8 in the answer below lie outside and
  // must fall back to the first entry.
  Localize::ui_clantype = std::vector<std::string>{"closed", "open", "any"};
  Localize::clan_role = std::vector<std::string>{"def", "old", "officer", "admin", "owner"};
  Localize::ui_clantypeinfo = "";
  std::vector<std::vector<std::string>> asked;
  // Stands in for the chat's lookup and keeps each list of ids asked for; it refers to a local and
  // is removed at the end.
  online::OnlineManager::links().chatFindFriends = [&](const std::vector<std::string>& ids) { asked.push_back(ids); };
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  // The player's own clan: its members are looked up on the chat once it loads.
  p.gps->playerId = 21;
  // Giving the profile a clan with the same id 5 makes the loaded clan the player's own, which the
  // chat lookup depends on.
  p.gps->set_clan(data::Clans::parseClan(nlohmann::json{{"id", 5}}));
  screen.loadingGO->SetActive(true);
  screen.onLoaded(R"({"price": 70, "info": {"id": 5, "name": "[ff0000]Red", "sname": "RD", "players": 1,
      "level": 0, "frags": 0, "kills": 0, "owner": 9, "minrank": 0, "home": "[b]bold[/b] words", "type": 7},
      "members": [{"player": 9, "name": "[00ff00]Boss", "role": 8, "rating": 1}, {"player": 21, "name": "Me"}],
      "items": []})");
  EXPECT_EQ(screen._addprice, 70);
  // Markup is stripped from the name, while the brackets around the short name are added by the
  // header and stay.
  EXPECT_EQ(screen.clanname->text(), "[RD] Red");
  EXPECT_EQ(screen.clanInfo->text(), "bold words");
  EXPECT_EQ(screen.clanTypeLabel->text(), "closed");  // type 7 has no name
  ASSERT_EQ(screen._info->members.size(), 2u);
  EXPECT_EQ(screen._info->members[0]->name, "Boss");
  // Role 8 is unknown and becomes def, although this member is the clan's owner by id.
  EXPECT_EQ(screen._info->members[0]->role, ClanRole::def);
  ASSERT_FALSE(asked.empty()) << "the clan's members are looked up on the chat";
  EXPECT_NE(std::find(asked.back().begin(), asked.back().end(), "9"), asked.back().end());
  EXPECT_TRUE(screen.loadingGO->activeSelf()) << "the members' profiles are still awaited";
  // Even an empty answer ends the wait, so a failed profile request does not leave the loading
  // sign up.
  screen.cbLoadProfiles906("");
  EXPECT_FALSE(screen.loadingGO->activeSelf());
  EXPECT_EQ(clans::RoleName(9), "def");
  EXPECT_EQ(clans::RoleName(-1), "def");
  EXPECT_EQ(clans::RoleName(3), "admin");
  // An upgrade or a role change is broadcast: the header redraws.
  screen._info->name = "Renamed";
  Vexel::SendMonoMessage("BuyNewMapDone");
  EXPECT_EQ(screen.clanname->text(), "[RD] Renamed");
  p.gps->set_clan(nullptr);
  online::OnlineManager::links().chatFindFriends = nullptr;
  Localize::Reset();
}

// Whatever the back end answers, the profile's clan is dropped. Only "1" is taken as success; the
// other answers leave a warning that names the clan, so each round sets clan 3 anew.
TEST(MyClanMenu, LeavingDropsTheClanOnAnyAnswer) {
  vexel::testing::Profile p;
  for (const char* answer : {"1", "0", "", "error:token"}) {
    auto clan = std::make_shared<data::ClanInfo>();
    clan->id = 3;
    p.gps->set_clan(clan);
    auto& screen = ClanMenu::Fill<MyClanMenu>(p.world.Spawn("myclan_menu"));
    engine::LogCapture log;
    screen.onLeaveAns(answer);
    EXPECT_EQ(p.gps->clan(), nullptr) << answer;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "leaving clan 3 got the answer"), std::string(answer) != "1")
        << answer;
  }
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// A leader offers roles below the own one. The admin role is offered by the owner only while it is
// free or the member already holds it, and a member the viewer may not change is offered just the
// present role.
TEST(EditClanMemberDialog, RolesOfferedByTheLeadersRole) {
  const std::vector<std::string> names = {"def", "old", "officer", "admin", "owner"};
  using Roles = std::vector<int>;
  struct Case {
    const char* what;
    int mine, member;
    bool adminTaken, memberIsAdmin;
    Roles roles;
  } cases[] = {
      {"an admin editing an officer while an admin exists", 3, 2, true, false, {0, 1, 2}},
      {"the owner editing the admin", 4, 3, true, true, {0, 1, 2, 3}},
      {"the owner with no admin yet", 4, 1, false, false, {0, 1, 2, 3}},
      {"an officer on the admin keeps it", 2, 3, true, true, {3}},
  };
  for (const Case& c : cases) {
    Roles got;
    for (const auto& [role, name] : EditClanMemberDialog::selectRoles(c.mine, c.member, c.adminTaken, c.memberIsAdmin, names))
      got.push_back(role);
    EXPECT_EQ(got, c.roles) << c.what;
  }
}

TEST(EditClanMemberDialog, ASecondAdminIsRefusedBeforeAnythingIsSent) {
  vexel::testing::Profile p;
  auto clan = std::make_shared<data::ClanInfo>();
  auto admin = Member(2, ClanRole::admin), officer = Member(3, ClanRole::officer);
  clan->members = {admin, officer};
  // The dialog is given only the member being edited; that an admin already exists has to come
  // from the profile's clan.
  p.gps->set_clan(clan);
  auto& dialog = p.world.Spawn("dialog_editclanmember").AddComponent<EditClanMemberDialog>();
  dialog._other = officer;
  EXPECT_FALSE(dialog.onSaveButtonClick(2));  // the present role
  EXPECT_FALSE(dialog.onSaveButtonClick(3));
  EXPECT_EQ(officer->role, ClanRole::officer);
  EXPECT_FALSE(dialog.onSaveButtonClick(4));  // never owner
  dialog._other = admin;
  // True means that the change was tried. Without a back end it fails, and the old role must
  // return, or the page would show a role the server never accepted.
  EXPECT_TRUE(dialog.onSaveButtonClick(1));
  EXPECT_EQ(admin->role, ClanRole::admin);  // no back end took it: put back
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The first flag belongs to a closed clan's request, the second to joining an open clan, the third
// to a request already pending and the fourth to a level that is too low. The last argument, 5, is
// the level needed, so level 3 is blocked. The text is a localisation key, not the shown words.
TEST(ClanMenu, JoinControlsByClanTypeLevelRankAndRequest) {
  using V = ClanMenu::JoinView;
  struct Case {
    const char* what;
    bool open, hasClan, pending;
    int rank, minRank, level;
    V view;
  } cases[] = {
      {"open clan", true, false, false, 3, 0, 10, {false, true, false, false, ""}},
      {"open clan with a request held", true, false, true, 3, 0, 10, {false, true, false, false, "ui_clansubmitoklabel"}},
      {"closed clan", false, false, false, 3, 0, 10, {true, false, false, false, ""}},
      {"closed clan, pending", false, false, true, 3, 0, 10, {false, false, true, false, "ui_clansubmitoklabel"}},
      {"rank too low", false, false, false, 1, 2, 10, {false, false, false, false, "ui_yourangissmallforthisclan"}},
      {"in a clan", true, true, false, 3, 0, 10, {false, false, false, false, "ui_haveclanblocklabel"}},
      {"level too low", false, false, false, 3, 0, 3, {false, false, false, true, "ui_lvlclanblocklabel"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClanMenu::JoinControls(c.open, c.hasClan, c.pending, c.rank, c.minRank, c.level, 5), c.view) << c.what;
}

TEST(ClanMenu, JoiningAnOpenClanMakesItTheOwnAndAClosedOneWaits) {
  vexel::testing::Profile p;
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  screen._info->id = 6;
  screen._info->clanType = 0;
  // Whatever page the player chose, a join answer shows the members page with its toggle on.
  p.world.Step();
  ASSERT_EQ(screen.filters.size(), screen.tabs.size());
  // Moves away from the members page first, so that the return to it after the answer can be seen.
  screen.filters[2]->Set(true, true);
  ASSERT_TRUE(screen.tabs[2]->activeSelf());
  ASSERT_FALSE(screen.tabs[0]->activeSelf());
  // The answer's type decides: 0 leaves a request waiting and makes no clan the own one, -1 takes
  // the review label away, and 1 makes the screen's clan the player's and clears the request.
  screen.onJoined(R"({"type": 0})");
  EXPECT_TRUE(screen.tabs[0]->activeSelf());
  EXPECT_FALSE(screen.tabs[2]->activeSelf());
  EXPECT_TRUE(screen.filters[0]->value());
  EXPECT_FALSE(screen.filters[2]->value());
  EXPECT_EQ(p.gps->RequestedClan.Info, screen._info);
  EXPECT_TRUE(screen._requestUnderReviewLabel->activeSelf());
  EXPECT_EQ(p.gps->clan(), nullptr);
  screen.onJoined(R"({"type": -1})");
  EXPECT_FALSE(screen._requestUnderReviewLabel->activeSelf());
  screen._info->clanType = 1;
  screen.onJoined(R"({"type": 1})");
  EXPECT_EQ(p.gps->clan(), screen._info);
  EXPECT_EQ(p.gps->RequestedClan.Info, nullptr);
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The last argument of Show is the viewer's role. The player has id 1, so a member with that id is
// the own row and hides all three entries, even for an owner.
TEST(UIClanMemberPopup, ShowsOnlyTheEntriesTheViewerMayUse) {
  vexel::testing::Profile p;
  p.gps->playerId = 1;
  auto& screen = ClanMenu::Fill<ClanMenu>(p.world.Spawn("otherclan_menuNEW"));
  engine::SceneObject& o = p.world.Spawn("popup");
  auto& popup = o.AddComponent<UIClanMemberPopup>();
  popup._editButton = &p.world.Spawn("edit");
  popup._deleteButton = &p.world.Spawn("delete");
  popup._addFriendButton = &p.world.Spawn("friend");
  const auto shown = [&] {
    return std::vector<bool>{popup._editButton->activeSelf(), popup._deleteButton->activeSelf(),
                             popup._addFriendButton->activeSelf()};
  };
  popup.Show(screen, Member(2, ClanRole::officer), 2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
  popup.Show(screen, Member(2, ClanRole::officer), 3);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
  popup.Show(screen, Member(1, ClanRole::owner), 4);  // the own row
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  popup.Show(screen, Member(2, ClanRole::def), 0);  // a request row
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  engine::LogCapture log;
  popup.OnFriendClick();  // the friends library is not installed here
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "requestFriendship"));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// The price is looked up by the clan's present level: level 1 costs the second entry, 250. One
// less than that in the purse opens the currency page and closes the dialog.
TEST(UpgradeClanDialog, ThePriceOfTheLevelAndTheShopWithoutTheGold) {
  vexel::testing::Profile p;
  auto clan = std::make_shared<data::ClanInfo>();
  clan->level = 1;
  p.gps->set_clan(clan);
  p.gps->clanConfig.clanUpgrades = {100, 250};
  std::vector<ShopPage> shop;
  MenuHooks::hooks().showShopPage = [&](ShopPage page) { shop.push_back(page); };
  engine::SceneObject& o = p.world.Spawn("dialog_upgradeclan");
  // The object is off while the dialog is added, so that switching it on is what reads the price;
  // the later switch reads it again for the new level.
  o.SetActive(false);
  auto& dialog = o.AddComponent<UpgradeClanDialog>();
  o.SetActive(true);
  EXPECT_EQ(dialog._price, 250);
  p.gps->playerMoney3 = 249;
  EXPECT_FALSE(dialog.onUpgradeClick());
  EXPECT_EQ(shop, std::vector<ShopPage>{ShopPage::Currency});
  EXPECT_FALSE(o.activeSelf());
  clan->level = 2;  // the last level: no price, nothing asked
  o.SetActive(true);
  EXPECT_EQ(dialog._price, -1);
  // Enough for either price, so the refusal can only come from the missing next level.
  p.gps->playerMoney3 = 1000;
  EXPECT_FALSE(dialog.onUpgradeClick());
  MenuHooks::Reset();
}

}  // namespace
}  // namespace vexel
