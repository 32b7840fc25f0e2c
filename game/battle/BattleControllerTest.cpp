// The match controller on clients joined through the in-process room: the
// game type and its mode controller, the room's team event, the ping rule,
// the master's clock stamp and the resync after focus loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/CachedObject.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/backend/BackendTesting.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/combat/ActiveGrenades.h"
#include "game/combat/MagicItem.h"
#include "game/combat/NetGrenadeScript.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/net/NetTesting.h"
#include "game/net/PeerMessages.h"
#include "game/net/RoomInfo.h"
#include "game/net/testing/FakeRoomPeer.h"
#include "game/net/testing/TwoClientRoom.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMapCharacter.h"
#include "game/player/Spectator.h"
#include "game/world/WorldHolderScript.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

using engine::Hashtable;
using engine::LogCapture;
using engine::Value;

// A controller whose ping a test sets.
class PingedController : public BattleControllerScript {
 public:
  // Stays far below 400, the lowest ping the ping test finds bad, so a test that leaves this field
  // alone runs without the ping rule taking part.
  int32_t ping = 50;

 protected:
  int32_t CurrentPing() const override { return ping; }
};

// Several clients live in one process while the network layer and much of the game state are
// reached through static calls. Those calls act for whichever client is current, so the helpers
// below call MakeCurrent before they touch anything, and a test that calls DizuvoNetwork directly
// has to do the same.
struct BattleClient : testing::Client {
  // EXPECT rather than ASSERT, because googletest's fatal assertions return from the function and
  // cannot be used in a constructor. A failed connection therefore shows up again in the room
  // calls that follow.
  explicit BattleClient(testing::realtime::InProcessRoomServer& server) {
    EXPECT_TRUE(DizuvoNetwork::ConnectUsingSettings(std::make_shared<testing::FakeRoomSettings>(server), "1"));
    Pump();
  }
  void Pump() {
    MakeCurrent();
    peer().UpdatePeer();
  }
  // Enters a battle on the map scene `map` ("Arena", made here), or on none.
  PingedController& Enter(const std::string& map = "Arena") {
    MakeCurrent();
    // The one scene name registered here. Any other `map` stays unknown to the scene manager,
    // which is how a test gets a failed load.
    engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {});
    bcs = &world.Spawn("BattleController").AddComponent<PingedController>();
    // Has to be set before the step below: the controller takes its room choice on its first
    // frame, and a later change no longer decides which map is loaded.
    bcs->roomChoice.mapName = map;
    // One frame runs the controller's Start, so the caller gets a controller that has already
    // chosen its game type and mode. The load and the begin of the match still need further steps.
    world.Step();
    return *bcs;
  }
  void Step(double seconds) {
    MakeCurrent();
    world.StepSeconds(seconds);
  }
  PingedController* bcs = nullptr;
};

// Two clients of a room whose game type comes from "!g".
class Battle : public ::testing::Test {
 protected:
  // The first client creates the room and so becomes its master, the second joins as an ordinary
  // member. `extra` is taken by value, so the game type is added to a copy. A failed ASSERT
  // returns from this helper alone and the calling test runs on, unless it asks HasFatalFailure.
  void SetUpRoom(int32_t gameType, const std::string& name = "arena", Hashtable extra = {}) {
    a = std::make_unique<BattleClient>(server);
    b = std::make_unique<BattleClient>(server);
    a->MakeCurrent();
    auto options = std::make_shared<RoomOptions>();
    extra.Set(Value("!g"), Value(gameType));
    options->CustomRoomProperties = extra;
    ASSERT_TRUE(DizuvoNetwork::CreateRoom(name, options, nullptr));
    // The room has to exist on the server before the second client asks to join it by name.
    PumpAll();
    b->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinRoom(name));
    PumpAll();
  }
  void TearDown() override {
    // The links are static and outlast the test, while many hooks capture locals of the test body
    // by reference. Clearing them here keeps a later battle from calling into a dead frame.
    BattleControllerScript::links() = {};
    // The clients are destroyed only after TearDown, with the fixture's members, so the network
    // layer lets go of the current one first.
    DizuvoNetwork::Use(nullptr);
  }
  void PumpAll() {
    // One pass is not enough for an exchange: what b sends in its turn reaches a in the next
    // round, and a's answer reaches b after that. Four rounds let such request and answer chains
    // settle.
    for (int round = 0; round < 4; ++round)
      for (BattleClient* c : {a.get(), b.get()}) c->Pump();
  }
  void StepAll(double seconds) {
    // Frames of 0.1 s, with messages delivered after each, so what one frame sends can act in the
    // next. Adding 0.1 ten times gives slightly less than 1, so StepAll(1.0) runs eleven frames,
    // not ten. The server's clockMs is not moved here, unlike in Step3.
    for (double t = 0; t < seconds; t += 0.1) {
      for (BattleClient* c : {a.get(), b.get()}) c->Step(0.1);
      PumpAll();
    }
  }

  // Declared before the clients, so it is destroyed after them; they are built on a reference to
  // it.
  testing::realtime::InProcessRoomServer server;
  std::unique_ptr<BattleClient> a, b;
  // The main menu's loads asked for.
  int menus() const {
    // The return to the menu is observed through the log: entries whose whole text is
    // "LoadMainMenu" are counted, so a longer message that merely contains the word does not raise
    // the number.
    int n = 0;
    for (const auto& e : log.entries()) n += e.message == "LoadMainMenu" ? 1 : 0;
    return n;
  }
  LogCapture log;
};

// Enter sets a map but no game type, so the controller's choice still holds its default and the
// type has to come from the room's "!g", here 4 for teams.
TEST_F(Battle, TypeZeroTakesTheRoomsGameTypeAndAModeController) {
  SetUpRoom(4);
  PingedController& bcs = a->Enter();
  EXPECT_EQ(Vexel::BCS.get(), &bcs);
  EXPECT_EQ(BattleWorldView::current, &bcs);
  EXPECT_EQ(bcs.gameType, GameType::teams);
  EXPECT_EQ(bcs.gameMode(), GameMode::teams);
  ASSERT_NE(bcs.gameTypeController_, nullptr);
  // The mode controller is a component of the controller's own object, so looking it up there
  // gives the very pointer the controller keeps.
  EXPECT_EQ(bcs.gameObject().GetComponent<GameTypeControllerBase>(), bcs.gameTypeController_);
  // Both players are in the table from the start.
  EXPECT_EQ(bcs.currentNumPlayers, 2);
  // The second client has joined the room but entered no battle and has no character, so a row
  // needs nothing more than a player in the room.
  EXPECT_EQ(bcs.playersInfo.size(), 2u);
}

class NoMode : public Battle, public ::testing::WithParamInterface<int32_t> {};

TEST_P(NoMode, GameTypesWithoutAModeGoBackToTheMenu) {
  const int32_t type = GetParam();
  // Missing hooks are recorded for the whole process and reported once each. Without this reset
  // the check at the end would also see what earlier tests left behind.
  engine::Log::ClearMissingHooks();
  // The battle tasks are rebuilt before any match, even one that goes back at once.
  int validated = 0;
  // Installed so that the rebuild can be counted, and also because an empty hook would be recorded
  // as missing and spoil the last expectation.
  BattleControllerScript::links().validateTasks = [&validated] { ++validated; };
  SetUpRoom(type);
  PingedController& bcs = a->Enter();
  EXPECT_EQ(validated, 1);
  EXPECT_EQ(bcs.gameType, static_cast<GameType>(type));
  EXPECT_EQ(bcs.gameTypeController_, nullptr);
  EXPECT_EQ(menus(), 1);
  EXPECT_TRUE(log.Contains("No mode controller for game type " + std::to_string(type)));
  EXPECT_TRUE(engine::Log::MissingHooks().empty());
}

INSTANTIATE_TEST_SUITE_P(Battle, NoMode, ::testing::Values(3, 20));

TEST_F(Battle, AMapWithoutItsSceneEndsTheLoad) {
  SetUpRoom(2);
  // Enter registers "Arena" whatever name it is given, so "Nowhere" has no scene. The failed load
  // goes to the menu once and leaves the loading flag raised, as the last check shows.
  a->Enter("Nowhere");
  a->Step(1);
  EXPECT_EQ(menus(), 1);
  EXPECT_TRUE(log.Contains("not loaded: no scene"));
  EXPECT_TRUE(a->bcs->isLoadingWorldChanges);
}

TEST_F(Battle, TeamEventCountsOnlyFromTheMaster) {
  SetUpRoom(4);
  a->Enter();
  b->Enter();
  // Raises the team event as the given client and delivers it. The receiver writes the team into
  // its own player's "t", so each check below looks at the client that did not raise it.
  auto raise = [&](BattleClient& from, int32_t team) {
    from.MakeCurrent();
    RaiseEventOptions options;
    DizuvoNetwork::RaiseEvent(NetworkObject::TEAMEVENT, Value(team), true, options);
    PumpAll();
  };
  raise(*b, 1);  // b is not the master
  a->MakeCurrent();
  // The key must be absent altogether: an event from a client that is not the master may not even
  // write a default team.
  EXPECT_FALSE(DizuvoNetwork::player()->CustomProperties.Contains(Value("t")));
  raise(*a, 1);
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("t")), Value(1));
}

TEST_F(Battle, BadPingEndsTheMatchOnlyAfterTenSecondsAtTheDisconnectLevel) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  // The match is put into play by hand here and in the next line, instead of stepping through the
  // load and the begin.
  bcs.isLoadingWorldChanges = false;
  bcs.set_gameProcess(GameProcess::game);
  struct Case {
    int32_t ping;
    double seconds;
    bool bad, ended;
  };
  // The rows run on one controller, so their order matters. A ping from 400 up is bad but does not
  // end anything by itself: 11 s at 499 followed by 9.5 s at 500 still leaves the match running,
  // so only the time spent at 500 goes into the ten seconds.
  for (const Case& c : {Case{399, 11, false, false}, Case{400, 11, true, false}, Case{499, 11, true, false},
                        Case{500, 9.5, true, false}}) {
    bcs.ping = c.ping;
    a->Step(c.seconds);
    EXPECT_EQ(bcs.IsBadPing, c.bad) << c.ping;
    EXPECT_EQ(bcs.endedAs.has_value(), c.ended) << c.ping;
  }
  // One frame below the disconnect level starts the count again.
  bcs.ping = 450;
  // A single frame at 450 is still a bad ping, yet it clears the count. Without that clearing, the
  // 9.5 s already spent at 500 would end the match half a second into the next stretch.
  a->Step(0.02);
  bcs.ping = 500;
  a->Step(9.5);
  EXPECT_FALSE(bcs.endedAs.has_value());
  // Makes 9.5 + 0.6 = 10.1 s without a break at the disconnect level, just past the limit of ten.
  a->Step(0.6);
  ASSERT_TRUE(bcs.endedAs.has_value());
  EXPECT_EQ(*bcs.endedAs, EndGameType::netError);
}

TEST_F(Battle, AStampReadLaterGivesTheSameStartAndEnd) {
  SetUpRoom(2);
  PingedController& bcs = b->Enter();
  b->MakeCurrent();
  const int32_t now = DizuvoNetwork::ServerTimestamp();
  // Both values are milliseconds. The age of 95500 ms counts as 95 whole seconds, the remaining
  // half being dropped, and the length of 600000 ms becomes 600 s.
  Hashtable stamp{{Value("!t"), Value(now - 95500)}, {Value("!et"), Value(600000)}};
  // Read before the handler runs, because the expected start is counted back from this moment
  // although a frame passes before the check.
  const float real = engine::Time::realtimeSinceStartup();
  bcs.HandleTimePropertyChanged(stamp);
  b->Step(0.02);
  EXPECT_FLOAT_EQ(bcs.gameStartTime, real - 95);
  // The start is cut to a whole number before the length is added, and the cast cuts towards zero.
  // With real = 10.5 the start is -84.5, which becomes -84, and the end is 516.
  EXPECT_EQ(bcs.gameEndTime(), static_cast<int32_t>(real - 95) + 600);
  // A start without a length keeps the end.
  bcs.HandleTimePropertyChanged(Hashtable{{Value("!t"), Value(now)}});
  b->Step(0.02);
  EXPECT_EQ(bcs.gameEndTime(), static_cast<int32_t>(real - 95) + 600);
  EXPECT_NEAR(bcs.gameStartTime, real, 0.1);
  // Not an int: nothing changes.
  bcs.HandleTimePropertyChanged(Hashtable{{Value("!t"), Value("soon")}});
  b->Step(0.02);
  EXPECT_NEAR(bcs.gameStartTime, real, 0.1);
}

TEST_F(Battle, TheMastersElapsedTimeSetsEveryClocksStartAndEnd) {
  SetUpRoom(2);
  PingedController& master = a->Enter();
  PingedController& joiner = b->Enter();
  a->MakeCurrent();
  // Pretends that the match has been running for 42.5 s on the master. ImIn sends this elapsed
  // time and not the start itself, as each client counts its start back from its own clock.
  master.gameStartTime = engine::Time::realtimeSinceStartup() - 42.5f;
  master.ImIn(0);
  PumpAll();
  for (BattleClient* c : {a.get(), b.get()}) c->Step(0.02);
  for (PingedController* c : {&master, &joiner}) {
    EXPECT_NEAR(c->gameStartTime, engine::Time::realtimeSinceStartup() - 42.5f, 0.2);
    // Here the sum is cut, not the start as with the room's stamp. For a start of -40.2 and 600 s
    // this gives 559, where cutting the start first would give 560, so the two ways can differ by
    // one second.
    EXPECT_EQ(c->gameEndTime(), static_cast<int32_t>(c->gameMaxTime() + c->gameStartTime));
  }
  // Only the master sets the clocks.
  b->MakeCurrent();
  // Sent by the joiner, who is not the master. Had the master accepted it, its start would jump to
  // one second ago, far outside the tolerance of 0.2 s.
  joiner.NO->SendMissionParams(1.0f);
  PumpAll();
  a->Step(0.02);
  EXPECT_NEAR(master.gameStartTime, engine::Time::realtimeSinceStartup() - 42.5f, 0.2);
}

TEST_F(Battle, FocusLossStaysOutOfSyncUntilItsOwnEcho) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  bcs.isLoadingWorldChanges = false;
  a->MakeCurrent();
  // Losing the focus marks the client out of sync at once, before any message has gone out or come
  // back.
  bcs.OnApplicationFocus(false);
  EXPECT_TRUE(bcs.OutOfSync);
  a->Step(0.5);
  // Back with an expected server time far ahead: the echo cannot pass.
  bcs.OnApplicationFocus(true);
  // Overwrites the time the controller expects after its return. An echo counts only when the
  // server time has reached it, so with 1000 s ahead the first echo is refused and logged.
  bcs.ApplicationFocusServerTime = DizuvoNetwork::time() + 1000;
  PumpAll();
  a->Step(0.1);
  EXPECT_TRUE(bcs.OutOfSync);
  EXPECT_TRUE(log.Contains("Cant sync."));
  // Resent every 3 s; once the expected time is behind, the next echo clears it.
  bcs.ApplicationFocusServerTime = DizuvoNetwork::time() - 1;
  // About 0.1 s has passed since the first sync message went out, so 2.5 s more stays below the 3
  // s between two sends and no new echo can have come.
  StepAll(2.5);
  EXPECT_TRUE(bcs.OutOfSync);
  // Takes the total to about 3.6 s, past the resend. Its echo now finds the expected time behind
  // it and clears the flag.
  StepAll(1.0);
  EXPECT_FALSE(bcs.OutOfSync);
}

TEST_F(Battle, PausingInAMatchWritesTheClosedRecord) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  // Preferences are kept outside the battle, so a record from an earlier run would make the check
  // that nothing was written fail.
  engine::Prefs::DeleteKey("game_closed");
  bcs.OnApplicationPause(true);
  EXPECT_FALSE(engine::Prefs::HasKey("game_closed"));  // phase start
  bcs.set_gameProcess(GameProcess::game);
  bcs.OnApplicationPause(true);
  EXPECT_NE(engine::Prefs::GetString("game_closed").find(";game_closed;"), std::string::npos);
}

TEST_F(Battle, BattleKeysKeepTheirWritersAndBounds) {
  SetUpRoom(2);
  // The two installs bring in the rules that PeerMessages applies to the battle's and the players'
  // keys; the table below tests those rules without sending anything over the network.
  InstallBattleLinks();
  InstallPlayerLinks();
  a->MakeCurrent();
  // Actor numbers are handed out in the order of joining: the creator of the room comes first and
  // the second client gets the next number.
  const int32_t master = DizuvoNetwork::player()->ID(), other = master + 1;
  const int32_t now = DizuvoNetwork::ServerTimestamp();
  struct Case {
    PropertyTarget target;
    int32_t sender, targetActor;
    const char* key;
    Value value;
    bool kept;
  };
  // Sender 0 stands for the room's own answer to a join. It may carry other players' keys and an
  // old start stamp, but the value's type is still checked, so "soon" is dropped from it too. The
  // pairs mark the bounds: 54 quick slot numbers pass and 55 do not, and a clothes list of three
  // passes while one of ten does not.
  const Case cases[] = {
      {PropertyTarget::Player, other, other, "t", Value(int32_t{1}), true},
      {PropertyTarget::Player, master, other, "t", Value(int32_t{1}), false},  // another player's team
      {PropertyTarget::Player, 0, other, "t", Value(int32_t{1}), true},        // the join answer's copy
      {PropertyTarget::Player, 0, other, "@p", Value(int32_t{20}), true},
      {PropertyTarget::Player, 0, other, "@a", Value("1;2"), true},
      {PropertyTarget::Player, master, other, "@k", Value(int32_t{3}), false},  // another player's counter
      {PropertyTarget::Player, other, other, "@k", Value(int32_t{3}), true},
      {PropertyTarget::Player, other, other, "t", Value(int32_t{7}), false},
      {PropertyTarget::Player, other, other, "@c", Value("1;2;3"), true},
      {PropertyTarget::Player, other, other, "@c", Value("1;2;3;4;5;6;7;8;9;10"), false},
      {PropertyTarget::Player, other, other, "fi", Value(engine::ShortArray(55, 1)), false},
      {PropertyTarget::Player, other, other, "fi", Value(engine::ShortArray(54, 1)), true},
      {PropertyTarget::Player, other, other, "sig", Value(std::string(5000, 'x')), false},
      {PropertyTarget::Room, master, 0, "!t", Value(now), true},
      {PropertyTarget::Room, other, 0, "!t", Value(now), false},  // only the master stamps
      {PropertyTarget::Room, master, 0, "!t", Value(now - 60000), false},
      {PropertyTarget::Room, 0, 0, "!t", Value(now - 60000), true},  // the join answer's, of a running match
      {PropertyTarget::Room, 0, 0, "!t", Value("soon"), false},
      {PropertyTarget::Room, other, 0, "m", Value(int64_t{3}), false},
      {PropertyTarget::Room, master, 0, "m", Value(int64_t{3}), true},
  };
  for (const Case& c : cases) {
    // One key per table, so a refusal can be blamed on that row. The filter works in place and
    // removes what it refuses, hence the check for the key afterwards.
    engine::Hashtable changes{{Value(c.key), c.value}};
    PeerMessages::FilterProperties(c.target, changes, {a->peer(), c.sender, false, 0, c.targetActor});
    EXPECT_EQ(changes.Contains(Value(c.key)), c.kept) << c.key << " from " << c.sender;
  }
}

// Gives the client's world the asset holder whose player model the battle's character is made
// from. Call it before EnterGame or CreatePlayer in a test that needs a real character.
void RegisterTestPlayer(BattleClient& client) {
  client.MakeCurrent();
  InstallPlayerLinks();
  auto& holder = client.world.Spawn("Assets5").AddComponent<AssetBundle5>();
  holder.playerModel = engine::Templates::Find(PlayerScript::kTemplate);
}

// The controller's battle camera, placed at `at`.
engine::SceneObject& BattleCameraAt(BattleClient& client, BattleControllerScript& bcs, const engine::Vector3& at) {
  auto& camera = client.world.Spawn("camera");
  camera.transform().set_position(at);
  // The controller keeps only the camera's transform, so a plain object without a camera component
  // is enough to give the battle camera a place.
  bcs.battleCamera_ = &camera.transform();
  return camera;
}

TEST_F(Battle, WithoutRespawnPointsThePlayerStartsAtTheBattleCamera) {
  SetUpRoom(2);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  BattleCameraAt(*a, bcs, {1, 2, 3});
  int created = 0;
  bcs.OnCreateLocalPlayerEvent.push_back([&] { ++created; });
  // No object is tagged "Respawn", so the game takes its fallback: the character is made at the
  // battle camera, the gap is logged, and the match still goes into play.
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  EXPECT_TRUE(bcs.ps->isLocalPlayer());
  EXPECT_EQ(bcs.ps->transform().position(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(bcs.process(), GameProcess::game);
  EXPECT_TRUE(log.Contains("No \"Respawn\" point"));
  // A second character is refused.
  PlayerScript* first = bcs.ps.get();
  // The refusal hands back the existing character, so a caller gets a usable pointer either way.
  // The creation event is not raised again, which is why the count stays at one.
  EXPECT_EQ(bcs.CreatePlayer({}, engine::Quaternion::identity), first);
  EXPECT_TRUE(log.Contains("Duplicate player"));
  EXPECT_EQ(created, 1);
}

// With nothing to follow the battle camera goes to the map's battle camera
// place; a spectator made without a place starts where the character stands,
// or at the battle camera without one.
TEST_F(Battle, TheNoViewerCameraGoesToTheMapsPlaceAndASpectatorStartsAtTheCharacter) {
  SetUpRoom(2);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  engine::SceneObject& camera = BattleCameraAt(*a, bcs, {1, 2, 3});
  auto& place = a->world.Spawn("battleCameraPos");
  place.transform().set_position({7, 8, 9});
  place.transform().set_rotation(engine::Quaternion::Euler({0, 90, 0}));
  auto& map = a->world.Spawn("map").AddComponent<WorldHolderScript>();
  map.battleCameraPos = &place.transform();
  EXPECT_EQ(bcs.gameTypeController_->GetNoViewerCameraTransform(), &place.transform());
  // Moves the camera itself, from {1, 2, 3} to the map's place, and the spectator made below
  // depends on this: it reads where the battle camera stands now, not where it began.
  bcs.SetCameraToNoViewerTransform();
  EXPECT_EQ(camera.transform().position(), engine::Vector3(7, 8, 9));
  // The rotation is compared by the angle between the two, since a copied or rebuilt quaternion
  // may differ in the last bits of its floats.
  EXPECT_LT(engine::Quaternion::Angle(camera.transform().rotation(), place.transform().rotation()), 0.01f);

  engine::SceneObject* atCamera = bcs.CreateSpectator();
  ASSERT_NE(atCamera, nullptr);
  EXPECT_EQ(atCamera->transform().position(), engine::Vector3(7, 8, 9)) << "no character: the battle camera's place";
  EXPECT_EQ(bcs.CreateSpectator(), atCamera) << "one spectator";
  // As long as a spectator exists, CreateSpectator returns that one and ignores the place. It has
  // to be destroyed, and a frame stepped for the removal, before a second place can be tried.
  engine::Object::Destroy(atCamera);
  a->Step(0.1);
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  // Moved away from the camera's {7, 8, 9}, so the next check can tell which of the two places the
  // spectator took.
  bcs.ps->transform().set_position({4, 5, 6});
  engine::SceneObject* atCharacter = bcs.CreateSpectator();
  ASSERT_NE(atCharacter, nullptr);
  EXPECT_EQ(atCharacter->transform().position(), engine::Vector3(4, 5, 6));
  // The map holder is reached through a static, which outlives this test's world; it is emptied so
  // that a later battle does not find this map.
  Vexel::WHS = {};
}

// The map's triggers, doors and rescue zones see the battle through it.
TEST_F(Battle, TheMapSeesTheLocalPlayerTheHubAndTheSaveCount) {
  SetUpRoom(2);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  // Map code knows the battle through this interface alone, so the checks go through the base
  // pointer instead of the controller.
  BattleWorldView* view = BattleWorldView::current;
  ASSERT_EQ(view, &bcs);
  EXPECT_EQ(view->localPlayer(), nullptr) << "no character yet";
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  EXPECT_EQ(view->localPlayer(), bcs.ps->gameObject().GetComponent<PlayerMapCharacter>());
  EXPECT_NE(view->localPlayer(), nullptr);
  // Compared with the controller's network object instead of demanding one: the map gets a hub
  // exactly when the battle has its network side.
  EXPECT_EQ(view->hub() != nullptr, bcs.NO != nullptr);
  const int32_t saves = bcs.bonusCounters.Get(BonusVariableType::saves);
  view->addSave();
  EXPECT_EQ(bcs.bonusCounters.Get(BonusVariableType::saves), saves + 1);
}

TEST_F(Battle, TheRoomsSpectatorGetsACameraAndNoCharacter) {
  SetUpRoom(2, "watched", Hashtable{{Value("spectator"), Value("uid-7")}});
  RegisterTestPlayer(*a);
  // The room names "uid-7" as its spectator and this hook gives the same id for the local user.
  // That match makes CreatePlayer take the spectator's path, so the hook must be there before a
  // player is asked for.
  BattleControllerScript::links().playerUID = [] { return std::string("uid-7"); };
  PingedController& bcs = a->Enter();
  // A null result is the normal outcome for the room's spectator: no character is made, but the
  // spectator object is. The second call below must not make another one.
  EXPECT_EQ(bcs.CreatePlayer({}, engine::Quaternion::identity), nullptr);
  EXPECT_TRUE(bcs.isSpectator());
  engine::SceneObject* spectator = bcs._spectator.get();
  EXPECT_EQ(bcs.CreatePlayer({}, engine::Quaternion::identity), nullptr);
  EXPECT_EQ(bcs._spectator.get(), spectator);
  EXPECT_FALSE(bcs.ps);

  // The template's spectator claims the battle camera when it starts.
  auto& overview = a->world.Spawn("overview").AddComponent<engine::VirtualCamera>();
  overview.priority = 30;
  // Set before the spectator's first frame, because it claims the camera when it starts, and the
  // overview camera must be known by then to give way.
  bcs.battleVirtualCamera = &overview;
  ASSERT_NE(spectator, nullptr);
  Spectator* flying = spectator->GetComponent<Spectator>();
  ASSERT_NE(flying, nullptr);
  EXPECT_NE(spectator->GetComponentInChildren<engine::Camera>(true), nullptr);
  a->Step(0.1);
  auto* viewer = dynamic_cast<SpectatorViewer*>(bcs.viewer());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->spectator(), flying);
  ASSERT_NE(PlayerBattleMoves::current, nullptr);
  EXPECT_TRUE(PlayerBattleMoves::current->spectating());
  // The overview camera steps back by priority: 0 while something is followed, and 30 again once
  // the viewer is gone, so the blending camera falls back to it.
  EXPECT_EQ(overview.priority, 0);
  // A destroyed spectator gives the camera back to the overview.
  engine::Object::Destroy(spectator);
  a->Step(0.1);
  EXPECT_EQ(bcs.viewer(), nullptr);
  EXPECT_FALSE(PlayerBattleMoves::current->spectating());
  EXPECT_EQ(overview.priority, 30);
}

// On a map without spawn points the room's spectator watches from the
// default place: the battle camera's, as it has no character.
TEST_F(Battle, WithoutRespawnPointsTheRoomsSpectatorWatchesFromTheBattleCamera) {
  SetUpRoom(2, "watched", Hashtable{{Value("spectator"), Value("uid-7")}});
  RegisterTestPlayer(*a);
  BattleControllerScript::links().playerUID = [] { return std::string("uid-7"); };
  PingedController& bcs = a->Enter();
  BattleCameraAt(*a, bcs, {3, 4, 5});
  // Without respawn points EnterGame takes the path for a missing place, which asks first whether
  // the local user is the room's spectator. Only others would get a character at the camera.
  bcs.EnterGame();
  EXPECT_FALSE(bcs.ps);
  ASSERT_TRUE(bcs.isSpectator());
  EXPECT_EQ(bcs._spectator->transform().position(), engine::Vector3(3, 4, 5));
  // The match is in play for the spectator as well, although it has no character of its own.
  EXPECT_EQ(bcs.process(), GameProcess::game);
}

// The hub's message info carries the time a call is handled, so a cached
// stamp gives a late joiner's copy the time it read the cache.
TEST_F(Battle, ALateJoinerStampsCharactersWithTheTimeItHandlesTheirCachedStamp) {
  // SetUpRoom is not used here, because it would bring the second client in at once, and this one
  // must join after the stamp has gone into the room's cache.
  a = std::make_unique<BattleClient>(server);
  a->MakeCurrent();
  auto options = std::make_shared<RoomOptions>();
  options->CustomRoomProperties = Hashtable{{Value("!g"), Value(int32_t{2})}};
  ASSERT_TRUE(DizuvoNetwork::CreateRoom("late", options, nullptr));
  a->Pump();
  PingedController& first = a->Enter();
  const int32_t actorA = DizuvoNetwork::player()->ID();
  // The server clock is in milliseconds, so the stamp is sent at 50 s. The reader must not end up
  // with this value.
  server.clockMs = 50000;
  first.SaveSkinsSignature("skins");
  // A forged stamp for another actor is refused.
  first.NO->ViaServerRPC("SavePlayerInventorySignature", EventCaching::AddToRoomCacheGlobal,
                         {Value(actorA + 1), Value("x")});
  a->Pump();
  // The clock moves on to 140 s before the second client joins. This is the time the cached stamp
  // gets, as it is handled only now.
  server.clockMs = 140000;

  b = std::make_unique<BattleClient>(server);
  b->MakeCurrent();
  // Holds back incoming messages, so the cached stamp waits until the joiner has a controller to
  // handle it. Switched on before Enter, it would be delivered with nobody to take it.
  DizuvoNetwork::set_isMessageQueueRunning(false);  // as while the level loads
  ASSERT_TRUE(DizuvoNetwork::JoinRoom("late"));
  PumpAll();
  b->Enter();
  DizuvoNetwork::set_isMessageQueueRunning(true);
  PumpAll();
  b->Step(0.1);
  // The stamp waits for the character's row, which its start makes.
  PlayerScript& character = testing::SpawnCharacter(b->world, b->peer(), "remote", actorA, 0);
  // -1 marks a character that has not been stamped. The stamp has already arrived, but the
  // character has not run its start, so there is no row yet to find it by.
  EXPECT_EQ(character.InstantiationTimestamp, -1);
  // The first of these frames starts the character, which makes its row; the stamp's waiting
  // routine finds it there and fills in the time by the second.
  b->Step(0.1);
  b->Step(0.1);
  // The hub stamps a relayed call with the server time it is handled at.
  EXPECT_DOUBLE_EQ(character.InstantiationTimestamp, 140.0);
  EXPECT_DOUBLE_EQ(character.respawnTimeStamp, 140.0);
  // A stamped character keeps its time.
  server.clockMs = 200000;
  a->MakeCurrent();
  // Sends a second signature at 200 s. The character already has a time, so it must stay at 140;
  // otherwise each new signature would make a character look freshly spawned.
  first.SaveSkinsSignature("skins2");
  PumpAll();
  b->Step(0.1);
  EXPECT_DOUBLE_EQ(character.InstantiationTimestamp, 140.0);
}

// The own character stamps itself for everybody, the room's cache included,
// when its owner carries a signature; without one it sends nothing.
TEST_F(Battle, TheOwnCharacterSendsItsStampWhenItsOwnerHasASignature) {
  SetUpRoom(2);
  RegisterTestPlayer(*a);
  RegisterTestPlayer(*b);
  // Counts the remote calls kept in the server's cache, the only place that shows whether a stamp
  // would also reach a player who joins later.
  const auto stamps = [this] {
    return std::count_if(server.cache().begin(), server.cache().end(),
                         [](const auto& e) { return e.code == NetworkObject::RPCEVENT; });
  };
  const auto before = stamps();
  // Each battle in turn is the one its characters see.
  b->Enter().EnterGame();
  PumpAll();
  EXPECT_EQ(stamps(), before) << "no signature, no stamp";
  a->MakeCurrent();
  Hashtable sig{{Value("sig"), Value("skins")}};
  // Must be set before the character is created, since the character looks for its owner's
  // signature when it starts.
  DizuvoNetwork::player()->SetCustomProperties(&sig);
  PumpAll();
  a->Enter().EnterGame();
  PumpAll();
  EXPECT_EQ(stamps(), before + 1);
}

// At the match's end the followed character's removal leaves the camera where it is.
TEST_F(Battle, AViewerGoneAtTheEndIsForgottenWithoutACameraChange) {
  SetUpRoom(2);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  auto& overview = a->world.Spawn("overview").AddComponent<engine::VirtualCamera>();
  bcs.battleVirtualCamera = &overview;
  bcs.EnterGame();
  a->Step(0.1);
  ASSERT_NE(bcs.viewer(), nullptr);
  int changes = 0;
  // Subscribed only after the character has become the viewer, so that first change is not counted
  // and any later one is.
  bcs.OnViewerChanged.push_back([&](IBattleViewer*) { ++changes; });
  // The phase decides what the loss of a viewer does. In play the overview camera would take over
  // and the subscribers would be told; after the end the viewer is merely forgotten, so the last
  // picture stays behind the end screen.
  bcs.set_gameProcess(GameProcess::end);
  engine::Object::Destroy(&bcs.ps->gameObject());
  a->Step(0.1);
  EXPECT_EQ(bcs.viewer(), nullptr);
  EXPECT_EQ(changes, 0);
  // Still 0, the value it got when the character became the viewer: the overview camera has not
  // been raised again.
  EXPECT_EQ(overview.priority, 0);
  // The spectator is made on first read, at the battle camera's place.
  BattleCameraAt(*a, bcs, {3, 4, 5});
  engine::SceneObject* watcher = bcs.spectator();
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(watcher->transform().position(), engine::Vector3(3, 4, 5));
  EXPECT_EQ(bcs.spectator(), watcher);
}

// The controller's start tells the back end of the match (request 14) once.
TEST_F(Battle, TheStartReportReachesTheBackEndOnce) {
  SetUpRoom(2);
  a->MakeCurrent();
  testing::Backend backend;
  // The server component and the profile are set up before Enter, because the report goes out from
  // the controller's start and would otherwise have no address to go to.
  a->world.Spawn("back end").AddComponent<ServerScript>().phpServer = backend.Url("/game/");
  a->world.Spawn("profile").AddComponent<GameParamsScript>();
  a->Enter();
  // The request code is matched with what follows it, either "&" or the end of the body. A bare
  // search for "requestCode=14" would also count codes that begin with 14, such as the room
  // listing's 1401.
  const auto starts = [&backend] {
    std::vector<std::string> bodies;
    for (const auto& hit : backend.Hits("POST"))
      if (hit.body.find("requestCode=14&") != std::string::npos || hit.body.ends_with("requestCode=14"))
        bodies.push_back(hit.body);
    return bodies;
  };
  // The report travels over real HTTP while the game time is simulated, so each turn also sleeps 5
  // ms. The wait ends as soon as a report is seen and gives up after 200 turns.
  for (int i = 0; i < 200 && starts().empty(); ++i) {
    a->Step(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Gives a second report the time to be sent, so that the count of one below means something.
  a->Step(0.5);
  const std::vector<std::string> sent = starts();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].find("gt=2"), std::string::npos) << sent[0];
}

TEST_F(Battle, BeginReportsTheLevelStartAndCountsTheBattle) {
  SetUpRoom(17);
  a->MakeCurrent();
  auto& gp = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  // The stored count before the battle. The begin reads 4 into the profile and reports that
  // number, then stores 5 for the next battle.
  engine::Prefs::SetInt("battleCount", 4);
  // The events are kept for the whole process, and the search below takes the first "level_start"
  // it finds, so those of earlier tests have to go.
  sdk::Analytics::Clear();
  PingedController& bcs = a->Enter();
  bcs.roomChoice.mapName = "Arena";
  // Long enough for the level to load and the match to begin, which the next line makes sure of
  // before anything is read from the events.
  a->Step(2);
  ASSERT_TRUE(bcs.hasBegun());
  EXPECT_EQ(gp.battleCount, 4);
  EXPECT_EQ(engine::Prefs::GetInt("battleCount", 0), 5);
  const auto& events = sdk::Analytics::events();
  auto start = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "level_start"; });
  ASSERT_NE(start, events.end());
  EXPECT_EQ(start->values.at("game_mode "), Value("shooting_range"));
  EXPECT_EQ(start->values.at("level_name"), Value("Arena"));
  EXPECT_EQ(start->values.at("level_count"), Value(int32_t{4}));
  EXPECT_EQ(start->values.at("matchmake_type"), Value("online"));
  EXPECT_GE(sdk::Analytics::flushes(), 1);
}

TEST_F(Battle, MatchmakeTypeByRoomAndPlayer) {
  SetUpRoom(2);
  a->MakeCurrent();
  auto& gp = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  PingedController& bcs = a->Enter();
  EXPECT_EQ(bcs.GetMatchmakeType(), Value("online"));
  bcs.roomChoice.SubGameType = 2;  // private
  EXPECT_EQ(bcs.GetMatchmakeType(), Value("private_battles"));
  bcs.roomChoice.SubGameType = 0;
  // From here on the answer is a table instead of a plain string, with the reason under
  // "offline_botmatch".
  DizuvoNetwork::S().isOfflineMode = true;  // as in an offline bot match
  // A player at level index 0 counts as a newbie whatever his lose points are; a higher level with
  // lose points gives "losepoints". When neither holds the table is still returned, but empty.
  struct Case {
    int levelIndex;
    float losePoints;
    const char* reason;
  } cases[] = {{0, 0, "newbie"}, {5, 10, "losepoints"}, {5, 0, nullptr}};
  for (const Case& c : cases) {
    gp.playerLevelIndex = c.levelIndex;
    gp.SetCurrentLosePoints(c.losePoints);
    const Value type = bcs.GetMatchmakeType();
    const Hashtable* table = type.TryGet<Hashtable>();
    ASSERT_NE(table, nullptr);
    if (c.reason) {
      EXPECT_EQ(table->Get(Value("offline_botmatch")), Value(c.reason)) << c.levelIndex;
    } else {
      EXPECT_TRUE(table->empty());
    }
  }
}

// The marker tells the two sources apart: 7 means a record made by default, 9 the one the test
// puts into the settings.
struct WantedConfig : GameTypeConfigObj {
  int marker = 7;
};
struct OtherConfig : GameTypeConfigObj {};

TEST_F(Battle, GameConfigOfAnotherTypeGivesOneFreshDefault) {
  SetUpRoom(4);
  a->MakeCurrent();
  auto& gp = a->world.Spawn("profile").AddComponent<GameParamsScript>();
  GameTypeConfig row;
  row.gametype = GameType::teams;
  // The row fits the game type but holds a record of another class. The cast in FindGameConfig
  // gives null for it, so getGameConfig falls back to a default WantedConfig instead of passing on
  // a wrong type.
  row.config = std::make_shared<OtherConfig>();
  gp.gameTypeConfig = {row};
  PingedController& bcs = a->Enter();
  auto fresh = bcs.getGameConfig<WantedConfig>();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->marker, 7);
  // The same pointer the second time, because the default was kept in cachedConfig. Changes a mode
  // makes to its settings would be lost if each call made a new record.
  EXPECT_EQ(bcs.getGameConfig<WantedConfig>(), fresh);
  auto own = std::make_shared<WantedConfig>();
  own->marker = 9;
  gp.gameTypeConfig[0].config = own;
  // The cached record is looked at before the settings, so without this reset the default with
  // marker 7 would be given again and the new row never reached.
  bcs.cachedConfig = nullptr;
  EXPECT_EQ(bcs.getGameConfig<WantedConfig>(), own);
  // The in-battle shop's money is capped by the bomb record without replacing the mode's own.
  bcs.set_ShopMoney(1 << 30);
  // No bomb record is configured, so the cap comes from the default one. The request of 1 << 30 is
  // cut down to it, not refused.
  EXPECT_EQ(bcs.ShopMoney(), BombConfigObj{}.maxBalance);
  EXPECT_EQ(bcs.getGameConfig<WantedConfig>(), own);
}

// A template's stand-in carries the controller without being a battle.
TEST_F(Battle, TheStandInControllerStaysOffAndLeavesTheViewToTheBattlesCameras) {
  SetUpRoom(4);
  a->MakeCurrent();
  auto& camera = a->world.Spawn("camera").AddComponent<engine::VirtualCamera>();
  camera.priority = 30;
  auto& standIn = a->world.Spawn("GameController").AddComponent<BattleControllerScript>();
  standIn.battleVirtualCamera = &camera;
  a->world.Step();
  EXPECT_FALSE(standIn.enabled());
  EXPECT_EQ(camera.priority, 0);
  EXPECT_EQ(Vexel::BCS.get(), nullptr);
  // A battle's phase changes are logged as they are made.
  PingedController& bcs = a->Enter();
  bcs.EnterGame();
  EXPECT_TRUE(log.Contains("_gameProcess = start"));
  EXPECT_TRUE(log.Contains("_gameProcess = game"));
}

TEST_F(Battle, TheBattleChannelFollowsTheTeamAndNeverJoinsOffline) {
  SetUpRoom(4, "R m");
  std::vector<std::string> calls;
  // Both hooks write into one list, so the order of leaving and joining is checked along with the
  // names.
  BattleControllerScript::links().joinChannel = [&](int slot, const std::string& name) {
    calls.push_back("join " + std::to_string(slot) + " " + name);
  };
  BattleControllerScript::links().disconnectChannel = [&](int slot) { calls.push_back("leave " + std::to_string(slot)); };
  // The chat service's rule makes the name safe, whatever it is.
  BattleControllerScript::links().safeEncodeRoomName = [](std::string_view n) { return "<" + std::string(n) + ">"; };
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  // The team change settles the name "R m-1", but joining waits until the player lets sound or
  // microphone through.
  bcs.ps->SetTeam(1);  // no channel known yet: only marked
  EXPECT_TRUE(calls.empty());
  bcs.ChannelApplyMutes(true, true);  // both muted: nothing
  EXPECT_TRUE(calls.empty());
  // Sound alone is enough to join. This is the first real call to the service, and it uses the
  // name marked by the team change before.
  bcs.ChannelApplyMutes(false, true);
  bcs.ps->SetTeam(0);
  bcs.JoinChannel();  // the same name again
  // Traced: unmuting joins the marked channel of team 1, the change to team 0 leaves it and joins
  // the new one, and the repeated JoinChannel adds nothing because the name is unchanged. The name
  // is the room, a dash and the team, made safe by the hook.
  EXPECT_EQ(calls, (std::vector<std::string>{"join 1 <R m-1>", "leave 1", "join 1 <R m-0>"}));
  DizuvoNetwork::S().isOfflineMode = true;
  // Written into the facts directly, so that SetTeam does not start a channel change itself. The
  // name would now be new, which leaves the offline mode as what keeps the next call from joining.
  bcs.ps->facts.team = 1;
  bcs.JoinChannel();
  EXPECT_EQ(calls.size(), 3u);
}

// The built-in tutorial object as the battle makes it: what it is told.
struct TutorialProbe : engine::Behaviour {
  std::vector<std::string> heard;
  void StartMissionTutor() { heard.push_back("StartMissionTutor"); }
  void StartCreatingTutor() { heard.push_back("StartCreatingTutor"); }
  // Messages are sent by name, and this table is what makes the two methods reachable that way; a
  // method left out of it would not be heard.
  ENGINE_MESSAGES_INLINE(TutorialProbe, StartMissionTutor, StartCreatingTutor)
};

void RegisterTutorialProbe() {
  engine::Templates::Register(BattleControllerScript::kTutorialTemplate,
                              [](engine::SceneObject& root) { root.AddComponent<TutorialProbe>(); });
}

// What the tutorial object heard; empty without one.
std::vector<std::string> TutorialHeard(const BattleControllerScript& bcs) {
  const TutorialProbe* probe = bcs.tutorialGO ? bcs.tutorialGO->GetComponent<TutorialProbe>() : nullptr;
  return probe ? probe->heard : std::vector<std::string>{};
}

// Only the first mission's begin starts the tutorial, telling it that it runs in a mission.
class TutorialMission : public Battle, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TutorialMission, OnlyTheFirstMissionsBeginStartsTheMissionsTutorial) {
  const int32_t missionId = GetParam();
  SetUpRoom(5);
  a->MakeCurrent();
  RegisterTutorialProbe();
  engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {});
  // Built by hand instead of with Enter, since the mission id has to be in the room choice before
  // the first frame and Enter steps that frame itself.
  auto& bcs = a->world.Spawn("BattleController").AddComponent<PingedController>();
  bcs.roomChoice.mapName = "Arena";
  bcs.roomChoice.missionId = missionId;
  a->Step(2);
  ASSERT_TRUE(bcs.hasBegun());
  // Mission 2 begins like mission 1 but gets no tutorial object at all, so the list stays empty
  // and tutorialGO stays null.
  const std::vector<std::string> expected =
      missionId == 1 ? std::vector<std::string>{"StartMissionTutor"} : std::vector<std::string>{};
  EXPECT_EQ(TutorialHeard(bcs), expected);
  EXPECT_EQ(static_cast<bool>(bcs.tutorialGO), missionId == 1);
}

INSTANTIATE_TEST_SUITE_P(Battle, TutorialMission, ::testing::Values(1, 2));

// Outside a mission the start is the creating tutorial's; without the resource it is logged and nothing is kept.
TEST_F(Battle, TheTutorialStartOutsideAMissionIsTheCreatingOneAndNeedsItsResource) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  bcs.StartTutorial();
  EXPECT_TRUE(log.Contains("No \"TutorialGO\" resource: the battle has no tutorial"));
  EXPECT_FALSE(bcs.tutorialGO);
  RegisterTutorialProbe();
  // The second try finds the template registered in between, so an earlier failure does not block
  // a later start. The room is not a mission, so the object is told the other of the two messages.
  bcs.StartTutorial();
  EXPECT_EQ(TutorialHeard(bcs), std::vector<std::string>{"StartCreatingTutor"});
}

// A load that fails or times out ends the battle while the listener is silent.
TEST_F(Battle, TheEndedBattleForgetsGrenadesAndViewersAndUnmutesTheListener) {
  SetUpRoom(4);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  // Stands for the silence a loading battle keeps. If the battle is destroyed in that state, its
  // end has to bring the volume back, or the menu would stay mute.
  engine::AudioListener::set_volume(0);
  // The subscriber's copy of this pointer makes the use count 2. It falls back to 1 only when the
  // list that holds the subscriber is emptied.
  auto watcher = std::make_shared<int>(0);
  bcs.OnViewerChanged.push_back([watcher](IBattleViewer*) { ++*watcher; });
  struct Still : ActiveGrenadeView {
    int32_t ItemId() const override { return 0; }
    engine::Vector3 Position() const override { return {}; }
    float ExplosionRadius() const override { return 5; }
  } grenade;
  // The list is static and holds a bare pointer to a local of this test, so it must be empty
  // before the test returns, which is just what the battle's end has to do.
  ActiveGrenades::Grenades.push_back({&grenade, 0, 1, 1});
  engine::Object::Destroy(&bcs.gameObject());
  a->Step(0.1);
  EXPECT_TRUE(ActiveGrenades::Grenades.empty());
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_EQ(watcher.use_count(), 1) << "the viewer's subscribers are dropped";
}

// A mode controller that records the room events it is given.
class EventRecorder : public GameTypeControllerBase {
 public:
  void OnEvent(uint8_t code, const Value&, int32_t) override { codes.push_back(code); }
  std::vector<int> codes;
};

TEST_F(Battle, StartTakesTheQualityLevelAndTheModeHearsEveryEventButTheHubsAndTeams) {
  SetUpRoom(2);
  EventRecorder* recorder = nullptr;
  // The component belongs to the host object; the test keeps a plain pointer to read what it
  // recorded, good for as long as the controller's object lives.
  BattleControllerScript::links().createModeController = [&](engine::SceneObject& host, GameType, int32_t) {
    recorder = &host.AddComponent<EventRecorder>();
    return recorder;
  };
  // The quality level is global, so it is put back after the start has read it, and before the
  // first ASSERT that could leave the test early.
  const int savedLevel = engine::QualitySettings::GetQualityLevel();
  engine::QualitySettings::SetQualityLevel(2);
  VexelQuality::cachedLevel = VexelQuality::LOW;
  PingedController& bcs = a->Enter();
  EXPECT_EQ(VexelQuality::cachedLevel, 2);
  engine::QualitySettings::SetQualityLevel(savedLevel);
  ASSERT_NE(recorder, nullptr);
  // The handler is called directly, without a room message. These four codes belong neither to the
  // hub nor to the team event, so each must reach the mode, in the order raised.
  for (uint8_t code : {uint8_t{1}, uint8_t{3}, uint8_t{5}, uint8_t{120}}) bcs.OnEvent(code, Value(0), 0);
  EXPECT_EQ(recorder->codes, (std::vector<int>{1, 3, 5, 120}));
}

TEST_F(Battle, PawnListsAndThePlayerList) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  for (const char* tag : {"Player", "AmmoCar", "AmmoCar", "PlayerItem"}) {
    auto& o = a->world.Spawn(tag);
    o.set_tag(tag);
    o.AddComponent<PlayerScript>();
  }
  // A copy, because ListPawns returns its own list by reference and refreshes it on later calls.
  const std::vector<Pawn*> pawns = bcs.ListPawns();
  // One slot for each tagged object: the player, the first supply car, an empty slot for the
  // second car and the placed item. Callers therefore have to expect null among the pawns.
  ASSERT_EQ(pawns.size(), 4u);
  EXPECT_NE(pawns[1], nullptr);  // the first supply car
  EXPECT_EQ(pawns[2], nullptr);  // further cars keep an empty slot
  EXPECT_EQ(bcs.getTargets().size(), 1u);
  // Cached: a new object is not seen before 5 s.
  a->world.Spawn("late").set_tag("Player");
  EXPECT_EQ(bcs.ListPawns().size(), 4u);
  // A pawn gone within the cache time is an empty slot, not a dangling one.
  engine::Object::Destroy(&pawns[3]->gameObject());
  // Only 0.1 s passes, well inside the 5 s and 3 s for which the two lists are kept, so both still
  // come from the cached search and not from a new one.
  a->Step(0.1);
  ASSERT_EQ(bcs.ListPawns().size(), 4u);
  EXPECT_EQ(bcs.ListPawns()[3], nullptr);
  // The two lists treat a lost pawn differently: ListPawns keeps its slot as null, while the list
  // of targets drops it and becomes shorter.
  EXPECT_TRUE(bcs.getTargets().empty());
}

// The console sends its words as "CMD_" + word to the controller by name.
TEST_F(Battle, TheConsoleCopiesThePlayersTableAndClearsTheScreenAndTheHud) {
  SetUpRoom(4);
  RegisterTestPlayer(*a);
  PingedController& bcs = a->Enter();
  bcs.EnterGame();
  ASSERT_TRUE(bcs.ps);
  a->Step(0.1);
  engine::ui::Root& ui = engine::ui::Tools::CreateUI("UI Root");
  auto* camera = ui.gameObject().GetComponentInChildren<engine::ui::EventCamera>(true);
  auto* panel = ui.gameObject().GetComponent<engine::ui::Panel>();
  ASSERT_TRUE(camera && panel);
  // Goes by name like the console, with the typed words as a string array whose first entry is the
  // command itself, so the test also covers that the methods are reachable and take that argument.
  auto command = [&](const std::string& word) {
    bcs.gameObject().SendMessage("CMD_" + word, Value(engine::StringArray{word}));
  };
  engine::Application::systemCopyBuffer.clear();
  // Hides the fixture's capture on purpose of scope: only what is logged from here on is searched
  // for the list.
  engine::LogCapture log;
  command("plist");
  const std::string& list = engine::Application::systemCopyBuffer;
  EXPECT_EQ(list.rfind("=======================\r\n", 0), 0u);
  // One line break for the header and one for each row, so the two players of this room give
  // three.
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1 + static_cast<long>(bcs.playersInfo.size()));
  EXPECT_TRUE(log.Contains(list)) << "and on the console";

  // A toggle: the first call hides the interface and shows the own character from outside, the
  // second restores both.
  command("clearscreen");
  EXPECT_FALSE(camera->enabled());
  EXPECT_TRUE(bcs.ps->view3face()) << "the own character seen from outside";
  command("clearscreen");
  EXPECT_TRUE(camera->enabled());
  EXPECT_FALSE(bcs.ps->view3face());

  command("clearhud");
  EXPECT_FLOAT_EQ(panel->alpha(), 0);
  command("clearhud");
  EXPECT_FLOAT_EQ(panel->alpha(), 1);

  // The settings' broadcast sets the listener to the UI's sound volume.
  const float before = engine::ui::Tools::soundVolume;
  // The volume is a process-wide setting, saved above and restored below together with the
  // listener's, so the quiet 0.25 does not carry over into other tests.
  engine::ui::Tools::soundVolume = 0.25f;
  Vexel::SendMonoMessage("ApplyConfig");
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.25f);
  engine::ui::Tools::soundVolume = before;
  engine::AudioListener::set_volume(1);
}

TEST_F(Battle, TheWorstFrameRateIsTheLowestAverageOfTwentySamples) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  // Samples are taken ten times a second instead of once, so the 3 s below are enough to fill the
  // array of twenty.
  bcs.FPSupdateInterval = 0.1f;
  EXPECT_FLOAT_EQ(bcs.FPSworst, 60);
  a->Step(3);  // 10 frames a second, well below 60
  EXPECT_LT(bcs.FPSworst, 60);
  EXPECT_GT(bcs.FPSworst, 10);
  EXPECT_GE(bcs.FPSnumInArray, 20);
}

// The hooks only write down what they are given. An empty expected list stands for a player that
// is skipped, in which case PrecachePlayer returns false and neither hook may have been called.
TEST_F(Battle, EachPlayersWeaponsAndLookArePreloadedAndBadSetupsSkipped) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  std::vector<std::string> calls;
  BattleControllerScript::links().precacheWeapons = [&](const std::vector<int16_t>& ids) {
    std::string text = "weapons";
    for (int16_t id : ids) text += " " + std::to_string(id);
    calls.push_back(text);
  };
  BattleControllerScript::links().precacheDress = [&](int32_t skin, int32_t team, const std::string& clothes) {
    calls.push_back("dress " + std::to_string(skin) + " " + std::to_string(team) + " " + clothes);
  };
  // Quick slots as the profile writes them: a weapon (kind 4) with its setup, an item.
  engine::ShortArray fi{4, 12, 0, 0, 0, 0, 0, 0, 0, 3, 2};
  struct Case {
    bool local;
    Hashtable props;
    bool skipWithoutSkin;
    std::vector<std::string> expected;
  } cases[] = {
      {true, {}, false, {"weapons", "dress -1 0 "}},  // no team outside team modes: 0 for oneself
      {false, {{Value("fi"), Value(fi)}, {Value("@s"), Value(3)}, {Value("@c"), Value("5;6")}}, false,
       {"weapons", "dress 3 1 5;6"}},  // ...1 for everybody else; a weapon the catalogue lacks is left out
      {false, {{Value("t"), Value(0)}, {Value("@s"), Value("x")}}, false, {}},
      {false, {{Value("fi"), Value(engine::ShortArray(60, 1))}}, false, {}},
      {false, {}, true, {}},  // the reload skips players without a skin
  };
  for (const Case& c : cases) {
    calls.clear();
    // Built directly from its properties, without a room, so rows that the room's own filter would
    // refuse can still be tried, such as a skin number sent as text or 60 quick slot numbers.
    PhotonPlayer player(c.local, 7, c.props);
    EXPECT_EQ(bcs.PrecachePlayer(player, c.skipWithoutSkin), !c.expected.empty());
    EXPECT_EQ(calls, c.expected);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Bad character setup"));

  // The battle's own hook hands the look to the dressing's preload.
  InstallBattleLinks();
  PhotonPlayer dressed(false, 8, Hashtable{{Value("@s"), Value(3)}, {Value("@c"), Value("57;58")}});
  // Clothes that cannot be found are logged one by one, but the player still counts as preloaded.
  EXPECT_TRUE(bcs.PrecachePlayer(dressed, false));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant Precache: 57"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cant Precache: 58"));
}

TEST_F(Battle, ShotEffectsAndRocketsArePooledUpToTheirCounts) {
  SetUpRoom(2);
  a->MakeCurrent();
  auto bullet = std::make_shared<engine::Template>("Bullet", [](engine::SceneObject&) {});
  auto& holder = a->world.Spawn("Assets6").AddComponent<AssetsScript6>();
  holder.Bullets = {{bullet, 3}};
  PingedController& bcs = a->Enter();
  bcs.PrecacheWeaponBulletsAndShells();
  a->Step(0.1);  // the copies go back to the pool
  EXPECT_EQ(game::CachedObject::PooledCount(*bullet), 3u);
  // The second round takes the three copies out of the pool and gives them back. Were new ones
  // made each time, the pool would hold six and grow with every match.
  bcs.PrecacheWeaponBulletsAndShells();  // taken and given back: still 3
  a->Step(0.1);
  EXPECT_EQ(game::CachedObject::PooledCount(*bullet), 3u);
}

TEST_F(Battle, EachGrenadeItemsExplosionIsPooledThreeTimes) {
  SetUpRoom(2);
  a->MakeCurrent();
  auto explosion = std::make_shared<engine::Template>("Boom", [](engine::SceneObject&) {});
  auto thrown = std::make_shared<engine::Template>("ThrownGrenade", [explosion](engine::SceneObject& o) {
    // The explosion is reached through a chain: the item template holds a MagicGrenade, which
    // names the thrown grenade, whose script names the explosion. Each link is a template of its
    // own here, so the preload has to follow the whole chain.
    o.AddComponent<NetGrenadeScript>().explosion = explosion;
  });
  auto item = std::make_shared<engine::Template>("GrenadeItem", [thrown](engine::SceneObject& o) {
    o.AddComponent<MagicGrenade>().grenadeGO = thrown;
  });
  PingedController& bcs = a->Enter();
  if (!Vexel::IS) a->world.Spawn("Inventory").AddComponent<InventoryScript>();
  ASSERT_TRUE(Vexel::IS);
  // Two items, of which only the second is described as a grenade, while both share the same
  // template below. Choosing by the template would pool six explosions; choosing by the
  // description gives three.
  Vexel::IS->itemDesc = {std::make_shared<ItemDescObj>(), std::make_shared<GrenadeItemDesc>()};
  Vexel::RM->gameItemsGO.Preset({item, item});
  bcs.PrecacheGrenadesAndExplosions();
  a->Step(0.1);
  EXPECT_EQ(game::CachedObject::PooledCount(*explosion), 3u) << "once, for the one grenade item";
  // The inventory and the item templates are reached through statics, so both are emptied again
  // for the tests that follow.
  Vexel::IS->itemDesc.clear();
  Vexel::RM->gameItemsGO.Clear();
}

TEST_F(Battle, TheModeBaseSpawnsAtRespawnPointsAndAdmitsDamage) {
  SetUpRoom(2);
  PingedController& bcs = a->Enter();
  GameTypeControllerBase& mode = *bcs.gameTypeController_;
  EXPECT_EQ(mode.respawnPlace(), nullptr);  // looked for once: none yet
  PlayerScript& victim = a->world.Spawn("victim").AddComponent<PlayerScript>();
  // The base mode adds no rule of its own against a hit, and it drops nothing for a dead player; a
  // mode that wants either has to override it.
  EXPECT_TRUE(mode.ValidateDamage(&victim, 3, 20, {}, {}, 1.0));
  EXPECT_FALSE(mode.DropStuff(victim, {{1, "setup"}}));
}

TEST_F(Battle, RespawnPlacesAreTheMapsRespawnPointsForEveryTeamAndBot) {
  SetUpRoom(2);
  a->MakeCurrent();
  auto& point = a->world.Spawn("spawn");
  // Tagged before the battle is entered, because the mode looks for its respawn points once and
  // keeps the result; a point added later would not be found.
  point.set_tag("Respawn");
  PingedController& bcs = a->Enter();
  GameTypeControllerBase& mode = *bcs.gameTypeController_;
  EXPECT_EQ(mode.respawnPlace(), &point.transform());
  EXPECT_EQ(mode.respawnPlaceForTeam(1), &point.transform());
  EXPECT_EQ(mode.respawnPlaceForTeamBot(0), &point.transform());
}

// These names go into reports, so their exact spelling counts, mixed styles included. A number
// outside the known types gives "unknown" instead of failing.
TEST(BattleNames, GameTypeNames) {
  EXPECT_EQ(GameTypeName(GameType::shootingRange), "shooting_range");
  EXPECT_EQ(GameTypeName(GameType::captureTheFlag), "captureTheFlag");
  EXPECT_EQ(GameTypeName(static_cast<GameType>(40)), "unknown");
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// Three clients of a room with a warm-up.
class WarmUp : public Battle {
 protected:
  // "wrmu" holds the server time at which the warm-up ends, and 0.0 says that it is on but has no
  // end yet. It must be a double. With `warmUp` false the key is left out and the room has no
  // warm-up, as the vote tests need.
  void SetUpWarmUpRoom(int32_t expected, int32_t subGameType = 0, int32_t gameType = 2, bool warmUp = true) {
    Hashtable props{{Value("epc"), Value(expected)}};
    if (warmUp) props.Set(Value("wrmu"), Value(0.0));
    a = std::make_unique<BattleClient>(server);
    b = std::make_unique<BattleClient>(server);
    c = std::make_unique<BattleClient>(server);
    a->MakeCurrent();
    profile = &a->world.Spawn("profile").AddComponent<GameParamsScript>();
    // The countdown's length in seconds once enough players are there; the times stepped in the
    // tests are chosen around it.
    profile->matchmakeConfig.waitLobbyTime = 2;
    Vexel::Register(Vexel::GPS, profile);
    auto options = std::make_shared<RoomOptions>();
    props.Set(Value("!g"), Value(gameType));
    options->CustomRoomProperties = props;
    options->MaxPlayers = 3;
    ASSERT_TRUE(DizuvoNetwork::CreateRoom("warm", options, nullptr));
    Pump3();
    for (BattleClient* joiner : {b.get(), c.get()}) {
      joiner->MakeCurrent();
      ASSERT_TRUE(DizuvoNetwork::JoinRoom("warm"));
      Pump3();
    }
    for (BattleClient* client : All()) client->Enter().roomChoice.SubGameType = subGameType;
  }
  // The client's player gets its character, and every client its copy.
  void Arrive(BattleClient& arriving, int32_t team = 0) {
    arriving.MakeCurrent();
    // Read while the arriving client is current. The loop below makes the others current in turn,
    // and the same call would then give their own numbers.
    const int32_t actor = DizuvoNetwork::player()->ID();
    for (BattleClient* client : All()) {
      // A test may have dropped a client or not yet entered a battle with it; those get no copy.
      if (client == nullptr || client->bcs == nullptr) continue;
      client->MakeCurrent();
      PlayerScript& character = testing::SpawnCharacter(client->world, client->peer(), "p", actor, team);
      character.set_enabled(false);  // stands in the table only
      client->bcs->PlayerSpawned(character);
    }
  }
  void TearDown() override {
    if (profile) Vexel::Unregister(Vexel::GPS, profile);
    c.reset();
    Battle::TearDown();
  }
  std::vector<BattleClient*> All() { return {a.get(), b.get(), c.get()}; }
  // The end each client's match took, "-" while it runs.
  std::string Ends() {
    // One word and a space for each client, in the order a, b, c. When the first loses and the
    // others win, the text is "lose win win " with the space at its end.
    std::string out;
    for (BattleClient* client : All())
      out += client->bcs->endedAs ? std::string(stringByGameType(*client->bcs->endedAs)) + " " : std::string("- ");
    return out;
  }
  void Pump3() {
    for (int round = 0; round < 4; ++round)
      for (BattleClient* client : All())
        if (client) client->Pump();
  }
  void Step3(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) {
      // Warm-up and countdown are measured in server time, so the server's clock moves on by the
      // same 50 ms as the frame. Without this the countdown would stand still however long the
      // clients step.
      server.clockMs += 50;
      for (BattleClient* client : All())
        if (client) client->Step(0.05);
      Pump3();
    }
  }
  Value Wrmu(BattleClient& client) {
    client.MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties().Get(Value("wrmu"));
  }
  GameTypeControllerBase& Mode(BattleClient& client) { return *client.bcs->gameTypeController_; }

  std::unique_ptr<BattleClient> c;
  GameParamsScript* profile = nullptr;
};

TEST_F(WarmUp, WaitsForTheExpectedPlayersThenSharesOneCountdown) {
  SetUpWarmUpRoom(3);
  Arrive(*a);
  Arrive(*b);
  Step3(1.0);
  // Two characters of three: everybody still waits.
  for (BattleClient* client : All()) {
    EXPECT_TRUE(Mode(*client).isWarmup());
    EXPECT_EQ(Wrmu(*client), Value(0.0));
  }
  Arrive(*c);
  Step3(0.5);
  // Every client finished the wait; the first write holds for all.
  const Value end = Wrmu(*a);
  // The type is checked first, as the value below is read through the pointer, and a room value of
  // another type would give null.
  ASSERT_TRUE(end.TryGet<double>());
  EXPECT_NE(*end.TryGet<double>(), 0.0);
  for (BattleClient* client : All()) {
    EXPECT_EQ(Wrmu(*client), end);
    EXPECT_TRUE(Mode(*client).isWarmup());
    EXPECT_GT(Mode(*client).warmupTimeLeft, 0);
    // The end is the moment the wait was over plus the 2 s of the configuration, so the time left
    // starts at 2 and can only fall.
    EXPECT_LE(Mode(*client).warmupTimeLeft, 2.0);
  }
  // Stands for what was earned during the warm-up. Its end must wipe both the players' frags and
  // the team scores, so the real match starts from zero.
  for (BattleClient* client : All()) client->bcs->ps->facts.frags = 4;
  a->bcs->_teamScore[0] = 3;
  // Carries all clients past the 2 s countdown with some frames to spare.
  Step3(2.5);
  for (BattleClient* client : All()) {
    GameTypeControllerBase& mode = Mode(*client);
    EXPECT_FALSE(mode.isWarmup());
    EXPECT_EQ(mode._warmupTimeEnd, *end.TryGet<double>());
    EXPECT_EQ(mode.warmupTimeLeft, 0);
    EXPECT_EQ(client->bcs->ps->facts.frags, 0);
    EXPECT_EQ(client->bcs->process(), GameProcess::game);
    client->MakeCurrent();
    const Room* room = DizuvoNetwork::room();
    EXPECT_TRUE(room->CustomProperties().Contains(Value("!et")));
    EXPECT_FALSE(room->IsVisible());
  }
  EXPECT_EQ(a->bcs->_teamScore[0], 0);
}

TEST_F(WarmUp, APrivateRoomStaysOpenAndListedAtTheEnd) {
  // One expected player, so the first character alone ends the wait, and 3 s cover the 2 s
  // countdown. The sub-type 2 makes the room private, and such a room is neither closed nor hidden
  // when the match starts.
  SetUpWarmUpRoom(1, 2);
  Arrive(*a);
  Step3(3.0);
  a->MakeCurrent();
  EXPECT_FALSE(Mode(*a).isWarmup());
  EXPECT_TRUE(DizuvoNetwork::room()->IsOpen());
  EXPECT_TRUE(DizuvoNetwork::room()->IsVisible());
}

// The master lists its room again (1401) while a long warm-up runs, unless
// the room is private.
class WarmUpListing : public WarmUp {
 protected:
  size_t ListingsDuringAWarmUp(int32_t subGameType) {
    SetUpWarmUpRoom(1, subGameType);
    // A failed ASSERT in the set-up returns only from the set-up; without this check the lines
    // below would use clients that may not exist.
    if (HasFatalFailure()) return 0;
    // Lengthened before the first character arrives, as the countdown takes its length when the
    // wait ends.
    profile->matchmakeConfig.waitLobbyTime = 12;
    a->MakeCurrent();
    auto& root = a->world.Spawn("back end");
    root.AddComponent<ServerScript>().phpServer = backend.Url("/game/");
    Arrive(*a);
    Step3(1.0);
    const auto listings = [this] {
      size_t n = 0;
      for (const auto& hit : backend.Hits("POST")) n += hit.body.find("requestCode=1401") != std::string::npos ? 1 : 0;
      return n;
    };
    // The listing reaches the back end over HTTP while the frames run on.
    for (int i = 0; i < 200 && listings() == 0 && Mode(*a).isWarmup(); ++i) {
      Step3(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Mode(*a).isWarmup());
    return listings();
  }
  testing::Backend backend;
};

TEST_F(WarmUpListing, APublicRoomListsItselfAgain) { EXPECT_GE(ListingsDuringAWarmUp(0), 1u); }

TEST_F(WarmUpListing, APrivateRoomNeverListsItselfAgainNorClosesAtTheEnd) {
  EXPECT_EQ(ListingsDuringAWarmUp(2), 0u);
  // Takes the remaining warm-up to its end, so the checks below see the room as the match leaves
  // it.
  Step3(12.0);
  a->MakeCurrent();
  EXPECT_FALSE(Mode(*a).isWarmup());
  EXPECT_TRUE(DizuvoNetwork::room()->IsOpen());
  EXPECT_TRUE(DizuvoNetwork::room()->IsVisible());
}

TEST_F(WarmUp, ExpectedPlayersBeyondTheRoomsLimitWaitForTheLimit) {
  // Nine are expected in a room for three. Waiting for nine would never end, so the smaller number
  // counts.
  SetUpWarmUpRoom(9);
  for (BattleClient* client : All()) {
    client->MakeCurrent();
    DizuvoNetwork::room()->maxPlayersField = 3;  // the in-process room keeps no limit of its own
    EXPECT_EQ(Mode(*client).WarmupNeedPlayers(), 3);
  }
}

TEST_F(WarmUp, TheEndTimeIsSetOnceFromZeroByAMemberWithinTheWarmUp) {
  SetUpWarmUpRoom(3);
  InstallBattleLinks();
  b->MakeCurrent();
  const int32_t member = DizuvoNetwork::player()->ID();
  // The offsets of the cases are seconds of server time, measured against a warm-up of 2 s.
  const double now = DizuvoNetwork::time();
  struct Case {
    int32_t sender;
    Value value;
    bool kept;
  };
  const Case cases[] = {
      {member, Value(now + 2), true},
      {member, Value(now + 7.5), false},  // beyond the warm-up and its grace
      {member, Value(now - 1), false},
      {member, Value(float(now + 1)), false},
      {member + 40, Value(now + 1), false},  // not in the room
      {0, Value(now - 100), true},  // the join answer's copy
  };
  for (const Case& k : cases) {
    Hashtable changes{{Value("wrmu"), k.value}};
    PeerMessages::FilterProperties(PropertyTarget::Room, changes, {b->peer(), k.sender, false, 0, 0});
    EXPECT_EQ(changes.Contains(Value("wrmu")), k.kept) << k.sender << " " << k.value.ToString();
  }
  // Once set, it stays.
  DizuvoNetwork::room()->customPropertiesField.Set(Value("wrmu"), Value(now + 2));
  Hashtable again{{Value("wrmu"), Value(now + 1)}};
  PeerMessages::FilterProperties(PropertyTarget::Room, again, {b->peer(), member, false, 0, 0});
  EXPECT_FALSE(again.Contains(Value("wrmu")));
}

}  // namespace
}  // namespace vexel

namespace vexel {
namespace {

// Votes of a competitive match (bomb) among three clients.
class Surrender : public WarmUp {
 protected:
  // Game type 8 outside a private room is a competitive match, the kind in which votes count. The
  // first client is always in team 0 and the third in team 1; the second decides whether team 0
  // has one player or two.
  void SetUpVote(int32_t teamOfB) {
    SetUpWarmUpRoom(3, 0, 8, false);
    Arrive(*a, 0);
    Arrive(*b, teamOfB);
    Arrive(*c, 1);
    // A vote is weighed against the number of players in the team, which comes from the table. The
    // forced rebuild makes that number right before the first vote, without waiting for the
    // periodic refresh.
    for (BattleClient* client : All()) client->bcs->RebuildPlayersTable(true);
  }
  void Vote(BattleClient& voter) {
    voter.MakeCurrent();
    voter.bcs->VoteForSurrender();
    Pump3();
    Step3(0.1);
  }
};

TEST_F(Surrender, ATeamOfOneEndsAtOnceALossForTheVoterAWinForTheOthers) {
  SetUpVote(1);
  EXPECT_EQ(a->bcs->playersInTeam[0], 1);
  // The only player of team 0 votes, so one of one is complete. Each client counts for itself and
  // draws its own result: a loss for the voter's team, a win for the other.
  Vote(*a);
  EXPECT_EQ(Ends(), "lose win win ");
  EXPECT_TRUE(a->bcs->IsLocalPlayerVoteToSurrender());
}

TEST_F(Surrender, ALeaverCompletesItsTeamsVote) {
  SetUpVote(0);
  Vote(*a);
  EXPECT_EQ(Ends(), "- - - ");  // one vote of two
  b->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  Pump3();
  // The vote stays at one, but the team has shrunk from two to one, so the recount after the
  // departure completes it. The leaver's own result is not looked at.
  Step3(0.1);
  EXPECT_EQ(a->bcs->endedAs, EndGameType::lose);
  EXPECT_EQ(c->bcs->endedAs, EndGameType::win);
  EXPECT_TRUE(log.Contains("disconnected. Check surrenderers votes"));
}

TEST_F(Surrender, ATeamSwitchWithdrawsTheVoteFromTheRoomsCache) {
  SetUpVote(0);
  // Votes are kept in the room's cache for players who come later, so the cache has to lose a
  // withdrawn vote too; the count of stored remote calls shows both.
  auto votes = [this] {
    return std::count_if(server.cache().begin(), server.cache().end(),
                         [](const auto& e) { return e.code == NetworkObject::RPCEVENT; });
  };
  const size_t before = votes();
  Vote(*a);
  ASSERT_EQ(votes(), before + 1);
  a->MakeCurrent();
  const int32_t switcher = a->bcs->ps->onlineId;
  // The switch as every client sees it.
  for (BattleClient* client : All()) {
    client->MakeCurrent();
    PlayerScript* copy = client->bcs->FindPlayerById(switcher);
    ASSERT_NE(copy, nullptr);
    PlayerBattleView::current = client->bcs->combatView_.get();  // the characters' view of this client's battle
    copy->SetTeam(1);
  }
  Pump3();
  EXPECT_EQ(a->bcs->playersInTeam[1], 2) << "the switcher's table is refreshed at once";
  EXPECT_FALSE(a->bcs->IsLocalPlayerVoteToSurrender());
  EXPECT_EQ(votes(), before);
  // Team 1 is now the switcher and c: c's vote alone completes nothing.
  Vote(*c);
  EXPECT_EQ(Ends(), "- - - ");
}

// A vote cast before a player came reaches it from the room's cache: the
// vote that then completes the team ends the newcomer's match too.
TEST_F(Surrender, ALateJoinerCountsTheVotesCastBeforeItCame) {
  SetUpWarmUpRoom(3, 0, 8, false);
  // The set-up joined all three, so the third leaves again to make room: the limit is three
  // players, and the vote has to be cast before the newcomer is there.
  c->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  Pump3();
  c.reset();
  Arrive(*a, 0);
  Arrive(*b, 0);
  for (BattleClient* client : {a.get(), b.get()}) client->bcs->RebuildPlayersTable(true);
  Vote(*a);
  EXPECT_EQ(a->bcs->endedAs, std::nullopt) << "one vote of two";

  c = std::make_unique<BattleClient>(server);
  c->MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::JoinRoom("warm"));
  // The join's answer, then the queue waits while the battle loads, as a level load holds it.
  for (int i = 0; i < 100 && DizuvoNetwork::room() == nullptr; ++i) c->peer().DispatchIncomingCommands();
  ASSERT_NE(DizuvoNetwork::room(), nullptr);
  DizuvoNetwork::set_isMessageQueueRunning(false);
  c->Enter().roomChoice.SubGameType = 0;
  // Only the newcomer needs copies of the two older characters. Arrive would give a second copy to
  // the clients that already have them.
  for (BattleClient* owner : {a.get(), b.get()}) {
    owner->MakeCurrent();
    const int32_t actor = DizuvoNetwork::player()->ID();
    c->MakeCurrent();
    PlayerScript& copy = testing::SpawnCharacter(c->world, c->peer(), "p", actor, 0);
    copy.set_enabled(false);
    c->bcs->PlayerSpawned(copy);
  }
  Arrive(*c, 1);
  for (BattleClient* client : All()) client->bcs->RebuildPlayersTable(true);
  c->MakeCurrent();
  // The stored vote is delivered only now, when the newcomer has its controller, the characters
  // and a rebuilt table to match the vote with.
  DizuvoNetwork::set_isMessageQueueRunning(true);
  Pump3();
  Step3(0.1);
  EXPECT_EQ(c->bcs->_surrenderVoters.size(), 1u) << "the cached vote";
  // Makes two of two for team 0. The newcomer reaches the same result only because it counted the
  // stored vote; with this one alone its match would go on.
  Vote(*b);
  EXPECT_EQ(Ends(), "lose lose win ");
}

TEST_F(Surrender, VotesCountOnlyInCompetitiveMatches) {
  SetUpWarmUpRoom(3, 0, 4, false);  // team deathmatch
  Arrive(*a, 0);
  Arrive(*b, 1);
  for (BattleClient* client : All()) client->bcs->RebuildPlayersTable(true);
  // The first client is alone in its team, so in a competitive match this single vote would end
  // it. Here the call still arrives and is logged, but it has no effect.
  Vote(*a);
  EXPECT_EQ(b->bcs->endedAs, std::nullopt);
  EXPECT_TRUE(log.Contains("VoteForSurrendererCall"));
}

}  // namespace
}  // namespace vexel
