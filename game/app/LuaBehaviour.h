#pragma once
// A component run by a Lua script asset. The script returns its module table;
// the component calls the module's functions by fixed keys: "Awake" and
// "OnEnable" (with the module), "Start" as a routine (with the module; the
// global `wait(seconds)` pauses it), "Update" each frame (with the module),
// "OnDisable" (no arguments), "OnTriggerEnter"/"OnTriggerExit" (the module
// and the other collider). A module without "Update" costs nothing per frame.
// Script assets come inside the app's packs, so they get every library; the
// bridge's globals are not installed here.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/script/Interpreter.h"
#include "game/app/LuaKeyValueAny.h"
#include "game/app/LuaScript.h"

namespace vexel {

class LuaBehaviour : public engine::Behaviour {
 public:
  std::shared_ptr<LuaScript> script;
  std::unique_ptr<engine::script::Interpreter> _script;
  engine::script::ScriptValue _module;
  engine::script::ScriptValue _update;
  std::vector<LuaKeyValueAny> _dict;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::script::ScriptValue Function(std::string_view key) const;
  void CallModule(std::string_view key, std::vector<engine::script::ScriptValue> args);
};

}  // namespace vexel
