// The kill-streak weapon of fast-inventory slot 5, and the melee strike that
// bots holding a blade make along their aim.
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Routine.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/combat/WeaponScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// Reads the type from the map, not from the battle view, so it also works when no battle view is
// installed.
bool InShootingRange() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  return oh != nullptr && oh->tempMap && oh->tempMap->GameType == static_cast<int>(GameType::shootingRange);
}

}  // namespace

// The shooting range grants the weapon without looking at kills or the flag. Elsewhere the first
// threshold counts: with steps[0] at 5, 4 kills are too few and 5 are enough while
// m_killstreakAvailable is set.
bool PlayerScript::_killstreakAvailable() const {
  if (InShootingRange()) return true;
  PlayerModeView* mode = PlayerModeView::current;
  const PlayerBattleView* battle = PlayerBattleView::current;
  const std::vector<int>& steps = PlayerConfig::playerConfig().killStreak;
  // Without a threshold the streak is never reached.
  if (mode == nullptr || battle == nullptr || steps.empty() || !mode->canUseKillstreak()) return false;
  return battle->kills() >= steps[0] && m_killstreakAvailable;
}

// A true answer from the tutorial means it has handled the key itself, so nothing more is given
// here.
void PlayerScript::GetKillStreakWeapon() {
  if (PlayerBattleView* battle = PlayerBattleView::current; battle != nullptr && battle->TutorialGetKillStreakWeapon())
    return;
  const FastInventar& slot = _inventory[5];
  if (slot.Type != InventarType::weapons || slot.Num < 0 || !_killstreakAvailable()) return;
  const InventoryScript* catalogue = Vexel::IS.get();
  const WeaponParamsObj* params = catalogue != nullptr ? catalogue->Weapon(slot.Num) : nullptr;
  if (params == nullptr) {
    engine::Log::Warning("No kill-streak weapon " + std::to_string(slot.Num));
    return;
  }
  // Cleared only once the weapon's parameters are found, so a failed lookup does not use up the
  // streak.
  m_killstreakAvailable = false;
  const int clips = params->clipSize.empty() ? -1 : params->clipSize[0];
  GetNewWeapon(slot.Num, params->maxAmount, clips, std::nullopt, true, true, true);
  PlayerHud* hud = PlayerHud::current;
  if (hud == nullptr) return;
  // In the shooting range the weapon can be taken again at once, so its HUD hint stays.
  if (!InShootingRange()) hud->HideKillStreak();
  hud->ResetKillStreakState();
}

bool PlayerScript::MeleeAvailable() const {
  const PlayerBattleView* battle = PlayerBattleView::current;
  const WeaponParamsObj* held = weaponGOScript ? weaponGOScript->entry() : nullptr;
  return battle != nullptr && battle->gameType() == GameType::gungame && held != nullptr &&
         held->weaponGroup == WeaponGroup::melee;
}

// The aim ray is taken now, and the strike 0.1 s later follows it even if the character has turned
// meanwhile.
void PlayerScript::MeleeAttack() { StartRoutine(_MeleeAttack(engine::Ref<PlayerScript>(this), getCamRay())); }

engine::Routine PlayerScript::_MeleeAttack(engine::Ref<PlayerScript> self, engine::Ray ray) {
  // The gun game's blade strikes through its own fire, not here.
  if (!self || self->MeleeAvailable()) co_return;
  self->set_aimMode(false);
  co_await engine::WaitForSeconds(0.1f);
  // The character may have died or been destroyed during the wait.
  if (!self || self->dead) co_return;
  // Unlike the ray, the weapon index is read at the moment of the strike.
  self->CreateShot(ray.origin, ray.direction, self->lastWeaponIndex);
}

}  // namespace vexel
