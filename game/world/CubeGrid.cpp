/*
 * Makes chunks and their arrays on the first write that needs them, copies whole grids, and moves
 * chunks to and from the byte stream. The setters share one pattern: check the cell, find its
 * chunk, make only what a non-zero value calls for, then store into every array that exists. An
 * absent array reads as zeros, so a missing array and a zero-filled one mean the same to readers.
 * Load and save must keep the same slot order and array order.
 */
#include "game/world/CubeGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/world/ByteStream.h"

namespace vexel::map {

namespace {

// Rounds up to whole chunks, so 33 cells take 3 and 32 take 2; 0.0625 is exactly 1/16, so
// multiples of 16 gain no extra chunk.
int ChunksFor(int cells) {
  if (cells <= 0) return 0;
  return static_cast<int>(std::ceil(cells * 0.0625));
}

std::unique_ptr<uint8_t[]> Zeros(int n) { return std::make_unique<uint8_t[]>(static_cast<size_t>(n)); }

// Keeps the other cell's half of the byte: index 3 with value 2 turns byte 1 from 0x01 into 0x21.
void StoreNibble(uint8_t* bytes, int index, int value) {
  uint8_t& b = bytes[index >> 1];
  if (index & 1)
    b = static_cast<uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
  else
    b = static_cast<uint8_t>((b & 0xF0) | (value & 0x0F));
}

// Bits of the flag byte; the arrays follow as type, xtype, data, not in the order of the bit
// values.
enum Flags : uint8_t { kHasType = 1, kHasData = 2, kHasXType = 4 };

}  // namespace

CubeGrid::CubeGrid(int x, int y, int z) : sizeX_(ChunksFor(x)), sizeY_(ChunksFor(y)), sizeZ_(ChunksFor(z)) {
  chunks_.resize(static_cast<size_t>(sizeX_) * sizeY_ * sizeZ_);
}

std::unique_ptr<CubeGrid> CubeGrid::Clone() const {
  // The constructor takes cells, but the sizes here are already chunk counts, so an empty grid is
  // made and its fields are filled in directly.
  auto copy = std::make_unique<CubeGrid>(0, 0, 0);
  copy->sizeX_ = sizeX_;
  copy->sizeY_ = sizeY_;
  copy->sizeZ_ = sizeZ_;
  copy->chunks_.resize(chunks_.size());
  auto bytes = [](const std::unique_ptr<uint8_t[]>& from, size_t n) {
    if (!from) return std::unique_ptr<uint8_t[]>();
    auto to = std::make_unique_for_overwrite<uint8_t[]>(n);
    std::memcpy(to.get(), from.get(), n);
    return to;
  };
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const Chunk* c = chunks_[i].get();
    if (!c) continue;
    auto& to = copy->chunks_[i] = std::make_unique<Chunk>();
    to->type = bytes(c->type, Chunk::kCells);
    to->xtype = bytes(c->xtype, Chunk::kNibbleBytes);
    to->data = bytes(c->data, Chunk::kCells);
    to->y = c->y;
  }
  return copy;
}

bool CubeGrid::Report(int x, int y, int z) {
  engine::Log::Error(engine::Format("CubeGrid: cell ({0}, {1}, {2}) is out of range", x, y, z));
  return false;
}

// Expects a cell that passed Check, since the slot index is not tested here.
Chunk& CubeGrid::Make(int x, int y, int z) {
  auto& slot = chunks_[Slot(x >> 4, y >> 4, z >> 4)];
  if (!slot) {
    slot = std::make_unique<Chunk>();
    slot->y = y >> 4;
  }
  return *slot;
}

void CubeGrid::set(int x, int y, int z, int type) {
  if (!Check(x, y, z)) return;
  Chunk* c = Find(x, y, z);
  if (!c) {
    if (type == 0) return;
    c = &Make(x, y, z);
  }
  // A zero write to an existing chunk makes no array but still has to clear those present, or the
  // old type would stay.
  if (type != 0) {
    if (!c->type) c->type = Zeros(Chunk::kCells);
    if (!c->xtype && type >= 256) c->xtype = Zeros(Chunk::kNibbleBytes);
  }
  int i = Chunk::Index(x, y, z);
  if (c->type) c->type[i] = static_cast<uint8_t>(type & 0xFF);
  // Also runs for types below 256, to wipe leftover high bits: writing 5 over 300 without it would
  // read back as 261.
  if (c->xtype) StoreNibble(c->xtype.get(), i, type >> 8);
}

void CubeGrid::setdata(int x, int y, int z, int data) {
  if (!Check(x, y, z)) return;
  Chunk* c = Find(x, y, z);
  if (!c) {
    if (data == 0) return;
    c = &Make(x, y, z);
  }
  if (data != 0 && !c->data) c->data = Zeros(Chunk::kCells);
  if (c->data) c->data[Chunk::Index(x, y, z)] = static_cast<uint8_t>(data & 0xFF);
}

void CubeGrid::set(int x, int y, int z, int type, int data) {
  if (!Check(x, y, z)) return;
  Chunk* c = Find(x, y, z);
  if (!c) {
    if (type == 0 && data == 0) return;
    c = &Make(x, y, z);
  }
  if (type != 0 && !c->type) c->type = Zeros(Chunk::kCells);
  if (type > 255 && !c->xtype) c->xtype = Zeros(Chunk::kNibbleBytes);
  if (data != 0 && !c->data) c->data = Zeros(Chunk::kCells);
  int i = Chunk::Index(x, y, z);
  if (c->type) c->type[i] = static_cast<uint8_t>(type & 0xFF);
  if (c->xtype) StoreNibble(c->xtype.get(), i, type >> 8);
  if (c->data) c->data[i] = static_cast<uint8_t>(data & 0xFF);
}

int CubeGrid::chunkCount() const {
  return static_cast<int>(std::count_if(chunks_.begin(), chunks_.end(), [](const auto& c) { return c != nullptr; }));
}

// Slots in stream order: chunk z outermost, then x, then y.
void CubeGrid::load(ByteReader& stream) {
  for (int cz = 0; cz < sizeZ_; ++cz)
    for (int cx = 0; cx < sizeX_; ++cx)
      for (int cy = 0; cy < sizeY_; ++cy) {
        if (stream.remaining() == 0) {
          // Nothing left: the slots not yet read stay empty, which reads as air.
          stream.ReadByte();
          return;
        }
        uint8_t flags = stream.ReadByte();
        if (flags == 0) continue;
        auto c = std::make_unique<Chunk>();
        c->y = stream.ReadByte();
        if (flags & kHasType) {
          // Zeroed first, so cells that a short read does not reach are air.
          c->type = Zeros(Chunk::kCells);
          stream.ReadBytes({c->type.get(), Chunk::kCells});
        }
        if (flags & kHasXType) {
          c->xtype = Zeros(Chunk::kNibbleBytes);
          stream.ReadBytes({c->xtype.get(), Chunk::kNibbleBytes});
        }
        if (flags & kHasData) {
          c->data = Zeros(Chunk::kCells);
          stream.ReadBytes({c->data.get(), Chunk::kCells});
        }
        chunks_[Slot(cx, cy, cz)] = std::move(c);
      }
}

void CubeGrid::save(ByteWriter& stream) const {
  for (int cz = 0; cz < sizeZ_; ++cz)
    for (int cx = 0; cx < sizeX_; ++cx)
      for (int cy = 0; cy < sizeY_; ++cy) {
        const Chunk* c = chunks_[Slot(cx, cy, cz)].get();
        uint8_t flags = 0;
        // A chunk without arrays gets flags 0 and is written as an empty slot, losing its y.
        if (c) flags = (c->type ? kHasType : 0) | (c->data ? kHasData : 0) | (c->xtype ? kHasXType : 0);
        stream.WriteByte(flags);
        if (flags == 0) continue;
        stream.WriteByte(static_cast<uint8_t>(c->y & 0xFF));
        if (c->type) stream.WriteBytes({c->type.get(), Chunk::kCells});
        if (c->xtype) stream.WriteBytes({c->xtype.get(), Chunk::kNibbleBytes});
        if (c->data) stream.WriteBytes({c->data.get(), Chunk::kCells});
      }
}

uint8_t CubeWaterGrid::get(int x, int y, int z) const {
  int type;
  uint8_t data;
  _grid->get(x, y, z, type, data);
  return (type == 0 || type == 128) ? data : 0;
}

void CubeWaterGrid::set(int x, int y, int z, uint8_t value) {
  // The full type is compared, so 384, whose low byte is 128, is not water.
  int type = _grid->get(x, y, z);
  if (type == 0 || type == 128) _grid->setdata(x, y, z, value);
}

}  // namespace vexel::map
