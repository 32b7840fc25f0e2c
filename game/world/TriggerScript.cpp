/*
 * Turns the local player's presence or press, or a command from another trigger, into a firing.
 * These ways in meet in TriggerToggleLocal, which applies the lock-out, picks the visual state and
 * starts a routine per wire. The routine waits out the wire's delay and hands over to PlayTrigger,
 * which sends a command by name or teleports the character remembered in lastGOInTrigger. Triggers
 * must be loaded before their wires, because a wire looks up its source and target once, while its
 * parameters are set.
 */
#include "game/world/TriggerScript.h"

#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/value/Value.h"
#include "game/app/Localize.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapCharacter.h"
#include "game/world/VexelStream.h"
#include "game/world/WorldCubes.h"

// Makes the commands callable by name; the strings in WireCommand must match these names.
ENGINE_MESSAGES_TABLE(vexel::TriggerScript, Command_On, Command_Off, Command_Toggle)
ENGINE_MESSAGES_TABLE(vexel::TriggerChangeMaterial, SetState)
ENGINE_MESSAGES_TABLE(vexel::TriggerAnimation, SetState)

namespace vexel {

namespace {

constexpr auto kNoReceiver = engine::SendMessageOptions::DontRequireReceiver;

// The command a wire of this trigger sends to an area or a trigger; null for none.
const char* WireCommand(TriggerType type) {
  // Types without a command, such as teleport and period, yield null, and PlayTrigger then sends
  // nothing to the wired object.
  switch (type) {
    case TriggerType::on_off: return "Command_Toggle";
    case TriggerType::on: return "Command_On";
    case TriggerType::off: return "Command_Off";
    default: return nullptr;
  }
}

}  // namespace

// The guard keeps a cell read from a record: Start calls this again later and would otherwise
// replace it with the rounded position.
void TriggerScript::Init() {
  if (initialized) return;
  const engine::Vector3 p = transform().position();
  x = engine::Mathf::RoundToInt(p.x);
  y = engine::Mathf::RoundToInt(p.y);
  z = engine::Mathf::RoundToInt(p.z);
  initialized = true;
}

// Nine bytes in the order LoadMap reads them. Only the low byte of a value survives: 300 is stored
// as 44, and the unset id -1 as 255.
void TriggerScript::SaveMap(VexelStream& bw) {
  for (int32_t v : {x, y, z, static_cast<int32_t>(type), state, delayTime, condActivate, condKey, id})
    bw.WriteByte(static_cast<uint8_t>(v & 0xFF));
}

void TriggerScript::LoadMap(VexelStream& br) {
  std::array<int32_t, 9> b{};
  // Read in a loop first, since C++ leaves the order of evaluating call arguments open and nine
  // ReadByte calls there could swap fields.
  for (auto& v : b) v = br.ReadByte();
  SetParameters(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8]);
}

void TriggerScript::SetParameters(int32_t _x, int32_t _y, int32_t _z, int32_t _type, int32_t _state,
                                  int32_t _delayTime, int32_t _condActivate, int32_t _condKey, int32_t _id) {
  Init();
  x = _x, y = _y, z = _z;
  type = static_cast<TriggerType>(_type);
  state = _state;
  delayTime = _delayTime;
  condActivate = _condActivate;
  condKey = _condKey;
  id = _id;
  // Both masks are split into flags: condActivate 3 means near and press, condKey 10 means green
  // (2) and gold (8).
  cond1_near = condActivate & 1;
  cond1_press = condActivate & 2;
  cond1_damage = condActivate & 4;
  cond2_red = condKey & 1;
  cond2_green = condKey & 2;
  cond2_blue = condKey & 4;
  cond2_gold = condKey & 8;
}

// A null ps means the firing came from a command rather than a character.
void TriggerScript::TriggerToggleLocal(MapCharacter* ps) {
  Init();
  const float now = engine::Time::time();
  // Also what ends a loop of wired triggers. Two triggers with delays of 1 return after 0.4 s,
  // inside the 0.5 s, and stop; with delays of 3 they return after 1.2 s and go on.
  if (now - lastToggleTime < toggleDeltaTime) return;
  if (ps && ps->dead()) return;

  int32_t v = state;
  switch (type) {
    case TriggerType::on_off:
      // state itself stays as loaded, so repeated firings send the same value: with state 0 it is
      // 1 each time.
      v = 1 - state;
      if (delayTime > 0)
        if (engine::SceneObject* system = engine::SceneObject::FindWithTag("SystemGO"))
          system->SendMessage("ChangeState", engine::Value(delayTime), kNoReceiver);
      break;
    case TriggerType::on:
    case TriggerType::onByTime: v = 1; break;
    case TriggerType::off: v = 0; break;
    case TriggerType::period: v = 1 - state; break;
    case TriggerType::exit:
      if (BattleWorldView* battle = BattleWorldView::current) {
        // Fired by a command, an exit has no character: the text below still shows, but the
        // controller is not told.
        if (ps && !ps->dead())
          if (engine::SceneObject* controller = battle->controllerObject())
            controller->SendMessage("TriggerExitReached", engine::SendMessageOptions::RequireReceiver);
        battle->printMessage(Localize::T("trig_mission_exit"), engine::Color(0, 1, 0, 1));
      }
      break;
    default: break;
  }
  gameObject().BroadcastMessage("SetState", engine::Value(v), kNoReceiver);
  for (const auto& wire : wires)
    if (wire) StartRoutine(_PlayTrigger(wire));
  if (auto* sound = GetComponent<engine::AudioSource>()) {
    sound->Stop();
    sound->Play();
  }
  lastToggleTime = now;
}

// The wire is taken by value so that the routine holds its own reference while it waits. Both
// branches wait, so wires play after the firing has recorded its time.
engine::Routine TriggerScript::_PlayTrigger(engine::Ref<WireScript> wire) {
  // A delay of 10 gives 2 seconds.
  const double seconds = wire ? wire->delay / 5.0 : 0.0;
  if (seconds > 0) co_await engine::WaitForSeconds(seconds);
  else co_await engine::NextFrame();
  // Checked again because the wire may have been destroyed during the wait.
  if (WireScript* w = wire.get()) PlayTrigger(*w);
}

void TriggerScript::PlayTrigger(WireScript& wire) {
  if (wire.targetType == TriggerTargetType::coords) {
    if (type != TriggerType::teleport) return;
    // Empty until a character has stood in or pressed this trigger, so a command before that moves
    // nobody.
    if (engine::SceneObject* character = lastGOInTrigger.get()) {
      const Int3& c = wire.targetCube;
      character->SendMessage("Teleport",
                             engine::Value(engine::Vector3(static_cast<float>(c.x), static_cast<float>(c.y),
                                                           static_cast<float>(c.z))),
                             kNoReceiver);
    }
    return;
  }
  engine::SceneObject* target = wire.targetObj.get();
  const char* command = WireCommand(type);
  if (target && command) target->SendMessage(command, kNoReceiver);
}

void TriggerScript::OnTriggerStay(engine::Collider& other) {
  MapCharacter* player = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
  // Comparing the root accepts colliders on the character's child objects and turns away other
  // characters.
  if (!player || !cond1_near || other.transform().root() != &player->transform()) return;
  if (!player->HaveKeys(cond2_red, cond2_green, cond2_blue, cond2_gold)) return;
  // Stored before firing, because the teleport wires read it later, from their routines.
  lastGOInTrigger = &player->gameObject();
  TriggerToggleLocal(player);
}

void TriggerScript::Activate(MapCharacter& ps) {
  MapCharacter* player = BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
  if (!cond1_press || !player || !player->HaveKeys(cond2_red, cond2_green, cond2_blue, cond2_gold)) return;
  lastGOInTrigger = &player->gameObject();
  TriggerToggleLocal(&ps);
}

void WireScript::SetParameters(int32_t triggerId_1, int32_t triggerId_2, int32_t _delay, int32_t _targetType,
                               int32_t _xt, int32_t _yt, int32_t _zt, int32_t _id) {
  WorldCubes* world = WorldCubes::Of(*this);
  // The source id spans two bytes: 1 and 2 give 513. The wire is appended on each call, so setting
  // its parameters twice would make it play twice per firing.
  if (engine::SceneObject* source = world ? world->FindTrigger(triggerId_1 + 256 * triggerId_2) : nullptr)
    source->GetComponent<TriggerScript>()->wires.emplace_back(this);
  targetType = static_cast<TriggerTargetType>(_targetType);
  id = _id;
  delay = static_cast<float>(_delay);
  // For an area or a trigger the three coordinates are the bytes of its id: 5, 1, 0 give 261. Only
  // a coords wire uses them as a cell.
  const int32_t code = _xt + 256 * _yt + 65536 * _zt;
  switch (targetType) {
    case TriggerTargetType::AA: targetObj = world ? world->FindAAGO(code) : nullptr; break;
    case TriggerTargetType::trigger: targetObj = world ? world->FindTrigger(code) : nullptr; break;
    case TriggerTargetType::coords: targetCube = {_xt, _yt, _zt}; break;
    default: break;
  }
}

void TriggerAnimation::SetState(int32_t s) {
  if (s != 0) {
    // The play is recorded even while onceExit is off, so switching it on later blocks a clip that
    // has already played.
    if (animationON.empty() || (onceExit && playedEnter)) return;
    Play(animationON);
    playedEnter = true;
  } else {
    if (animationOFF.empty() || (onceEnter && playedExit)) return;
    Play(animationOFF);
    playedExit = true;
  }
}

void TriggerAnimation::Play(const std::string& clip) {
  // Looked up at the first play and remembered even when absent; an Animation added after that is
  // not noticed.
  if (!looked_) {
    animation_ = GetComponent<engine::Animation>();
    looked_ = true;
  }
  if (engine::Animation* a = animation_.get()) a->Play(clip);
}

void TriggerChangeMaterial::SetState(int32_t s) {
  // Any nonzero state counts as on. Without a renderer nothing happens.
  if (auto* renderer = GetComponent<engine::Renderer>()) renderer->set_sharedMaterial(s != 0 ? onMaterial : offMaterial);
}

}  // namespace vexel
