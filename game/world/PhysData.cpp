/*
 * Finds or creates the 16-cell cube that holds a cell, then uses the low four bits of each
 * coordinate to index into it. Reads update the remembered area too, so get is not const; a read
 * outside the stored areas gives air and creates nothing.
 */
#include "game/world/PhysData.h"

namespace vexel {

namespace {
// Cell (1, 2, 3) gives 1 + 48 + 512 = 561; masking turns -1 into 15.
int CellIndex(int x, int y, int z) { return (x & 15) + 16 * (z & 15) + 256 * (y & 15); }
}  // namespace

PhysArea::PhysArea(int originX, int originY, int originZ) {
  engine::Vector3 origin(static_cast<float>(originX), static_cast<float>(originY), static_cast<float>(originZ));
  bounds.center = origin + engine::Vector3(7.9f, 7.9f, 7.9f);
  bounds.extents = engine::Vector3(8.0f, 8.0f, 8.0f);
}

PhysArea* PhysData::find(const engine::Vector3& p) const {
  for (const auto& area : data)
    if (area->bounds.Contains(p)) return area.get();
  return nullptr;
}

PhysArea* PhysData::Lookup(int x, int y, int z) {
  engine::Vector3 p(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  if (_last && _last->bounds.Contains(p)) return _last;
  _last = find(p);
  return _last;
}

CubePhys PhysData::get(int x, int y, int z) {
  PhysArea* area = Lookup(x, y, z);
  return area ? area->data[CellIndex(x, y, z)] : CubePhys::air;
}

void PhysData::set(int x, int y, int z, CubePhys value) {
  PhysArea* area = Lookup(x, y, z);
  if (!area) {
    // Clearing the low bits rounds down for negatives as well: -1 lands in the area starting at
    // -16.
    data.push_back(std::make_unique<PhysArea>(x & ~15, y & ~15, z & ~15));
    area = data.back().get();
    _last = area;
  }
  area->data[CellIndex(x, y, z)] = value;
}

}  // namespace vexel
