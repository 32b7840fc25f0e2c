/*
 * Builds each mesh's tree twice, by Bullet's own quantized build and by BuildMeshTree, and demands
 * that the two agree byte for byte. The meshes come from small generators that append faces to a
 * Mesh and draw on one pseudo-random sequence with a fixed start, so a case's shape depends on the
 * draws made before it. Bytes flattens a tree into a string, which makes the comparison exact down
 * to the last bit. A second test covers which inputs are accepted and which bounds come out.
 */
#include "engine/physics/MeshTree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  // Gives every corner a vertex of its own, even where positions repeat, so triangles added this
  // way share no index.
  void Add(const Vector3& a, const Vector3& b, const Vector3& c) {
    for (const Vector3& v : {a, b, c}) {
      triangles.push_back(static_cast<int>(vertices.size()));
      vertices.push_back(v);
    }
  }
  // A block face as two triangles sharing four corners.
  void Quad(const Vector3& o, const Vector3& u, const Vector3& v) {
    // Taken before the insert, since the six indices count from the first new corner. Both
    // triangles hold the diagonal from `base` to `base` + 2, so with u and v nowhere negative
    // their boxes are equal, and Build's shortcut for a repeated box is taken.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {o, o + u, o + u + v, o + v});
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
};

// One more draw anywhere shifts every mesh made after it.
uint32_t seed = 12345;
float Unit() {
  seed = seed * 1664525u + 1013904223u;
  // The upper 24 bits fit a float exactly, so the result lies in [0, 1): at most 16777215 /
  // 16777216.
  return static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
}

// Terrain-like faces: column tops at random heights, their side walls, and
// now and then a slanted face, as a chunk column's solid pass writes them.
Mesh Terrain(int sx, int sz, Vector3 origin) {
  Mesh m;
  std::vector<int> h(static_cast<size_t>(sx * sz));
  // Whole heights from 20 to 25, as Unit stays below 1.
  for (int& y : h) y = 20 + static_cast<int>(Unit() * 6);
  for (int x = 0; x < sx; ++x)
    for (int z = 0; z < sz; ++z) {
      const int y = h[static_cast<size_t>(x * sz + z)];
      const Vector3 at = origin + Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
      if (Unit() < 0.1f)
        m.Quad(at, Vector3(1, 0.5f, 0), Vector3(0, 0, 1));
      else
        m.Quad(at, Vector3(0, 0, 1), Vector3(1, 0, 0));
      if (x + 1 < sx)
        for (int w = h[static_cast<size_t>((x + 1) * sz + z)]; w < y; ++w)
          m.Quad(origin + Vector3(static_cast<float>(x + 1), static_cast<float>(w), static_cast<float>(z)),
                 Vector3(0, 1, 0), Vector3(0, 0, 1));
    }
  return m;
}

// The tree's nodes, subtree headers and quantization as bytes.
std::string Bytes(btOptimizedBvh& tree) {
  std::string out;
  auto add = [&](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  const QuantizedNodeArray& nodes = tree.getQuantizedNodeArray();
  const int count = nodes.size();
  add(&count, sizeof count);
  // Takes in the spare node at the end too: n leaves make 2n - 1 nodes in an array of 2n.
  for (int i = 0; i < nodes.size(); ++i) add(&nodes[i], sizeof(btQuantizedBvhNode));
  const BvhSubtreeInfoArray& headers = tree.getSubtreeInfoArray();
  for (int i = 0; i < headers.size(); ++i) {
    const btBvhSubtreeInfo& h = headers[i];
    // Field by field, because the struct also carries padding that no build fills in.
    add(h.m_quantizedAabbMin, sizeof h.m_quantizedAabbMin);
    add(h.m_quantizedAabbMax, sizeof h.m_quantizedAabbMax);
    add(&h.m_rootNodeIndex, sizeof h.m_rootNodeIndex);
    add(&h.m_subtreeSize, sizeof h.m_subtreeSize);
  }
  // The quantization is compared through what it does: 0 gives back the lower bound, the larger
  // values bring in the scale on each axis.
  for (unsigned short q : {0, 1, 30000, 65533}) {
    const unsigned short in[3] = {q, q, q};
    const btVector3 v = tree.unQuantize(in);
    add(&v, 3 * sizeof(btScalar));
  }
  return out;
}

TEST(MeshTree, HoldsTheNodesOfBulletsOwnBuild) {
  // Held as functions and run in list order, so that each mesh is made just before its trees and
  // the thread's working room passes from one case to the next.
  const std::vector<std::pair<std::string, std::function<Mesh()>>> cases = {
      {"one triangle",
       [] {
         Mesh m;
         m.Add({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
         return m;
       }},
      {"one quad",
       [] {
         Mesh m;
         m.Quad({3, 4, 5}, {1, 0, 0}, {0, 1, 0});
         return m;
       }},
      {"random triangles",
       [] {
         Mesh m;
         for (int i = 0; i < 3000; ++i) {
           const Vector3 a(Unit() * 50, Unit() * 50, Unit() * 50);
           m.Add(a, a + Vector3(Unit(), Unit(), Unit()) * 3, a + Vector3(Unit(), Unit(), Unit()) * 3);
         }
         return m;
       }},
      // Equal centres: the split by the mean puts every leaf on one side.
      {"stacked copies",
       [] {
         Mesh m;
         // 1400 leaves with one box: the root falls back to its middle, 700 and 700, and so on
         // down.
         for (int i = 0; i < 700; ++i) m.Quad({2, 2, 2}, {1, 0, 0}, {0, 0, 1});
         return m;
       }},
      // Clusters of unlike sizes: the ranges of one level differ in length, so
      // the splits summed side by side run out at different items.
      {"clusters of unlike sizes",
       [] {
         Mesh m;
         for (int c = 0; c < 40; ++c) {
           const Vector3 at(Unit() * 100, Unit() * 20, Unit() * 100);
           const int count = 1 + static_cast<int>(Unit() * 60);
           for (int i = 0; i < count; ++i) {
             const Vector3 a = at + Vector3(Unit(), Unit(), Unit()) * 2;
             m.Add(a, a + Vector3(Unit(), 0, Unit()), a + Vector3(0, Unit(), Unit()));
           }
         }
         return m;
       }},
      // Bounds of zero reached as +0 and -0 (least x, greatest y): the last
      // zero in vertex order gives the sign, here a first corner's.
      {"signed zeros at the bounds",
       [] {
         Mesh m;
         m.Add({0.0f, -0.0f, 5}, {1, -1, 5}, {-0.0f, 0.0f, 6});
         // After the first triangle the last zeros seen are -0 in x and +0 in y; this one's first
         // corner makes them +0 and -0. Merging the three per-corner chains alone would end on the
         // third corner's -0 and +0, so the case needs Take's second pass in vertex order.
         m.Add({0.0f, -0.0f, 5}, {1, -1, 5}, {1, -1, 6});
         return m;
       }},
      {"a column's faces",
       [] {
         return Terrain(16, 16, {48, 0, 64});
       }},
      {"far from the origin",
       [] {
         return Terrain(16, 16, {239, 200, 239});
       }},
      {"a thin strip",
       [] {
         // One column wide, so there are no walls: 200 tops, 400 triangles in a row along z.
         return Terrain(1, 200, {0, 0, 0});
       }},
      // More than a thread keeps working room for: freed, then grown again below.
      {"a large mesh",
       [] {
         // The tops alone make 190 * 190 * 2 = 72200 triangles, above the 65536 whose room is
         // kept.
         return Terrain(190, 190, {0, 0, 0});
       }},
      {"many faces",
       [] {
         return Terrain(60, 60, {0, 0, 0});
       }},
  };
  for (const auto& [name, make] : cases) {
    Mesh m = make();
    // The reference bounds, folded vertex after vertex in index order, which settles the sign of a
    // zero bound.
    Vector3 lo = m.vertices[static_cast<size_t>(m.triangles[0])], hi = lo;
    for (int i : m.triangles) {
      lo = Vector3::Min(lo, m.vertices[static_cast<size_t>(i)]);
      hi = Vector3::Max(hi, m.vertices[static_cast<size_t>(i)]);
    }
    // Only points into `m`, which must stay alive and unchanged while Bullet builds.
    btTriangleIndexVertexArray array(static_cast<int>(m.triangles.size() / 3), m.triangles.data(),
                                     3 * static_cast<int>(sizeof(int)), static_cast<int>(m.vertices.size()),
                                     &m.vertices[0].x, static_cast<int>(sizeof(Vector3)));
    btOptimizedBvh bullet;
    bullet.build(&array, true, btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
    MeshBoxes boxes;
    ASSERT_TRUE(TakeMeshBoxes(m.vertices, m.triangles, boxes)) << name;
    // Compared as bytes, since == would take -0 and +0 for equal.
    EXPECT_TRUE(std::memcmp(&boxes.lo, &lo, sizeof lo) == 0 && std::memcmp(&boxes.hi, &hi, sizeof hi) == 0) << name;
    std::unique_ptr<btOptimizedBvh> ours = BuildMeshTree(boxes);
    ASSERT_TRUE(ours);
    EXPECT_TRUE(ours->isQuantized()) << name;
    EXPECT_GT(ours->getSubtreeInfoArray().size(), 0) << name;
    EXPECT_TRUE(Bytes(bullet) == Bytes(*ours)) << name;
  }
}

TEST(MeshTree, BoxesAreTakenOnlyFromWholeTrianglesOfFiniteVertices) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  struct Case {
    const char* name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    bool taken;
  };
  // A negative index turns into a huge unsigned one and fails the same test as an index past the
  // end. The NaN in the last coordinate is the ninth float, so the loop for the floats left over
  // after the groups of four must find it.
  const Case cases[] = {
      {"a quad", square, {0, 1, 2, 0, 2, 3}, true},
      {"no triangles", square, {}, false},
      {"no vertices", {}, {0, 1, 2}, false},
      {"not whole triples", square, {0, 1, 2, 0}, false},
      {"an index past the vertices", square, {0, 1, 4}, false},
      {"a negative index", square, {0, -1, 2}, false},
      {"an infinite vertex", {{0, 0, 0}, {inf, 0, 0}, {0, 0, 1}}, {0, 1, 2}, false},
      {"the last coordinate not a number", {{0, 0, 0}, {1, 0, 0}, {0, 0, nan}}, {0, 1, 2}, false},
      {"a vertex no triangle uses, not a number", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, nan, 0}}, {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    MeshBoxes boxes;
    EXPECT_EQ(TakeMeshBoxes(c.vertices, c.triangles, boxes), c.taken) << c.name;
    MeshBoxes bounds;
    EXPECT_EQ(TakeMeshBounds(c.vertices, c.triangles, bounds), c.taken) << c.name;
  }
  // The bounds cover the vertices the triangles use, no others; taken alone
  // they are the same and no box is kept.
  MeshBoxes boxes;
  // The fourth vertex is unused; counted in, it would pull the least x to -9 and the greatest
  // corner to 9.
  const std::vector<Vector3> spare = {{0, 0, 0}, {1, 2, 0}, {0, 0, 3}, {-9, 9, 9}};
  ASSERT_TRUE(TakeMeshBoxes(spare, std::vector<int>{0, 1, 2}, boxes));
  EXPECT_EQ(boxes.lo, Vector3(0, 0, 0));
  EXPECT_EQ(boxes.hi, Vector3(1, 2, 3));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  const Mesh m = Terrain(30, 30, {5, 0, 7});
  ASSERT_TRUE(TakeMeshBoxes(m.vertices, m.triangles, boxes));
  MeshBoxes bounds;
  // Stale boxes put in beforehand, so that the final check shows they are cleared.
  bounds.boxes.resize(3);
  ASSERT_TRUE(TakeMeshBounds(m.vertices, m.triangles, bounds));
  EXPECT_TRUE(std::memcmp(&boxes.lo, &bounds.lo, sizeof bounds.lo) == 0 &&
              std::memcmp(&boxes.hi, &bounds.hi, sizeof bounds.hi) == 0);
  EXPECT_TRUE(bounds.boxes.empty());
}

}  // namespace
}  // namespace engine
