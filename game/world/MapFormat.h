#pragma once
// Writing the compressed map format: the exact inverse of the loader. Used by
// the map tool and by tests that save a world and load it again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vexel::map {

class CubeGrid;

// An item record of map version 0x0A03 and later.
struct MapItemRecord {
  uint16_t number = 0;  // item template
  uint8_t x = 0, y = 0, z = 0;
  uint8_t rotation = 0;  // code 0 to 5
  std::vector<uint8_t> payload;  // at most 255 bytes
};

struct MapMagicRecord {
  uint16_t number = 0;
  std::vector<uint8_t> payload;  // at most 255 bytes
};

struct MapFile {
  uint16_t version = 0x0A05;  // 0x0A03 to 0x0A05
  uint8_t sizeX = 0, sizeY = 0, sizeZ = 0;
  uint8_t skybox = 0;  // written for 0x0A04 and 0x0A05
  std::vector<MapItemRecord> items;
  std::vector<MapMagicRecord> magic;
};

class MapFormat {
 public:
  static constexpr size_t kChunkRecordMax = 2 + 4096 + 2048 + 4096;
  static constexpr size_t kItemRecordMax = 6 + 1 + 255;
  // The largest inflated map a world of that size can have: header, full
  // chunk records and the item lists at their cap.
  static size_t MaxInflatedSize(int x, int y, int z);

  // The inflated bytes of the map; the grid must be sized for the map's world.
  // Returns empty (logged) for a version it does not write or a payload over 255 bytes.
  static std::vector<uint8_t> Serialize(const MapFile& map, const CubeGrid& grid);
  // The map blob as servers deliver it: the inflated bytes as a zlib stream.
  static std::vector<uint8_t> Save(const MapFile& map, const CubeGrid& grid);
  static std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes);
};

}  // namespace vexel::map
