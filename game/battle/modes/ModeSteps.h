#pragma once
// Steps several mode controllers take alike.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/value/Value.h"
#include "game/player/WeaponSlots.h"

namespace engine {
class Transform;
}

namespace vexel {

class BattleControllerScript;
class PlayerScript;

// The battle camera gives way and the local player is created at `place`, or
// as the controller does without one (a map fault).
PlayerScript* CreateLocalPlayerAt(BattleControllerScript& bcs, engine::Transform* place);
// The room's seed of decisions every client makes alike.
uint32_t MatchSeed(const BattleControllerScript& bcs);
// The main menu's team preset for this room, if any; taking it clears it.
std::optional<int32_t> TakePresetTeam();
bool HasPresetTeam();

}  // namespace vexel

namespace vexel {

class GameTypeControllerBase;

// Room event 1, the game end of the gun game and knives: the winner's client
// raises it to the others, cached for later joiners.
inline constexpr uint8_t kGameEndEvent = 1;
void RaiseGameEnd();
// Whether a received game end may end this match: from a present member, in
// the game phase after the warm-up, a small table; for knives the sender's
// character or one of its bots has reached the score limit here.
bool AdmitGameEnd(GameTypeControllerBase& mode, const engine::Value& content, int32_t sender, bool knives);

}  // namespace vexel

namespace vexel {

// The in-battle shop's working set A, through the shop's links: none without
// a shop or without the set (a missing link says so once).
std::optional<std::vector<FastInventar>> LinkedShopTemporarySetA();
// Entry `slot` of that set; (-1, -1) when the set or the entry does not exist.
FastInventar ShopTemporarySetAEntry(size_t slot);
// Set A becomes a new set of the profile's length with slots 0 and 2 of `made`.
void RenewShopTemporarySetA(const FastInventory& made);

}  // namespace vexel
