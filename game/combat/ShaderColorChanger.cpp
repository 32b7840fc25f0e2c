/*
 * Animates material properties of weapon skins. An effect is first given its renderer through
 * BindRenderer; after that its Update fetches the material anew, works out a value from the clock
 * or the frame time, and writes it, doing nothing while there is no material. Several effects
 * write the same first layer colour, so two of them on one renderer would overwrite each other.
 * The alpha accumulator also listens to the weapon's shots, from Start until OnDestroy.
 */
#include "game/combat/ShaderColorChanger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/WeaponScript.h"

namespace vexel {

namespace {
constexpr const char* kLayer1 = "_Layer1Color";

engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
  // Callers rely on this clamp: the layer switcher passes d - 1, which goes past 1 on a late
  // frame.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Squared, to save the root, so the limit of 1e-10 used in PickTarget stands for a distance of
// 1e-5.
float Distance2(const engine::Color& a, const engine::Color& b) {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
  return r * r + g * g + bl * bl + al * al;
}
}  // namespace

void ShaderColorChanger::Dispose() {
  // Lets Dispose be called again before the object is gone.
  if (disposed_) return;
  disposed_ = true;
  set_enabled(false);
  engine::Object::Destroy(this);
}

// Null when no renderer is bound, the renderer is gone or it has no material, so callers test the
// result each time.
engine::Material* ShaderColorChanger::material() const {
  engine::Renderer* r = _renderer.get();
  return r != nullptr ? r->material().get() : nullptr;
}

void TransfusionColor::BindRenderer(engine::Renderer& renderer) {
  color = {1, 1, 1, 1};
  timeLerp = _randomColorStart ? engine::Random::Range(0.0f, 1.0f) : 0.0f;
  _renderer = &renderer;
}

void TransfusionColor::Update() {
  engine::Material* m = material();
  if (m == nullptr) return;
  const float t = std::clamp(timeLerp, 0.0f, 1.0f);
  if (_randomColorStart)
    RandomFade(t);
  else
    FixedCycle(t);
  // Capped at exactly 1, which lets a fade reach its end value and so pass on to the next one.
  timeLerp = std::min(timeLerp + engine::Time::deltaTime(), 1.0f);
  m->SetColor(kLayer1, color);
}

void TransfusionColor::FixedCycle(float t) {
  // Each step moves one channel up or down over a second, then hands on.
  struct Step {
    float engine::Color::*channel;
    bool rising;
  };
  // Starting from green, the six steps lead through yellow, red, magenta, blue and cyan back to
  // green.
  static constexpr Step kSteps[6] = {{&engine::Color::r, true},  {&engine::Color::g, false},
                                     {&engine::Color::b, true},  {&engine::Color::r, false},
                                     {&engine::Color::g, true},  {&engine::Color::b, false}};
  // The step is a public field, so a value outside the table is brought back to 0 before it is
  // used as an index.
  if (step < 0 || step > 5) step = 0;
  const Step& s = kSteps[step];
  color.*s.channel = s.rising ? t : 1 - t;
  if (s.rising ? color.*s.channel >= 1 : color.*s.channel <= 0) {
    step = (step + 1) % 6;
    timeLerp = 0;
  }
}

void TransfusionColor::RandomFade(float t) {
  if (color == _newColor) {
    PickTarget();
    timeLerp = 0;
    t = 0;
  }
  // Blends from the current colour, not from where the fade began, so each frame closes the share
  // t of the gap still left. The fade starts gently, and reaching the target triggers the next
  // pick.
  color = Lerp(color, _newColor, t);
}

void TransfusionColor::PickTarget() {
  // Without this check the loop below would never end on a palette that is empty or holds nothing
  // but the current target.
  if (std::none_of(_randomColors.begin(), _randomColors.end(),
                   [&](const engine::Color& c) { return Distance2(c, _newColor) >= 1e-10f; }))
    return;
  engine::Color next = _newColor;
  while (Distance2(next, _newColor) < 1e-10f)
    next = _randomColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_randomColors.size())))];
  _newColor = next;
}

// Shows each colour for a hold, fades it to black for a second and fades the next one in for
// another. After a switch at time 10, the fade starts at 10.1, is black at 11.1 and done at 12.1.
void ShaderLayersColorSwitcher::Update() {
  engine::Material* m = material();
  if (m == nullptr || _colorPalette.empty()) return;
  const float now = engine::Time::time();
  const float s = _lastSwitchTime + _colorSwitchTime;
  if (now < s) return;
  const float d = now - s;
  const int n = static_cast<int>(_colorPalette.size());
  const engine::Color black{0, 0, 0, 1};
  for (size_t i = 0; i < _layers.size(); ++i) {
    // The indexes start at 0, 1 and 2, which a shorter palette doesn't cover: with two colours,
    // index 2 reads as 1, and both wrap to 0 next.
    const int at = std::clamp(_colorsIndexes[i], 0, n - 1);
    const int next = at + 1 >= n ? 0 : at + 1;
    const engine::Color c = d < 1 ? Lerp(_colorPalette[static_cast<size_t>(at)], black, d)
                                  : Lerp(black, _colorPalette[static_cast<size_t>(next)], d - 1);
    m->SetColor(_layers[i], c);
  }
  if (d >= _switchingTime) {
    _lastSwitchTime = now;
    // Advanced after the layers were written, so this frame still shows the finished fade, and the
    // next one starts from the same colour.
    for (int& index : _colorsIndexes) index = index + 1 >= n ? 0 : index + 1;
  }
}

engine::Vector2 ShaderTextureMover::TextureScale(const engine::Material& m, const std::string& property) {
  if (property == "_MainTex") return m.mainTextureScale;
  const engine::Vector4 st = m.GetVector(property + "_ST");
  // A scale of zero on both axes is read as a vector nobody set, and counts as 1 by 1.
  return st.x == 0 && st.y == 0 ? engine::Vector2(1, 1) : engine::Vector2(st.x, st.y);
}

engine::Vector2 ShaderTextureMover::TextureOffset(const engine::Material& m, const std::string& property) {
  if (property == "_MainTex") return m.mainTextureOffset;
  const engine::Vector4 st = m.GetVector(property + "_ST");
  return {st.z, st.w};
}

void ShaderTextureMover::SetTextureOffset(engine::Material& m, const std::string& property, engine::Vector2 offset) {
  if (property == "_MainTex") {
    m.mainTextureOffset = offset;
    return;
  }
  // Scale and offset share one vector, so the scale is read back first; writing the offset alone
  // would wipe it.
  const engine::Vector2 scale = TextureScale(m, property);
  m.SetVector(property + "_ST", {scale.x, scale.y, offset.x, offset.y});
}

void ShaderTextureMover::BindRenderer(engine::Renderer& renderer) {
  _renderer = &renderer;
  // Reads the scale for the property named at this moment. BindParams doesn't read it again, so it
  // has to come first for any property but the default.
  if (engine::Material* m = material()) _textureScale = TextureScale(*m, _propertyId);
}

void ShaderTextureMover::BindParams(const std::string& propertyName, engine::Vector2 speed) {
  _propertyId = propertyName;
  _offsetSpeed = speed;
}

void ShaderTextureMover::Update() {
  engine::Material* m = material();
  if (m == nullptr) return;
  const float dt = engine::Time::deltaTime();
  auto move = [dt](float& offset, float speed, float scale) {
    if (speed == 0) return;
    offset += speed * dt;
    // Starts over at 0 and drops the overshoot. With scale 1 and speed 0.5 that is about every 2
    // s.
    if (offset > scale) offset = 0;
  };
  move(_currentOffset.x, _offsetSpeed.x, _textureScale.x);
  move(_currentOffset.y, _offsetSpeed.y, _textureScale.y);
  SetTextureOffset(*m, _propertyId, _currentOffset);
}

void ShaderLayerAlphaAccumulator::SetAlpha(float a) {
  if (engine::Material* m = material()) m->SetColor(kLayer1, {1, 1, 1, a});
}

void ShaderLayerAlphaAccumulator::BindRenderer(engine::Renderer& renderer) {
  _renderer = &renderer;
  SetAlpha(1);
}

void ShaderLayerAlphaAccumulator::Start() {
  engine::Renderer* r = _renderer.get();
  // Looks for the weapon through the renderer, so BindRenderer must come before Start; otherwise
  // no shot is ever heard.
  WeaponScript* weapon = r != nullptr ? r->gameObject().GetComponentInParent<WeaponScript>() : nullptr;
  if (weapon == nullptr) return;
  _weaponScript = weapon;
  weapon->AddShotListener(this, [this] { AccumulateAlpha(); });
}

void ShaderLayerAlphaAccumulator::OnDestroy() {
  // The listener holds a raw this, so it has to be removed before the effect goes. The weapon may
  // already be gone, hence the check.
  if (WeaponScript* weapon = _weaponScript.get()) weapon->RemoveShotListener(this);
}

void ShaderLayerAlphaAccumulator::AccumulateAlpha() {
  // About ten shots fill the glow; further ones just restart the delay before it fades.
  _currentAlpha = std::min(_currentAlpha + ACCUMULATE_VALUE, 1.0f);
  SetAlpha(_currentAlpha);
  _lastAccumTime = engine::Time::time();
}

void ShaderLayerAlphaAccumulator::Update() {
  // After a second without shots the glow loses 0.1 a second: from 0.3 it takes about 3 s more. At
  // 0 this returns early and the material is left alone.
  if (!_renderer || _currentAlpha <= 0 || engine::Time::time() <= _lastAccumTime + DECREASING_DELAY) return;
  _currentAlpha -= DECREASING_SPEED * engine::Time::deltaTime();
  if (_currentAlpha <= 0) _currentAlpha = 0;
  SetAlpha(_currentAlpha);
}

void ShaderLayerAlphaAccumulator::OnDisable() {
  _currentAlpha = 0;
  _lastAccumTime = 0;
  // Leaves the material at the alpha BindRenderer gave it, while the count itself starts again
  // from 0.
  SetAlpha(1);
}

void ShaderAccumulatorShowcase::Update() {
  engine::Material* m = material();
  if (m == nullptr) return;
  // The absolute value folds the sine into 0 to 1, so a pulse lasts pi / 0.7, about 4.5 s.
  _currentShaderValue = std::fabs(std::sin(engine::Time::time() * ALPHA_FREQ));
  m->SetColor(kLayer1, {1, 1, 1, _currentShaderValue});
}

}  // namespace vexel
