/*
 * Plays whole scenes against the squad panel and the play menus through a scripted chat, network
 * and player profile. The squad tests enter through Join, which ends once the panel has heard its
 * own "spawn"; from then on they speak as chosen senders and read the outcome from the panel, the
 * log, the private messages and the manager's running process. A table test checks "play"
 * arguments without any panel. The later tests build one menu each on a spawned object, change the
 * profile or the room list, and read labels and rows after a click, a message or a frame step.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/MessagesTable.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Label.h"
#include "game/app/AssetHolders.h"
#include "game/app/FriendRecord.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PackPrefabEngine.h"
#include "game/backend/ServerScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/play/AccountDialogs.h"
#include "game/ui/play/FriendsLobbyMenu.h"
#include "game/ui/play/OnlineMenu.h"
#include "game/ui/play/OnlineModePlay.h"
#include "game/ui/play/PlayTesting.h"
#include "game/ui/play/SquadPanel.h"

namespace vexel {
namespace {

using play::testing::PlayClient;
constexpr int kSq = SquadPanel::kSlot;

// Fixture for the panel's chat protocol. Lines are injected with chat.Say as any sender id, member
// or not, so a test can speak for the master, another member or a stranger whatever the local
// player's role is.
class Squad : public PlayClient {
 protected:
  // Joins squad "ABCDEFG" of `members` as `self`, with `master` as the squad's master;
  // the own "spawn" comes back after `history` was heard.
  SquadPanel& Join(int self, int master, std::vector<int> members,
                   const std::function<void()>& history = {}) {
    // The own id, the squad's code, its master and its member list are all set before the panel is
    // built and joins. A test that needs another squad must change them here, ahead of
    // OnLocalPlayerJoinSquad.
    Me(self);
    MainMenu::SquadCode = "ABCDEFG";
    MainMenu::squadMasterId = master;
    for (int m : members) chat.members[kSq].push_back(std::to_string(m));
    panel = &SquadPanel::Build(net.world.Spawn("squad_panel"));
    panel->OnLocalPlayerJoinSquad();
    // The channel is "sq" followed by the squad code, so code "ABCDEFG" gives "sqABCDEFG".
    EXPECT_EQ(chat.channels[kSq], "sqABCDEFG");
    if (history) history();
    // Echoes the panel's own last "spawn" with the same argument, which opens the replay guard;
    // lines said in `history` come before it and count as old. If no "spawn" was sent, "?" takes
    // its place, so the helper reaches the check below instead of reading an empty optional.
    chat.Say(kSq, self, "spawn", chat.Last(kSq, "spawn").value_or("?"));
    EXPECT_TRUE(panel->replayGuardOpen());
    panel->MainUpdate();
    return *panel;
  }
  // Readiness arrives here as one chat line per id, the way other clients would send it, not
  // through set_ready. An id outside the squad would be dropped by the member check.
  void AllReady(std::initializer_list<int> ids) {
    for (int id : ids) chat.Say(kSq, id, "ready", "1");
  }
  // Null until Join. The component belongs to the "squad_panel" object in net.world, so the
  // fixture must not delete it.
  SquadPanel* panel = nullptr;
};

// Ready lines count only after the replay guard opens. The master then needs all three members
// ready before a single matchmaking starts, and one "ready 0" ends it again.
TEST_F(Squad, HistoryIsNotCountedAndTheMasterStartsOneMatchmakingForAll) {
  gps->_playerRating.assign(20, 0);
  gps->_playerRating[4] = 1700;
  SquadPanel& p = Join(1, 1, {1, 2, 3}, [&] {
    AllReady({2, 3});  // lines from before this client's join
  });
  // Accepts a missing entry as well as a false one; count comes first because at would throw on a
  // missing key.
  EXPECT_FALSE(p.readyMask().count(2) && p.readyMask().at(2));
  EXPECT_EQ(Process(), "");

  p.set_ready(true);
  EXPECT_EQ(chat.Last(kSq, "ready"), "1");
  // Emptied so that the next check sees only what the second, unchanged set_ready sends.
  chat.sent.clear();
  p.set_ready(true);  // unchanged: nothing sent
  EXPECT_TRUE(chat.sent.empty());
  AllReady({1, 2});
  EXPECT_EQ(Process(), "");  // two of three
  AllReady({3});
  // An ASSERT, because the arguments read next have meaning only for this process.
  ASSERT_EQ(Process(), "_NewMatchMake");
  const engine::ValueArray& args = manager->processArguments();
  // The -1 turns a missing or non-integer argument into a failed comparison instead of a read of
  // an empty value.
  EXPECT_EQ(args[2].AsInteger().value_or(-1), 3);     // players
  EXPECT_EQ(args[3].AsInteger().value_or(-1), 1700);  // the highest rating in teams

  // A member turning back stops the running matchmaking.
  chat.Say(kSq, 2, "ready", "0");
  EXPECT_EQ(Process(), "");
}

// Client 2 is a plain member and 1 is the master. Each refused line is matched by its logged
// reason or by the state it leaves unchanged, and the valid ones by their effect.
TEST_F(Squad, AMemberFollowsOnlyTheMastersCommands) {
  SquadPanel& p = Join(2, 1, {1, 2, 3});
  AllReady({1, 2, 3});
  EXPECT_EQ(Process(), "_FakeLoop");  // the popup only

  chat.Say(kSq, 3, "setRoomKey", "4qwert");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"setRoomKey\" from 3: not the master"));
  // Sent by the master, so the sender check passes and the space in the key is the only ground for
  // refusal. The same key without the space is accepted next.
  chat.Say(kSq, 1, "setRoomKey", "4qwe rt");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"setRoomKey\" from 1: bad room key"));
  chat.Say(kSq, 1, "setRoomKey", "4qwert");
  EXPECT_EQ(manager->GetRoomKey(), "4qwert");

  // The argument is a valid one, also listed in the ArgumentsTheSquadFollows table, so only the
  // sender can cause the drop.
  chat.Say(kSq, 3, "play", "04qwertABC");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"play\" from 3: not the master"));
  chat.Say(kSq, 3, "mode", "8");
  EXPECT_EQ(p.gameType(), GameType::teams);
  chat.Say(kSq, 1, "mode", "25");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"mode\" from 1: game type out of range"));
  chat.Say(kSq, 1, "mode", "8");
  EXPECT_EQ(p.gameType(), GameType::bomb);
  EXPECT_FALSE(p.ready());  // a new mode clears readiness
  chat.Say(kSq, 3, "mode", "4");  // any member falls back to teams
  EXPECT_EQ(p.gameType(), GameType::teams);
  // Id 9 is not in {1, 2, 3}; the line must be dropped before it can add an entry to the ready
  // mask.
  chat.Say(kSq, 9, "ready", "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"ready\" from 9: not a member"));
  chat.Say(kSq, 3, "reset", "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"reset\" from 3: not allowed"));
  chat.Say(kSq, 3, "kick", "2");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"kick\" from 3: not the master"));
}

TEST_F(Squad, TheMasterKicksASixthMemberAndTellsOthersTheMode) {
  SquadPanel& p = Join(1, 1, {1, 2, 3, 4, 5});
  // Four other members fill the rows; the master sees their kick buttons and no invite row.
  EXPECT_EQ(p.squadItem[0]->playerId, 2);
  // The rows skip the local player: members 1 to 5 seen by 1 give cells 0 to 3 the ids 2, 3, 4 and
  // 5.
  EXPECT_EQ(p.squadItem[3]->playerId, 5);
  EXPECT_TRUE(p.squadItem[3]->deleteBtn->gameObject().activeSelf());
  EXPECT_FALSE(p.squadItem[4]->gameObject().activeSelf());
  // The second cell's delete button, clicked as the UI camera clicks it.
  p.squadItem[1]->deleteBtn->gameObject().SendMessage("OnClick");
  ASSERT_EQ(chat.privates.size(), 1u);
  // The first entry is the member addressed. Cell 1 holds member 3, so the click must reach 3 and
  // nobody else.
  EXPECT_EQ(chat.privates[0], (std::vector<std::string>{"3", "kick", "kick", "kick"}));
  chat.privates.clear();
  chat.Join(kSq, 6);
  ASSERT_FALSE(chat.privates.empty());
  EXPECT_EQ(chat.privates.front(), (std::vector<std::string>{"6", "kick", "kick", "kick"}));
  chat.privates.clear();
  // Taking one id off the list makes room, so the next to join is told the mode ("4", teams)
  // instead of being kicked.
  chat.members[kSq].pop_back();
  chat.Join(kSq, 7);
  EXPECT_EQ(chat.privates.back(), (std::vector<std::string>{"7", "play mode", "play mode", "4"}));
}

// Records the dress messages a stand's character gets.
class DressLog : public engine::Behaviour {
 public:
  // Kept in order of arrival. Comparing the whole list also catches a repeated or surplus message,
  // which a check of the last entry would miss.
  std::vector<std::string> got;
  void DressSkin(const std::string& dress) { got.push_back(dress); }
  // Declares the message table that ENGINE_MESSAGES_TABLE fills at the end of this namespace; both
  // are needed for DressSkin to be reached by name.
  ENGINE_MESSAGES(DressLog)
};

TEST_F(Squad, EachMembersStandSitsDownInTheMembersLookAndIsRedressedOnlyOnAChange) {
  engine::LayerMask::SetLayerName(31, "MenuRoom");
  // Four skins make indices 0 to 3 valid, enough for the looks 3 and 2 used below.
  for (int i = 0; i < 4; ++i) Vexel::IS->skins.push_back(std::make_shared<SkinDescObj>());
  auto& holder = net.world.Spawn("Assets5").AddComponent<AssetBundle5>();
  // Makes a fresh controller on each call, so the pointer comparison below can tell the sitting
  // controller from the one in rta.
  auto controller = [] {
    auto c = std::make_shared<ControllerAsset>();
    c->controller = std::make_shared<engine::AnimatorController>();
    return c;
  };
  auto sitting = controller();
  holder.rta = controller();
  holder.sittingController = sitting;
  holder.playerModel = std::make_shared<engine::Template>("Player", [](engine::SceneObject& root) {
    root.AddComponent<engine::Animator>();
    root.AddComponent<DressScript>();
    root.AddComponent<DressLog>();
  });
  // The home object stays inactive; the test uses only its list of stands and the Instance
  // pointer.
  engine::SceneObject& homeObject = net.world.Spawn("home");
  homeObject.SetActive(false);
  HomeMenu& home = homeObject.AddComponent<HomeMenu>();
  for (int i = 0; i < 4; ++i) home.squadCharacter.emplace_back(&net.world.Spawn("stand" + std::to_string(i)));
  HomeMenu::Instance = engine::Ref<HomeMenu>(&home);

  // With two members there is one other player, so member 2 gets stand 0 and stand 1 stays without
  // a member.
  SquadPanel& p = Join(1, 1, {1, 2});
  engine::SceneObject& stand = *home.squadCharacter[0];
  // The first number returns as the first field of the dress string: 3 gives "3;0;…" and the later
  // code with 2 gives "2;0;…".
  const std::string look = ServerScript::GetServerCode(3, 2);
  chat.Say(kSq, 2, "dress", look);
  p.MainUpdate();
  ASSERT_EQ(stand.transform().childCount(), 1);
  engine::SceneObject& model = stand.transform().GetChild(0)->gameObject();
  EXPECT_EQ(model.GetComponent<engine::Animator>()->runtimeAnimatorController(), sitting->controller);
  EXPECT_EQ(model.layer(), 31);
  const std::string dressed = "3;0;-1;-1;-1;-1;-1;-1;-1;-1";
  EXPECT_EQ(model.GetComponent<DressLog>()->got, (std::vector<std::string>{dressed}));

  p.MainUpdate();  // the same look: nothing sent again
  chat.Say(kSq, 2, "dress", ServerScript::GetServerCode(2, 2));
  p.MainUpdate();
  EXPECT_EQ(model.GetComponent<DressLog>()->got, (std::vector<std::string>{dressed, "2;0;-1;-1;-1;-1;-1;-1;-1;-1"}));
  EXPECT_EQ(stand.transform().childCount(), 1) << "one character per stand";

  // A stand without a member is hidden; the panel hidden hides them all.
  EXPECT_FALSE(home.squadCharacter[1]->activeSelf());
  p.gameObject().SetActive(false);
  EXPECT_FALSE(stand.activeSelf());
  // Instance is static and would otherwise keep pointing at this test's home object.
  HomeMenu::Instance = {};
}

TEST(SquadPlay, ArgumentsTheSquadFollows) {
  // One letter more than kMaxRoomKey, which is 64, so the case that uses it fails on length alone.
  const std::string longKey(65, 'a');
  const struct {
    // Each row is a region letter with a room key, or a lobby answer in braces. "srv" and "t" pass
    // both as strings and as numbers. In the last row the filler alone is 1024 characters, so the
    // text around it takes the answer over kMaxPlayAnswer.
    std::string argument;
    bool valid;
  } cases[] = {
      {"04qwertABC", true},                              // eu, a room
      {"4" "4qwert", false},                             // "4" is no region
      {"z4qwert", false},                                // beyond the table
      {"0" + longKey, false},                            // key over 64 letters
      {"04qw rt", false},                                // not the alphabet
      {R"({"key":"8abcdef","srv":"1","t":"0"})", true},  // a lobby answer
      {R"({"key":"8abcdef","srv":1,"t":1})", true},
      {R"({"key":"8abcdef","srv":"1","t":"2"})", false},
      {R"({"key":"8abcdef","srv":"4"})", false},
      {R"({"srv":"1"})", false},
      {R"({"key":"8abcdef","srv":"1")", false},
      {"{\"key\":\"8abcdef\",\"srv\":1,\"x\":\"" + std::string(1024, 'x') + "\"}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SquadPanel::ValidPlayArgument(c.argument), c.valid) << c.argument;
}

}  // namespace

// Stands outside the unnamed namespace but inside vexel, where the name DressLog still resolves.
ENGINE_MESSAGES_TABLE(DressLog, DressSkin)

}  // namespace vexel

namespace vexel {
namespace {

// Adds nothing to PlayClient; each test builds the tab it needs, since the tabs differ.
class PlayTab : public play::testing::PlayClient {};

TEST_F(PlayTab, AStartButtonQuickPlaysAloneUnlessTheCardIsLocked) {
  engine::SceneObject& tab = net.world.Spawn(OnlineMenu::kName);
  OnlineMenu::Build(tab);
  OnlineMenu& menu = *tab.GetComponent<OnlineMenu>();
  auto card = [&](GameType mode) {
    for (OnlineModePlay* c : menu.Gamemodes)
      if (c->ModeInPlayMenu == mode) return c;
    // The cast gives both returns the type OnlineModePlay*; a bare nullptr would break the
    // lambda's return type deduction.
    return static_cast<OnlineModePlay*>(nullptr);
  };
  // The level limits are added after the menu was built, so the click has to work with the current
  // configuration.
  for (GameType t : {GameType::teams, GameType::bomb}) {
    GameTypeConfig c;
    c.gametype = t;
    c.needLevel = t == GameType::bomb ? 10 : 1;
    gps->gameTypeConfig.push_back(c);
  }
  gps->playerLevelIndex = 3;
  menu.onGameTypeClick(*card(GameType::bomb));  // level 4 of 10
  EXPECT_NE(Process(), "_NewMatchMake");
  EXPECT_TRUE(card(GameType::bomb)->_lvlLock->activeSelf());
  // The index counts from 0: 12 is level 13, past the 10 that bomb needs, where 3 was level 4.
  gps->playerLevelIndex = 12;
  menu.onGameTypeClick(*card(GameType::bomb));
  EXPECT_EQ(Process(), "_NewMatchMake");
  EXPECT_EQ(manager->OnCancel.size(), 1u);  // a cancel of competitive matchmaking bans briefly
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

TEST_F(PlayTab, TheCardsRecountOnARoomListUpdateAndShowTheirModesMapCount) {
  // Static so that the lambda below can use it without a capture.
  static std::vector<BuiltInMap>* listed = nullptr;
  gps->builtInMaps.assign(3, BuiltInMap());
  // Bit n marks game type n, and teams is 4. Maps 0 and 1 carry that bit and map 2 does not, hence
  // the count of 2.
  gps->builtInMaps[0].gameTypesFlags = 1 << 4;
  gps->builtInMaps[1].gameTypesFlags = 1 << 4 | 1 << 2;
  gps->builtInMaps[2].gameTypesFlags = 1 << 2;
  for (BuiltInMap& m : gps->builtInMaps) m.AvailableLevelFlags = -1;
  listed = &gps->builtInMaps;
  ObjectsHolderScript::links().builtInMaps = [] { return listed; };
  Step();  // the online manager starts and takes the network's message targets
  net.world.Spawn("holder").AddComponent<ObjectsHolderScript>();
  engine::SceneObject& tab = net.world.Spawn(OnlineMenu::kName);
  OnlineMenu::Build(tab);
  OnlineMenu& menu = *tab.GetComponent<OnlineMenu>();
  OnlineModePlay* teams = nullptr;
  for (OnlineModePlay* c : menu.Gamemodes)
    if (c->ModeInPlayMenu == GameType::teams) teams = c;
  ASSERT_NE(teams, nullptr);
  online::RoomsInfo room;
  room.name = "abcdefDen";
  room.gameType = static_cast<uint16_t>(GameType::teams);
  room.roomMapNumber = 1;
  room.players = 3;
  manager->rooms = std::vector<online::RoomsInfo>{room};
  Step();
  Step();
  EXPECT_EQ(teams->maps->text(), Localize::T("ui_gametypemaps") + " 2");
  EXPECT_EQ(teams->players->text(), Localize::T("ui_gametypeplayers") + " 3");
  // The list grows without a message, so the label must still show 3. After the message both rooms
  // count: 3 + 3 = 6 players on 2 servers.
  manager->rooms->push_back(room);
  Step();
  EXPECT_EQ(teams->players->text(), Localize::T("ui_gametypeplayers") + " 3") << "counted only when the list changes";
  tab.SendMessage("OnReceivedRoomListUpdate", engine::Value{});
  Step();
  EXPECT_EQ(teams->players->text(), Localize::T("ui_gametypeplayers") + " 6");
  EXPECT_EQ(teams->servers->text(), Localize::T("ui_gametypeservers") + " 2");
  // The links are shared beyond this test, and the lambda set above leads to this test's map list.
  ObjectsHolderScript::links() = {};
}

TEST_F(PlayTab, RoomListUpdatesRebuildTheRowsAtMostEveryTenSecondsAndElseUpdateThemInPlace) {
  online::RoomsInfo room;
  room.name = "abcdefDen";
  room.roomType = 2;
  room.gameType = static_cast<uint16_t>(GameType::teams);
  room.isOpen = true;
  room.players = 1;
  room.maxPlayers = 10;
  manager->rooms = std::vector<online::RoomsInfo>{room};
  engine::SceneObject& tab = net.world.Spawn(FriendsLobbyMenu::kName);
  FriendsLobbyMenu::Build(tab);
  FriendsLobbyMenu& list = *tab.GetComponent<FriendsLobbyMenu>();
  Step();
  // The rows besides the fixed create row.
  auto rows = [&] { return list.container->transform().childCount() - 1; };
  auto update = [&] {
    tab.SendMessage("OnReceivedRoomListUpdate", engine::Value{});
    Step();
  };
  ASSERT_EQ(rows(), 1);
  update();  // the first update rebuilds and starts the 10 s period
  // Kept to compare identity: the same address after an update means the row was changed in place,
  // not rebuilt.
  engine::SceneObject* row = list._hash.at(room.name).get();
  ASSERT_NE(row, nullptr);
  (*manager->rooms)[0].players = 4;
  update();
  EXPECT_EQ(list._hash.at(room.name).get(), row) << "the row is kept";
  // The row's name is its player count padded to six digits, so 4 players give "000004".
  EXPECT_EQ(row->name(), "000004");
  EXPECT_EQ(row->transform().Find("nnplayers")->gameObject().GetComponent<engine::ui::Label>()->text(), "4/10");
  // The list holds its own copy of the first room, so renaming this local makes a second room and
  // leaves the first as it was.
  room.name = "ghijklLoft";
  manager->rooms->push_back(room);
  update();  // a room without a row: rebuilt
  EXPECT_EQ(list._hash.size(), 2u);
  Step(10.0);
  (*manager->rooms)[0].players = 5;
  update();  // the period passed: rebuilt, the old rows gone
  Step();
  EXPECT_EQ(list._hash.size(), 2u);
  EXPECT_EQ(list._hash.at("abcdefDen").get()->name(), "000005");
}

// Each row marks a locked room and a room with bots, and shows the player's friends inside.
TEST_F(PlayTab, TheRoomRowsMarkLocksAndBotsAndShowTheFriendsInside) {
  online::RoomsInfo open;
  open.name = "abcdefOpen";
  open.roomType = 2;
  open.gameType = static_cast<uint16_t>(GameType::teams);
  open.isOpen = true;
  open.players = 3;
  open.maxPlayers = 10;
  online::RoomsInfo locked = open;
  locked.name = "ghijklLocked";
  locked.roomType = 6;
  locked.IsPasswordProtected = true;
  locked.players = 2;
  // Only 77 is in the friend list passed below; 78 must not get an avatar, so the row shows one.
  locked.friendsIds = {77, 78};
  manager->rooms = std::vector<online::RoomsInfo>{open, locked};
  engine::SceneObject& tab = net.world.Spawn(FriendsLobbyMenu::kName);
  FriendsLobbyMenu::Build(tab);
  FriendsLobbyMenu& list = *tab.GetComponent<FriendsLobbyMenu>();
  FriendRecord friendOf;
  friendOf.id = 77;
  friendOf.friendType = FriendRecord::friend_;
  // No frame step follows, so the rows must be complete when this call returns.
  list.Invalidate(std::vector<FriendRecord>{friendOf});
  const struct {
    const char* name;
    // The marks are shown through their alpha, 0 or 1, so the test reads that and not whether the
    // objects are active.
    float lock, bots;
    int avatars;
  } rows[] = {{"abcdefOpen", 0, 0, 0}, {"ghijklLocked", 1, 1, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    RoomItem* item = list._hash.at(r.name)->GetComponent<RoomItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->lockedSprite->alpha(), r.lock);
    EXPECT_EQ(item->botsSprite->alpha(), r.bots);
    EXPECT_EQ(item->friendsCont->transform().childCount(), r.avatars);
  }
  // The title leaves out the first six letters of the room name: "ghijklLocked" shows as "Locked".
  EXPECT_EQ(list._hash.at("ghijklLocked")->GetComponent<RoomItem>()->title->text(), "Locked");
}

TEST_F(PlayTab, ThePlayTabShowsThePlayersStatisticsEachTimeItIsShown) {
  engine::SceneObject& tab = net.world.Spawn(OnlineMenu::kName);
  OnlineMenu::Build(tab);
  StatsDialog* stats = tab.transform().Find("stats")->gameObject().GetComponent<StatsDialog>();
  ASSERT_NE(stats, nullptr);
  gps->playerFrags = 7;
  gps->playerDead = 2;
  // The numbers changed after the build; hiding and showing the tab is what makes it read them
  // again. 7 kills over 2 deaths give "3.50".
  tab.SetActive(false);
  tab.SetActive(true);
  Step();
  EXPECT_EQ(stats->kills->text(), "7");
  EXPECT_EQ(stats->dead->text(), "2");
  EXPECT_EQ(stats->prc->text(), "3.50");
}

TEST_F(PlayTab, RoomCreationOffersTheCustomTypesAndTheirPlayableMaps) {
  gps->gameTypeConfig.clear();
  // Custom types need the lowest bit of userAvailFlags: 1 and 3 have it, 2 does not, so bomb is
  // left out.
  for (auto [type, flags] : {std::pair{GameType::teams, 1}, std::pair{GameType::bomb, 2}, std::pair{GameType::shooter, 3}}) {
    GameTypeConfig c;
    c.gametype = type;
    c.userAvailFlags = flags;
    gps->gameTypeConfig.push_back(c);
  }
  EXPECT_EQ(NewServerDialog::CustomTypes(), (std::vector<GameType>{GameType::teams, GameType::shooter}));
  gps->builtInMaps.assign(4, BuiltInMap());
  // Ids run from 10 to 13. For teams, 10 falls out as an editor map and 11 as chance-only, which
  // leaves 12 and 13.
  for (int i = 0; i < 4; ++i) gps->builtInMaps[size_t(i)].Id = 10 + i;
  gps->builtInMaps[0].gameTypesFlags = 1 << 4;
  gps->builtInMaps[0].editor = true;
  gps->builtInMaps[1].gameTypesFlags = 1 << 4;
  gps->builtInMaps[1].DropOnlyByChance = true;  // a chance-only map is not offered
  gps->builtInMaps[2].gameTypesFlags = 1 << 4;
  gps->builtInMaps[3].gameTypesFlags = 1 << 4 | 1 << 2;
  EXPECT_EQ(NewServerDialog::FirstMap(GameType::teams), 12);
  EXPECT_EQ(NewServerDialog::FirstMap(GameType::bomb), online::RoomCreateOptions::kNoMap);
  EXPECT_EQ(NewServerDialog::Maps(GameType::teams), (std::vector<int64_t>{12, 13}));

  // The tab's map selector follows the selected game type and wraps.
  engine::SceneObject& tab = net.world.Spawn(NewServerDialog::kName);
  tab.SetActive(false);
  NewServerDialog::Build(tab);
  NewServerDialog& d = *tab.GetComponent<NewServerDialog>();
  tab.SetActive(true);
  EXPECT_EQ(d.GetMapId(), 12);
  d.StepMap(1);
  EXPECT_EQ(d.GetMapId(), 13);
  d.StepMap(1);
  EXPECT_EQ(d.GetMapId(), 12);
  // Moves to the second map, index 1, before the type changes. Shooter has one map, so keeping
  // that index would point past the end of its list.
  d.StepMap(1);
  d.Step(1);  // shooter: its one map, selected afresh
  EXPECT_EQ(d._mapsIndex, (std::vector<int64_t>{13}));
  EXPECT_EQ(d.GetMapId(), 13);
  // Takes shooter's only map away; Step(0) keeps the type but rebuilds its map list, which is now
  // empty.
  gps->builtInMaps[3].gameTypesFlags = 1 << 4;
  d.Step(0);
  EXPECT_EQ(d.GetMapId(), online::RoomCreateOptions::kNoMap) << "a type without maps";
}

}  // namespace
}  // namespace vexel
