#include "engine/nav/NavRasterize.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::nav {

namespace {

// Corner k of a rectangle's two varying axes u and v, or -1 when `p` is not one.
int Corner(const float* p, const float lo[3], const float hi[3], int u, int v) {
  int k = 0;
  if (p[u] == hi[u]) k |= 1;
  else if (p[u] != lo[u]) return -1;
  if (p[v] == hi[v]) k |= 2;
  else if (p[v] != lo[v]) return -1;
  return k;
}

bool MakeQuad(const float* verts, const int* a, const int* b, AxisQuad& q) {
  const float* p[6];
  for (int i = 0; i < 3; ++i) p[i] = verts + a[i] * 3, p[i + 3] = verts + b[i] * 3;
  for (int axis = 0; axis < 3; ++axis) {
    q.lo[axis] = q.hi[axis] = p[0][axis];
    for (const float* v : p) q.lo[axis] = std::min(q.lo[axis], v[axis]), q.hi[axis] = std::max(q.hi[axis], v[axis]);
  }
  int flat = -1;
  for (int axis = 0; axis < 3; ++axis)
    if (q.lo[axis] == q.hi[axis]) {
      if (flat >= 0) return false;  // a line or a point
      flat = axis;
    }
  // Walls are left to Recast: the heights it gives their cells carry the
  // rounding of its clipping.
  if (flat != 1) return false;
  const int u = flat == 0 ? 1 : 0, v = flat == 2 ? 1 : 2;
  // Each triangle three distinct corners; the two share exactly a diagonal.
  unsigned ma = 0, mb = 0;
  for (int i = 0; i < 3; ++i) {
    int ka = Corner(p[i], q.lo, q.hi, u, v), kb = Corner(p[i + 3], q.lo, q.hi, u, v);
    if (ka < 0 || kb < 0) return false;
    ma |= 1u << ka;
    mb |= 1u << kb;
  }
  if (__builtin_popcount(ma) != 3 || __builtin_popcount(mb) != 3 || (ma | mb) != 15) return false;
  const unsigned shared = ma & mb;
  return shared == 0b1001 || shared == 0b0110;
}

// Recast clips a polygon row by row (and a row cell by cell) at the lines
// (origin + i * cs) + cs, worked out in this order, and drops the pieces of
// fewer than three points.
struct Lines {
  float origin, cs;
  float operator()(int i) const { return (origin + static_cast<float>(i) * cs) + cs; }
};

// The cell a coordinate (in cells from the field's corner) falls in, as
// Recast truncates it, kept within [lo, hi]; clamped before the cast, as a
// face may reach far past the field.
int Cell(float cells, int lo, int hi) {
  if (!(cells > static_cast<float>(lo))) return lo;
  if (cells >= static_cast<float>(hi)) return hi;
  return static_cast<int>(cells);
}

// Points of a level face's pieces as x and z only: its height is known, and
// each coordinate of a split point is worked out on its own.
constexpr int kX = 0, kZ = 1, kStride = 2;

// Recast's split of a convex polygon at the row line z = `line`: out1 the
// part before it, out2 the part past it, points on it in both.
void DividePoly(const float* in, int nin, float* out1, int& nout1, float* out2, int& nout2, float line) {
  float d[12];
  for (int i = 0; i < nin; ++i) d[i] = line - in[i * kStride + kZ];
  int m = 0, n = 0;
  auto copy = [](float* to, const float* from) { to[kX] = from[kX], to[kZ] = from[kZ]; };
  for (int i = 0, j = nin - 1; i < nin; j = i, ++i) {
    const bool ina = d[j] >= 0, inb = d[i] >= 0;
    const float* a = in + j * kStride;
    const float* b = in + i * kStride;
    if (ina != inb) {
      const float s = d[j] / (d[j] - d[i]);
      for (int k = 0; k < kStride; ++k) out1[m * kStride + k] = a[k] + (b[k] - a[k]) * s;
      copy(out2 + n * kStride, out1 + m * kStride);
      ++m, ++n;
      if (d[i] > 0) {
        copy(out1 + m++ * kStride, b);
      } else if (d[i] < 0) {
        copy(out2 + n++ * kStride, b);
      }
    } else {
      if (d[i] >= 0) {
        copy(out1 + m++ * kStride, b);
        if (d[i] != 0) continue;
      }
      copy(out2 + n++ * kStride, b);
    }
  }
  nout1 = m;
  nout2 = n;
}

// Whether Recast's cell-by-cell clipping of the row piece `row`, which ends at
// x = `line` exactly, leaves the column past that line at least three points.
// No point lies past the line, so the clip there makes no new point and
// hands on just the points on it; the next line keeps them all.
bool ColumnKept(const float* row, int nrow, float line) {
  int on = 0;
  for (int i = 0; i < nrow; ++i) on += row[i * kStride + kX] == line;
  return on >= 3;
}

// The columns [lo, hi] of row piece `row` that keep a piece; lo > hi when none.
// A column keeps one when some point lies at or before its line and, past the
// first, some point lies past the line before it; a piece ending exactly on
// that line is counted out unless three of its points lie on it.
void KeptColumns(const float* row, int nrow, const rcHeightfield& hf, const Lines& columns, int& lo, int& hi) {
  float minX = row[kX], maxX = row[kX];
  for (int i = 1; i < nrow; ++i)
    minX = std::min(minX, row[i * kStride + kX]), maxX = std::max(maxX, row[i * kStride + kX]);
  const float ics = 1.0f / hf.cs;
  const int x0 = Cell((minX - hf.bmin[0]) * ics, -1, hf.width - 1);
  const int x1 = Cell((maxX - hf.bmin[0]) * ics, 0, hf.width - 1);
  lo = x0;
  while (lo <= x1 && minX > columns(lo)) ++lo;
  hi = x1;
  while (hi > lo && !(maxX > columns(hi - 1) || (maxX == columns(hi - 1) && ColumnKept(row, nrow, maxX))))
    --hi;
  lo = std::max(lo, 0);
}

// A span from the field's free list, a new pool of them when it is down to
// its last, as Recast takes them.
rcSpan* TakeSpan(rcHeightfield& hf) {
  if (!hf.freelist || !hf.freelist->next) {
    auto* pool = static_cast<rcSpanPool*>(rcAlloc(sizeof(rcSpanPool), RC_ALLOC_PERM));
    if (!pool) return nullptr;
    pool->next = hf.pools;
    hf.pools = pool;
    rcSpan* free = hf.freelist;
    for (int i = RC_SPANS_PER_POOL; i-- > 0;) {
      pool->items[i].next = free;
      free = &pool->items[i];
    }
    hf.freelist = free;
  }
  rcSpan* s = hf.freelist;
  hf.freelist = s->next;
  return s;
}

// rcAddSpan without the call per cell: the new span merges with those it
// touches (their areas joined when the tops are within flagMergeThr) and goes
// in height order.
bool AddSpan(rcContext& ctx, rcHeightfield& hf, rcSpan** column, unsigned smin, unsigned smax, unsigned area,
             int flagMergeThr) {
  rcSpan* s = TakeSpan(hf);
  if (!s) {
    ctx.log(RC_LOG_ERROR, "rcAddSpan: Out of memory.");
    return false;
  }
  // Kept in plain numbers until the span is written whole: its fields share a word.
  rcSpan* prev = nullptr;
  rcSpan* cur = *column;
  while (cur) {
    if (cur->smin > smax) break;
    if (cur->smax < smin) {
      prev = cur;
      cur = cur->next;
      continue;
    }
    smin = std::min<unsigned>(smin, cur->smin);
    smax = std::max<unsigned>(smax, cur->smax);
    if (std::abs(static_cast<int>(smax) - static_cast<int>(cur->smax)) <= flagMergeThr && cur->area > area)
      area = cur->area;
    rcSpan* next = cur->next;
    cur->next = hf.freelist;
    hf.freelist = cur;
    (prev ? prev->next : *column) = next;
    cur = next;
  }
  rcSpan*& link = prev ? prev->next : *column;
  s->smin = smin;
  s->smax = smax;
  s->area = area;
  s->next = link;
  link = s;
  return true;
}

bool AddRun(rcContext& ctx, rcHeightfield& hf, int y, int lo, int hi, int ismin, int ismax, unsigned char area,
            int flagMergeThr) {
  rcSpan** row = &hf.spans[static_cast<size_t>(y) * static_cast<size_t>(hf.width)];
  for (int x = lo; x <= hi; ++x)
    if (!AddSpan(ctx, hf, row + x, static_cast<unsigned>(ismin), static_cast<unsigned>(ismax), area, flagMergeThr))
      return false;
  return true;
}

// A flat face, both triangles: Recast's row-by-row clipping of each, the
// columns each row keeps found from its ends, one span per cell of the two.
bool RasterizeFlatQuad(rcContext& ctx, const float* t0[3], const float* t1[3], int ismin, int ismax,
                       unsigned char area, rcHeightfield& hf, int flagMergeThr) {
  const float ics = 1.0f / hf.cs;
  const Lines rows{hf.bmin[2], hf.cs}, columns{hf.bmin[0], hf.cs};
  constexpr int kPiece = 7 * kStride;  // room for a clipped triangle's points
  float buf[2][kPiece * 3];
  float* in[2] = {buf[0], buf[1]};
  float* inrow[2] = {buf[0] + kPiece, buf[1] + kPiece};
  float* p1[2] = {buf[0] + 2 * kPiece, buf[1] + 2 * kPiece};
  int nin[2] = {3, 3};
  const float* const* tri[2] = {t0, t1};
  float zmin = tri[0][0][2], zmax = zmin;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i) {
      in[k][i * kStride + kX] = tri[k][i][0];
      in[k][i * kStride + kZ] = tri[k][i][2];
      zmin = std::min(zmin, tri[k][i][2]);
      zmax = std::max(zmax, tri[k][i][2]);
    }
  // Both triangles span the face's rows.
  const int y0 = Cell((zmin - hf.bmin[2]) * ics, -1, hf.height - 1);
  const int y1 = Cell((zmax - hf.bmin[2]) * ics, 0, hf.height - 1);
  for (int y = y0; y <= y1; ++y) {
    int lo[2] = {0, -1}, hi[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
      int nrow = 0;
      DividePoly(in[k], nin[k], inrow[k], nrow, p1[k], nin[k], rows(y));
      std::swap(in[k], p1[k]);
      lo[k] = 0, hi[k] = -1;
      if (nrow < 3 || y < 0) continue;
      KeptColumns(inrow[k], nrow, hf, columns, lo[k], hi[k]);
    }
    if (lo[0] > hi[0]) lo[0] = lo[1], hi[0] = hi[1], lo[1] = 0, hi[1] = -1;
    if (lo[0] > hi[0]) continue;
    if (lo[1] <= hi[1] && lo[1] <= hi[0] + 1 && hi[1] >= lo[0] - 1) {
      lo[0] = std::min(lo[0], lo[1]), hi[0] = std::max(hi[0], hi[1]);
      lo[1] = 0, hi[1] = -1;
    }
    for (int k = 0; k < 2; ++k)
      if (!AddRun(ctx, hf, y, lo[k], hi[k], ismin, ismax, area, flagMergeThr)) return false;
  }
  return true;
}

bool RasterizeQuad(rcContext& ctx, const AxisQuad& q, const float* t0[3], const float* t1[3], unsigned char area,
                   rcHeightfield& hf, int flagMergeThr) {
  const float* bmin = hf.bmin;
  const float* bmax = hf.bmax;
  for (int axis = 0; axis < 3; ++axis)
    if (q.lo[axis] > bmax[axis] || q.hi[axis] < bmin[axis]) return true;
  const float ich = 1.0f / hf.ch;
  const float by = bmax[1] - bmin[1];
  float smin = q.lo[1] - bmin[1], smax = q.hi[1] - bmin[1];
  if (smax < 0.0f || smin > by) return true;
  smin = std::max(smin, 0.0f);
  smax = std::min(smax, by);
  const int ismin = std::clamp(static_cast<int>(std::floor(smin * ich)), 0, RC_SPAN_MAX_HEIGHT);
  const int ismax = std::clamp(static_cast<int>(std::ceil(smax * ich)), ismin + 1, RC_SPAN_MAX_HEIGHT);
  return RasterizeFlatQuad(ctx, t0, t1, ismin, ismax, area, hf, flagMergeThr);
}

}  // namespace

QuadIndex FindAxisQuads(const float* verts, const int* tris, const unsigned char* areas, int triangleCount) {
  QuadIndex index;
  index.startsQuad.assign(static_cast<size_t>(std::max(triangleCount, 0)), -1);
  AxisQuad q;
  for (int t = 0; t + 1 < triangleCount; ++t) {
    if (areas[t] != areas[t + 1] || !MakeQuad(verts, tris + t * 3, tris + (t + 1) * 3, q)) continue;
    index.startsQuad[static_cast<size_t>(t)] = static_cast<int32_t>(index.quads.size());
    index.quads.push_back(q);
    ++t;  // its second half starts nothing
  }
  return index;
}

bool RasterizeWithQuads(rcContext& ctx, const float* verts, const int* tris, const unsigned char* areas,
                        const std::vector<int>& list, const QuadIndex& index, rcHeightfield& hf, int flagMergeThr) {
  for (size_t i = 0; i < list.size(); ++i) {
    const int t = list[i];
    const int quad = index.startsQuad[static_cast<size_t>(t)];
    if (quad >= 0 && i + 1 < list.size() && list[i + 1] == t + 1) {
      const int* a = tris + t * 3;
      const int* b = a + 3;
      const float* t0[3] = {verts + a[0] * 3, verts + a[1] * 3, verts + a[2] * 3};
      const float* t1[3] = {verts + b[0] * 3, verts + b[1] * 3, verts + b[2] * 3};
      if (!RasterizeQuad(ctx, index.quads[static_cast<size_t>(quad)], t0, t1, areas[t], hf, flagMergeThr))
        return false;
      ++i;
      continue;
    }
    const int* v = tris + t * 3;
    if (!rcRasterizeTriangle(&ctx, verts + v[0] * 3, verts + v[1] * 3, verts + v[2] * 3, areas[t], hf, flagMergeThr))
      return false;
  }
  return true;
}

}  // namespace engine::nav
