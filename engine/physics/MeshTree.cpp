#include "engine/physics/MeshTree.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

using Quantized = std::array<unsigned short, 3>;

// Working room each thread keeps between trees (a chunk's meshes fit).
constexpr size_t kKeptTriangles = size_t{1} << 16;

// Four lanes worked alike: each lane takes the very float steps the scalar
// code would, so vectors change no result, only the time.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U8 = unsigned short __attribute__((vector_size(16)));

F4 Select(I4 mask, F4 yes, F4 no) {
  return reinterpret_cast<F4>((reinterpret_cast<I4>(yes) & mask) | (reinterpret_cast<I4>(no) & ~mask));
}

// a < b ? a : b and a > b ? a : b lane by lane (what Mathf::Min and Max do).
F4 Min(F4 a, F4 b) {
#if defined(__SSE__)
  return _mm_min_ps(a, b);
#else
  return Select(a < b, a, b);
#endif
}
F4 Max(F4 a, F4 b) {
#if defined(__SSE__)
  return _mm_max_ps(a, b);
#else
  return Select(a > b, a, b);
#endif
}

// Lanes 0 to 2 of `lo` and of `hi` (each below 2^16) as six unsigned shorts,
// then two zeros.
U8 Pack6(I4 lo, I4 hi) {
#if defined(__SSE2__)
  // Biased into signed range, packed with the signed saturating pack (which
  // then never saturates), unbiased.
  const I4 zero = {0, 0, 0, 0}, bias = {0x8000, 0x8000, 0x8000, 0x8000};
  const I4 a = __builtin_shufflevector(lo, hi, 0, 1, 2, 4), b = __builtin_shufflevector(hi, zero, 1, 2, 4, 4);
  const auto packed = reinterpret_cast<U8>(_mm_packs_epi32(reinterpret_cast<__m128i>(a - bias),
                                                           reinterpret_cast<__m128i>(b - bias)));
  return packed ^ static_cast<unsigned short>(0x8000);
#else
  return U8{static_cast<unsigned short>(lo[0]), static_cast<unsigned short>(lo[1]), static_cast<unsigned short>(lo[2]),
            static_cast<unsigned short>(hi[0]), static_cast<unsigned short>(hi[1]), static_cast<unsigned short>(hi[2]),
            0, 0};
#endif
}

// The tree's own quantize, lane by lane (the casts to unsigned short).
I4 QuantizeLow(F4 v) { return __builtin_convertvector(v, I4) & 0xfffe; }
I4 QuantizeHigh(F4 v) { return (__builtin_convertvector(v + btScalar(1.), I4) | 1) & 0xffff; }

// Built in Bullet's node layout so that its walks read the tree unchanged.
// Each step takes the decisions Bullet's build takes: the split axis of
// greatest variance of the leaves' centres (as unquantized), the leaves
// with centres above the mean first, the middle where that would unbalance,
// node boxes merged from the leaves' boxes unquantized and quantized again.
// Every float is summed in the same order, so every decision is the same.
// What makes it fast: each leaf's centre and merged box is worked out once,
// all three axes at a time, a node's box is merged from its children's, the
// leaves above the mean are marked 64 at a time and only they are moved, and
// a node sums both its children's ranges in one interleaved pass, three axes
// to a vector operation.
// The node array is held here rather than by Bullet's allocator, which
// zeroes every block twice; every node is written before it is read.
class NodeRoom {
 protected:
  struct Free {
    void operator()(btQuantizedBvhNode* p) const { ::operator delete(p, std::align_val_t{alignof(btQuantizedBvhNode)}); }
  };
  static std::unique_ptr<btQuantizedBvhNode, Free> Take(size_t n) {
    // Raw room: the nodes are plain data, written in full below.
    void* p = ::operator new(n * sizeof(btQuantizedBvhNode), std::align_val_t{alignof(btQuantizedBvhNode)});
    return std::unique_ptr<btQuantizedBvhNode, Free>(static_cast<btQuantizedBvhNode*>(p));
  }
  std::unique_ptr<btQuantizedBvhNode, Free> nodes_;
  static_assert(std::is_trivially_copyable_v<btQuantizedBvhNode> &&
                std::is_trivially_destructible_v<btQuantizedBvhNode>);
};

// NodeRoom first, so that the room outlives Bullet's array pointing into it.
class Tree final : private NodeRoom, public btOptimizedBvh {
 public:
  void Build(const MeshBoxes& in) {
    const Vector3 &lo = in.lo, &hi = in.hi;
    setQuantizationValues(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z));
    Quantized emptyMin, emptyMax;
    quantize(emptyMin.data(), m_bvhAabbMax, 0);
    quantize(emptyMax.data(), m_bvhAabbMin, 1);
    empty_ = MakeBox(emptyMin, emptyMax);
    const int n = static_cast<int>(in.boxes.size());
    // Each thread keeps its working arrays' room from one tree to the next.
    thread_local Scratch scratch;
    scratch_ = &scratch;
    if (scratch.leaves.size() < static_cast<size_t>(n)) {
      scratch.leaves.resize(static_cast<size_t>(n));
      scratch.boxes.resize(static_cast<size_t>(n));
      // Partition reads up to three items past a range.
      scratch.items.resize(static_cast<size_t>(n) + kItemSlack);
    }
    // The fourth lane is idle: 0 from, 1 as scale, so that it stays finite.
    const F4 from = {m_bvhAabbMin.x(), m_bvhAabbMin.y(), m_bvhAabbMin.z(), 0};
    const F4 scale = {m_bvhQuantization.x(), m_bvhQuantization.y(), m_bvhQuantization.z(), 1};
    // Plain pointers: the byte copies below could alias the vectors' own members.
    const MeshBoxes::Box* const boxesIn = in.boxes.data();
    btQuantizedBvhNode* const leaves = scratch.leaves.data();
    Box* const leafBoxes = scratch.boxes.data();
    Item* const items = scratch.items.data();
    // The root's sum of centres, in item order, taken beside the other work of each leaf.
    F4 rootSum = {0, 0, 0, 0}, lastCentre = rootSum;
    for (int t = 0; t < n; ++t) {
      const MeshBoxes::Box& tb = boxesIn[t];
      btQuantizedBvhNode& leaf = leaves[t];
      Box& box = leafBoxes[t];
      Item& item = items[t];
      // A block face's two triangles have one box: the second takes the first's results.
      if (t > 0 && std::memcmp(&tb, &boxesIn[t - 1], sizeof tb) == 0) {
        leaf = leaves[t - 1];
        box = leafBoxes[t - 1];
        // From the register, not read back from the item just written.
        lastCentre[3] = static_cast<float>(t);
        std::memcpy(&item, &lastCentre, sizeof item);
        leaf.m_escapeIndexOrTriangleIndex = t;
        rootSum += lastCentre;
        continue;
      }
      F4 mn, mx;
      std::memcpy(&mn, tb.min, sizeof mn);
      std::memcpy(&mx, tb.max, sizeof mx);
      // Flat boxes get a little depth, so that quantized they still hold their triangle.
      const I4 flat = (mx - mn) < btScalar(0.002);
      mx = Select(flat, mx + btScalar(0.001), mx);
      mn = Select(flat, mn - btScalar(0.001), mn);
      const I4 qlo = QuantizeLow((mn - from) * scale), qhi = QuantizeHigh((mx - from) * scale);
      const F4 ulo = __builtin_convertvector(qlo, F4) / scale + from;
      const F4 uhi = __builtin_convertvector(qhi, F4) / scale + from;
      const I4 alo = QuantizeLow((ulo - from) * scale), ahi = QuantizeHigh((uhi - from) * scale);
      F4 centre = btScalar(0.5) * (uhi + ulo);
      centre[3] = static_cast<float>(t);
      std::memcpy(&item, &centre, sizeof item);
      rootSum += centre;
      lastCentre = centre;
      const U8 q = Pack6(qlo, qhi);
      static_assert(sizeof leaf == sizeof q && offsetof(btQuantizedBvhNode, m_escapeIndexOrTriangleIndex) == 12);
      std::memcpy(&leaf, &q, sizeof q);
      leaf.m_escapeIndexOrTriangleIndex = t;
      box = Pack6(alo, ahi) ^ Box{0, 0, 0, 0xffff, 0xffff, 0xffff, 0, 0};  // as MakeBox
    }
    // Every node but the spare last one is written below; that one is as a resize would leave it.
    nodes_ = Take(2 * static_cast<size_t>(n));
    m_quantizedContiguousNodes.initializeFromBuffer(nodes_.get(), 2 * n, 2 * n);
    if (n > 0) m_quantizedContiguousNodes[2 * n - 1] = btQuantizedBvhNode();
    m_curNodeIndex = 0;
    m_SubtreeHeaders.clear();
    if (n > 1) {
      Plan(n, rootSum);
      Node(0);
    } else if (n == 1) {
      m_quantizedContiguousNodes[m_curNodeIndex++] = scratch_->leaves[0];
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
    scratch_ = nullptr;
    // A rare large mesh does not keep its room for good.
    if (scratch.leaves.size() > kKeptTriangles) scratch = {};
  }

 private:
  // A box as the lows and the complements of the highs (two lanes spare), so
  // that one lane-wise minimum merges two boxes.
  using Box = U8;
  static Box MakeBox(const Quantized& min, const Quantized& max) {
    return Box{min[0], min[1], min[2], static_cast<unsigned short>(~max[0]), static_cast<unsigned short>(~max[1]),
               static_cast<unsigned short>(~max[2]), 0, 0};
  }
  static Box Merge(Box a, Box b) {
    const Box less = reinterpret_cast<Box>(a < b);
    return (a & less) | (b & ~less);
  }
  // The leaf's number is held as a float (exact below 2^24) so that the
  // fourth lane of a sum is an ordinary number: no mask before adding.
  struct Item {
    float centre[3];
    float leaf;
  };
  static_assert(sizeof(Item) == sizeof(F4));
  // The centre in three lanes, the leaf in the fourth.
  static F4 Load(const Item& item) {
    F4 v;
    std::memcpy(&v, &item, sizeof v);
    return v;
  }
  // How a range of at least two items splits: the mean of its centres and
  // the axis of their greatest variance.
  struct Split {
    float mean[3];
    int axis;
  };

  // The splits of one or two ranges of at least two items (b empty: one),
  // their sums interleaved: each range's floats are still summed in order.
  void Splits(int aStart, int aEnd, Split& a, int bStart, int bEnd, Split& b) const {
    Splits(aStart, aEnd, a, bStart, bEnd, b, nullptr);
  }
  // With `aSum` given, range a's sum of centres is not taken again (b must be empty).
  void Splits(int aStart, int aEnd, Split& a, int bStart, int bEnd, Split& b, const F4* aSum) const {
    const Item* x = scratch_->items.data() + aStart;
    const Item* y = scratch_->items.data() + bStart;
    const int na = aEnd - aStart, nb = bEnd - bStart;
    const int both = std::min(na, nb);
    // The fourth lane (the leaf) is summed too, and never read.
    auto at = [&](const Item* p, int i) { return Load(p[i]); };
    F4 sa = {0, 0, 0, 0}, sb = {0, 0, 0, 0};
    int j = 0;
    if (aSum) {
      sa = *aSum;
    } else {
#pragma GCC unroll 2
      for (; j < both; ++j) {
        sa += at(x, j);
        sb += at(y, j);
      }
#pragma GCC unroll 2
      for (int i = j; i < na; ++i) sa += at(x, i);
    }
    for (int i = j; i < nb; ++i) sb += at(y, i);
    const float ia = btScalar(1.) / static_cast<btScalar>(na);
    const float ib = nb > 0 ? btScalar(1.) / static_cast<btScalar>(nb) : 0;
    const F4 ma = sa * ia, mb = sb * ib;
    F4 va = {0, 0, 0, 0}, vb = {0, 0, 0, 0};
    #pragma GCC unroll 2
    for (j = 0; j < both; ++j) {
      const F4 da = at(x, j) - ma, db = at(y, j) - mb;
      const F4 da2 = da * da, db2 = db * db;
      va += da2;
      vb += db2;
    }
    for (int i = j; i < na; ++i) {
      const F4 d = at(x, i) - ma;
      const F4 d2 = d * d;
      va += d2;
    }
    for (int i = j; i < nb; ++i) {
      const F4 d = at(y, i) - mb;
      const F4 d2 = d * d;
      vb += d2;
    }
    for (int k = 0; k < 3; ++k) {
      a.mean[k] = ma[k];
      b.mean[k] = mb[k];
    }
    a.axis = AxisOf(va, na);
    if (nb > 1) b.axis = AxisOf(vb, nb);
  }

  // The axis of greatest variance, from the sums of squares of `count` centres.
  static int AxisOf(F4 v, int count) {
    const float per = btScalar(1.) / (static_cast<btScalar>(count) - 1);
    v *= per;
    return v[0] < v[1] ? (v[1] < v[2] ? 2 : 1) : (v[0] < v[2] ? 2 : 0);
  }

  // Bullet's swap of each leaf above the mean on `axis` to the front; where
  // the leaves above end. A leaf not above is never moved by its own step,
  // and a step moves only leaves at or before its own, so the leaves above
  // are marked first, 64 at a time, and only they are visited, in order.
  template <int axis>
  int Partition(int start, int end, float splitValue) {
    Item* const items = scratch_->items.data();
    const F4 mean = {splitValue, splitValue, splitValue, splitValue};
    Item* split = items + start;
    for (int base = start; base < end; base += 64) {
      const int count = std::min(end - base, 64);
      Item* const block = items + base;
      // Four at a time, reading up to three items past the range (the
      // scratch has room for them); their marks are cleared.
      uint64_t above = 0;
      for (int i = 0; i < count; i += 4) above |= static_cast<uint64_t>(Above4<axis>(block + i, mean)) << i;
      if (count < 64) above &= (uint64_t{1} << count) - 1;
      for (; above != 0; above &= above - 1) {
        Item* const at = block + std::countr_zero(above);
        const Item moved = *at;
        *at = *split;
        *split++ = moved;
      }
    }
    return static_cast<int>(split - items);
  }

  // Bit k set where item k of four lies above `mean` on `axis`.
  template <int axis>
  static unsigned Above4(const Item* four, F4 mean) {
    const F4 a = Load(four[0]), b = Load(four[1]), c = Load(four[2]), d = Load(four[3]);
    const F4 ab = __builtin_shufflevector(a, b, axis, axis, axis + 4, axis + 4);
    const F4 cd = __builtin_shufflevector(c, d, axis, axis, axis + 4, axis + 4);
    const F4 v = __builtin_shufflevector(ab, cd, 0, 2, 4, 6);
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(v > mean)));
#else
    const I4 m = v > mean;
    return (m[0] & 1u) | (m[1] & 2u) | (m[2] & 4u) | (m[3] & 8u);
#endif
  }

  // A range of at least four items that Node splits, planned before any node is written.
  struct Range {
    int start = 0, end = 0, split = 0;
    int left = -1, right = -1;  // the children's ranges, -1 for three items or fewer
    Split s{};
  };

  // Where each range of four or more items splits, level by level from the
  // root: a range's split reads only its own items, so the ranges of one
  // level are summed four at a time, and each sum still runs in item order.
  void Plan(int n, F4 rootSum) {
    // Fewer ranges than leaves: a tree over n leaves has n - 1 inner nodes.
    if (scratch_->ranges.size() < static_cast<size_t>(n)) scratch_->ranges.resize(static_cast<size_t>(n));
    Range* const ranges = scratch_->ranges.data();
    ranges[0] = {0, n};
    Split none;
    Splits(0, n, ranges[0].s, 0, 0, none, &rootSum);
    int count = 1;
    auto add = [&](int start, int end) {
      if (end - start <= 3) return -1;
      Range& c = ranges[count];
      c.start = start;
      c.end = end;
      return count++;
    };
    for (int level = 0; level < count;) {
      const int levelEnd = count;
      for (int r = level; r < levelEnd; ++r) {
        Range& g = ranges[r];
        g.split = SplitAt(g.start, g.end, g.s);
        g.left = add(g.start, g.split);
        g.right = add(g.split, g.end);
      }
      LevelSplits(static_cast<size_t>(levelEnd), static_cast<size_t>(count));
      level = levelEnd;
    }
  }

  // Bullet's partition of [start, end) by `s`, kept from unbalancing.
  int SplitAt(int start, int end, const Split& s) {
    const int count = end - start;
    const float splitValue = s.mean[s.axis];
    int split = s.axis == 0   ? Partition<0>(start, end, splitValue)
                : s.axis == 1 ? Partition<1>(start, end, splitValue)
                              : Partition<2>(start, end, splitValue);
    // A lopsided split would deepen the tree without bound.
    const int balanced = count / 3;
    if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);
    return split;
  }

  // The splits of ranges [from, to), four at a time, then two, then one.
  void LevelSplits(size_t from, size_t to) {
    Range* const ranges = scratch_->ranges.data();
    size_t r = from;
    for (; r + 4 <= to; r += 4) Splits4(ranges + r);
    for (; r + 2 <= to; r += 2)
      Splits(ranges[r].start, ranges[r].end, ranges[r].s, ranges[r + 1].start, ranges[r + 1].end, ranges[r + 1].s);
    if (r < to) {
      Split none;
      Splits(ranges[r].start, ranges[r].end, ranges[r].s, 0, 0, none);
    }
  }

  // Per lane k of four, the sum over its items in order of term(k, item):
  // the four sums interleaved while all run, then two by two.
  template <class Term>
  static std::array<F4, 4> Sum4(const std::array<const Item*, 4>& p, const std::array<int, 4>& len, Term&& term) {
    std::array<F4, 4> sum{};
    F4 a = {0, 0, 0, 0}, b = a, c = a, d = a;
    const int common = std::min(std::min(len[0], len[1]), std::min(len[2], len[3]));
    for (int j = 0; j < common; ++j) {
      a += term(0, p[0][j]);
      b += term(1, p[1][j]);
      c += term(2, p[2][j]);
      d += term(3, p[3][j]);
    }
    auto tails = [&](F4& x, F4& y, size_t kx, size_t ky) {
      const int both = std::min(len[kx], len[ky]);
      int j = common;
      for (; j < both; ++j) {
        x += term(kx, p[kx][j]);
        y += term(ky, p[ky][j]);
      }
      for (int i = j; i < len[kx]; ++i) x += term(kx, p[kx][i]);
      for (int i = j; i < len[ky]; ++i) y += term(ky, p[ky][i]);
    };
    tails(a, b, 0, 1);
    tails(c, d, 2, 3);
    sum = {a, b, c, d};
    return sum;
  }

  // Splits of four ranges of at least two items each, the very floats Splits takes.
  void Splits4(Range* g) const {
    const Item* items = scratch_->items.data();
    std::array<const Item*, 4> p;
    std::array<int, 4> len;
    for (size_t k = 0; k < 4; ++k) {
      p[k] = items + g[k].start;
      len[k] = g[k].end - g[k].start;
    }
    const std::array<F4, 4> s = Sum4(p, len, [](size_t, const Item& item) { return Load(item); });
    std::array<F4, 4> m;
    for (size_t k = 0; k < 4; ++k) m[k] = s[k] * (btScalar(1.) / static_cast<btScalar>(len[k]));
    const std::array<F4, 4> v = Sum4(p, len, [&m](size_t k, const Item& item) {
      const F4 d = Load(item) - m[k];
      const F4 d2 = d * d;
      return d2;
    });
    for (size_t k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) g[k].s.mean[i] = m[k][i];
      g[k].s.axis = AxisOf(v[k], len[k]);
    }
  }

  // The subtree of planned range r at the next node; its merged box.
  Box Node(int r) {
    const Range& g = scratch_->ranges[static_cast<size_t>(r)];
    const int at = m_curNodeIndex++;
    auto child = [&](int from, int to, int range) {
      const int n = to - from;
      return n == 1 ? Leaf(from) : n == 2 ? Pair(from) : n == 3 ? Triple(from) : Node(range);
    };
    const int left = m_curNodeIndex;
    const Box a = child(g.start, g.split, g.left);
    const int right = m_curNodeIndex;
    const Box b = child(g.split, g.end, g.right);
    const int escape = m_curNodeIndex - at;
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
      updateSubtreeHeaders(left, right);
    return Close(at, a, b, escape);
  }

  // The node of a subtree of `count` nodes over leaves a and b at `node`;
  // its merged box.
  Box Close(int node, Box a, Box b, int count) {
    const Box box = Merge(Merge(empty_, a), b);
    const Box bounds = box ^ Box{0, 0, 0, 0xffff, 0xffff, 0xffff, 0, 0};
    static_assert(offsetof(btQuantizedBvhNode, m_quantizedAabbMin) == 0 &&
                  offsetof(btQuantizedBvhNode, m_quantizedAabbMax) == 3 * sizeof(unsigned short));
    btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
    std::memcpy(&n, &bounds, 6 * sizeof(unsigned short));
    n.m_escapeIndexOrTriangleIndex = -count;
    return box;
  }

  // The subtree over items `at` and `at` + 1 at the next node, as Splits
  // and Node make it; its merged box.
  Box Pair(int at) {
    Item* items = scratch_->items.data() + at;
    const int axis = PairAxis(items[0], items[1]);
    const F4 zero = {0, 0, 0, 0};
    const float v = (((zero + Load(items[0])) + Load(items[1])) * btScalar(0.5))[axis];
    // Partition's swaps over two: the second goes first only when it alone is above.
    if (!(items[0].centre[axis] > v) && items[1].centre[axis] > v) std::swap(items[0], items[1]);
    const int node = m_curNodeIndex++;
    const Box a = Leaf(at), b = Leaf(at + 1);
    return Close(node, a, b, 3);
  }

  // Splits' axis for two items, its floats taken straight: the mean by a
  // half, the sum of squares by one over 2 - 1, which changes nothing.
  static int PairAxis(const Item& x, const Item& y) {
    const F4 zero = {0, 0, 0, 0};
    const F4 a = Load(x), b = Load(y);
    const F4 m = ((zero + a) + b) * btScalar(0.5);
    const F4 da = a - m, db = b - m;
    const F4 da2 = da * da, db2 = db * db;
    const F4 v = (zero + da2) + db2;
    return v[0] < v[1] ? (v[1] < v[2] ? 2 : 1) : (v[0] < v[2] ? 2 : 0);
  }

  // Splits' answer for three items, its loops written out.
  static Split TripleSplit(const Item* items) {
    const F4 zero = {0, 0, 0, 0};
    const F4 a = Load(items[0]), b = Load(items[1]), c = Load(items[2]);
    const F4 m = (((zero + a) + b) + c) * (btScalar(1.) / btScalar(3.));
    const F4 da = a - m, db = b - m, dc = c - m;
    const F4 da2 = da * da, db2 = db * db, dc2 = dc * dc;
    Split s;
    for (int k = 0; k < 3; ++k) s.mean[k] = m[k];
    s.axis = AxisOf(((zero + da2) + db2) + dc2, 3);
    return s;
  }

  // The same over three items: split after the first whatever the mean says.
  Box Triple(int at) {
    const Split s = TripleSplit(scratch_->items.data() + at);
    const float v = s.mean[s.axis];
    s.axis == 0 ? Partition<0>(at, at + 3, v) : s.axis == 1 ? Partition<1>(at, at + 3, v) : Partition<2>(at, at + 3, v);
    const int node = m_curNodeIndex++;
    const Box a = Leaf(at), b = Pair(at + 1);
    return Close(node, a, b, 5);
  }

  // The leaf of item `at` as the next node; its merged box.
  Box Leaf(int at) {
    const auto leaf = static_cast<int>(scratch_->items[static_cast<size_t>(at)].leaf);
    m_quantizedContiguousNodes[m_curNodeIndex++] = scratch_->leaves[static_cast<size_t>(leaf)];
    return scratch_->boxes[static_cast<size_t>(leaf)];
  }

  static constexpr size_t kItemSlack = 3;
  struct Scratch {
    std::vector<btQuantizedBvhNode> leaves;
    std::vector<Box> boxes;  // by leaf
    std::vector<Item> items;
    std::vector<Range> ranges;  // Plan's
  };
  Scratch* scratch_ = nullptr;  // while building
  Box empty_{};  // what a node's box starts from before its leaves are merged
};

}  // namespace

namespace {

// The checks, then the bounds and, when asked, each triangle's box.
template <bool kBoxes>
bool Take(std::span<const Vector3> vertices, std::span<const int> triangles, MeshBoxes& out) {
  if (triangles.empty() || triangles.size() % 3 != 0 ||
      vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max()) ||
      triangles.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return false;
  // Checked first, in passes without an early exit that vectorize.
  const auto count = static_cast<uint32_t>(vertices.size());
  uint32_t outside = 0;
  for (int i : triangles) outside |= static_cast<uint32_t>(static_cast<uint32_t>(i) >= count);
  static_assert(sizeof(Vector3) == 3 * sizeof(float));  // read as Bullet reads them: three floats apart
  const auto* coordinates = reinterpret_cast<const float*>(vertices.data());
  const size_t floats = 3 * vertices.size();
  // An exponent of all ones, four floats at a time.
  const I4 exponent = {0x7f800000, 0x7f800000, 0x7f800000, 0x7f800000};
  I4 notFinite4 = {0, 0, 0, 0};
  size_t at = 0;
  for (; at + 4 <= floats; at += 4) {
    I4 f;
    std::memcpy(&f, coordinates + at, sizeof f);
    notFinite4 |= (f & exponent) == exponent;
  }
  uint32_t notFinite = static_cast<uint32_t>(notFinite4[0] | notFinite4[1] | notFinite4[2] | notFinite4[3]);
  for (; at < floats; ++at)
    notFinite |= static_cast<uint32_t>((std::bit_cast<uint32_t>(coordinates[at]) & 0x7f800000u) == 0x7f800000u);
  if (outside | notFinite) return false;

  // A vertex as three lanes and a zero, read as two floats and one: never
  // past its own twelve bytes, with no test for the last vertex.
  auto load = [&](int i) {
    const Vector3& v = vertices[static_cast<size_t>(i)];
#if defined(__SSE__)
    const __m128 xy = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x));
    return F4(_mm_movelh_ps(xy, _mm_load_ss(&v.z)));
#else
    return F4{v.x, v.y, v.z, 0};
#endif
  };
  const size_t n = triangles.size() / 3;
  if constexpr (kBoxes)
    out.boxes.resize(n);
  else
    out.boxes.clear();
  // Each box as std::min and std::max of its three. The bounds in three
  // chains, one per corner, so that no chain waits on the others: equal
  // floats have the same bits, but for zeros.
  const F4 first = load(triangles[0]);
  F4 loA = first, loB = first, loC = first, hiA = first, hiB = first, hiC = first;
  for (size_t t = 0; t < n; ++t) {
    const F4 a = load(triangles[3 * t]), b = load(triangles[3 * t + 1]), c = load(triangles[3 * t + 2]);
    loA = Min(loA, a);
    loB = Min(loB, b);
    loC = Min(loC, c);
    hiA = Max(hiA, a);
    hiB = Max(hiB, b);
    hiC = Max(hiC, c);
    if constexpr (kBoxes) {
      const F4 mn = Min(c, Min(b, a)), mx = Max(c, Max(b, a));
      std::memcpy(out.boxes[t].min, &mn, sizeof mn);
      std::memcpy(out.boxes[t].max, &mx, sizeof mx);
    }
  }
  F4 lo = Min(Min(loA, loB), loC), hi = Max(Max(hiA, hiB), hiC);
  const F4 zero = {0, 0, 0, 0};
  const I4 zeros = (lo == zero) | (hi == zero);
  if (zeros[0] | zeros[1] | zeros[2]) {
    // A bound of zero keeps the sign of the last zero in vertex order, as
    // Vector3::Min and Max taken vertex after vertex keep it.
    lo = hi = first;
    for (int i : triangles) {
      lo = Min(lo, load(i));
      hi = Max(hi, load(i));
    }
  }
  out.lo = {lo[0], lo[1], lo[2]};
  out.hi = {hi[0], hi[1], hi[2]};
  return true;
}

}  // namespace

bool TakeMeshBoxes(std::span<const Vector3> vertices, std::span<const int> triangles, MeshBoxes& out) {
  return Take<true>(vertices, triangles, out);
}

bool TakeMeshBounds(std::span<const Vector3> vertices, std::span<const int> triangles, MeshBoxes& out) {
  return Take<false>(vertices, triangles, out);
}

void ReleaseLargeRoom(MeshBoxes& boxes) {
  if (boxes.boxes.size() > kKeptTriangles) boxes.boxes = {};
}

std::unique_ptr<btOptimizedBvh> BuildMeshTree(const MeshBoxes& boxes) {
  auto tree = std::make_unique<Tree>();
  tree->Build(boxes);
  return tree;
}

}  // namespace engine
