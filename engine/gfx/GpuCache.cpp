/*
 * Keeps the OpenGL objects made for meshes, textures and render targets, keyed by the source's
 * instance id. A request for a mesh or texture compares the stored version with the source's,
 * uploads again when they differ and stamps the entry with the current frame number. EndFrame
 * advances that number and deletes entries whose stamp has grown too old. Two streaming buffers
 * and a one-pixel white texture live as long as the cache itself. Construction, uploads and
 * destruction issue GL calls, so the context must be current for them.
 */
#include "engine/gfx/GpuCache.h"

#include <algorithm>
#include <cstddef>

#include "engine/gfx/Gl.h"
#include "engine/gfx/Shaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::gfx {

namespace {

// Records the layout of Vertex in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound first. Offsets follow the struct by
// themselves, but a changed component type or count needs its call changed here.
void DescribeVertex() {
  gl::EnableVertexAttribArray(kPosition);
  gl::VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl::EnableVertexAttribArray(kNormal);
  gl::VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl::EnableVertexAttribArray(kUv);
  gl::VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl::EnableVertexAttribArray(kColour);
  // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
  gl::VertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
}

// Interleaves the mesh's separate streams and replaces both buffers whole. A normal, uv or colour
// stream counts only when it is exactly as long as the positions; otherwise the defaults stay:
// zero normal, zero uv, white.
void Fill(GpuMesh& gpu, const engine::Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  gpu.hasNormals = mesh.normals.size() == n;
  gpu.hasColours = mesh.colors32.size() == n;
  const bool hasUv = mesh.uv.size() == n;
  std::vector<Vertex> vertices(n);
  for (size_t i = 0; i < n; ++i) {
    Vertex& v = vertices[i];
    v = {{mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z}, {0, 0, 0}, {0, 0}, {255, 255, 255, 255}};
    if (gpu.hasNormals) v.normal[0] = mesh.normals[i].x, v.normal[1] = mesh.normals[i].y, v.normal[2] = mesh.normals[i].z;
    if (hasUv) v.uv[0] = mesh.uv[i].x, v.uv[1] = mesh.uv[i].y;
    if (gpu.hasColours) {
      const Color32 c = mesh.colors32[i];
      v.colour[0] = c.r, v.colour[1] = c.g, v.colour[2] = c.b, v.colour[3] = c.a;
    }
  }
  std::vector<uint32_t> indices;
  gpu.subMeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    // The cast to unsigned turns a negative index into a huge one, so -1 fails the same test as an
    // index past the end.
    const auto& list = mesh.GetTriangles(s);
    // The vertex streams may have shrunk since the list was set: such a list is not drawn.
    const bool fits = std::all_of(list.begin(), list.end(), [n](int32_t i) { return static_cast<uint32_t>(i) < n; });
    // A list that does not fit still gets an entry, with count 0, so that sub-mesh numbers keep
    // matching material numbers. Lists of 6 indices, a misfit and 3 indices give (0, 6), (6, 0)
    // and (6, 3).
    gpu.subMeshes.emplace_back(static_cast<int>(indices.size()), fits ? static_cast<int>(list.size()) : 0);
    if (fits) indices.insert(indices.end(), list.begin(), list.end());
  }
  // The element buffer binding is part of the vertex array's state, so the array is bound before
  // the buffers and unbound at the end, lest a later element buffer binding change it.
  gl::BindVertexArray(gpu.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  DescribeVertex();
  gl::BindVertexArray(0);
}

// Returns with the new texture still bound to GL_TEXTURE_2D. A null `rgba` reserves the storage
// and leaves its contents undefined.
unsigned MakeTexture(int width, int height, const void* rgba) {
  unsigned id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  // Block atlases are pixel art whose tiles touch: nearest texels, no mip levels.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return id;
}

// Deletes whichever objects exist, then clears the record: zero names mark it as empty for the
// next request.
void Drop(GpuTexture& t) {
  if (t.framebuffer) gl::DeleteFramebuffers(1, &t.framebuffer);
  if (t.depth) gl::DeleteRenderbuffers(1, &t.depth);
  if (t.id) gl::DeleteTextures(1, &t.id);
  t = {};
}

}  // namespace

GpuCache::GpuCache() {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white);
  gl::GenVertexArrays(kStreams, streamVao_);
  gl::GenBuffers(kStreams, streamVbo_);
  // The layout is recorded once for each stream, since a buffer keeps its name when Stream refills
  // it.
  for (int i = 0; i < kStreams; ++i) {
    gl::BindVertexArray(streamVao_[i]);
    gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_[i]);
    DescribeVertex();
  }
  gl::BindVertexArray(0);
}

GpuCache::~GpuCache() {
  for (auto& [id, m] : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
  }
  for (auto* map : {&textures_, &targets_})
    for (auto& [id, t] : *map) Drop(t);
  gl::DeleteTextures(1, &white_);
  gl::DeleteVertexArrays(kStreams, streamVao_);
  gl::DeleteBuffers(kStreams, streamVbo_);
}

// The reference stays valid while other meshes are added, because unordered_map does not move its
// elements, but it ends when EndFrame erases the entry.
GpuMesh& GpuCache::Mesh(const engine::Mesh& mesh) {
  GpuMesh& gpu = meshes_[mesh.GetInstanceID()];
  if (!gpu.vao) {
    gl::GenVertexArrays(1, &gpu.vao);
    gl::GenBuffers(1, &gpu.vbo);
    gl::GenBuffers(1, &gpu.ibo);
  }
  if (gpu.version != mesh.version()) {
    Fill(gpu, mesh);
    gpu.version = mesh.version();
    ++uploads_;
  }
  gpu.lastUsed = frame_;
  return gpu;
}

// The name may change between calls, as a new version deletes the former texture and makes
// another. Null, a texture without pixels and a target with no entry yet all give the white texel.
unsigned GpuCache::Texture(const engine::Texture* texture) {
  if (!texture) return white_;
  if (texture->renderTarget()) {
    auto it = targets_.find(texture->GetInstanceID());
    return it == targets_.end() ? white_ : it->second.id;
  }
  if (texture->pixels().empty()) return white_;
  GpuTexture& gpu = textures_[texture->GetInstanceID()];
  if (gpu.version != texture->version()) {
    if (gpu.id) gl::DeleteTextures(1, &gpu.id);
    gpu.id = MakeTexture(texture->width(), texture->height(), texture->pixels().data());
    gpu.version = texture->version();
    ++uploads_;
  }
  gpu.lastUsed = frame_;
  return gpu.id;
}

// Binds the framebuffer whether it is new or kept. A size change drops colour texture, depth
// buffer and framebuffer together, so the three stay the same size.
GpuTexture& GpuCache::Target(const engine::Texture& texture) {
  GpuTexture& t = targets_[texture.GetInstanceID()];
  if (t.framebuffer && (t.width != texture.width() || t.height != texture.height())) Drop(t);
  if (!t.framebuffer) {
    t.width = texture.width();
    t.height = texture.height();
    t.id = MakeTexture(t.width, t.height, nullptr);
    // Works on the texture MakeTexture left bound, replacing its nearest filters with linear ones.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::GenRenderbuffers(1, &t.depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    gl::GenFramebuffers(1, &t.framebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  t.lastUsed = frame_;
  return t;
}

// Looks the target up without creating an entry, and leaves `out` untouched when it returns false.
// On success the target's framebuffer stays bound.
bool GpuCache::ReadTarget(const engine::Texture& texture, std::vector<Color32>& out) {
  auto it = targets_.find(texture.GetInstanceID());
  if (it == targets_.end() || !it->second.framebuffer) return false;
  const GpuTexture& t = it->second;
  out.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return true;
}

// Leaves the stream's vertex array bound. The former contents are replaced whole, so a range into
// an earlier fill no longer holds. `stream` must be below kStreams.
unsigned GpuCache::Stream(const std::vector<Vertex>& vertices, int stream) {
  gl::BindVertexArray(streamVao_[stream]);
  gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo_[stream]);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
  return streamVao_[stream];
}

// A false result is remembered too, so BakeMesh runs once per renderer and frame either way.
// lastUsed starts at -1, which makes a request in frame 0 bake. The cache owns the returned mesh,
// and a bake in a later frame overwrites it.
const engine::Mesh* GpuCache::Posed(const engine::SkinnedMeshRenderer& renderer) {
  PosedMesh& p = posed_[renderer.GetInstanceID()];
  if (p.lastUsed != frame_) {
    if (!p.mesh) p.mesh = std::make_unique<engine::Mesh>("Posed");
    p.posed = renderer.BakeMesh(*p.mesh);
    p.lastUsed = frame_;
  }
  return p.posed ? p.mesh.get() : nullptr;
}

// The counter moves first, so ages are measured from the new frame. With 300, an entry last used
// in frame 10 stays at 310 (300 is not above 300) and goes at 311.
void GpuCache::EndFrame(int64_t frames) {
  ++frame_;
  // This frees the posed mesh itself; buffers uploaded for it sit in meshes_ under the mesh's own
  // id and age there.
  std::erase_if(posed_, [&](const auto& p) { return frame_ - p.second.lastUsed > frames; });
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed <= frames) {
      ++it;
      continue;
    }
    gl::DeleteVertexArrays(1, &it->second.vao);
    gl::DeleteBuffers(1, &it->second.vbo);
    gl::DeleteBuffers(1, &it->second.ibo);
    it = meshes_.erase(it);
  }
  for (auto* map : {&textures_, &targets_})
    for (auto it = map->begin(); it != map->end();) {
      if (frame_ - it->second.lastUsed <= frames) {
        ++it;
        continue;
      }
      Drop(it->second);
      it = map->erase(it);
    }
}

}  // namespace engine::gfx
