#include "engine/physics/MeshTree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
// Every float is summed in the same order, so every decision is the same.
// What makes it fast: each leaf's centre and merged box is worked out once
// (quantized values repeat, so those are looked up), a node's box is merged
// from its children's, the leaves are split without branches, and a node
// sums both its children's ranges in one interleaved pass.
class Tree final : public btOptimizedBvh {
 public:
  void Build(std::span<const Vector3> vertices, std::span<const int> triangles, const Vector3& lo, const Vector3& hi) {
    setQuantizationValues(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
    quantize(emptyMin_.data(), m_bvhAabbMax, 0);
    quantize(emptyMax_.data(), m_bvhAabbMin, 1);
    const int n = static_cast<int>(triangles.size() / 3);
    leaves_.resize(static_cast<size_t>(n));
    boxes_.resize(static_cast<size_t>(n));
    items_.resize(static_cast<size_t>(n));
    Axis axes[3] = {{m_bvhAabbMin.x(), m_bvhQuantization.x()},
                    {m_bvhAabbMin.y(), m_bvhQuantization.y()},
                    {m_bvhAabbMin.z(), m_bvhQuantization.z()}};
    for (int t = 0; t < n; ++t) {
      const size_t i = 3 * static_cast<size_t>(t);
      const Vector3& a = vertices[static_cast<size_t>(triangles[i])];
      const Vector3& b = vertices[static_cast<size_t>(triangles[i + 1])];
      const Vector3& c = vertices[static_cast<size_t>(triangles[i + 2])];
      const float mins[3] = {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
      const float maxs[3] = {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
      btQuantizedBvhNode& leaf = leaves_[static_cast<size_t>(t)];
      Box& box = boxes_[static_cast<size_t>(t)];
      Item& item = items_[static_cast<size_t>(t)];
      for (size_t k = 0; k < 3; ++k) {
        float mn = mins[k], mx = maxs[k];
        // Flat boxes get a little depth, so that quantized they still hold their triangle.
        if (mx - mn < btScalar(0.002)) {
          mx += btScalar(0.001);
          mn -= btScalar(0.001);
        }
        const Axis::Value& low = axes[k].Low(mn);
        const Axis::Value& high = axes[k].High(mx);
        leaf.m_quantizedAabbMin[k] = low.q;
        leaf.m_quantizedAabbMax[k] = high.q;
        box.min[k] = low.again;
        box.max[k] = high.again;
        item.centre[k] = btScalar(0.5) * (high.unquantized + low.unquantized);
      }
      leaf.m_escapeIndexOrTriangleIndex = t;
      item.leaf = t;
    }
    m_quantizedContiguousNodes.resize(2 * n);
    m_curNodeIndex = 0;
    m_SubtreeHeaders.clear();
    if (n > 1) {
      Split root, none;
      Splits(0, n, root, 0, 0, none);
      Node(0, n, root);
    } else if (n == 1) {
      m_quantizedContiguousNodes[m_curNodeIndex++] = leaves_[0];
    }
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
    boxes_ = {};
    items_ = {};
  }

 private:
  struct Box {
    Quantized min, max;
  };
  struct Item {
    float centre[3];
    int leaf;
  };
  static_assert(sizeof(Item) == 16);
  // How a range of at least two items splits: the mean of its centres and
  // the axis of their greatest variance.
  struct Split {
    float mean[3];
    int axis;
  };

  // One axis's quantization as the tree's own quantize and unQuantize do
  // it, with the values worked out for each quantized number kept.
  struct Axis {
    float min, scale;
    struct Value {
      int key = -1;
      unsigned short q = 0;
      float unquantized = 0;
      unsigned short again = 0;  // unquantized and quantized again (as a node merges it)
    };
    std::array<Value, 256> lows{}, highs{};
    unsigned short Quantize(float p, bool high) const {
      const float v = (p - min) * scale;
      return high ? static_cast<unsigned short>(static_cast<unsigned short>(v + btScalar(1.)) | 1)
                  : static_cast<unsigned short>(static_cast<unsigned short>(v) & 0xfffe);
    }
    const Value& Get(std::array<Value, 256>& cache, float p, bool high) const {
      const unsigned short q = Quantize(p, high);
      Value& slot = cache[q & 255u];
      if (slot.key != q) {
        slot.key = q;
        slot.q = q;
        slot.unquantized = static_cast<btScalar>(q) / scale + min;
        slot.again = Quantize(slot.unquantized, high);
      }
      return slot;
    }
    const Value& Low(float p) { return Get(lows, p, false); }
    const Value& High(float p) { return Get(highs, p, true); }
  };

  // The splits of one or two ranges of at least two items (b empty: one),
  // their sums interleaved: each range's floats are still summed in order.
  void Splits(int aStart, int aEnd, Split& a, int bStart, int bEnd, Split& b) const {
    const Item* x = items_.data() + aStart;
    const Item* y = items_.data() + bStart;
    const int na = aEnd - aStart, nb = bEnd - bStart;
    const int both = std::min(na, nb);
    float sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
    int j = 0;
    for (; j < both; ++j)
      for (int k = 0; k < 3; ++k) {
        sa[k] += x[j].centre[k];
        sb[k] += y[j].centre[k];
      }
    for (int i = j; i < na; ++i)
      for (int k = 0; k < 3; ++k) sa[k] += x[i].centre[k];
    for (int i = j; i < nb; ++i)
      for (int k = 0; k < 3; ++k) sb[k] += y[i].centre[k];
    const float ia = btScalar(1.) / static_cast<btScalar>(na);
    const float ib = nb > 0 ? btScalar(1.) / static_cast<btScalar>(nb) : 0;
    for (int k = 0; k < 3; ++k) {
      a.mean[k] = sa[k] * ia;
      b.mean[k] = sb[k] * ib;
    }
    float va[3] = {0, 0, 0}, vb[3] = {0, 0, 0};
    for (j = 0; j < both; ++j)
      for (int k = 0; k < 3; ++k) {
        const float da = x[j].centre[k] - a.mean[k], db = y[j].centre[k] - b.mean[k];
        const float da2 = da * da, db2 = db * db;
        va[k] += da2;
        vb[k] += db2;
      }
    for (int i = j; i < na; ++i)
      for (int k = 0; k < 3; ++k) {
        const float d = x[i].centre[k] - a.mean[k];
        const float d2 = d * d;
        va[k] += d2;
      }
    for (int i = j; i < nb; ++i)
      for (int k = 0; k < 3; ++k) {
        const float d = y[i].centre[k] - b.mean[k];
        const float d2 = d * d;
        vb[k] += d2;
      }
    auto axisOf = [](float* v, int count) {
      const float per = btScalar(1.) / (static_cast<btScalar>(count) - 1);
      for (int k = 0; k < 3; ++k) v[k] *= per;
      return v[0] < v[1] ? (v[1] < v[2] ? 2 : 1) : (v[0] < v[2] ? 2 : 0);
    };
    a.axis = axisOf(va, na);
    if (nb > 1) b.axis = axisOf(vb, nb);
  }

  // The subtree over items [start, end) (at least two) at the next node; its merged box.
  Box Node(int start, int end, const Split& s) {
    const int count = end - start;
    const int at = m_curNodeIndex++;
    const float splitValue = s.mean[s.axis];
    Item* items = items_.data();
    int split = start;
    for (int i = start; i < end; ++i) {
      // Bullet's swap of each leaf above the mean to the front, without a branch to mispredict.
      uint64_t a[2], b[2];
      std::memcpy(a, &items[i], sizeof a);
      std::memcpy(b, &items[split], sizeof b);
      const bool up = items[i].centre[s.axis] > splitValue;
      const uint64_t m = 0 - static_cast<uint64_t>(up);
      const uint64_t front[2] = {(a[0] & m) | (b[0] & ~m), (a[1] & m) | (b[1] & ~m)};
      const uint64_t back[2] = {(b[0] & m) | (a[0] & ~m), (b[1] & m) | (a[1] & ~m)};
      std::memcpy(&items[split], front, sizeof front);
      std::memcpy(&items[i], back, sizeof back);
      split += up;
    }
    // A lopsided split would deepen the tree without bound.
    const int balanced = count / 3;
    if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);

    Split sa, sb;
    const bool leftLeaf = split - start == 1, rightLeaf = end - split == 1;
    if (!leftLeaf && !rightLeaf)
      Splits(start, split, sa, split, end, sb);
    else if (!leftLeaf)
      Splits(start, split, sa, 0, 0, sb);
    else if (!rightLeaf)
      Splits(split, end, sb, 0, 0, sa);
    const int left = m_curNodeIndex;
    const Box a = leftLeaf ? Leaf(start) : Node(start, split, sa);
    const int right = m_curNodeIndex;
    const Box b = rightLeaf ? Leaf(split) : Node(split, end, sb);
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

  // The leaf of item `at` as the next node; its merged box.
  Box Leaf(int at) {
    const int leaf = items_[static_cast<size_t>(at)].leaf;
    m_quantizedContiguousNodes[m_curNodeIndex++] = leaves_[static_cast<size_t>(leaf)];
    return boxes_[static_cast<size_t>(leaf)];
  }

  std::vector<btQuantizedBvhNode> leaves_;
  std::vector<Box> boxes_;  // by leaf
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
