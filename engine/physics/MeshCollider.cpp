/*
 * Turns triangle lists into Bullet collision shapes and answers nearest-point queries against
 * them. A mesh is either prepared ahead, which checks it and stores its bounds and search tree, or
 * validated when a collider receives it. The collider then caches the local bounds, and shape
 * creation picks a convex hull or a triangle shape, reusing the prepared tree only at unit scale.
 * Triangle shapes point into the mesh's arrays instead of copying them, so each holds a reference
 * to its mesh, and the arrays must stay unchanged while a shape lives.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshTree.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// The arrays go to Bullet as a pointer to the first x and a stride of one Vector3, so padding or
// an extra member would break that layout.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "Bullet reads mesh vertices in place");

namespace {

// The shape's own choice: quantized nodes unless there are too many triangles for them.
bool Quantized(int triangles) { return triangles < (1 << 20); }

}  // namespace

// The bounds the shape would find with six passes over the triangles, and the
// tree it would build over them.
struct CollisionMesh::Prepared {
  Vector3 lo, hi;
  std::unique_ptr<btOptimizedBvh> tree;
};

namespace {

// Keeps the triangle data alive for as long as Bullet's mesh shape points into it.
struct MeshArrays {
  explicit MeshArrays(std::shared_ptr<const CollisionMesh> m, const CollisionMesh::Prepared* bounds = nullptr)
      : mesh(std::move(m)),
        // Bullet takes non-const pointers but only reads through them.
        array(mesh->triangleCount(), const_cast<int*>(mesh->Triangles().data()), 3 * static_cast<int>(sizeof(int)),
              static_cast<int>(mesh->Vertices().size()), const_cast<float*>(&mesh->Vertices()[0].x),
              static_cast<int>(sizeof(Vector3))) {
    // Premade bounds spare the shape its passes over the triangles.
    if (bounds) array.setPremadeAabb(ToBt(bounds->lo), ToBt(bounds->hi));
  }
  // Must stay declared before the array: members are initialised in declaration order, and the
  // array's arguments are read through this pointer.
  std::shared_ptr<const CollisionMesh> mesh;
  btTriangleIndexVertexArray array;
};

// Bounds of the vertices the triangles use (Validate first).
void TriangleBounds(const CollisionMesh& mesh, Vector3& lo, Vector3& hi) {
  const auto v = mesh.Vertices();
  const auto tri = mesh.Triangles();
  // Starts from a vertex in use, not from zero, so a mesh far from its origin gets tight bounds.
  // Vertices that no triangle names do not widen them.
  lo = hi = v[static_cast<size_t>(tri[0])];
  for (int i : tri) {
    lo = Vector3::Min(lo, v[static_cast<size_t>(i)]);
    hi = Vector3::Max(hi, v[static_cast<size_t>(i)]);
  }
}

// MeshArrays has to be the first base: it is built before the Bullet shape that takes the array's
// address and destroyed after it. Each shape has its own array object, so the scaling Bullet
// stores there does not leak into other shapes of the same mesh.
class OwnedMeshShape final : private MeshArrays, public btBvhTriangleMeshShape {
 public:
  explicit OwnedMeshShape(std::shared_ptr<const CollisionMesh> m)
      : MeshArrays(std::move(m)), btBvhTriangleMeshShape(&array, Quantized(mesh->triangleCount()), true) {}
  // With the bounds and tree prepared: neither is worked out again.
  OwnedMeshShape(std::shared_ptr<const CollisionMesh> m, const CollisionMesh::Prepared& p)
      : MeshArrays(std::move(m), &p),
        btBvhTriangleMeshShape(&array, Quantized(mesh->triangleCount()), ToBt(p.lo), ToBt(p.hi), false) {
    // Bullet does not take ownership of a tree set this way, so destroying one shape leaves it
    // usable by the others.
    setOptimizedBvh(p.tree.get());  // shared and only read; the mesh held here keeps it alive
  }
};

// Nearest point of triangle abc to p.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // Tests which part of the triangle faces p, corners and edges first, and the interior last. With
  // a at the origin, b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,1), no corner or edge test
  // passes; va, vb, vc are 0.5, 0.25, 0.25, and the result is (0.25,0.25,0).
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // Edge ab: for the same triangle and p = (0.5,-1,0), d1 = 0.5 and d3 = -0.5, so the point lies
  // 0.5 / 1 of the way along.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

// Only the spans are stored, so the arrays live as long as the owner pointer held here; its type
// does not matter, as it is never read through.
std::shared_ptr<CollisionMesh> CollisionMesh::View(std::shared_ptr<const void> owner, std::span<const Vector3> vertices,
                                                   std::span<const int> triangles) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->view_ = true;
  mesh->owner_ = std::move(owner);
  mesh->viewVertices_ = vertices;
  mesh->viewTriangles_ = triangles;
  return mesh;
}

std::span<const Vector3> CollisionMesh::Vertices() const {
  return view_ ? viewVertices_ : std::span<const Vector3>(vertices);
}

std::span<const int> CollisionMesh::Triangles() const {
  return view_ ? viewTriangles_ : std::span<const int>(triangles);
}

// Clears the old result first, so a failed call leaves the mesh unprepared. Shapes hold a plain
// pointer to the prepared tree, so do not call this again while one made from it is alive. Nothing
// here locks: finish preparing before another thread uses the mesh.
bool CollisionMesh::Prepare(std::string_view owner) {
  prepared.reset();
  // Checked, bounded and boxed in one go; each thread keeps the boxes' room.
  thread_local MeshBoxes boxes;
  // Bullet builds the tree of a mesh too large for quantized nodes itself,
  // from the bounds alone.
  const bool quantized = Quantized(triangleCount());
  if (!(quantized ? TakeMeshBoxes(Vertices(), Triangles(), boxes) : TakeMeshBounds(Vertices(), Triangles(), boxes))) {
    Validate(owner);  // says why
    return false;
  }
  auto p = std::make_shared<Prepared>();
  p->lo = boxes.lo;
  p->hi = boxes.hi;
  // The tree the shape itself would build, over the same arrays and bounds.
  if (quantized) {
    p->tree = BuildMeshTree(boxes);
  } else {
    // A shared pointer with no owner behind it: it refers to this mesh without counting a
    // reference, which is enough because the arrays end with this block.
    MeshArrays arrays(std::shared_ptr<const CollisionMesh>(std::shared_ptr<const void>(), this), p.get());
    p->tree = std::make_unique<btOptimizedBvh>();
    p->tree->build(&arrays.array, false, ToBt(p->lo), ToBt(p->hi));
  }
  ReleaseLargeRoom(boxes);
  // Stored only once bounds and tree are complete, since colliders take a non-null value as proof
  // of a valid mesh.
  prepared = std::move(p);
  return true;
}

// Passing also guarantees at least one vertex, because there must be an index and it must be in
// range. Code that takes the address of vertex 0 relies on that.
bool CollisionMesh::Validate(std::string_view owner) const {
  auto fail = [&](const std::string& why) {
    Log::Error("MeshCollider \"" + std::string(owner) + "\": " + why);
    return false;
  };
  const auto vertices = Vertices();
  const auto triangles = Triangles();
  if (triangles.empty()) return fail("the mesh has no triangles");
  if (triangles.size() % 3 != 0)
    return fail("the index count " + std::to_string(triangles.size()) + " is not a multiple of 3");
  // Bullet takes both counts as int, so larger sizes would not survive the casts.
  if (vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      triangles.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return fail("too many vertices");
  for (int i : triangles)
    if (i < 0 || static_cast<size_t>(i) >= vertices.size())
      return fail("index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) + " vertices");
  for (const Vector3& v : vertices)
    if (!Vector3::IsFinite(v)) return fail("a vertex is not finite");
  return true;
}

void MeshCollider::set_sharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  // A prepared mesh was validated and bounded when it was prepared.
  valid_ = mesh_ && (mesh_->prepared || mesh_->Validate(name()));
  RefreshLocalBounds();
  // Comes last, when mesh, validity and bounds already agree with each other.
  ShapeChanged();
}

// The new mesh is unprepared, so it is validated here on the calling thread. Shapes of the
// previous mesh keep that one alive themselves.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = std::move(vertices);
  mesh->triangles = std::move(triangles);
  set_sharedMesh(std::move(mesh));
}

void MeshCollider::set_convex(bool on) {
  if (convex_ == on) return;
  convex_ = on;
  ShapeChanged();
}

void MeshCollider::RefreshLocalBounds() {
  // An invalid mesh keeps these zero bounds, so none are left over from the mesh before it.
  localMin_ = localMax_ = Vector3::zero;
  if (!valid_) return;
  if (mesh_->prepared) {
    localMin_ = mesh_->prepared->lo;
    localMax_ = mesh_->prepared->hi;
    return;
  }
  TriangleBounds(*mesh_, localMin_, localMax_);
}

Bounds MeshCollider::ComputeBounds() const {
  if (!valid_) return Bounds();
  const Transform& t = transform();
  // Passes the box as centre and half size: corners (-1,0,-1) and (3,2,1) become (1,1,0) and
  // (2,1,1).
  return TransformBounds(t.position(), t.rotation(), t.lossyScale(), (localMin_ + localMax_) * 0.5f,
                         (localMax_ - localMin_) * 0.5f);
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
  if (!valid_) return nullptr;
  btVector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  if (convex_) {
    // Bullet copies the points into the hull, so unlike the triangle shape it needs no hold on the
    // mesh.
    auto hull = std::make_unique<btConvexHullShape>(&mesh_->Vertices()[0].x, static_cast<int>(mesh_->Vertices().size()),
                                                    static_cast<int>(sizeof(Vector3)));
    hull->optimizeConvexHull();
    hull->setMargin(0.01f);
    hull->setLocalScaling(s);
    return hull;
  }
  const bool scaled = (s - btVector3(1, 1, 1)).length2() > 1e-12f;
  // The prepared tree was built over unscaled triangles, so it fits only a scale of one; any other
  // scale takes the path below, which builds its own.
  if (mesh_->prepared && !scaled) return std::make_unique<OwnedMeshShape>(mesh_, *mesh_->prepared);
  auto shape = std::make_unique<OwnedMeshShape>(mesh_);
  if (scaled) shape->setLocalScaling(s);
  return shape;
}

// A convex collider is solid, so a position inside it comes back unchanged. A non-convex one is
// only a surface: the nearest point on its triangles is returned, found by visiting every triangle
// without using the tree.
Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
  if (!valid_) return position;
  const Transform& t = transform();
  if (convex_) {
    // Owns a temporary hull when no shape is registered, and must outlive the query that reads it.
    std::unique_ptr<btCollisionShape> own;
    const btCollisionShape* shape = registeredShape();
    if (!shape) {
      own = CreateShape(t.lossyScale());
      shape = own.get();
    }
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(shape), &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(position));
    // Carries no scale, because the hull already has it as local scaling.
    input.m_transformB = btTransform(ToBt(t.rotation()), ToBt(t.position()));
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    if (!out.m_hasResult || out.m_distance <= 0) return position;
    return FromBt(out.m_pointInWorld);
  }
  Vector3 best = position;
  float bestDist = std::numeric_limits<float>::infinity();
  const auto v = mesh_->Vertices();
  const auto tri = mesh_->Triangles();
  // The vertices are taken to world space, not the position to local space, because under uneven
  // scale the nearest local point need not be the nearest in the world.
  Matrix4x4 m = t.localToWorldMatrix();
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    Vector3 q = ClosestOnTriangle(position, m.MultiplyPoint3x4(v[tri[i]]), m.MultiplyPoint3x4(v[tri[i + 1]]),
                                  m.MultiplyPoint3x4(v[tri[i + 2]]));
    float d = (q - position).sqrMagnitude();
    if (d < bestDist) {
      bestDist = d;
      best = q;
    }
  }
  return best;
}

}  // namespace engine
