#include "game/app/LuaBehaviour.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/HostType.h"
#include "engine/script/ScriptRoutine.h"
#include "game/app/SanboxLuaLoader.h"

namespace vexel {

using engine::script::ScriptValue;

void LuaBehaviour::Awake() {
  if (!script) {
    engine::Log::Error("LuaBehaviour on '" + name() + "' has no script");
    return;
  }
  engine::script::Options options;
  options.libraries = engine::script::Libraries::Full;
  options.modules = std::make_shared<SanboxLuaLoader>();
  _script = std::make_unique<engine::script::Interpreter>(std::move(options));
  // Taken before the script runs, so a script that changes `coroutine` keeps a working wait.
  ScriptValue yield = _script->GetGlobal("coroutine").Get("yield");

  std::string_view code(reinterpret_cast<const char*>(script->bytes.data()), script->bytes.size());
  engine::script::CallResult r = _script->Run(code, "LuaScript " + name());
  if (!r.ok) {
    engine::Log::Error("LuaBehaviour on '" + name() + "': " + r.error);
    return;
  }
  if (!r.first().IsTable()) {
    engine::Log::Error("LuaBehaviour on '" + name() + "': the script returned no module table");
    return;
  }
  _module = r.first();
  for (const LuaKeyValueAny& entry : _dict) _module.Set(entry.key, entry.value);

  engine::script::TypeRegistry::Register(engine::script::SceneObjectType());
  _script->SetGlobal("gameObject", engine::script::EngineObject(gameObject()));
  _script->SetGlobal("wait", yield);
  CallModule("Awake", {_module});
}

void LuaBehaviour::Start() {
  _update = Function("Update");
  ScriptValue start = Function("Start");
  if (start.IsNil()) return;
  auto seconds = [](const std::vector<ScriptValue>& yielded) {
    std::optional<double> n = yielded.empty() ? std::nullopt : yielded.front().AsNumber();
    return engine::WaitForSeconds(n ? *n : 0.0);
  };
  StartRoutine(std::make_shared<engine::script::ScriptRoutine>(start, std::vector<ScriptValue>{_module}, seconds,
                                                               "LuaScript " + name() + " Start"));
}

void LuaBehaviour::Update() {
  if (!_update.IsFunction()) {
    engine::Behaviour::Update();  // leaves the frame list
    return;
  }
  engine::script::CallResult r = _script->Call(_update, std::vector<ScriptValue>{_module});
  if (!r.ok) engine::Log::Error("LuaBehaviour on '" + name() + "' Update: " + r.error);
}

void LuaBehaviour::OnEnable() { CallModule("OnEnable", {_module}); }

void LuaBehaviour::OnDisable() { CallModule("OnDisable", {}); }

void LuaBehaviour::OnTriggerEnter(engine::Collider& other) {
  CallModule("OnTriggerEnter", {_module, engine::script::EngineObject(other)});
}

void LuaBehaviour::OnTriggerExit(engine::Collider& other) {
  CallModule("OnTriggerExit", {_module, engine::script::EngineObject(other)});
}

ScriptValue LuaBehaviour::Function(std::string_view key) const {
  ScriptValue fn = _module.Get(key);
  return fn.IsFunction() ? fn : ScriptValue();
}

void LuaBehaviour::CallModule(std::string_view key, std::vector<ScriptValue> args) {
  ScriptValue fn = Function(key);
  if (fn.IsNil()) return;
  engine::script::CallResult r = _script->Call(fn, args);
  if (!r.ok) engine::Log::Error("LuaBehaviour on '" + name() + "' " + std::string(key) + ": " + r.error);
}

}  // namespace vexel
