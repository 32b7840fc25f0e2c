#pragma once
// Graphics quality levels and the one in force.
namespace vexel {

class VexelQuality {
 public:
  static constexpr int LOW = 0;
  static constexpr int MED = 1;
  static constexpr int HI = 2;
  static constexpr int ULTRA = 3;

  // Written by the battle controller at start, the first-scene choice and the
  // options screen; read by the code that switches effects by quality.
  static inline int cachedLevel = LOW;
};

}  // namespace vexel
