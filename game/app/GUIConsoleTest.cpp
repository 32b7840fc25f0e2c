/*
 * Runs the console in a small test world with a temporary preferences file, feeds it through
 * Execute, HandleLog and simulated swipes, and compares the stored messages. ConsoleTest gives
 * each test a new console with an emptied list. RootCommands adds the root object and the
 * simulated Java side, so that broadcast commands have a receiver. The build flag, the hooks and
 * the preferences are static and outlive a test, which is why they are restored, emptied or closed
 * afterwards.
 */
#include "game/app/GUIConsole.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/assets/AssetPack.h"
#include "engine/assets/PackTesting.h"
#include "engine/base/Log.h"
#include "engine/base/Format.h"
#include "engine/render/Material.h"
#include "engine/core/Testing.h"
#include "engine/imgui/GuiSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/app/AnrWatchdogBridge.h"
#include "game/app/AuxFunc.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "sdk/java/AnrWatchdog.h"
#include "sdk/java/Java.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

// Stands for any scene object that handles a command: the macro makes CMD_echo reachable by name,
// and got keeps the words of each call.
struct CommandReceiver : engine::Behaviour {
  std::vector<engine::StringArray> got;
  void CMD_echo(const engine::StringArray& words) { got.push_back(words); }
  ENGINE_MESSAGES_INLINE(CommandReceiver, CMD_echo)
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Commands and the swipe work only in development builds; the tests run in every build type.
    wasDevelopment_ = GUIConsole::developmentBuild;
    GUIConsole::developmentBuild = true;
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string; the
    // resulting path is unique to this test.
    std::string pattern = (fs::temp_directory_path() / "vexel-console-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(Prefs::Open((dir_ / "prefs.sqlite").string()));
    console = &world.Spawn("console").AddComponent<GUIConsole>();
    world.Step();
    // Drops whatever was logged during start-up, so the tests can compare the complete list. Clear
    // leaves the flood and exception counters alone.
    console->Clear();
  }
  void TearDown() override {
    GUIConsole::developmentBuild = wasDevelopment_;
    // The database is closed before its directory is deleted.
    Prefs::Close();
    fs::remove_all(dir_);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const ConsoleMessage& m : console->entries()) out.push_back(m.message);
    return out;
  }

  bool wasDevelopment_ = false;
  fs::path dir_;
  engine::testing::World world;
  GUIConsole* console = nullptr;
};

// The value's form picks the stored type, so each key is read back with the matching getter. The
// answers arrive through the log listener, which is why each one follows the echo of its command
// in the list.
TEST_F(ConsoleTest, SetStoresIntsFloatsAndTexts) {
  console->Execute("set a 2");
  console->Execute("set b 2.5");
  console->Execute("set c word");
  EXPECT_EQ(Prefs::GetInt("a"), 2);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("b"), 2.5f);
  EXPECT_EQ(Prefs::GetString("c"), "word");
  console->Clear();
  console->Execute("geti a");
  console->Execute("getf b");
  console->Execute("get c");
  console->Execute("set lonely");  // no value: refused, nothing stored
  EXPECT_EQ(Messages(), (std::vector<std::string>{"> geti a", "a = 2", "> getf b", "b = 2.5", "> get c", "c = word",
                                                  "> set lonely", "set: a key and a value are needed"}));
  EXPECT_FALSE(Prefs::HasKey("lonely"));
}

TEST_F(ConsoleTest, CommandWordsReachEveryObject) {
  auto& receiver = world.Spawn("r").AddComponent<CommandReceiver>();
  console->Execute("echo a  b");
  ASSERT_EQ(receiver.got.size(), 1u);
  EXPECT_EQ(receiver.got[0], (engine::StringArray{"echo", "a", "", "b"}));
  // A word without a receiver leaves its echo and no error.
  console->Execute("nobodyknows 1");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"> echo a  b", "> nobodyknows 1"}));
  console->Execute("clr");
  EXPECT_TRUE(Messages().empty());
}

// The second "same" repeats the last stored entry and is collapsed, and the warning is not stored
// at all. With collapse off the same text is stored again.
TEST_F(ConsoleTest, CaptureCollapsesAndLimitsFloods) {
  console->HandleLog("same", "", LogType::Log);
  console->HandleLog("same", "", LogType::Log);
  console->HandleLog("warn", "", LogType::Warning);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"same"}));
  console->collapse = false;
  console->HandleLog("same", "", LogType::Log);
  EXPECT_EQ(Messages().size(), 2u);
  console->Clear();
  // The plain line stored just before had set the flood count to 0, so e0 to e4 pass as errors one
  // to five and e5, the sixth, is dropped.
  for (int i = 0; i < 6; ++i) console->HandleLog("e" + std::to_string(i), "", LogType::Error);
  EXPECT_EQ(Messages().size(), 5u);
  // A plain line ends the burst, so e6 counts as a first error again.
  console->HandleLog("plain", "", LogType::Log);
  console->HandleLog("e6", "", LogType::Error);
  EXPECT_EQ(Messages().back(), "e6");
}

TEST_F(ConsoleTest, EachExceptionIsListedAtMostTenTimes) {
  console->collapse = false;
  for (int i = 0; i < 11; ++i) {
    console->HandleLog("boom", "at x", LogType::Exception);
    console->HandleLog("between", "", LogType::Log);  // ends each burst
  }
  size_t booms = 0;
  for (const std::string& m : Messages()) booms += m == "boom" ? 1 : 0;
  EXPECT_EQ(booms, 10u);
  console->Execute("throw");
  // Ten are stored but eleven were counted, since the counter rises before the limit is tested.
  EXPECT_EQ(Messages().back(), "boom 11");
}

TEST_F(ConsoleTest, FilterAndStop) {
  console->Execute("onfilter abc");
  EXPECT_EQ(console->filter(), "abc");
  console->Execute("onfilter");
  EXPECT_EQ(console->filter(), "");
}

// The stack trace is printed for the error only and directly before its message. Both the token
// and the pass value are masked because a value ends at the &, and the bearer token is masked
// although it follows a blank.
TEST_F(ConsoleTest, BacklogHasTheHeadingTheLastFiveAndNoSecrets) {
  console->HandleLog("one", "", LogType::Log);
  console->HandleLog("two failed", "at Foo()", LogType::Error);
  console->HandleLog("login token=abc123&pass=hunter2 Authorization: Bearer xyz.qq", "", LogType::Log);
  EXPECT_EQ(console->DumpBacklog(),
            "Watchdog ANR\none\nat Foo()two failed\nlogin token=***&pass=*** Authorization: *** ***\n");
  for (int i = 0; i < 10; ++i) console->HandleLog("n" + std::to_string(i), "", LogType::Log);
  EXPECT_EQ(console->DumpBacklog(), "Watchdog ANR\nn5\nn6\nn7\nn8\nn9\n");
  // Only 13 entries are stored here, below the limit of 128, so nothing is removed.
  console->Limit();
  for (int i = 0; i < 200; ++i) console->HandleLog("m" + std::to_string(i), "", LogType::Log);
  console->Limit();
  EXPECT_EQ(console->entries().size(), 128u);
  // Of m0 to m199 the newest 128 remain: 200 - 128 = 72.
  EXPECT_EQ(console->entries().front().message, "m72");
}

TEST_F(ConsoleTest, ASwipeDownFromTheTopOpensIt) {
  auto& input = engine::Input::System();
  input.SetScreenSize(1000, 1000);
  // Press, move and release each get a frame of their own, because Update handles the press and
  // returns before looking at movement. The drift from 500 to 520 stays below a tenth of the width
  // and within its middle half, so only the vertical part decides.
  auto swipe = [&](float fromY, float toY) {
    input.SetMousePosition({500, fromY});
    input.PressMouseButton(0);
    world.Step();
    input.SetMousePosition({520, toY});
    world.Step();
    input.ReleaseMouseButton(0);
    world.Step();
  };
  // The distance would do, at -0.65 of the height, but 700 is not above 80 percent of it.
  swipe(700, 50);  // starts too low
  EXPECT_FALSE(console->show);
  // The same distance from 900 starts high enough.
  swipe(900, 250);
  EXPECT_TRUE(console->show);
  swipe(100, 400);  // a swipe up closes it
  EXPECT_FALSE(console->show);
  // In a release build Update returns at once, so the swipe that worked above changes nothing.
  GUIConsole::developmentBuild = false;
  swipe(900, 250);
  EXPECT_FALSE(console->show);
}

TEST_F(ConsoleTest, TheStatusLineShowsVersionsRevisionAndPlayer) {
  GUIConsole::links() = {};
  engine::Log::ClearMissingHooks();
  EXPECT_EQ(GUIConsole::StatusLine(), "ver. 2.7.1079 O R0, pid: 0, name:");
  // The names appear in the order in which StatusLine reads the hooks.
  EXPECT_EQ(engine::Log::MissingHooks(),
            (std::vector<std::string>{"GUIConsole.onlineVersion", "GUIConsole.assetRevision", "GUIConsole.playerId",
                                      "GUIConsole.playerName"}));
  // The entries are positional and two of them return int, so swapping revision and player id
  // would compile; the expected text below tells them apart.
  GUIConsole::links() = {[] { return std::string("28m"); }, [] { return 151; }, [] { return 4242; },
                         [] { return std::string("Gus"); }};
  engine::Input::System().SetScreenSize(800, 600);
  console->show = true;
  world.Step();
  const auto* line = engine::imgui::GuiSystem::Get().Find("ver. 2.7.1079 O28m R151, pid: 4242, name:Gus");
  EXPECT_NE(line, nullptr) << "drawn under the log";
  // links() is one static object, so these lambdas would otherwise remain for later tests.
  GUIConsole::links() = {};
  engine::Log::ClearMissingHooks();
}

// The refusal comes before the echo and the parsing, so the key is not stored and the only trace
// is the logged error.
TEST_F(ConsoleTest, ReleaseBuildsRunNoCommand) {
  GUIConsole::developmentBuild = false;
  LogCapture log;
  console->Execute("set a 5");
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "only in development builds"));
}

// Adds the object that handles the memory, texture, script and watchdog commands, which the
// console itself does not know and broadcasts.
class RootCommands : public ConsoleTest {
 protected:
  void SetUp() override {
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
    // Java has to be reset and the watchdog class defined before the root is spawned, because the
    // root starts listening to the watchdog when it is created.
    sdk::java::AnrWatchdog::Define();
    ConsoleTest::SetUp();
    ObjectsHolderScript::links() = {};
    // Fixed numbers make the printed memory lines predictable: 321 and 654 reappear in the
    // expected messages.
    ObjectsHolderScript::links().availRam = [] { return int64_t{321}; };
    ObjectsHolderScript::links().availDisk = [] { return int64_t{654}; };
    root = &world.Spawn("root").AddComponent<ObjectsHolderScript>();
    world.Step();
    console->Clear();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    ObjectsHolderScript::links() = {};
    sdk::java::AnrWatchdog::Shutdown();
    sdk::java::JavaVM::Reset();
    AnrWatchdogBridge::ForgetHandle();
  }
  ObjectsHolderScript* root = nullptr;
};

// The arguments are a row and a value. An unreadable row falls back to 0, an unreadable value
// leaves the field as it was, and a row outside the table changes nothing.
TEST_F(RootCommands, MemoryRowsAndLabels) {
  console->Execute("adtotalmem 1 3000");
  console->Execute("adminmem x 50");     // no row number: row 0
  console->Execute("adstatemem 2 nope");  // no value: kept
  console->Execute("adtotalmem 9 1");    // no such row
  console->Execute("adloaddelay 2.5");
  EXPECT_EQ(root->RAMParams[1].TotalRAM, 3000);
  EXPECT_EQ(root->RAMParams[0].MinRAM, 50);
  EXPECT_EQ(root->RAMParams[2].RAMState, 3);
  EXPECT_FLOAT_EQ(root->AdLoadRetryDelay, 2.5f);
  console->Execute("fps");
  console->Execute("ping");
  EXPECT_TRUE(root->showFPS);
  EXPECT_TRUE(root->showPing);
  console->Clear();
  root->DeviceRAM = 9000;
  // With 9000 the device is not weak and only the echo appears; at 2000, which is within 4000, the
  // reason is printed.
  console->Execute("isweak 0");
  console->Execute("getminmem");
  console->Execute("getdiskavmem");
  root->DeviceRAM = 2000;
  console->Execute("isweak");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"> isweak 0", "> getminmem", "Mem remaining: 321", "> getdiskavmem",
                                                  "Free size 654", "> isweak",
                                                  "Device is weak: totRam 2000 <= 4000"}));
}

TEST_F(RootCommands, TextureMemoryAndMaterialsAreReportedAndUnusedAssetsFreed) {
  // 1024 x 768 pixels of four bytes are 3145728 bytes, exactly 3 MB, so the total is at least 3
  // whatever else is loaded.
  auto big = std::make_shared<engine::Texture>("big", 1024, 768);  // 3 MB
  const int64_t mb = engine::Texture::totalMemory() / 1048576;
  ASSERT_GE(mb, 3);
  console->Execute("memtxs");
  const std::string n = std::to_string(mb);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"> memtxs", "currentTextureMemory: " + n,
                                                  "desiredTextureMemory: " + n, "totalTextureMemory: " + n,
                                                  "targetTextureMemory: " + n, "nonStreamingTextureMemory: " + n}));
  std::string error;
  engine::AssetPack pack("p", *engine::PackArchive::Open(
                                  engine::testing::BuildPack({{"skin.mat", engine::testing::Bytes("{}")},
                                                              {"kept.mat", engine::testing::Bytes("{}")}}),
                                  error));
  // Only a weak pointer is kept, so nothing in this test owns the material, while kept holds a
  // strong one that must survive.
  std::weak_ptr<engine::Material> unused = pack.LoadAsset<engine::Material>("skin");
  auto kept = pack.LoadAsset<engine::Material>("kept");
  const int materials = engine::Material::loadedCount();
  console->Clear();
  console->Execute("freemat");
  // The printed number is the count before freeing; the count checked below is one lower.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"> freemat", engine::Format("Materials {0}", materials)}));
  EXPECT_TRUE(unused.expired());
  EXPECT_EQ(engine::Material::loadedCount(), materials - 1);
  // The same pointer comes back, so the used material was not dropped and loaded anew.
  EXPECT_EQ(pack.LoadAsset<engine::Material>("kept"), kept);
}

TEST_F(RootCommands, EvalRunsTheScriptInTheSandbox) {
  // Base64 has no blanks, so the script stays one word when Execute splits the line. The first
  // print runs within the command; the second waits behind the yield for the next step and prints
  // nil, as the sandbox has no io library.
  console->Execute("eval " + AuxFunc::GetBase64("print('hi from eval') coroutine.yield() print(type(io))"));
  EXPECT_EQ(Messages().back(), "hi from eval");
  world.Step();
  EXPECT_EQ(Messages().back(), "nil");
  console->Execute("eval");
  EXPECT_EQ(Messages().back(), "eval: no script given");
}

// The command blocks this thread until the watchdog has reported, so the result can be checked
// without waiting once Execute returns.
TEST_F(RootCommands, AnrStallsTheMainThreadUntilTheReport) {
  ASSERT_TRUE(AnrWatchdogBridge::hasHandle());  // listening since the root's creation
  AnrWatchdogBridge::SetTimeOut(30);
  std::mutex lock;
  std::vector<std::string> reports;
  ObjectsHolderScript::links().reportError = [&](const std::string& name, const std::string& text) {
    // The report may arrive on the watchdog's thread, so the list is locked both here and when it
    // is read.
    std::lock_guard<std::mutex> g(lock);
    reports.push_back(name + ":" + text);
  };
  LogCapture log;
  console->Execute("anr");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "anr end!"));
  std::lock_guard<std::mutex> g(lock);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Watchdog ANR\n"), std::string::npos);
  // The report carries the console's backlog, so the line logged just before the stall has to be
  // in it.
  EXPECT_NE(reports[0].find("anr begin:"), std::string::npos);
}

}  // namespace
}  // namespace vexel
