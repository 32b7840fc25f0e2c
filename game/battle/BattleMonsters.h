#pragma once
// The monsters of the battle as the match, its modes and the message hub see
// them: which spawn point each came from, whether it is frozen, and the
// match's end freezing them all. The monsters' library installs it; without
// it the battle sees no monsters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexel {

class BattleMonsters {
 public:
  struct Monster {
    int32_t id = 0;            // the monster id (its view id negated)
    int32_t spawnPoint = -1;   // the number of the spawn point that made it; -1 for none
    int32_t kind = 0;          // its kind number
    bool frozen = false;
    bool dead = false;
    bool mine = false;         // this client owns its view
  };

  virtual ~BattleMonsters() = default;
  // Every monster of this client's scene, dead ones included until they go.
  virtual std::vector<Monster> Monsters() const = 0;
  // Whether `actor` owns the view of a monster made by spawn point `index`.
  virtual bool OwnsMonsterOfSpawner(int32_t actor, int32_t index) const = 0;
  // The map's spawn points, numbered by their index in the map's list.
  virtual int32_t PointCount() const = 0;
  // The point's respawn delay in seconds; none when the point does not exist.
  virtual std::optional<float> RespawnSeconds(int32_t index) const = 0;
  // Freezes every monster for good (the end of a co-operative match).
  virtual void BlockAll() = 0;
  // Whether the networked template of that name makes a monster.
  virtual bool IsMonsterTemplate(const std::string& /*name*/) const { return false; }

  static inline BattleMonsters* current = nullptr;
};

}  // namespace vexel
