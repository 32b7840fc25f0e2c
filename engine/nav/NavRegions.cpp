#include "engine/nav/NavRegions.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/nav/NavLinks.h"

namespace engine::nav {

namespace {

constexpr unsigned short kNoNeighbour = 0xffff;  // a run touching two regions of the row above

// A row's run of linked spans of one area.
struct Run {
  unsigned short id = 0;         // its region once the row is done
  unsigned short neighbour = 0;  // the one region above it touches, 0 none yet
  unsigned short shared = 0;     // its spans that touch that region
  int first = 0, x = 0;          // its first span and that span's column
};

// A region's first span in the field's order and that span's column.
struct First {
  int span = -1, x = 0, y = 0;
};

struct Region {
  int spanCount = 0;
  unsigned short id = 0;
  unsigned char area = 0;
  bool remap = false, visited = false, overlap = false;
  std::vector<int> connections;  // the regions round its edge, in order
  std::vector<int> floors;       // the regions above or below it
};

struct Field {
  const rcCompactHeightfield& chf;
  const std::vector<unsigned short>& reg;

  unsigned short RegionAcross(int x, int y, int i, int dir) const {
    const int n = LinkedSpan(chf, x, y, i, dir);
    return n < 0 ? 0 : reg[static_cast<size_t>(n)];
  }
  bool SolidEdge(int x, int y, int i, int dir) const {
    return RegionAcross(x, y, i, dir) != reg[static_cast<size_t>(i)];
  }
};

// Drops each entry equal to the next, round the ring, while more than one is left.
void RemoveAdjacentDuplicates(std::vector<int>& ring) {
  for (size_t i = 0; i < ring.size() && ring.size() > 1;) {
    const size_t next = (i + 1) % ring.size();
    if (ring[i] == ring[next])
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

// The regions met walking round the edge of span i's region, from `dir`.
void WalkContour(const Field& f, int x, int y, int i, int dir, std::vector<int>& ring) {
  const int startDir = dir, startSpan = i;
  unsigned short current = f.RegionAcross(x, y, i, dir);
  ring.push_back(current);
  for (int iter = 1; iter < 40000; ++iter) {
    if (f.SolidEdge(x, y, i, dir)) {
      const unsigned short r = f.RegionAcross(x, y, i, dir);
      if (r != current) {
        current = r;
        ring.push_back(current);
      }
      dir = (dir + 1) & 0x3;
    } else if (!StepAcross(f.chf, x, y, i, dir)) {
      return;
    }
    if (i == startSpan && dir == startDir) break;
  }
  if (ring.size() > 1) RemoveAdjacentDuplicates(ring);
}

void AddUnique(std::vector<int>& list, int n) {
  if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

bool ConnectedToBorder(const Region& r) {
  return std::find(r.connections.begin(), r.connections.end(), 0) != r.connections.end();
}

bool CanMerge(const Region& a, const Region& b) {
  if (a.area != b.area) return false;
  if (std::count(a.connections.begin(), a.connections.end(), b.id) > 1) return false;
  return std::find(a.floors.begin(), a.floors.end(), b.id) == a.floors.end();
}

// Region b into a, their rings joined where they meet; false when they do not.
bool Merge(Region& a, Region& b) {
  const std::vector<int> ac = a.connections;
  const std::vector<int>& bc = b.connections;
  const auto ia = std::find(ac.begin(), ac.end(), b.id);
  if (ia == ac.end()) return false;
  const auto ib = std::find(bc.begin(), bc.end(), a.id);
  if (ib == bc.end()) return false;
  const size_t insa = static_cast<size_t>(ia - ac.begin()), insb = static_cast<size_t>(ib - bc.begin());
  a.connections.clear();
  for (size_t i = 0, n = ac.size(); i + 1 < n; ++i) a.connections.push_back(ac[(insa + 1 + i) % n]);
  for (size_t i = 0, n = bc.size(); i + 1 < n; ++i) a.connections.push_back(bc[(insb + 1 + i) % n]);
  RemoveAdjacentDuplicates(a.connections);
  for (int floor : b.floors) AddUnique(a.floors, floor);
  a.spanCount += b.spanCount;
  b.spanCount = 0;
  b.connections.clear();
  return true;
}

void ReplaceNeighbour(Region& r, unsigned short from, unsigned short to) {
  bool changed = false;
  for (int& c : r.connections)
    if (c == from) c = to, changed = true;
  for (int& f : r.floors)
    if (f == from) f = to;
  if (changed) RemoveAdjacentDuplicates(r.connections);
}

bool Outside(unsigned short id) { return id == 0 || (id & RC_BORDER_REG); }

// Every region's spans, area, neighbours round its outline.
std::vector<Region> CollectRegions(const rcCompactHeightfield& chf, const std::vector<unsigned short>& reg, int nreg,
                                   const std::vector<int>& spanCounts, const std::vector<First>& firsts) {
  std::vector<Region> regions(static_cast<size_t>(nreg));
  for (int i = 0; i < nreg; ++i) regions[static_cast<size_t>(i)].id = static_cast<unsigned short>(i);
  const Field f{chf, reg};
  for (size_t r = 0; r < regions.size(); ++r) {
    Region& region = regions[r];
    region.spanCount = spanCounts[r];
    const First& first = firsts[r];
    if (first.span < 0) continue;
    region.area = chf.areas[first.span];
    // The spans before it in the field's order are others, so its first
    // span has an edge: the walk round the region starts there.
    for (int dir = 0; dir < 4; ++dir)
      if (f.SolidEdge(first.x, first.y, first.span, dir)) {
        WalkContour(f, first.x, first.y, first.span, dir, region.connections);
        break;
      }
  }
  return regions;
}

// The regions of the spans above and below each other.
void AddFloors(const rcCompactHeightfield& chf, const std::vector<unsigned short>& reg, std::vector<Region>& regions) {
  const int w = chf.width, h = chf.height;
  const int nreg = static_cast<int>(regions.size());
  for (int c = 0; c < w * h; ++c) {
    const rcCompactCell& cell = chf.cells[c];
    if (cell.count < 2) continue;
    const int first = static_cast<int>(cell.index), end = static_cast<int>(cell.index + cell.count);
    for (int i = first; i < end; ++i) {
      const unsigned short r = reg[static_cast<size_t>(i)];
      if (r == 0 || r >= nreg) continue;
      Region& region = regions[r];
      for (int j = first; j < end; ++j) {
        if (i == j) continue;
        const unsigned short floor = reg[static_cast<size_t>(j)];
        if (floor == 0 || floor >= nreg) continue;
        if (floor == r) region.overlap = true;
        AddUnique(region.floors, floor);
      }
    }
  }
}

// Groups of connected regions too small, not at a tile border, go.
void DropSmallGroups(std::vector<Region>& regions, int minRegionArea) {
  const int nreg = static_cast<int>(regions.size());
  std::vector<int> stack, trace;
  for (int i = 0; i < nreg; ++i) {
    Region& region = regions[static_cast<size_t>(i)];
    if (Outside(region.id) || region.spanCount == 0 || region.visited) continue;
    bool atBorder = false;
    int spanCount = 0;
    stack.clear();
    trace.clear();
    region.visited = true;
    stack.push_back(i);
    while (!stack.empty()) {
      const int ri = stack.back();
      stack.pop_back();
      const Region& current = regions[static_cast<size_t>(ri)];
      spanCount += current.spanCount;
      trace.push_back(ri);
      for (int c : current.connections) {
        if (c & RC_BORDER_REG) {
          atBorder = true;
          continue;
        }
        Region& next = regions[static_cast<size_t>(c)];
        if (next.visited || Outside(next.id)) continue;
        stack.push_back(next.id);
        next.visited = true;
      }
    }
    if (spanCount < minRegionArea && !atBorder)
      for (int t : trace) regions[static_cast<size_t>(t)].spanCount = 0, regions[static_cast<size_t>(t)].id = 0;
  }
}

// Small regions, and those at no border, into their smallest neighbour.
void MergeSmallRegions(std::vector<Region>& regions, int mergeRegionSize) {
  const int nreg = static_cast<int>(regions.size());
  int merged = 0;
  do {
    merged = 0;
    for (int i = 0; i < nreg; ++i) {
      Region& region = regions[static_cast<size_t>(i)];
      if (Outside(region.id) || region.overlap || region.spanCount == 0) continue;
      if (region.spanCount > mergeRegionSize && ConnectedToBorder(region)) continue;
      int smallest = 0xfffffff;
      unsigned short into = region.id;
      for (int c : region.connections) {
        if (c & RC_BORDER_REG) continue;
        const Region& other = regions[static_cast<size_t>(c)];
        if (Outside(other.id) || other.overlap) continue;
        if (other.spanCount < smallest && CanMerge(region, other) && CanMerge(other, region)) {
          smallest = other.spanCount;
          into = other.id;
        }
      }
      if (into == region.id) continue;
      const unsigned short old = region.id;
      if (!Merge(regions[into], region)) continue;
      for (Region& other : regions) {
        if (Outside(other.id)) continue;
        if (other.id == old) other.id = into;
        ReplaceNeighbour(other, old, into);
      }
      ++merged;
    }
  } while (merged > 0);
}

// The regions left numbered from 1; the count.
unsigned short Renumber(std::vector<Region>& regions) {
  const int nreg = static_cast<int>(regions.size());
  for (Region& region : regions) region.remap = !Outside(region.id);
  unsigned short next = 0;
  for (int i = 0; i < nreg; ++i) {
    if (!regions[static_cast<size_t>(i)].remap) continue;
    const unsigned short old = regions[static_cast<size_t>(i)].id, id = ++next;
    for (int j = i; j < nreg; ++j)
      if (regions[static_cast<size_t>(j)].id == old) {
        regions[static_cast<size_t>(j)].id = id;
        regions[static_cast<size_t>(j)].remap = false;
      }
  }
  return next;
}

// Recast's mergeAndFilterRegions: drops the groups of connected regions
// smaller than minRegionArea that reach no tile border, merges small regions
// into their smallest neighbour, then numbers the regions left from 1 and
// gives every span its region.
unsigned short MergeAndFilter(rcCompactHeightfield& chf, const std::vector<unsigned short>& reg, int minRegionArea,
                              int mergeRegionSize, unsigned short maxRegionId, const std::vector<int>& spanCounts,
                              const std::vector<First>& firsts) {
  const int nreg = maxRegionId + 1;
  std::vector<Region> regions = CollectRegions(chf, reg, nreg, spanCounts, firsts);
  AddFloors(chf, reg, regions);
  DropSmallGroups(regions, minRegionArea);
  MergeSmallRegions(regions, mergeRegionSize);
  const unsigned short next = Renumber(regions);
  for (size_t i = 0; i < reg.size(); ++i) {
    const unsigned short r = reg[i];
    chf.spans[i].reg = r & RC_BORDER_REG ? r : regions[r].id;
  }
  return next;
}

void PaintRect(const rcCompactHeightfield& chf, int minx, int maxx, int miny, int maxy, unsigned short id,
               std::vector<unsigned short>& reg) {
  for (int y = miny; y < maxy; ++y)
    for (int x = minx; x < maxx; ++x) {
      const rcCompactCell& c = chf.cells[x + y * chf.width];
      for (int i = static_cast<int>(c.index), n = static_cast<int>(c.index + c.count); i < n; ++i)
        if (chf.areas[i] != RC_NULL_AREA) reg[static_cast<size_t>(i)] = id;
    }
}

}  // namespace

bool BuildRegionsMonotone(rcCompactHeightfield& chf, int borderSize, int minRegionArea, int mergeRegionArea) {
  const int w = chf.width, h = chf.height;
  std::vector<unsigned short> reg(static_cast<size_t>(chf.spanCount), 0);
  unsigned short id = 1;
  if (borderSize > 0) {
    const int bw = std::min(w, borderSize), bh = std::min(h, borderSize);
    PaintRect(chf, 0, bw, 0, h, id++ | RC_BORDER_REG, reg);
    PaintRect(chf, w - bw, w, 0, h, id++ | RC_BORDER_REG, reg);
    PaintRect(chf, 0, w, 0, bh, id++ | RC_BORDER_REG, reg);
    PaintRect(chf, 0, w, h - bh, h, id++ | RC_BORDER_REG, reg);
  }
  chf.borderSize = borderSize;

  std::vector<int> above;  // spans of the row's runs touching each region of the row above
  std::vector<Run> runs(1);
  std::vector<int> spanCounts;  // by region
  std::vector<First> firsts;
  for (int y = borderSize; y < h - borderSize; ++y) {
    above.assign(static_cast<size_t>(id) + 1, 0);
    runs.resize(1);
    int rowFirst = 0, rowEnd = 0;  // the row's walkable spans lie within
    // The first span of column x - 1; none links out of the field at x = 0.
    int left = borderSize > 0 && borderSize <= w ? static_cast<int>(chf.cells[borderSize - 1 + y * w].index) : 0;
    for (int x = borderSize; x < w - borderSize; ++x) {
      const rcCompactCell& c = chf.cells[x + y * w];
      const int base = static_cast<int>(c.index);
      for (int i = base, n = static_cast<int>(c.index + c.count); i < n; ++i) {
        const unsigned char area = chf.areas[i];
        if (area == RC_NULL_AREA) continue;
        const rcCompactSpan& s = chf.spans[i];
        unsigned short run = 0;
        if (const int layer = rcGetCon(s, 0); layer != RC_NOT_CONNECTED) {
          const int a = left + layer;
          if (!(reg[static_cast<size_t>(a)] & RC_BORDER_REG) && chf.areas[a] == area) run = reg[static_cast<size_t>(a)];
        }
        if (!run) {
          run = static_cast<unsigned short>(runs.size());
          runs.push_back(Run{run, 0, 0, i, x});
        }
        if (const int layer = rcGetCon(s, 3); layer != RC_NOT_CONNECTED) {
          const int a = static_cast<int>(chf.cells[x + (y - 1) * w].index) + layer;
          const unsigned short r = reg[static_cast<size_t>(a)];
          if (r && !(r & RC_BORDER_REG) && chf.areas[a] == area) {
            Run& sweep = runs[run];
            if (!sweep.neighbour || sweep.neighbour == r) {
              sweep.neighbour = r;
              ++sweep.shared;
              ++above[r];
            } else {
              sweep.neighbour = kNoNeighbour;
            }
          }
        }
        reg[static_cast<size_t>(i)] = run;
        if (rowEnd == 0) rowFirst = i;
        rowEnd = i + 1;
      }
      left = base;
    }
    // A run whose every touch of the region above is its own joins it.
    for (size_t r = 1; r < runs.size(); ++r) {
      Run& sweep = runs[r];
      if (sweep.neighbour != kNoNeighbour && sweep.neighbour != 0 && above[sweep.neighbour] == sweep.shared) {
        sweep.id = sweep.neighbour;
      } else {
        // A higher id would read as a border region, and then wrap.
        if (id >= RC_BORDER_REG) return false;
        sweep.id = id++;
        firsts.resize(id);
        firsts[sweep.id] = First{sweep.first, sweep.x, y};
      }
    }
    spanCounts.resize(id, 0);
    // The row's spans lie together, in the order of its columns.
    for (size_t i = static_cast<size_t>(rowFirst); i < static_cast<size_t>(rowEnd); ++i) {
      unsigned short& r = reg[i];
      if (r > 0 && r < runs.size()) ++spanCounts[r = runs[r].id];
    }
  }

  spanCounts.resize(static_cast<size_t>(id) + 1, 0);
  firsts.resize(static_cast<size_t>(id) + 1);
  chf.maxRegions = MergeAndFilter(chf, reg, minRegionArea, mergeRegionArea, id, spanCounts, firsts);
  return true;
}

}  // namespace engine::nav
