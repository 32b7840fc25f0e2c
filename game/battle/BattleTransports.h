#pragma once
// The map's vehicle spawn points and the vehicles they made, as the battle's
// respawn ticks and message hub see them. Points are numbered by their index
// in the map's list; a vehicle carries that number as its transportId. The
// vehicles' library installs it; without it no vehicle is ever asked for.
#include <cstdint>
#include <optional>

namespace vexel {

class BattleTransports {
 public:
  virtual ~BattleTransports() = default;
  // The size of the map's list; an entry whose point is gone does not exist.
  virtual int32_t PointCount() const = 0;
  virtual bool PointExists(int32_t index) const = 0;
  // The point's respawn delay in seconds; none when the point does not exist.
  virtual std::optional<float> RespawnSeconds(int32_t index) const = 0;
  // Whether a vehicle carries number `index`, a wreck too until it is gone.
  virtual bool Serves(int32_t index) const = 0;
  // Whether `actor` owns the view of the vehicle carrying number `index`.
  virtual bool Owns(int32_t actor, int32_t index) const = 0;
  // On the master: point `index` creates its vehicle as a room object.
  virtual void OrderToCreateTransport(int32_t index) = 0;

  static inline BattleTransports* current = nullptr;
};

}  // namespace vexel
