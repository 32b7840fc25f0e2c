#include "engine/physics/MeshTree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Quantized = std::array<unsigned short, 3>;

// Built in Bullet's node layout so that its walks read the tree unchanged.
// Each step takes the decisions Bullet's build takes: the split axis of
// greatest variance of the leaves' centres (as unquantized), the leaves
// with centres above the mean first, the middle where that would unbalance,
// node boxes merged from the leaves' boxes unquantized and quantized again.
// What makes it fast: every leaf's centre and merged box is worked out once
// instead of on every level, and a node's box is merged from its children's.
class Tree final : public btOptimizedBvh {
 public:
  void Build(std::span<const Vector3> vertices, std::span<const int> triangles, const Vector3& lo, const Vector3& hi) {
    setQuantizationValues(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
    quantize(emptyMin_.data(), m_bvhAabbMax, 0);
    quantize(emptyMax_.data(), m_bvhAabbMin, 1);
    const int n = static_cast<int>(triangles.size() / 3);
    leaves_.resize(static_cast<size_t>(n));
    items_.resize(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
      const Vector3& a = vertices[static_cast<size_t>(triangles[3 * static_cast<size_t>(t)])];
      const Vector3& b = vertices[static_cast<size_t>(triangles[3 * static_cast<size_t>(t) + 1])];
      const Vector3& c = vertices[static_cast<size_t>(triangles[3 * static_cast<size_t>(t) + 2])];
      btVector3 mn(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
      btVector3 mx(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
      // Flat boxes get a little depth, so that quantized they still hold their triangle.
      for (int k = 0; k < 3; ++k)
        if (mx[k] - mn[k] < btScalar(0.002)) {
          mx[k] += btScalar(0.001);
          mn[k] -= btScalar(0.001);
        }
      btQuantizedBvhNode& leaf = leaves_[static_cast<size_t>(t)];
      quantize(leaf.m_quantizedAabbMin, mn, 0);
      quantize(leaf.m_quantizedAabbMax, mx, 1);
      leaf.m_escapeIndexOrTriangleIndex = t;
      const btVector3 lmin = unQuantize(leaf.m_quantizedAabbMin), lmax = unQuantize(leaf.m_quantizedAabbMax);
      Item& item = items_[static_cast<size_t>(t)];
      const btVector3 centre = btScalar(0.5) * (lmax + lmin);
      item.centre = {centre.x(), centre.y(), centre.z()};
      quantize(item.box.min.data(), lmin, 0);
      quantize(item.box.max.data(), lmax, 1);
      item.leaf = t;
    }
    m_quantizedContiguousNodes.resize(2 * n);
    m_curNodeIndex = 0;
    m_SubtreeHeaders.clear();
    if (n > 0) Node(0, n);
    if (n > 0 && m_SubtreeHeaders.size() == 0) {
      // A tree smaller than one subtree is one subtree.
      const btQuantizedBvhNode& root = m_quantizedContiguousNodes[0];
      btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
      subtree.setAabbFromQuantizeNode(root);
      subtree.m_rootNodeIndex = 0;
      subtree.m_subtreeSize = root.isLeafNode() ? 1 : root.getEscapeIndex();
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    m_quantizedLeafNodes.clear();
    leaves_ = {};
    items_ = {};
  }

 private:
  struct Box {
    Quantized min, max;
  };
  struct Item {
    std::array<float, 3> centre;
    Box box;  // the leaf's box unquantized and quantized again, as merged into the nodes above it
    int leaf;
  };

  // The subtree over items [start, end) at the next node; its merged box.
  Box Node(int start, int end) {
    const int count = end - start;
    const int at = m_curNodeIndex++;
    if (count == 1) {
      m_quantizedContiguousNodes[at] = leaves_[static_cast<size_t>(items_[static_cast<size_t>(start)].leaf)];
      return items_[static_cast<size_t>(start)].box;
    }
    Item* first = items_.data() + start;
    Item* last = items_.data() + end;
    // Sums in leaf order, scaled by reciprocals: the same floats at every step.
    btScalar sum[3] = {0, 0, 0};
    for (const Item* i = first; i != last; ++i)
      for (int k = 0; k < 3; ++k) sum[k] += i->centre[static_cast<size_t>(k)];
    btScalar mean[3];
    const btScalar perItem = btScalar(1.) / static_cast<btScalar>(count);
    for (int k = 0; k < 3; ++k) mean[k] = sum[k] * perItem;
    btScalar spread[3] = {0, 0, 0};
    for (const Item* i = first; i != last; ++i)
      for (int k = 0; k < 3; ++k) {
        const btScalar d = i->centre[static_cast<size_t>(k)] - mean[k];
        const btScalar d2 = d * d;
        spread[k] += d2;
      }
    const btScalar perPair = btScalar(1.) / (static_cast<btScalar>(count) - 1);
    for (int k = 0; k < 3; ++k) spread[k] *= perPair;
    const int axis = spread[0] < spread[1] ? (spread[1] < spread[2] ? 2 : 1) : (spread[0] < spread[2] ? 2 : 0);
    const btScalar splitValue = mean[axis];
    int split = start;
    for (int i = start; i < end; ++i)
      if (items_[static_cast<size_t>(i)].centre[static_cast<size_t>(axis)] > splitValue)
        std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(split++)]);
    // A lopsided split would deepen the tree without bound.
    const int balanced = count / 3;
    if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);

    const int left = m_curNodeIndex;
    const Box a = Node(start, split);
    const int right = m_curNodeIndex;
    const Box b = Node(split, end);
    Box box;
    for (size_t k = 0; k < 3; ++k) {
      box.min[k] = std::min({emptyMin_[k], a.min[k], b.min[k]});
      box.max[k] = std::max({emptyMax_[k], a.max[k], b.max[k]});
    }
    btQuantizedBvhNode& node = m_quantizedContiguousNodes[at];
    std::copy(box.min.begin(), box.min.end(), node.m_quantizedAabbMin);
    std::copy(box.max.begin(), box.max.end(), node.m_quantizedAabbMax);
    const int escape = m_curNodeIndex - at;
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
      updateSubtreeHeaders(left, right);
    node.m_escapeIndexOrTriangleIndex = -escape;
    return box;
  }

  std::vector<btQuantizedBvhNode> leaves_;
  std::vector<Item> items_;
  Quantized emptyMin_{}, emptyMax_{};  // what a node's box starts from before its leaves are merged
};

}  // namespace

std::unique_ptr<btOptimizedBvh> BuildMeshTree(std::span<const Vector3> vertices, std::span<const int> triangles,
                                              const Vector3& lo, const Vector3& hi) {
  auto tree = std::make_unique<Tree>();
  tree->Build(vertices, triangles, lo, hi);
  return tree;
}

}  // namespace engine
