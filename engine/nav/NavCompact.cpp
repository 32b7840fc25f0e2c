#include "engine/nav/NavCompact.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/nav/NavRows.h"

namespace engine::nav {

namespace {

constexpr int kMaxHeight = 0xffff;          // the open sky above a column's last span
constexpr int kMaxLayers = RC_NOT_CONNECTED - 1;

// An array left unset: every entry is written before it is read.
template <class T>
struct Buffer {
  std::unique_ptr<T[]> data;
  void resize(size_t n) { data = std::make_unique_for_overwrite<T[]>(n); }
  T& operator[](size_t i) { return data[i]; }
  const T& operator[](size_t i) const { return data[i]; }
};

// A column as the open gaps between its spans: gap 0 runs from below the
// field (at -climb) to the first span, gap i + 1 from the top of span i to the
// bottom of the next (or the sky). Span i's own gap is gap i + 1.
struct Gaps {
  Buffer<int32_t> start;      // first gap of each column; one past the end at the back
  Buffer<int32_t> floor, ceiling;
  Buffer<unsigned char> area;  // of the span under the gap (gap 0: none)
  size_t total = 0;
  // Most columns hold one span: its count, bottom and top by column.
  Buffer<int32_t> spans, low, high;

  int First(int column) const { return start[static_cast<size_t>(column)]; }
  int End(int column) const { return start[static_cast<size_t>(column) + 1]; }
};

// False when the columns hold more spans than the pools (a broken field).
bool Flatten(const rcHeightfield& hf, int climb, Gaps& g) {
  const int columns = hf.width * hf.height;
  g.start.resize(static_cast<size_t>(columns) + 1);
  g.spans.resize(static_cast<size_t>(columns));
  g.low.resize(static_cast<size_t>(columns));
  g.high.resize(static_cast<size_t>(columns));
  // Every span of the field comes from one of its pools.
  size_t spans = 0;
  for (const rcSpanPool* pool = hf.pools; pool; pool = pool->next) spans += RC_SPANS_PER_POOL;
  const size_t total = spans + static_cast<size_t>(columns);
  g.floor.resize(total);
  g.ceiling.resize(total);
  g.area.resize(total);
  int32_t at = 0;
  size_t room = spans;
  for (int c = 0; c < columns; ++c) {
    g.start[static_cast<size_t>(c)] = at;
    const rcSpan* only = hf.spans[c];
    if (only && !only->next && room > 0) {  // one span, as most columns hold
      --room;
      const size_t i = static_cast<size_t>(at);
      g.floor[i] = -climb;
      g.ceiling[i] = g.low[static_cast<size_t>(c)] = static_cast<int32_t>(only->smin);
      g.area[i] = RC_NULL_AREA;
      g.floor[i + 1] = g.high[static_cast<size_t>(c)] = static_cast<int32_t>(only->smax);
      g.ceiling[i + 1] = kMaxHeight;
      g.area[i + 1] = static_cast<unsigned char>(only->area);
      g.spans[static_cast<size_t>(c)] = 1;
      at += 2;
      continue;
    }
    int32_t floor = -climb;
    unsigned char area = RC_NULL_AREA;
    for (const rcSpan* s = hf.spans[c]; s; s = s->next) {
      if (room-- == 0) return false;
      g.floor[static_cast<size_t>(at)] = floor;
      g.ceiling[static_cast<size_t>(at)] = static_cast<int32_t>(s->smin);
      g.area[static_cast<size_t>(at)] = area;
      ++at;
      floor = static_cast<int32_t>(s->smax);
      area = static_cast<unsigned char>(s->area);
    }
    g.floor[static_cast<size_t>(at)] = floor;
    g.ceiling[static_cast<size_t>(at)] = kMaxHeight;
    g.area[static_cast<size_t>(at)] = area;
    ++at;
    const int32_t first = g.start[static_cast<size_t>(c)];
    g.spans[static_cast<size_t>(c)] = at - first - 1;
    g.low[static_cast<size_t>(c)] = g.ceiling[static_cast<size_t>(first)];
    g.high[static_cast<size_t>(c)] = floor;
  }
  g.start[static_cast<size_t>(columns)] = at;
  g.total = static_cast<size_t>(at);
  return true;
}

// Whether two columns have the same spans. A column next to its like holds no
// ledge for any span: of its gaps only a span's own can be passed, at no drop.
bool SameColumn(const Gaps& g, int a, int b) {
  const int n = g.End(a) - g.First(a);
  if (g.End(b) - g.First(b) != n) return false;
  const int32_t *fa = &g.floor[static_cast<size_t>(g.First(a))], *fb = &g.floor[static_cast<size_t>(g.First(b))];
  const int32_t *ca = &g.ceiling[static_cast<size_t>(g.First(a))], *cb = &g.ceiling[static_cast<size_t>(g.First(b))];
  for (int i = 1; i < n; ++i)  // gap 0's floor is the same everywhere
    if (fa[i] != fb[i] || ca[i - 1] != cb[i - 1]) return false;
  return true;
}

// Which neighbours of one column have its spans, found once for all its spans.
struct SameNeighbours {
  unsigned known = 0, same = 0;  // a bit per direction
  bool operator()(const Gaps& g, int column, int n, int dir) {
    const unsigned bit = 1u << dir;
    if (!(known & bit)) {
      known |= bit;
      if (SameColumn(g, column, n)) same |= bit;
    }
    return same & bit;
  }
};

// rcFilterLedgeSpans' test for the span under gap `j` of column (x, y).
bool IsLedge(const Gaps& g, int w, int h, int x, int y, int j, int walkableHeight, int climb,
             SameNeighbours& alike) {
  const int bot = g.floor[static_cast<size_t>(j)], top = g.ceiling[static_cast<size_t>(j)];
  const int column = x + y * w;
  // The shortcut below needs a span's own gap passable and no drop from it.
  const bool sameHolds = climb >= 0 && walkableHeight >= 0 && top - bot > walkableHeight;
  int minh = kMaxHeight, asmin = bot, asmax = bot;
  for (int dir = 0; dir < 4; ++dir) {
    const int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
      minh = std::min(minh, -climb - bot);
    } else if (const int n = nx + ny * w; !sameHolds || !alike(g, column, n, dir)) {
      // Gap 0 counts toward the drop only.
      const int first = g.First(n);
      if (std::min(top, g.ceiling[static_cast<size_t>(first)]) - std::max(bot, -climb) > walkableHeight)
        minh = std::min(minh, -climb - bot);
      for (int k = first + 1, e = g.End(n); k < e; ++k) {
        const int nbot = g.floor[static_cast<size_t>(k)], ntop = g.ceiling[static_cast<size_t>(k)];
        if (std::min(top, ntop) - std::max(bot, nbot) <= walkableHeight) continue;
        minh = std::min(minh, nbot - bot);
        if (std::abs(nbot - bot) <= climb) {
          asmin = std::min(asmin, nbot);
          asmax = std::max(asmax, nbot);
        }
      }
    }
    if (minh < -climb) return true;  // the outcome can only stay
  }
  return asmax - asmin > climb;
}

// Whether one-span columns may take the shortcuts below: tops are below
// RC_SPAN_MAX_HEIGHT, so with a lower agent no span's sky is too low and each
// one's compact height is the most there is.
bool Singles(int walkableHeight, int climb) {
  return walkableHeight >= 0 && climb >= 0 && walkableHeight < kMaxHeight - RC_SPAN_MAX_HEIGHT - 0xff;
}

// Whether the column's four neighbours are in the field with one span each.
bool AmongSingles(const Buffer<int32_t>& spans, int column, int x, int y, int w, int h) {
  const size_t c = static_cast<size_t>(column), row = static_cast<size_t>(w);
  return x > 0 && y > 0 && x < w - 1 && y < h - 1 && spans[c - 1] == 1 && spans[c + 1] == 1 && spans[c - row] == 1 &&
         spans[c + row] == 1;
}

// IsLedge for a one-span column whose four neighbours hold one span each,
// where no span's sky can be too low (`Filter` checks): of each neighbour,
// gap 0 is passed when its span is high enough above ours, gap 1 always.
bool IsLedgeAmongSingles(const Gaps& g, int column, int w, int walkableHeight, int climb) {
  const int bot = g.high[static_cast<size_t>(column)];
  // Whether a passable floor lies more than a climb below ours, and the
  // spread of the floors within a climb of ours (ours among them), measured
  // from ours.
  bool under = false, fall = false;
  int lo = 0, hi = 0;
  for (const int n : {column - 1, column + w, column + 1, column - w}) {
    under |= g.low[static_cast<size_t>(n)] - bot > walkableHeight;
    const int d = g.high[static_cast<size_t>(n)] - bot;
    fall |= d < -climb;
    const int near = std::abs(d) <= climb ? d : 0;
    lo = std::min(lo, near);
    hi = std::max(hi, near);
  }
  return (under && bot > 0) || fall || hi - lo > climb;
}

// The three filters, in Recast's order. The low hanging obstacle filter and
// the low ceiling filter read their own column only and the ledge filter
// reads heights only, so each column is done whole before the next.
void Filter(Gaps& g, int w, int h, int walkableHeight, int climb) {
  const bool singles = Singles(walkableHeight, climb);
  // Along a row, the one-span columns level with four one-span neighbours,
  // as most of a flat floor is: no drop and no spread, so only a passable
  // gap under a neighbour's span makes a ledge (2) or not (1).
  const size_t row = static_cast<size_t>(w);
  std::vector<unsigned char> level(row, 0);
  for (int y = 0; y < h; ++y) {
    if (singles && y > 0 && y < h - 1)
      for (size_t x = 1, c = static_cast<size_t>(y) * row + 1; x + 1 < row; ++x, ++c) {
        const int32_t bot = g.high[c];
        // Counted rather than chained, so that no test branches.
        const bool one = (g.spans[c] == 1) + (g.spans[c - 1] == 1) + (g.spans[c + 1] == 1) + (g.spans[c - row] == 1) +
                             (g.spans[c + row] == 1) ==
                         5;
        const bool flat = (g.high[c - 1] == bot) + (g.high[c + 1] == bot) + (g.high[c - row] == bot) +
                              (g.high[c + row] == bot) ==
                          4;
        const int32_t under = std::max(std::max(g.low[c - 1], g.low[c + 1]), std::max(g.low[c - row], g.low[c + row]));
        const bool ledge = (bot > 0) & (under - bot > walkableHeight);
        level[x] = static_cast<unsigned char>((one & flat) * (1 + ledge));
      }
    const bool inside = y > 0 && y < h - 1;
    for (int x = 0; x < w; ++x) {
      if (inside) {
        if (AllOnes(&level[static_cast<size_t>(x)], level.size() - static_cast<size_t>(x))) {
          x += kRun - 1;  // eight level columns, none a ledge
          continue;
        }
        if (const unsigned char l = level[static_cast<size_t>(x)]) {
          if (l == 2) g.area[static_cast<size_t>(g.First(x + y * w) + 1)] = RC_NULL_AREA;
          continue;
        }
      }
      const int column = x + y * w;
      const int first = g.First(column) + 1, end = g.End(column);
      if (singles && end - first == 1 && AmongSingles(g.spans, column, x, y, w, h)) {
        unsigned char& area = g.area[static_cast<size_t>(first)];
        if (area != RC_NULL_AREA && IsLedgeAmongSingles(g, column, w, walkableHeight, climb)) area = RC_NULL_AREA;
        continue;
      }
      bool previousWalkable = false;
      unsigned char previousArea = RC_NULL_AREA;
      for (int j = first; j < end; ++j) {
        unsigned char& area = g.area[static_cast<size_t>(j)];
        const bool walkable = area != RC_NULL_AREA;
        if (!walkable && previousWalkable &&
            std::abs(g.floor[static_cast<size_t>(j)] - g.floor[static_cast<size_t>(j) - 1]) <= climb)
          area = previousArea;
        previousWalkable = walkable;
        previousArea = area;
      }
      SameNeighbours alike;
      for (int j = first; j < end; ++j) {
        unsigned char& area = g.area[static_cast<size_t>(j)];
        if (area == RC_NULL_AREA) continue;
        // Too low a ceiling clears the span whatever the ledge test says.
        if (g.ceiling[static_cast<size_t>(j)] - g.floor[static_cast<size_t>(j)] <= walkableHeight ||
            IsLedge(g, w, h, x, y, j, walkableHeight, climb, alike))
          area = RC_NULL_AREA;
      }
    }
  }
}

// Marks the columns within `reach` columns of a marked one along both axes
// (a square round each), in place: ORs of shifted rows, then of rows.
void Widen(Buffer<unsigned char>& mark, int w, int h, int reach) {
  reach = std::min(reach, std::max(w, h));
  const size_t row = static_cast<size_t>(w), span = static_cast<size_t>(reach) * 2 + 1;
  std::vector<unsigned char> padded(row + span - 1, 0), across(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    unsigned char* out = &across[static_cast<size_t>(y) * row];
    std::copy_n(&mark[static_cast<size_t>(y) * row], row, &padded[static_cast<size_t>(reach)]);
    std::fill_n(out, row, static_cast<unsigned char>(0));
    for (size_t d = 0; d < span; ++d)
      for (size_t x = 0; x < row; ++x) out[x] |= padded[x + d];
  }
  for (int y = 0; y < h; ++y) {
    unsigned char* out = &mark[static_cast<size_t>(y) * row];
    std::fill_n(out, row, static_cast<unsigned char>(0));
    for (int from = std::max(0, y - reach), to = std::min(h - 1, y + reach); from <= to; ++from) {
      const unsigned char* in = &across[static_cast<size_t>(from) * row];
      for (size_t x = 0; x < row; ++x) out[x] |= in[x];
    }
  }
}

// rcErodeWalkableArea on a compact field whose spans all have an area, given
// the columns holding a span that misses a neighbour (`edge`, which it
// overwrites): Recast's two chamfer passes (2 along an axis, 3 across a
// corner) from those spans, clearing each span nearer than the radius. Every
// link steps one column and costs 2 or more, so a span whose column lies
// `radius` columns or more from every edge column ends at least the radius
// away: the passes visit only the columns nearer an edge, reading the others
// as far as can be (255), which leaves the same spans under the threshold.
void Erode(rcCompactHeightfield& chf, const Buffer<int32_t>& cellIndex, const Buffer<int32_t>& cellCount,
           Buffer<unsigned char>& edge, int radius) {
  const unsigned char threshold = static_cast<unsigned char>(radius * 2);
  if (threshold == 0 || chf.spanCount == 0) return;  // no distance is below 0
  const int w = chf.width, h = chf.height;
  const ptrdiff_t columns = static_cast<ptrdiff_t>(w) * h;
  // Below a radius of 1 the threshold bounds no distance: every column is near.
  if (radius >= 1)
    Widen(edge, w, h, radius - 1);
  else
    std::fill_n(&edge[0], columns, static_cast<unsigned char>(1));
  const Buffer<unsigned char>& near = edge;
  Buffer<unsigned char> dist;
  dist.resize(static_cast<size_t>(chf.spanCount));
  std::fill_n(&dist[0], chf.spanCount, static_cast<unsigned char>(0xff));
  const ptrdiff_t step[4] = {-1, w, 1, -static_cast<ptrdiff_t>(w)};
  auto layer = [&](int span, int dir) { return (chf.spans[span].con >> (dir * 6)) & 0x3fu; };
  auto relax = [&](int i, ptrdiff_t c, int along, int across) {
    const unsigned int la = layer(i, along);
    if (la == RC_NOT_CONNECTED) return;
    const ptrdiff_t ac = c + step[along];
    const int a = cellIndex[static_cast<size_t>(ac)] + static_cast<int>(la);
    unsigned char& d = dist[static_cast<size_t>(i)];
    d = static_cast<unsigned char>(std::min<int>(d, std::min(dist[static_cast<size_t>(a)] + 2, 255)));
    if (const unsigned int lb = layer(a, across); lb != RC_NOT_CONNECTED) {
      const int b = cellIndex[static_cast<size_t>(ac + step[across])] + static_cast<int>(lb);
      d = static_cast<unsigned char>(std::min<int>(d, std::min(dist[static_cast<size_t>(b)] + 3, 255)));
    }
  };
  for (ptrdiff_t c = 0; c < columns; ++c) {
    if (!near[static_cast<size_t>(c)]) continue;
    for (int i = cellIndex[static_cast<size_t>(c)], ni = i + cellCount[static_cast<size_t>(c)]; i < ni; ++i) {
      for (int dir = 0; dir < 4; ++dir)
        if (layer(i, dir) == RC_NOT_CONNECTED) dist[static_cast<size_t>(i)] = 0;
      relax(i, c, 0, 3);  // (-1, 0), then (-1, -1)
      relax(i, c, 3, 2);  // (0, -1), then (1, -1)
    }
  }
  for (ptrdiff_t c = columns; c-- > 0;) {
    if (!near[static_cast<size_t>(c)]) continue;
    for (int i = cellIndex[static_cast<size_t>(c)], ni = i + cellCount[static_cast<size_t>(c)]; i < ni; ++i) {
      relax(i, c, 2, 1);  // (1, 0), then (1, 1)
      relax(i, c, 1, 0);  // (0, 1), then (-1, 1)
      if (dist[static_cast<size_t>(i)] < threshold) chf.areas[i] = RC_NULL_AREA;
    }
  }
}

template <class T>
T* Allocate(size_t count) {
  return static_cast<T*>(rcAlloc(sizeof(T) * std::max<size_t>(count, 1), RC_ALLOC_PERM));
}

// The compact field's header and its cells, spans and areas allocated; false
// (logged) without memory.
bool AllocateCompact(rcContext& ctx, const rcHeightfield& solid, const Gaps& g, int walkableHeight, int walkableClimb,
                     rcCompactHeightfield& chf) {
  const size_t columns = static_cast<size_t>(solid.width) * static_cast<size_t>(solid.height);
  int spanCount = 0;
  for (size_t j = 0; j < g.total; ++j) spanCount += g.area[j] != RC_NULL_AREA;
  chf.width = solid.width;
  chf.height = solid.height;
  chf.spanCount = spanCount;
  chf.walkableHeight = walkableHeight;
  chf.walkableClimb = walkableClimb;
  chf.maxRegions = 0;
  rcVcopy(chf.bmin, solid.bmin);
  rcVcopy(chf.bmax, solid.bmax);
  chf.bmax[1] += walkableHeight * solid.ch;
  chf.cs = solid.cs;
  chf.ch = solid.ch;
  chf.cells = Allocate<rcCompactCell>(columns);
  chf.spans = Allocate<rcCompactSpan>(static_cast<size_t>(spanCount));
  chf.areas = Allocate<unsigned char>(static_cast<size_t>(spanCount));
  if (!chf.cells || !chf.spans || !chf.areas) {
    ctx.log(RC_LOG_ERROR, "BuildErodedCompact: Out of memory");
    return false;
  }
  return true;
}

// Spans, with each one's bottom and top kept as plain numbers; a column of
// one span keyed by its bottom and height (-1 otherwise).
struct SpanColumns {
  Buffer<int32_t> bottom, top, cellIndex, cellCount, key;
};

// The walkable spans of one column of several written out; their count wraps as Recast's own does.
void CompactColumn(const Gaps& g, int first, int end, rcCompactHeightfield& chf, rcCompactCell& cell, SpanColumns& s,
                   int& idx) {
  int count = 0;
  for (int j = first; j < end; ++j) {
    const unsigned char area = g.area[static_cast<size_t>(j)];
    if (area == RC_NULL_AREA) continue;
    const int bot = g.floor[static_cast<size_t>(j)];
    const int height = std::clamp(g.ceiling[static_cast<size_t>(j)] - bot, 0, 0xff);
    rcCompactSpan& span = chf.spans[idx];
    span.y = static_cast<unsigned short>(std::clamp(bot, 0, 0xffff));
    span.h = static_cast<unsigned int>(height);
    span.reg = 0;
    span.con = 0;
    chf.areas[idx] = area;
    s.bottom[static_cast<size_t>(idx)] = span.y;
    s.top[static_cast<size_t>(idx)] = span.y + height;
    ++idx;
    ++count;
  }
  cell.count = static_cast<unsigned int>(count) & 0xffu;
}

// The gaps' walkable spans written into the compact field, column by column.
void CompactSpans(const Gaps& g, size_t columns, rcCompactHeightfield& chf, SpanColumns& s) {
  s.bottom.resize(static_cast<size_t>(chf.spanCount));
  s.top.resize(static_cast<size_t>(chf.spanCount));
  s.cellIndex.resize(columns);
  s.cellCount.resize(columns);
  s.key.resize(columns);
  int idx = 0;
  for (size_t c = 0; c < columns; ++c) {
    const int first = g.First(static_cast<int>(c)) + 1, end = g.End(static_cast<int>(c));
    rcCompactCell& cell = chf.cells[c];
    cell.index = 0;
    cell.count = 0;
    s.cellIndex[c] = s.cellCount[c] = 0;
    s.key[c] = -1;
    if (first == end) continue;  // no spans: index and count stay 0
    cell.index = static_cast<unsigned int>(idx);
    s.cellIndex[c] = idx;
    if (end - first == 1) {  // one span
      const unsigned char area = g.area[static_cast<size_t>(first)];
      if (area == RC_NULL_AREA) continue;  // index set, count 0
      const int bot = g.floor[static_cast<size_t>(first)];
      const int height = std::clamp(g.ceiling[static_cast<size_t>(first)] - bot, 0, 0xff);
      const int sy = std::clamp(bot, 0, 0xffff);
      chf.spans[idx] = rcCompactSpan{static_cast<unsigned short>(sy), 0, 0, static_cast<unsigned int>(height)};
      chf.areas[idx] = area;
      s.bottom[static_cast<size_t>(idx)] = sy;
      s.top[static_cast<size_t>(idx)] = sy + height;
      cell.count = 1;
      s.cellCount[c] = 1;
      s.key[c] = sy << 8 | height;
      ++idx;
      continue;
    }
    CompactColumn(g, first, end, chf, cell, s, idx);
    s.cellIndex[c] = static_cast<int32_t>(cell.index);
    s.cellCount[c] = static_cast<int32_t>(cell.count);
    if (cell.count == 1) {
      const size_t i = cell.index;
      s.key[c] = s.bottom[i] << 8 | (s.top[i] - s.bottom[i]);
    }
  }
}

// Links of the spans of column `c`, whose four neighbours hold at most one
// span each: the search is one test. True when one misses a link.
bool LinkAmongSingles(rcCompactHeightfield& chf, const SpanColumns& s, size_t c, size_t row, int walkableHeight,
                      int walkableClimb) {
  const size_t around[4] = {c - 1, c + row, c + 1, c - row};
  bool edge = false;
  for (int i = s.cellIndex[c], ni = s.cellIndex[c] + s.cellCount[c]; i < ni; ++i) {
    const int sy = s.bottom[static_cast<size_t>(i)], st = s.top[static_cast<size_t>(i)];
    unsigned int con = 0;
    for (int dir = 0; dir < 4; ++dir) {
      const size_t n = around[dir];
      bool linked = false;
      if (s.cellCount[n] == 1) {
        const int k = s.cellIndex[n];
        const int ky = s.bottom[static_cast<size_t>(k)];
        linked = std::min(st, s.top[static_cast<size_t>(k)]) - std::max(sy, ky) >= walkableHeight &&
                 std::abs(ky - sy) <= walkableClimb;
      }
      con |= (linked ? 0u : 0x3fu) << (dir * 6);
    }
    chf.spans[i].con = con;
    edge |= con != 0;
  }
  return edge;
}

// Links of the spans of column (x, y), searching each neighbour's spans for
// the first that fits; true when one misses a link. A neighbour's layer above
// the links' reach goes to `tooHigh`.
bool LinkBySearch(rcCompactHeightfield& chf, const SpanColumns& s, int x, int y, int walkableHeight, int walkableClimb,
                  int& tooHigh) {
  const int w = chf.width, h = chf.height;
  const size_t row = static_cast<size_t>(w);
  const size_t c = static_cast<size_t>(x) + static_cast<size_t>(y) * row;
  bool edge = false;
  for (int i = s.cellIndex[c], ni = s.cellIndex[c] + s.cellCount[c]; i < ni; ++i) {
    unsigned int con = 0xffffffu;  // every direction RC_NOT_CONNECTED
    int linked = 0;
    const int sy = s.bottom[static_cast<size_t>(i)], st = s.top[static_cast<size_t>(i)];
    for (int dir = 0; dir < 4; ++dir) {
      const int nx = x + rcGetDirOffsetX(dir), ny = y + rcGetDirOffsetY(dir);
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const size_t n = static_cast<size_t>(nx) + static_cast<size_t>(ny) * row;
      for (int k = s.cellIndex[n], nk = s.cellIndex[n] + s.cellCount[n]; k < nk; ++k) {
        const int ky = s.bottom[static_cast<size_t>(k)];
        if (std::min(st, s.top[static_cast<size_t>(k)]) - std::max(sy, ky) < walkableHeight ||
            std::abs(ky - sy) > walkableClimb)
          continue;
        const int layer = k - s.cellIndex[n];
        if (layer < 0 || layer > kMaxLayers) {
          tooHigh = std::max(tooHigh, layer);
          continue;
        }
        const unsigned int shift = static_cast<unsigned int>(dir) * 6;
        con = (con & ~(0x3fu << shift)) | (static_cast<unsigned int>(layer) << shift);
        ++linked;
        break;
      }
    }
    chf.spans[i].con = con;
    edge |= linked != 4;
  }
  return edge;
}

// Which columns of row `y` are level with all four neighbours, one span each:
// a flat floor's usual case, linked all round (1) or not at all (2).
void MarkLevelColumns(const SpanColumns& s, int y, size_t row, int walkableHeight, int walkableClimb,
                      std::vector<unsigned char>& level) {
  for (size_t x = 1, c = static_cast<size_t>(y) * row + 1; x + 1 < row; ++x, ++c) {
    const int32_t k = s.key[c];
    const bool isLevel =
        (k >= 0) + (k == s.key[c - 1]) + (k == s.key[c + 1]) + (k == s.key[c - row]) + (k == s.key[c + row]) == 5;
    const bool linked = ((k & 0xff) >= walkableHeight) + (walkableClimb >= 0) == 2;
    level[x] = static_cast<unsigned char>(isLevel * (2 - linked));
  }
}

// Neighbour links, and which columns hold a span missing one (`edge`): the
// edges the erosion measures from. Returns the highest layer out of the links' reach.
int LinkSpans(rcCompactHeightfield& chf, const SpanColumns& s, int walkableHeight, int walkableClimb,
              Buffer<unsigned char>& edge) {
  const int w = chf.width, h = chf.height;
  const size_t row = static_cast<size_t>(w);
  std::vector<unsigned char> level(row, 0);
  int tooHighNeighbour = 0;
  for (int y = 0; y < h; ++y) {
    const bool inside = y > 0 && y < h - 1;
    if (inside) MarkLevelColumns(s, y, row, walkableHeight, walkableClimb, level);
    for (int x = 0; x < w; ++x) {
      const size_t c = static_cast<size_t>(x) + static_cast<size_t>(y) * row;
      if (inside) {
        if (AllOnes(&level[static_cast<size_t>(x)], level.size() - static_cast<size_t>(x))) {
          std::fill_n(&edge[c], kRun, static_cast<unsigned char>(0));  // links as compacted: all round
          x += kRun - 1;
          continue;
        }
        if (const unsigned char l = level[static_cast<size_t>(x)]) {
          if (l == 2) chf.spans[s.cellIndex[c]].con = 0xffffffu;
          edge[c] = l == 2;
          continue;
        }
      }
      edge[c] = 0;
      if (x > 0 && y > 0 && x < w - 1 && y < h - 1 && s.cellCount[c - 1] <= 1 && s.cellCount[c + 1] <= 1 &&
          s.cellCount[c - row] <= 1 && s.cellCount[c + row] <= 1)
        edge[c] = LinkAmongSingles(chf, s, c, row, walkableHeight, walkableClimb);
      else
        edge[c] = LinkBySearch(chf, s, x, y, walkableHeight, walkableClimb, tooHighNeighbour);
    }
  }
  return tooHighNeighbour;
}

}  // namespace

bool BuildErodedCompact(rcContext& ctx, const rcHeightfield& solid, int walkableHeight, int walkableClimb,
                        int walkableRadius, rcCompactHeightfield& chf) {
  const size_t columns = static_cast<size_t>(solid.width) * static_cast<size_t>(solid.height);
  Gaps g;
  if (!Flatten(solid, walkableClimb, g)) {
    ctx.log(RC_LOG_ERROR, "BuildErodedCompact: the heightfield's columns hold more spans than its pools");
    return false;
  }
  Filter(g, solid.width, solid.height, walkableHeight, walkableClimb);
  if (!AllocateCompact(ctx, solid, g, walkableHeight, walkableClimb, chf)) return false;
  SpanColumns spans;
  CompactSpans(g, columns, chf, spans);
  Buffer<unsigned char> edge;
  edge.resize(columns);
  const int tooHighNeighbour = LinkSpans(chf, spans, walkableHeight, walkableClimb, edge);
  if (tooHighNeighbour > kMaxLayers)
    ctx.log(RC_LOG_ERROR, "rcBuildCompactHeightfield: Heightfield has too many layers %d (max: %d)",
            tooHighNeighbour, kMaxLayers);
  Erode(chf, spans.cellIndex, spans.cellCount, edge, walkableRadius);
  return true;
}

}  // namespace engine::nav
