/*
 * Scores the enabled KeyNavigation objects that lie ahead in the arrow's direction and hands the
 * selection to the one with the lowest score; when none lies ahead, the selection stays.
 */
#include "engine/ui/KeyNavigation.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventCamera.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(KeyNavigation, OnKey)

void KeyNavigation::OnKey(int key) {
  if (!enabled() || EventCamera::selectedObject() != &gameObject()) return;
  Vector2 dir;
  switch (static_cast<KeyCode>(key)) {
    case KeyCode::UpArrow: dir = Vector2::up; break;
    case KeyCode::DownArrow: dir = Vector2::down; break;
    case KeyCode::LeftArrow: dir = Vector2::left; break;
    case KeyCode::RightArrow: dir = Vector2::right; break;
    default: return;
  }
  const Vector3 from = transform().position();
  KeyNavigation* best = nullptr;
  float bestScore = Mathf::Infinity;
  for (KeyNavigation* k : World::Get().FindObjectsOfType<KeyNavigation>()) {
    if (k == this || !k->enabled()) continue;
    Vector3 d3 = k->transform().position() - from;
    Vector2 d(d3.x, d3.y);
    float along = Vector2::Dot(d, dir);
    if (along <= 0.0f) continue;
    // Straight ahead is preferred to the side.
    float side = Mathf::Abs(d.x * dir.y - d.y * dir.x);
    // Sideways distance counts double. For the right arrow, an object at offset (100, 0) scores
    // 100 and one at (60, 30) scores 60 + 2 × 30 = 120, so the straight one wins although it is
    // farther away.
    float score = along + side * 2.0f;
    if (score < bestScore) {
      bestScore = score;
      best = k;
    }
  }
  if (best) EventCamera::set_selectedObject(&best->gameObject());
}

}  // namespace engine::ui
