#pragma once
// Animated skins: each effect sits on the object of one renderer of a weapon
// model and drives one property of that renderer's own material every frame.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace vexel {

class WeaponScript;

class ShaderColorChanger : public engine::Behaviour {
 public:
  virtual void BindRenderer(engine::Renderer& renderer) = 0;
  // Stops at once and goes at the end of the frame; a new effect may take its place meanwhile.
  void Dispose();
  bool disposed() const { return disposed_; }

 protected:
  engine::Material* material() const;
  engine::Ref<engine::Renderer> _renderer;

 private:
  bool disposed_ = false;
};

// A colour cycled through the spectrum, or faded between random palette colours.
class TransfusionColor : public ShaderColorChanger {
 public:
  bool _randomColorStart = false;
  engine::Color color{1, 1, 1, 1};
  int step = 3;
  float timeLerp = 0;
  std::vector<engine::Color> _randomColors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 235.0f / 255, 4.0f / 255, 1},
                                           {1, 0, 1, 1}};
  engine::Color _newColor{1, 0, 0, 1};

  template <class F>
  void Fields(F& f) {
    f("_randomColorStart", _randomColorStart);
  }
  void BindRenderer(engine::Renderer& renderer) override;
  void Update() override;

 private:
  void FixedCycle(float t);
  void RandomFade(float t);
  void PickTarget();
};

// Three colour layers fading through black to their next palette colour in turn.
class ShaderLayersColorSwitcher : public ShaderColorChanger {
 public:
  static constexpr float _colorSwitchTime = 0.1f;
  static constexpr float _switchingTime = 2.0f;
  static constexpr std::array<const char*, 3> _layers{"_Layer1Color", "_Layer2Color", "_Layer3Color"};
  std::vector<engine::Color> _colorPalette{{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 235.0f / 255, 4.0f / 255, 1}};
  std::array<int, 3> _colorsIndexes{0, 1, 2};
  float _lastSwitchTime = 0;

  void BindRenderer(engine::Renderer& renderer) override { _renderer = &renderer; }
  void Update() override;
};

// A texture offset scrolled at a speed, wrapping at the scale read when bound.
class ShaderTextureMover : public ShaderColorChanger {
 public:
  engine::Vector2 _offsetSpeed;
  std::string _propertyId = "_MainTex";
  engine::Vector2 _currentOffset, _textureScale{1, 1};

  void BindRenderer(engine::Renderer& renderer) override;
  void BindParams(const std::string& propertyName, engine::Vector2 speed);
  void Update() override;

  // The texture's scale and offset of a material property.
  static engine::Vector2 TextureScale(const engine::Material& m, const std::string& property);
  static engine::Vector2 TextureOffset(const engine::Material& m, const std::string& property);
  static void SetTextureOffset(engine::Material& m, const std::string& property, engine::Vector2 offset);
};

// A layer that glows brighter with every shot of the weapon and fades when it is quiet.
class ShaderLayerAlphaAccumulator : public ShaderColorChanger {
 public:
  static constexpr float ACCUMULATE_VALUE = 0.1f;
  static constexpr float DECREASING_SPEED = 0.1f;
  static constexpr float DECREASING_DELAY = 1.0f;

  void BindRenderer(engine::Renderer& renderer) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void AccumulateAlpha();
  float currentAlpha() const { return _currentAlpha; }

 private:
  void SetAlpha(float a);
  float _currentAlpha = 0;
  float _lastAccumTime = 0;
  engine::Ref<WeaponScript> _weaponScript;
};

// The showcase's pulse in place of the shot glow.
class ShaderAccumulatorShowcase : public ShaderColorChanger {
 public:
  static constexpr float ALPHA_FREQ = 0.7f;
  void BindRenderer(engine::Renderer& renderer) override { _renderer = &renderer; }
  void Update() override;

 private:
  float _currentShaderValue = 0;
};

}  // namespace vexel
