#include "game/app/LuaBehaviour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "game/app/ZEval.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::script::ScriptValue;

std::shared_ptr<LuaScript> Script(std::string_view code) {
  auto s = std::make_shared<LuaScript>();
  s->bytes.assign(code.begin(), code.end());
  return s;
}

// Builds an inactive object so that script and values are set before Awake.
LuaBehaviour& Make(engine::testing::World& world, std::string_view code, std::vector<LuaKeyValueAny> dict = {}) {
  engine::SceneObject& o = world.Spawn("scripted");
  o.SetActive(false);
  auto& b = o.AddComponent<LuaBehaviour>();
  b.script = Script(code);
  b._dict = std::move(dict);
  o.SetActive(true);
  return b;
}

ScriptValue Field(const LuaBehaviour& b, std::string_view key) { return b._module.Get(key); }

TEST(LuaBehaviour, CallsTheModuleThroughTheLifecycle) {
  engine::testing::World world;
  LuaBehaviour& b = Make(world,
                         "local M = {log = ''}\n"
                         "function M.Awake(self) self.log = self.log .. 'awake(' .. gameObject.name .. ',' .. self.speed .. ')' end\n"
                         "function M.OnEnable(self) self.log = self.log .. ' enable' end\n"
                         "function M.Start(self) self.log = self.log .. ' start' end\n"
                         "function M.Update(self) self.frames = (self.frames or 0) + 1 end\n"
                         "function M.OnDisable(...) M.log = M.log .. ' disable' .. select('#', ...) end\n"
                         "return M",
                         {{"speed", "4.5", nullptr}});
  EXPECT_EQ(Field(b, "log"), ScriptValue("awake(scripted,4.5) enable"));
  world.StepFrames(3);
  EXPECT_EQ(Field(b, "log"), ScriptValue("awake(scripted,4.5) enable start"));
  EXPECT_EQ(Field(b, "frames"), ScriptValue(3));
  b.gameObject().SetActive(false);
  EXPECT_EQ(Field(b, "log"), ScriptValue("awake(scripted,4.5) enable start disable0"));
}

TEST(LuaBehaviour, WaitPausesTheStartFunction) {
  engine::testing::World world;
  LuaBehaviour& b = Make(world,
                         "local M = {}\n"
                         "function M.Start(self) self.step = 1 wait(0.5) self.step = 2 wait() self.step = 3 end\n"
                         "return M");
  world.Step();
  EXPECT_EQ(Field(b, "step"), ScriptValue(1));
  world.StepSeconds(0.4);
  EXPECT_EQ(Field(b, "step"), ScriptValue(1));
  world.StepSeconds(0.12);
  EXPECT_EQ(Field(b, "step"), ScriptValue(2));
  world.StepFrames(2);
  EXPECT_EQ(Field(b, "step"), ScriptValue(3));
  EXPECT_EQ(b.runningRoutines(), 0u);
}

TEST(LuaBehaviour, AStartThatNeverYieldsRunsToItsEndAtStart) {
  engine::testing::World world;
  LuaBehaviour& b = Make(world, "local M = {} function M.Start(self) for i = 1, 3 do self.n = i end end return M");
  world.Step();
  EXPECT_EQ(Field(b, "n"), ScriptValue(3));
  EXPECT_EQ(b.runningRoutines(), 0u);
}

TEST(LuaBehaviour, TriggersGetTheModuleAndTheOtherCollider) {
  engine::testing::World world;
  LuaBehaviour& b = Make(world,
                         "local M = {}\n"
                         "function M.OnTriggerEnter(self, other) self.entered = other.name end\n"
                         "function M.OnTriggerExit(self, other) self.left = other.name end\n"
                         "return M");
  auto& other = world.Spawn("crate").AddComponent<engine::BoxCollider>();
  b.OnTriggerEnter(other);
  b.OnTriggerExit(other);
  EXPECT_EQ(Field(b, "entered"), ScriptValue("crate"));
  EXPECT_EQ(Field(b, "left"), ScriptValue("crate"));
}

TEST(LuaBehaviour, BrokenScriptsAreLoggedAndLeftAlone) {
  engine::testing::World world;
  LogCapture log;
  LuaBehaviour& syntax = Make(world, "return {");
  LuaBehaviour& noTable = Make(world, "return 5");
  LuaBehaviour& failing = Make(world, "local M = {} function M.Update() error('each frame') end return M");
  world.StepFrames(2);
  EXPECT_TRUE(syntax._module.IsNil());
  EXPECT_TRUE(noTable._module.IsNil());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the script returned no module table"));
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);  // the syntax error, the module, two frames of Update
  EXPECT_TRUE(log.Contains(LogLevel::Error, "each frame"));
  EXPECT_NE(&failing, nullptr);

  auto& empty = world.Spawn("empty").AddComponent<LuaBehaviour>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no script"));
  world.Step();
  EXPECT_TRUE(empty._module.IsNil());
}

TEST(LuaBehaviour, ModulesComeFromBelowTheDataFolder) {
  fs::path data = fs::temp_directory_path() / "vexel-luabehaviour-modules";
  fs::remove_all(data);
  fs::create_directories(data / "lib");
  std::ofstream(data / "lib" / "speed.lua") << "return {value = 7}";
  std::ofstream(data.parent_path() / "vexel-luabehaviour-outside.lua") << "return {value = 666}";
  fs::path saved = ZEval::DataFolder();
  ZEval::SetDataFolder(data);
  {
    engine::testing::World world;
    LuaBehaviour& b = Make(world,
                           "local M = {speed = require('lib/speed.lua').value}\n"
                           "M.outside = pcall(require, '../vexel-luabehaviour-outside.lua')\n"
                           "return M");
    EXPECT_EQ(Field(b, "speed"), ScriptValue(7));
    EXPECT_EQ(Field(b, "outside"), ScriptValue(false));
  }
  ZEval::SetDataFolder(saved);
  fs::remove_all(data);
  fs::remove(data.parent_path() / "vexel-luabehaviour-outside.lua");
}

}  // namespace
}  // namespace vexel
