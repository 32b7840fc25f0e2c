// The reader of the older image map format: one flat byte image of a fixed
// size, as a PNG picture whose pixels hold the bytes or as the raw bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/assets/PngImage.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/CubeGen.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/MapItemProps.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"

namespace vexel {

namespace {

// Each row ties a pixel count to a world size. `pixels` is the n of the offsets used further down,
// and the byte image is four times as long: 1024 * 1024 pixels give 4194304 bytes.
struct OldSize {
  int64_t pixels;
  int side;  // of the square picture
  int x, y, z;
  const char* log;
};
constexpr std::array<OldSize, 2> kOldSizes = {{{1048576, 1024, 128, 96, 128, "small map"},
                                               {4194304, 2048, 224, 125, 224, "big map"}}};

// The count must match a row exactly; there is no rounding to the nearest size.
const OldSize* SizeOf(int64_t pixels) {
  for (const OldSize& s : kOldSizes)
    if (s.pixels == pixels) return &s;
  return nullptr;
}

// The three tables lie one after another: areas take 1024 * 30 = 30720 bytes, triggers 1024 * 15 =
// 15360 and wires 2048 * 10 = 20480.
constexpr size_t kAreas = 1024, kAreaRecord = 30;
constexpr size_t kTriggers = 1024, kTriggerRecord = 15;
constexpr size_t kWires = 2048, kWireRecord = 10;
// An old map with fewer block cells than this is reported as nearly empty.
constexpr int kFewBlocks = 50;

// The byte view of an old map: the picture's pixels (kept in `picture`), or
// the raw bytes themselves; its size, or null (logged) when it has none.
const OldSize* OldMapBytes(std::span<const uint8_t> bytes, std::optional<engine::RgbaImage>& picture,
                           std::span<const uint8_t>& b) {
  const OldSize* size = nullptr;
  if (bytes.size() >= 2 && bytes[0] == 0x89 && bytes[1] == 0x50) {
    const auto header = engine::PngSize(bytes);
    if (header && header->width == header->height)
      for (const OldSize& s : kOldSizes)
        if (header->width == s.side) size = &s;
    // Decoding runs only for a listed side, so `picture` stays empty for an unreadable header, an
    // oblong picture, an unlisted side or a failed decode, and the one test below covers them all.
    if (size) picture = engine::DecodePng(bytes, size->pixels);
    if (!picture) {
      engine::Log::Info("Bad map size");
      return nullptr;
    }
    // `b` points into `picture` from here on, so the caller must keep that object alive and
    // unchanged while it reads.
    b = picture->pixels;
    return size;
  }
  // The division drops up to three trailing bytes: 4194305 bytes still count as 1048576 pixels,
  // while 4194300 give 1048575 and are refused.
  size = SizeOf(static_cast<int64_t>(bytes.size() / 4));
  if (!size) {
    engine::Log::Error("Bad map size");
    return nullptr;
  }
  b = bytes.first(static_cast<size_t>(size->pixels) * 4);
  return size;
}

}  // namespace

// Cells are read before the tables because they create the items that the trigger records are then
// matched with. The result is kLoadFailed, 1 for a nearly empty map, or kLoadOk; with skipItems
// the block count is not judged.
int32_t WorldCubes::LoadWorldOld(std::span<const uint8_t> bytes, bool skipItems) {
  std::optional<engine::RgbaImage> picture;
  std::span<const uint8_t> b;
  const OldSize* size = OldMapBytes(bytes, picture, b);
  if (!size) return kLoadFailed;
  engine::Log::Info(size->log);
  Init(size->x, size->y, size->z);
  // Init leaves an already sized world as it is, so a mismatch shows up here. The cell reader
  // computes its offsets from sizeX, sizeY and sizeZ, and other sizes would misplace cells or run
  // past the image.
  if (!initialized || sizeX != size->x || sizeY != size->y || sizeZ != size->z) {
    engine::Log::Error(engine::Format("LoadWorld: the world could not be sized {0} {1} {2} for an older map", size->x,
                                      size->y, size->z));
    return kLoadFailed;
  }
  const size_t n = static_cast<size_t>(size->pixels);
  const int blocks = ReadOldCells(b, n, skipItems);
  RedrawWorld();
  if (skipItems) return kLoadOk;
  // For the small map this is 1048576 * 12 / 8 = 1572864, just past its 128 * 96 * 128 type bytes.
  ReadOldTables(b, n * 12 / 8);
  return blocks < kFewBlocks ? 1 : kLoadOk;
}

// Type bytes start at 0 and data bytes at 2 * n, both in the same cell order. The result counts
// nonzero types below 155, so items do not add to it.
int WorldCubes::ReadOldCells(std::span<const uint8_t> b, size_t n, bool skipItems) {
  const size_t dataAt = 2 * n;
  int blocks = 0;
  // Per byte below the items: its physics, looked up once rather than per cell.
  std::array<CubePhys, 155> physOf;
  for (size_t t = 0; t < physOf.size(); ++t) physOf[t] = PhysOf(static_cast<int>(t));
  // A layer (one y) whose type and data bytes are all zero is air: only its
  // physics and the chunks that already hold cells there need writing.
  const size_t layer = static_cast<size_t>(sizeX) * static_cast<size_t>(sizeZ);
  const std::vector<uint8_t> zeros(layer, 0);
  std::vector<bool> airLayer(static_cast<size_t>(sizeY));
  // x runs fastest, then z, then y, so a layer is one unbroken run of bytes that a single memcmp
  // can judge.
  for (size_t y = 0; y < airLayer.size(); ++y)
    airLayer[y] = std::memcmp(&b[y * layer], zeros.data(), layer) == 0 &&
                  std::memcmp(&b[dataAt + y * layer], zeros.data(), layer) == 0;
  for (int x = 0; x < sizeX; ++x)
    for (int y = 0; y < sizeY; ++y) {
      CubeStruct* row = cube(x, y, 0);  // z runs along this row of records
      if (airLayer[static_cast<size_t>(y)]) {
        for (int z = 0; z < sizeZ; ++z) row[z].phys = physOf[0];
        // Chunks are 16 cells long, and clearing the existing ones removes what an earlier load
        // left in this layer.
        for (int cz = 0; 16 * cz < sizeZ; ++cz)
          if (_cubegrid->chunk(x >> 4, y >> 4, cz))
            for (int z = 16 * cz; z < std::min(sizeZ, 16 * cz + 16); ++z) _cubegrid->set(x, y, z, 0, 0);
        continue;
      }
      for (int z = 0; z < sizeZ; ++z) {
        // In the small map, cell (3, 1, 1) is byte (1 * 128 + 1) * 128 + 3 = 16515.
        const size_t at = (static_cast<size_t>(y) * sizeZ + z) * sizeX + x;
        const int t = b[at];
        const int r = b[dataAt + at];
        // Plain blocks lose their data byte; only water (128) and items (155 and up) keep it.
        const int d = t >= 155 || t == 128 ? r : 0;
        _cubegrid->set(x, y, z, t, static_cast<uint8_t>(d));
        if (t < 155) {
          row[z].phys = physOf[static_cast<size_t>(t)];
          if (t == 128) waterLevel.set(x, y, z, static_cast<uint8_t>(d));
          if (t != 0) ++blocks;
          continue;
        }
        // Byte 160 with data 7 makes item 5 with rotation 7 % 6 = 1. Under skipItems only the
        // object is left out; the cell still gets its block below.
        if (!skipItems) CreateGameItem(t - 155, d % 6, x, y, z, 0, ItemId(x, y, z));
        const int item = itemToCube[static_cast<size_t>(t - 155)];
        // An item without a block leaves air; otherwise the raw item byte stored above would stay
        // in the grid as a block type.
        if (item == 0) _cubegrid->set(x, y, z, 0, 0);
        else _cubegrid->set(x, y, z, item & 0xFF, static_cast<uint8_t>(d));
      }
    }
  return blocks;
}

void WorldCubes::ReadOldTables(std::span<const uint8_t> b, size_t tablesAt) {
  for (size_t id = 0; id < kAreas; ++id) {
    const uint8_t* r = &b[tablesAt + id * kAreaRecord];
    // Six zero corner bytes mark a free slot, whatever the rest holds. The slot number is the
    // area's id, so skipped slots must still be counted.
    if (!(r[0] | r[1] | r[2] | r[3] | r[4] | r[5])) continue;
    CreateNewAA(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13],
                static_cast<int>(id));
  }
  const size_t triggersAt = tablesAt + kAreas * kAreaRecord;
  for (size_t id = 0; id < kTriggers; ++id) {
    const uint8_t* r = &b[triggersAt + id * kTriggerRecord];
    if (!(r[0] | r[1] | r[2])) continue;
    // A trigger record creates nothing: it configures the item already standing at its position,
    // and is passed over silently if there is none or it has no TriggerScript.
    MapItemProps* item = FirstItemWithId(ItemId(r[0], r[1], r[2]));
    if (TriggerScript* trigger = item ? item->GetComponent<TriggerScript>() : nullptr)
      trigger->SetParameters(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], static_cast<int>(id));
  }
  const size_t wiresAt = triggersAt + kTriggers * kTriggerRecord;
  for (size_t id = 0; id < kWires; ++id) {
    const uint8_t* r = &b[wiresAt + id * kWireRecord];
    // The target kind is stored plus one so that zero can mean a free slot: 1 becomes kind 0.
    if (r[3] == 0) continue;
    CreateNewWire(r[0], r[1], r[2], r[3] - 1, r[4], r[5], r[6], static_cast<int>(id));
  }
}

// Prefers the world above the part in the scene tree and falls back to the shared one, which is
// returned without a null check.
WorldCubes* WorldCubes::Of(const engine::Component& part) {
  if (auto* world = part.gameObject().GetComponentInParent<WorldCubes>()) return world;
  return CubeGen::WCS.get();
}

engine::SceneObject* WorldCubes::_Instantiate(const engine::Template& original, const engine::Vector3& position,
                                              const engine::Quaternion& rotation) {
  return engine::Instantiate(original, position, rotation, &transform());
}

void WorldCubes::CreateNewAA(int x1, int y1, int z1, int x2, int y2, int z2, int type, int materialType, int status,
                             int coordState, int soundType, int prop1, int prop2, int prop3, int id) {
  // Kinds past the template list are skipped; the other areas still load.
  if (type < 0 || static_cast<size_t>(type) >= AAnumInShop.size()) {
    engine::Log::Error(engine::Format("LoadWorld: action area {0} has kind {1}, which has no template; skipped", id,
                                      type));
    return;
  }
  const int number = AAnumInShop[static_cast<size_t>(type)];
  const auto* templates = assets_ ? &assets_->gameItemsGO : nullptr;
  // A negative number turns into a huge size_t here, so the upper bound check refuses it too.
  if (!templates || static_cast<size_t>(number) >= templates->size() || !(*templates)[static_cast<size_t>(number)]) {
    engine::Log::Error(engine::Format("No item {0} prefab ", number));
    return;
  }
  if (!ItemRoom()) return;
  ++createdItems_;
  engine::SceneObject* made = _Instantiate(*(*templates)[static_cast<size_t>(number)],
                                           engine::Vector3(static_cast<float>(x1), static_cast<float>(y1),
                                                           static_cast<float>(z1)),
                                           engine::Quaternion::identity);
  if (!made) return;
  if (auto* area = made->GetComponent<ActionAreaScript>())
    area->SetParameters(x1, y1, z1, x2, y2, z2, type, materialType, status, coordState, soundType, prop1, prop2,
                        prop3, id);
  if (auto* props = made->GetComponent<MapItemProps>()) {
    // The id comes from the first corner and is set before AddItem, so the item is never listed
    // without it.
    props->id = ItemId(x1, y1, z1);
    AddItem(*props);
  }
}

// Unlike an area, a wire takes no item room, is not counted in createdItems_ and is not passed to
// AddItem.
void WorldCubes::CreateNewWire(int triggerId_1, int triggerId_2, int delay, int targetType, int xt, int yt, int zt,
                               int id) {
  const auto* templates = assets_ ? &assets_->gameItemsGO : nullptr;
  if (!templates || wireItemNum < 0 || static_cast<size_t>(wireItemNum) >= templates->size() ||
      !(*templates)[static_cast<size_t>(wireItemNum)]) {
    engine::Log::Error(engine::Format("No item {0} prefab ", wireItemNum));
    return;
  }
  engine::SceneObject* made =
      _Instantiate(*(*templates)[static_cast<size_t>(wireItemNum)], engine::Vector3::zero, engine::Quaternion::identity);
  if (auto* wire = made ? made->GetComponent<WireScript>() : nullptr)
    wire->SetParameters(triggerId_1, triggerId_2, delay, targetType, xt, yt, zt, id);
}

}  // namespace vexel
