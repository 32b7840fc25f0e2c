// Quick play: the matchmaking answers, two clients matched by the local back
// end (request 1401 on 127.0.0.1) landing in one room of the room server, and
// scripted answers for the rest: bot matches, bans, warm-up rooms, region
// switches, the competitive lobby and the drop report on quitting.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <mutex>
#include <nlohmann/json.hpp>

#include "game/data/DataLinks.h"
#include "engine/core/Application.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/backend/BackendTesting.h"
#include "game/data/GameParamsScript.h"
#include "game/data/ProfileUi.h"
#include "game/net/online/OnlineTesting.h"
#include "sdk/analytics/Analytics.h"
#include "servers/backend/BackendTesting.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using engine::Value;
using Kind = OnlineManager::MatchAnswer::Kind;

// Drives ParseMatchAnswer through a table of raw answers. The key is compared for Match rows
// alone, so the key column of an Unknown row, such as the one with srv 99, is not checked.
TEST(MatchAnswers, EachFormAndWhatIsNoMatch) {
  const std::string sent = "4abcdeXY";
  struct Case {
    std::string answer;
    Kind kind;
    std::string key;
    // The region comes from srv: 1 gives us, and an answer without srv leaves none. A number that
    // names no region, such as 99, turns the whole answer into Unknown even though its key is well
    // formed.
    CloudRegionCode region;
    // Holds the figure behind the word: "stop 300" gives 300 and "phr3" gives 3. A negative figure
    // after stop is taken as 0, while "phr-3p" is refused as Unknown.
    int64_t number;
  } cases[] = {
      {"stop", Kind::Stop, "", CloudRegionCode::none, 0},
      {"stop 300", Kind::Stop, "", CloudRegionCode::none, 300},
      {"stop -5", Kind::Stop, "", CloudRegionCode::none, 0},
      {"timeout", Kind::Timeout, "", CloudRegionCode::none, 0},
      {"phr3", Kind::Regions, "", CloudRegionCode::none, 3},
      {"phrx", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"phr-3p", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"fallback", Kind::Fallback, "", CloudRegionCode::none, 0},
      {"retry", Kind::Retry, "", CloudRegionCode::none, 0},
      {"[\"4zzzzzQQ\"]", Kind::Match, "4zzzzzQQ", CloudRegionCode::none, 0},
      {"{\"key\":\"8zzzzz\",\"srv\":1}", Kind::Match, "8zzzzz", CloudRegionCode::us, 0},
      {"{\"key\":\"8zzzzz\",\"srv\":99}", Kind::Unknown, "8zzzzz", CloudRegionCode::none, 0},
      {"{\"key\":\"a b\"}", Kind::Unknown, "a b", CloudRegionCode::none, 0},
      {"[1,2]", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"[\"broken", Kind::Unknown, "", CloudRegionCode::none, 0},
      {sent, Kind::Match, sent, CloudRegionCode::none, 0},  // the echo of the key sent
      {"<html>error</html>", Kind::Unknown, "", CloudRegionCode::none, 0},
      {"", Kind::Unknown, "", CloudRegionCode::none, 0},
  };
  for (const Case& c : cases) {
    // The key sent is passed in as well, because a bare answer counts as a match when it repeats
    // that key; other plain text such as the html row is Unknown.
    auto m = OnlineManager::ParseMatchAnswer(c.answer, sent);
    EXPECT_EQ(m.kind, c.kind) << c.answer;
    if (c.kind == Kind::Match) {
      EXPECT_EQ(m.key, c.key) << c.answer;
    }
    EXPECT_EQ(m.region, c.region) << c.answer;
    EXPECT_EQ(m.number, c.number) << c.answer;
  }
}

// Fixture with two clients, a and b, that share one scripted HTTP back end and one room server. By
// default the back end pairs whoever asks; a test that sets answerFirst writes the answers itself
// and reads asks to see how often it was called.
class QuickPlay : public testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  void SetUp() override {
    // The matchmaking service: the first key asked for is the room of everyone
    // who asks.
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      // Keeps handler calls apart, so that two clients asking at the same moment cannot both find
      // matched empty and be sent to different rooms.
      std::lock_guard lock(mutex);
      std::string key = req.has_param("key") ? req.get_param_value("key") : "";
      // Requests of other kinds, and matchmaking requests without a key, get a plain "ok" and do
      // not count in asks.
      if (req.get_param_value("requestCode") != "1401" || key.empty()) {
        res.set_content("ok", "text/plain");
        return;
      }
      // Counted before answerFirst is called, so the script receives 1 for the first request.
      ++asks;
      if (answerFirst) {
        res.set_content(answerFirst(asks), "text/plain");
        return;
      }
      // The first asker gets its own key back and later askers get that same key, so they end in
      // one room. With keys K1 and then K2, both answers are ["K1"].
      if (matched.empty()) matched = key;
      res.set_content("[\"" + matched + "\"]", "text/plain");
    });
    // The base set-up comes last, so the handler is already in place for whatever the clients send
    // from then on.
    TwoClients<servers::room::testing::EnetWorld>::SetUp();
  }
  std::unique_ptr<testing::OnlineClient> MakeClient(int playerId) override {
    return std::make_unique<testing::OnlineClient>(backend.Url("/game/"), playerId);
  }

  // The hooks, the links and the quit subscription are static and outlive the fixture, so they are
  // cleared here, after the base class has taken its part down. Otherwise one test's lambdas could
  // be called during the next.
  void TearDown() override {
    TwoClients<servers::room::testing::EnetWorld>::TearDown();
    ProfileUi::Reset();
    ObjectsHolderScript::links() = {};
    OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent();
  }
  // A profile for client a (level index 5, no lose points), so that the
  // level and lose-point rules apply.
  GameParamsScript& Profile() {
    // Makes a the current client first, because the static accessors used by the tests work on the
    // current client.
    a->MakeCurrent();
    InstallDataLinks();
    auto& gp = a->world.Spawn("profile").AddComponent<GameParamsScript>();
    gp.Init();
    gp.playerLevelIndex = 5;
    return gp;
  }
  // An app root for client a with built-in maps for teams (4): a regular one,
  // and one that only comes up by chance and always wins its draw.
  ObjectsHolderScript& Root() {
    a->MakeCurrent();
    auto& root = a->world.Spawn("app root").AddComponent<ObjectsHolderScript>();
    ObjectsHolderScript::links().builtInMaps = [] {
      static std::vector<BuiltInMap> maps;
      // The vector is static so that the returned pointer stays valid after the lambda ends, and
      // it is refilled on each call so that changes made by a caller do not carry over.
      maps.assign(3, BuiltInMap());
      maps[0].sceneName = "other";
      // The flags hold one bit per game type, so 1 << 2 is type 2 and 1 << 4 is type 4. This map
      // fills index 0, which gives the two teams maps the ids 1 and 2 that the tests expect.
      maps[0].gameTypesFlags = 1 << 2;
      maps[1].sceneName = "regular";
      maps[1].gameTypesFlags = 1 << 4;
      // Minus one sets every bit, so no player level rules this map out.
      maps[1].AvailableLevelFlags = -1;
      maps[2].sceneName = "chance";
      maps[2].gameTypesFlags = 1 << 4;
      maps[2].DropOnlyByChance = true;
      maps[2].DropChance = 1.0f;
      return &maps;
    };
    return root;
  }
  // The form fields of every matchmaking request sent.
  std::vector<std::map<std::string, std::string>> Requests1401() {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& hit : backend.Hits("POST")) {
      httplib::Params params;
      httplib::detail::parse_query_text(hit.body, params);
      std::map<std::string, std::string> form(params.begin(), params.end());
      if (form["requestCode"] == "1401") out.push_back(std::move(form));
    }
    return out;
  }
  // Tells that the current process is over, not whether it succeeded. A process must have been
  // started on a, since currentProcess() is dereferenced.
  bool Ended() { return !a->manager->currentProcess()->Alive(); }

  vexel::testing::Backend backend;
  std::mutex mutex;
  // Empty until the default matcher sees its first key; not touched while answerFirst is set.
  std::string matched;
  // Tests set this back to 0 between rounds, so that a wait for asks > 0 refers to the new round.
  int asks = 0;
  std::function<std::string(int)> answerFirst;  // replaces the matcher when set
};

TEST_F(QuickPlay, AloneSendsNoCountAndBothLandInTheMatchedRoom) {
  std::string endedA, endedB;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&endedA](const std::string& r) { endedA = r; });
  b->MakeCurrent();
  b->manager->QuickPlay(4, [&endedB](const std::string& r) { endedB = r; });
  ASSERT_TRUE(PumpUntil([this] { return a->room() && b->room(); }));
  EXPECT_EQ(a->room()->Name(), b->room()->Name());
  EXPECT_EQ(a->room()->Name(), matched);
  // The end callbacks are waited for separately, since being in the room does not yet mean that
  // they have run.
  ASSERT_TRUE(PumpUntil([&] { return !endedA.empty() && !endedB.empty(); }));
  EXPECT_EQ(endedA, ServerScript::GetServerCode(0, 1) + matched);  // region letter, then the key
  auto posts = backend.Hits("POST");
  ASSERT_FALSE(posts.empty());
  EXPECT_NE(posts[0].body.find("gt=4"), std::string::npos);
  EXPECT_EQ(posts[0].body.find("cnt="), std::string::npos);  // alone: no count
}

TEST_F(QuickPlay, UnknownAnswerIsNoMatchAndRetriesAreBounded) {
  answerFirst = [](int) { return std::string("<html>busy</html>"); };
  engine::LogCapture log;
  a->MakeCurrent();
  a->manager->QuickPlay(4);
  // One ask and a finished process show that an answer which is not understood is not tried again,
  // unlike "retry" below.
  ASSERT_TRUE(PumpUntil([this] { return asks == 1 && !a->manager->currentProcess()->Alive(); }));
  EXPECT_TRUE(log.Contains("Matchmaking answer not understood"));
  EXPECT_EQ(a->room(), nullptr);

  answerFirst = [](int) { return std::string("retry"); };
  asks = 0;
  a->MakeCurrent();
  a->manager->QuickPlay(4);
  // A longer limit than the default, because the whole series of asks has to be answered before
  // the process gives up.
  ASSERT_TRUE(PumpUntil([this] { return !a->manager->currentProcess()->Alive(); }, 20000));
  EXPECT_EQ(asks, OnlineManager::kMaxMatchmakeAsks);
  EXPECT_TRUE(log.Contains("Matchmaking gave up"));
}

// No built-in map is made for missions: the matched room names mission 1 by
// minus its id, and every client enters it with no map error.
TEST_F(QuickPlay, AMissionRoomPlaysMissionOne) {
  // None of the maps installed here carries the bit for game type 5, so a map lookup by type would
  // find nothing.
  Root();
  engine::LogCapture log;
  a->MakeCurrent();
  a->manager->QuickPlay(5);
  b->MakeCurrent();
  b->manager->QuickPlay(5);
  ASSERT_TRUE(PumpUntil([this] { return a->room() && b->room(); }));
  // The map property may arrive after the room has been entered, so it is waited for before it is
  // compared.
  ASSERT_TRUE(PumpUntil([this] { return a->room()->CustomProperties().Contains(Value("m")); }));
  for (auto* c : {a.get(), b.get()}) {
    c->MakeCurrent();
    EXPECT_EQ(c->room()->CustomProperties().Get(Value("m")), Value(int64_t(-1)));
  }
  a->MakeCurrent();
  ASSERT_TRUE(Vexel::OH->tempMap.has_value());
  EXPECT_EQ(Vexel::OH->tempMap->missionId, 1);
  EXPECT_FALSE(log.Contains("No built-in map"));
  EXPECT_FALSE(log.Contains("Map id is not setted"));
}

// Checks who is sent to bots instead of the matchmaker, by looking at which process is current
// shortly after the call. No room is entered and no answer is needed.
TEST_F(QuickPlay, LowLevelsAndLosersGetABotMatch) {
  GameParamsScript& gp = Profile();
  Root();
  // At level index 0 a lone player gets bots in types 4 and 2, but not in the other types listed,
  // nor in a squad or with a count of 2. At level index 5 the lose points decide: 5 gives bots in
  // types 4 and 10 but not in 2, and 4.9 is too few.
  struct Case {
    int levelIndex;
    float losePoints;
    int gameType;
    bool squad;
    int players;
    bool bots;
  } cases[] = {
      {0, 0, 4, false, 1, true},  {0, 0, 2, false, 1, true},   {0, 0, 4, true, 1, false},
      {0, 0, 4, false, 2, false}, {0, 0, 8, false, 1, false},  {0, 0, 1, false, 1, false},
      {0, 0, 14, false, 1, false}, {0, 0, 9, false, 1, false}, {0, 0, 18, false, 1, false},
      {0, 0, 19, false, 1, false}, {5, 5, 4, false, 1, true},  {5, 5, 10, false, 1, true},
      {5, 5, 2, false, 1, false}, {5, 4.9f, 4, false, 1, false},
  };
  for (const Case& c : cases) {
    gp.playerLevelIndex = c.levelIndex;
    gp.SetCurrentLosePoints(c.losePoints);
    OnlineManager::links().isSquad = [&c] { return c.squad; };
    a->MakeCurrent();
    if (c.players > 1) a->manager->QuickPlaySquad(c.gameType, {}, {}, c.players);
    else a->manager->QuickPlay(c.gameType);
    // Two frames are enough for the choice to show in the alias of the current process.
    a->Frame();
    a->Frame();
    const std::string process = a->manager->currentProcess()->alias();
    EXPECT_EQ(process, c.bots ? "_CreateRoomLong" : "_NewMatchMake") << c.gameType << " level " << c.levelIndex;
    if (c.bots) {
      // The arguments of the room process show what the room would be made with, without making
      // it: map id at 2, offline flag at 3, sub game type at 5.
      const engine::ValueArray& args = a->manager->processArguments();
      // Teams get the regular map, never the chance-only one; others have none here.
      EXPECT_EQ(args[2], Value(c.gameType == 4 ? int64_t(1) : RoomCreateOptions::kNoMap));
      EXPECT_EQ(args[3], Value(true));                                // offline
      EXPECT_EQ(args[5], Value(int32_t(SubGameType::botpve)));
    }
    // Ends the process before the next row, so that its alias cannot be mistaken for the next
    // result.
    a->manager->EndAllActivity(true);
  }
  // Holds for the matchmaking rows too, as they are stopped after two frames, before a request has
  // gone out.
  EXPECT_TRUE(Requests1401().empty());
}

TEST_F(QuickPlay, ABotMatchIsAnOfflineRoomWithoutCallbacks) {
  // Level index 0 with a lone player and type 4 is the first row of the table in the test above,
  // which leads to bots.
  Profile().playerLevelIndex = 0;
  Root();
  bool called = false;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&called](const std::string&) { called = true; });
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  a->MakeCurrent();
  EXPECT_TRUE(DizuvoNetwork::offlineMode());
  // The second character of a room name encodes the sub game type.
  EXPECT_EQ(ServerScript::DecodeServerCode(a->room()->Name()[1]), int(SubGameType::botpve));
  EXPECT_EQ(a->room()->CustomProperties().Get(Value("m")), Value(int64_t(1)));
  ASSERT_TRUE(Vexel::OH->tempMap.has_value());
  EXPECT_EQ(Vexel::OH->tempMap->mapName, "regular");
  // The room has been entered by now, yet the end callback given to QuickPlay has not run: a bot
  // match skips it.
  EXPECT_FALSE(called);
  EXPECT_TRUE(Requests1401().empty());
}

TEST_F(QuickPlay, StopStoresTheBanShowsItAndResetsTheSquad) {
  Profile();
  std::vector<std::string> boxes;
  ProfileUi::hooks().messageBox = [&boxes](const std::string& text) { boxes.push_back(text); };
  std::vector<std::string> chat;
  // With a squad reported, a stop also sends a reset through the chat link, which is recorded
  // below.
  OnlineManager::links().isSquad = [] { return true; };
  OnlineManager::links().sendChatText = [&chat](int32_t channel, const std::string& m, const std::string& ns,
                                                const std::string& body) {
    // Joins the four arguments into one string, so that a single comparison covers channel, names
    // and body.
    chat.push_back(std::to_string(channel) + m + ns + body);
  };
  for (const char* answer : {"stop 300", "stop"}) {
    answerFirst = [answer](int) { return std::string(answer); };
    // A new capture for each answer, so that the ban time logged for "stop 300" is not found again
    // when plain "stop" is checked.
    engine::LogCapture log;
    a->MakeCurrent();
    a->manager->QuickPlay(8);
    ASSERT_TRUE(PumpUntil([this] { return asks > 0 && Ended(); }));
    EXPECT_TRUE(log.Contains(std::string("_nmm ") + answer));
    // The ban time is logged just when the answer carries a figure; the message box and the squad
    // reset come in both rounds.
    EXPECT_EQ(log.Contains("Competitive ban time 300"), std::string(answer) == "stop 300");
    asks = 0;
  }
  EXPECT_EQ(boxes, (std::vector<std::string>(2, Localize::T("ui_competitivemodesban"))));
  EXPECT_EQ(chat, (std::vector<std::string>(2, "2resetreset0")));
  EXPECT_FALSE(a->inRoom());
}

TEST_F(QuickPlay, SquadSendsItsCountAndHighestLevel) {
  Profile();
  OnlineManager::links().isSquad = [] { return true; };
  // The highest value, 9, is neither first nor last and differs from the profile's own 5, so the
  // level sent can only be the squad's maximum.
  OnlineManager::links().squadLevelIndexes = [] { return std::vector<int32_t>{2, 9, 4}; };
  OnlineManager::links().squadCode = [] { return std::string("SQ1"); };
  std::vector<std::string> started;
  std::string ended;
  a->MakeCurrent();
  // The 3 is the player count, sent as cnt, and 77 is sent as rank. The second callback receives
  // the key when the search starts, the first the result when it ends.
  a->manager->QuickPlaySquad(
      4, [&ended](const std::string& r) { ended = r; }, [&started](const std::string& k) { started.push_back(k); }, 3,
      77);
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
  auto sent = Requests1401();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["cnt"], "3");
  EXPECT_EQ(sent[0]["l"], "9");
  EXPECT_EQ(sent[0]["rank"], "77");
  // Called exactly once, with the same key that went out in the request.
  EXPECT_EQ(started, std::vector<std::string>{sent[0]["key"]});
  a->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::player()->CustomProperties.Get(Value("sq")), Value(std::string("SQ1")));
}

TEST_F(QuickPlay, AMatchInRegionUsSwitchesThereAndTakesTheKeysGameType) {
  // Asked for teams (4), matched to a survival (1) room in us.
  const std::string key = OnlineManager::encodeRoomName("XY", 1, 0);
  answerFirst = [key](int) { return R"({"key":")" + key + R"(","srv":1})"; };
  std::string ended;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&ended](const std::string& r) { ended = r; });
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
  // The result is the region digit followed by the key: 1 stands for us, where the tests that stay
  // in the first region expect "0".
  EXPECT_EQ(ended, "1" + key);
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::us);
  // Checks the connection itself as well as the static setting above, since the room has to be
  // entered on the server of the new region.
  EXPECT_EQ(a->peer().CloudRegion, CloudRegionCode::us);
  ASSERT_TRUE(a->inRoom());
  EXPECT_EQ(a->room()->Name(), key);
  EXPECT_EQ(a->room()->PlayerTtl(), 10000);  // a survival room
  EXPECT_FALSE(a->room()->IsVisible());
}

TEST_F(QuickPlay, FallbackOpensAWarmupRoomOfItsOwn) {
  Profile();
  Root();
  // Drops events recorded earlier, so that a "matchMake" event found below comes from this test.
  sdk::Analytics::Clear();
  answerFirst = [](int) { return std::string("fallback"); };
  std::string ended;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&ended](const std::string& r) { ended = r; });
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
  ASSERT_TRUE(a->inRoom());
  const std::string name = a->room()->Name();
  EXPECT_EQ(ended, "0" + name);
  // The name holds the sub game type in its second character and, from NAME_OFFSET on, the name of
  // the player who opened the room.
  EXPECT_EQ(ServerScript::DecodeServerCode(name[1]), int(SubGameType::botbalance));
  EXPECT_EQ(name.substr(OnlineManager::NAME_OFFSET), DizuvoNetwork::playerName());
  // Open to be found by others, unlike the room entered through a match in the region test, which
  // is hidden.
  EXPECT_TRUE(a->room()->IsVisible());
  EXPECT_EQ(a->room()->CustomProperties().Get(Value("m")), Value(int64_t(2)));  // the chance-only map won
  bool stat = false;
  for (const auto& e : sdk::Analytics::events()) stat = stat || e.name == "matchMake";
  EXPECT_TRUE(stat);

  // A competitive game type makes no room of its own.
  a->MakeCurrent();
  a->room();
  // Leaves the warm-up room before the second search starts.
  DizuvoNetwork::LeaveRoom(false);
  engine::LogCapture log;
  asks = 0;
  a->manager->QuickPlay(8);
  // Waiting for an ask as well keeps the process that ended in the first half from satisfying the
  // wait.
  ASSERT_TRUE(PumpUntil([this] { return asks > 0 && Ended(); }));
  EXPECT_TRUE(log.Contains("competitive match only server match make"));
}

// Follows a competitive match in two stages: the answer is handed on unchanged and no room is
// entered, then quitting from that state sends a drop report with a ban time.
TEST_F(QuickPlay, CompetitiveMatchesGoToTheLobbyAndQuittingReportsTheDrop) {
  GameParamsScript& gp = Profile();
  const std::string answer = R"({"key":"8qaaaaAB","srv":0,"t":1})";
  answerFirst = [answer](int) { return answer; };
  std::string ended, lobby;
  OnlineManager::links().startCompetitiveLobby = [&lobby](const std::string& a) { lobby = a; };
  a->MakeCurrent();
  a->manager->QuickPlay(8, [&ended](const std::string& r) { ended = r; });
  ASSERT_TRUE(PumpUntil([&] { return Ended(); }));
  // Both the end callback and the lobby link get the raw JSON, not just the key taken from it.
  EXPECT_EQ(ended, answer);
  EXPECT_EQ(lobby, answer);
  EXPECT_FALSE(a->inRoom());

  OnlineManager::Instance = engine::Ref<OnlineManager>(a->manager);  // the app has one manager
  // Two different times, so that the logged figure shows which one was chosen: a full lobby gives
  // 600 and NotReady, one that is not full gives 30 and CancelSearching.
  gp.RatingConfig.competitiveBanTime = 600;
  gp.RatingConfig.competitiveBanTimeFromClose = 30;
  for (bool full : {true, false}) {
    OnlineManager::links().competitiveLobbyFull = [full] { return full; };
    // Subscribed anew in each round, because the handler removes itself once it has run.
    OnlineManager::SubscribeOnMatchmakeDropSendingEvent();
    OnlineManager::SubscribeOnMatchmakeDropSendingEvent();  // registered once
    engine::LogCapture log;
    a->MakeCurrent();
    // The handler reports the drop but does not hold the quit back, so the answer stays true.
    EXPECT_TRUE(engine::Application::WantsToQuit());
    EXPECT_TRUE(log.Contains(full ? "Ban for 600 sec, banType NotReady" : "Ban for 30 sec, banType CancelSearching"));
    // Cleared so that the check after the second quit sees new lines alone.
    log.Clear();
    EXPECT_TRUE(engine::Application::WantsToQuit());
    EXPECT_FALSE(log.Contains("Wants to quit"));  // the handler ran once and left
  }
  // Three requests: the search itself and one drop report for each of the two rounds.
  ASSERT_TRUE(PumpUntil([this] { return Requests1401().size() == 3; }));
  auto sent = Requests1401();
  std::multiset<std::string> drops{sent[1]["drop"], sent[2]["drop"]};  // sent at once: either may come first
  EXPECT_EQ(drops, (std::multiset<std::string>{"0", "2"}));
  EXPECT_EQ(sent[1]["key"], sent[0]["key"]);  // the key that matchmaking sent
}

// No search is started here, so the handler runs and logs the quit but has no drop to report.
TEST_F(QuickPlay, QuittingOutsideCompetitiveMatchmakingReportsNothing) {
  Profile();
  OnlineManager::SubscribeOnMatchmakeDropSendingEvent();
  engine::LogCapture log;
  EXPECT_TRUE(engine::Application::WantsToQuit());
  EXPECT_TRUE(log.Contains("Wants to quit"));
  EXPECT_FALSE(log.Contains("Ban for"));
  // The condition is never true, so this pumps for the full limit and gives a stray request time
  // to show up before the list is checked.
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(Requests1401().empty());
}

TEST_F(QuickPlay, TheWarmupRoomIsAdvertised) {
  a->MakeCurrent();
  // Without a room there is nothing to advertise, and the call returns null instead of a request.
  EXPECT_EQ(OnlineManager::PublishRoomRequest(4), nullptr);  // no room yet
  a->manager->QuickPlay(4);
  // Waits for the process to end too, so that the search is finished before the advert is sent.
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom() && Ended(); }));
  a->MakeCurrent();
  auto advert = OnlineManager::PublishRoomRequest(4);
  ASSERT_NE(advert, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return advert->done(); }));
  auto sent = Requests1401();
  // The first request is the search and the second is the advert, which carries the room's name as
  // its key.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1]["key"], a->room()->Name());
  EXPECT_EQ(sent[1]["accept"], "0");
  EXPECT_EQ(sent[1]["rank"], "0");
  EXPECT_EQ(sent[1]["gt"], "4");
  EXPECT_EQ(sent[1]["srv"], "0");
}

// Quick play against the local back end itself: logged-in players who ask for
// the same mode are paired into one room.
class QuickPlayOnTheLocalBackend : public testing::TwoClients<servers::room::testing::EnetWorld> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so nothing runs against a
    // back end that did not start.
    ASSERT_TRUE(backend.started());
    TwoClients<servers::room::testing::EnetWorld>::SetUp();
  }
  std::unique_ptr<testing::OnlineClient> MakeClient(int playerId) override {
    auto c = std::make_unique<testing::OnlineClient>(backend.server().Url(), 0);
    const std::string n = std::to_string(playerId);
    // Logs in with request code 1. The uid and the secret contain the player number, so the two
    // clients become two different players.
    const std::string answer = backend.Post({{"age", "0"}, {"b", "1079"}, {"pt", "Android"}, {"requestCode", "1"},
                                             {"secret", "secret" + n}, {"session_key", ""}, {"sex", "0"},
                                             {"sn", "mobile"}, {"snt", "mobile"}, {"uid", "player" + n},
                                             {"v", "2.7.0"}});
    auto segments = servers::backend::testing::ReadSegments(answer);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a pointer does not allow. The check is therefore repeated below before the segments are
    // read.
    EXPECT_TRUE(segments && segments->size() == 2) << answer;
    if (segments && segments->size() == 2) {
      // The second segment is JSON; its id is a string and has to be converted to a number.
      const auto params = nlohmann::json::parse((*segments)[1].text);
      const int id = std::stoi(params["id"].get<std::string>());
      c->ss->secret_token = params["token"].get<std::string>();
      // The id is captured by value, since the lambda is called after this function has returned.
      c->ss->playerIdSource = [id] { return id; };
    }
    // The client must hold the same secret as the test back end.
    c->ss->phpSecret = servers::backend::testing::kSecret;
    return c;
  }
  servers::backend::testing::TestBackend backend;
};

TEST_F(QuickPlayOnTheLocalBackend, TwoClientsLandInOneRoom) {
  std::string endedA, endedB;
  a->MakeCurrent();
  a->manager->QuickPlay(4, [&endedA](const std::string& r) { endedA = r; });
  // Client a is in its room before b asks, so b is paired with a room that already exists.
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  b->MakeCurrent();
  b->manager->QuickPlay(4, [&endedB](const std::string& r) { endedB = r; });
  ASSERT_TRUE(PumpUntil([&] { return !endedA.empty() && !endedB.empty() && b->inRoom(); }));
  EXPECT_EQ(a->room()->Name(), b->room()->Name());
  EXPECT_EQ(endedA, "0" + a->room()->Name());
  // Region digit and key are the same for both, so the two results must be equal.
  EXPECT_EQ(endedB, endedA);
  EXPECT_TRUE(PumpUntil([this] { return a->room()->PlayerCount() == 2; }));  // a sees b come in
}

}  // namespace
}  // namespace vexel::online
