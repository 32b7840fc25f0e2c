/*
 * Extends the common game-type settings with a gravity value; ReadRecord is overridden because the
 * base version reads only the base fields.
 */
#pragma once
#include "game/data/GameTypeConfigObj.h"

namespace vexel {

class GravityModeConfig : public GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "GravityModeConfig";

  float gravity = -5.0f;

  template <class F>
  void Fields(F& f) {
    GameTypeConfigObj::Fields(f);
    f("gravity", gravity);
  }
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
