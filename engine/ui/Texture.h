#pragma once
// A texture as the toolkit sees it: a name and a size in pixels. Render
// targets of cameras are textures too (engine/render makes them).
#include <string>

namespace engine::ui {

class Texture {
 public:
  Texture(std::string name, int width, int height, bool renderTarget = false, int depthBits = 0)
      : name(std::move(name)), width(width > 0 ? width : 1), height(height > 0 ? height : 1),
        renderTarget(renderTarget), depthBits(depthBits) {}
  std::string name;
  int width;
  int height;
  bool renderTarget;
  int depthBits;
};

}  // namespace engine::ui
