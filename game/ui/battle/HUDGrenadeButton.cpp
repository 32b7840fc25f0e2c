/*
 * Ties one touch button to a grenade slot of the own player. Refresh rebuilds slot, copies and
 * usability from nothing and then sets icon, count and collider from them, so no state carries
 * over between frames. Update runs it each frame, and StateUpdate runs it again before acting on a
 * press.
 */
#include "game/ui/battle/HUDGrenadeButton.h"

#include <string>

#include "engine/core/Template.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/combat/MagicItem.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

PlayerScript* OwnPlayer() {
  BattleControllerScript* bcs = Vexel::BCS.get();
  return bcs != nullptr ? bcs->ps.get() : nullptr;
}

bool IsGrenade(int item) {
  ResourceManager* rm = Vexel::RM;
  if (rm == nullptr || item < 0) return false;
  std::shared_ptr<engine::Template> t = rm->gameItemsGO[item];
  return t && t->Prototype().GetComponent<MagicGrenade>() != nullptr;
}

}  // namespace

void HUDGrenadeButton::Update() { Refresh(OwnPlayer()); }

void HUDGrenadeButton::Refresh(PlayerScript* ps) {
  _slot = -1;
  _copies = 0;
  _usable = false;
  if (ps != nullptr) {
    const auto set = ps->fastInventar();
    int seen = 0;
    // seen++ is reached only for grenades, so other items don't count. With a medkit in slot 3 and
    // grenades in 4 and 5, order 1 ends at slot 5.
    for (size_t i = 0; i < set.size() && _slot < 0; ++i)
      if (set[i].Type == InventarType::items && IsGrenade(set[i].Num) && seen++ == order) _slot = static_cast<int>(i);
    if (_slot >= 0) {
      const FastInventar& entry = set[static_cast<size_t>(_slot)];
      _copies = ps->itemCnt(entry.Num);
      _usable = _copies > 0 && !ps->dead && ps->canUse(entry) && !ps->throwingGrenade();
    }
  }
  // A slot can be found and still have no copies left; _slot then keeps its index while the button
  // is hidden.
  const bool shown = _slot >= 0 && _copies > 0;
  const float alpha = !shown ? 0.0f : _usable ? 1.0f : 0.5f;
  if (icon) icon->set_alpha(alpha);
  if (count) {
    count->set_alpha(alpha);
    count->set_text(shown ? std::to_string(_copies) : std::string());
  }
  // Without a grenade the button must not take the look zone's touches.
  if (col) col->set_enabled(shown);
}

void HUDGrenadeButton::StateUpdate() {
  TouchZone::StateUpdate();
  if (!_isDown) return;
  PlayerScript* ps = OwnPlayer();
  Refresh(ps);
  // _usable is true only if Refresh got a player, so ps needs no null check here.
  if (_usable) ps->ChoseFastInventar(_slot);
}

}  // namespace vexel
