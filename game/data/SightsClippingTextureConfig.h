#pragma once
// The overlay texture and panel size of each sight.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace vexel {

struct ClipConfig {
  int SightId = 0;
  std::string Texture;
  engine::Vector2 PanelSize{0.0f, 0.0f};
  template <class F>
  void Fields(F& f) {
    f("SightId", SightId);
    f("Texture", Texture);
    f("PanelSize", PanelSize);
  }
};

class SightsClippingTextureConfig {
 public:
  static constexpr std::string_view kRecordType = "SightsClippingTextureConfig";
  std::vector<ClipConfig> Config;
  // The first entry of that sight; null with the error "No sight config for sight id N".
  const ClipConfig* GetClipConfigBySightId(int id) const;
  template <class F>
  void Fields(F& f) {
    f("Config", Config);
  }
};

}  // namespace vexel
