#pragma once
// Block assets and map bytes for tests, the fuzz target and benchmarks: a plain
// block type table, item templates whose items keep the record bytes they are
// given, a chunk column that counts what it is asked, and a little-endian
// builder for writing map files by hand.
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/world/ChunkColumn.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/GameMapItem.h"
#include "game/world/MapItemProps.h"
#include "game/world/VexelStream.h"

namespace vexel::testing {

// A map item whose record is `recordLength` bytes; it keeps what it read.
class RecordItem : public GameMapItem {
 public:
  int recordLength = 3;
  std::vector<uint8_t> record;
  int loads = 0;

  void LoadMap(VexelStream& br) override {
    ++loads;
    for (int i = 0; i < recordLength; ++i) record.push_back(br.ReadByte());
  }
  void SaveMap(VexelStream& bw) override {
    for (uint8_t b : record) bw.WriteByte(b);
  }
};

class FakeChunkColumn : public engine::Behaviour, public ChunkColumn {
 public:
  engine::Vector3Int start, size;
  WorldCubes* world = nullptr;
  int refreshes = 0, relights = 0, destroys = 0;

  void SetBlock(WorldCubes& w, engine::Vector3Int s, engine::Vector3Int n) override {
    world = &w;
    start = s;
    size = n;
  }
  void RefreshMeshes() override { ++refreshes; }
  void RecountLight() override { ++relights; }
  void DestroyBlock() override {
    ++destroys;
    engine::Object::Destroy(&gameObject());
  }
};

struct ItemTemplateOptions {
  CubePhys phys = CubePhys::air;
  engine::Color lightColor{0, 0, 0, 0};
  bool record = true;  // carries a RecordItem
  int recordLength = 3;
};

inline std::shared_ptr<engine::Template> MakeItemTemplate(std::string name, ItemTemplateOptions o = {}) {
  return std::make_shared<engine::Template>(std::move(name), [o](engine::SceneObject& root) {
    auto& props = root.AddComponent<MapItemProps>();
    props.phys = o.phys;
    props.lightColor = o.lightColor;
    if (o.record) root.AddComponent<RecordItem>().recordLength = o.recordLength;
  });
}

// Plain rows (atlas tile = row) and `items` item templates that keep 3-byte records.
inline std::shared_ptr<CubeGenAssets> MakeAssets(int rows = CubeGenAssets::kMinBlockTypes, int items = 120,
                                                 bool chunkColumns = true) {
  auto assets = std::make_shared<CubeGenAssets>();
  for (int i = 0; i < rows; ++i) assets->blockTypes.push_back({0, i % 64, i / 64});
  for (int i = 0; i < items; ++i) assets->gameItemsGO.push_back(MakeItemTemplate("item" + std::to_string(i)));
  if (chunkColumns)
    assets->blockPrefab = std::make_shared<engine::Template>(
        "block", [](engine::SceneObject& root) { root.AddComponent<FakeChunkColumn>(); });
  return assets;
}

// Little-endian bytes written by hand.
class Bytes {
 public:
  Bytes& u8(int v) {
    data.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& i32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    return u8(u & 0xFF).u8((u >> 8) & 0xFF).u8((u >> 16) & 0xFF).u8(u >> 24);
  }
  Bytes& fill(size_t n, uint8_t v) {
    data.insert(data.end(), n, v);
    return *this;
  }
  Bytes& raw(std::span<const uint8_t> bytes) {
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *this;
  }
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> Zlib(std::span<const uint8_t> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

}  // namespace vexel::testing
