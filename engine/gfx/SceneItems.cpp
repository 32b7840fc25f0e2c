/*
 * Turns the active objects of the world into a flat list of draw items for one camera.
 * CollectItems walks the objects and sends renderers, outlines and particle systems down separate
 * paths, which all end in the same visibility test against the View. Meshes become items that
 * point at buffers held by GpuCache, while lines, trails, sprites and particles append vertices to
 * one shared stream and become items naming a range of it. LookOf derives the drawing state of
 * both kinds from the material. The item order is that of the walk; nothing is sorted here.
 */
#include "engine/gfx/SceneItems.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/EffectGeometry.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine::gfx {

namespace {

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A row of the matrix as a vector, the form in which the View constructor combines clip
// coordinates into planes.
Vector4 Row(const Matrix4x4& m, int r) { return {m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; }

// Distance from the point to the nearest point of the box, 0 inside it. On each axis only the side
// the point lies beyond counts: for a box from 2 to 5 and a point at 7, max(2 - 7, 0, 7 - 5) gives
// 2.
float DistanceTo(const Bounds& b, const Vector3& p) {
  const Vector3 lo = b.min(), hi = b.max();
  const Vector3 d{std::max({lo.x - p.x, 0.0f, p.x - hi.x}), std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
                  std::max({lo.z - p.z, 0.0f, p.z - hi.z})};
  return d.magnitude();
}

// Whether the camera draws what is on `layer` with these bounds; counts what it leaves out.
bool Visible(const View& view, int layer, const Bounds& bounds, FrameStats& stats) {
  const Camera& camera = *view.camera;
  bool seen = camera.CullsLayer(layer) && view.Sees(bounds);
  // A layer's distance of 0 or less sets no limit. The distance goes to the box's nearest point,
  // not its centre, so a large object stays while any part of its box is within reach. `layer`
  // indexes the array directly and must be within it.
  if (seen) {
    const float far = camera.layerCullDistances[static_cast<size_t>(layer)];
    if (far > 0 && DistanceTo(bounds, view.position) > far) seen = false;
  }
  if (!seen) ++stats.culled;
  return seen;
}

// One item per sub-mesh that has a material (a renderer without any draws in white).
void AddMesh(const View& view, const Renderer& renderer, const Mesh& mesh, const Matrix4x4& model, GpuCache& cache,
             std::vector<DrawItem>& items, FrameStats& stats) {
  if (mesh.vertexCount() == 0) return;
  const Bounds bounds = WorldBounds(mesh.bounds(), model);
  if (!Visible(view, renderer.gameObject().layer(), bounds, stats)) return;
  // Asked for only after the visibility test, so a mesh out of view is neither uploaded nor marked
  // as used. The items keep a pointer to this entry and must be drawn before EndFrame can erase
  // it.
  const GpuMesh& gpu = cache.Mesh(mesh);
  const auto& materials = renderer.sharedMaterials();
  const float distance = Vector3::Distance(bounds.center, view.position);
  // Sub-meshes pair with materials by number: three sub-meshes with two materials give two items,
  // and with no materials the first sub-mesh alone is drawn. The loop tests the size again for a
  // mesh without sub-meshes.
  const size_t drawn = materials.empty() ? 1 : std::min(materials.size(), gpu.subMeshes.size());
  for (size_t s = 0; s < drawn && s < gpu.subMeshes.size(); ++s) {
    // Fill records count 0 for an index list that does not fit its vertices.
    if (gpu.subMeshes[s].second == 0) continue;
    const Material* material = materials.empty() ? nullptr : materials[s].get();
    DrawItem item;
    item.model = model;
    item.mesh = &gpu;
    item.first = gpu.subMeshes[s].first;
    item.count = gpu.subMeshes[s].second;
    item.look = LookOf(material, gpu.hasNormals, gpu.hasColours);
    if (material) {
      item.texture = material->mainTexture.get();
      item.colour = material->color;
      item.uvTransform = {material->mainTextureScale.x, material->mainTextureScale.y, material->mainTextureOffset.x,
                          material->mainTextureOffset.y};
    }
    item.distance = distance;
    items.push_back(item);
  }
  // Counts the renderer once, however many items its sub-meshes gave.
  ++stats.drawn;
}

// An item of the stream's vertices from `first` on, with the renderer's material if any;
// the vertices go again when the camera does not see them.
void AddStream(const View& view, int layer, const Material* material, const Texture* texture, const Color& tint,
               size_t first, std::vector<Vertex>& stream, std::vector<DrawItem>& items, FrameStats& stats) {
  // The caller notes the stream's size before appending and passes it as `first`; equal sizes mean
  // that nothing was appended. The positions are compared with the camera as they stand, so they
  // must already be in world space.
  if (stream.size() <= first) return;
  Vector3 lo{stream[first].position[0], stream[first].position[1], stream[first].position[2]}, hi = lo;
  for (size_t i = first; i < stream.size(); ++i) {
    const Vector3 p{stream[i].position[0], stream[i].position[1], stream[i].position[2]};
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  Bounds bounds;
  bounds.SetMinMax(lo, hi);
  if (!Visible(view, layer, bounds, stats)) {
    // Cutting the stream back keeps unseen vertices out of the upload. It works because the range
    // is still the last one in the stream.
    stream.resize(first);
    return;
  }
  DrawItem item;
  item.first = static_cast<int>(first);
  item.count = static_cast<int>(stream.size() - first);
  // The material's look is only a starting point: effects are blended, unlit and two-sided
  // whatever the shader name says. The queue is raised to at least 3000, so 2000 becomes 3000
  // while 3100 stays.
  item.look = LookOf(material, false, true);
  item.look.transparent = true;
  item.look.lighting = 0;
  item.look.twoSided = true;
  item.look.alphaCut = 0.004f;
  item.look.queue = std::max(item.look.queue, 3000);
  // A texture passed in, such as a sprite's, wins over the material's own.
  item.texture = texture ? texture : material ? material->mainTexture.get() : nullptr;
  item.colour = material ? material->color * tint : tint;
  if (material)
    item.uvTransform = {material->mainTextureScale.x, material->mainTextureScale.y, material->mainTextureOffset.x,
                        material->mainTextureOffset.y};
  item.distance = Vector3::Distance(bounds.center, view.position);
  items.push_back(item);
  ++stats.drawn;
}

// Appends the renderer's vertices, then hands the range to AddStream. The size must be read before
// appending, as it marks where the range starts. A renderer of another type returns with the
// stream unchanged.
void AddEffect(const View& view, Renderer& renderer, std::vector<DrawItem>& items, std::vector<Vertex>& stream,
               FrameStats& stats) {
  const size_t first = stream.size();
  const Transform& t = renderer.transform();
  Color tint = Color::white;
  const Texture* texture = nullptr;
  if (auto* line = dynamic_cast<LineRenderer*>(&renderer)) {
    AppendLine(view, *line, stream);
  } else if (auto* trail = dynamic_cast<TrailRenderer*>(&renderer)) {
    AppendTrail(view, *trail, stream);
  } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(&renderer)) {
    AppendSprite(view, *sprite, t.localToWorldMatrix(), stream);
    tint = sprite->color;
    texture = sprite->sprite.get();
  } else {
    return;
  }
  // Lines and trails are culled by their own points, which may lie far from their object.
  AddStream(view, renderer.gameObject().layer(), renderer.sharedMaterial().get(), texture, tint, first, stream, items,
            stats);
}

// A skinned renderer's mesh as its bones pose it, or, for a mesh that names
// no bones, whole at its root bone; `model` is where it is drawn.
const Mesh* SkinnedMesh(const SkinnedMeshRenderer& renderer, GpuCache& cache, Matrix4x4& model) {
  // The two cases need different matrices: a posed mesh is in the renderer's space, while an
  // unposed one is placed by its root bone, or by the renderer when it has none. The result may be
  // null.
  if (const Mesh* posed = cache.Posed(renderer)) {
    model = renderer.transform().localToWorldMatrix();
    return posed;
  }
  const Transform* root = renderer.rootBone.get();
  model = (root ? *root : renderer.transform()).localToWorldMatrix();
  return renderer.sharedMesh.get();
}

// Picks the path by the renderer's concrete type. The effect path is the last resort and is taken
// only when the object has no MeshFilter.
void AddRenderer(const View& view, Renderer& renderer, GpuCache& cache, std::vector<DrawItem>& items,
                 std::vector<Vertex>& stream, FrameStats& stats) {
  if (!renderer.enabled) return;
  SceneObject& object = renderer.gameObject();
  if (dynamic_cast<ParticleSystemRenderer*>(&renderer)) return;  // drawn with its particle system
  if (dynamic_cast<MeshRenderer*>(&renderer)) {
    const auto* filter = object.GetComponent<MeshFilter>();
    if (filter && filter->sharedMesh)
      AddMesh(view, renderer, *filter->sharedMesh, renderer.transform().localToWorldMatrix(), cache, items, stats);
  } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
    Matrix4x4 model;
    if (const Mesh* mesh = SkinnedMesh(*skinned, cache, model))
      AddMesh(view, renderer, *mesh, model, cache, items, stats);
  } else if (!object.GetComponent<MeshFilter>()) {
    AddEffect(view, renderer, items, stream, stats);
  }
}

// The hulls of an outline's renderers, `width` pixels wide: around what is seen
// unless the mode outlines only the hidden, and through what stands in front
// where the renderer allows no occlusion and the mode outlines the hidden.
void AddOutline(const View& view, const Outline& outline, GpuCache& cache, std::vector<DrawItem>& items,
                FrameStats& stats) {
  const Camera& camera = *view.camera;
  const float pixels = std::clamp(outline.OutlineWidth, 0.0f, 64.0f);
  // A negative width is clamped to 0 and leaves here. NaN fails every comparison, so the first
  // test lets it through and isfinite has to stop it.
  if (pixels <= 0 || !std::isfinite(pixels)) return;
  const float height = std::max(1.0f, static_cast<float>(camera.pixelHeight()));
  for (Renderer* r : outline.gameObject().GetComponentsInChildren<Renderer>()) {
    // The caller checked only the outline's own object; the renderers come from its children too,
    // which may be inactive.
    if (!r->enabled || !r->gameObject().activeInHierarchy()) continue;
    const Mesh* mesh = nullptr;
    Matrix4x4 model = r->transform().localToWorldMatrix();
    if (dynamic_cast<MeshRenderer*>(r)) {
      const auto* filter = r->gameObject().GetComponent<MeshFilter>();
      mesh = filter ? filter->sharedMesh.get() : nullptr;
    } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      mesh = SkinnedMesh(*skinned, cache, model);
    }
    if (mesh == nullptr) continue;
    // AddMesh does the culling and the split into sub-meshes again, into a list of its own, so
    // that the copies can be changed without touching the normal items. The outline thereby adds
    // to the drawn and culled counts as well.
    std::vector<DrawItem> own;
    AddMesh(view, *r, *mesh, model, cache, own, stats);
    for (DrawItem item : own) {
      // A pixel's size in world units at the item's distance.
      const float pixel = camera.orthographic ? 2 * camera.orthographicSize / height
                                              : 2 * std::max(item.distance, camera.nearClipPlane) *
                                                    std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) / height;
      // In perspective the view is 2 * distance * tan(fov / 2) high. At distance 10, a 90 degree
      // field and 1000 pixels, a pixel is 0.02 units, and a width of 5 extrudes by 0.1. The near
      // plane is the least distance used, as the camera may be at the centre of the bounds, where
      // the width would shrink to nothing.
      item.extrude = pixel * pixels;
      // This centre is in the mesh's own space, unlike the world bounds used for culling.
      item.hullCentre = mesh->bounds().center;
      item.texture = nullptr;
      item.colour = outline.OutlineColor;
      item.uvTransform = {1, 1, 0, 0};
      // Starts from a fresh look, so that the hull takes its flat outline colour with nothing from
      // the material's shader, queue or texture.
      item.look = Look{};
      item.look.lighting = 0;
      item.look.vertexColour = 0;
      item.look.alphaCut = 0.004f;
      if (outline.Mode != OutlineMode::OutlineHidden) {
        item.outline = DrawItem::Outline::seen;
        items.push_back(item);
      }
      // A mode that is neither OutlineVisible nor OutlineHidden can yield both items.
      // OutlineHidden on a renderer that allows occlusion yields none.
      if (outline.Mode != OutlineMode::OutlineVisible && !r->allowOcclusionWhenDynamic) {
        item.outline = DrawItem::Outline::hidden;
        items.push_back(item);
      }
    }
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so `view` and `projection` must be
// declared before `viewProj`, which multiplies them. The camera is kept by pointer and must
// outlive the View.
View::View(const Camera& c)
    : camera(&c),
      view(c.worldToCameraMatrix()),
      projection(c.projectionMatrix()),
      viewProj(projection * view),
      position(c.transform().position()),
      right(c.transform().right()),
      up(c.transform().up()) {
  const Vector4 x = Row(viewProj, 0), y = Row(viewProj, 1), z = Row(viewProj, 2), w = Row(viewProj, 3);
  // A point is inside the clip volume when -w <= x <= w, and likewise for y and z; each bound
  // becomes a plane whose value is not negative inside, such as w + x >= 0. The planes are not
  // normalised, which suffices for Sees, as it uses only the sign.
  planes = {w + x, w - x, w + y, w - y, w + z, w - z};
}

bool View::Sees(const Bounds& b) const {
  for (const Vector4& p : planes) {
    // The box's corner farthest along the plane's normal.
    const Vector3 n{p.x, p.y, p.z};
    // For a plane with normal (1, 0, 0) and offset 0, a box centred at x = -3 with extent 2 gives
    // -3 + 2 = -1 and is outside; with extent 4 it gives 1 and stays. A box is rejected only when
    // wholly behind one plane, so one near a corner of the frustum can pass unseen.
    const float reach = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
    if (Vector3::Dot(n, b.center) + p.w + reach < 0) return false;
  }
  return true;
}

Bounds WorldBounds(const Bounds& local, const Matrix4x4& m) {
  const Vector3 centre = m.MultiplyPoint3x4(local.center);
  const Vector3 e = local.extents;
  const Vector3 extents{std::abs(m.m00) * e.x + std::abs(m.m01) * e.y + std::abs(m.m02) * e.z,
                        std::abs(m.m10) * e.x + std::abs(m.m11) * e.y + std::abs(m.m12) * e.z,
                        std::abs(m.m20) * e.x + std::abs(m.m21) * e.y + std::abs(m.m22) * e.z};
  return Bounds(centre, extents * 2.0f);
}

// Without a material the look depends only on which vertex streams exist. With one, fragments of
// the shader's name choose the lighting and, unless the material sets a queue, the transparency.
Look LookOf(const Material* material, bool hasNormals, bool hasColours) {
  Look look;
  look.vertexColour = hasColours ? 1 : 0;
  look.lighting = hasNormals ? 1 : 0;
  if (!material) return look;
  const std::string_view shader = material->shader;
  const bool blocks = shader.starts_with("Cubes/");
  if (blocks) {
    // A chunk's vertex colours are its baked sun and block light; lava glows by itself.
    look.lighting = hasColours ? 2 : 0;
    look.vertexColour = 0;
  } else if (Has(shader, "Unlit") || Has(shader, "Particle") || Has(shader, "Sprite")) {
    look.lighting = 0;
  }
  const bool seeThrough = Has(shader, "Transparent") || Has(shader, "Water") || Has(shader, "Particle") ||
                          Has(shader, "Sprite") || Has(shader, "Fade") || material->color.a < 0.999f;
  // A renderQueue of 0 or more overrides the guess from the name: a "Sprite" shader with queue
  // 2450 is opaque and gets the 0.5 alpha cut. A negative one leaves the choice to the name and
  // the colour's alpha, giving queue 3000 or 2000.
  look.transparent = material->renderQueue >= 0 ? material->renderQueue > 2500 : seeThrough;
  look.queue = material->renderQueue >= 0 ? material->renderQueue : look.transparent ? 3000 : 2000;
  look.alphaCut = look.transparent ? 0.004f : 0.5f;
  look.additive = look.transparent && Has(shader, "Additive");
  return look;
}

// Appends to `items` and `stream` without clearing them. Items hold offsets into the stream rather
// than pointers, so its growth during the walk does no harm.
void CollectItems(const View& view, GpuCache& cache, std::vector<DrawItem>& items, std::vector<Vertex>& stream,
                  FrameStats& stats) {
  World& world = World::Get();
  // Levels of detail show the renderers this camera's distance picks.
  for (LODGroup* lod : world.FindObjectsOfType<LODGroup>()) lod->Apply(*view.camera);
  // The walk comes after the detail levels are applied, since AddRenderer reads the `enabled`
  // flags as they stand.
  world.ForEachObject([&](SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    object.ForEachComponent<Renderer>([&](Renderer& r) { AddRenderer(view, r, cache, items, stream, stats); });
    object.ForEachComponent<Outline>([&](Outline& outline) {
      if (outline.isActiveAndEnabled()) AddOutline(view, outline, cache, items, stats);
    });
    object.ForEachComponent<ParticleSystem>([&](ParticleSystem& ps) {
      if (!ps.isActiveAndEnabled() || ps.particleCount() == 0) return;
      const auto* renderer = object.GetComponent<ParticleSystemRenderer>();
      // A disabled particle renderer hides the system, while a system without one is still drawn,
      // with no material and a white tint.
      if (renderer && !renderer->enabled) return;
      const size_t first = stream.size();
      AppendParticles(view, ps, stream);
      AddStream(view, object.layer(), renderer ? renderer->sharedMaterial().get() : nullptr, nullptr, Color::white,
                first, stream, items, stats);
    });
  });
}

}  // namespace engine::gfx
