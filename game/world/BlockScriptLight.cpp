// The chunk component's vertex light: its lighter over the column's meshes,
// with one snapshot of the levels per recount.
#include <algorithm>
#include <array>
#include <chrono>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/app/VexelQuality.h"
#include "game/world/BlockScript.h"
#include "game/world/CellCoords.h"
#include "game/world/WorldCubes.h"

namespace vexel {

using engine::Color32;
using engine::Vector3;

namespace {

// The mesh's own colour array, or a new all-zero one when it has none that fits.
std::vector<Color32>& ColoursOf(engine::Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  if (mesh.colors32.size() != n) {
    // Copied from zeros a block at a time: filling colour by colour is a loop of one store each.
    static constexpr std::array<Color32, 1024> kZeros{};
    std::vector<Color32>& colours = mesh.colors32;
    colours.clear();
    colours.reserve(n);
    while (colours.size() < n)
      colours.insert(colours.end(), kZeros.begin(), kZeros.begin() + std::min(kZeros.size(), n - colours.size()));
  }
  return mesh.colors32;
}

}  // namespace

Color32 BlockScript::calcColor(const Vector3& pos, const Vector3& normal) {
  _lighter.Set(WCS.get(), _ql, nowSun);
  return _lighter.Flat(pos, normal);
}

const std::array<Color32, 4>& BlockScript::calcColors(const Vector3& pos, const Vector3& normal) {
  _lighter.Set(WCS.get(), _ql, nowSun);
  _colors = _lighter.Smooth(pos, normal);
  return _colors;
}

void BlockScript::LightSolid(engine::Mesh& mesh, const Vector3& origin) {
  _lighter.LightSolid(mesh.vertices, mesh.normals, mesh.GetTriangles(0), origin, ColoursOf(mesh));
}

void BlockScript::LightTransparent(engine::Mesh& mesh, const Vector3& origin) {
  _lighter.LightTransparent(mesh.vertices, mesh.normals, static_cast<size_t>(std::max(numTransVerts, 0)), origin,
                            ColoursOf(mesh));
}

void BlockScript::LightWater(engine::Mesh& mesh, const Vector3& origin) {
  _lighter.LightWater(mesh.vertices, mesh.normals, static_cast<size_t>(std::max(numWaterVerts, 0)), origin,
                      ColoursOf(mesh));
}

int BlockScript::Quality() { return VexelQuality::cachedLevel; }

engine::Color BlockScript::SunOf(const WorldCubes& w) {
  return engine::Color((1 - w.sunInt) * w.moonR + w.sunInt * w.sunR, (1 - w.sunInt) * w.moonG + w.sunInt * w.sunG,
                       (1 - w.sunInt) * w.moonB + w.sunInt * w.sunB, 1);
}

void BlockScript::RecountLight() { Relight(nullptr); }

void BlockScript::RecountLight(ColumnGeometry& built) { Relight(&built); }

bool BlockScript::TakeLight(BuiltLight& light, engine::Mesh& mesh, bool solid) const {
  if (!light.handed || light.colours.empty()) return false;
  // The solid walk reads the index list up to its zeroed tail: the same
  // colours whenever both lists reach past what it relied on.
  if (solid && (light.reach >= light.walked || light.reach >= mesh.GetTriangles(0).size())) return false;
  // Past the lit vertices the colours are zeros, as a mesh's new colours start.
  mesh.colors32 = std::move(light.colours);
  mesh.colors32.resize(mesh.vertices.size());
  return true;
}

void BlockScript::Relight(ColumnGeometry* built) {
  auto began = std::chrono::steady_clock::now();
  _ql = Quality();
  const WorldCubes* w = WCS.get();
  if (!w || !w->initialized) return;
  nowSun = SunOf(*w);
  if (built && (built->lightQuality != _ql || built->lightSun.r != nowSun.r || built->lightSun.g != nowSun.g ||
                built->lightSun.b != nowSun.b))
    built = nullptr;  // lit for another quality or sun
  const Vector3 origin = Position();
  // One copy of the levels the column's faces read, taken when a mesh is lit here.
  bool snapshot = false;
  auto prepare = [&] {
    if (snapshot) return;
    snapshot = true;
    _lighter.Set(w, _ql, nowSun);
    _lighter.Snapshot(LitBox(*w, startCube, endCube, litRows_));
  };
  for (size_t slot = 0; slot < meshFiltersSolid.size(); ++slot) {
    engine::MeshFilter* filter = meshFiltersSolid[slot].get();
    if (!filter || !filter->sharedMesh) continue;
    BuiltLight* light = nullptr;
    if (built)
      for (size_t i = 0; i < kSolidAtlases.size(); ++i)
        if (static_cast<size_t>(kSolidAtlases[i]) == slot) light = &built->solidLight[i];
    if (light && TakeLight(*light, *filter->sharedMesh, true)) continue;
    prepare();
    engine::Mesh& mesh = *filter->sharedMesh;
    const map::GeometryGenerator::Faces& faces = solidFaces_[slot];
    const MeshCounts& counts = written_[slot];
    if (faces.verts != counts.vertices || faces.indexes != counts.indices ||
        !_lighter.LightFaces(faces.entries, faces.verts, faces.indexes, faces.whole, faces.origin, mesh.vertices,
                             mesh.normals, mesh.GetTriangles(0), origin, ColoursOf(mesh)))
      LightSolid(mesh, origin);
  }
  if (numTransVerts != 0)
    if (engine::MeshFilter* filter = meshFilterTrans.get(); filter && filter->sharedMesh)
      if (!built || !TakeLight(built->transLight, *filter->sharedMesh, false)) {
        prepare();
        LightTransparent(*filter->sharedMesh, origin);
      }
  if (numWaterVerts != 0)
    if (engine::MeshFilter* filter = meshFilterWater.get(); filter && filter->sharedMesh) {
      if (built && built->waterLight.handed) {
        // Lit faces first; the rest of a kept colour array stays as it was.
        std::vector<Color32>& colours = ColoursOf(*filter->sharedMesh);
        const auto& lit = built->waterLight.colours;
        std::copy(lit.begin(), lit.begin() + static_cast<ptrdiff_t>(std::min(lit.size(), colours.size())),
                  colours.begin());
      } else {
        prepare();
        LightWater(*filter->sharedMesh, origin);
      }
    }
  _lighter.Release();
  // The colours were written in place: the drawing uploads these meshes again.
  for (auto& filter : meshFiltersSolid)
    if (filter && filter->sharedMesh) filter->sharedMesh->MarkModified();
  for (engine::MeshFilter* filter : {meshFilterTrans.get(), meshFilterWater.get()})
    if (filter && filter->sharedMesh) filter->sharedMesh->MarkModified();
  timings.lightSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

}  // namespace vexel
