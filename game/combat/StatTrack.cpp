/*
 * Keeps the kill count of one weapon, shows it as zero-padded text and stores it in
 * WeaponUpgrade::killcnt. Bind or PrepareMenu sets the weapon id, Initialize loads its count, and
 * Kill raises, shows and saves it. On the menu layer a weapon without kills gets a running number
 * from Update instead, and Save leaves the table alone there.
 */
#include "game/combat/StatTrack.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/WeaponScript.h"
#include "game/data/WeaponUpgrade.h"
#include "game/world/WeaponModelParts.h"

ENGINE_MESSAGES_TABLE(vexel::StatTrack, PrepareMenu)

namespace vexel {

bool StatTrack::demo() const {
  const int menu = engine::LayerMask::NameToLayer("MenuRoom");
  return menu >= 0 && gameObject().layer() == menu;
}

std::string StatTrack::Formatted(long long value) const {
  // "{0:D<CountCell>}": decimal, padded with zeros to the cell count.
  std::string digits = std::to_string(value < 0 ? -value : value);
  // With eight cells, 42 gets six zeros in front; a number that is already long enough stays as it
  // is.
  if (static_cast<int>(digits.size()) < CountCell) digits.insert(0, static_cast<size_t>(CountCell) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

void StatTrack::SetText(const std::string& text) {
  if (TextMesh* t = track.infoText.get()) t->text = text;
}

void StatTrack::Start() {
  if (TextMesh* t = track.infoText.get())
    if (auto* r = t->gameObject().GetComponent<engine::Renderer>())
      if (auto m = r->material()) m->color = track.colorText;
  Format = "{0:D" + std::to_string(CountCell) + "}";
  Initialize();
  ChangeText();
}

void StatTrack::Initialize() {
  // A lookup with find does not add an entry for a weapon that has no kills yet.
  auto it = WeaponUpgrade::killcnt.find(_weaponId);
  _CountKills = it != WeaponUpgrade::killcnt.end() ? it->second : 0;
  if (_CountKills == 0 && demo()) _animate = true;
}

void StatTrack::ChangeText() {
  // A missing weapon is tested first, so ERROR wins over whatever the count is.
  if (_weaponId == -1) return SetText("ERROR");
  if (static_cast<int>(std::to_string(_CountKills).size()) > CountCell) return SetText("OVER");
  SetText(Formatted(_CountKills));
}

void StatTrack::Bind(WeaponScript& weapon) {
  if (!weapon.isLocal) return;  // a weapon picked up from another player stays unbound
  _weaponId = weapon.weaponId;
  Initialize();
}

void StatTrack::PrepareMenu(int weaponId) {
  _weaponId = weaponId;
  Initialize();
  ChangeText();
}

void StatTrack::OnEnable() { ChangeText(); }

void StatTrack::Update() {
  if (!_animate) return;
  _tanim += engine::Time::deltaTime();
  if (_tanim < 0.2f) return;
  _tanim = 0;
  const double limit = std::pow(10.0, CountCell);
  // The last test keeps the multiplication by ten within int, however many cells are set. When
  // growth stops, the number starts again at 1.
  const bool grows = _CountKills != 0 && limit > _CountKills && _CountKills <= std::numeric_limits<int>::max() / 10;
  _CountKills = grows ? _CountKills * 10 : 1;
  SetText(Formatted(_CountKills));
}

engine::Routine StatTrack::KillRoutine() {
  SetText("KILL");
  // Only whole seconds count: 1.9 waits for one second.
  co_await engine::WaitForSeconds(std::trunc(TimeToKillText));
  ChangeText();
}

void StatTrack::Kill() {
  _CountKills += 1;
  if (gameObject().activeInHierarchy()) {
    StartRoutine(KillRoutine());
  } else {
    engine::Log::Info("Kill in scope");
    ChangeText();
  }
  Save();
}

void StatTrack::Save() {
  // An animated count is made up for show, so it must not replace real kills, and id -1 has no
  // entry to write to.
  if (_weaponId == -1 || demo() || _animate) return;
  WeaponUpgrade::killcnt[_weaponId] = _CountKills;
}

void StatTrack::OnDisable() {
  if (!_animate) Save();
}

void StatTrack::OnDestroy() {
  if (!_animate) Save();
}

}  // namespace vexel
