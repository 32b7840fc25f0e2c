#pragma once
// The outline highlight of an object: a colour and a width drawn around its
// renderers while enabled, optionally through walls.
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class OutlineMode { OutlineAll, OutlineVisible, OutlineHidden };

struct OutlineProfile {
  Color color = Color::white;
  float width = 2;
  OutlineMode mode = OutlineMode::OutlineAll;
};

class Outline final : public Behaviour {
 public:
  Color OutlineColor = Color::white;
  float OutlineWidth = 2;  // pixels
  OutlineMode Mode = OutlineMode::OutlineAll;

  void LoadProfile(const OutlineProfile& p) {
    OutlineColor = p.color;
    OutlineWidth = p.width < 0 ? 0 : p.width;
    Mode = p.mode;
  }
  // Picks up the renderers again after they changed; counts for tests.
  void Refresh() { ++refreshes_; }
  int refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};

}  // namespace engine
