#include "engine/ui/Panel.h"

#include <algorithm>
#include <cstring>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Root.h"
#include "engine/ui/SpringPosition.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

void Panel::set_alpha(float a) {
  const float was = alpha_;
  alpha_ = Mathf::Clamp01(a);
  // The final alphas worked out below this panel are stale.
  if (std::memcmp(&was, &alpha_, sizeof(float)) != 0 && attached()) transform().MarkValuesChanged();
}

Vector4 Panel::finalClipRegion() const {
  return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
}

Vector2 Panel::GetViewSize() const {
  if (hasClipping()) return {baseClipRegion.z, baseClipRegion.w};
  if (const Root* root = Root::Find(gameObject()))
    return {static_cast<float>(Screen::width()) * root->pixelSizeAdjustment(), static_cast<float>(root->activeHeight())};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Corners Panel::localCorners() const {
  if (hasClipping()) {
    Vector4 cr = finalClipRegion();
    float x0 = cr.x - cr.z * 0.5f, x1 = cr.x + cr.z * 0.5f;
    float y0 = cr.y - cr.w * 0.5f, y1 = cr.y + cr.w * 0.5f;
    return {Vector3(x0, y0), Vector3(x0, y1), Vector3(x1, y1), Vector3(x1, y0)};
  }
  if (const Root* root = Root::Find(gameObject())) {
    Corners c = root->localCorners();
    for (Vector3& v : c) v = transform().InverseTransformPoint(root->transform().TransformPoint(v));
    return c;
  }
  float hw = static_cast<float>(Screen::width()) * 0.5f, hh = static_cast<float>(Screen::height()) * 0.5f;
  return {Vector3(-hw, -hh), Vector3(-hw, hh), Vector3(hw, hh), Vector3(hw, -hh)};
}

Vector2 Panel::CalculateConstrainOffset(Vector2 min, Vector2 max) const {
  Corners c = localCorners();
  Vector2 areaMin(c[0].x, c[0].y), areaMax(c[2].x, c[2].y);
  if (hasClipping()) {
    Vector2 soft(Mathf::Min(clipSoftness.x, (areaMax.x - areaMin.x) * 0.5f),
                 Mathf::Min(clipSoftness.y, (areaMax.y - areaMin.y) * 0.5f));
    areaMin += soft;
    areaMax -= soft;
  }
  auto axis = [](float lo, float hi, float areaLo, float areaHi) {
    if (hi - lo <= areaHi - areaLo) {  // fits: keep it inside
      if (lo < areaLo) return areaLo - lo;
      if (hi > areaHi) return areaHi - hi;
      return 0.0f;
    }
    if (lo > areaLo) return areaLo - lo;  // larger: keep the area covered
    if (hi < areaHi) return areaHi - hi;
    return 0.0f;
  };
  return {axis(min.x, max.x, areaMin.x, areaMax.x), axis(min.y, max.y, areaMin.y, areaMax.y)};
}

bool Panel::ConstrainTargetToBounds(Transform& target, bool immediate) {
  Bounds b = Tools::CalculateRelativeWidgetBounds(transform(), target);
  Vector2 offset = CalculateConstrainOffset(b.min(), b.max());
  if (offset.sqrMagnitude() < 1e-6f) return false;
  Vector3 world = transform().TransformVector(Vector3(offset));
  Vector3 delta = target.parent() ? target.parent()->InverseTransformVector(world) : world;
  if (immediate) {
    target.set_localPosition(target.localPosition() + delta);
  } else {
    SpringPosition::Begin(target.gameObject(), target.localPosition() + delta, 13.0f);
  }
  return true;
}

bool Panel::IsVisible(const Vector3& worldPoint) const {
  if (!hasClipping()) return true;
  Vector3 p = transform().InverseTransformPoint(worldPoint);
  Vector4 cr = finalClipRegion();
  return Mathf::Abs(p.x - cr.x) <= cr.z * 0.5f && Mathf::Abs(p.y - cr.y) <= cr.w * 0.5f;
}

bool Panel::IsVisible(const Widget& widget) const {
  if (!hasClipping()) return true;
  Corners c = widget.worldCorners();
  float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = Mathf::NegativeInfinity, y1 = Mathf::NegativeInfinity;
  for (const Vector3& w : c) {
    Vector3 p = transform().InverseTransformPoint(w);
    x0 = Mathf::Min(x0, p.x);
    y0 = Mathf::Min(y0, p.y);
    x1 = Mathf::Max(x1, p.x);
    y1 = Mathf::Max(y1, p.y);
  }
  Vector4 cr = finalClipRegion();
  return x1 >= cr.x - cr.z * 0.5f && x0 <= cr.x + cr.z * 0.5f && y1 >= cr.y - cr.w * 0.5f &&
         y0 <= cr.y + cr.w * 0.5f;
}

void Panel::MoveBy(const Vector3& delta) {
  Transform& t = transform();
  Vector3 world = t.parent() ? t.parent()->TransformVector(delta) : delta;
  Vector3 local = t.InverseTransformVector(world);
  t.set_localPosition(t.localPosition() + delta);
  clipOffset -= Vector2(local.x, local.y);
}

namespace {

using Drawn = detail::GatheredWidget;
using detail::PanelWalk;

// The walk from `o` down to the next panel. `above` is the link of the nearest
// rect above `o`: final alphas are the products `Rect::finalAlpha` makes. Only
// the panel's own object has a panel (`own`, link 0): another panel ends the
// walk, and what its object added is taken back.
void Walk(const SceneObject& o, const Panel* own, int32_t above, PanelWalk& walk) {
  if (!o.activeInHierarchy()) return;
  const size_t mark = walk.widgets.size();
  const Rect* first = own;  // a panel before a widget on the same object
  // A widget inherits from a panel on its own object, else from above.
  const int32_t base = own ? 0 : above;
  bool panelled = false;
  o.ForEachComponent<Component>([&](Component& c) {
    if (panelled) return;
    Rect* r = ComponentCast<Rect>(&c);
    if (!r) return;
    if (!own && ComponentCast<Panel>(&c)) {
      panelled = true;
      return;
    }
    if (!first) first = r;
    if (Widget* w = ComponentCast<Widget>(&c)) walk.widgets.push_back({w, base});
  });
  if (panelled) {
    walk.widgets.resize(mark);
    return;
  }
  int32_t below = above;
  if (first) {
    below = static_cast<int32_t>(walk.links.size());
    walk.links.push_back({first, above});
  }
  for (Transform* child : o.transform().children()) Walk(child->gameObject(), nullptr, below, walk);
}

// In depth order, ties in the walk's order: the same from any earlier order.
void SortByDepth(std::vector<Drawn>& out) {
  const auto byDepth = [](const Drawn& a, const Drawn& b) {
    const int da = a.widget->depth(), db = b.widget->depth();
    return da < db || (da == db && a.order < b.order);
  };
  if (!std::is_sorted(out.begin(), out.end(), byDepth)) std::sort(out.begin(), out.end(), byDepth);
}

float InheritedAlpha(const Panel& panel) {
  const Rect* above = panel.parentRect();
  return above ? above->finalAlpha() : 1.0f;
}

// The widgets of a walk that draw now, with their final alphas, by depth.
void Gather(PanelWalk& walk, float inherited, std::vector<Drawn>& out) {
  walk.finals.resize(walk.links.size());
  for (size_t i = 0; i < walk.links.size(); ++i) {
    const PanelWalk::Link& l = walk.links[i];
    walk.finals[i] = l.rect->alpha() * (l.above < 0 ? inherited : walk.finals[static_cast<size_t>(l.above)]);
  }
  out.clear();
  for (size_t i = 0; i < walk.widgets.size(); ++i) {
    Widget* w = walk.widgets[i].widget;
    const float a = w->alpha() * walk.finals[static_cast<size_t>(walk.widgets[i].base)];
    if (w->enabled() && a > 0.001f) out.push_back({w, a, static_cast<uint32_t>(i)});
  }
  SortByDepth(out);
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

std::vector<Widget*> Panel::widgets() const {
  PanelWalk walk;
  Walk(gameObject(), this, -1, walk);
  std::vector<Drawn> drawn;
  Gather(walk, InheritedAlpha(*this), drawn);
  std::vector<Widget*> out;
  for (const Drawn& d : drawn) out.push_back(d.widget);
  return out;
}

namespace {

// Appends a widget's geometry, placed by `m`, to a draw call.
void Append(DrawCall& dc, const Geometry& g, const Matrix4x4& m) {
  for (const Vector3& v : g.verts) dc.geometry.verts.push_back(m.MultiplyPoint3x4(v));
  dc.geometry.uvs.insert(dc.geometry.uvs.end(), g.uvs.begin(), g.uvs.end());
  dc.geometry.cols.insert(dc.geometry.cols.end(), g.cols.begin(), g.cols.end());
}

// Brings the draw calls up to date when the widgets group into them as at the
// last batch; false, changing nothing, when they do not.
template <class Drawing>
bool Rebatch(const std::vector<Drawing>& drawn, std::vector<DrawCall>& calls, const Matrix4x4& toPanel,
             const std::vector<unsigned char>& changed) {
  // The widgets that draw must stand in the calls as the last batch put them
  // (with the same materials and textures, they then group the same way).
  size_t call = 0, at = 0;
  for (const Drawing& d : drawn) {
    if (d.geometry->verts.empty()) continue;
    if (call < calls.size() && at == calls[call].widgets.size()) ++call, at = 0;
    if (call >= calls.size() || calls[call].widgets[at].get() != d.widget) return false;
    ++at;
  }
  if (call + 1 != calls.size() && !(calls.empty() && call == 0)) return false;
  if (!calls.empty() && at != calls.back().widgets.size()) return false;
  // Each call keeps its vertices up to its first changed widget and takes the
  // rest again, as a whole batch would lay them.
  call = 0;
  at = 0;
  size_t verts = 0, uvs = 0, cols = 0;  // where the widget's own part of the call begins
  bool redo = false;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawing& d = drawn[i];
    const Geometry& g = *d.geometry;
    if (g.verts.empty()) continue;
    if (at == calls[call].widgets.size()) ++call, at = 0, verts = uvs = cols = 0, redo = false;
    DrawCall& dc = calls[call];
    if (!redo && changed[i]) {
      redo = true;
      dc.geometry.verts.resize(verts);
      dc.geometry.uvs.resize(uvs);
      dc.geometry.cols.resize(cols);
    }
    if (redo) Append(dc, g, toPanel * d.toWorld);
    verts += g.verts.size();
    uvs += g.uvs.size();
    cols += g.cols.size();
    ++at;
  }
  return true;
}

}  // namespace

bool Panel::RefreshWidgets(float inherited) {
  // The walk is made again only when something below changed, its alphas
  // only when one of them, or the alpha the panel inherits, did; depths change
  // without a mark, so the kept answer is sorted again.
  const Transform& t = transform();
  const bool rewalk = !walkKnown_ || t.hierarchyStamp() != walkStamp_;
  if (rewalk) {
    walk_.links.clear();
    walk_.widgets.clear();
    Walk(gameObject(), this, -1, walk_);
    walkStamp_ = t.hierarchyStamp();
    walkKnown_ = true;
    gatheredKnown_ = false;
  }
  if (!gatheredKnown_ || t.valuesStamp() != gatheredValues_ || !SameBits(inherited, gatheredAbove_)) {
    Gather(walk_, inherited, gathered_);
    gatheredValues_ = t.valuesStamp();
    gatheredAbove_ = inherited;
    gatheredKnown_ = true;
  } else {
    SortByDepth(gathered_);
  }
  return rewalk;
}

void Panel::ReadWidget(Drawing& was, const detail::GatheredWidget& now, bool rewalk, bool& sameCalls,
                       unsigned char& changed) {
  Widget* w = now.widget;
  const float alpha = now.alpha;
  was.geometry = &w->UpdateGeometry(alpha);
  const uint64_t fill = w->fillStamp();
  const int depth = w->depth();
  const bool sameWidget = was.widget == w;
  if (!sameWidget || was.depth != depth) {
    sameCalls = false;
    was.widget = w;
    was.depth = depth;
  }
  if (!SameBits(was.alpha, alpha) || was.fill != fill) {
    changed = 1;
    was.alpha = alpha;
    was.fill = fill;
  }
  std::shared_ptr<Material> material = w->material();
  std::shared_ptr<Texture> texture = w->mainTexture();
  if (!texture && material) texture = material->mainTexture;
  if (was.material != material) {
    sameCalls = false;
    was.material = std::move(material);
  }
  if (was.texture != texture) {
    sameCalls = false;
    was.texture = std::move(texture);
  }
  // The same pose version is the same pose, so the matrix is read only after
  // a move. Without a new walk no widget below the panel was made or
  // destroyed since the last refresh, so one at the same address is the
  // same widget.
  const Transform& placed = w->transform();
  const uint32_t pose = placed.poseVersion();
  if (rewalk || !sameWidget || was.pose != pose) {
    const Matrix4x4 toWorld = placed.localToWorldMatrix();
    if (!SameBits(was.toWorld, toWorld)) {
      changed = 1;
      was.toWorld = toWorld;
    }
    was.pose = pose;
  }
}

void Panel::Refresh() {
  // Each widget is filled and read as a fresh batch reads it; what the batch
  // holds is made again only from the first widget of each draw call whose
  // inputs differ by a bit, and wholly when the calls would group otherwise.
  thread_local std::vector<Drawn> gathered;
  thread_local std::vector<unsigned char> moved;
  std::vector<Drawn> mine;
  std::vector<unsigned char> changed;
  std::swap(mine, gathered);  // a widget's fill may refresh another panel
  std::swap(changed, moved);
  const bool rewalk = RefreshWidgets(InheritedAlpha(*this));
  mine.assign(gathered_.begin(), gathered_.end());
  const Matrix4x4 toPanel = transform().worldToLocalMatrix();
  const bool samePose = batched_ && SameBits(toPanel_, toPanel);
  bool sameCalls = batched_ && drawn_.size() == mine.size();  // the same draw calls, maybe other vertices
  bool same = sameCalls && samePose;
  drawn_.resize(mine.size());
  changed.assign(mine.size(), samePose ? 0 : 1);
  for (size_t i = 0; i < mine.size(); ++i) {
    ReadWidget(drawn_[i], mine[i], rewalk, sameCalls, changed[i]);
    same = same && sameCalls && !changed[i];
  }
  if (!same) {
    ++batchCount_;
    if (sameCalls && Rebatch(drawn_, drawCalls_, toPanel, changed)) {
      toPanel_ = toPanel;
    } else {
      Batch(toPanel);
    }
  }
  std::swap(mine, gathered);
  std::swap(changed, moved);
}

void Panel::Batch(const Matrix4x4& toPanel) {
  toPanel_ = toPanel;
  batched_ = true;
  std::vector<DrawCall> old = std::move(drawCalls_);
  drawCalls_.clear();
  for (const Drawing& d : drawn_) {
    Widget* w = d.widget;
    const Geometry& g = *d.geometry;
    if (g.verts.empty()) continue;
    if (drawCalls_.empty() || drawCalls_.back().baseMaterial != d.material || drawCalls_.back().texture != d.texture) {
      DrawCall dc;
      dc.baseMaterial = d.material;
      dc.texture = d.texture;
      dc.depthStart = d.depth;
      drawCalls_.push_back(std::move(dc));
    }
    DrawCall& dc = drawCalls_.back();
    Append(dc, g, toPanel * d.toWorld);
    dc.widgets.emplace_back(w);
    dc.depthEnd = d.depth;
  }
  for (size_t i = 0; i < drawCalls_.size(); ++i) {
    DrawCall& dc = drawCalls_[i];
    if (i < old.size() && old[i].material && old[i].baseMaterial == dc.baseMaterial && old[i].texture == dc.texture) {
      dc.material = old[i].material;
    } else {
      dc.material = std::make_shared<Material>(dc.baseMaterial ? *dc.baseMaterial : Material("Unlit/Transparent Colored"));
      dc.material->mainTexture = dc.texture;
    }
  }
}

const std::vector<DrawCall>& Panel::drawCalls() {
  Refresh();
  return drawCalls_;
}

Panel* Panel::Find(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (Panel* panel = p->gameObject().GetComponent<Panel>()) return panel;
  return nullptr;
}

Panel* Panel::FindRoot(const Transform& t) {
  Panel* top = nullptr;
  for (const Transform* p = &t; p; p = p->parent())
    if (Panel* panel = p->gameObject().GetComponent<Panel>()) top = panel;
  return top;
}

std::vector<Panel*> Panel::list() {
  std::vector<Panel*> out = UISystem::Get().panels;
  std::stable_sort(out.begin(), out.end(), [](const Panel* a, const Panel* b) { return a->depth() < b->depth(); });
  return out;
}

void Panel::OnEnable() {
  Rect::OnEnable();
  UISystem::Join(&UISystem::panels, this);
}

void Panel::OnDisable() { UISystem::Leave(&UISystem::panels, this); }

Panel::~Panel() { UISystem::Leave(&UISystem::panels, this); }

void Panel::OnAnchor(float left, float bottom, float right, float top) {
  if (!hasClipping()) return;
  const Transform* parent = transform().parent();
  auto toPanel = [&](float x, float y) {
    Vector3 world = parent ? parent->TransformPoint(Vector3(x, y)) : Vector3(x, y);
    return transform().InverseTransformPoint(world);
  };
  Vector3 lo = toPanel(left, bottom), hi = toPanel(right, top);
  baseClipRegion = Vector4((lo.x + hi.x) * 0.5f - clipOffset.x, (lo.y + hi.y) * 0.5f - clipOffset.y, hi.x - lo.x,
                           hi.y - lo.y);
}

}  // namespace engine::ui
