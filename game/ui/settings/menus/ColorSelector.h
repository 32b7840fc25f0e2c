#pragma once
// The crosshair colour picker: a hue ring around a saturation/value square,
// drawn by the picker's shader from "_HSV" on a plain white texture. A press
// picks the zone under the pointer and sets hue, or saturation and value; a
// drag goes on in that zone (out of the square it stays on the square's edge).
// The ring's inner radius and the square's half side come from the
// material, in units of the picking square's side.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class ColorSelector : public engine::Behaviour {
 public:
  enum class PointerDownLocation { HueCircle = 0, SVSquare = 1, Outside = 2 };

  engine::Ref<engine::ui::TextureWidget> _texture;
  engine::Ref<engine::SceneObject> _dragObject;
  float recip2Pi = 0.159154943f;
  static constexpr const char* _HSV = "_HSV";
  static constexpr const char* _HueCircleInner = "_HueCircleInner";
  static constexpr const char* _SVSquareSize = "_SVSquareSize";
  engine::Ref<engine::ui::Panel> _panel;
  engine::Vector2 _lastTouchPoint;
  PointerDownLocation pointerDownLocation = PointerDownLocation::Outside;
  float h = 0, s = 0, v = 1;
  std::vector<std::function<void()>> OnColorChanged;

  // The picker under `parent`: a 256-unit area whose material holds the ring
  // and square sizes.
  static ColorSelector& Build(engine::SceneObject& parent, float hueCircleInner = 0.4f, float svSquareSize = 0.25f);

  engine::Color color() const;
  void set_color(const engine::Color& c);
  void ApplyColor();

  // A press at a pointer position on the screen.
  void OnPress(engine::Vector2 screenPos);
  void OnDrag(engine::Vector2 delta);

  void Awake() override;
  void Update() override;

 private:
  engine::Vector2 Relative(engine::Vector2 local) const;
  void Pick(engine::Vector2 rel, bool insideTest);
  float Material(const char* name) const;
  engine::Routine ApplyAtEndOfFrame();
  bool hooked_ = false;
};

}  // namespace vexel
