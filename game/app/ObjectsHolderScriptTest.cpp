/*
 * Checks the static level curve directly and the app root inside a simulated world. The fixture
 * fills the static links with lambdas that record what the root asks of other subsystems. A root
 * test spawns the root, advances game time by steps or calls a handler with an answer text, then
 * compares the recorded calls, the root's fields, the captured log or the messages a Receiver
 * counted. The links, the launch link, the Java layer and the analytics events are shared by the
 * whole process, so the fixture resets them around each test and no result may depend on test
 * order.
 */
#include "game/app/ObjectsHolderScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/assets/AssetPack.h"
#include "engine/assets/PackTesting.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Material.h"
#include "game/app/GUIConsole.h"
#include "game/app/Vexel.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/Java.h"
#include "game/app/AnrWatchdogBridge.h"

namespace vexel {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Counts messages that reach it by name. The method names must match the sent names letter for
// letter, and a method must also stand in the macro's list.
struct Receiver : engine::Behaviour {
  int deepLinks = 0, profiles = 0, upgrades = 0;
  void DeepLinkOpen() { ++deepLinks; }
  void FrindProfilesUpdate() { ++profiles; }
  void UpgradeTasks() { ++upgrades; }
  ENGINE_MESSAGES_INLINE(Receiver, DeepLinkOpen, FrindProfilesUpdate, UpgradeTasks)
};

// One call of the request hook, stamped with the game time so that tests can measure the spacing.
// No test runs `done`; answers are passed straight to the root's handlers instead.
struct SentRequest {
  int code;
  std::map<std::string, std::string> params;
  float time;
  std::function<void(const std::string&)> done;
};

class RootTest : public ::testing::Test {
 protected:
  RootTest() {
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
    sdk::Analytics::Clear();
    // Starts from no hooks at all. Those not set below, such as builtInMaps and
    // allowNetworkedTemplate, stay missing unless a test installs its own.
    ObjectsHolderScript::links() = {};
    auto& l = ObjectsHolderScript::links();
    // The hooks capture the fixture and read its fields at call time, so a test can change ping,
    // freeRam or freeDisk after the root exists.
    l.ping = [this] { return ping; };
    l.configureNetwork = [this] { ++networkConfigured; };
    l.toggleMark = [this](std::string_view mark, bool on) { marks.emplace_back(std::string(mark), on); };
    l.request = [this](int code, std::map<std::string, std::string> params,
                       std::function<void(const std::string&)> done) {
      requests.push_back({code, std::move(params), engine::Time::time(), std::move(done)});
    };
    l.setMoney = [this](double v) { money.push_back(v); };
    l.updateMission = [this](int id, int score) { missions.emplace_back(id, score); };
    l.updateTask = [this](int id, int score) { taskUpdates.emplace_back(id, score); };
    l.availRam = [this] { return freeRam; };
    l.availDisk = [this] { return freeDisk; };
    // May run on the watchdog's thread, hence the lock around the shared list.
    l.reportError = [this](const std::string& name, const std::string& text) {
      std::lock_guard<std::mutex> g(reportLock);
      reports.emplace_back(name, text);
    };
  }
  // The hooks point into this fixture, and some into a test's locals. This body runs before the
  // members are destroyed, so nothing torn down with the world can call a hook whose target is
  // gone.
  ~RootTest() override {
    ObjectsHolderScript::links() = {};
    ObjectsHolderScript::SetLaunchUrl("");
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
  }

  // Steps one frame so that Start has run; before that `friends` is empty and must not be
  // dereferenced. The world owns the root, so the reference lasts only as long as its object does.
  ObjectsHolderScript& MakeRoot() {
    auto& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
    world.Step();
    return root;
  }

  // Declared first and therefore destroyed last, after the lists the hooks write to.
  engine::testing::World world;
  int ping = 0, networkConfigured = 0;
  int64_t freeRam = 1000, freeDisk = 1000;
  std::vector<std::pair<std::string, bool>> marks;
  std::vector<SentRequest> requests;
  std::vector<double> money;
  std::vector<std::pair<int, int>> missions, taskUpdates;
  std::mutex reportLock;
  std::vector<std::pair<std::string, std::string>> reports;
};

// Levels of zero and below need no experience. The pairs 20, 21 and 40, 41 pin neighbouring levels
// further up the curve.
TEST(LevelCurve, ExperienceOfLevels) {
  const std::pair<int, int> table[] = {{-3, 0},      {0, 0},        {1, 700},       {2, 1400},
                                       {3, 2400},    {10, 26200},   {20, 111200},   {21, 125000},
                                       {40, 1261200}, {41, 1371000}, {100, 30151200}};
  for (auto [level, exp] : table) EXPECT_EQ(ObjectsHolderScript::GetExp(level), exp) << level;
}

// The arguments are the experience, the level to start from and the top level. A level is reached
// at exactly its figure: 700 gives level 1, while 699 still gives 0.
TEST(LevelCurve, LevelOfExperience) {
  EXPECT_EQ(ObjectsHolderScript::GetLevel(700, 0, 50), 1);
  EXPECT_EQ(ObjectsHolderScript::GetLevel(699, 0, 50), 0);
  EXPECT_EQ(ObjectsHolderScript::GetLevel(-5, 0, 50), 0);
  EXPECT_EQ(ObjectsHolderScript::GetLevel(2400, 0, 50), 3);
  EXPECT_EQ(ObjectsHolderScript::GetLevel(125000, 10, 50), 21);  // starts at the profile's level
  EXPECT_EQ(ObjectsHolderScript::GetLevel(1371000, 0, 100), 41);
  // Past the top: the walk stops at the highest level available.
  EXPECT_EQ(ObjectsHolderScript::GetLevel(2000000000, 0, 100), 100);
  // The same experience is worth level 100 with a top of 100, so the second limit is what holds
  // the result at 50 here.
  EXPECT_EQ(ObjectsHolderScript::GetLevel(2000000000, 0, 50), 50);
  // A start above the top is kept.
  EXPECT_EQ(ObjectsHolderScript::GetLevel(2000000000, 60, 50), 60);
}

// Level 3 starts at 2400 and level 4 at 4000. With 2500 the first method gives the whole span,
// 4000 - 2400 = 1600, not the 1500 still to earn, and the second gives 2500 - 2400 = 100. With
// 2000, below the start of level 3, nothing is subtracted: 4000 and 2000. Progress at 3200 is 800
// / 1600 = 0.5.
TEST(LevelCurve, SpanAndProgress) {
  EXPECT_EQ(ObjectsHolderScript::GetExpToLevelUp(3, 2500), 1600);
  EXPECT_EQ(ObjectsHolderScript::GetExpFromLevelUp(3, 2500), 100);
  EXPECT_EQ(ObjectsHolderScript::GetExpToLevelUp(3, 2000), 4000);
  EXPECT_EQ(ObjectsHolderScript::GetExpFromLevelUp(3, 2000), 2000);
  EXPECT_FLOAT_EQ(ObjectsHolderScript::GetExpToLevelUpAlpha(3, 3200), 0.5f);
}

TEST_F(RootTest, CreationRegistersListensAndStartSetsUp) {
  // The watchdog class and the launch link must be in place before the root is created, because
  // creation already uses both.
  sdk::java::AnrWatchdog::Define();
  ObjectsHolderScript::SetLaunchUrl("vexel://open?x=1");
  // A missing hook is logged only once, so earlier entries are cleared to make this root's own
  // show up.
  engine::Log::ClearMissingHooks();
  LogCapture log;
  // Spawned before the root, since the launch link's message goes out during creation and a later
  // receiver would miss it.
  auto& receiver = world.Spawn("r").AddComponent<Receiver>();
  auto& root = world.Spawn("root").AddComponent<ObjectsHolderScript>();
  // Creation: registered, the launch link handled, the watchdog listening.
  EXPECT_EQ(Vexel::OH.get(), &root);
  ASSERT_EQ(root.deepLinks().size(), 1u);
  EXPECT_EQ(receiver.deepLinks, 1);
  // The friend list is made by Start, not at creation, so it appears only after the first step.
  EXPECT_FALSE(root.friends.has_value());
  EXPECT_TRUE(log.Contains("deviceRAM : "));
  EXPECT_TRUE(AnrWatchdogBridge::hasHandle());
  world.Step();
  EXPECT_TRUE(root.friends.has_value());
  EXPECT_EQ(networkConfigured, 1);
  EXPECT_TRUE(log.Contains("RefreshRate: "));
  EXPECT_FALSE(root.initialized) << "no profile's map list to number";
  const auto missing = engine::Log::MissingHooks();
  EXPECT_NE(std::find(missing.begin(), missing.end(), "ObjectsHolderScript.builtInMaps"), missing.end());
  sdk::java::AnrWatchdog::Shutdown();
}

// The profile normally exists at the root's start; one that comes later is
// numbered the next frame, once, and the maps the parameters answer adds
// afterwards keep their own ids.
TEST_F(RootTest, BuiltInMapsAreNumberedOnceAProfileExists) {
  std::vector<BuiltInMap>* profile = nullptr;
  // Captures the pointer by reference: the hook returns null until the test points it at a list,
  // as if the profile arrived late.
  ObjectsHolderScript::links().builtInMaps = [&] { return profile; };
  auto& root = MakeRoot();
  world.Step();
  EXPECT_FALSE(root.initialized);
  EXPECT_TRUE(root.availMaps.empty());
  std::vector<BuiltInMap> maps(3);
  // A value that numbering must overwrite, so an untouched map would be noticed.
  for (auto& m : maps) m.Id = 99;
  // An editor-only map still uses up a number. The offered list is therefore shorter than the
  // profile's, and its place 1 holds the map with Id 2: use the Id, not the place in availMaps, to
  // identify a map.
  maps[1].editor = true;
  maps[2].sceneName = "city";
  profile = &maps;
  world.Step();
  EXPECT_TRUE(root.initialized);
  EXPECT_EQ(maps[0].Id, 0);
  EXPECT_EQ(maps[1].Id, 1);
  EXPECT_EQ(maps[2].Id, 2);
  ASSERT_EQ(root.availMaps.size(), 2u) << "the editor-only map is left out";
  EXPECT_EQ(root.availMaps[1].sceneName, "city");
  maps.push_back(BuiltInMap());
  maps.back().Id = 40;  // from the parameters answer
  world.Step();
  // Neither the frame's own attempt nor a direct call may number again; a second pass would turn
  // 40 into 3.
  root.Init();
  EXPECT_EQ(maps.back().Id, 40);
  EXPECT_EQ(root.availMaps.size(), 2u);
}

TEST_F(RootTest, LowMemoryIsMarkedAndUnreferencedAssetsAreUnloaded) {
  std::string error;
  engine::AssetPack pack("p", *engine::PackArchive::Open(
                                  engine::testing::BuildPack({{"a.png", engine::testing::Png(2, 2)},
                                                              {"b.png", engine::testing::Png(2, 2)}}),
                                  error));
  // Only a weak pointer is kept, so nothing in the test holds this texture, while "b" below is
  // held. After the event the first must be gone, and loading "b" again must give the same object.
  std::weak_ptr<engine::Texture> unused = pack.LoadAsset<engine::Texture>("a");
  auto held = pack.LoadAsset<engine::Texture>("b");
  auto& root = MakeRoot();
  LogCapture log;
  engine::Application::RaiseLowMemory();
  EXPECT_TRUE(root.lowMemory);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Low memory event"));
  EXPECT_TRUE(unused.expired());
  EXPECT_EQ(pack.LoadAsset<engine::Texture>("b"), held);
  engine::Object::Destroy(&root.gameObject());
  world.Step();
  log.Clear();
  engine::Application::RaiseLowMemory();  // a root that is gone no longer listens
  EXPECT_FALSE(log.Contains("Low memory event"));
}

// After 61 seconds the 30 second and 1 minute events are due. Another 7200 seconds pass the 120
// minute mark, and a total of eight shows that none repeats.
TEST_F(RootTest, PlayTimeEventsFireOnceEach) {
  MakeRoot();
  world.StepSeconds(61, 0.25f);
  std::vector<std::string> names;
  for (const auto& e : sdk::Analytics::events()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"play30sec", "play1min"}));
  world.StepSeconds(7200, 0.3f);
  EXPECT_EQ(sdk::Analytics::events().size(), 8u);
  EXPECT_EQ(sdk::Analytics::events().back().name, "play120min");
}

// Steps of 0.05 seconds give 1 / 0.05 = 20 frames a second. Ping and frame rate are cached
// figures, so a changed ping shows only at the next refresh.
TEST_F(RootTest, FrameDutiesRefreshFiguresOnceASecond) {
  auto& root = MakeRoot();
  ping = 80;
  world.StepSeconds(1.1, 0.05f);
  EXPECT_EQ(root.CurrentPing(), 80);
  EXPECT_EQ(root.CurrentFPS(), 20);
  ping = 120;
  world.Step(0.05f);
  EXPECT_EQ(root.CurrentPing(), 80);  // not yet a second later
  world.StepSeconds(1.0, 0.05f);
  EXPECT_EQ(root.CurrentPing(), 120);
  EXPECT_NEAR(root.fps, 20, 0.01);
  EXPECT_EQ(root.GetFPS(), 20);
}

// With the time scale at 0 the average comes out as 0 although frames go on.
TEST_F(RootTest, AverageFrameRateFollowsTheTimeScale) {
  auto& root = MakeRoot();
  engine::Time::set_timeScale(0);
  root.ResetFPS();
  world.StepSeconds(1.0, 0.05f);
  EXPECT_EQ(root.fps, 0);
  engine::Time::set_timeScale(1);
  // Halves round to the even number: 29.5 gives 30 and 28.5 gives 28.
  root.fps = 29.5f;
  EXPECT_EQ(root.GetFPS(), 30);
  root.fps = 28.5f;
  EXPECT_EQ(root.GetFPS(), 28);
}

TEST_F(RootTest, FriendRequestMarkEveryFiveSeconds) {
  auto& root = MakeRoot();
  world.StepSeconds(5.1, 0.1f);
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks.back(), std::make_pair(std::string("friends_menu"), false));
  // Only the id is set. A record with the default friend type counts as an open request, which
  // turns the menu mark on at the next check.
  FriendRecord request;
  request.id = 7;
  root.friends->push_back(request);
  marks.clear();
  world.StepSeconds(5.1, 0.1f);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_TRUE(marks.back().second);
}

// The allow-list gets the last part of the template's path, "Rocket", and a null template adds
// nothing. The root keeps weak pointers, so the names listed are those of templates still alive.
TEST_F(RootTest, NetworkedTemplatesJoinTheAllowList) {
  std::vector<std::string> allowed;
  ObjectsHolderScript::links().allowNetworkedTemplate = [&](const std::string& name) { allowed.push_back(name); };
  auto& root = MakeRoot();
  auto rocket = engine::Templates::Register("Net/Rocket", nullptr);
  root.AddPhotonObject(rocket);
  root.AddPhotonObject(nullptr);
  EXPECT_EQ(allowed, (std::vector<std::string>{"Rocket"}));
  EXPECT_EQ(root.networkedTemplateNames(), allowed);
}

TEST_F(RootTest, DeepLinksStackNewestOnTop) {
  auto& receiver = world.Spawn("r").AddComponent<Receiver>();
  auto& root = MakeRoot();
  root.onDeepLinkActivated("a");
  root.onDeepLinkActivated("b");
  EXPECT_EQ(root.deepLinks().size(), 2u);
  EXPECT_EQ(root.deepLinks().top(), "b");
  EXPECT_EQ(receiver.deepLinks, 2);
}

// The console must exist for the report to carry a backlog. The report opens with the given text
// joined directly to "Watchdog ANR", and the token's value from the logged line must not appear in
// it.
TEST_F(RootTest, WatchdogReportCarriesAScrubbedBacklog) {
  auto& console = world.Spawn("console").AddComponent<GUIConsole>();
  MakeRoot();
  engine::Log::Info("login ok token=abc123 name=bob");
  engine::Log::Info("frame");
  // The report runs on the watchdog's thread while the main thread logs on.
  std::thread watchdog([] { ObjectsHolderScript::AnrHandler("Application Not Responding"); });
  // Logs while the other thread builds its report, so both use the log at the same time. The join
  // comes before any check because the report may not have arrived earlier.
  for (int i = 0; i < 200; ++i) engine::Log::Info("busy " + std::to_string(i));
  watchdog.join();
  std::lock_guard<std::mutex> g(reportLock);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "ANR");
  EXPECT_EQ(reports[0].second.rfind("Application Not RespondingWatchdog ANR\n", 0), 0u);
  EXPECT_EQ(reports[0].second.find("abc123"), std::string::npos);
  (void)console;
}

// With neither a console nor an error hook, the handler logs one error for each and returns
// without a report.
TEST_F(RootTest, WatchdogReportWithoutConsoleOrAnalytics) {
  MakeRoot();
  LogCapture log;
  ObjectsHolderScript::links().reportError = nullptr;
  ObjectsHolderScript::AnrHandler("stall");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Vexel.console null while ANR was handled"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "analytics instance was missing"));
  EXPECT_TRUE(reports.empty());
}

TEST_F(RootTest, FriendIdsAnswerAddsAndUpdatesRecords) {
  auto& root = MakeRoot();
  // The answer is a flat list of pairs split at "^". The first character of a pair's first field
  // is the friend type and the rest the uid; the second field is the id. So "1abc^42" is friend 42
  // with uid "abc", and type 0 is a request.
  root.onFriendsIds905("1abc^42^0^43");
  ASSERT_EQ(root.friends->size(), 2u);
  EXPECT_EQ((*root.friends)[0].id, 42);
  EXPECT_EQ((*root.friends)[0].uid, "abc");
  EXPECT_EQ((*root.friends)[0].friendType, 1);
  EXPECT_EQ((*root.friends)[1].friendType, 0);
  EXPECT_TRUE(root.isFriend(42));
  EXPECT_FALSE(root.isFriend(43));
  // A known id is updated in place, so the count stays at 2.
  root.onFriendsIds905("0abc^42^1odd");  // 42 becomes a request; the odd field is ignored
  EXPECT_EQ(root.friends->size(), 2u);
  EXPECT_FALSE(root.isFriend(42));
  root.onFriendsIds905("");
  EXPECT_EQ(root.friends->size(), 2u);
  EXPECT_EQ(root.FriendUID("abc"), std::optional<std::string>("abc"));
  EXPECT_EQ(root.FriendUID("zz"), std::nullopt);
}

TEST_F(RootTest, ProfilesAreAskedInBatchesFiveSecondsApart) {
  auto& root = MakeRoot();
  std::string answer;
  // Builds "1u1^1^1u2^2" and so on up to 250 friends, enough for two full batches of 100 and a
  // rest of 50.
  for (int i = 1; i <= 250; ++i) answer += (i > 1 ? "^1u" : "1u") + std::to_string(i) + "^" + std::to_string(i);
  root.onFriendsIds905(answer);
  world.StepSeconds(11, 0.1f);
  std::vector<size_t> sizes;
  std::vector<float> times;
  for (const SentRequest& r : requests) {
    ASSERT_EQ(r.code, 906);
    const std::string& ids = r.params.at("ids");
    // The ids are joined by commas, so their number is one more than the commas.
    sizes.push_back(ids.empty() ? 0 : std::count(ids.begin(), ids.end(), ',') + 1);
    times.push_back(r.time);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{100, 100, 50}));
  ASSERT_EQ(times.size(), 3u);
  // Requests can only go out on a frame, so the tolerance is a little over one step of 0.1
  // seconds.
  EXPECT_NEAR(times[1] - times[0], 5, 0.11);
  EXPECT_NEAR(times[2] - times[1], 5, 0.11);
  EXPECT_EQ(requests[0].params.at("ids").substr(0, 6), "1,2,3,");
}

TEST_F(RootTest, ProfileAnswerFillsRecords) {
  auto& receiver = world.Spawn("r").AddComponent<Receiver>();
  auto& root = MakeRoot();
  // Profiles are matched by id to records that already exist, so the ids answer has to come first.
  root.onFriendsIds905("1a^5^1b^6");
  root.cbLoadProfiles906(
      R"({"p":[{"id":"5","name":"Ann","curchar":"c1","level":"12"},{"id":"x","name":"Nobody"},7,{"id":"6","name":"Bo","level":3}]})");
  // The id and level may be text or, for the level, a plain number. The entry with id "x" and the
  // bare 7 are skipped without losing the entries after them, and the whole answer sends one
  // message.
  EXPECT_EQ((*root.friends)[0].name, "Ann");
  EXPECT_EQ((*root.friends)[0].level, 12);
  EXPECT_EQ((*root.friends)[1].name, "Bo");
  EXPECT_EQ((*root.friends)[1].level, 3);
  EXPECT_EQ(receiver.profiles, 1);
  EXPECT_EQ(root.filteredFriends().size(), 2u);
  LogCapture log;
  root.cbLoadProfiles906("{not json");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no JSON object"));
  EXPECT_EQ(receiver.profiles, 1);
}

TEST_F(RootTest, UpdateFriendListAtMostEveryFifteenSeconds) {
  auto& root = MakeRoot();
  root.UpdateFriendList();
  // Falls within fifteen seconds of the first call and sends nothing, which leaves two requests
  // from three calls.
  root.UpdateFriendList();
  world.StepSeconds(15.1, 0.1f);
  root.UpdateFriendList();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].code, 905);
  EXPECT_TRUE(requests[0].params.empty());
  FriendRecord a, b;
  a.uid = "a";
  b.uid = "b";
  root.GotFriends({a, b});
  // Here the uids are joined by "^", unlike the comma-separated ids of the profile request.
  EXPECT_EQ(requests.back().params.at("ids"), "a^b");
}

TEST_F(RootTest, WeakDeviceNeedsTwoFailedTests) {
  auto& root = MakeRoot();
  // Set after the root has started, replacing the figure it read from the device.
  root.DeviceRAM = 3000;
  freeRam = 200;
  freeDisk = 400;
  LogCapture log;
  // The LoadAds row is 4000, 100 and 500. Total memory 3000 <= 4000 and storage 400 <= 500 fail
  // while free memory 200 passes, so two failures make the device weak. With 800 of storage only
  // one test fails.
  EXPECT_TRUE(root.IsWeakDeviceForAds(AdsRAMRequirementsType::LoadAds));
  EXPECT_TRUE(log.Contains("Device is weak: totRam 3000 <= 4000"));
  freeDisk = 800;
  EXPECT_FALSE(root.IsWeakDeviceForAds(AdsRAMRequirementsType::LoadAds));
  root.DeviceRAM = 8000;
  freeRam = 50;
  freeDisk = 50;
  // The InitAds row asks for 500 and 1000. Total memory of 8000 passes, but 50 fails both other
  // tests, so ample total memory alone does not save a device.
  EXPECT_TRUE(root.IsWeakDeviceForAds(AdsRAMRequirementsType::InitAds));
  EXPECT_TRUE(log.Contains("Device is weak: minRam 50 <= 500"));
}

TEST_F(RootTest, MoneyAndEndAnswers) {
  auto& receiver = world.Spawn("r").AddComponent<Receiver>();
  auto& root = MakeRoot();
  // The third and fourth fields go to setMoney in that order. An answer with only three fields
  // changes nothing.
  root.GetPlayerMoneyDone("1^2^150^30.5^x^y");
  EXPECT_EQ(money, (std::vector<double>{150, 30.5}));
  root.GetPlayerMoneyDone("1^2^3");
  EXPECT_EQ(money.size(), 2u);
  root.MissionEnd(R"({"avail":["10",20],"mission":4,"score":300})");
  EXPECT_EQ(money.back(), 20);
  EXPECT_EQ(missions, (std::vector<std::pair<int, int>>{{4, 300}}));
  // A finished mission is passed to the task hook as well, with the same id and score.
  EXPECT_EQ(taskUpdates, (std::vector<std::pair<int, int>>{{4, 300}}));
  root.TaskEnd(R"({"avail":[1,2],"task":9,"score":1})");
  EXPECT_EQ(taskUpdates.back(), std::make_pair(9, 1));
  EXPECT_EQ(receiver.upgrades, 1);
  LogCapture log;
  size_t before = money.size();
  // Three malformed answers: a single balance, a mission id given as text, and an array instead of
  // an object. Each must log one error and leave money and tasks alone, so the fields are checked
  // before anything is applied.
  root.TaskEnd(R"({"avail":[1],"task":9,"score":1})");
  root.MissionEnd(R"({"avail":[1,2],"mission":"4","score":1})");
  root.MissionEnd("[]");
  EXPECT_EQ(money.size(), before);
  EXPECT_EQ(receiver.upgrades, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

}  // namespace
}  // namespace vexel
