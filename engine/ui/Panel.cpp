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

void Panel::set_alpha(float a) { alpha_ = Mathf::Clamp01(a); }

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

struct Drawn {
  Widget* widget;
  float alpha;  // final alpha
};

// The drawable widgets from `o` down to the next panel. `inherited` is the
// final alpha of the nearest rect above `o` (1 without one): final alphas are
// worked out on the way down, in the products `Rect::finalAlpha` makes. Only
// the panel's own object has a panel (`own`): another panel ends the walk, and
// what its object added is taken back.
void Collect(const SceneObject& o, const Panel* own, float inherited, std::vector<Drawn>& out) {
  if (!o.activeInHierarchy()) return;
  const size_t mark = out.size();
  const Rect* first = own;  // a panel before a widget on the same object
  // A widget inherits from a panel on its own object, else from above.
  const float widgetBase = own ? own->alpha() * inherited : inherited;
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
    Widget* w = ComponentCast<Widget>(&c);
    if (!w) return;
    const float a = w->alpha() * widgetBase;
    if (w->enabled() && a > 0.001f) out.push_back({w, a});
  });
  if (panelled) {
    out.resize(mark);
    return;
  }
  const float below = first ? first->alpha() * inherited : inherited;
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), nullptr, below, out);
}

void Gather(const Panel& panel, std::vector<Drawn>& out) {
  out.clear();
  const Rect* above = panel.parentRect();
  Collect(panel.gameObject(), &panel, above ? above->finalAlpha() : 1.0f, out);
  const auto byDepth = [](const Drawn& a, const Drawn& b) { return a.widget->depth() < b.widget->depth(); };
  if (!std::is_sorted(out.begin(), out.end(), byDepth)) std::stable_sort(out.begin(), out.end(), byDepth);
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

std::vector<Widget*> Panel::widgets() const {
  std::vector<Drawn> drawn;
  Gather(*this, drawn);
  std::vector<Widget*> out;
  for (const Drawn& d : drawn) out.push_back(d.widget);
  return out;
}

void Panel::Refresh() {
  // Each widget is filled and read as a fresh batch reads it; the batch is
  // made again only when one of its inputs differs by a bit.
  thread_local std::vector<Drawn> gathered;
  std::vector<Drawn> mine;
  std::swap(mine, gathered);  // a widget's fill may refresh another panel
  Gather(*this, mine);
  const Matrix4x4 toPanel = transform().worldToLocalMatrix();
  bool same = batched_ && drawn_.size() == mine.size() && SameBits(toPanel_, toPanel);
  drawn_.resize(mine.size());
  for (size_t i = 0; i < mine.size(); ++i) {
    Widget* w = mine[i].widget;
    Drawing now;
    now.widget = w;
    now.alpha = mine[i].alpha;
    now.geometry = &w->UpdateGeometry(now.alpha);
    now.fill = w->fillStamp();
    now.depth = w->depth();
    now.material = w->material();
    now.texture = w->mainTexture();
    if (!now.texture && now.material) now.texture = now.material->mainTexture;
    now.toWorld = w->transform().localToWorldMatrix();
    Drawing& was = drawn_[i];
    same = same && was.widget == w && SameBits(was.alpha, now.alpha) && was.fill == now.fill &&
           was.depth == now.depth && was.material == now.material && was.texture == now.texture &&
           SameBits(was.toWorld, now.toWorld);
    was = std::move(now);
  }
  std::swap(mine, gathered);
  if (same) return;
  Batch(toPanel);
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
    const Matrix4x4 m = toPanel * d.toWorld;
    for (const Vector3& v : g.verts) dc.geometry.verts.push_back(m.MultiplyPoint3x4(v));
    dc.geometry.uvs.insert(dc.geometry.uvs.end(), g.uvs.begin(), g.uvs.end());
    dc.geometry.cols.insert(dc.geometry.cols.end(), g.cols.begin(), g.cols.end());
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
