#pragma once
// Cell physics in 16x16x16 areas kept as a list: any whole-numbered cell is
// accepted, negative ones included. The last area looked up is remembered, so
// a run of lookups in one area costs one box test each.
#include <array>
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "game/world/CubePhys.h"

namespace vexel {

struct PhysArea {
  // From origin - 0.1 to origin + 15.9 on each axis: exactly the area's cells,
  // and no point of the next area.
  engine::Bounds bounds;
  std::array<CubePhys, 4096> data{};

  explicit PhysArea(int originX, int originY, int originZ);
};

class PhysData {
 public:
  PhysData() = default;

  // The first area whose box contains p; null when none.
  PhysArea* find(const engine::Vector3& p) const;
  CubePhys get(int x, int y, int z);
  // Makes the area when none holds the cell, also for a write of air.
  void set(int x, int y, int z, CubePhys value);

  size_t areaCount() const { return data.size(); }
  const PhysArea& area(size_t i) const { return *data[i]; }

 private:
  PhysArea* Lookup(int x, int y, int z);

  std::vector<std::unique_ptr<PhysArea>> data;  // in creation order
  PhysArea* _last = nullptr;
};

}  // namespace vexel
