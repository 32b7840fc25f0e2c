/*
 * Turns lost health into jumps: MonsterStart sets a health threshold, Think moves the ghost beside
 * a living player once health is below it, and _Teleport repeats the move on the other clients.
 * LateUpdate separately bobs a child transform around the height saved at the start.
 */
#include "game/actors/monsters/GhostScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/combat/NetObjectBounds.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

// Built once, on the first call, and shared by all ghosts. A _Teleport must come from the view's
// owner and carry a position inside the map box.
const RpcMethodTable& GhostScript::RpcMethods() const {
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = BaseRpcs();
    t.push_back(VEXEL_RPC(GhostScript, _Teleport, SenderRule::ViewOwner(),
                          {ArgRule::Of(engine::ValueType::Vector3).And(
                              "inside the map", [](const engine::Value& v, const MessageContext&) {
                                return InsideMapBox(*v.TryGet<engine::Vector3>());
                              })}));
    return t;
  }();
  return table;
}

void GhostScript::MonsterStart() {
  MonsterScript::MonsterStart();
  nextDamageTeleport = static_cast<float>(health) - damageToTeleport;
  if (waveTranform) _origPos = waveTranform->localPosition();
}

void GhostScript::Think() {
  if (!(nextDamageTeleport > static_cast<float>(health))) return;
  // From 200 health with a step of 40 the threshold is 160; a hit down to 150 triggers one jump
  // and sets it to 110. It moves on even if no living player is found.
  nextDamageTeleport = static_cast<float>(health) - damageToTeleport;
  PlayerBattleView* battle = PlayerBattleView::current;
  if (battle == nullptr || _PFMS == nullptr) return;
  std::vector<PlayerBattleView::TableRow> rows = battle->playersTable();
  // Shuffling first makes the first living character in the list a random choice.
  for (size_t i = rows.size(); i > 1; --i)
    std::swap(rows[i - 1], rows[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(i)))]);
  for (const PlayerBattleView::TableRow& row : rows) {
    if (row.character == nullptr || row.character->dead) continue;
    const float a = engine::Random::value(), b = engine::Random::value();
    _PFMS->SetPosition(row.character->transform().position() +
                       engine::Vector3(a * teleportDistance, 0, b * teleportDistance));
    monsterBhv = 0;
    // Sends the position read back after SetPosition, not the one asked for, so the others place
    // the ghost where it really is.
    SendToOthers("_Teleport", {engine::Value(transform().position())});
    return;
  }
}

void GhostScript::_Teleport(const engine::Vector3& position, const PhotonMessageInfo&) {
  transform().set_position(position);
  // The network position moves along with the transform, so the two agree after the jump.
  correctPlayerPos = position;
}

void GhostScript::LateUpdate() {
  engine::Transform* wave = waveTranform.get();
  if (wave == nullptr) return;
  engine::Vector3 p = wave->localPosition();
  // Only the height is replaced, staying within bobAmp of the saved one.
  p.y = _origPos.y + bobAmp * std::sin(engine::Time::time() * bobFreq);
  wave->set_localPosition(p);
}

}  // namespace vexel
