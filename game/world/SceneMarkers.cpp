/*
 * Drives small scene decorations. Clothes change material when SetColor is called, while the
 * others work in their per-frame updates: the torch from the engine clock alone, the flare and the
 * arrow by their distance to a viewer or to the local player of the current battle. With no player
 * the arrow keeps its last state, and the flare tries the menu camera before it skips the frame.
 */
#include "game/world/SceneMarkers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/world/BattleWorldView.h"
#include "game/world/MapCharacter.h"

namespace vexel {

namespace {

MapCharacter* LocalPlayer() {
  return BattleWorldView::current ? BattleWorldView::current->localPlayer() : nullptr;
}

}  // namespace

engine::MeshRenderer* TeamDress::_meshRenderer() {
  // Searched on first use, and again if the renderer held here has been destroyed.
  if (!_renderer) _renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>();
  return _renderer.get();
}

void TeamDress::SetColor(int team) {
  if (team < 0 || static_cast<std::size_t>(team) >= mat.size()) return;
  if (auto* renderer = _meshRenderer()) renderer->set_sharedMaterial(mat[static_cast<std::size_t>(team)]);
}

void TorchLightScript::Update() {
  auto* light = GetComponent<engine::Light>();
  if (!light) return;
  const float t = engine::Time::time();
  light->intensity = i0 + a1 * std::sin(f1 * t) + a2 * std::sin(f2 * t);
}

void LensDir::Update() {
  if (!lf) return;
  // The viewer is kept between frames and looked up again only when the reference is empty, as
  // after its camera was destroyed.
  if (!tr) {
    if (MapCharacter* player = LocalPlayer())
      tr = player->CameraTransform();
    else if (menuRoomCamera)
      tr = menuRoomCamera();
    if (!tr) return;
  }
  const engine::Vector3 flare = transform().position();
  const engine::Vector3 forward = transform().forward();
  const engine::Vector3 viewer = tr->position();
  const float d = engine::Vector3::Distance(flare, viewer);
  // Kept at 1 or more, so that a viewer close by does not push the brightness up through the
  // division.
  const float m = d > 1.0f ? d : 1.0f;

  float brightness = 0;
  bool shown = false;
  if (!Directional) {
    const float v = engine::Vector3::Angle(forward, tr->forward()) / 180.0f / m;
    brightness = mul * v + (v > superBarrier ? (v - superBarrier) * superMul : 0.0f);
    shown = v > 0.1f;
  } else {
    // Avoids dividing by zero when the viewer stands on the flare.
    const engine::Vector3 u = d > 0.00001f ? (flare - viewer) / d : engine::Vector3::zero;
    const float a = engine::Vector3::Angle(u, forward) / 180.0f;
    brightness = (mul * a + (a > superBarrier ? (a - superBarrier) * superMul : 0.0f)) / m;
    shown = a > 0.1f && d >= _minDirectionalBrightnessDist;
  }
  lf->brightness = brightness;
  lf->set_enabled(shown);
  // Caps the peak: with the default values a full share of 1 gives 1 + 0.1 * 10 = 2, which is cut
  // to 1.6.
  lf->brightness = std::min(lf->brightness, _brightnessLimit);
}

void PointingArrow::Start() { _mr = GetComponent<engine::MeshRenderer>(); }

void PointingArrow::Update() {
  MapCharacter* player = LocalPlayer();
  if (!_mr || !player) return;
  _mr->enabled = engine::Vector3::Distance(player->transform().position(), transform().position()) > distToHide;
}

}  // namespace vexel
