#pragma once
// The vertices of the scene's effects, made each frame in world space as
// triangles facing the camera: lines and trails as ribbons, sprites and
// particles as quads.
#include <vector>

#include "engine/gfx/GpuCache.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
}  // namespace engine

namespace engine::gfx {

struct View;

void AppendLine(const View& view, const LineRenderer& line, std::vector<Vertex>& out);
void AppendTrail(const View& view, const TrailRenderer& trail, std::vector<Vertex>& out);
void AppendSprite(const View& view, const SpriteRenderer& sprite, const Matrix4x4& model, std::vector<Vertex>& out);
void AppendParticles(const View& view, const ParticleSystem& particles, std::vector<Vertex>& out);

}  // namespace engine::gfx
