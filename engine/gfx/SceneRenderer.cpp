/*
 * Draws one frame of the scene. DrawFrame picks the cameras and their targets, and DrawCamera
 * confines itself to the camera's rectangle, clears it, collects what the camera sees and runs the
 * opaque, transparent and outline passes in that order. The passes share items and stream, which
 * DrawCamera refills, so their contents belong to one camera at a time. SetItem completes the
 * state of the surface program that the calling pass has already bound. Below full render scale
 * the scene goes to an intermediate framebuffer, which is stretched onto the screen before the UI
 * draws.
 */
#include "engine/gfx/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gl.h"
#include "engine/gfx/GpuCache.h"
#include "engine/gfx/SceneItems.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

namespace engine::gfx {

namespace {

// The sky a camera that clears to its skybox shows.
constexpr float kZenith[3] = {0.32f, 0.52f, 0.86f};
constexpr float kHorizon[3] = {0.72f, 0.82f, 0.94f};
constexpr float kGround[3] = {0.42f, 0.42f, 0.46f};

// The direction is the way the light travels; the surface shader negates it before comparing it
// with a normal. The black default adds nothing to the ambient light.
struct Sun {
  Vector3 direction{0, -1, 0};
  Color colour = Color::black;
};

// The first active directional light found wins and further ones are ignored. With none, the sun
// stays black and lit surfaces show the ambient light alone.
Sun SceneSun() {
  Sun sun;
  for (Light* light : World::Get().FindObjectsOfType<Light>())
    if (light->type == LightType::Directional && light->isActiveAndEnabled()) {
      sun.direction = light->transform().forward();
      sun.colour = light->color * light->intensity;
      break;
    }
  return sun;
}

// Where a camera draws. The size is in pixels and is what the camera's relative rectangle is
// multiplied by.
struct Target {
  unsigned framebuffer = 0;
  int width = 1, height = 1;
};

// The pipeline's render scale; a value outside the engine's range draws at full size.
float RenderScale() {
  const auto pipeline = QualitySettings::renderPipeline();
  const float scale = pipeline ? pipeline->renderScale : 1.0f;
  // For example 0.25 and 0.5 are kept, while 0.2, 1.5 and NaN all give 1.
  return std::isfinite(scale) && scale >= 0.25f && scale < 1.0f ? scale : 1.0f;
}

}  // namespace

// Members are initialised in the order declared, so cache has to stay above ui, which is built
// from it.
struct SceneRenderer::Impl {
  Device& device;
  bool ok = false;
  SurfaceProgram surface;
  SkyProgram sky;
  unsigned skyVao = 0;
  GpuCache cache;
  UiRenderer ui{cache};
  FrameStats stats;
  Framebuffer scaled;  // the screen's cameras' target below full scale
  std::vector<DrawItem> items;
  // Items without a mesh name a range of these vertices by first and count.
  std::vector<Vertex> stream;
  // The last frame's buffers per camera, for the yardstick.
  std::vector<std::pair<const Camera*, std::vector<DrawItem>>> lastItems;

  explicit Impl(Device& d) : device(d) {}
  void DrawCamera(const Camera& camera, const Target& target);
  void Clear(const Camera& camera, const View& view);
  void DrawItems(const View& view, bool transparent, const Sun& sun);
  // Inside out: the back faces only, as an outline's hull shows.
  void SetItem(const DrawItem& item, bool insideOut = false);
  void DrawOutlines(const View& view);
};

SceneRenderer::SceneRenderer(Device& device) : impl_(std::make_unique<Impl>(device)) {
  std::string why;
  // The && stops at the first program that fails, so the log in why belongs to that one.
  impl_->ok = BuildSurfaceProgram(impl_->surface, &why) && BuildSkyProgram(impl_->sky, &why);
  if (!impl_->ok) Log::Error("gfx: the drawing's programs do not build: " + why);
  // The sky's vertex shader makes its corners from gl_VertexID, so this array has no attributes; a
  // core profile still needs one bound to draw.
  gl::GenVertexArrays(1, &impl_->skyVao);
}

SceneRenderer::~SceneRenderer() {
  // Deleting GL names acts on the current context, so it is made current first. The members of
  // impl_ are destroyed after this body.
  impl_->device.MakeCurrent();
  if (impl_->surface.id) gl::DeleteProgram(impl_->surface.id);
  if (impl_->sky.id) gl::DeleteProgram(impl_->sky.id);
  gl::DeleteVertexArrays(1, &impl_->skyVao);
}

bool SceneRenderer::ok() const { return impl_->ok && impl_->ui.ok(); }
UiRenderer& SceneRenderer::ui() { return impl_->ui; }
const FrameStats& SceneRenderer::stats() const { return impl_->stats; }

void SceneRenderer::DrawFrame() {
  Impl& d = *impl_;
  d.stats = {};
  d.lastItems.clear();
  d.cache.ResetUploads();
  const int screenWidth = std::max(1, Screen::width()), screenHeight = std::max(1, Screen::height());
  // Braced initialisers run left to right, so the width and height are read after BindScreen has
  // run.
  Target screen{d.device.BindScreen(screenWidth, screenHeight), d.device.screenWidth(), d.device.screenHeight()};
  if (!d.ok) return;
  std::vector<Camera*> cameras = Camera::allCameras();
  // A stack's overlays draw with their base camera only; render-texture cameras go first.
  std::vector<const Camera*> stacked;
  // Duplicates may gather here when cameras share an overlay; the list only serves the lookup
  // below.
  for (Camera* c : cameras)
    for (const auto& overlay : c->cameraStack)
      if (overlay) stacked.push_back(overlay.get());
  // Without this an overlay would draw once by itself and again after its base.
  std::erase_if(cameras, [&](Camera* c) { return std::find(stacked.begin(), stacked.end(), c) != stacked.end(); });
  // The stable partition keeps the order of allCameras within both groups. Render textures come
  // first so that the screen's cameras can show this frame's picture.
  std::stable_partition(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture != nullptr; });
  const bool toScreen =
      std::any_of(cameras.begin(), cameras.end(), [](Camera* c) { return c->targetTexture == nullptr; });
  // A screen that no camera clears (a UI alone) starts black, not with the last frame.
  if (!toScreen) {
    // The scissor test limits clears too, so it is switched off to reach the whole screen.
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const float scale = RenderScale();
  Target scene = screen;
  if (toScreen && scale < 1.0f) {
    // A width of 1001 at scale 0.5 gives 500.5, rounded to 501. The lower bound of 1 keeps a tiny
    // screen from giving an empty framebuffer.
    scene.width = std::max(1, static_cast<int>(std::lround(screen.width * scale)));
    scene.height = std::max(1, static_cast<int>(std::lround(screen.height * scale)));
    scene.framebuffer = d.scaled.Bind(scene.width, scene.height);
  }
  d.stats.sceneWidth = scene.width;
  d.stats.sceneHeight = scene.height;
  for (Camera* camera : cameras) {
    // Cameras with a render texture replace this with the texture's own size, so the render scale
    // does not touch them.
    Target target = scene;
    if (camera->targetTexture) {
      GpuTexture& t = d.cache.Target(*camera->targetTexture);
      target = {t.framebuffer, t.width, t.height};
    }
    d.DrawCamera(*camera, target);
    // An overlay draws into its base's target, whatever its own targetTexture says.
    for (const auto& overlay : camera->cameraStack)
      if (Camera* o = overlay.get(); o && o != camera && o->isActiveAndEnabled()) d.DrawCamera(*o, target);
  }
  // The framebuffers differ when the scaled one was bound. A blit obeys the scissor test, hence
  // the disable, and linear filtering is allowed for colour but not for depth, hence the single
  // buffer bit.
  if (scene.framebuffer != screen.framebuffer) {
    gl::Disable(GL_SCISSOR_TEST);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, scene.framebuffer);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, screen.framebuffer);
    gl::BlitFramebuffer(0, 0, scene.width, scene.height, 0, 0, screen.width, screen.height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
  }
  // The blit left the read and draw bindings apart; this joins them on the screen again for the
  // UI, which must come after the blit or be covered by it.
  gl::BindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
  d.ui.Draw(screen.width, screen.height);
  d.stats.drawCalls += d.ui.stats().drawCalls;
  // Read after the UI has drawn, since the UI is built on the same cache and its uploads count
  // too.
  d.stats.uploads = d.cache.uploads();
  d.cache.EndFrame();
  d.device.Present();
}

void SceneRenderer::Impl::DrawCamera(const Camera& camera, const Target& target) {
  ++stats.cameras;
  gl::BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  const Rect& r = camera.rect;
  // Both edges are rounded, not the width, so neighbouring rectangles meet exactly. In a target
  // 101 wide, the left half ends at 51 and the right half, from 0.5, starts at 51.
  const int x0 = std::clamp(static_cast<int>(r.x * target.width + 0.5f), 0, target.width);
  const int y0 = std::clamp(static_cast<int>(r.y * target.height + 0.5f), 0, target.height);
  const int x1 = std::clamp(static_cast<int>((r.x + r.width) * target.width + 0.5f), 0, target.width);
  const int y1 = std::clamp(static_cast<int>((r.y + r.height) * target.height + 0.5f), 0, target.height);
  // An empty rectangle still counts in stats.cameras but leaves no entry in lastItems.
  if (x1 <= x0 || y1 <= y0) return;
  gl::Viewport(x0, y0, x1 - x0, y1 - y0);
  // The viewport does not limit clears, the scissor does; without it one camera's clear would wipe
  // the others' areas.
  gl::Scissor(x0, y0, x1 - x0, y1 - y0);
  gl::Enable(GL_SCISSOR_TEST);
  const View view(camera);
  Clear(camera, view);
  items.clear();
  stream.clear();
  CollectItems(view, cache, items, stream, stats);
  const Sun sun = SceneSun();
  // Opaque items write the depth that the transparent pass and the outlines are then tested
  // against, so the order matters.
  DrawItems(view, false, sun);
  DrawItems(view, true, sun);
  DrawOutlines(view);
  gl::Disable(GL_SCISSOR_TEST);
  // Copied because the next camera refills items. The copy holds the mesh pointers, not the
  // meshes.
  lastItems.emplace_back(&camera, items);
}

void SceneRenderer::Impl::Clear(const Camera& camera, const View& view) {
  // The depth mask also blocks depth clears, and the transparent pass leaves it off.
  gl::DepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      // Colour needs no clear as the sky covers the whole rectangle. With the depth test off the
      // sky writes no depth either, so what follows finds the cleared value.
      gl::Clear(GL_DEPTH_BUFFER_BIT);
      gl::Disable(GL_DEPTH_TEST);
      gl::Disable(GL_BLEND);
      gl::Disable(GL_CULL_FACE);
      gl::UseProgram(sky.id);
      // Takes clip positions back to world space, from which the shader gets each pixel's ray.
      // GL_FALSE means the sixteen floats from m00 on must lie column by column.
      const Matrix4x4 inverse = view.viewProj.inverse();
      gl::UniformMatrix4fv(sky.inverseViewProj, 1, GL_FALSE, &inverse.m00);
      gl::Uniform3f(sky.zenith, kZenith[0], kZenith[1], kZenith[2]);
      gl::Uniform3f(sky.horizon, kHorizon[0], kHorizon[1], kHorizon[2]);
      gl::Uniform3f(sky.ground, kGround[0], kGround[1], kGround[2]);
      gl::BindVertexArray(skyVao);
      gl::DrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
      break;
    }
    case CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      gl::ClearColor(c.r, c.g, c.b, c.a);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // The colour already in the target stays, so this camera draws over the earlier ones without
    // being hidden by their depth.
    case CameraClearFlags::Depth: gl::Clear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
}

void SceneRenderer::Impl::DrawItems(const View& view, bool transparent, const Sun& sun) {
  std::vector<const DrawItem*> pass;
  for (const DrawItem& item : items)
    if (item.look.transparent == transparent && item.outline == DrawItem::Outline::none) pass.push_back(&item);
  if (pass.empty()) return;
  // Opaque ones front to back, so that the depth test spares what is hidden; see-through ones back to front.
  std::stable_sort(pass.begin(), pass.end(), [transparent](const DrawItem* a, const DrawItem* b) {
    // The queue outranks distance: among opaque items, queue 2000 at distance 50 draws before
    // queue 2450 at distance 3. Equal items keep the order they were collected in.
    if (a->look.queue != b->look.queue) return a->look.queue < b->look.queue;
    return transparent ? a->distance > b->distance : a->distance < b->distance;
  });
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Transparent items are tested against depth but do not write it, so they do not cut one another
  // out.
  gl::DepthMask(transparent ? GL_FALSE : GL_TRUE);
  if (transparent) {
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl::Disable(GL_BLEND);
  }
  // Uniform calls act on the program in use, so this comes before them.
  gl::UseProgram(surface.id);
  gl::UniformMatrix4fv(surface.viewProj, 1, GL_FALSE, &view.viewProj.m00);
  gl::UniformMatrix4fv(surface.view, 1, GL_FALSE, &view.view.m00);
  const Color& ambient = RenderSettings::ambientLight;
  gl::Uniform3f(surface.ambient, ambient.r, ambient.g, ambient.b);
  gl::Uniform3f(surface.sunDirection, sun.direction.x, sun.direction.y, sun.direction.z);
  gl::Uniform3f(surface.sunColour, sun.colour.r, sun.colour.g, sun.colour.b);
  const Color& fog = RenderSettings::fogColor;
  // Zero means no fog; otherwise the enum's number goes straight to the shader, whose branches
  // must agree with it.
  gl::Uniform1i(surface.fogMode, RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0);
  gl::Uniform3f(surface.fogColour, fog.r, fog.g, fog.b);
  gl::Uniform3f(surface.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                RenderSettings::fogDensity);
  gl::Uniform1i(surface.texture, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  // The stream is uploaded just before the transparent pass that draws from it, so an item without
  // a mesh is expected to be transparent.
  if (!stream.empty() && transparent) cache.Stream(stream);
  for (const DrawItem* item : pass) SetItem(*item);
}

// Needs the surface program in use and the pass's depth and blend state set. It sets each per-item
// value anew, so nothing carries over from the item before.
void SceneRenderer::Impl::SetItem(const DrawItem& item, bool insideOut) {
  if (item.look.twoSided) {
    gl::Disable(GL_CULL_FACE);
  } else {
    // Front faces wind clockwise; a mirroring transform turns them round.
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(insideOut ? GL_FRONT : GL_BACK);
    // A scale of (-1, 1, 1) has determinant -1 and reverses the winding, so counter-clockwise then
    // counts as front.
    gl::FrontFace(item.model.determinant() < 0 ? GL_CCW : GL_CW);
  }
  if (item.look.transparent) gl::BlendFunc(GL_SRC_ALPHA, item.look.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  gl::Uniform1f(surface.extrude, item.extrude);
  gl::Uniform3f(surface.hullCentre, item.hullCentre.x, item.hullCentre.y, item.hullCentre.z);
  gl::UniformMatrix4fv(surface.model, 1, GL_FALSE, &item.model.m00);
  gl::Uniform4f(surface.colour, item.colour.r, item.colour.g, item.colour.b, item.colour.a);
  gl::Uniform4f(surface.uvTransform, item.uvTransform.x, item.uvTransform.y, item.uvTransform.z, item.uvTransform.w);
  gl::Uniform1i(surface.lighting, item.look.lighting);
  gl::Uniform1i(surface.vertexColour, item.look.vertexColour);
  gl::Uniform1f(surface.alphaCut, item.look.alphaCut);
  gl::BindTexture(GL_TEXTURE_2D, cache.Texture(item.texture));
  if (item.mesh) {
    gl::BindVertexArray(item.mesh->vao);
    // The last argument is a byte offset into the index buffer bound with the vertex array: first
    // = 6 gives 24.
    gl::DrawElements(GL_TRIANGLES, item.count, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(item.first) * sizeof(uint32_t)));
  } else {
    gl::BindVertexArray(cache.streamVao());
    gl::DrawArrays(GL_TRIANGLES, item.first, item.count);
  }
  ++stats.drawCalls;
}

// Outlines over the finished scene: each hull's back faces, grown by its width,
// show as a rim where the mesh is seen (the mesh itself stands in front of the
// rest); through walls the mesh's shape shows where something in front hides it.
void SceneRenderer::Impl::DrawOutlines(const View& view) {
  bool any = false;
  for (const DrawItem& item : items) any = any || item.outline != DrawItem::Outline::none;
  if (!any) return;
  gl::Enable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::UseProgram(surface.id);
  gl::UniformMatrix4fv(surface.viewProj, 1, GL_FALSE, &view.viewProj.m00);
  gl::UniformMatrix4fv(surface.view, 1, GL_FALSE, &view.view.m00);
  // Fog is off so that outlines keep their full colour at a distance.
  gl::Uniform1i(surface.fogMode, 0);
  for (const DrawItem::Outline kind : {DrawItem::Outline::seen, DrawItem::Outline::hidden}) {
    const bool seen = kind == DrawItem::Outline::seen;
    // GL_GREATER passes only where something nearer is already in the depth buffer. That farther
    // depth is not written, as it would overwrite the nearer one.
    gl::DepthFunc(seen ? GL_LEQUAL : GL_GREATER);
    gl::DepthMask(seen ? GL_TRUE : GL_FALSE);
    for (const DrawItem& item : items) {
      if (item.outline != kind) continue;
      // A hull's back faces, as its front ones would cover the mesh; the hidden
      // part is the mesh's own surface where it lies behind what was drawn.
      DrawItem shape = item;
      // Two-sided items switch culling off in SetItem, which would let a hull's front faces cover
      // the mesh.
      shape.look.twoSided = false;
      if (!seen) shape.extrude = 0;
      SetItem(shape, seen);
    }
  }
  gl::CullFace(GL_BACK);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Uniform1f(surface.extrude, 0);
}

bool SceneRenderer::ReadTarget(const Texture& texture, std::vector<Color32>& out) {
  // This can be called between frames, so the context is made current here as well.
  impl_->device.MakeCurrent();
  return impl_->cache.ReadTarget(texture, out);
}

int SceneRenderer::DrawBuffersOnly(const Camera& camera) {
  Impl& d = *impl_;
  // Matches by address in the last frame's lists; a camera that drew nothing then gives 0. If it
  // drew more than once, its first list is used.
  auto it = std::find_if(d.lastItems.begin(), d.lastItems.end(), [&](const auto& e) { return e.first == &camera; });
  if (it == d.lastItems.end() || !d.ok) return 0;
  d.device.BindScreen(d.device.screenWidth(), d.device.screenHeight());
  gl::UseProgram(d.surface.id);
  int calls = 0;
  for (const DrawItem& item : it->second)
    if (item.mesh) {
      gl::BindVertexArray(item.mesh->vao);
      gl::DrawElements(GL_TRIANGLES, item.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(item.first) * sizeof(uint32_t)));
      ++calls;
    }
  // Waits for the device to finish, so that a time taken around this call includes the drawing
  // itself.
  gl::Finish();
  return calls;
}

}  // namespace engine::gfx
