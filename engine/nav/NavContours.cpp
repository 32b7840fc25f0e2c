#include "engine/nav/NavContours.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/nav/NavLinks.h"
#include "engine/nav/NavRows.h"

namespace engine::nav {

namespace {

// A region with its border and area, as the corner test compares them.
unsigned int RegionAndArea(const rcCompactHeightfield& chf, int i) {
  return chf.spans[i].reg | (static_cast<unsigned int>(chf.areas[i]) << 16);
}

struct Tracer {
  const rcCompactHeightfield& chf;
  std::vector<unsigned char>& flags;  // per span, its edges not yet traced

  int Across(int x, int y, int i, int dir) const { return LinkedSpan(chf, x, y, i, dir); }

  // The height of the corner after edge `dir` of span i, the highest of the
  // four spans round it; `border` when it lies where a tile border region
  // meets two interior spans of one area, a corner Recast drops later.
  int CornerHeight(int x, int y, int i, int dir, bool& border) const {
    int height = chf.spans[i].y;
    const int dirp = (dir + 1) & 0x3;
    unsigned int regs[4] = {RegionAndArea(chf, i), 0, 0, 0};
    if (const int a = Across(x, y, i, dir); a >= 0) {
      height = std::max(height, static_cast<int>(chf.spans[a].y));
      regs[1] = RegionAndArea(chf, a);
      if (const int b = Across(x + rcGetDirOffsetX(dir), y + rcGetDirOffsetY(dir), a, dirp); b >= 0) {
        height = std::max(height, static_cast<int>(chf.spans[b].y));
        regs[2] = RegionAndArea(chf, b);
      }
    }
    if (const int a = Across(x, y, i, dirp); a >= 0) {
      height = std::max(height, static_cast<int>(chf.spans[a].y));
      regs[3] = RegionAndArea(chf, a);
      if (const int b = Across(x + rcGetDirOffsetX(dirp), y + rcGetDirOffsetY(dirp), a, dir); b >= 0) {
        height = std::max(height, static_cast<int>(chf.spans[b].y));
        regs[2] = RegionAndArea(chf, b);
      }
    }
    for (int j = 0; j < 4; ++j) {
      const unsigned int ra = regs[j], rb = regs[(j + 1) & 0x3], rc = regs[(j + 2) & 0x3], rd = regs[(j + 3) & 0x3];
      const bool twoSameExteriors = (ra & rb & RC_BORDER_REG) != 0 && ra == rb;
      const bool twoInteriors = ((rc | rd) & RC_BORDER_REG) == 0;
      const bool interiorsSameArea = (rc >> 16) == (rd >> 16);
      const bool noZeros = ra != 0 && rb != 0 && rc != 0 && rd != 0;
      if (twoSameExteriors && twoInteriors && interiorsSameArea && noZeros) {
        border = true;
        break;
      }
    }
    return height;
  }

  // The raw outline from span i of column (x, y): a point (x, y, z, the
  // region across and its flags) for each untraced edge, clockwise; the
  // edges are marked traced.
  void Walk(int x, int y, int i, std::vector<int>& points) {
    int dir = 0;
    while ((flags[static_cast<size_t>(i)] & (1 << dir)) == 0) ++dir;
    const int startDir = dir, startSpan = i;
    const unsigned char area = chf.areas[i];
    for (int iter = 1; iter < 40000; ++iter) {
      if (flags[static_cast<size_t>(i)] & (1 << dir)) {
        bool border = false;
        int px = x, pz = y;
        const int py = CornerHeight(x, y, i, dir, border);
        if (dir == 0) ++pz;
        if (dir == 1) ++px, ++pz;
        if (dir == 2) ++px;
        int r = 0;
        if (const int a = Across(x, y, i, dir); a >= 0) {
          r = chf.spans[a].reg;
          if (area != chf.areas[a]) r |= RC_AREA_BORDER;
        }
        if (border) r |= RC_BORDER_VERTEX;
        points.insert(points.end(), {px, py, pz, r});
        flags[static_cast<size_t>(i)] &= static_cast<unsigned char>(~(1 << dir));
        dir = (dir + 1) & 0x3;
      } else if (!StepAcross(chf, x, y, i, dir)) {
        return;
      }
      if (i == startSpan && dir == startDir) break;
    }
  }
};

// The squared distance of (x, z) from the segment p-q, in Recast's float steps.
float DistancePtSeg(int x, int z, int px, int pz, int qx, int qz) {
  const float pqx = static_cast<float>(qx - px), pqz = static_cast<float>(qz - pz);
  float dx = static_cast<float>(x - px), dz = static_cast<float>(z - pz);
  const float d = pqx * pqx + pqz * pqz;
  float t = pqx * dx + pqz * dz;
  if (d > 0) t /= d;
  if (t < 0)
    t = 0;
  else if (t > 1)
    t = 1;
  dx = static_cast<float>(px) + t * pqx - static_cast<float>(x);
  dz = static_cast<float>(pz) + t * pqz - static_cast<float>(z);
  return dx * dx + dz * dz;
}

// Point i + 1 of `simplified` becomes raw point `raw`.
void InsertAfter(std::vector<int>& simplified, size_t i, const std::vector<int>& points, int raw) {
  const int* p = &points[static_cast<size_t>(raw) * 4];
  simplified.insert(simplified.begin() + static_cast<std::ptrdiff_t>((i + 1) * 4), {p[0], p[1], p[2], raw});
}

int FlagsOf(const std::vector<int>& points, int i) { return points[static_cast<size_t>(i) * 4 + 3]; }

void AppendRawPoint(std::vector<int>& simplified, const std::vector<int>& points, int i) {
  const int* p = &points[static_cast<size_t>(i) * 4];
  simplified.insert(simplified.end(), {p[0], p[1], p[2], i});
}

// The points where the region across changes; with none, the lower-left and
// upper-right points.
void AddStartPoints(const std::vector<int>& points, std::vector<int>& simplified) {
  const int pn = static_cast<int>(points.size() / 4);
  bool connections = false;
  for (int i = 0; i < pn && !connections; ++i) connections = (FlagsOf(points, i) & RC_CONTOUR_REG_MASK) != 0;
  if (connections)
    for (int i = 0; i < pn; ++i) {
      const int a = FlagsOf(points, i), b = FlagsOf(points, (i + 1) % pn);
      if ((a & RC_CONTOUR_REG_MASK) != (b & RC_CONTOUR_REG_MASK) || (a & RC_AREA_BORDER) != (b & RC_AREA_BORDER)) {
        AppendRawPoint(simplified, points, i);
      }
    }
  if (!simplified.empty()) return;
  int ll = 0, ur = 0;
  for (int i = 0; i < pn; ++i) {
    const int x = points[static_cast<size_t>(i) * 4], z = points[static_cast<size_t>(i) * 4 + 2];
    const int llx = points[static_cast<size_t>(ll) * 4], llz = points[static_cast<size_t>(ll) * 4 + 2];
    const int urx = points[static_cast<size_t>(ur) * 4], urz = points[static_cast<size_t>(ur) * 4 + 2];
    if (x < llx || (x == llx && z < llz)) ll = i;
    if (x > urx || (x == urx && z > urz)) ur = i;
  }
  for (int i : {ll, ur}) AppendRawPoint(simplified, points, i);
}

// The raw points farthest from the walls, added until every one is within maxError.
void AddFarthestPoints(const std::vector<int>& points, std::vector<int>& simplified, float maxError) {
  const int pn = static_cast<int>(points.size() / 4);
  const float maxErrorSq = maxError * maxError;
  for (size_t i = 0; i < simplified.size() / 4;) {
    const size_t ii = (i + 1) % (simplified.size() / 4);
    int ax = simplified[i * 4], az = simplified[i * 4 + 2];
    const int ai = simplified[i * 4 + 3];
    int bx = simplified[ii * 4], bz = simplified[ii * 4 + 2];
    const int bi = simplified[ii * 4 + 3];
    // Walked in the same direction whichever side the segment is met from.
    int ci, step, end;
    if (bx > ax || (bx == ax && bz > az)) {
      step = 1;
      ci = (ai + step) % pn;
      end = bi;
    } else {
      step = pn - 1;
      ci = (bi + step) % pn;
      end = ai;
      std::swap(ax, bx);
      std::swap(az, bz);
    }
    float maxd = 0;
    int maxi = -1;
    if ((FlagsOf(points, ci) & RC_CONTOUR_REG_MASK) == 0 || (FlagsOf(points, ci) & RC_AREA_BORDER)) {
      for (; ci != end; ci = (ci + step) % pn) {
        const float d =
            DistancePtSeg(points[static_cast<size_t>(ci) * 4], points[static_cast<size_t>(ci) * 4 + 2], ax, az, bx, bz);
        if (d > maxd) {
          maxd = d;
          maxi = ci;
        }
      }
    }
    if (maxi != -1 && maxd > maxErrorSq)
      InsertAfter(simplified, i, points, maxi);
    else
      ++i;
  }
}

// Walls longer than maxEdgeLen halved until none is.
void SplitLongWalls(const std::vector<int>& points, std::vector<int>& simplified, int maxEdgeLen) {
  const int pn = static_cast<int>(points.size() / 4);
  for (size_t i = 0; i < simplified.size() / 4;) {
    const size_t ii = (i + 1) % (simplified.size() / 4);
    const int ax = simplified[i * 4], az = simplified[i * 4 + 2], ai = simplified[i * 4 + 3];
    const int bx = simplified[ii * 4], bz = simplified[ii * 4 + 2], bi = simplified[ii * 4 + 3];
    int maxi = -1;
    if ((FlagsOf(points, (ai + 1) % pn) & RC_CONTOUR_REG_MASK) == 0) {  // a wall
      const int dx = bx - ax, dz = bz - az;
      if (dx * dx + dz * dz > maxEdgeLen * maxEdgeLen) {
        // Rounded the same way whichever side the segment is met from.
        const int n = bi < ai ? bi + pn - ai : bi - ai;
        if (n > 1) maxi = bx > ax || (bx == ax && bz > az) ? (ai + n / 2) % pn : (ai + (n + 1) / 2) % pn;
      }
    }
    if (maxi != -1)
      InsertAfter(simplified, i, points, maxi);
    else
      ++i;
  }
}

// Recast's simplification of a raw outline: the points where the region
// across changes, then the raw points farthest from the walls until every one
// is within maxError, then walls longer than maxEdgeLen halved.
void Simplify(const std::vector<int>& points, std::vector<int>& simplified, float maxError, int maxEdgeLen) {
  const int pn = static_cast<int>(points.size() / 4);
  AddStartPoints(points, simplified);
  AddFarthestPoints(points, simplified, maxError);
  if (maxEdgeLen > 0) SplitLongWalls(points, simplified, maxEdgeLen);
  // Each point: the region across from the raw point after it, its own border
  // flag.
  for (size_t i = 0; i < simplified.size() / 4; ++i) {
    const int bi = simplified[i * 4 + 3], ai = (bi + 1) % pn;
    simplified[i * 4 + 3] =
        (FlagsOf(points, ai) & (RC_CONTOUR_REG_MASK | RC_AREA_BORDER)) | (FlagsOf(points, bi) & RC_BORDER_VERTEX);
  }
}

// Drops each point level with the next on the ground plane, as Recast does:
// the point after a dropped one is not tested again against its new next.
void RemoveDegenerateSegments(std::vector<int>& simplified) {
  int n = static_cast<int>(simplified.size() / 4);
  for (int i = 0; i < n; ++i) {
    const int next = i + 1 < n ? i + 1 : 0;
    const size_t a = static_cast<size_t>(i) * 4, b = static_cast<size_t>(next) * 4;
    if (simplified[a] == simplified[b] && simplified[a + 2] == simplified[b + 2]) {
      simplified.erase(simplified.begin() + static_cast<std::ptrdiff_t>(a),
                       simplified.begin() + static_cast<std::ptrdiff_t>(a + 4));
      --n;
    }
  }
}

// Twice the signed area of an outline on the ground plane, rounded as Recast
// rounds it.
int Area(const int* verts, int n) {
  int area = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) area += verts[i * 4] * verts[j * 4 + 2] - verts[j * 4] * verts[i * 4 + 2];
  return (area + 1) / 2;
}

struct Outline {
  size_t simplified, raw;  // offsets of its points
  int nverts, nrverts;
  unsigned short reg;
  unsigned char area;
};

void Release(rcContourSet& cset) {
  for (int i = 0; i < cset.nconts; ++i) {
    rcFree(cset.conts[i].verts);
    rcFree(cset.conts[i].rverts);
  }
  rcFree(cset.conts);
  cset.conts = nullptr;
  cset.nconts = 0;
}

// The set's bounds and cell sizes, inside the field's border; no contours yet.
void SetUpContourSet(const rcCompactHeightfield& chf, float maxError, rcContourSet& cset) {
  rcVcopy(cset.bmin, chf.bmin);
  rcVcopy(cset.bmax, chf.bmax);
  if (chf.borderSize > 0) {
    const float pad = static_cast<float>(chf.borderSize) * chf.cs;
    cset.bmin[0] += pad;
    cset.bmin[2] += pad;
    cset.bmax[0] -= pad;
    cset.bmax[2] -= pad;
  }
  cset.cs = chf.cs;
  cset.ch = chf.ch;
  cset.width = chf.width - chf.borderSize * 2;
  cset.height = chf.height - chf.borderSize * 2;
  cset.borderSize = chf.borderSize;
  cset.maxError = maxError;
  cset.conts = nullptr;
  cset.nconts = 0;
}

struct OutlineStart {
  int span, x, y;
};

// The edges of each interior span that its region does not cross (none
// for the others, into `flags`), and the spans with some such edge but not all four,
// where outlines start. Inside the field, most columns hold one span
// linked on all four sides to the first span of a one-span column of its
// region: those are found a row at a time, and have no such edge.
std::vector<OutlineStart> FindOutlineStarts(const rcCompactHeightfield& chf, std::vector<unsigned char>& flags) {
  const int w = chf.width, h = chf.height;
  // Each column's one span: its region (-1 for none or several) and links
  // (none for none or several).
  const size_t columns = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<int32_t> single(columns);
  std::vector<uint32_t> links(columns);
  for (size_t c = 0; c < columns; ++c) {
    const rcCompactCell& cell = chf.cells[c];
    const bool one = cell.count == 1;
    single[c] = one ? chf.spans[cell.index].reg : -1;
    links[c] = one ? chf.spans[cell.index].con : 0xffffffu;
  }
  const size_t row = static_cast<size_t>(w);
  std::vector<unsigned char> within(row, 0);
  flags.assign(static_cast<size_t>(chf.spanCount), 0);
  std::vector<OutlineStart> starts;
  const ptrdiff_t step[4] = {-1, w, 1, -static_cast<ptrdiff_t>(w)};
  for (int y = 0; y < h; ++y) {
    const bool inside = y > 0 && y < h - 1;
    if (inside)
      for (size_t x = 1, c = static_cast<size_t>(y) * row + 1; x + 1 < row; ++x, ++c) {
        const int32_t r = single[c];
        // Counted rather than chained, so that no test branches.
        within[x] = static_cast<unsigned char>((links[c] == 0) + (single[c - 1] == r) + (single[c + 1] == r) +
                                                   (single[c - row] == r) + (single[c + row] == r) ==
                                               5);
      }
    for (int x = 0; x < w; ++x) {
      if (inside && AllOnes(&within[static_cast<size_t>(x)], within.size() - static_cast<size_t>(x))) {
        x += kRun - 1;
        continue;
      }
      if (inside && within[static_cast<size_t>(x)]) continue;
      const ptrdiff_t column = x + static_cast<ptrdiff_t>(y) * w;
      const rcCompactCell& c = chf.cells[column];
      for (int i = static_cast<int>(c.index), ni = static_cast<int>(c.index + c.count); i < ni; ++i) {
        const rcCompactSpan& s = chf.spans[i];
        if (!s.reg || (s.reg & RC_BORDER_REG)) continue;
        unsigned char open = 0;
        for (int dir = 0; dir < 4; ++dir) {
          const unsigned int layer = (s.con >> (dir * 6)) & 0x3f;
          const bool same =
              layer != RC_NOT_CONNECTED && chf.spans[chf.cells[column + step[dir]].index + layer].reg == s.reg;
          open |= static_cast<unsigned char>(!same << dir);
        }
        flags[static_cast<size_t>(i)] = open;
        if (open != 0 && open != 0xf) starts.push_back(OutlineStart{i, x, y});
      }
    }
  }
  return starts;
}

struct TracedOutlines {
  std::vector<Outline> outlines;
  std::vector<int> points, simplified;  // every outline's raw and simplified points
};

// Every outline traced and simplified, its points moved out of the border;
// false when one is a hole, which the caller leaves to Recast.

bool TraceOutlines(const rcCompactHeightfield& chf, const std::vector<OutlineStart>& starts,
                   std::vector<unsigned char>& flags, float maxError, int maxEdgeLen, TracedOutlines& out) {
  const int borderSize = chf.borderSize;
  Tracer tracer{chf, flags};
  std::vector<int> points, simplified;
  for (const OutlineStart& start : starts) {
    const int i = start.span;
    // An earlier outline may have traced all its edges.
    if (flags[static_cast<size_t>(i)] == 0) continue;
    points.clear();
    simplified.clear();
    tracer.Walk(start.x, start.y, i, points);
    Simplify(points, simplified, maxError, maxEdgeLen);
    RemoveDegenerateSegments(simplified);
    if (simplified.size() / 4 < 3) continue;
    // A hole winds the other way; Recast joins it to its region's outline.
    if (Area(simplified.data(), static_cast<int>(simplified.size() / 4)) < 0) return false;
    out.outlines.push_back(Outline{out.simplified.size(), out.points.size(), static_cast<int>(simplified.size() / 4),
                                   static_cast<int>(points.size() / 4), chf.spans[i].reg, chf.areas[i]});
    for (size_t k = 0; k < simplified.size(); k += 4)
      out.simplified.insert(out.simplified.end(), {simplified[k] - borderSize, simplified[k + 1],
                                                   simplified[k + 2] - borderSize, simplified[k + 3]});
    for (size_t k = 0; k < points.size(); k += 4)
      out.points.insert(out.points.end(),
                        {points[k] - borderSize, points[k + 1], points[k + 2] - borderSize, points[k + 3]});
  }
  return true;
}

// The outlines copied into Recast's own allocations; false (logged) when out of memory.
bool StoreOutlines(rcContext& ctx, const TracedOutlines& traced, rcContourSet& cset) {
  const size_t count = std::max<size_t>(traced.outlines.size(), 1);
  cset.conts = static_cast<rcContour*>(rcAlloc(sizeof(rcContour) * count, RC_ALLOC_PERM));
  if (!cset.conts) {
    ctx.log(RC_LOG_ERROR, "BuildContours: Out of memory 'conts' (%d).", static_cast<int>(count));
    return false;
  }
  for (const Outline& o : traced.outlines) {
    rcContour& cont = cset.conts[cset.nconts++];
    cont.nverts = o.nverts;
    cont.nrverts = o.nrverts;
    cont.reg = o.reg;
    cont.area = o.area;
    cont.verts = static_cast<int*>(rcAlloc(sizeof(int) * 4 * static_cast<size_t>(o.nverts), RC_ALLOC_PERM));
    cont.rverts = static_cast<int*>(rcAlloc(sizeof(int) * 4 * static_cast<size_t>(o.nrverts), RC_ALLOC_PERM));
    if (!cont.verts || !cont.rverts) {
      ctx.log(RC_LOG_ERROR, "BuildContours: Out of memory 'verts'.");
      Release(cset);
      return false;
    }
    std::memcpy(cont.verts, &traced.simplified[o.simplified], sizeof(int) * 4 * static_cast<size_t>(o.nverts));
    std::memcpy(cont.rverts, &traced.points[o.raw], sizeof(int) * 4 * static_cast<size_t>(o.nrverts));
  }
  return true;
}

}  // namespace

bool BuildContours(rcContext& ctx, rcCompactHeightfield& chf, float maxError, int maxEdgeLen, rcContourSet& cset,
                   bool* byRecast) {
  if (byRecast) *byRecast = false;
  SetUpContourSet(chf, maxError, cset);
  std::vector<unsigned char> flags;
  const std::vector<OutlineStart> starts = FindOutlineStarts(chf, flags);
  TracedOutlines traced;
  if (!TraceOutlines(chf, starts, flags, maxError, maxEdgeLen, traced)) {
    if (byRecast) *byRecast = true;
    return rcBuildContours(&ctx, chf, maxError, maxEdgeLen, cset);
  }
  return StoreOutlines(ctx, traced, cset);
}

}  // namespace engine::nav
