#include "engine/physics/BoxMeshContact.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Contacts this close in depth count as equally deep.
constexpr btScalar kTie = btScalar(0.002);

// Squared lengths below this are no direction.
constexpr btScalar kTiny = btScalar(1e-12);

// An edge axis must beat the best axis so far by this much: where the two tie,
// a face gives the steadier contact.
constexpr btScalar kEdgeBias = btScalar(1e-4);

// A triangle's own face is taken over another axis that is no deeper than it
// by more than the contact reach and this (about how far a resting box sinks
// into a floor): the shared edges of a flat floor neither catch nor lift a box.
// The reach is the manifold's breaking threshold, which grows with the box; a
// lip lower than the two is climbed.
constexpr btScalar kFaceSlack = btScalar(0.01);

// A separating axis: `n` (unit, in the box's frame) points from the triangle
// towards the box, which lies `gap` beyond the triangle along it (negative:
// they overlap by that much).
struct Axis {
  btVector3 n{0, 0, 0};
  btScalar gap = -BT_LARGE_FLOAT;
  int box = -1;   // the box's own axis, or -1 for the triangle's face
  int edge = -1;  // the triangle's edge crossed with the box's axis, or -1
};

// The triangle's face: its front normal and the box's gap in front of it and behind it.
struct Face {
  bool valid = false;
  btVector3 front{0, 0, 0};
  btScalar inFront = -BT_LARGE_FLOAT, behind = -BT_LARGE_FLOAT;
};

// The gap between the box's [-r, r] and the triangle's [lo, hi] on one axis,
// on the side that has the larger one; `side` is +1 where the box lies beyond.
btScalar Gap(btScalar lo, btScalar hi, btScalar r, btScalar& side) {
  const btScalar beyond = -r - hi, before = lo - r;
  side = beyond >= before ? btScalar(1) : btScalar(-1);
  return btMax(beyond, before);
}

// Tests the box's faces, the triangle's face and the crossings of their edges.
// True as soon as one axis parts the two by more than `reach`; else `face`
// holds the triangle's face and `best` the one of least overlap of the others.
bool Separate(const btVector3& h, const btVector3 (&v)[3], btScalar reach, Face& face, Axis& best) {
  for (int k = 0; k < 3; ++k) {
    btScalar side;
    const btScalar g = Gap(btMin(v[0][k], btMin(v[1][k], v[2][k])), btMax(v[0][k], btMax(v[1][k], v[2][k])), h[k], side);
    if (g > reach) return true;
    if (g > best.gap) {
      best.n.setValue(0, 0, 0);
      best.n[k] = side;
      best.gap = g;
      best.box = k;
    }
  }
  const btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  const btVector3 n = e[0].cross(e[1]);
  if (n.length2() > kTiny) {
    face.valid = true;
    face.front = n.normalized();
    const btScalar d = face.front.dot(v[0]);
    const btScalar r = h.dot(face.front.absolute());
    face.inFront = -r - d;
    face.behind = d - r;
    if (btMax(face.inFront, face.behind) > reach) return true;
  }
  for (int j = 0; j < 3; ++j) {
    const btVector3& f = e[j];
    for (int k = 0; k < 3; ++k) {
      // The box's axis k crossed with the edge.
      btVector3 a;
      if (k == 0) a.setValue(0, -f.z(), f.y());
      else if (k == 1) a.setValue(f.z(), 0, -f.x());
      else a.setValue(-f.y(), f.x(), 0);
      const btScalar length2 = a.length2();
      // An edge (nearly) along the box's axis: the box's faces cover it.
      if (length2 <= kTiny || length2 <= btScalar(1e-6) * f.length2()) continue;
      const btScalar p0 = a.dot(v[0]), p1 = a.dot(v[1]), p2 = a.dot(v[2]);
      btScalar side;
      const btScalar length = btSqrt(length2);
      const btScalar g =
          Gap(btMin(p0, btMin(p1, p2)), btMax(p0, btMax(p1, p2)), h.dot(a.absolute()), side) / length;
      if (g > reach) return true;
      if (g > best.gap + kEdgeBias) {
        best.n = a * (side / length);
        best.gap = g;
        best.box = k;
        best.edge = j;
      }
    }
  }
  return false;
}

// Keeps the part of the polygon in[0..n) where normal.p <= limit.
int Clip(const btVector3* in, int n, btVector3* out, const btVector3& normal, btScalar limit) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const btVector3& a = in[i];
    const btVector3& b = in[(i + 1) % n];
    const btScalar da = normal.dot(a) - limit, db = normal.dot(b) - limit;
    if (da <= 0) out[m++] = a;
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) out[m++] = a + (b - a) * (da / (da - db));
  }
  return m;
}

// The closest points c1 on p1..q1 and c2 on p2..q2.
void ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& c1, btVector3& c2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a > kTiny && e > kTiny) {
    const btScalar b = d1.dot(d2), c = d1.dot(r), denom = a * e - b * b;
    s = denom > btScalar(1e-10) * a * e ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
    t = (b * s + f) / e;
    if (t < 0) {
      t = 0;
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else if (t > 1) {
      t = 1;
      s = btClamped((b - c) / a, btScalar(0), btScalar(1));
    }
  } else if (a > kTiny) {
    s = btClamped(-d1.dot(r) / a, btScalar(0), btScalar(1));
  } else if (e > kTiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// A contact found in the box's frame, and the triangle it lies on.
struct Contact {
  btVector3 n, onTriangle;
  btScalar gap;
  int part, index;
};

// Finds the contacts of one box with the triangles the mesh reports.
class BoxTriangles final : public btTriangleCallback {
 public:
  BoxTriangles(const btBoxShape& box, const btTransform& boxPose, const btTransform& meshPose, btScalar margin,
               btScalar reach, btManifoldResult& out, bool meshFirst, std::vector<Contact>& found)
      : half_(box.getHalfExtentsWithMargin()),
        boxPose_(boxPose),
        toBox_(boxPose.inverseTimes(meshPose)),
        margin_(margin),
        reach_(reach),
        // Half the box's thinnest half-width: about what a box whose middle has
        // just passed a face sees, and more than a touch from behind.
        deep_(btScalar(0.5) * half_[half_.minAxis()]),
        out_(out),
        meshFirst_(meshFirst),
        found_(found) {
    found_.clear();
    box.getAabb(meshPose.inverseTimes(boxPose), lo_, hi_);
    // Only triangles the box's bounds meet, as Bullet's own convex against
    // concave pass takes them: one reached sooner would be met by a contact
    // still apart, and a falling box would land without its impact.
    const btScalar extra = margin + out.m_closestPointDistanceThreshold;
    const btVector3 room(extra, extra, extra);
    lo_ -= room;
    hi_ += room;
  }

  const btVector3& lo() const { return lo_; }
  const btVector3& hi() const { return hi_; }

  // Hands the manifold the deepest contact and those that span the widest
  // area with it: the few points that hold the box, found afresh each step,
  // where every cut of its face by the triangles would crowd them out.
  void Report() {
    const int count = static_cast<int>(found_.size());
    if (count == 0) return;
    // The deepest first; of points about as deep, the one furthest out on the
    // box, so that a box lying flat keeps its corners.
    btScalar deepest = found_[0].gap;
    for (int i = 1; i < count; ++i) deepest = btMin(deepest, found_[i].gap);
    int pick[4] = {-1, -1, -1, -1};
    btScalar out = -1;
    for (int i = 0; i < count; ++i) {
      if (found_[i].gap > deepest + kTie) continue;
      const btScalar r = found_[i].onTriangle.length2();
      if (r > out) {
        out = r;
        pick[0] = i;
      }
    }
    auto best = [&](auto score) {
      int at = -1;
      btScalar most = btScalar(1e-8);
      for (int i = 0; i < count; ++i) {
        const btScalar s = score(found_[i].onTriangle);
        if (s > most) {
          most = s;
          at = i;
        }
      }
      return at;
    };
    const btVector3& a = found_[pick[0]].onTriangle;
    pick[1] = best([&](const btVector3& p) { return (p - a).length2(); });
    if (pick[1] >= 0) {
      const btVector3& b = found_[pick[1]].onTriangle;
      pick[2] = best([&](const btVector3& p) { return (b - a).cross(p - a).length2(); });
      if (pick[2] >= 0) {
        const btVector3& c = found_[pick[2]].onTriangle;
        // The fourth adds the most area beyond one of the triangle's sides.
        const btVector3 up = (b - a).cross(c - a);
        pick[3] = best([&](const btVector3& p) {
          return -btMin((b - a).cross(p - a).dot(up), btMin((c - b).cross(p - b).dot(up), (a - c).cross(p - c).dot(up)));
        });
      }
    }
    for (int i : pick) {
      if (i < 0) continue;
      const Contact& c = found_[i];
      if (meshFirst_) {
        out_.setShapeIdentifiersA(c.part, c.index);
      } else {
        out_.setShapeIdentifiersB(c.part, c.index);
      }
      out_.addContactPoint(boxPose_.getBasis() * c.n, boxPose_(c.onTriangle), c.gap);
    }
  }

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    if (!TestTriangleAgainstAabb2(triangle, lo_, hi_)) return;
    const btVector3 v[3] = {toBox_(triangle[0]), toBox_(triangle[1]), toBox_(triangle[2])};
    Face face;
    Axis best;
    // The triangle's margin rounds it outwards.
    if (Separate(half_, v, reach_ + margin_, face, best)) return;
    // A sliver has no face to hold; its neighbours share its edges.
    if (!face.valid) return;
    Axis axis = best;
    const bool behind = face.behind > face.inFront;
    const btScalar faceGap = behind ? face.behind : face.inFront;
    if (faceGap >= best.gap - reach_ - kFaceSlack) {
      axis = Axis{behind ? -face.front : face.front, faceGap};
    }
    // The mesh's solid lies behind its faces: a box pushed clearly into a
    // triangle's back is pushed out of its front. A touch from behind, or
    // across an edge, keeps its own side.
    if (axis.n.dot(face.front) < btScalar(-0.7) && axis.gap - margin_ < -deep_) {
      axis = Axis{face.front, face.inFront};
    }
    part_ = partId;
    index_ = triangleIndex;
    if (axis.box < 0) {
      OnFace(v, face.front, axis.n);
    } else if (axis.edge < 0) {
      OnBoxFace(v, axis);
    } else {
      OnEdge(v, axis);
    }
  }

 private:
  // The triangle's face holds the box: the box's face that looks most its way,
  // cut to the triangle.
  void OnFace(const btVector3 (&v)[3], const btVector3& front, const btVector3& n) {
    const int k = n.absolute().maxAxis(), u = (k + 1) % 3, w = (k + 2) % 3;
    btVector3 a[8], b[8];
    const btScalar su[4] = {1, -1, -1, 1}, sw[4] = {1, 1, -1, -1};
    for (int i = 0; i < 4; ++i) {
      a[i][k] = n[k] > 0 ? -half_[k] : half_[k];
      a[i][u] = su[i] * half_[u];
      a[i][w] = sw[i] * half_[w];
    }
    int count = 4;
    for (int j = 0; j < 3 && count > 0; ++j) {
      // Inwards of edge j, in the triangle's plane.
      const btVector3 in = front.cross(v[(j + 1) % 3] - v[j]);
      count = Clip(a, count, b, -in, -in.dot(v[j]));
      std::copy(b, b + count, a);
    }
    for (int i = 0; i < count; ++i) {
      const btScalar gap = n.dot(a[i] - v[0]) - margin_;
      Add(n, a[i] - n * gap, gap);
    }
  }

  // A face of the box holds the triangle: the triangle cut to that face.
  void OnBoxFace(const btVector3 (&v)[3], const Axis& axis) {
    const int k = axis.box, u = (k + 1) % 3, w = (k + 2) % 3;
    btVector3 a[8] = {v[0], v[1], v[2]}, b[8];
    int count = 3;
    for (int side : {u, w}) {
      for (btScalar sign : {btScalar(1), btScalar(-1)}) {
        btVector3 normal(0, 0, 0);
        normal[side] = sign;
        count = Clip(a, count, b, normal, half_[side]);
        std::copy(b, b + count, a);
      }
    }
    // The box's face lies at -half along the axis.
    for (int i = 0; i < count; ++i) {
      const btScalar gap = -half_[k] - axis.n[k] * a[i][k] - margin_;
      Add(axis.n, a[i] + axis.n * margin_, gap);
    }
  }

  // An edge of the box crosses an edge of the triangle.
  void OnEdge(const btVector3 (&v)[3], const Axis& axis) {
    const btVector3& n = axis.n;
    const int i = axis.box;
    // The box's edge along axis i that reaches furthest against n.
    btVector3 c;
    for (int m = 0; m < 3; ++m) c[m] = n[m] > 0 ? -half_[m] : half_[m];
    btVector3 c0 = c, c1 = c;
    c0[i] = -half_[i];
    c1[i] = half_[i];
    // The triangle's edge, or its third corner where that one reaches further.
    btVector3 t0 = v[axis.edge], t1 = v[(axis.edge + 1) % 3];
    const btVector3& other = v[(axis.edge + 2) % 3];
    if (n.dot(other) > n.dot(t0) + btScalar(1e-6)) t0 = t1 = other;
    btVector3 onBox, onTriangle;
    ClosestOnSegments(c0, c1, t0, t1, onBox, onTriangle);
    Add(n, onTriangle + n * margin_, n.dot(onBox - onTriangle) - margin_);
  }

  // A contact in the box's frame: the normal from the triangle to the box and
  // the point on the triangle.
  void Add(const btVector3& n, const btVector3& onTriangle, btScalar gap) {
    if (gap > reach_) return;
    found_.push_back(Contact{n, onTriangle, gap, part_, index_});
  }

  btVector3 half_;
  btTransform boxPose_;
  btTransform toBox_;
  btScalar margin_, reach_, deep_;
  btManifoldResult& out_;
  bool meshFirst_;
  btVector3 lo_, hi_;
  int part_ = 0, index_ = 0;  // of the triangle at hand
  std::vector<Contact>& found_;
};

// The pair keeps one manifold, made with the pair as Bullet's convex against
// concave algorithm makes it, and refreshed after each pass.
class BoxMeshAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
    const btCollisionObjectWrapper* box = swapped ? w1 : w0;
    const btCollisionObjectWrapper* mesh = swapped ? w0 : w1;
    manifold_ = m_dispatcher->getNewManifold(box->getCollisionObject(), mesh->getCollisionObject());
  }

  ~BoxMeshAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    const btCollisionObjectWrapper* boxWrap = swapped_ ? w1 : w0;
    const btCollisionObjectWrapper* meshWrap = swapped_ ? w0 : w1;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* mesh = static_cast<const btConcaveShape*>(meshWrap->getCollisionShape());
    out->setPersistentManifold(manifold_);
    manifold_->setBodies(boxWrap->getCollisionObject(), meshWrap->getCollisionObject());
    const btScalar reach = manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold;
    thread_local std::vector<Contact> found;  // its room stays for the next pair
    BoxTriangles triangles(*box, boxWrap->getWorldTransform(), meshWrap->getWorldTransform(), mesh->getMargin(),
                           reach, *out, out->getBody0Internal() == meshWrap->getCollisionObject(), found);
    mesh->processAllTriangles(&triangles, triangles.lo(), triangles.hi());
    triangles.Report();
    out->refreshContactPoints();
  }

  // The world steps discretely and no body sweeps: there is no time of impact to find.
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

 private:
  btPersistentManifold* manifold_;
  bool swapped_;
};

class BoxMeshCreateFunc final : public btCollisionAlgorithmCreateFunc {
 public:
  explicit BoxMeshCreateFunc(bool swapped) { m_swapped = swapped; }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxMeshAlgorithm));
    return new (mem) BoxMeshAlgorithm(ci, w0, w1, m_swapped);
  }
};

}  // namespace

bool BoxTriangleApart(const btVector3& half, const btVector3 (&triangle)[3], btScalar gap) {
  Face face;
  Axis best;
  return Separate(half, triangle, gap, face, best);
}

std::unique_ptr<btCollisionAlgorithmCreateFunc> MakeBoxMeshCreateFunc(bool swapped) {
  return std::make_unique<BoxMeshCreateFunc>(swapped);
}

}  // namespace engine
