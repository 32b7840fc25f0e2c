#pragma once
// Rasterizing level triangles into a Recast heightfield, with the block
// world's flat faces taken whole: a level rectangle given as two triangles
// sharing a diagonal goes into each cell Recast would give it as one span,
// found row by row without clipping every cell. Other triangles (walls among
// them) go through Recast.
#include <Recast.h>

#include <cstdint>
#include <vector>

namespace engine::nav {

// Triangle t and t + 1 of a mesh as one level, axis-aligned rectangle.
struct AxisQuad {
  float lo[3], hi[3];  // the rectangle's box; lo[1] == hi[1]
};

// For each triangle, the index into `quads` of the rectangle it starts
// (with the triangle after it), or -1.
struct QuadIndex {
  std::vector<int32_t> startsQuad;
  std::vector<AxisQuad> quads;
};

// Finds the triangle pairs of `tris` (three indices each) that form a level,
// axis-aligned rectangle with the same area.
QuadIndex FindAxisQuads(const float* verts, const int* tris, const unsigned char* areas, int triangleCount);

// Rasterizes the triangles `list` names (indices into `tris`, ascending) as
// rcRasterizeTriangles would, the quads of `index` whole. False when Recast
// runs out of memory.
bool RasterizeWithQuads(rcContext& ctx, const float* verts, const int* tris, const unsigned char* areas,
                        const std::vector<int>& list, const QuadIndex& index, rcHeightfield& hf, int flagMergeThr);

}  // namespace engine::nav
