#pragma once
// The top of a UI hierarchy: scales a virtual canvas of `manualWidth` ×
// `manualHeight` to the screen, keeping both inside (the height is never below
// the manual height). The screen is 2 world units high, so the root's local
// scale is 2 ÷ activeHeight and its children work in UI units.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

// The virtual size of a `manualWidth` × `manualHeight` canvas fitted to a screen.
struct VirtualSize {
  int width = 0;
  int height = 0;
};

class Root final : public Behaviour {
 public:
  // The one place the fit is computed: the toolkit's root and the game's UI
  // root both read it. Null size for an empty screen.
  static VirtualSize Fit(int screenWidth, int screenHeight, int manualWidth = 1000, int manualHeight = 600);

  int manualWidth = 1000;
  int manualHeight = 600;

  int activeHeight() const { return activeHeight_; }
  int activeWidth() const { return activeWidth_; }
  // UI units per screen pixel.
  float pixelSizeAdjustment() const;
  // The screen rectangle in the root's space (UI units, centred on it).
  Corners localCorners() const;

  // Recomputes the sizes from the screen and sets the local scale.
  void UpdateScale();

  // The nearest root among the object and its ancestors.
  static Root* Find(const SceneObject& object);
  static std::vector<Root*> list();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~Root() override;

 private:
  int activeHeight_ = 600;
  int activeWidth_ = 1000;
};

}  // namespace engine::ui
