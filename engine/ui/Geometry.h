#pragma once
// What a widget would draw: vertices, texture coordinates and colours, four
// vertices per quad in the order (x0,y0), (x0,y1), (x1,y1), (x1,y0).
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine::ui {

struct Geometry {
  std::vector<Vector3> verts;
  std::vector<Vector2> uvs;
  std::vector<Color> cols;

  size_t vertexCount() const { return verts.size(); }
  size_t quadCount() const { return verts.size() / 4; }
  void Clear() {
    verts.clear();
    uvs.clear();
    cols.clear();
  }
  void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
    verts.insert(verts.end(), {Vector3(x0, y0), Vector3(x0, y1), Vector3(x1, y1), Vector3(x1, y0)});
    uvs.insert(uvs.end(), {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)});
    cols.insert(cols.end(), {c, c, c, c});
  }
};

}  // namespace engine::ui
