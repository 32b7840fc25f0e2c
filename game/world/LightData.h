#pragma once
// Sparse 4-bit cell layers in 16x16x16 areas reached by direct indexing; an
// area's 2048 bytes exist only once a value that needs storage is written.
// Cells outside the area array are a caller error: logged, read 0, not written.
#include <cstdint>
#include <memory>
#include <vector>

namespace vexel {

namespace detail {

class NibbleAreas {
 public:
  void EnsureAllocated(int x, int y, int z);
  int sx() const { return sx_; }
  int sy() const { return sy_; }
  int sz() const { return sz_; }
  bool Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && (x >> 4) < sx_ && (y >> 4) < sy_ && (z >> 4) < sz_;
  }
  int areaCount() const;
  // Where a cell inside the area array lies, for reading several layers of
  // one size at one cell with one lookup.
  struct Place {
    size_t area;
    int byte, shift;
  };
  Place PlaceOf(int x, int y, int z) const { return {AreaSlot(x, y, z), ByteIndex(x, y, z), (x & 1) * 4}; }
  int NibbleAt(const Place& p) const {
    const auto& area = data_[p.area];
    return area ? (area[static_cast<size_t>(p.byte)] >> p.shift) & 15 : 0;
  }
  // Whole areas, for passes that walk them: by area coordinates inside the
  // array, the 2048 bytes or null when absent; MakeArea gives a zeroed one then.
  uint8_t* AreaBytes(int ax, int ay, int az) const { return data_[AreaSlotOf(ax, ay, az)].get(); }
  uint8_t* MakeArea(int ax, int ay, int az) {
    auto& area = data_[AreaSlotOf(ax, ay, az)];
    if (!area) area = std::make_unique<uint8_t[]>(2048);
    return area.get();
  }
  // x' / 2 + 8 z' + 128 y' of the cell's coordinates in its area; the cell
  // with even x in the low nibble.
  static int ByteIndex(int x, int y, int z) { return ((x & 15) >> 1) + 8 * (z & 15) + 128 * (y & 15); }
  static int NibbleIn(const uint8_t* area, int x, int y, int z) {
    const uint8_t b = area[ByteIndex(x, y, z)];
    return (x & 1) ? (b >> 4) : (b & 15);
  }
  static void SetNibbleIn(uint8_t* area, int x, int y, int z, int nibble) {
    uint8_t& b = area[ByteIndex(x, y, z)];
    b = (x & 1) ? static_cast<uint8_t>((b & 0x0F) | (nibble << 4)) : static_cast<uint8_t>((b & 0xF0) | nibble);
  }

 protected:
  // The cell's nibble, 0 when its area is absent or the cell is outside.
  int ReadNibble(int x, int y, int z, const char* layer) const {
    if (!Contains(x, y, z)) return Report(x, y, z, layer);
    const auto& area = Area(x, y, z);
    if (!area) return 0;
    return NibbleIn(area.get(), x, y, z);
  }
  // For a cell known to lie inside the area array: no range check.
  int ReadNibbleInside(int x, int y, int z) const {
    const auto& area = Area(x, y, z);
    return area ? NibbleIn(area.get(), x, y, z) : 0;
  }
  // WriteNibble for a cell known to lie inside the area array.
  void WriteNibbleInside(int x, int y, int z, int nibble, bool createArea) {
    auto& area = Area(x, y, z);
    if (!area) {
      if (!createArea) return;
      area = std::make_unique<uint8_t[]>(2048);
    }
    SetNibbleIn(area.get(), x, y, z, nibble);
  }
  // createArea: whether a missing area is made for this write.
  void WriteNibble(int x, int y, int z, int nibble, bool createArea, const char* layer) {
    if (!Contains(x, y, z)) {
      Report(x, y, z, layer);
      return;
    }
    auto& area = Area(x, y, z);
    if (!area) {
      if (!createArea) return;
      area = std::make_unique<uint8_t[]>(2048);
    }
    SetNibbleIn(area.get(), x, y, z, nibble);
  }

 private:
  // Logs a cell outside the layer; gives 0.
  static int Report(int x, int y, int z, const char* layer);
  size_t AreaSlot(int x, int y, int z) const { return AreaSlotOf(x >> 4, y >> 4, z >> 4); }
  size_t AreaSlotOf(int ax, int ay, int az) const { return static_cast<size_t>(ax + sx_ * (ay + sy_ * az)); }
  std::unique_ptr<uint8_t[]>& Area(int x, int y, int z) const { return data_[AreaSlot(x, y, z)]; }

  mutable std::vector<std::unique_ptr<uint8_t[]>> data_;
  int sx_ = 0, sy_ = 0, sz_ = 0;
};

}  // namespace detail

// Light levels: a byte keeps its top four bits; reads give level * 16.
class LightData : public detail::NibbleAreas {
 public:
  LightData() = default;
  LightData(int x, int y, int z) { EnsureAllocated(x, y, z); }

  uint8_t get(int x, int y, int z) const { return static_cast<uint8_t>(ReadNibble(x, y, z, "LightData") << 4); }
  // set for a cell the caller keeps inside the layer.
  void setInside(int x, int y, int z, uint8_t value) { WriteNibbleInside(x, y, z, value >> 4, value >= 16); }
  // get for a cell the caller keeps inside the layer (every world cell is).
  uint8_t getInside(int x, int y, int z) const { return static_cast<uint8_t>(ReadNibbleInside(x, y, z) << 4); }
  // A value below 16 makes no area.
  void set(int x, int y, int z, uint8_t value) { WriteNibble(x, y, z, value >> 4, value >= 16, "LightData"); }
};

// Values 0 to 15 kept as they are.
class QuadData : public detail::NibbleAreas {
 public:
  QuadData() = default;
  QuadData(int x, int y, int z) { EnsureAllocated(x, y, z); }

  uint8_t get(int x, int y, int z) const { return static_cast<uint8_t>(ReadNibble(x, y, z, "QuadData")); }
  void set(int x, int y, int z, uint8_t value) { WriteNibble(x, y, z, value & 15, value != 0, "QuadData"); }
};

}  // namespace vexel
