/*
 * Holds a voxel world and keeps its cell records, block grid, light layers and drawn columns in
 * step. Init has to succeed first: it sizes every store from one world size and fills the per-type
 * tables that later calls read. Edits go through SetCell, which updates the grid and cell physics
 * and queues the touched columns; nothing is redrawn until RedrawChanged relights and rebuilds
 * them. RedrawWorld rebuilds everything instead, on worker threads when more than one is allowed.
 * Map items are a separate list, used for lookups by id and to give physics to cells that are air.
 */
#include "game/world/WorldCubes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/math/Mathf.h"
#include "game/app/Vexel.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BlockScript.h"
#include "game/world/ChunkColumn.h"
#include "game/world/CubeGen.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/MapItemProps.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

WorldCubes::OldFormatReader WorldCubes::oldFormatReader;

namespace {

// Per-type rows set by Init; every other row stays none / air.
struct TypeRange {
  // Both ends are included, so a single type is written with first equal to last.
  int first, last;
  CubeDrawTypes draw;
  CubePhys phys;
};
// Types in the gaps, such as 96 to 127, keep the defaults. The highest row written is 256, so the
// tables need at least 257 rows before Init runs through this list. Type 256 is drawn as solid yet
// behaves as lava.
constexpr TypeRange kTypeRanges[] = {
    {1, 63, CubeDrawTypes::solid, CubePhys::solid},        {64, 74, CubeDrawTypes::transparent, CubePhys::solid},
    {75, 95, CubeDrawTypes::solid, CubePhys::solid},       {128, 128, CubeDrawTypes::water, CubePhys::water},
    {129, 129, CubeDrawTypes::lava, CubePhys::lava},       {130, 153, CubeDrawTypes::solid, CubePhys::solid},
    {256, 256, CubeDrawTypes::solid, CubePhys::lava},
};

uint8_t LowByteTowardZero(float v) {
  // Converting NaN or infinity to an integer is undefined in C++, so these leave before the cast.
  if (!std::isfinite(v)) return 0;
  double t = std::trunc(static_cast<double>(v));
  // Beyond 64 bits the low byte is 0 anyway.
  if (std::fabs(t) >= 9.2e18) return 0;
  return static_cast<uint8_t>(static_cast<int64_t>(t) & 0xFF);
}

}  // namespace

WorldCubes::Vector3Int WorldCubes::Vector3Int::From(const engine::Vector3& p) {
  return {LowByteTowardZero(p.x), LowByteTowardZero(p.y), LowByteTowardZero(p.z)};
}

// Setting gameItemsSet even though the list is empty is what makes Start leave the list alone
// afterwards.
void WorldCubes::ResetItems() {
  gameItems.clear();
  gameItemsSet = true;
  firstItemById_.clear();
  createdItems_ = 0;
  itemCapLogged_ = false;
}

// Reads CubeGen::ASS without a test, so callers check it first. In itemToCube 0 means that no row
// gave the item a cube; in cubeToItem -1 marks a row whose type is 0.
void WorldCubes::BuildItemTables() {
  ResetItems();
  const auto& rows = CubeGen::ASS->blockTypes;
  itemToCube.fill(0);
  cubeToItem.assign(rows.size(), -1);
  for (size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].type != 0) cubeToItem[k] = rows[k].itemId;
    // Any non-zero type maps a cube to its item, but only rows of type 1 map an item back to a
    // cube.
    if (rows[k].type != 1) continue;
    int item = rows[k].itemId;
    if (item < 0 || item >= static_cast<int>(itemToCube.size())) {
      engine::Log::Error(engine::Format("WorldCubes: block type {0} names item {1}, beyond the item table", k, item));
      continue;
    }
    itemToCube[static_cast<size_t>(item)] = static_cast<int32_t>(k);  // a later row wins
  }
}

// An empty grid gives the three grid views something to point at before Init.
WorldCubes::WorldCubes() { SetGrid(std::make_unique<map::CubeGrid>(0, 0, 0)); }

// The views hold a pointer to the grid, and the old grid dies in the first assignment, so all
// three are rebuilt here. Replacing _cubegrid anywhere else would leave them pointing at freed
// memory.
void WorldCubes::SetGrid(std::unique_ptr<map::CubeGrid> grid) {
  _cubegrid = std::move(grid);
  skyLit_ = false;
  cubeTypes = map::CubeTypesGrid(_cubegrid.get());
  cubeData = map::CubeDataGrid(_cubegrid.get());
  waterLevel = map::CubeWaterGrid(_cubegrid.get());
}

void WorldCubes::Awake() {
  if (CubeGen::ASS) BuildItemTables();
}

void WorldCubes::Start() {
  if (gameItemsSet) return;
  // Made without block assets (a container stored with a scene): its items are
  // the ones under it, numbered by their place in the list.
  gameItems = ItemsUnderThis();
  gameItemsSet = true;
  // Empty entries still use up a number, so an item's id always equals its index in gameItems.
  for (size_t i = 0; i < gameItems.size(); ++i)
    if (gameItems[i]) gameItems[i]->id = static_cast<int32_t>(i);
}

std::vector<engine::Ref<MapItemProps>> WorldCubes::ItemsUnderThis() const {
  std::vector<engine::Ref<MapItemProps>> out;
  for (MapItemProps* item : gameObject().GetComponentsInChildren<MapItemProps>(true)) out.emplace_back(item);
  return out;
}

void WorldCubes::Init(int x, int y, int z, bool /*needCreateTex*/) {
  // The flag is set only at the very end, so a call that fails a check below can be repeated,
  // while a second call after success changes nothing.
  if (initialized) return;
  if (!CubeGen::ASS) {
    engine::Log::Error("WorldCubes: Init without block assets");
    return;
  }
  if (CubeGen::ASS->blockTypes.size() < CubeGenAssets::kMinBlockTypes) {
    engine::Log::Error(engine::Format("WorldCubes: the block type table has {0} rows, {1} are needed",
                                      CubeGen::ASS->blockTypes.size(), CubeGenAssets::kMinBlockTypes));
    return;
  }
  if (x <= 0 || y <= 0 || z <= 0 || x > kMaxWorldSize || y > kMaxWorldSize || z > kMaxWorldSize) {
    engine::Log::Error(engine::Format("WorldCubes: world size {0} {1} {2} is not 1 to {3} on every axis", x, y, z,
                                      kMaxWorldSize));
    return;
  }
  assets_ = CubeGen::ASS;
  // This empties gameItems, so items have to be added after Init, not before.
  BuildItemTables();
  engine::Log::Info(engine::Format("Init: {0} {1} {2}", x, y, z));

  // A column covers 16 by 16 cells and the full world height, so nBlocksY comes out as 1.
  blockSizeX = 16;
  blockSizeY = y;
  blockSizeZ = 16;
  sizeX = x;
  sizeY = y;
  sizeZ = z;
  // A size that is not a multiple of 16 ends in a narrower column, drawn too.
  nBlocksX = (x + 15) / 16;
  nBlocksY = y / blockSizeY;
  nBlocksZ = (z + 15) / 16;

  // Fresh records by value-initialising, not by copying one record per cell.
  cubes.clear();
  // The cast comes first so that the whole product is computed in size_t and not in int.
  cubes.resize(static_cast<size_t>(x) * y * z);
  // Columns of the old size go with their scene objects and meshes.
  for (Column& c : blocks_)
    if (c.component) engine::Object::Destroy(&c.component->gameObject());
  blocks_.assign(static_cast<size_t>(nBlocksX) * nBlocksY * nBlocksZ, Column{});
  changed_.clear();
  // A first corner greater than the last means that no cell has been edited; SetCell tests for
  // exactly this.
  edited_ = {0, 0, -1, -1};
  lightSurface.assign(static_cast<size_t>(x) * z, 0);
  for (LightData* layer : {&sunLight, &lightR, &lightG, &lightB}) layer->EnsureAllocated(x, y, z);

  size_t rows = assets_->blockTypes.size();
  cubesDrawTypes.assign(rows, CubeDrawTypes::none);
  cubePhys.assign(rows, CubePhys::air);

  SetGrid(std::make_unique<map::CubeGrid>(x, y, z));

  for (const TypeRange& r : kTypeRanges)
    for (int t = r.first; t <= r.last; ++t) {
      cubesDrawTypes[static_cast<size_t>(t)] = r.draw;
      cubePhys[static_cast<size_t>(t)] = r.phys;
    }

  for (auto& row : cubesSidesTex) row = {0, 0, 0};
  cubesSidesTex[1] = {1, 2, 3};
  cubesSidesTex[2] = {15, 16, 15};
  cubesSidesTex[3] = {36, 37, 21};
  cubesSidesTex[4] = {36, 38, 3};

  constexpr float kTile = 1.0f / 8.0f;
  // The texture is an 8 by 8 sheet of tiles, counted from v = 1 downwards. Tile 9 is column 1, row
  // 1: left is 0.125, top is 0.875, and it spans v from 0.75 to 0.875. The corners start at the
  // left with the lower v and go up, right and down.
  for (int t = 0; t < 64; ++t) {
    float left = static_cast<float>(t % 8) / 8.0f;
    float top = 1.0f - static_cast<float>(t / 8) / 8.0f;
    cubesTexUV[static_cast<size_t>(t)] = {engine::Vector2(left, top - kTile), engine::Vector2(left, top),
                                          engine::Vector2(left + kTile, top),
                                          engine::Vector2(left + kTile, top - kTile)};
  }
  initialized = true;
}

// Cells are stored with z running fastest, then y, then x. With sizeY 64 and sizeZ 32, cell (1, 2,
// 3) is at (1 * 64 + 2) * 32 + 3 = 2115. Outside the world the result is null, which callers must
// test unless they have checked the position.
CubeStruct* WorldCubes::cube(int x, int y, int z) {
  if (!IsInWorld(x, y, z)) return nullptr;
  return &cubes[(static_cast<size_t>(x) * sizeY + y) * sizeZ + z];
}

const CubeStruct* WorldCubes::cube(int x, int y, int z) const {
  return const_cast<WorldCubes*>(this)->cube(x, y, z);
}

// Types beyond the table count as air, and so does every type while the table is still empty.
CubePhys WorldCubes::PhysOf(int type) const {
  if (type < 0 || static_cast<size_t>(type) >= cubePhys.size()) return CubePhys::air;
  return cubePhys[static_cast<size_t>(type)];
}

void WorldCubes::CalcPhys() {
  // At run time the map scene object's layer stays empty: the cell records
  // carry the physics of a loaded map.
  if (WorldHolderScript* holder = Vexel::WHS.get()) holder->physAreas = PhysData();
  CalcItemPhys();
}

void WorldCubes::CalcItemPhys() {
  if (!gameItemsSet) return;
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    engine::Vector3 p = item->transform().position();
    // Flooring puts -0.5 into cell -1, outside the world, where truncation would have moved it
    // into cell 0.
    int x = engine::Mathf::FloorToInt(p.x), y = engine::Mathf::FloorToInt(p.y), z = engine::Mathf::FloorToInt(p.z);
    CubeStruct* cell = cube(x, y, z);
    if (!cell) {
      engine::Log::Error(engine::Format("WorldCubes: item {0} at ({1}, {2}, {3}) is outside the world", item->id, x,
                                        y, z));
      continue;
    }
    // Only air is replaced, so a block's own physics wins over an item's, and the first item that
    // sets a cell wins over later ones there.
    if (cell->phys == CubePhys::air) cell->phys = item->phys;
  }
}

// Storage chunks are 16 cells high while a column may end partway through one. With a height of 40
// the loop visits chunks 0 to 2 and reads only y 32 to 39 of the last.
bool WorldCubes::ColumnHasBlocks(int i, int j, int k) const {
  int y0 = j * blockSizeY, y1 = (j + 1) * blockSizeY;  // y1 excluded
  for (int cy = y0 >> 4; cy <= (y1 - 1) >> 4; ++cy) {
    const map::Chunk* c = _cubegrid->chunk(i, cy, k);
    if (!c || !c->type) continue;
    int lo = std::max(y0, cy * 16), hi = std::min(y1, cy * 16 + 16);
    for (int y = lo; y < hi; ++y)
      for (int n = 0; n < 256; ++n) {
        // The low four bits of n are x within the chunk and the high four are z.
        if (16 * i + (n & 15) >= sizeX || 16 * k + (n >> 4) >= sizeZ) continue;  // storage past the world
        if (c->typeAt(256 * (y & 15) + n) != 0) return true;
      }
  }
  return false;
}

void WorldCubes::RedrawColumn(int i, int j, int k) {
  if (ChunkColumn* column = PrepareColumn(i, j, k)) {
    column->RefreshMeshes();
    column->RecountLight();
  }
}

// Brings the slot in line with the cells: the scene object is made when the first block appears
// and destroyed when the last one goes. Null means there is nothing to draw. It changes the scene,
// so RedrawWorld calls it for every column before any worker starts.
ChunkColumn* WorldCubes::PrepareColumn(int i, int j, int k) {
  Column& slot = ColumnAt(i, j, k);
  // Once component tests false the column pointer beside it is stale, so both are cleared
  // together.
  if (!slot.component) slot = Column{};
  if (!ColumnHasBlocks(i, j, k)) {
    if (slot.column) {
      slot.column->DestroyBlock();
      slot = Column{};  // gone at the end of the frame; a redraw before then makes a new one
    }
    return nullptr;
  }
  if (!slot.column) {
    if (!assets_ || !assets_->blockPrefab) return nullptr;  // nothing to draw with (tools, tests)
    engine::Vector3 at(static_cast<float>(16 * i), static_cast<float>(j * blockSizeY), static_cast<float>(16 * k));
    engine::SceneObject* made =
        engine::Instantiate(*assets_->blockPrefab, at, engine::Quaternion::identity, &transform());
    ChunkColumn* column = made ? made->GetComponent<ChunkColumn>() : nullptr;
    if (!column) {
      engine::Log::Error("WorldCubes: the block prefab has no chunk column component");
      if (made) engine::Object::Destroy(made);
      return nullptr;
    }
    // The size is cut at the world's edge: with sizeX 40, column 2 starts at 32 and is 8 cells
    // wide.
    column->SetBlock(*this, {16 * i, j * blockSizeY, 16 * k},
                     {std::min(16, sizeX - 16 * i), blockSizeY, std::min(16, sizeZ - 16 * k)});
    slot.component = dynamic_cast<engine::Component*>(column);
    slot.column = column;
  }
  return slot.column;
}

void WorldCubes::RedrawColumnsOn(std::span<ChunkColumn* const> columns, int threads) {
  // Workers build the geometry of each chunk component from a snapshot of the
  // cells and light it from the light layers (which nothing writes meanwhile);
  // this thread hands both to the meshes in column order, as soon as each
  // column is done, and redraws any other column itself.
  struct Job {
    BlockScript* script = nullptr;
    BlockScript::GeometryJob in;
    BlockScript::ColumnGeometry out;
    bool done = false;
  };
  if (columns.empty()) return;
  std::vector<Job> jobs(columns.size());
  for (size_t n = 0; n < columns.size(); ++n) {
    auto* script = dynamic_cast<BlockScript*>(columns[n]);
    // Columns of another kind, or tied to another world, keep a null script and are redrawn by
    // this thread in the loop below.
    if (!script || script->WCS.get() != this) continue;
    jobs[n].script = script;
    jobs[n].in = script->Job();
  }
  // The snapshot, like the mutex, condition and counter, is declared outside the workers' block so
  // that it outlives them.
  const map::GeometryGenerator::Snapshot snapshot(*this);
  const map::GeometryGenerator::Source source = snapshot.source();
  // Shapes are prepared here: preparing them reads and fills shared tables.
  static std::vector<std::unique_ptr<map::GeometryGenerator>> generators;
  static std::vector<std::unique_ptr<ChunkLighter>> lighters;
  // The pool only grows and is kept between calls, one generator and one lighter per worker, so no
  // two threads share one.
  while (generators.size() < static_cast<size_t>(threads)) {
    generators.push_back(std::make_unique<map::GeometryGenerator>());
    generators.back()->Init();
    lighters.push_back(std::make_unique<ChunkLighter>());
  }
  std::mutex mutex;
  std::condition_variable doneChanged;
  std::atomic<size_t> next{0};
  {
    // Leaving this block joins the threads, as jthread's destructor does.
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&, gen = generators[static_cast<size_t>(t)].get(),
                            lighter = lighters[static_cast<size_t>(t)].get()] {
        // fetch_add hands each index to exactly one worker, and a worker ends when its index
        // passes the last job.
        for (size_t n; (n = next.fetch_add(1)) < jobs.size();) {
          if (jobs[n].script) BlockScript::BuildGeometry(*gen, *lighter, source, jobs[n].in, jobs[n].out);
          std::lock_guard lock(mutex);
          // Set even for a job without a script; otherwise the waiting thread would never get past
          // it. The geometry is written before the lock is taken, so whoever sees done under the
          // lock also sees finished output.
          jobs[n].done = true;
          doneChanged.notify_all();
        }
      });
    for (size_t n = 0; n < jobs.size(); ++n) {
      {
        std::unique_lock lock(mutex);
        doneChanged.wait(lock, [&] { return jobs[n].done; });
      }
      if (jobs[n].script) {
        jobs[n].script->RefreshMeshes(jobs[n].out);
        jobs[n].script->RecountLight(jobs[n].out);
        // Frees this column's geometry at once instead of holding all of it until the end.
        jobs[n].out = {};
      } else {
        columns[n]->RefreshMeshes();
        columns[n]->RecountLight();
      }
    }
  }
}

void WorldCubes::RedrawWorld() {
  auto began = std::chrono::steady_clock::now();
  changed_.clear();
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const int threads =
      meshThreads > 0 ? meshThreads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (threads <= 1) {
    for (int i = 0; i < nBlocksX; ++i)
      for (int j = 0; j < nBlocksY; ++j)
        for (int k = 0; k < nBlocksZ; ++k) RedrawColumn(i, j, k);
  } else {
    std::vector<ChunkColumn*> columns;
    for (int i = 0; i < nBlocksX; ++i)
      for (int j = 0; j < nBlocksY; ++j)
        for (int k = 0; k < nBlocksZ; ++k)
          if (ChunkColumn* column = PrepareColumn(i, j, k)) columns.push_back(column);
    RedrawColumnsOn(columns, threads);
  }
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  engine::Log::Info("Delta time: " + engine::ToInvariantString(ms));
}

void WorldCubes::SetCell(int x, int y, int z, int type, int data) {
  if (!initialized || !IsInWorld(x, y, z)) {
    engine::Log::Error(engine::Format("WorldCubes: cell ({0}, {1}, {2}) to change is not in the world", x, y, z));
    return;
  }
  _cubegrid->set(x, y, z, type, data);
  // The cell record has its own copy of the physics, which would go stale if only the grid were
  // written.
  cube(x, y, z)->phys = PhysOf(type);
  if (edited_.x0 > edited_.x1) {
    edited_ = {x, z, x, z};
  } else {
    edited_ = {std::min(edited_.x0, x), std::min(edited_.z0, z), std::max(edited_.x1, x), std::max(edited_.z1, z)};
  }
  const int j = y / blockSizeY;
  // A cell on a border also affects the columns next to it, diagonal ones included. Changing x =
  // 16 queues columns 0 and 1, as 15 >> 4 is 0; changing x = 5 queues only column 0 on that axis.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dz = -1; dz <= 1; ++dz) {
      const int i = (x + dx) >> 4, k = (z + dz) >> 4;
      if (x + dx < 0 || z + dz < 0 || i >= nBlocksX || k >= nBlocksZ) continue;
      const int index = (i * nBlocksY + j) * nBlocksZ + k;
      if (std::find(changed_.begin(), changed_.end(), index) == changed_.end()) changed_.push_back(index);
    }
}

void WorldCubes::RedrawChanged() {
  std::vector<int> columns;
  // The swap empties the queue before any work, so the local list is the exact set redrawn here
  // and can be used to skip those columns below.
  columns.swap(changed_);
  const map::CellBox relit = RelightEdits();
  // Undoes the index packing of SetCell: with nBlocksY 1 and nBlocksZ 4, index 9 is i = 2, j = 0,
  // k = 1.
  for (int index : columns) RedrawColumn(index / (nBlocksY * nBlocksZ), index / nBlocksZ % nBlocksY, index % nBlocksZ);
  if (relit.empty()) return;
  // Other columns keep their faces; only their light samples can read a
  // changed level, and those lie within kSampleReach cells of the column's
  // own cells: column i samples cells 16 i - 3 to 16 i + 18.
  constexpr int kSampleReach = 3;
  // The box's upper ends are excluded, hence the - 1 below. Relit cells 18 and 19 give (18 - 3) >>
  // 4 = 0 and (19 + 3) >> 4 = 1, so column 0 is included because it samples as far as cell 18.
  const int i0 = std::max(0, (relit.x0 - kSampleReach) >> 4);
  const int i1 = std::min(nBlocksX - 1, (relit.x1 - 1 + kSampleReach) >> 4);
  const int k0 = std::max(0, (relit.z0 - kSampleReach) >> 4);
  const int k1 = std::min(nBlocksZ - 1, (relit.z1 - 1 + kSampleReach) >> 4);
  for (int i = i0; i <= i1; ++i)
    for (int j = 0; j < nBlocksY; ++j)
      for (int k = k0; k <= k1; ++k) {
        const int index = (i * nBlocksY + j) * nBlocksZ + k;
        if (std::find(columns.begin(), columns.end(), index) != columns.end()) continue;
        if (ChunkColumn* column = block(i, j, k)) column->RecountLight();
      }
}

// Null covers both an index out of range and a column that has no live scene object, such as one
// without blocks.
ChunkColumn* WorldCubes::block(int i, int j, int k) const {
  if (i < 0 || j < 0 || k < 0 || i >= nBlocksX || j >= nBlocksY || k >= nBlocksZ) return nullptr;
  const Column& slot = blocks_[static_cast<size_t>((i * nBlocksY + j) * nBlocksZ + k)];
  return slot.component ? slot.column : nullptr;
}

engine::SceneObject* WorldCubes::FindObject(int id) const {
  for (const auto& ref : gameItems)
    if (MapItemProps* item = ref.get(); item && item->id == id) return &item->gameObject();
  return nullptr;
}

// Matches the id of the trigger component, which is separate from the item id that FindObject
// compares.
engine::SceneObject* WorldCubes::FindTrigger(int triggerId) const {
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    if (auto* trigger = item->GetComponent<TriggerScript>(); trigger && trigger->id == triggerId)
      return &item->gameObject();
  }
  return nullptr;
}

engine::SceneObject* WorldCubes::FindAAGO(int id) const {
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    if (auto* area = item->GetComponent<ActionAreaScript>(); area && area->id == id) return &item->gameObject();
  }
  return nullptr;
}

std::string WorldCubes::mapPath(const engine::Vector3& position, int p) const {
  // Folds the position into one number: with blockSizeY 64, (16, 0, 32) gives 16 + 32 * 16 * 64 =
  // 32784.
  float n = position.x + position.y * static_cast<float>(blockSizeX) +
            position.z * static_cast<float>(blockSizeX) * static_cast<float>(blockSizeY);
  return engine::Format("{0}{1}/mesh{2}_{3}.asset", MESHPATH, mapname, engine::Mathf::RoundToInt(n), p);
}

void WorldCubes::RepairLostGIS() {
  WorldHolderScript* holder = Vexel::WHS.get();
  if (!holder) return;
  holder->gameItems = ItemsUnderThis();
  for (const auto& ref : holder->gameItems)
    if (MapItemProps* item = ref.get())
      holder->physAreas.set(item->id & 255, (item->id >> 16) & 255, (item->id >> 8) & 255, item->phys);
}

void WorldCubes::Rephys() {
  WorldHolderScript* holder = Vexel::WHS.get();
  if (!holder) return;
  int written = 0;
  for (const auto& ref : holder->gameItems) {
    MapItemProps* item = ref.get();
    // Relies on the order of CubePhys: only values after solid are written.
    if (!item || item->phys <= CubePhys::solid) continue;
    engine::Vector3 p = item->transform().position();
    holder->physAreas.set(engine::Mathf::RoundToInt(p.x), engine::Mathf::RoundToInt(p.y),
                          engine::Mathf::RoundToInt(p.z), item->phys);
    ++written;
    // The write above rounds while this read-back truncates, so 1.6 is written to 2 but read from
    // 1. The clamp keeps the value within int before the cast.
    auto cut = [](float v) { return static_cast<int>(engine::Mathf::Clamp(std::trunc(v), -2.1e9f, 2.1e9f)); };
    if (holder->physAreas.get(cut(p.x), cut(p.y), cut(p.z)) != item->phys) engine::Log::Info("bad");
  }
  engine::Log::Info(engine::Format("{0}", written));
}

}  // namespace vexel
