/*
 * Draws the panels and then the immediate GUI from one streamed vertex buffer, which is rebuilt
 * only when something it was made from may have changed. Draw gathers a Source for each panel that
 * can show, compares the list with the last frame's, rebuilds the vertices and batches if needed,
 * and lets Flush issue the GL calls. Vertices and batches stay in Impl between frames, so an
 * unchanged frame and DrawBuffersOnly can use them again.
 */
#include "engine/gfx/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/GlyphAtlas.h"
#include "engine/gfx/Gl.h"
#include "engine/gfx/GpuCache.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/UiImmediate.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Looks.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"

namespace engine::gfx {

namespace {

// Flush fills this stream and DrawBuffersOnly draws from it, so both must name the same one.
constexpr int kUiStream = 1;

// A panel's space on the screen: pixels = origin + x·ex + y·ey (the UI camera is orthographic).
struct Affine {
  Vector2 origin, ex, ey;
  Vector2 operator()(float x, float y) const { return origin + ex * x + ey * y; }
};

// Three projected points fix the whole mapping. If (0,0) lands on (400,300) and (1,0) on
// (402,300), ex is (2,0) and x 10 lands on 420. This holds only without perspective.
Affine ScreenOf(const engine::ui::Panel& panel, const engine::ui::EventCamera& camera) {
  const Matrix4x4 m = panel.transform().localToWorldMatrix();
  const auto at = [&](float x, float y) {
    const Vector3 s = camera.WorldToScreenPoint(m.MultiplyPoint3x4(Vector3(x, y, 0)));
    return Vector2(s.x, s.y);
  };
  const Vector2 o = at(0, 0);
  return {o, at(1, 0) - o, at(0, 1) - o};
}

// The clip area in screen pixels with its soft edges: the panel's and every clipping panel's above it.
ClipArea ClipOf(const engine::ui::Panel& panel, const engine::ui::EventCamera& camera, int width, int height) {
  ClipArea clip{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 0};
  // The walk begins at the panel's own transform, so its own clipping counts as well as that of
  // its ancestors.
  for (const Transform* t = &panel.transform(); t; t = t->parent()) {
    const auto* p = t->gameObject().GetComponent<engine::ui::Panel>();
    if (!p || !p->hasClipping()) continue;
    const Affine a = ScreenOf(*p, camera);
    const Vector4 r = p->finalClipRegion();
    // The region is a centre and a size: (0, 0, 200, 100) has the corners (-100,-50) and (100,50).
    const Vector2 c0 = a(r.x - r.z / 2, r.y - r.w / 2), c1 = a(r.x + r.z / 2, r.y + r.w / 2);
    // The corners are sorted because a mirrored transform can swap them. Each step can only shrink
    // the area; regions that do not meet leave x1 at or below x0, which AddSource takes as nothing
    // to draw.
    clip.x0 = std::max(clip.x0, std::min(c0.x, c1.x));
    clip.y0 = std::max(clip.y0, std::min(c0.y, c1.y));
    clip.x1 = std::min(clip.x1, std::max(c0.x, c1.x));
    clip.y1 = std::min(clip.y1, std::max(c0.y, c1.y));
    if (p->clipping == engine::ui::Clipping::SoftClip) {
      // Softness is in the panel's units, and the axis length turns it into pixels: 10 units at 2
      // pixels a unit fade over 20. The widest edge in the chain wins.
      clip.softX = std::max(clip.softX, p->clipSoftness.x * a.ex.magnitude());
      clip.softY = std::max(clip.softY, p->clipSoftness.y * a.ey.magnitude());
    }
  }
  return clip;
}

// Rounds to the nearest step, so 0.5 becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

struct UiRenderer::Impl {
  GpuCache& cache;
  UiProgram program;
  std::unique_ptr<GlyphAtlas> glyphs;
  engine::ui::Looks looks;  // what widgets built bare are drawn with
  UiImmediate immediate;
  UiStats stats;
  std::vector<Vertex> vertices;
  std::vector<UiBatch> batches;
  int width = 1, height = 1;
  // What the last frame's stream was made from: each panel's batches and
  // place; while all are the same, the buffer is drawn as it is.
  struct Source {
    const engine::ui::Panel* panel;
    int64_t id;  // a panel made where a gone one was is another
    // The panel's batchCount read after its Refresh; a different number means its geometry must be
    // streamed again.
    uint64_t batches;
    Affine place;
    ClipArea clip;
  };
  // Draw swaps the two, so from then on lastSources describes the current frame.
  std::vector<Source> sources, lastSources;
  // True when the last Draw used panels alone. Immediate controls are not compared between frames,
  // so a frame that had them forces the next one to rebuild.
  bool streamed = false;

  explicit Impl(GpuCache& c) : cache(c) {}
  void AddSource(engine::ui::Panel& panel, std::vector<engine::ui::Panel*>& panels);
  bool Same() const;
  void AddPanel(engine::ui::Panel& panel, const Source& source);
  void Flush(bool upload);
};

UiRenderer::UiRenderer(GpuCache& cache) : impl_(std::make_unique<Impl>(cache)) {
  std::string why;
  if (!BuildUiProgram(impl_->program, &why)) Log::Error("gfx: the UI's program does not build: " + why);
  impl_->glyphs = GlyphAtlas::Open();
  impl_->looks = engine::ui::Looks::Load();
  // The installed pointer leads into impl_, so it has to be withdrawn before impl_ goes.
  engine::ui::Looks::Install(&impl_->looks);
}

UiRenderer::~UiRenderer() {
  // Withdraws the looks only if they are still this renderer's; another set installed since then
  // stays.
  if (engine::ui::Looks::installed() == &impl_->looks) engine::ui::Looks::Install(nullptr);
  if (impl_->program.id) gl::DeleteProgram(impl_->program.id);
}

bool UiRenderer::ok() const { return impl_->program.id != 0; }
const UiStats& UiRenderer::stats() const { return impl_->stats; }
GlyphAtlas* UiRenderer::glyphs() { return impl_->glyphs.get(); }

void UiRenderer::Draw(int width, int height) {
  Impl& d = *impl_;
  d.stats = {};
  if (!ok()) return;
  // Compared before the new size is stored. The floor of 1 keeps AddPanel's division by width and
  // height valid for an empty window.
  const bool resized = d.width != std::max(1, width) || d.height != std::max(1, height);
  d.width = std::max(1, width);
  d.height = std::max(1, height);
  d.sources.clear();
  std::vector<engine::ui::Panel*> panels;
  // Set before the panels are refreshed below. An adjustment of 0.5 gives 2 pixels a unit.
  if (engine::ui::UISystem* ui = engine::ui::UISystem::Find(); ui && d.glyphs && !ui->roots.empty())
    d.glyphs->SetPixelsPerUnit(1 / ui->roots.front()->pixelSizeAdjustment());
  if (engine::ui::UISystem::Find() != nullptr)
    for (engine::ui::Panel* panel : engine::ui::Panel::list())
      if (panel->isActiveAndEnabled()) d.AddSource(*panel, panels);
  const bool immediate = d.immediate.Any();
  const bool same = d.streamed && !resized && !immediate && d.Same();
  // The swap must follow Same and precede AddPanel, which reads the current sources from
  // lastSources at the same index as panels.
  std::swap(d.sources, d.lastSources);
  d.streamed = !immediate;
  if (!same) {
    d.vertices.clear();
    d.batches.clear();
    for (size_t i = 0; i < panels.size(); ++i) d.AddPanel(*panels[i], d.lastSources[i]);
    d.immediate.Add(d.glyphs.get(), d.width, d.height, d.vertices, d.batches);
  }
  // Comes after the rebuild, which can place new glyphs, and before the draw calls that sample the
  // atlas.
  if (d.glyphs) d.glyphs->Flush();
  d.Flush(!same);
}

void UiRenderer::Impl::AddSource(engine::ui::Panel& panel, std::vector<engine::ui::Panel*>& panels) {
  const engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(panel.gameObject().layer());
  if (!camera) return;
  // Must run before drawCalls and batchCount are read, so that both belong to this frame.
  panel.Refresh();
  if (panel.drawCalls().empty()) return;
  const ClipArea clip = ClipOf(panel, *camera, width, height);
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  // Both lists grow together here, after the last early return, which keeps their indices in step.
  panels.push_back(&panel);
  sources.push_back({&panel, panel.GetInstanceID(), panel.batchCount(), ScreenOf(panel, *camera), clip});
}

bool UiRenderer::Impl::Same() const {
  // Compares bytes, not values: 0 and -0 count as different, which costs no more than a needless
  // rebuild.
  const auto bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
  if (sources.size() != lastSources.size()) return false;
  for (size_t i = 0; i < sources.size(); ++i) {
    const Source &a = sources[i], &b = lastSources[i];
    // Entries are compared by position, so the same panels in another order also count as a
    // change.
    if (a.panel != b.panel || a.id != b.id || a.batches != b.batches || !bits(a.place, b.place) || !bits(a.clip, b.clip)) return false;
  }
  return true;
}

void UiRenderer::Impl::AddPanel(engine::ui::Panel& panel, const Source& source) {
  const auto& calls = panel.drawCalls();
  const Affine& a = source.place;
  const ClipArea& clip = source.clip;
  for (const engine::ui::DrawCall& call : calls) {
    const engine::ui::Geometry& g = call.geometry;
    // The count is filled in once the quads are written. Corners short of a full quad are ignored:
    // five give one quad, six vertices.
    UiBatch batch{static_cast<int>(vertices.size()), 0, call.texture.get(), clip};
    // Quads of four corners, (x0,y0) (x0,y1) (x1,y1) (x1,y0), as two triangles.
    for (size_t q = 0; q + 3 < g.verts.size(); q += 4)
      for (size_t k : {q, q + 1, q + 2, q, q + 2, q + 3}) {
        const Vector2 p = a(g.verts[k].x, g.verts[k].y);
        const Color& c = g.cols[k];
        // Pixels become clip space from -1 to 1: at width 800, x 600 gives 0.5.
        vertices.push_back({{p.x / static_cast<float>(width) * 2 - 1, p.y / static_cast<float>(height) * 2 - 1, 0},
                            {0, 0, 1},
                            {g.uvs[k].x, g.uvs[k].y},
                            {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}});
      }
    batch.count = static_cast<int>(vertices.size()) - batch.first;
    if (batch.count > 0) batches.push_back(batch);
  }
}

void UiRenderer::Impl::Flush(bool upload) {
  stats.panels = static_cast<int>(lastSources.size());
  if (batches.empty()) return;
  gl::Viewport(0, 0, width, height);
  // Without a depth test, the order of the batches alone decides what covers what.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(program.id);
  gl::Uniform1i(program.texture, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  // An unchanged frame only binds the vertex array, whose buffer still holds the last upload.
  if (upload) cache.Stream(vertices, kUiStream);
  else gl::BindVertexArray(cache.streamVao(kUiStream));
  for (const UiBatch& b : batches) {
    gl::Uniform4f(program.clip, b.clip.x0, b.clip.y0, b.clip.x1, b.clip.y1);
    gl::Uniform2f(program.softness, b.clip.softX, b.clip.softY);
    gl::BindTexture(GL_TEXTURE_2D, cache.Texture(b.texture));
    gl::DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats.drawCalls;
  }
  stats.vertices = static_cast<int>(vertices.size());
  // A later depth clear obeys this mask too, so writes must be on again. The other state set above
  // stays as it is.
  gl::DepthMask(GL_TRUE);
}

// Sets no clip, texture or blend state of its own and draws with whatever is current.
int UiRenderer::DrawBuffersOnly() {
  Impl& d = *impl_;
  if (d.batches.empty()) return 0;
  gl::UseProgram(d.program.id);
  gl::BindVertexArray(d.cache.streamVao(kUiStream));
  int calls = 0;
  for (const UiBatch& b : d.batches) {
    gl::DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++calls;
  }
  // Waits until the GPU is done, so a caller's timing covers the drawing and not just its
  // submission.
  gl::Finish();
  return calls;
}

}  // namespace engine::gfx
