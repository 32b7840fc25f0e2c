#pragma once
// Gun game: a ladder of weapons every client draws alike from the room seed;
// killsInRow kills climb a level, the first kill with the last weapon wins and
// ends the match for everybody through room event 1. No time limit.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/battle/modes/ShooterController.h"
#include "game/data/FastInventar.h"

namespace engine {
class AudioSource;
}

namespace vexel {

class GunGameConfigObj;
class WeaponParamsObj;

class GunGameController : public ShooterController {
 public:
  int32_t _level = 0;
  int32_t _killcnt = 0;
  static inline std::shared_ptr<GunGameConfigObj> config;
  engine::Ref<PlayerScript> PlayerLeader;
  // The mode's calls: the local player's hit-confirmation source.
  engine::Ref<engine::AudioSource> soundgungame;
  int32_t _finalLevel = 0;
  std::map<int32_t, bool> knifeTake;
  std::vector<FastInventar> _wlist;

  float finalLevel() const { return static_cast<float>(_finalLevel); }
  // The ladder of a configuration, drawn from `weapons` (the catalogue) with
  // `seed`; an entry asking more weapons than its group has takes those there are.
  // The ladder's order within a group: by `order`, ascending.
  static bool SortWeaponParams(const WeaponParamsObj* a, const WeaponParamsObj* b);
  static std::vector<FastInventar> BuildLadder(const GunGameConfigObj& cfg,
                                               const std::vector<std::shared_ptr<WeaponParamsObj>>& weapons,
                                               uint32_t seed);
  // The inventory of ladder level `level`.
  FastInventory RealMakeInventory(FastInventory fi, int32_t level) const;

  void BeginGame() override;
  FastInventory MakeInventory(FastInventory fastInventar) override { return RealMakeInventory(fastInventar, _level); }
  using ShooterController::MakeInventory;
  void PlayerDeadByMe(PlayerScript& other) override;
  void OnEvent(uint8_t eventCode, const engine::Value& content, int32_t senderId) override;
  bool ValidateDamage(Pawn* killer, int16_t weaponType, int16_t damage, const engine::Vector3& fromPos,
                      const engine::Vector3& damagePos, double time) override;
  bool CanDropWeapon(int32_t) override { return false; }
  void LeaderSwitched(PlayerScript& character);
  // Sets or clears the leader outline (highlight flag 2) of a character.
  static void ChangeMaterial(PlayerScript& character, bool flag);

 protected:
  void InternalAwake() override;
  void Start() override;
  void Update() override;
  void RefreshHud();
  std::vector<int32_t> LadderIds() const;
};

}  // namespace vexel
