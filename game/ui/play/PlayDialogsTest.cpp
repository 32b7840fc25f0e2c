/*
 * Checks the rules behind the play dialogs: which custom rooms are listed and how they are titled,
 * what a new room is created with, which regions are offered, and how typed names and codes are
 * cleaned. Most cases call static functions with plain values. The two region widget tests build a
 * small world and step it, and they work through the static fields of OnlineManager, so those have
 * to be set before the widgets are built.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Testing.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/Region.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/RegionSelection.h"

namespace vexel {
namespace {

using online::RoomsInfo;

// The defaults describe a custom room of game type 4. Names carry a six-character code first, so
// "4abcdeThree" has the title "Three".
RoomsInfo Room(std::string name, int players, uint16_t roomType = 2, uint16_t gameType = 4) {
  RoomsInfo r;
  r.name = std::move(name);
  r.players = players;
  r.roomType = roomType;
  r.gameType = gameType;
  return r;
}

TEST(CustomRooms, SelectionSearchFilterAndOrder) {
  const std::vector<RoomsInfo> rooms{Room("4abcdeThree", 3), Room("4abcdeTwelve", 12), Room("4qwertSeven", 7, 6),
                                     Room("4qwertMatched", 9, 0),  // matchmaking room: not custom
                                     Room("4zzzzzShut", 20)};
  std::vector<RoomsInfo> closed = rooms;
  // The fullest room is closed, so it would lead the list if closed rooms were let through.
  closed[4].isOpen = false;
  std::vector<int> order;
  for (const RoomsInfo& r : FriendsLobbyMenu::selectRoomsFriends(closed, "")) order.push_back(r.players);
  // Fullest first: 20 is closed and 9 is a matchmaking room, which leaves 12, 7 and 3.
  EXPECT_EQ(order, (std::vector<int>{12, 7, 3}));

  // The search looks at the title only, never at the six code letters.
  EXPECT_TRUE(FriendsLobbyMenu::selectRoomsFriends(closed, "abc").empty());
  // The search ignores case, and it does find the matchmaking room that the unsearched list leaves
  // out.
  const auto found = FriendsLobbyMenu::selectRoomsFriends(closed, "MATCH");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].players, 9);

  // Each room's last letter names it in the results; the game types are 0, 9, 8 and 4 in that
  // order.
  const std::vector<RoomsInfo> typed{Room("4aaaaaA", 1, 2, 0), Room("4aaaaaB", 1, 2, 9), Room("4aaaaaC", 1, 2, 8),
                                     Room("4aaaaaD", 1, 2, 4)};
  const std::vector<GameType> playlist{GameType::bomb};
  const auto names = [](const std::vector<RoomsInfo>& rs) {
    std::string s;
    for (const auto& r : rs) s += r.name.back();
    return s;
  };
  EXPECT_EQ(names(FriendsLobbyMenu::Shown(typed, -1, playlist)), "ACD");  // never clan war
  // Filter 0 takes room A by its own type and room C because its type 8 is bomb, the one mode in
  // the playlist.
  EXPECT_EQ(names(FriendsLobbyMenu::Shown(typed, 0, playlist)), "AC");    // playlist and type 0
  EXPECT_EQ(names(FriendsLobbyMenu::Shown(typed, 4, playlist)), "D");
}

TEST(CustomRooms, TitlesAndCreation) {
  const std::vector<std::string> maps{"Arena", "Docks"};
  RoomsInfo named = Room("4abcde[ff0000]Mine[-]", 1);
  EXPECT_EQ(FriendsLobbyMenu::RoomTitle(named, maps, "?"), "Mine");  // markup of other players removed
  RoomsInfo code = Room("4abcde", 1);
  // Number 5 is past the end of the two names and still has to resolve to the second one, while
  // kNoMap falls back to the given text.
  code.roomMapNumber = 5;
  EXPECT_EQ(FriendsLobbyMenu::RoomTitle(code, maps, "?"), "Docks");
  code.roomMapNumber = online::RoomCreateOptions::kNoMap;
  EXPECT_EQ(FriendsLobbyMenu::RoomTitle(code, maps, "?"), "?");

  // A blank room name is replaced by the player's name, which follows the code at NAME_OFFSET.
  const auto bots = NewServerDialog::CreateArgs("  ", "Player", GameType::teams, true);
  EXPECT_EQ(bots.sub, online::SubGameType::botbalance_closed);
  // The game type sits above the low 16 bits and the room type within them: 4 * 65536 + 6 =
  // 262150.
  EXPECT_EQ(bots.roomType, 4 * 65536 + 6);
  EXPECT_EQ(bots.roomName.substr(online::OnlineManager::NAME_OFFSET), "Player");
  const auto plain = NewServerDialog::CreateArgs("Mine", "Player", GameType::bomb, false);
  EXPECT_EQ(plain.roomType, 8 * 65536 + 2);
  EXPECT_EQ(plain.roomName.substr(online::OnlineManager::NAME_OFFSET), "Mine");
}

TEST(Regions, OnlyTheEnabledOnesInFlagOrder) {
  using F = photon::CloudRegionFlag;
  // The result follows the order of the flags, not the order they are written in here.
  EXPECT_EQ(SelectServerDialog::EnabledRegionNames(F::ru | F::eu), (std::vector<std::string>{"eu", "ru"}));
  EXPECT_EQ(SelectServerDialog::EnabledRegions(F::tr | F::au),
            (std::vector<CloudRegionCode>{CloudRegionCode::au, CloudRegionCode::tr}));
  EXPECT_TRUE(SelectServerDialog::EnabledRegionNames(0).empty());
}

TEST(Regions, TheDialogShowsTheSelectedRegion) {
  using F = photon::CloudRegionFlag;
  engine::testing::World world;
  online::OnlineManager::EnabledRegions = F::eu | F::ru;
  engine::SceneObject& o = world.Spawn(SelectServerDialog::kName);
  SelectServerDialog::Build(o);
  SelectServerDialog& dialog = *o.GetComponent<SelectServerDialog>();
  world.Step();
  ASSERT_NE(dialog.gametype, nullptr);
  EXPECT_EQ(dialog.gametype->text(), "eu");
  dialog.Step(1);
  EXPECT_EQ(dialog.gametype->text(), "ru");
  // Stepping past the last enabled region wraps round to the first.
  dialog.Step(1);
  EXPECT_EQ(dialog.gametype->text(), "eu");
}

TEST(Regions, TheTogglesOfferTheEnabledRegionsAndFollowTheCurrentOne) {
  using online::OnlineManager;
  using F = photon::CloudRegionFlag;
  // The process id in the file name keeps test runs that overlap from sharing one preferences
  // file.
  const std::string prefs =
      (std::filesystem::temp_directory_path() / ("vexel-regions-" + std::to_string(::getpid()) + ".sqlite")).string();
  engine::Prefs::Open(prefs);
  // Removes keys left in a file of the same name, since the HasKey check below relies on an empty
  // store.
  engine::Prefs::DeleteAll();
  engine::testing::World world;
  OnlineManager::EnabledRegions = F::eu | F::ru;
  OnlineManager::CurrentRegion = CloudRegionCode::ru;
  engine::SceneObject& container = world.Spawn("regions");
  SelectServerToggle& list = SelectServerToggle::Build(container);
  world.Step();
  ASSERT_EQ(list._regions.size(), 2u);
  EXPECT_EQ(list.table->transform().GetChild(0)->gameObject().name(), "eu");
  EXPECT_EQ(list.table->transform().GetChild(1)->gameObject().name(), "ru");
  world.Step();
  EXPECT_FALSE(list._regions[0]->value());
  EXPECT_TRUE(list._regions[1]->value());
  // Following the current region must not be stored as if the player had chosen it.
  EXPECT_FALSE(engine::Prefs::HasKey(OnlineManager::PREFFERED_REGION_KEY)) << "the current one: nothing to do";
  // Turning a toggle on by hand does both: it changes the list's region and stores the preference.
  list._regions[0]->set_value(true);  // the player picks eu
  EXPECT_EQ(list._currentRegion, CloudRegionCode::eu);
  EXPECT_EQ(engine::Prefs::GetString(OnlineManager::PREFFERED_REGION_KEY, ""), "eu");
  OnlineManager::CurrentRegion = CloudRegionCode::ru;  // changed elsewhere
  // The list notices a change of CurrentRegion when a frame runs, so the step is needed before the
  // toggles are read.
  world.Step();
  EXPECT_TRUE(list._regions[1]->value());
  EXPECT_FALSE(list._regions[0]->value());
  // These statics outlive the test, so they are put back for the tests that run after it.
  OnlineManager::EnabledRegions = 0;
  OnlineManager::CurrentRegion = CloudRegionCode::none;
  // The store is closed before its file is deleted.
  engine::Prefs::Close();
  std::filesystem::remove(prefs);
}

TEST(AccountDialogs, NamesAndCodesAreCleanedBeforeTheyAreSent) {
  const struct {
    std::string typed;
    std::optional<std::string> sent;
  } names[] = {
      {"  ab  ", std::nullopt},
      {"one   two \t three ", "one two three"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x83\xF0\x9F\x98\x84", std::nullopt},  // emoji only
      {"Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"a\nb\rc", "abc"},
  };
  for (const auto& c : names) EXPECT_EQ(NameDialog::CleanName(c.typed), c.sent) << c.typed;
  // Codes lose their inner spaces too and become upper case.
  EXPECT_EQ(PromocodeDialog::CleanCode(" ab c1 d\t"), "ABC1D");
  EXPECT_EQ(StatsDialog::Ratio(7, 2), "3.50");
  // A zero divisor gives a plain zero instead of an infinite ratio.
  EXPECT_EQ(StatsDialog::Ratio(5, 0), "0.00");  // no deaths
}

}  // namespace
}  // namespace vexel
