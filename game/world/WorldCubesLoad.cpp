// The loader of the compressed map format.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "game/app/Vexel.h"
#include "game/world/ByteStream.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/GameMapItem.h"
#include "game/world/MapFormat.h"
#include "game/world/MapItemProps.h"
#include "game/world/VexelStream.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

// The most inflated bytes a map may have: for the compressed format, what its
// header's world size allows with full item lists; for anything else, the
// largest raw map of the older format.
size_t InflateLimit(std::span<const uint8_t> head) {
  constexpr size_t kOlderFormatMax = 16777216 + 3;
  int version = head[0] | (head[1] << 8);
  if (version < WorldCubes::kMapVersionFirst || version > WorldCubes::kMapVersionLast) return kOlderFormatMax;
  return map::MapFormat::MaxInflatedSize(head[2], head[3], head[4]);
}

// The inflated bytes of a map with all its chunks and a few items, from its header.
size_t LikelySize(const uint8_t* head) {
  const int version = head[0] | (head[1] << 8);
  if (version < WorldCubes::kMapVersionFirst || version > WorldCubes::kMapVersionLast) return 0;
  auto chunks = [](int n) { return static_cast<size_t>((n + 15) / 16); };
  return 6 + chunks(head[2]) * chunks(head[3]) * chunks(head[4]) * map::MapFormat::kChunkRecordMax + 65536;
}

// Bytes that are written before they are read: growing leaves them as they
// were, so that the inflater alone touches the room it fills.
template <class T>
struct Unzeroed : std::allocator<T> {
  using value_type = T;
  Unzeroed() = default;
  template <class U>
  Unzeroed(const Unzeroed<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = Unzeroed<U>;
  };
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using InflatedBytes = std::vector<uint8_t, Unzeroed<uint8_t>>;

// Whole-buffer inflation of a zlib stream, stopped at the limit its header allows.
bool Inflate(std::span<const uint8_t> blob, InflatedBytes& out) {
  if (blob.size() > UINT_MAX) {
    engine::Log::Error("LoadWorld: map blob too large");
    return false;
  }
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    engine::Log::Error("LoadWorld: inflater did not start");
    return false;
  }
  zs.next_in = const_cast<Bytef*>(blob.data());
  zs.avail_in = static_cast<uInt>(blob.size());
  size_t limit = map::MapFormat::MaxInflatedSize(255, 255, 255);
  bool limitKnown = false;
  out.resize(std::min<size_t>(std::max<size_t>(blob.size() * 4, 4096), limit));
  int ret = Z_OK;
  bool ok = true;
  for (;;) {
    if (zs.total_out == out.size()) {
      if (out.size() >= limit) {
        engine::Log::Error(engine::Format("LoadWorld: map data is larger than the {0} bytes its world allows", limit));
        ok = false;
        break;
      }
      out.resize(std::min(limit, out.size() * 2));
    }
    zs.next_out = out.data() + zs.total_out;
    zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - zs.total_out, UINT_MAX));
    ret = inflate(&zs, Z_NO_FLUSH);
    if (!limitKnown && zs.total_out >= 5) {
      limit = InflateLimit({out.data(), 5});
      limitKnown = true;
      // Room at once for every chunk the header's world can have and a few
      // items (the most a map's items may take is far more, and rare).
      out.resize(std::max<size_t>(std::min(limit, LikelySize(out.data())), zs.total_out));
      if (zs.total_out > limit) {
        engine::Log::Error(engine::Format("LoadWorld: map data is larger than the {0} bytes its world allows", limit));
        ok = false;
        break;
      }
    }
    if (ret == Z_STREAM_END) break;
    if (ret == Z_OK) continue;
    if (ret == Z_BUF_ERROR && zs.avail_out == 0) continue;
    engine::Log::Error(std::string("LoadWorld: map data does not inflate: ") +
                       (ret == Z_BUF_ERROR ? "it ends early" : zs.msg ? zs.msg : "damaged"));
    ok = false;
    break;
  }
  size_t produced = zs.total_out;
  inflateEnd(&zs);
  if (!ok) {
    out.clear();
    return false;
  }
  out.resize(produced);
  return true;
}

}  // namespace

// A map that failed part way keeps what was sound and is handed over, lit and
// drawn as far as it goes; one that never sized the world leaves everything as it was.
int32_t WorldCubes::LoadWorld(std::span<const uint8_t> blob) {
  int32_t status = _LoadWorld(blob, false);
  if (!initialized) return status;
  Move();
  CalcPhys();
  CalculateLight(0, nBlocksX - 1, 0, nBlocksZ - 1);
  RedrawWorld();
  return status;
}

int32_t WorldCubes::LoadWorldCubes(std::span<const uint8_t> blob) {
  initialized = false;
  int32_t status = _LoadWorld(blob, true);
  if (!initialized) return status;
  CalcPhys();
  CalculateLight(0, nBlocksX - 1, 0, nBlocksZ - 1);
  RedrawWorld();
  return status;
}

int32_t WorldCubes::LoadWorldPhys(std::span<const uint8_t> blob) {
  initialized = false;
  int32_t status = _LoadWorld(blob, true);
  if (!initialized) return status;
  gameItems = ItemsUnderThis();
  gameItemsSet = true;
  firstItemById_.clear();
  if (WorldHolderScript* holder = Vexel::WHS.get()) holder->gameItems = gameItems;
  // Water runs down through the air below it, to the first cell that is neither.
  for (int x = 0; x < sizeX; ++x)
    for (int z = 0; z < sizeZ; ++z) {
      bool water = false;
      for (int y = sizeY - 1; y >= 0; --y) {
        CubeStruct* c = cube(x, y, z);
        if (c->phys == CubePhys::water || (c->phys == CubePhys::air && water)) {
          water = true;
          c->phys = CubePhys::water;
        } else {
          water = false;
        }
      }
    }
  CalcPhys();
  return status;
}

int32_t WorldCubes::ReadOldFormat(std::span<const uint8_t> bytes, bool skipItems) {
  if (!oldFormatReader) return LoadWorldOld(bytes, skipItems);
  return oldFormatReader(*this, bytes, skipItems);
}

int32_t WorldCubes::_LoadWorld(std::span<const uint8_t> blob, bool skipItems, bool /*redraw*/) {
  engine::Log::Info(engine::Format("LoadWorld length: {0}", blob.size()));
  if (blob.size() < 3) {
    engine::Log::Error("LoadWorld: no map data");
    return kLoadFailed;
  }
  if (blob[0] == 0x89 && blob[1] == 0x50) return ReadOldFormat(blob, false);

  InflatedBytes bytes;
  if (!Inflate(blob, bytes)) return kLoadFailed;
  map::ByteReader reader(bytes);
  int version = reader.ReadUInt16();
  if (reader.exhausted()) {
    engine::Log::Error("LoadWorld: map data ends inside the version");
    return kLoadFailed;
  }
  if (version < kMapVersionFirst || version > kMapVersionLast) return ReadOldFormat(bytes, false);

  int x = reader.ReadByte(), y = reader.ReadByte(), z = reader.ReadByte();
  if (reader.exhausted()) {
    engine::Log::Error("LoadWorld: map data ends inside the world size");
    return kLoadFailed;
  }
  if (x == 0 || y == 0 || z == 0) {
    engine::Log::Error(engine::Format("LoadWorld: the map's world size {0} {1} {2} is empty", x, y, z));
    return kLoadFailed;
  }
  const bool freshRecords = !initialized;  // Init makes the cell records anew
  Init(x, y, z);
  if (!initialized) return kLoadFailed;
  if (sizeX != x || sizeY != y || sizeZ != z) {
    // The chunk stream is laid out for the header's size, not the one the world has.
    engine::Log::Error(engine::Format("LoadWorld: the world is already sized {0} {1} {2}, the map is {3} {4} {5}",
                                      sizeX, sizeY, sizeZ, x, y, z));
    return kLoadFailed;
  }
  if (version >= 0x0A04) reader.ReadByte();  // skybox, not used

  bool sound = true;
  _cubegrid->load(reader);
  bool chunksComplete = !reader.exhausted();
  if (!chunksComplete) {
    engine::Log::Error("LoadWorld: map data ends inside the chunk stream");
    sound = false;
  }
  if (!CellPass(version, skipItems, freshRecords)) sound = false;
  if (skipItems) return sound ? kLoadOk : kLoadFailed;
  if (chunksComplete && !ReadItemLists(reader, version)) sound = false;
  return sound ? kLoadOk : kLoadFailed;
}

namespace {

// What a cell takes when it is read one by one rather than by its physics.
constexpr uint8_t kOneByOne = 0xFF;

}  // namespace

WorldCubes::CellTakes WorldCubes::CellTakesOf(int version) const {
  const auto& rows = assets_->blockTypes;
  CellTakes takes;
  for (int t = 0; t < 4096; ++t) {
    const auto row = static_cast<size_t>(t);
    const bool oneByOne = (version == 0x0A01 && t >= 256 && !(t >= 275 && t <= 281)) ||
                          (version <= 0x0A02 && t >= 155) || row >= rows.size() ||
                          (rows[row].type == 1 && rows[row].itemId != -1);
    takes[row] = oneByOne ? kOneByOne : static_cast<uint8_t>(PhysOf(t));
  }
  return takes;
}

bool WorldCubes::TakeColumnCells(const map::Chunk& c, int x, int y, int z0, int z1, const CellTakes& takes) {
  CubeStruct* const records = &cubes[(static_cast<size_t>(x) * sizeY + y) * sizeZ];
  // Branch-free: a cell read one by one keeps its record for the pass after.
  const int first = map::Chunk::Index(x, y, 0);
  const uint8_t* const types = c.type.get() + first;
  const uint8_t* const high = c.xtype.get();
  bool oneByOne = false;
  auto take = [&](int z, int t) {
    const uint8_t takesHere = takes[static_cast<size_t>(t)];
    const bool later = takesHere == kOneByOne;
    oneByOne |= later;
    records[z].phys = later ? records[z].phys : static_cast<CubePhys>(takesHere);
  };
  if (high) {
    for (int z = z0; z < z1; ++z) {
      const int i = 16 * (z - z0);
      take(z, types[i] + 256 * map::Chunk::Nibble(high, first + i));
    }
  } else {
    for (int z = z0; z < z1; ++z) take(z, types[16 * (z - z0)]);
  }
  return oneByOne;
}

bool WorldCubes::TakePlainCells(const CellTakes& takes, bool freshRecords, std::vector<uint8_t>& marked) {
  // Cells of a chunk without a type array are all of type 0: unless that row
  // holds an item, they only take type 0's physics, which records just made
  // already hold when it is air.
  const bool airOneByOne = takes[0] == kOneByOne;
  const CubePhys airPhys = PhysOf(0);
  const bool airSet = freshRecords && airPhys == CubeStruct{}.phys;
  const int chunksX = (sizeX + 15) >> 4, chunksY = (sizeY + 15) >> 4, chunksZ = (sizeZ + 15) >> 4;
  marked.assign(static_cast<size_t>(chunksX) * chunksY * chunksZ, 0);
  bool anyMarked = false;
  for (int cz = 0; cz < chunksZ; ++cz)
    for (int cy = 0; cy < chunksY; ++cy)
      for (int cx = 0; cx < chunksX; ++cx) {
        const map::Chunk* c = _cubegrid->chunk(cx, cy, cz);
        const int x1 = std::min(sizeX, cx * 16 + 16), y1 = std::min(sizeY, cy * 16 + 16);
        const int z0 = cz * 16, z1 = std::min(sizeZ, z0 + 16);
        uint8_t& mark = marked[static_cast<size_t>(cx + chunksX * (cy + chunksY * cz))];
        if ((!c || !c->type) && (airOneByOne || airSet)) {
          mark = airOneByOne;
          anyMarked |= airOneByOne;
          continue;
        }
        for (int x = cx * 16; x < x1; ++x)
          for (int y = cy * 16; y < y1; ++y) {
            if (!c || !c->type) {
              CubeStruct* const records = &cubes[(static_cast<size_t>(x) * sizeY + y) * sizeZ];
              for (int z = z0; z < z1; ++z) records[z].phys = airPhys;
              continue;
            }
            if (TakeColumnCells(*c, x, y, z0, z1, takes)) {
              mark = 1;
              anyMarked = true;
            }
          }
      }
  return anyMarked;
}

bool WorldCubes::ReadCellsOneByOne(const CellTakes& takes, const std::vector<uint8_t>& marked, int version,
                                   bool skipItems) {
  const int chunksX = (sizeX + 15) >> 4, chunksY = (sizeY + 15) >> 4;
  auto slot = [&](int cx, int cy, int cz) { return static_cast<size_t>(cx + chunksX * (cy + chunksY * cz)); };
  UnknownCells unknown;
  for (int x = 0; x < sizeX; ++x)
    for (int y = 0; y < sizeY; ++y)
      for (int z = 0; z < sizeZ; ++z) {
        if (!marked[slot(x >> 4, y >> 4, z >> 4)]) {
          z |= 15;  // on to the next chunk
          continue;
        }
        ReadCellOneByOne(x, y, z, takes, version, skipItems, unknown);
      }
  if (unknown.count) {
    engine::Log::Error(
        engine::Format("LoadWorld: {0} cells have block types without a table row (first {1}); "
                       "they were cleared",
                       unknown.count, unknown.first));
  }
  return unknown.count == 0;
}

void WorldCubes::ReadCellOneByOne(int x, int y, int z, const CellTakes& takes, int version, bool skipItems,
                                  UnknownCells& unknown) {
  const auto& rows = assets_->blockTypes;
  const map::Chunk* c = _cubegrid->chunk(x >> 4, y >> 4, z >> 4);
  const int i = map::Chunk::Index(x, y, z);
  int t = c && c->type ? c->typeAt(i) : 0;
  if (takes[static_cast<size_t>(t)] != kOneByOne) return;
  const uint8_t d = c && c->data ? c->data[static_cast<size_t>(i)] : 0;
  const int id = ItemId(x, y, z);
  if (version == 0x0A01 && t >= 256 && !(t >= 275 && t <= 281)) {
    // Cleared, then written back: the cell keeps its data byte. Any other
    // cell would be written with what it holds, which changes nothing.
    _cubegrid->set(x, y, z, 0, 0);
    t = 0;
    cubeTypes.set(x, y, z, t);
    cubeData.set(x, y, z, d);
  }
  if (version <= 0x0A02 && t >= 155) {
    int n = t - 155;
    bool mapped = static_cast<size_t>(t) < cubeToItem.size() && cubeToItem[static_cast<size_t>(t)] != -1 &&
                  static_cast<size_t>(n) < itemToCube.size();
    if (mapped)
      cubeTypes.set(x, y, z, itemToCube[static_cast<size_t>(n)]);
    else
      _cubegrid->set(x, y, z, 0, 0);
    if (!skipItems) CreateGameItem(n, d % 6, x, y, z, 0, id);
    return;
  }
  if (static_cast<size_t>(t) >= rows.size()) {
    // No row says how to draw or treat it: the cell becomes air.
    if (unknown.count++ == 0) unknown.first = t;
    _cubegrid->set(x, y, z, 0, 0);
    return;
  }
  const BlockType& row = rows[static_cast<size_t>(t)];
  if (row.type == 1 && row.itemId != -1) {
    if (!skipItems) CreateGameItem(row.itemId, d % 6, x, y, z, 0, id);
    return;
  }
  cubes[(static_cast<size_t>(x) * sizeY + y) * sizeZ + static_cast<size_t>(z)].phys = PhysOf(t);
}

bool WorldCubes::CellPass(int version, bool skipItems, bool freshRecords) {
  // What a cell of each 12-bit type takes: its physics, or kOneByOne for the
  // types whose cells are read one by one (items, rows missing, old versions).
  const CellTakes takes = CellTakesOf(version);
  // The plain cells chunk by chunk; the chunks with cells to read one by one
  // are marked, and those cells read after, in x, y, z order (their items are
  // made in that order).
  std::vector<uint8_t> marked;
  if (!TakePlainCells(takes, freshRecords, marked)) return true;
  return ReadCellsOneByOne(takes, marked, version, skipItems);
}

namespace {

bool EndOfData(const char* where) {
  engine::Log::Error(engine::Format("LoadWorld: map data ends inside the {0}", where));
  return false;
}

std::vector<uint8_t> ReadPayload(map::ByteReader& reader) {
  uint8_t length = reader.ReadByte();
  std::vector<uint8_t> payload(length);
  size_t got = reader.ReadBytes(payload);
  payload.resize(got);
  return payload;
}

// A fault that repeats is logged the first time and counted after, so that
// a map of many bad items costs a line per kind of fault.
struct Repeats {
  const char* what;
  long seen = 0;
  bool First() { return seen++ == 0; }
  ~Repeats() {
    if (seen > 1) engine::Log::Error(engine::Format("LoadWorld: {0} more {1}", seen - 1, what));
  }
};

}  // namespace

// The faults of the item lists, counted over both lists; `sound` stays true
// while every item was placed and read whole.
struct WorldCubes::ItemListFaults {
  Repeats outside{"items outside the world"}, shortItems{"item records shorter than they need"},
      shortMagic{"magic item records shorter than they need"};
  bool sound = true;
};

bool WorldCubes::ReadItemLists(map::ByteReader& reader, int version) {
  ItemListFaults faults;
  if (!ReadPlacedItems(reader, version, faults) || !ReadMagicItems(reader, faults)) return false;
  return faults.sound;
}

bool WorldCubes::ReadPlacedItems(map::ByteReader& reader, int version, ItemListFaults& faults) {
  int32_t count = reader.ReadInt32();
  if (reader.exhausted()) return EndOfData("item count");
  for (int32_t i = 0; i < count; ++i) {
    if (reader.remaining() == 0) return EndOfData("item list");
    int id;
    bool placed = true;
    if (version >= 0x0A03) {
      int number = reader.ReadUInt16();
      int x = reader.ReadByte(), y = reader.ReadByte(), z = reader.ReadByte();
      int rotation = reader.ReadByte();
      if (reader.exhausted()) return EndOfData("item list");
      id = ItemId(x, y, z);
      if (!IsInWorld(x, y, z)) {
        if (faults.outside.First())
          engine::Log::Error(
              engine::Format("LoadWorld: item {0} at ({1}, {2}, {3}) is outside the world", number, x, y, z));
        faults.sound = placed = false;
      } else {
        CreateGameItem(number, rotation % 6, x, y, z, 0, id);
      }
    } else {
      id = reader.ReadInt32();
    }
    std::vector<uint8_t> payload = ReadPayload(reader);
    bool truncated = reader.exhausted();
    if (MapItemProps* item = placed ? FirstItemWithId(id) : nullptr) LoadItemRecord(*item, id, payload, faults);
    if (truncated) return EndOfData("item list");
  }
  return true;
}

void WorldCubes::LoadItemRecord(MapItemProps& item, int id, std::vector<uint8_t>& payload, ItemListFaults& faults) {
  GameMapItem* gmi = item.GetComponent<GameMapItem>();
  if (!gmi) {
    engine::Log::Error("no gmi");
    return;
  }
  VexelStream stream(std::move(payload), false);
  gmi->LoadMap(stream);
  if (stream.overrun()) {
    if (faults.shortItems.First())
      engine::Log::Error(engine::Format("LoadWorld: the record of item {0} is shorter than it needs", id));
    faults.sound = false;
  }
}

bool WorldCubes::ReadMagicItems(map::ByteReader& reader, ItemListFaults& faults) {
  int32_t count = reader.ReadInt32();
  if (reader.exhausted()) return EndOfData("magic item count");
  for (int32_t i = 0; i < count; ++i) {
    if (reader.remaining() == 0) return EndOfData("magic item list");
    int number = reader.ReadUInt16();
    GameMapItem* magic = reader.exhausted() ? nullptr : _CreateNewMagic(number);
    std::vector<uint8_t> payload = ReadPayload(reader);
    if (magic) {
      VexelStream stream(std::move(payload), false);
      magic->LoadMap(stream);
      if (stream.overrun()) {
        if (faults.shortMagic.First())
          engine::Log::Error(
              engine::Format("LoadWorld: the record of magic item {0} is shorter than it needs", number));
        faults.sound = false;
      }
    }
    if (reader.exhausted()) return EndOfData("magic item list");
  }
  return true;
}

MapItemProps* WorldCubes::FirstItemWithId(int id) const {
  auto it = firstItemById_.find(id);
  if (it != firstItemById_.end() && it->second < gameItems.size()) return gameItems[it->second].get();
  return nullptr;
}

bool WorldCubes::ItemRoom() {
  if (createdItems_ < maxItems) return true;
  if (!itemCapLogged_)
    engine::Log::Error(engine::Format("LoadWorld: more than {0} map items; the rest are not made", maxItems));
  itemCapLogged_ = true;
  return false;
}

void WorldCubes::AddItem(MapItemProps& item) {
  if (!gameItemsSet) ResetItems();
  gameItems.emplace_back(&item);
  firstItemById_.try_emplace(item.id, gameItems.size() - 1);
}

engine::Quaternion WorldCubes::ItemRotation(int code) {
  using engine::Quaternion;
  using engine::Vector3;
  switch (code) {
    case 0: return Quaternion::identity;
    case 1: return Quaternion::LookRotation(Vector3::right);
    case 2: return Quaternion::LookRotation(Vector3::left);
    case 3: return Quaternion::LookRotation(Vector3::back);
    case 4: return Quaternion::FromToRotation(Vector3::forward, Vector3::up);
    case 5: return Quaternion::FromToRotation(Vector3::forward, Vector3::down);
    default: return Quaternion::identity;
  }
}

void WorldCubes::CreateGameItem(int numItem, int rotation, int x, int y, int z, int /*state*/, int id,
                                bool /*redraw*/) {
  const auto* templates = assets_ ? &assets_->gameItemsGO : nullptr;
  if (!templates || numItem < 0 || static_cast<size_t>(numItem) >= templates->size() ||
      !(*templates)[static_cast<size_t>(numItem)]) {
    engine::Log::Error(engine::Format("No item {0} prefab ", numItem));
    return;
  }
  if (!ItemRoom()) return;
  ++createdItems_;
  engine::Vector3 at(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  engine::SceneObject* made =
      engine::Instantiate(*(*templates)[static_cast<size_t>(numItem)], at, ItemRotation(rotation), &transform());
  MapItemProps* props = made ? made->GetComponent<MapItemProps>() : nullptr;
  if (!props) {
    engine::Log::Error(engine::Format("LoadWorld: item {0} has no item properties; it is not placed", numItem));
    if (made) engine::Object::Destroy(made);
    return;
  }
  props->type = numItem;
  props->id = id;
  AddItem(*props);
}

GameMapItem* WorldCubes::_CreateNewMagic(int numItem) {
  const auto* templates = assets_ ? &assets_->gameItemsGO : nullptr;
  if (!templates || numItem < 0 || static_cast<size_t>(numItem) >= templates->size() ||
      !(*templates)[static_cast<size_t>(numItem)]) {
    engine::Log::Error(engine::Format("LoadWorld: no template for magic item {0}; skipped", numItem));
    return nullptr;
  }
  if (!ItemRoom()) return nullptr;
  ++createdItems_;
  engine::SceneObject* made = engine::Instantiate(*(*templates)[static_cast<size_t>(numItem)]);
  return made ? made->GetComponent<GameMapItem>() : nullptr;
}

void WorldCubes::Move() {
  WorldHolderScript* holder = Vexel::WHS.get();
  if (holder && gameItemsSet) holder->gameItems = gameItems;
}

}  // namespace vexel
