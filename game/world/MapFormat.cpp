/*
 * Serialize checks the version, the grid's size and the payload lengths before it writes a byte,
 * then lays down header, chunk stream, item list and magic item list in that order. Save hands
 * those bytes to Deflate. An empty vector means failure at either stage.
 */
#include "game/world/MapFormat.h"

#include <zlib.h>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/world/ByteStream.h"
#include "game/world/CubeGrid.h"
#include "game/world/WorldCubes.h"

namespace vexel::map {

size_t MapFormat::MaxInflatedSize(int x, int y, int z) {
  auto chunks = [](int n) { return static_cast<size_t>((n + 15) / 16); };
  size_t slots = chunks(x) * chunks(y) * chunks(z);
  // 6 is the longest header (version, three sizes, skybox) and 8 the two list counts. A 16 x 16 x
  // 16 world has one slot, so 10242 bytes of chunks.
  return 6 + slots * kChunkRecordMax + 8 + 2 * static_cast<size_t>(WorldCubes::kMaxMapItems) * kItemRecordMax;
}

std::vector<uint8_t> MapFormat::Serialize(const MapFile& map, const CubeGrid& grid) {
  if (map.version < 0x0A03 || map.version > WorldCubes::kMapVersionLast) {
    engine::Log::Error(engine::Format("MapFormat: cannot write map version {0:X4}", map.version));
    return {};
  }
  CubeGrid expected(map.sizeX, map.sizeY, map.sizeZ);
  if (expected.sizeX() != grid.sizeX() || expected.sizeY() != grid.sizeY() || expected.sizeZ() != grid.sizeZ()) {
    engine::Log::Error("MapFormat: the grid is not sized for the map's world");
    return {};
  }
  // The length is stored in one byte: 256 would be written as 0, and a reader would take the
  // payload for the next record.
  for (const auto& item : map.items)
    if (item.payload.size() > 255) {
      engine::Log::Error(engine::Format("MapFormat: item {0} has a payload over 255 bytes", item.number));
      return {};
    }
  for (const auto& item : map.magic)
    if (item.payload.size() > 255) {
      engine::Log::Error(engine::Format("MapFormat: magic item {0} has a payload over 255 bytes", item.number));
      return {};
    }

  std::vector<uint8_t> out;
  ByteWriter w(out);
  w.WriteUInt16(map.version);
  w.WriteByte(map.sizeX);
  w.WriteByte(map.sizeY);
  w.WriteByte(map.sizeZ);
  if (map.version >= 0x0A04) w.WriteByte(map.skybox);
  grid.save(w);
  w.WriteInt32(static_cast<int32_t>(map.items.size()));
  for (const auto& item : map.items) {
    w.WriteUInt16(item.number);
    w.WriteByte(item.x);
    w.WriteByte(item.y);
    w.WriteByte(item.z);
    w.WriteByte(item.rotation);
    w.WriteByte(static_cast<uint8_t>(item.payload.size()));
    w.WriteBytes(item.payload);
  }
  w.WriteInt32(static_cast<int32_t>(map.magic.size()));
  for (const auto& item : map.magic) {
    w.WriteUInt16(item.number);
    w.WriteByte(static_cast<uint8_t>(item.payload.size()));
    w.WriteBytes(item.payload);
  }
  return out;
}

std::vector<uint8_t> MapFormat::Save(const MapFile& map, const CubeGrid& grid) {
  std::vector<uint8_t> bytes = Serialize(map, grid);
  // Without this, a refused map would become a valid zlib stream of nothing.
  if (bytes.empty()) return {};
  return Deflate(bytes);
}

std::vector<uint8_t> MapFormat::Deflate(std::span<const uint8_t> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
    engine::Log::Error("MapFormat: deflate failed");
    return {};
  }
  // compress2 has replaced the bound in size with the length it wrote.
  out.resize(size);
  return out;
}

}  // namespace vexel::map
