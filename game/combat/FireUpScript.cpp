/*
 * Drops a fire to the ground and then lets it spread piece by piece. Start finds the landing point
 * and places the first piece, Update moves the object down and starts Spread on landing, and
 * Spread adds pieces until its budgets run out. A startPos of zero means the fire is not running.
 */
#include "game/combat/FireUpScript.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/app/CachedObject.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/HitLayers.h"

ENGINE_MESSAGES_TABLE(vexel::FireUpScript, Start, SetOwner)

namespace vexel {

void FireUpScript::SetOwner(const engine::Ref<Pawn>& owner) { _owner = owner; }

// The fire template must be set, since it is dereferenced. Pieces become children of this object,
// so they fall with it and count in Update.
engine::SceneObject* FireUpScript::AddPiece(const engine::Vector3& at) {
  engine::SceneObject* piece = game::CachedObject::Instantiate(*fire, at, engine::Quaternion::identity);
  if (piece == nullptr) return nullptr;
  piece->transform().SetParent(&transform());
  piece->SetActive(true);
  _fire = engine::Ref<engine::SceneObject>(piece);
  return piece;
}

void FireUpScript::Start() {
  startPos = transform().position();
  // Spread uses weight up, so the starting value is kept to scale the volume.
  _weightMax = weight;
  engine::RaycastHit ground;
  if (engine::Physics::Raycast(startPos, engine::Vector3::down, ground, 100, hit::kGroundMask))
    endPos = ground.point + engine::Vector3::up * 0.3f;
  area.clear();
  if (fire) AddPiece(transform().position());
  fallProgress = 0;
}

void FireUpScript::OnDisable() {
  StopRoutine(_spreadRoutine);
  // Clearing the handle lets Update start a new Spread after the next Start.
  _spreadRoutine = {};
  startPos = engine::Vector3::zero;
}

void FireUpScript::Update() {
  if (startPos != engine::Vector3::zero) {
    if (transform().position().y > endPos.y) {
      // Progress is a fraction of the whole drop, so the fall takes equally long from any height.
      fallProgress += speedFall * engine::Time::deltaTime();
      transform().set_position(engine::Vector3::Lerp(startPos, endPos, std::clamp(fallProgress, 0.0f, 1.0f)));
    }
    if (transform().position().y <= endPos.y && !_spreadRoutine) _spreadRoutine = StartRoutine(Spread());
  }
  const int children = static_cast<int>(transform().childCount());
  if (children < 3 || !fire) {
    engine::Log::Error("Invalid fire prefab! " + gameObject().name());
    engine::Object::Destroy(&gameObject());
    return;
  }
  if (engine::AudioSource* source = audio.get()) {
    const float target = _weightMax > 0 ? static_cast<float>(children / _weightMax) : 0.0f;
    // The cap of 1 keeps a frame longer than a second from overshooting the target volume.
    source->volume += (target - source->volume) * std::min(1.0f, engine::Time::deltaTime());
  }
}

engine::Routine FireUpScript::Spread() {
  // Read here and not in Start, because the first piece has since fallen with its parent.
  if (_fire) area.push_back(_fire->transform().position());
  // The list grows while it is walked, so new pieces spread in turn; an index survives the
  // reallocation that would break an iterator.
  for (size_t i = 0; i < area.size(); ++i) {
    if (maxWeight < 1 || weight <= 0) break;
    for (const engine::Vector3& s : sides) {
      // The attempts are counted in all, not per piece: at most maxWeight of them.
      if (maxWeight < 1) break;
      // The distribution requires its lower bound first, hence the ordering of min and max.
      co_await engine::WaitForSeconds(
          std::uniform_real_distribution<float>(std::min(min, max), std::max(min, max))(pauses_));
      ++attempts_;
      const engine::Vector3 from = area[i];
      const engine::Vector3 candidate = from + s * sizePrefab;
      engine::RaycastHit ground;
      // Never more pieces than `weight`, even within one piece's directions.
      if (weight > 0 && engine::Vector3::Distance(candidate, transform().position()) < maxDist &&
          !engine::Physics::Raycast(from, s, sizePrefab, hit::kGroundMask) &&
          engine::Physics::Raycast(candidate, engine::Vector3::down, ground, 5, hit::kGroundMask)) {
        if (engine::SceneObject* piece = AddPiece(ground.point + engine::Vector3::up * 0.2f)) {
          area.push_back(piece->transform().position());
          --weight;
        }
      }
      // A failed attempt costs as much as a successful one, which ends the spread even where no
      // piece fits.
      --maxWeight;
    }
  }
}

}  // namespace vexel
