#include "game/app/ZEvalEngine.h"

#include "engine/base/Log.h"
#include "engine/script/ModuleFiles.h"
#include "engine/script/ScriptRoutine.h"
#include "game/app/AuxFunc.h"
#include "game/app/Vexel.h"
#include "game/app/ZEval.h"

namespace vexel {

namespace {

using engine::script::Interpreter;
using engine::script::Libraries;
using engine::script::Options;
using engine::script::ScriptValue;

// The back-end client's signing secret; "" until it has one.
std::string SigningSecret() {
  const auto& secret = Vexel::links().signingSecret;
  if (secret) return secret();
  engine::Log::MissingHook("Vexel", "signingSecret");
  return {};
}

std::unique_ptr<Interpreter> MakeInterpreter(Libraries libraries, ZEval::Files files) {
  Options options;
  options.libraries = libraries;
  auto in = std::make_unique<Interpreter>(std::move(options));
  ZEval::RegisterRuntime(*in, files);
  return in;
}

std::optional<engine::Value> RunSandboxed(std::string_view code, std::string_view name,
                                          const engine::ValueArray* args) {
  auto in = MakeInterpreter(Libraries::Sandbox, ZEval::Files::Refused);
  std::vector<ScriptValue> values;
  if (args != nullptr)
    for (const engine::Value& a : *args) values.push_back(ScriptValue::FromValue(*in, a));
  engine::script::CallResult r = in->Run(code, name, values);
  if (!r.ok) {
    engine::Log::Error("script: " + std::string(name) + " failed: " + r.error);
    return std::nullopt;
  }
  std::string error;
  std::optional<engine::Value> result = r.first().TryToValue(&error);
  if (!result) engine::Log::Error("script: " + std::string(name) + " returned a value that was refused: " + error);
  return result;
}

// Owns the interpreter of a console script for as long as the routine runs.
class EvalPatch : public engine::Enumerator {
 public:
  EvalPatch(std::unique_ptr<Interpreter> in, const ScriptValue& chunk)
      : in_(std::move(in)), routine_(chunk, {}, nullptr, "eval") {}
  bool MoveNext() override { return routine_.MoveNext(); }
  const engine::Wait& Current() const override { return routine_.Current(); }

 private:
  std::unique_ptr<Interpreter> in_;
  engine::script::ScriptRoutine routine_;  // declared after: it goes first
};

}  // namespace

std::shared_ptr<engine::Enumerator> ZEvalEngine::CoEvalPatch(std::string_view base64) {
  std::optional<std::string> code = ZEval::DecodeBase64(base64);
  if (!code) {
    engine::Log::Error("script: eval: the text is not base64");
    return nullptr;
  }
  // Typed by a person, but still kept to what server scripts may do.
  auto in = MakeInterpreter(Libraries::Sandbox, ZEval::Files::Refused);
  engine::script::CallResult chunk = in->Load(*code, "eval");
  if (!chunk.ok) {
    engine::Log::Error("script: eval: " + chunk.error);
    return nullptr;
  }
  return std::make_shared<EvalPatch>(std::move(in), chunk.first());
}

std::optional<engine::Value> ZEvalEngine::Exec(std::span<const uint8_t> bytes, const engine::ValueArray* args) {
  std::string_view code(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return RunSandboxed(code, "exec", args);
}

std::optional<engine::Value> ZEvalEngine::Exec(std::string_view text, std::string_view check) {
  if (check.empty()) {
    engine::Log::Error("script: a server script came without its check value; it is not run");
    return std::nullopt;
  }
  std::string expected = CheckValue(text);
  if (expected.empty() || expected != check) {
    engine::Log::Error(expected.empty() ? "script: no signing secret to check a server script with; it is not run"
                                        : "script: a server script failed its check; it is not run");
    return std::nullopt;
  }
  return RunSandboxed(text, "server script", nullptr);
}

std::string ZEvalEngine::CheckValue(std::string_view text) {
  std::string secret = SigningSecret();
  if (secret.empty()) return {};
  std::string signed_text(text);
  signed_text += secret;
  return AuxFunc::GetMD5(signed_text);
}

std::unique_ptr<Interpreter> LuaApplication::Script() {
  Options options;
  options.libraries = Libraries::Full;
  options.modules = std::make_shared<engine::script::FolderModules>(ZEval::DataFolder());
  auto in = std::make_unique<Interpreter>(std::move(options));
  CustomInit(*in);
  return in;
}

void LuaApplication::CustomInit(Interpreter& interpreter) { ZEval::RegisterRuntime(interpreter); }

}  // namespace vexel
