#pragma once
// What the device holds for the scene's data: a mesh's buffers, a texture,
// a render target's framebuffer. Each is made on first use, filled again when
// its source's version changes and dropped once unused for a while.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Mesh;
class SkinnedMeshRenderer;
class Texture;
}  // namespace engine

namespace engine::gfx {

// The vertex layout of every buffer the drawing fills.
struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t colour[4];
};

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ibo = 0;
  uint64_t version = 0;
  std::vector<std::pair<int, int>> subMeshes;  // first index and count
  bool hasNormals = false, hasColours = false;
  int64_t lastUsed = 0;
};

struct GpuTexture {
  unsigned id = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
  unsigned framebuffer = 0, depth = 0;  // render targets
  int64_t lastUsed = 0;
};

class GpuCache {
 public:
  GpuCache();
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // The mesh's buffers, uploaded when its version changed.
  GpuMesh& Mesh(const engine::Mesh& mesh);
  // A skinned renderer's mesh posed by its bones, in the renderer's space,
  // once a frame however many cameras draw it; null when its mesh names no
  // bones (it then follows its root bone whole).
  const engine::Mesh* Posed(const engine::SkinnedMeshRenderer& renderer);
  // The texture's pixels on the device; white while it holds none.
  unsigned Texture(const engine::Texture* texture);
  // A render target's framebuffer of the texture's size, bound.
  GpuTexture& Target(const engine::Texture& texture);
  // The target's pixels, rows from the bottom; false while nothing drew it.
  bool ReadTarget(const engine::Texture& texture, std::vector<Color32>& out);
  // A buffer of vertices drawn as triangles, filled anew each time: the
  // scene's effects (0) and the UI (1) have one each.
  static constexpr int kStreams = 2;
  unsigned Stream(const std::vector<Vertex>& vertices, int stream = 0);
  unsigned streamVao(int stream = 0) const { return streamVao_[stream]; }
  // Ends a frame: what went unused for `frames` frames is dropped.
  void EndFrame(int64_t frames = 300);
  int uploads() const { return uploads_; }
  void ResetUploads() { uploads_ = 0; }

 private:
  std::unordered_map<int64_t, GpuMesh> meshes_;
  std::unordered_map<int64_t, GpuTexture> textures_, targets_;
  struct PosedMesh {
    std::unique_ptr<engine::Mesh> mesh;
    bool posed = false;
    int64_t lastUsed = -1;
  };
  std::unordered_map<int64_t, PosedMesh> posed_;
  unsigned white_ = 0, streamVao_[kStreams] = {}, streamVbo_[kStreams] = {};
  int64_t frame_ = 0;
  int uploads_ = 0;
};

}  // namespace engine::gfx
