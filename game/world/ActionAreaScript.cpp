/*
 * Builds and moves the box-shaped areas of a map: doors, lifts and force fields spanned by two
 * corner cells. SetParameters takes values from the map stream or a parameter list, rebuilds the
 * objects through RecreateSamples when shape or material changed, and ends in LayOut;
 * UpdateParameters takes over state alone. Update slides a door's slices towards the end that
 * status names, with coordState 1 for gathered and 0 for spread out. Commands go to the hub and do
 * not change the area itself. Doors share a vertex budget, so slices must be removed through
 * ClearSamples, which gives their part back.
 */
#include "game/world/ActionAreaScript.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/world/BattleWorldView.h"
#include "game/world/CubeGen.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/VexelStream.h"
#include "game/world/WorldCubes.h"

ENGINE_MESSAGES_TABLE(vexel::ActionAreaScript, Command_On, Command_Off, Command_Toggle)

namespace vexel {

using engine::Vector2;
using engine::Vector3;

namespace {

// Face slots up, down, forward, back, right, left: normals and the corner
// table for a box from P to Q, as (x from Q?, y from Q?, z from Q?) per corner.
constexpr std::array<std::array<int, 3>, 6> kNormals = {
    {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}}};
// The corner order fixes the winding: in each row (c1 - c0) x (c2 - c0) points along the slot's
// normal, for up (0,0,1) x (1,0,1) = (0,1,0). Reordering corners can turn a face over and
// misplaces its texture, as uv is given per corner.
constexpr std::array<std::array<std::array<bool, 3>, 4>, 6> kCorners = {{
    {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {{{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
    {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
    {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
}};
// Each face is the triangles (c0, c1, c2) and (c2, c3, c0).
constexpr std::array<int, 6> kFaceCorners = {0, 1, 2, 2, 3, 0};

Vector3 Corner(int slot, int c, const Vector3& p, const Vector3& q) {
  const auto& k = kCorners[static_cast<size_t>(slot)][static_cast<size_t>(c)];
  return {k[0] ? q.x : p.x, k[1] ? q.y : p.y, k[2] ? q.z : p.z};
}

Vector3 Normal(int slot) {
  const auto& n = kNormals[static_cast<size_t>(slot)];
  return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

// Adds six vertices for a face instead of sharing corners, which is why the size checks count
// faces * 6. The index is taken before the push, so it names the vertex about to be added.
void EmitFace(engine::Mesh& m, std::vector<int32_t>& tris, int slot, const Vector3& p, const Vector3& q,
              const std::array<Vector2, 4>& uv) {
  for (int c : kFaceCorners) {
    tris.push_back(static_cast<int32_t>(m.vertices.size()));
    m.vertices.push_back(Corner(slot, c, p, q));
    m.normals.push_back(Normal(slot));
    m.uv.push_back(uv[static_cast<size_t>(c)]);
  }
}

void Finish(engine::Mesh& m, std::vector<int32_t> tris) {
  m.SetTriangles(std::move(tris));
  m.RecalculateBounds();
}

// 300 becomes 44 and -1 becomes 255, so a value outside 0 to 255 does not survive saving.
int32_t Low8(int32_t v) { return v & 0xFF; }

}  // namespace

// Writes fourteen bytes in the order LoadMap reads them, so both must change together, and maps
// already saved depend on that order. coordState is not among them.
void ActionAreaScript::SaveMap(VexelStream& bw) {
  for (int32_t v : {x1, y1, z1, x2, y2, z2, static_cast<int32_t>(type), materialType, status, soundType, prop1, prop2,
                    prop3, id})
    bw.WriteByte(static_cast<uint8_t>(Low8(v)));
}

void ActionAreaScript::LoadMap(VexelStream& br) {
  std::array<int32_t, 14> b{};
  for (auto& v : b) v = br.ReadByte();
  // SetParameters stores prop2 just for a horizontal door, so it is set here for the other types.
  // A loaded door's prop2 then looks unchanged there, and its rebuild depends on corners and
  // material.
  prop1 = b[10];
  prop2 = b[11];
  prop3 = b[12];
  id = b[13];
  SetParameters(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], static_cast<int32_t>(coordState), b[9], b[10],
                b[11], b[12], b[13]);
}

// This list has fifteen values: coordState sits at index 9, so the indices after it are one higher
// than in the map's bytes.
void ActionAreaScript::SetParameters(const MapBattleHub::AAParameters& p) {
  SetParameters(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14]);
}

void ActionAreaScript::SetParameters(int32_t _x1, int32_t _y1, int32_t _z1, int32_t _x2, int32_t _y2, int32_t _z2,
                                     int32_t _type, int32_t _materialType, int32_t _status, int32_t _coordState,
                                     int32_t _soundType, int32_t _prop1, int32_t _prop2, int32_t _prop3,
                                     int32_t _id) {
  // A corner past the world's size in x or z moves to 0; one equal to the size
  // stays (a box may end on the world's edge), and y is used as given.
  if (WorldCubes* world = WorldCubes::Of(*this)) {
    auto inside = [](int32_t v, int32_t size) { return v > size ? 0 : v; };
    _x1 = inside(_x1, world->sizeX);
    _x2 = inside(_x2, world->sizeX);
    _z1 = inside(_z1, world->sizeZ);
    _z2 = inside(_z2, world->sizeZ);
  }
  // Compared after the correction above and before the new corners are stored, which would hide
  // the difference.
  const bool moved = _x1 != x1 || _y1 != y1 || _z1 != z1 || _x2 != x2 || _y2 != y2 || _z2 != z2;
  x1 = _x1, y1 = _y1, z1 = _z1, x2 = _x2, y2 = _y2, z2 = _z2;
  // The travel of a vertical door is its height, whichever corner is given first.
  if (type == AAType::doorVertical) maxHeight = static_cast<float>(std::max(y1, y2) - std::min(y1, y2));
  type = static_cast<AAType>(_type);
  const bool repainted = _materialType != materialType;
  materialType = _materialType;

  // Status 0 plays the child "off" and stops "on"; another status does the reverse and also clears
  // "off". Children with other names are left alone.
  if (type == AAType::lift) {
    for (engine::Transform* child : transform().children()) {
      auto* ps = child->gameObject().GetComponent<engine::ParticleSystem>();
      if (!ps) continue;
      const bool on = child->gameObject().name() == "on";
      const bool off = child->gameObject().name() == "off";
      if (!on && !off) continue;
      if (_status == 0) {
        if (off) ps->Play(); else ps->Stop();
      } else if (off) {
        ps->Clear();
        ps->Stop();
      } else {
        ps->Play();
      }
    }
  }

  prop1 = _prop1;
  status = _status;
  soundType = _soundType;
  coordState = static_cast<float>(_coordState) / 255.0f;
  if (type == AAType::doorHorizontal && _prop2 != prop2) {
    prop2 = _prop2;
    prop3 = _prop3;
    id = _id;
    RecreateSamples();
  } else {
    id = _id;
    prop3 = _prop3;
    if (moved || repainted) RecreateSamples();
  }

  // Comes after the rebuild, because that makes a new slice which has to be hidden again at status
  // 0.
  if (type == AAType::forceField && !AAsamples.empty() && (status == 0 || status == 1))
    if (engine::SceneObject* slice = AAsamples[0].get()) slice->SetActive(status == 1);
  // A rebuild puts the slices at their spread-out places, so a partly open door has to be laid out
  // again.
  LayOut();
}

// Takes over the changing state without a rebuild. Corners, type, material and prop2 in p are
// ignored, so a change of those must go through SetParameters.
void ActionAreaScript::UpdateParameters(const MapBattleHub::AAParameters& p) {
  prop3 = p[13];
  prop1 = p[11];
  status = p[8];
  soundType = p[10];
  coordState = static_cast<float>(p[9]) / 255.0f;
  LayOut();
}

void ActionAreaScript::LayOut() {
  if (type == AAType::doorVertical) UpdateVerticalDoor();
  else if (type == AAType::doorHorizontal) UpdateHorizontalDoor();
}

void ActionAreaScript::Command_On() { SendCommand(1); }
void ActionAreaScript::Command_Off() { SendCommand(0); }
void ActionAreaScript::Command_Toggle() { SendCommand(1 - status); }

// Sends the full parameter list with the new status; the area's own status stays until
// SetParameters or UpdateParameters brings another. coordState goes out times 255 with the
// fraction cut off, so 0.5 is sent as 127. Without a profile or a hub nothing is sent.
void ActionAreaScript::SendCommand(int32_t newStatus) {
  GameParamsScript* profile = Vexel::GPS.get();
  MapBattleHub* hub = BattleWorldView::current ? BattleWorldView::current->hub() : nullptr;
  if (!profile || !hub) return;
  hub->SetAAParameters({x1, y1, z1, x2, y2, z2, static_cast<int32_t>(type), materialType, newStatus,
                        static_cast<int32_t>(coordState * 255.0f), soundType, prop1, prop2, prop3, id},
                       profile->playerId);
}

void ActionAreaScript::Update() {
  if (type != AAType::doorVertical && type != AAType::doorHorizontal) return;
  // Full travel takes (prop1 + 1) / 10 seconds: 0.1 for prop1 0, one second for prop1 9. The max
  // keeps the divisor at 1 or more.
  const float step = engine::Time::deltaTime() * 10.0f / static_cast<float>(std::max(prop1, 0) + 1);
  float target = -1;
  if (status == 0) target = std::max(0.0f, coordState - step);
  else if (status == 1) target = std::min(1.0f, coordState + step);
  if (target == coordState) return;
  coordState = target;
  LayOut();
}

void ActionAreaScript::OnDestroy() { ClearSamples(); }

// Slice 0 is the top one and stays put, so its height anchors the rest. Slice i hangs i below it,
// but no lower than maxHeight * (1 - s). With maxHeight 3 and s 0.5, slices 0 to 3 stand at 0, -1,
// -1.5 and -1.5; at s 1 they are level with the top.
void ActionAreaScript::UpdateVerticalDoor() {
  if (AAsamples.empty() || !AAsamples[0]) return;
  const float s = coordState;
  const float y0 = AAsamples[0]->transform().position().y;
  for (size_t i = 0; i < AAsamples.size(); ++i) {
    engine::SceneObject* slice = AAsamples[i].get();
    if (!slice) continue;
    Vector3 p = slice->transform().position();
    p.y = std::max(y0 - maxHeight * (1 - s), y0 - static_cast<float>(i));
    slice->transform().set_position(p);
  }
}

// Works like the vertical door, along x or z from the edge where slice 0 stands. For prop2 2 and 3
// the coordinates rise and maxHeight is negative, which puts the limit at c0 + length * (1 - s):
// with length 3 and s 0.5 the offsets are 0, 1, 1.5 and 1.5.
void ActionAreaScript::UpdateHorizontalDoor() {
  if (prop2 < 0 || prop2 > 3 || AAsamples.empty() || !AAsamples[0]) return;
  const float s = coordState;
  const bool alongX = prop2 == 0 || prop2 == 2;
  const Vector3 first = AAsamples[0]->transform().position();
  const float c0 = alongX ? first.x : first.z;
  for (size_t i = 0; i < AAsamples.size(); ++i) {
    engine::SceneObject* slice = AAsamples[i].get();
    if (!slice) continue;
    const float fi = static_cast<float>(i), edge = c0 - maxHeight * (1 - s);
    const float c = prop2 <= 1 ? std::max(edge, c0 - fi) : std::min(edge, c0 + fi);
    Vector3 p = slice->transform().position();
    (alongX ? p.x : p.z) = c;
    slice->transform().set_position(p);
  }
}

void ActionAreaScript::ClearSamples() {
  for (auto& ref : AAsamples) {
    engine::SceneObject* slice = ref.get();
    if (!slice) continue;
    if (auto* filter = slice->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh)
      filter->sharedMesh->Clear();
    engine::Object::Destroy(slice);
  }
  AAsamples.clear();
  // Gives back what this area had added; with ownVertices_ zeroed, a second call subtracts
  // nothing.
  sliceVertices_ -= ownVertices_;
  ownVertices_ = 0;
}

// The order of calls matters: a door slice's index in AAsamples is its distance in cells from the
// fixed edge. Returns null without a prefab, which callers check.
engine::SceneObject* ActionAreaScript::MakeSlice(const Vector3& cell) {
  if (!AAsimplePrefab) return nullptr;
  engine::SceneObject* slice = engine::Instantiate(*AAsimplePrefab, cell);
  if (!slice) return nullptr;
  slice->transform().SetParent(&transform(), true);
  AAsamples.emplace_back(slice);
  return slice;
}

// A new mesh, filled, becomes the slice's mesh and (after none, so that the
// shape is rebuilt) its collider's.
void ActionAreaScript::SliceMesh(engine::SceneObject& slice, const Vector3& low, const Vector3& high) {
  auto* filter = slice.GetComponent<engine::MeshFilter>();
  std::shared_ptr<engine::Mesh> mesh = GenerateMesh();
  // Without a filter a null mesh is passed, so an error is logged and nothing is built. A slice
  // refused for its size leaves the new mesh empty and adds 0 to the counts below.
  GenerateAAMesh(filter ? mesh.get() : nullptr, low, high, 0.5f, slice.transform().position());
  if (!filter) return;
  sliceVertices_ += mesh->vertexCount();
  ownVertices_ += mesh->vertexCount();
  filter->sharedMesh = mesh;
  if (auto* collider = slice.GetComponent<engine::MeshCollider>()) {
    collider->set_sharedMesh(nullptr);
    collider->SetMesh(mesh->vertices, mesh->GetTriangles(0));
  }
}

// Corners may come in either order and both belong to the box: x from 2 to 5 gives ex 3 but four
// cells. Cells are centred on whole numbers, so that box reaches from 1.5 to 5.5.
void ActionAreaScript::RecreateSamples() {
  ClearSamples();
  const int minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const int minY = std::min(y1, y2), maxY = std::max(y1, y2);
  const int minZ = std::min(z1, z2), maxZ = std::max(z1, z2);
  const int ex = maxX - minX, ey = maxY - minY, ez = maxZ - minZ;
  auto f = [](int v) { return static_cast<float>(v); };
  const auto& mats = CubeGen::ASS ? CubeGen::ASS->cubesMat : std::vector<std::shared_ptr<engine::Material>>{};

  auto doorSlice = [&](const Vector3& cell, const Vector3& low, const Vector3& high) {
    if (sliceVertices_ >= kSliceVertexBudget) return;  // the map's doors have used up what they may hold
    engine::SceneObject* slice = MakeSlice(cell);
    if (!slice) return;
    if (auto* renderer = slice->GetComponent<engine::Renderer>()) {
      int atlas = 0;
      if (CubeGen::ASS && materialType >= 0 && static_cast<size_t>(materialType) < CubeGen::ASS->blockTypes.size())
        atlas = std::max(0, CubeGen::ASS->blockTypes[static_cast<size_t>(materialType)].atlas);
      if (static_cast<size_t>(atlas) < mats.size()) renderer->set_sharedMaterial(mats[static_cast<size_t>(atlas)]);
    }
    SliceMesh(*slice, low, high);
  };

  switch (type) {
    case AAType::doorVertical:
      for (int i = 0; i <= ey; ++i) {
        const float y = f(maxY - i);
        doorSlice({f(minX), y, f(minZ)}, {f(minX) - 0.5f, y - 0.5f, f(minZ) - 0.5f},
                  {f(maxX) + 0.5f, y + 0.5f, f(maxZ) + 0.5f});
      }
      break;
    case AAType::doorHorizontal: {
      if (prop2 < 0 || prop2 > 3) break;
      const bool alongX = prop2 == 0 || prop2 == 2;
      const int n = alongX ? ex : ez;
      for (int i = 0; i <= n; ++i) {
        Vector3 cell;
        // Slice 0 stands at the edge where the open door gathers: the high x for 0, the high z for
        // 1, the low x for 2 and the low z for 3.
        if (prop2 == 0) cell = {f(maxX - i), f(minY), f(minZ)};
        else if (prop2 == 1) cell = {f(minX), f(minY), f(maxZ - i)};
        else if (prop2 == 2) cell = {f(minX + i), f(minY), f(minZ)};
        else cell = {f(minX), f(minY), f(minZ + i)};
        Vector3 low{f(minX) - 0.5f, f(minY) - 0.5f, f(minZ) - 0.5f};
        Vector3 high{f(maxX) + 0.5f, f(maxY) + 0.5f, f(maxZ) + 0.5f};
        if (alongX) low.x = cell.x - 0.5f, high.x = cell.x + 0.5f;
        else low.z = cell.z - 0.5f, high.z = cell.z + 0.5f;
        doorSlice(cell, low, high);
      }
      maxHeight = prop2 == 0 ? f(ex) : prop2 == 1 ? f(ez) : prop2 == 2 ? -f(ex) : -f(ez);
      break;
    }
    case AAType::lift: {
      const Vector3 centre{f(minX) + f(ex) / 2, f(minY) + f(ey) / 2, f(minZ) + f(ez) / 2};
      const float cells = f(ex + 1) * f(ey + 1) * f(ez + 1);
      for (auto* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->transform().set_position(centre);
        ps->transform().set_localScale({f(ex + 1), f(ey + 1), f(ez + 1)});
        ps->rateOverTime = ps->gameObject().name() == "on" ? 3 * cells : cells;
      }
      auto* volume = gameObject().GetComponent<engine::MeshCollider>();
      if (!volume) volume = &gameObject().AddComponent<engine::MeshCollider>();
      volume->set_convex(true);
      volume->set_isTrigger(true);
      auto mesh = GenerateMesh();
      // The collider sits on the area's own object, but its vertices are relative to the lowest
      // cell, so that object is expected to stand there.
      const Vector3 low{f(minX) - 0.5f, f(minY) - 0.5f, f(minZ) - 0.5f};
      GenerateCubeMesh(mesh.get(), low, {f(maxX) + 0.5f, f(maxY) + 0.5f, f(maxZ) + 0.5f}, 0.5f,
                       {f(minX), f(minY), f(minZ)});
      volume->set_sharedMesh(nullptr);
      volume->SetMesh(mesh->vertices, mesh->GetTriangles(0));
      break;
    }
    case AAType::forceField: {
      engine::SceneObject* slice = MakeSlice({f(minX), f(minY), f(minZ)});
      auto* filter = slice ? slice->GetComponent<engine::MeshFilter>() : nullptr;
      if (!filter) break;
      std::shared_ptr<engine::Mesh> mesh = filter->mesh();
      GenerateCubeMesh(mesh.get(), {f(minX) - 0.5f, f(minY) - 0.5f, f(minZ) - 0.5f},
                       {f(maxX) + 0.5f, f(maxY) + 0.5f, f(maxZ) + 0.5f}, 0.5f, slice->transform().position());
      if (auto* collider = slice->GetComponent<engine::MeshCollider>()) {
        collider->set_sharedMesh(nullptr);
        collider->SetMesh(mesh->vertices, mesh->GetTriangles(0));
      }
      break;
    }
  }
}

std::shared_ptr<engine::Mesh> ActionAreaScript::GenerateMesh() {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->MarkDynamic();
  return mesh;
}

// Builds the outer skin of a box of cells, with one textured face per outer cell side. Vertices
// start at -0.5 around the slice's own position, so the slice must stand at the box's lowest cell;
// the two unnamed parameters have no part in it.
void ActionAreaScript::GenerateAAMesh(engine::Mesh* mesh, const Vector3& pos1, const Vector3& pos2,
                                      float /*uvScaleOffset*/, const Vector3& /*parentPos*/) {
  if (!mesh) {
    engine::Log::Error("no mesh");
    return;
  }
  const int nx = static_cast<int>(pos2.x - pos1.x), ny = static_cast<int>(pos2.y - pos1.y),
            nz = static_cast<int>(pos2.z - pos1.z);
  if (nx <= 0 || ny <= 0 || nz <= 0) return;
  // A slice of 4 x 1 x 1 cells has 8 + 2 + 8 = 18 faces and so 108 vertices. The products are
  // 64-bit, so a large box does not wrap an int before the check.
  const int64_t faces = 2LL * nx * ny + 2LL * ny * nz + 2LL * nx * nz;
  if (faces * 6 > 65535 || sliceVertices_ + faces * 6 > kSliceVertexBudget) {
    engine::Log::Error(engine::Format("ActionArea {0}: a slice of {1} x {2} x {3} cells is too large to build", id,
                                      nx, ny, nz));
    return;
  }

  // The tile of the area's block type; a type with side textures shows its top tile.
  int tile = 0;
  WorldCubes* world = WorldCubes::Of(*this);
  if (CubeGen::ASS && materialType >= 0 && static_cast<size_t>(materialType) < CubeGen::ASS->blockTypes.size()) {
    tile = CubeGen::ASS->blockTypes[static_cast<size_t>(materialType)].itemId;
    if (tile < 0) {
      // A negative itemId is a row number: -3 means row 3 of cubesSidesTex.
      const size_t row = static_cast<size_t>(-static_cast<int64_t>(tile));
      tile = world && row < world->cubesSidesTex.size() ? world->cubesSidesTex[row][0] : 0;
    }
  }
  std::array<Vector2, 4> uv{};
  if (world && tile >= 0 && static_cast<size_t>(tile) < world->cubesTexUV.size())
    uv = world->cubesTexUV[static_cast<size_t>(tile)];

  mesh->Clear();
  std::vector<int32_t> tris;
  mesh->vertices.reserve(static_cast<size_t>(faces) * 6);
  const Vector3 p{-0.5f, -0.5f, -0.5f}, q{0.5f, 0.5f, 0.5f};
  for (int j = 0; j < nx; ++j)
    for (int k = 0; k < ny; ++k)
      for (int l = 0; l < nz; ++l) {
        // Listed in the slot order of kNormals. A side between two cells is skipped, while a
        // single cell gets all six.
        const bool outside[6] = {k == ny - 1, k == 0, l == nz - 1, l == 0, j == nx - 1, j == 0};
        const Vector3 at{static_cast<float>(j), static_cast<float>(k), static_cast<float>(l)};
        for (int slot = 0; slot < 6; ++slot)
          if (outside[slot]) EmitFace(*mesh, tris, slot, p + at, q + at, uv);
      }
  Finish(*mesh, std::move(tris));
}

// Builds one face per side whatever the size, 36 vertices in all, with uv growing with the box so
// that a texture can repeat over it. Subtracting parentPos makes the vertices relative to the
// object that carries the mesh.
void ActionAreaScript::GenerateCubeMesh(engine::Mesh* mesh, const Vector3& pos1, const Vector3& pos2,
                                        float uvScaleOffset, const Vector3& parentPos) {
  if (!mesh) {
    engine::Log::Error("no mesh");
    return;
  }
  // With uvScaleOffset 0.5 the added term is 0 and s is the size in cells, so a side of four cells
  // runs from uv 0 to 4.
  const Vector3 s = pos2 - pos1 + Vector3(1, 1, 1) * (1 - 2 * uvScaleOffset);
  mesh->Clear();
  std::vector<int32_t> tris;
  for (int slot = 0; slot < 6; ++slot) {
    const float u = slot < 4 ? s.x : s.z, v = slot < 2 ? s.z : s.y;
    EmitFace(*mesh, tris, slot, pos1 - parentPos, pos2 - parentPos,
             {Vector2(0, 0), Vector2(0, v), Vector2(u, v), Vector2(u, 0)});
  }
  Finish(*mesh, std::move(tris));
}

}  // namespace vexel
