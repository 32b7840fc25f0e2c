#include "engine/ui/Panel.h"

#include <algorithm>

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

bool HasPanel(const SceneObject& o) { return o.GetComponent<Panel>() != nullptr; }

// The drawable widgets from `o` down to the next panel. `inherited` is the
// final alpha of the nearest rect above `o` (1 without one): final alphas are
// worked out on the way down, in the products `Rect::finalAlpha` makes. Only
// the panel's own object has a panel (`own`): other panels end the walk.
void Collect(const SceneObject& o, const Panel* own, float inherited, std::vector<Drawn>& out) {
  if (!o.activeInHierarchy()) return;
  const Rect* first = own;  // a panel before a widget on the same object
  // A widget inherits from a panel on its own object, else from above.
  const float widgetBase = own ? own->alpha() * inherited : inherited;
  o.ForEachComponent<Component>([&](Component& c) {
    Rect* r = ComponentCast<Rect>(&c);
    if (!r) return;
    if (!first) first = r;
    Widget* w = ComponentCast<Widget>(&c);
    if (!w) return;
    const float a = w->alpha() * widgetBase;
    if (w->enabled() && a > 0.001f) out.push_back({w, a});
  });
  const float below = first ? first->alpha() * inherited : inherited;
  for (Transform* child : o.transform().children()) {
    const SceneObject& c = child->gameObject();
    if (!HasPanel(c)) Collect(c, nullptr, below, out);
  }
}

std::vector<Drawn> Gather(const Panel& panel) {
  std::vector<Drawn> out;
  const Rect* above = panel.parentRect();
  Collect(panel.gameObject(), &panel, above ? above->finalAlpha() : 1.0f, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const Drawn& a, const Drawn& b) { return a.widget->depth() < b.widget->depth(); });
  return out;
}

}  // namespace

std::vector<Widget*> Panel::widgets() const {
  std::vector<Widget*> out;
  for (const Drawn& d : Gather(*this)) out.push_back(d.widget);
  return out;
}

void Panel::Refresh() {
  std::vector<DrawCall> old = std::move(drawCalls_);
  drawCalls_.clear();
  const Matrix4x4 toPanel = transform().worldToLocalMatrix();
  for (const Drawn& d : Gather(*this)) {
    Widget* w = d.widget;
    const Geometry& g = w->UpdateGeometry(d.alpha);
    if (g.verts.empty()) continue;
    std::shared_ptr<Material> mat = w->material();
    std::shared_ptr<Texture> tex = w->mainTexture();
    if (!tex && mat) tex = mat->mainTexture;
    if (drawCalls_.empty() || drawCalls_.back().baseMaterial != mat || drawCalls_.back().texture != tex) {
      DrawCall dc;
      dc.baseMaterial = mat;
      dc.texture = tex;
      dc.depthStart = w->depth();
      drawCalls_.push_back(std::move(dc));
    }
    DrawCall& dc = drawCalls_.back();
    const Matrix4x4 m = toPanel * w->transform().localToWorldMatrix();
    for (const Vector3& v : g.verts) dc.geometry.verts.push_back(m.MultiplyPoint3x4(v));
    dc.geometry.uvs.insert(dc.geometry.uvs.end(), g.uvs.begin(), g.uvs.end());
    dc.geometry.cols.insert(dc.geometry.cols.end(), g.cols.begin(), g.cols.end());
    dc.widgets.emplace_back(w);
    dc.depthEnd = w->depth();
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
