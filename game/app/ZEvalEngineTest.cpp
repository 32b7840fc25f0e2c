#include "game/backend/BackendLinks.h"
#include "game/app/ZEvalEngine.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "engine/script/HostType.h"
#include "game/app/AuxFunc.h"
#include "game/app/Vexel.h"
#include "game/app/ZEval.h"
#include "game/backend/ServerScript.h"
#include "sdk/java/Java.h"

namespace vexel {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Value;

class ZEvalEngineTest : public ::testing::Test {
 protected:
  ZEvalEngineTest() {
    sdk::java::JavaVM::Reset();
    InstallBackendLinks();
    server_ = &world_.Spawn("server").AddComponent<ServerScript>();
    server_->Init();
    data_ = fs::temp_directory_path() /
            ("vexel-zeval-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(data_);
    fs::create_directories(data_ / "cfg");
    std::ofstream(data_ / "cfg" / "lines.txt", std::ios::binary) << "one\r\ntwo\n\nfour";
    std::ofstream(data_.parent_path() / "vexel-zeval-outside.txt") << "secret";
    ZEval::SetDataFolder(data_);
  }
  ~ZEvalEngineTest() override {
    fs::remove_all(data_);
    sdk::java::JavaVM::Reset();
  }

  // A server script with its proper check value.
  std::optional<Value> Signed(std::string_view text) {
    return ZEvalEngine::Exec(text, AuxFunc::GetMD5(std::string(text) + server_->phpSecret));
  }
  // A local script; the error text is left in the log.
  std::optional<Value> Local(std::string_view text) {
    return ZEvalEngine::Exec(Bytes(text));
  }
  static std::span<const uint8_t> Bytes(std::string_view text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }

  engine::testing::World world_;
  ServerScript* server_ = nullptr;
  fs::path data_;
};

TEST_F(ZEvalEngineTest, ASignedServerScriptRunsAndGivesItsResult) {
  std::optional<Value> r = Signed("return {login = 'x', level = 3}");
  ASSERT_TRUE(r.has_value());
  const engine::Hashtable* t = r->TryGet<engine::Hashtable>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Get("login"), Value("x"));
  EXPECT_EQ(t->Get("level"), Value(int32_t{3}));

  r = Signed("local x = 1");
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->IsNull());
  EXPECT_EQ(ZEvalEngine::CheckValue("abc"), AuxFunc::GetMD5("abc" + server_->phpSecret));
}

TEST_F(ZEvalEngineTest, AnUnsignedOrWronglySignedScriptIsRefused) {
  const std::string text = "print('ran') return 1";
  std::string good = ZEvalEngine::CheckValue(text);
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string check;
    const char* log;
  };
  const Case cases[] = {
      {"", "without its check value"},
      {AuxFunc::GetMD5(text), "failed its check"},                     // no secret
      {AuxFunc::GetMD5(text + "another secret"), "failed its check"},  // someone else's secret
      {AuxFunc::GetMD5(text + " " + server_->phpSecret), "failed its check"},
      {upper, "failed its check"},  // compared exactly
      {good.substr(0, 31), "failed its check"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(ZEvalEngine::Exec(text, c.check).has_value()) << c.check;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.log)) << c.check;
    EXPECT_FALSE(log.Contains("ran"));
  }
  EXPECT_TRUE(ZEvalEngine::Exec(text, good).has_value());
}

TEST_F(ZEvalEngineTest, WithoutASigningSecretNoServerScriptRuns) {
  std::string check = ZEvalEngine::CheckValue("return 1");
  engine::Object::Destroy(&server_->gameObject());
  world_.Step();
  ASSERT_EQ(Vexel::SS.get(), nullptr);
  EXPECT_EQ(ZEvalEngine::CheckValue("return 1"), "");
  LogCapture log;
  EXPECT_FALSE(ZEvalEngine::Exec("return 1", check).has_value());
  EXPECT_FALSE(ZEvalEngine::Exec("return 1", AuxFunc::GetMD5("return 1")).has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no signing secret"));
}

TEST_F(ZEvalEngineTest, ServerScriptsStayInTheSandbox) {
  engine::script::HostType listed("Test.Listed");
  listed.StaticFunction("Twice", [](engine::script::CallContext& ctx) { return ctx.Return(ctx.Integer(1) * 2); });
  engine::script::TypeRegistry::Register(listed);
  sdk::java::JavaVM::DefineClass("com.example.Hidden");

  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"io.open('/etc/passwd')", "global 'io'"},
      {"os.execute('touch /tmp/x')", "field 'execute'"},
      {"package.loadlib('libc.so.6', 'system')", "global 'package'"},
      {"debug.getinfo(1)", "global 'debug'"},
      {"require('cfg/lines.txt')", "module 'cfg/lines.txt' not found"},
      {"__rft('cfg/lines.txt')", "no file access"},
      {"assert(load(string.dump(function() end)))()", "binary chunk"},
      {"__req('Test.Unlisted')", "host type 'Test.Unlisted' is not available to scripts"},
      {"__req('System.IO.File')", "not available to scripts"},
      {"__req_j('com.example.Hidden')", "Java class 'com.example.Hidden' is not available to scripts"},
      {"while true do end", "budget"},
      {"local t = {} t[1] = t t.x = t return t", "holds itself"},
      {"return string.rep('a', 150):find('.-.-.-.-b')", "string pattern work ran past its budget"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(Signed(c.code).has_value()) << c.code;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << c.code;
  }
  std::optional<Value> r = Signed("return __req('Test.Listed').Twice(21), os.time() > 0");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, Value(int32_t{42}));
  engine::script::TypeRegistry::Unregister("Test.Listed");
}

TEST_F(ZEvalEngineTest, AScriptCallsAnAllowedJavaMethod) {
  auto cls = sdk::java::JavaVM::DefineClass("com.example.Build");
  cls->StaticMethod("version", "(I)Ljava/lang/String;",
                    [](const sdk::java::ObjectRef&, std::span<const sdk::java::JValue> args) {
                      return sdk::java::JavaResult{"v" + std::to_string(std::get<int32_t>(args[0])), {}};
                    });
  const char* code =
      "local B = __req_j('com/example/Build')\n"
      "__bind_j(B, 'version', __tt.String, true, {__tt.Int32})\n"
      "return B.version(7)";
  LogCapture log;
  EXPECT_FALSE(Signed(code).has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not available to scripts"));

  ZEval::AllowJavaClass("com.example.Build");
  EXPECT_EQ(Signed(code), Value("v7"));
  ZEval::AllowJavaClass("com.example.Missing");
  EXPECT_FALSE(Signed("__req_j('com.example.Missing')").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "java.lang.ClassNotFoundException: com.example.Missing"));
  ZEval::DisallowJavaClass("com.example.Build");
  ZEval::DisallowJavaClass("com.example.Missing");
  EXPECT_FALSE(ZEval::IsJavaClassAllowed("com.example.Build"));
  EXPECT_EQ(Signed("return tostring(__req_j('?'))"), Value("class java.lang.Object"));
}

TEST_F(ZEvalEngineTest, TextGlobals) {
  EXPECT_EQ(Local("local p = __sstr(';a;;b;', ';') return #p .. p[1] .. p[2]"), Value("2ab"));
  EXPECT_EQ(Local("local p = __sstr('a--b----c', '--') return table.concat(p, ',')"), Value("a,b,c"));
  EXPECT_EQ(Local("return #__sstr('', ';') + #__sstr('abc', '')"), Value(int32_t{1}));
  EXPECT_EQ(Local("return __dec('aMOpbGzDtg==')"), Value("h\xC3\xA9ll\xC3\xB6"));
  EXPECT_EQ(Local("return __dec('aGk')"), Value("hi"));
  EXPECT_EQ(Local("return __aux('abc')"), Value("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(Local("return __def('')"), Value("AwA="));  // an empty raw-deflate stream: 03 00
  LogCapture log;
  EXPECT_FALSE(Local("return __dec('not base64!')").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "__dec: the text is not base64"));
}

TEST_F(ZEvalEngineTest, DeflateGivesRawDeflateInBase64) {
  std::string text(500, 'x');
  text += "the end";
  engine::ValueArray args{Value(text)};
  std::optional<Value> r = ZEvalEngine::Exec(Bytes("return __def(...)"), &args);
  ASSERT_TRUE(r.has_value());
  std::optional<std::string> packed = ZEval::DecodeBase64(*r->AsString());
  ASSERT_TRUE(packed.has_value());
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  std::string out(1000, '\0');
  z.next_in = reinterpret_cast<Bytef*>(packed->data());
  z.avail_in = static_cast<uInt>(packed->size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(out, text);
  EXPECT_LT(packed->size(), text.size() / 4);
}

TEST_F(ZEvalEngineTest, NewMakesHostArrays) {
  EXPECT_EQ(Local("local a = __new(__tt.Int32, 3) a[2] = 5 return a[0] + a[2] + a.Length"), Value(int32_t{8}));
  EXPECT_EQ(Local("local a = __new(__req('System.String'), 2, {}) return a[1] == nil"), Value(true));
  LogCapture log;
  EXPECT_FALSE(Local("local a = __new(__tt.Int32, 2) a[0] = 'x'").has_value());
  EXPECT_FALSE(Local("__new(__tt.Int32, -1)").has_value());
  EXPECT_FALSE(Local("__new(__tt.Int32, 1 << 40)").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "elements is outside 0 to"));
}

TEST_F(ZEvalEngineTest, HostArraysCountUnderTheScriptsMemoryCap) {
  LogCapture log;
  EXPECT_FALSE(Local("local t = {} for i = 1, 6 do t[i] = __new(__tt.Int32, 1 << 20) end").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not enough memory for 1048576 elements"));
  // One text in Lua, a copy per slot in the array.
  EXPECT_FALSE(Local("local a = __new(__req('System.String'), 1000) local s = string.rep('x', 1 << 20)"
                     " for i = 0, 999 do a[i] = s end")
                   .has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not enough memory to store 1048576 bytes"));
  EXPECT_EQ(Local("local a = __new(__req('System.String'), 4) for i = 0, 3 do a[i] = string.rep('y', 1 << 20) end"
                  " for i = 0, 3 do a[i] = 'short' end return a[3]"),
            Value("short"));
}

TEST_F(ZEvalEngineTest, ConsoleScriptsRunInTheServerSandbox) {
  std::string script =
      "print(pcall(__rft, 'cfg/lines.txt'))\n"
      "print(type(io), type(os.execute))";
  auto routine = ZEvalEngine::CoEvalPatch(AuxFunc::GetBase64(script));
  ASSERT_NE(routine, nullptr);
  LogCapture log;
  EXPECT_FALSE(routine->MoveNext());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "true"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "nil\tnil"));
}

class Root : public engine::Behaviour {};

TEST_F(ZEvalEngineTest, CoEvalPatchRunsAsARoutineResumedEachFrame) {
  Root& root = world_.Spawn("root").AddComponent<Root>();
  LogCapture log;
  auto routine = ZEvalEngine::CoEvalPatch(AuxFunc::GetBase64("print('first') coroutine.yield() print('second')"));
  ASSERT_NE(routine, nullptr);
  root.StartRoutine(routine);
  EXPECT_TRUE(log.Contains("first"));
  EXPECT_FALSE(log.Contains("second"));
  world_.Step();
  EXPECT_TRUE(log.Contains("second"));
  EXPECT_EQ(root.runningRoutines(), 0u);

  EXPECT_EQ(ZEvalEngine::CoEvalPatch("%%%"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "eval: the text is not base64"));
  EXPECT_EQ(ZEvalEngine::CoEvalPatch(AuxFunc::GetBase64("return +")), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "eval:1:"));
}

TEST_F(ZEvalEngineTest, ExecPassesItsArguments) {
  engine::ValueArray args{Value(int16_t{40}), Value(2.5)};
  std::optional<Value> r = ZEvalEngine::Exec(Bytes("local a, b = ... return a + b"), &args);
  EXPECT_EQ(r, Value(42.5));
  LogCapture log;
  EXPECT_FALSE(Local("error('stop here')").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "stop here"));
}

}  // namespace
}  // namespace vexel
