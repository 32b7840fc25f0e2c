#pragma once
// The block grid: per cell a 12-bit block type and a data byte, kept in
// 16x16x16 chunks that come into being only where something non-zero is
// written. Cells outside the chunk array are a caller error: they are logged,
// read as 0 and never written.
#include <cstdint>
#include <memory>
#include <vector>

namespace vexel::map {

class ByteReader;
class ByteWriter;

struct Chunk {
  static constexpr int kCells = 4096;
  static constexpr int kNibbleBytes = 2048;

  std::unique_ptr<uint8_t[]> type;   // bits 0-7 of the block type, or absent
  std::unique_ptr<uint8_t[]> xtype;  // bits 8-11, two cells a byte (even x low), or absent
  std::unique_ptr<uint8_t[]> data;   // data byte, or absent
  int32_t y = 0;                     // chunk row; kept for the chunk stream

  // x fastest, then z, then y.
  static int Index(int x, int y, int z) { return (x & 15) + 16 * (z & 15) + 256 * (y & 15); }
  // The nibble of cell index i in an array of two cells a byte.
  static int Nibble(const uint8_t* bytes, int i) {
    const uint8_t b = bytes[i >> 1];
    return (i & 1) ? (b >> 4) : (b & 0x0F);
  }
  // The block type of cell index i; the type array must exist.
  int typeAt(int i) const { return type[static_cast<size_t>(i)] + (xtype ? 256 * Nibble(xtype.get(), i) : 0); }
};

class CubeGrid {
 public:
  // World size in cells; each chunk count is the size / 16 taken up.
  CubeGrid(int x, int y, int z);
  // A copy of every chunk.
  std::unique_ptr<CubeGrid> Clone() const;

  int sizeX() const { return sizeX_; }
  int sizeY() const { return sizeY_; }
  int sizeZ() const { return sizeZ_; }
  // Inside the chunk array (which reaches up to the next multiple of 16).
  bool Contains(int x, int y, int z) const {
    return x >= 0 && y >= 0 && z >= 0 && (x >> 4) < sizeX_ && (y >> 4) < sizeY_ && (z >> 4) < sizeZ_;
  }

  int get(int x, int y, int z) const {
    if (!Check(x, y, z)) return 0;
    const Chunk* c = Find(x, y, z);
    if (!c || !c->type) return 0;
    return c->typeAt(Chunk::Index(x, y, z));
  }
  uint8_t getdata(int x, int y, int z) const {
    if (!Check(x, y, z)) return 0;
    const Chunk* c = Find(x, y, z);
    return c && c->data ? c->data[Chunk::Index(x, y, z)] : 0;
  }
  // Both at once; returns the block type.
  int get(int x, int y, int z, int& type, uint8_t& data) const {
    type = 0;
    data = 0;
    if (!Check(x, y, z)) return 0;
    const Chunk* c = Find(x, y, z);
    if (!c) return 0;
    int i = Chunk::Index(x, y, z);
    if (c->type) type = c->typeAt(i);
    if (c->data) data = c->data[i];
    return type;
  }
  void set(int x, int y, int z, int type);
  void setdata(int x, int y, int z, int data);
  void set(int x, int y, int z, int type, int data);

  // The chunk stream of the map file. load stops at the end of the data and
  // leaves the slots not yet read empty; the reader tells whether that happened.
  void load(ByteReader& stream);
  void save(ByteWriter& stream) const;

  // Chunk by chunk coordinates; null when empty or outside.
  const Chunk* chunk(int cx, int cy, int cz) const {
    if (cx < 0 || cy < 0 || cz < 0 || cx >= sizeX_ || cy >= sizeY_ || cz >= sizeZ_) return nullptr;
    return chunks_[Slot(cx, cy, cz)].get();
  }
  int chunkCount() const;

 private:
  int Slot(int cx, int cy, int cz) const { return cx + sizeX_ * (cy + sizeY_ * cz); }
  Chunk* Find(int x, int y, int z) const { return chunks_[Slot(x >> 4, y >> 4, z >> 4)].get(); }
  Chunk& Make(int x, int y, int z);
  bool Check(int x, int y, int z) const { return Contains(x, y, z) || Report(x, y, z); }
  static bool Report(int x, int y, int z);  // logs a cell outside the grid; false

  std::vector<std::unique_ptr<Chunk>> chunks_;
  int sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
};

// Indexer views on one grid.
class CubeTypesGrid {
 public:
  explicit CubeTypesGrid(CubeGrid* grid) : _grid(grid) {}
  int get(int x, int y, int z) const { return _grid->get(x, y, z); }
  void set(int x, int y, int z, int value) { _grid->set(x, y, z, value); }

 private:
  CubeGrid* _grid;
};

class CubeDataGrid {
 public:
  explicit CubeDataGrid(CubeGrid* grid) : _grid(grid) {}
  uint8_t get(int x, int y, int z) const { return _grid->getdata(x, y, z); }
  void set(int x, int y, int z, uint8_t value) { _grid->setdata(x, y, z, value); }

 private:
  CubeGrid* _grid;
};

// The data byte of air and water cells (block types 0 and 128); 0 for every
// other cell, whose data byte is a shape code.
class CubeWaterGrid {
 public:
  explicit CubeWaterGrid(CubeGrid* grid) : _grid(grid) {}
  uint8_t get(int x, int y, int z) const;
  void set(int x, int y, int z, uint8_t value);

 private:
  CubeGrid* _grid;
};

}  // namespace vexel::map
