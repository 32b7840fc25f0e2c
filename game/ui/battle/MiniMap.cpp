/*
 * Shows players and custom points as icons on a map picture that slides and turns so that the
 * viewer stays in the middle. Until the picture is loaded, Update only retries RequireMiniMap,
 * which reads the picture, its scale and its centre from the world. After that each Update moves
 * the picture, then UpdatePoints and UpdateCustomPoints take sprites from the pool _points through
 * the shared counter _alloc, and those not taken are hidden. Distances use x and z only; height
 * plays no part.
 */
#include "game/ui/battle/MiniMap.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/combat/WeaponScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {
namespace {

constexpr float kRadToDeg = 57.29578f;

// Degrees from +x towards +z: a target straight along +z gives 90, one along +x gives 0.
float AngleTo(const engine::Vector3& from, const engine::Vector3& to) {
  return std::atan2(to.z - from.z, to.x - from.x) * kRadToDeg;
}

void Turn(engine::ui::Sprite& s, float degrees) {
  s.transform().set_localRotation(engine::Quaternion::Euler(0, 0, degrees));
}

// A loud shot of a weapon that is not a knife in the last seconds shows an enemy.
bool Revealed(PlayerScript& ps) {
  if (ps.lastShotTime() + MiniMap::kShotReveal <= engine::Time::time()) return false;
  const int32_t id = ps.heldWeaponId();
  // A negative id or one without params leaves the shooter hidden, as a silencer does.
  const WeaponParamsObj* params = id >= 0 && Vexel::IS ? Vexel::IS->Weapon(id) : nullptr;
  const WeaponScript* weapon = ps.weaponGOScript.get();
  if (params == nullptr || weapon == nullptr || weapon->isSilencer) return false;
  return params->weaponGroup != WeaponGroup::melee;
}

}  // namespace

// Update takes an empty texture as the sign that the map is not loaded yet, so clearing it here is
// what starts RequireMiniMap.
void MiniMap::Awake() {
  if (tx) tx->set_mainTexture(nullptr);
}

void MiniMap::RequireMiniMap() {
  const WorldHolderScript* world = Vexel::WHS.get();
  if ((Vexel::OH && Vexel::OH->isLoading()) || world == nullptr || !tx) return;
  auto picture = std::dynamic_pointer_cast<engine::Texture>(world->minimap.tx);
  if (!picture) return;
  _mapCenter = engine::Vector3(static_cast<float>(world->sizeX / 2), static_cast<float>(world->sizeY / 2),
                               static_cast<float>(world->sizeZ / 2));
  tx->set_mainTexture(picture);
  tx->SetDimensions(picture->width(), picture->height());
  _mapscale = world->minimap.mapscale;
  // The picture's centre: x from its width and y from its height; the width on
  // both axes would misplace every point on a map whose picture is not square.
  const float half = static_cast<float>(picture->width()) * 0.5f;
  const float halfHeight = static_cast<float>(picture->height()) * 0.5f;
  // A 400 by 200 picture with its centre at (210, 90) gives (10, -10), the shift from the
  // picture's middle.
  _offset = engine::Vector2(world->minimap.center.x - half, world->minimap.center.y - halfHeight);
  const float view = panel ? panel->GetViewSize().x : 0.0f;
  // In world units, with 10 taken off the half view as a margin: a view of 200 at scale 2 gives
  // (100 - 10) / 2 = 45.
  _maxdist = _mapscale.x > 0 ? (view * 0.5f - 10.0f) / _mapscale.x : 0.0f;
}

void MiniMap::Update() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* own = bcs ? bcs->ps.get() : nullptr;
  if (own == nullptr || !tx) return;
  if (!tx->mainTexture()) {
    RequireMiniMap();
    return;
  }
  // A scale of 0 would divide by nothing and put every point at infinity.
  if (_mapscale.x == 0 || _mapscale.y == 0) {
    for (const auto& sprite : _points)
      if (sprite) sprite->gameObject().SetActive(false);
    return;
  }
  engine::Transform* reference = &own->transform();
  _viewerIsCharacter = true;
  if (IBattleViewer* viewer = bcs->viewer()) {
    if (auto* character = dynamic_cast<CharacterViewer*>(viewer); character && character->character()) {
      reference = &character->character()->transform();
    } else if (engine::VirtualCamera* camera = viewer->GetCamera()) {
      reference = &camera->transform();
      _viewerIsCharacter = false;
    }
  }
  const engine::Vector3 p = reference->position();
  // This is the exact negative of what Place computes for a point standing at p, so the two cancel
  // and the viewer lands on zero. A changed sign or scale in one needs the same change in the
  // other.
  tx->transform().set_localPosition(engine::Vector3(-_offset.x - (p.x - _mapCenter.x) * _mapscale.x,
                                                    _offset.y - (p.z - _mapCenter.z) * _mapscale.y, 0));
  _heading = reference->localEulerAngles().y;
  transform().set_localRotation(engine::Quaternion::Euler(0, 0, _heading));
  _alloc = 0;
  const int team = bcs->gameMode() == GameMode::shooter ? 0 : own->facts.team;
  UpdatePoints(p, team);
  UpdateCustomPoints(p);
  // Sprites of earlier frames beyond this frame's count would otherwise stay on the map: with 5 in
  // the pool and 3 taken, 3 and 4 are hidden.
  for (size_t i = static_cast<size_t>(_alloc); i < _points.size(); ++i)
    if (_points[i]) _points[i]->gameObject().SetActive(false);
}

// Pulls a far target in along its own direction: from p at the origin, (30, 40) is 50 away and
// with a _maxdist of 25 goes to (15, 20). at is a copy, so the caller keeps the real position.
bool MiniMap::Place(engine::ui::Sprite& sprite, const engine::Vector3& p, engine::Vector3 at) const {
  const float dx = at.x - p.x, dz = at.z - p.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const bool beyond = d > _maxdist;
  if (beyond && d > 1e-5f) {
    at.x = p.x + dx / d * _maxdist;
    at.z = p.z + dz / d * _maxdist;
  }
  sprite.transform().set_localPosition(engine::Vector3(_offset.x + (at.x - _mapCenter.x) * _mapscale.x,
                                                       -_offset.y + (at.z - _mapCenter.z) * _mapscale.y, 0));
  return beyond;
}

void MiniMap::UpdatePoints(const engine::Vector3& p, int playerTeam) {
  const BattleControllerScript& bcs = *Vexel::BCS;
  for (const PlayerInfo* row : bcs.playersInfo) {
    engine::ui::Sprite* sprite = AllocatePoint();
    if (sprite == nullptr) continue;
    PlayerScript* ps = row ? row->ps.get() : nullptr;
    if (ps == nullptr || ps->type == 0) {
      sprite->gameObject().SetActive(false);
      continue;
    }
    const bool visible = bcs.isSpectator() || Revealed(*ps);
    const int team = ps->facts.team;
    sprite->set_color(bcs.teamColor[team == 0 || team == 1 ? static_cast<size_t>(team) : 0]);
    const engine::Vector3 at = ps->transform().position();
    const float dx = at.x - p.x, dz = at.z - p.z;
    const bool beyond = std::sqrt(dx * dx + dz * dz) > _maxdist;
    const engine::ui::Sprite* look = beyond ? arrow.get() : point.get();
    if (look != nullptr) sprite->set_spriteName(look->spriteName());
    Place(*sprite, p, at);
    Turn(*sprite, AngleTo(p, at));
    sprite->SetDimensions(8, 8);
    // The dead are hidden even from their own team; of the living, playerTeam's members always
    // show and others only to a spectator or after a loud shot.
    sprite->gameObject().SetActive(!ps->dead && (visible || team == playerTeam));
  }
}

void MiniMap::UpdateCustomPoints(const engine::Vector3& p) {
  for (const Point2D& custom : customPoints) {
    engine::ui::Sprite* sprite = AllocatePoint();
    if (sprite == nullptr) continue;
    sprite->set_color(custom.color);
    sprite->set_spriteName(!custom.spriteName.empty() ? custom.spriteName : (point ? point->spriteName() : std::string()));
    sprite->SetDimensions(16, 16);
    Place(*sprite, p, custom.position);
    if (!custom.blockRotation)
      Turn(*sprite, AngleTo(p, custom.position));
    else if (_viewerIsCharacter)
      Turn(*sprite, -_heading);  // cancels the map's turn: the icon stays upright
    sprite->gameObject().SetActive(true);
  }
}

// New sprites are made under tx, so they move and turn with the picture, and stay inactive until
// the caller has placed them. A failed creation returns null without advancing _alloc.
engine::ui::Sprite* MiniMap::AllocatePoint() {
  if (static_cast<size_t>(_alloc) < _points.size()) return _points[static_cast<size_t>(_alloc++)].get();
  if (!teamPointPrefab || !tx) return nullptr;
  engine::SceneObject* made =
      engine::Instantiate(*teamPointPrefab, engine::Vector3::zero, engine::Quaternion::identity, &tx->transform());
  engine::ui::Sprite* sprite = made ? made->GetComponent<engine::ui::Sprite>() : nullptr;
  if (sprite == nullptr) return nullptr;
  made->SetActive(false);
  _points.emplace_back(sprite);
  ++_alloc;
  return sprite;
}

}  // namespace vexel
