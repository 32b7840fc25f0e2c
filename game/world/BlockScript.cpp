/*
 * Turns a box of block cells into child objects with meshes: solid ones per texture atlas, one
 * transparent, one water and one lava, with colliders where the templates carry them. SetBlock
 * names the world and the box. Refresh then either counts and builds everything on the spot, or
 * installs a ColumnGeometry that BuildGeometry filled earlier from the values Job() took. Both
 * ways run through the same per-mesh steps, which record in written_ how much of each mesh is in
 * use and in litRows_ which rows it spans.
 */
#include "game/world/BlockScript.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <span>

#include "engine/base/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/world/CellCoords.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/WorldCubes.h"

namespace vexel {

using engine::Vector3;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point began) { return std::chrono::duration<double>(Clock::now() - began).count(); }

}  // namespace

// One set of totals for all columns, added to without a lock. The Refresh steps write it;
// BuildGeometry does not, so a pass running elsewhere leaves it alone.
BlockScript::Timings BlockScript::timings;

// Start (16, 0, 32) with size (16, 64, 16) gives the corners (16, 0, 32) and (32, 64, 48).
void BlockScript::SetBlock(WorldCubes& world, engine::Vector3Int start, engine::Vector3Int size) {
  WCS = &world;
  Vector3 from = start;
  SetBlock(from, from + Vector3(size));
}

// Takes the corners in either order and sorts them per axis. WCS is left as it was, so the world
// has to be named by the other overload or beforehand.
void BlockScript::SetBlock(const Vector3& _startCube, const Vector3& _endCube) {
  startCube = Vector3::Min(_startCube, _endCube);
  endCube = Vector3::Max(_startCube, _endCube);
  Init();
}

void BlockScript::Init() { isInitialized = true; }

// Null without a world or without its assets. The pointer is borrowed from the world, so use it at
// once and don't keep it.
const CubeGenAssets* BlockScript::Assets() const {
  const WorldCubes* w = WCS.get();
  return w ? w->assets().get() : nullptr;
}

// Null for an atlas with no material; MakeMeshObj then leaves the template's own material on the
// renderer.
std::shared_ptr<engine::Material> BlockScript::AtlasMaterial(int atlas) const {
  const CubeGenAssets* assets = Assets();
  if (!assets || atlas < 0 || static_cast<size_t>(atlas) >= assets->cubesMat.size()) return nullptr;
  return assets->cubesMat[static_cast<size_t>(atlas)];
}

Vector3 BlockScript::Position() const { return transform().position(); }

void BlockScript::PrepareGenerator() {
  _geometryGenerator.SetWorld(WCS.get());
  _geometryGenerator.SetBlock(Position(), startCube, endCube);
}

BlockScript::MeshCounts BlockScript::writtenTotal() const {
  MeshCounts total;
  for (const MeshCounts& c : written_) {
    total.vertices += c.vertices;
    total.indices += c.indices;
  }
  return total;
}

void BlockScript::RefreshMeshes() { Refresh(nullptr); }

void BlockScript::RefreshMeshes(ColumnGeometry& built) { Refresh(&built); }

// lo > hi means no rows yet, so the first span replaces both ends and later ones widen them. A
// span from 20.5 to 23.5 covers rows 20 to 24.
void BlockScript::Rows::Add(float from, float to) {
  if (!std::isfinite(from) || !std::isfinite(to)) {
    // Half the integer range leaves room for LitBox to take 3 from lo and add 4 to hi without
    // overflow.
    lo = std::numeric_limits<int>::min() / 2;  // unknown: every row
    hi = std::numeric_limits<int>::max() / 2;
    return;
  }
  const int a = map::Cut(std::floor(from)), b = map::Cut(std::ceil(to));
  if (lo > hi) {
    lo = a;
    hi = b;
    return;
  }
  lo = std::min(lo, a);
  hi = std::max(hi, b);
}

// The generator's bounds are relative to the column; originY moves them to world rows. A generator
// that has no bounds to give adds nothing.
void BlockScript::Rows::Add(const map::GeometryGenerator& gen, float originY) {
  Vector3 lo, hi;
  if (gen.WrittenBounds(lo, hi)) Add(lo.y + originY, hi.y + originY);
}

// The cells the lighter has to know: the column's box cut to the world, then cut in height to the
// rows the faces span. Rows 20 to 24 give y0 no lower than 17 and y1 no higher than 28. Without
// rows the full height stays.
map::CellBox BlockScript::LitBox(const WorldCubes& world, const Vector3& start, const Vector3& end,
                                 const Rows& rows) {
  map::CellBox box = map::CellBox::In(start, end, world.sizeX, world.sizeY, world.sizeZ);
  if (rows.lo > rows.hi) return box;
  // A face's samples lie within two and a half cells of its vertices.
  box.y0 = std::max(box.y0, rows.lo - 3);
  box.y1 = std::min(box.y1, rows.hi + 4);
  return box;
}

// Copies what BuildGeometry needs out of the column, so the pass need not read the column itself.
// Without a sized world the job carries a null world, and BuildGeometry stops before water and
// light.
BlockScript::GeometryJob BlockScript::Job() const {
  const WorldCubes* world = WCS.get();
  if (!world || !world->initialized) return {Position(), startCube, endCube, nullptr, 0, {}};
  return {Position(), startCube, endCube, world, Quality(), SunOf(*world), world->maxWaterLevel, HasColliders()};
}

// Tells whether collision trees are worth preparing. The first live solid mesh answers for the
// whole column, and the transparent one is asked when there is no solid mesh.
bool BlockScript::HasColliders() const {
  auto carries = [](const engine::Ref<engine::MeshFilter>& f) {
    return f->GetComponent<engine::MeshCollider>() != nullptr;
  };
  for (const auto& f : meshFiltersSolid)
    if (f) return carries(f);
  if (meshFilterTrans) return carries(meshFilterTrans);
  return true;  // no mesh object yet: the template decides, so prepare them
}

// Finds the floor material of the block at a contact. Point and normal are brought into the
// collider's space, and adding startCube turns the point into cell coordinates. With no column,
// world or floor list, or no solid or transparent block at the contact, the collider's own
// material is the answer.
std::shared_ptr<engine::PhysicMaterial> BlockScript::FloorUnder(const engine::Collider& collider, const Vector3& point,
                                                                const Vector3& normal) {
  const BlockScript* column = collider.gameObject().GetComponentInParent<BlockScript>();
  const WorldCubes* world = column ? column->WCS.get() : nullptr;
  const CubeGenAssets* assets = column ? column->Assets() : nullptr;
  if (!world || !assets || assets->floorMaterials.empty()) return collider.sharedMaterial();
  const engine::Transform& at = collider.transform();
  const Vector3 local = at.InverseTransformPoint(point) + column->startCube;
  // A step of 0.05 to either side of the face picks the cell. Cells are centred on whole numbers:
  // on the top of block y = 3, at 3.5 with the normal up, the first try is 3.45, which rounds to
  // cell 3, and the second is 3.55, cell 4.
  const Vector3 into = at.InverseTransformDirection(normal).normalized() * 0.05f;
  // The block is on whichever side of the face is solid or glass.
  for (const Vector3& p : {local - into, local + into}) {
    // A point far outside (or not a number) is in no block.
    if (!(std::abs(p.x) < 1e6f && std::abs(p.y) < 1e6f && std::abs(p.z) < 1e6f)) continue;
    const int x = static_cast<int>(std::floor(p.x + 0.5f)), y = static_cast<int>(std::floor(p.y + 0.5f)),
              z = static_cast<int>(std::floor(p.z + 0.5f));
    if (!world->IsInWorld(x, y, z)) continue;
    const int type = world->cubeTypes.get(x, y, z);
    const CubeDrawTypes draw = world->DrawType(type);
    if (draw != CubeDrawTypes::solid && draw != CubeDrawTypes::transparent) continue;
    const auto& floors = assets->floorMaterials;
    // A block type beyond the list gives null here, not the collider's material: the block was
    // found, it just has no entry.
    return type >= 0 && static_cast<size_t>(type) < floors.size() ? floors[static_cast<size_t>(type)] : nullptr;
  }
  return collider.sharedMaterial();
}

// Any thread: the written part of a pass as collision triangles, prepared.
static std::shared_ptr<engine::CollisionMesh> Collision(const map::GeometryGenerator::Built& b) {
  // Null for an empty or inconsistent pass, and also when Prepare fails. RefreshCollider then
  // prepares the tree itself.
  if (b.verts <= 0 || b.indexes <= 0 || static_cast<size_t>(b.verts) > b.vertices.size() ||
      static_cast<size_t>(b.indexes) > b.triangles.size())
    return nullptr;
  // The view is given no owner and points into b's own arrays, which HandOver later moves into the
  // mesh. After that, use its prepared tree and its sizes, but don't read vertices through it.
  auto mesh = engine::CollisionMesh::View({}, std::span(b.vertices.data(), static_cast<size_t>(b.verts)),
                                          std::span(b.triangles.data(), static_cast<size_t>(b.indexes)));
  if (!mesh->Prepare("chunk")) return nullptr;
  return mesh;
}

// Does the heavy part of a refresh using its arguments alone, with no member of the column. The
// generator and lighter are changed along the way, so each pass running at the same time needs its
// own pair.
void BlockScript::BuildGeometry(map::GeometryGenerator& gen, ChunkLighter& lighter,
                                const map::GeometryGenerator::Source& source, const GeometryJob& job,
                                ColumnGeometry& out) {
  gen.SetSource(source);
  gen.SetBlock(job.position, job.startCube, job.endCube);
  // The difference between the counts before and after collect() is this column's share, whatever
  // the generator held from an earlier column. Refresh adds it to the column's own generator in
  // place of calling collect().
  const auto before = gen.numAtlasBlocks;
  gen.collect();
  for (size_t a = 0; a < out.atlasBlocks.size(); ++a) out.atlasBlocks[a] = gen.numAtlasBlocks[a] - before[a];
  for (size_t i = 0; i < kSolidAtlases.size(); ++i) {
    // The counting pass for an atlas comes right before its BuildOut, and the collision tree after
    // it, since the tree is built over the finished arrays.
    gen.collect(CubeDrawTypes::solid, kSolidAtlases[i]);
    gen.BuildOut(false, kSolidAtlases[i], out.solid[i]);
    if (job.colliders) out.solidCollision[i] = Collision(out.solid[i]);
  }
  gen.collect(CubeDrawTypes::transparent, kTransparentAtlas);
  gen.BuildOut(false, kTransparentAtlas, out.trans);
  if (job.colliders) out.transCollision = Collision(out.trans);
  gen.collect(CubeDrawTypes::lava, kLavaAtlas);
  gen.BuildOut(true, kLavaAtlas, out.lava);
  // Water and light need the world; without one, out keeps just the solid, transparent and lava
  // geometry.
  if (!job.world) return;
  BuildWater(source, job.maxWaterLevel, job.startCube, job.endCube, job.position, out.water);
  out.lightQuality = job.quality;
  out.lightSun = job.sun;
  Rows& rows = out.litRows;
  auto addRows = [&](const map::GeometryGenerator::Built& b) {
    if (b.boundsExact && b.verts > 0) rows.Add(b.lo.y + job.position.y, b.hi.y + job.position.y);
  };
  for (const auto& b : out.solid) addRows(b);
  addRows(out.trans);
  if (out.water.count != 0) rows.Add(out.water.lowest + job.position.y, out.water.highest + job.position.y);
  lighter.Set(job.world, job.quality, job.sun);
  // The snapshot comes after solid, transparent and water geometry have added their rows, because
  // its box is cut to them. The lighting calls below work between this and Release.
  lighter.Snapshot(LitBox(*job.world, job.startCube, job.endCube, rows));
  for (size_t i = 0; i < kSolidAtlases.size(); ++i) {
    const map::GeometryGenerator::Built& b = out.solid[i];
    if (b.verts == 0) continue;
    BuiltLight& light = out.solidLight[i];
    // Sized to the whole vertex array, not just the written part, so that colours and vertices
    // match one to one.
    light.colours.assign(b.vertices.size(), engine::Color32());
    const map::GeometryGenerator::Faces& f = b.faces;
    // LightFaces works from the face records the generator left in b.faces. When it declines,
    // LightSolid lights the same mesh from its triangles, and reach is filled either way.
    if (!lighter.LightFaces(f.entries, f.verts, f.indexes, f.whole, f.origin, b.vertices, b.normals, b.triangles,
                            job.position, light.colours, &light.reach))
      light.reach = lighter.LightSolid(b.vertices, b.normals, b.triangles, job.position, light.colours);
    light.walked = b.triangles.size();
  }
  if (out.trans.verts != 0) {
    const map::GeometryGenerator::Built& b = out.trans;
    out.transLight.colours.assign(b.vertices.size(), engine::Color32());
    lighter.LightTransparent(b.vertices, b.normals, static_cast<size_t>(b.verts), job.position,
                             out.transLight.colours);
  }
  if (out.water.count != 0) {
    // The water mesh's normals are all zero.
    const size_t n = static_cast<size_t>(out.water.count);
    const std::vector<Vector3> normals(n);
    out.waterLight.colours.assign(n, engine::Color32());
    lighter.LightWater(out.water.vertices, normals, n, job.position, out.waterLight.colours);
  }
  lighter.Release();
}

// With built null everything is counted and meshed here; otherwise the finished arrays are moved
// into the meshes and built is left used up. Atlas block counts must be in place before the solid
// and transparent steps, which skip an atlas without blocks.
void BlockScript::Refresh(ColumnGeometry* built) {
  WorldCubes* world = WCS.get();
  if (!world || !world->initialized) {
    // Meshing some other world (or none) would draw the wrong cells.
    engine::Log::Error("BlockScript: no sized world to mesh; SetBlock names it");
    return;
  }
  const double collidersBefore = timings.colliderSeconds;
  auto began = Clock::now();
  PrepareGenerator();
  litRows_ = {};
  if (built) {
    for (size_t a = 0; a < built->atlasBlocks.size(); ++a) _geometryGenerator.numAtlasBlocks[a] += built->atlasBlocks[a];
  } else {
    _geometryGenerator.collect();
  }
  RefreshSolidMesh(built);
  RefreshTransparentSolidMesh(built);
  auto waterBegan = Clock::now();
  if (built && built->water.built) {
    RefreshWaterMesh(&built->water);
    // The prepared colours count as handed over only if the water mesh has exactly as many
    // vertices as there are colours.
    built->waterLight.handed = numWaterVerts == static_cast<int>(built->waterLight.colours.size());
  } else {
    RefreshWaterMesh();
  }
  auto waterEnded = Clock::now();
  RefreshLavaMesh(built);
  const double water = std::chrono::duration<double>(waterEnded - waterBegan).count();
  timings.waterSeconds += water;
  // Water and collider time have their own totals and are taken out here: 10 ms in all with 2 ms
  // of water and 3 ms of colliders adds 5 ms.
  timings.meshSeconds += SecondsSince(began) - water - (timings.colliderSeconds - collidersBefore);
}

// Makes a child from a template, or logs and returns null when the template or its mesh filter is
// missing. A child without a filter is destroyed again, so none is left behind unused.
engine::SceneObject* BlockScript::MakeMeshObj(const std::shared_ptr<engine::Template>& prefab,
                                              const std::shared_ptr<engine::Material>& material, const char* what) {
  if (!prefab) {
    engine::Log::Error(std::string("BlockScript: the chunk template has no ") + what + " mesh template");
    return nullptr;
  }
  engine::SceneObject* made = engine::Instantiate(*prefab, Vector3::zero, engine::Quaternion::identity, &transform());
  auto* filter = made ? made->GetComponent<engine::MeshFilter>() : nullptr;
  if (!filter) {
    engine::Log::Error(std::string("BlockScript: the ") + what + " mesh template has no mesh filter");
    if (made) engine::Object::Destroy(made);
    return nullptr;
  }
  // Zeroing the local pose puts the child on the column's origin wherever the column stands; the
  // vertices are relative to that origin.
  made->transform().set_localPosition(Vector3::zero);
  made->transform().set_localRotation(engine::Quaternion::identity);
  if (material)
    if (auto* renderer = made->GetComponent<engine::Renderer>()) renderer->set_sharedMaterial(material);
  // Each child gets a mesh of its own, so filling it cannot change one that came with the
  // template.
  filter->sharedMesh = std::make_shared<engine::Mesh>(what);
  filter->sharedMesh->MarkDynamic();
  return made;
}

engine::SceneObject* BlockScript::CreateMeshObjIfNeed(int size, int /*trisize*/) {
  if (size == 0) return nullptr;
  return MakeMeshObj(solidMeshObjPrefab, nullptr, "solid");
}

// Makes the object on first need, so a slot with nothing to draw stays empty. An existing
// 100-vertex mesh is cleared for a size of 100 or 120 but keeps its arrays for 60; the written
// count, not the array length, then says what is real.
void BlockScript::PrepareMeshObj(engine::Ref<engine::MeshFilter>& slot, int size,
                                 const std::shared_ptr<engine::Template>& prefab,
                                 const std::shared_ptr<engine::Material>& material, const char* what) {
  if (size == 0) return;
  if (engine::MeshFilter* filter = slot.get()) {
    if (filter->sharedMesh && size >= filter->sharedMesh->vertexCount()) filter->sharedMesh->Clear();
    return;
  }
  if (engine::SceneObject* made = MakeMeshObj(prefab, material, what)) slot = made->GetComponent<engine::MeshFilter>();
}

void BlockScript::RecreateSolidMeshObjIfNeed(int size, int /*trisize*/, int atlas) {
  if (atlas < 0 || atlas >= map::GeometryGenerator::kAtlasCount) return;
  PrepareMeshObj(meshFiltersSolid[static_cast<size_t>(atlas)], size, solidMeshObjPrefab, AtlasMaterial(atlas), "solid");
}

void BlockScript::RecreateTransMeshObjIfNeed(int size, int /*trisize*/) {
  PrepareMeshObj(meshFilterTrans, size, transSolidMeshObjPrefab, AtlasMaterial(kTransparentAtlas), "transparent");
}

// Fills the mesh from a finished pass or by building now. Either way the generator's counters hold
// the result afterwards, and numTriangles is stored as the number of indices. A pass handed in is
// moved from.
void BlockScript::BuildInto(engine::MeshFilter& filter, int atlas, MeshCounts& counts,
                            map::GeometryGenerator::Built* built) {
  if (!filter.sharedMesh) filter.sharedMesh = std::make_shared<engine::Mesh>();
  if (built)
    _geometryGenerator.HandOver(*filter.sharedMesh, std::move(*built));
  else
    _geometryGenerator.RefreshMesh(filter.sharedMesh.get(), atlas == kLavaAtlas, atlas);
  counts = {_geometryGenerator.numVerts, _geometryGenerator.numTriangles};
}

// Call this before changing a mesh: the collider's shape reads the mesh's arrays in place, and
// rewriting or freeing them under it would leave it pointing at old memory.
void BlockScript::DetachCollider(engine::MeshFilter* filter) {
  auto* collider = filter ? filter->GetComponent<engine::MeshCollider>() : nullptr;
  if (!collider || !collider->sharedMesh()) return;
  auto began = Clock::now();
  collider->set_sharedMesh(nullptr);
  timings.colliderSeconds += SecondsSince(began);
}

// Puts the new shape on after the mesh is filled. When nothing was written, or the counts exceed
// the arrays, the collider stays without a shape.
void BlockScript::RefreshCollider(engine::MeshFilter& filter, const MeshCounts& counts,
                                  const std::shared_ptr<engine::CollisionMesh>& prepared) {
  auto* collider = filter.GetComponent<engine::MeshCollider>();
  if (!collider) return;
  auto began = Clock::now();
  DetachCollider(&filter);
  // Only the written part goes in, read in place from the mesh: the zeroed
  // tail is nothing but empty triangles.
  const engine::Mesh& mesh = *filter.sharedMesh;
  const auto& indices = mesh.GetTriangles(0);
  if (counts.indices > 0 && static_cast<size_t>(counts.vertices) <= mesh.vertices.size() &&
      static_cast<size_t>(counts.indices) <= indices.size()) {
    auto shape = engine::CollisionMesh::View(filter.sharedMesh,
                                             std::span(mesh.vertices.data(), static_cast<size_t>(counts.vertices)),
                                             std::span(indices.data(), static_cast<size_t>(counts.indices)));
    // The tree built beside the pass serves when it was built over these very triangles.
    if (prepared && prepared->prepared && prepared->Vertices().size() == shape->Vertices().size() &&
        prepared->Triangles().size() == shape->Triangles().size())
      shape->prepared = prepared->prepared;
    else
      shape->Prepare(collider->name());
    collider->set_sharedMesh(std::move(shape));
  }
  timings.colliderSeconds += SecondsSince(began);
}

// The counting pass of a mesh here, or the one `built` had.
static int Counted(map::GeometryGenerator& gen, const map::GeometryGenerator::Built* built, CubeDrawTypes draw,
                   int atlas) {
  if (built) return built->countedVerts;
  gen.collect(draw, atlas);
  return gen.numVerts;
}

void BlockScript::RefreshSolidMesh(ColumnGeometry* built) {
  auto& gen = _geometryGenerator;
  for (size_t i = 0; i < kSolidAtlases.size(); ++i) {
    const int atlas = kSolidAtlases[i];
    if (gen.numAtlasBlocks[static_cast<size_t>(atlas)] <= 0) continue;
    PrepareGenerator();
    // built is indexed by position in kSolidAtlases, while the filters, written counts and face
    // records are indexed by the atlas number itself. Keep i and atlas apart.
    map::GeometryGenerator::Built* pass = built ? &built->solid[i] : nullptr;
    DetachCollider(meshFiltersSolid[static_cast<size_t>(atlas)].get());
    RecreateSolidMeshObjIfNeed(Counted(gen, pass, CubeDrawTypes::solid, atlas), 0, atlas);
    engine::MeshFilter* filter = meshFiltersSolid[static_cast<size_t>(atlas)].get();
    if (!filter) continue;
    MeshCounts& counts = written_[static_cast<size_t>(atlas)];
    BuildInto(*filter, atlas, counts, pass);
    // Swapping keeps this mesh's face records without copying them. It has to happen before the
    // next atlas is built with the same generator.
    std::swap(solidFaces_[static_cast<size_t>(atlas)], gen.MeshFaces);
    litRows_.Add(gen, Position().y);
    if (built) built->solidLight[i].handed = true;
    RefreshCollider(*filter, counts, built ? built->solidCollision[i] : nullptr);
  }
}

// The same order as for a solid mesh: detach the collider, prepare the object, fill it, record its
// rows and then attach the new shape. The counts go to their own slot, and numTransVerts repeats
// the vertex count.
void BlockScript::RefreshTransparentSolidMesh(ColumnGeometry* built) {
  auto& gen = _geometryGenerator;
  if (gen.numAtlasBlocks[kTransparentAtlas] < 1) return;
  PrepareGenerator();
  map::GeometryGenerator::Built* pass = built ? &built->trans : nullptr;
  DetachCollider(meshFilterTrans.get());
  RecreateTransMeshObjIfNeed(Counted(gen, pass, CubeDrawTypes::transparent, kTransparentAtlas), 0);
  engine::MeshFilter* filter = meshFilterTrans.get();
  if (!filter) return;
  MeshCounts& counts = written_[kTransSlot];
  BuildInto(*filter, kTransparentAtlas, counts, pass);
  litRows_.Add(gen, Position().y);
  if (built) built->transLight.handed = true;
  numTransVerts = counts.vertices;
  RefreshCollider(*filter, counts, built ? built->transCollision : nullptr);
}

// Runs without looking at atlas block counts. An existing lava mesh is cleared each time, so lava
// that is gone leaves an empty mesh, and with no lava and no object none is made. It starts from
// the solid template, so name and material are set here, and no collision shape is given to it.
void BlockScript::RefreshLavaMesh(ColumnGeometry* built) {
  auto& gen = _geometryGenerator;
  PrepareGenerator();
  map::GeometryGenerator::Built* pass = built ? &built->lava : nullptr;
  const int counted = Counted(gen, pass, CubeDrawTypes::lava, kLavaAtlas);
  if (!lavaMeshFilter) {
    engine::SceneObject* made = CreateMeshObjIfNeed(counted, 0);
    lavaMeshFilter = made ? made->GetComponent<engine::MeshFilter>() : nullptr;
  } else if (lavaMeshFilter->sharedMesh) {
    lavaMeshFilter->sharedMesh->Clear();
  }
  engine::MeshFilter* filter = lavaMeshFilter.get();
  if (!filter) return;
  filter->gameObject().set_name("lava");
  BuildInto(*filter, kLavaAtlas, written_[kLavaSlot], pass);
  // Lava keeps no vertex colours, so whatever the build put there is dropped.
  filter->sharedMesh->colors32.clear();
  if (auto* renderer = filter->GetComponent<engine::Renderer>()) {
    renderer->set_sharedMaterial(Assets() ? Assets()->lavaMat : nullptr);
    // The tint goes on this renderer's own copy; the shared lava material stays as made.
    if (renderer->sharedMaterial()) renderer->material()->color = engine::Color(1, 0, 0, 1);
  }
}

// Releases each mesh, destroys its object and empties the slot. Because the slots end up empty, a
// second call does nothing more, which matters when DestroyBlock has run before OnDestroy. Face
// records and counts go too, as they describe meshes that no longer exist.
void BlockScript::DestroyMeshes() {
  auto drop = [](engine::Ref<engine::MeshFilter>& slot) {
    if (engine::MeshFilter* filter = slot.get()) {
      filter->sharedMesh.reset();
      engine::Object::Destroy(&filter->gameObject());
    }
    slot = nullptr;
  };
  for (auto& slot : meshFiltersSolid) drop(slot);
  solidFaces_ = {};
  drop(meshFilterTrans);
  drop(meshFilterWater);
  drop(lavaMeshFilter);
  written_ = {};
  numTransVerts = numWaterVerts = 0;
}

void BlockScript::DestroyBlock() {
  DestroyMeshes();
  engine::Object::Destroy(&gameObject());
}

void BlockScript::OnDestroy() { DestroyMeshes(); }

}  // namespace vexel
