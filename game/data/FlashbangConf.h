#pragma once
// Flash-grenade effect timings, read by the HUD and the character.
#include <string_view>

namespace vexel {

struct FlashbangConf {
  static constexpr std::string_view kRecordType = "FlashbangConf";

  float fullflashtime = 0.0f;
  float effectResetTime = 0.0f;
  float flash_alpha = 0.0f;
  float MaxEffectDistance = 15.0f;

  template <class F>
  void Fields(F& f) {
    f("fullflashtime", fullflashtime);
    f("effectResetTime", effectResetTime);
    f("flash_alpha", flash_alpha);
    f("MaxEffectDistance", MaxEffectDistance);
  }
};

}  // namespace vexel
