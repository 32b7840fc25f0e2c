/*
 * Adds a capture time, 5 by default, to the game-type settings and reads it from the same record
 * as the inherited fields.
 */
#pragma once
#include "game/data/GameTypeConfigObj.h"

namespace vexel {

class DominatingConfigObj : public GameTypeConfigObj {
 public:
  static constexpr std::string_view kRecordType = "DominatingConfigObj";

  float timeToCapture = 5.0f;

  template <class F>
  void Fields(F& f) {
    GameTypeConfigObj::Fields(f);
    f("timeToCapture", timeToCapture);
  }
  // Fields is a template and cannot be virtual, so this override is what lets a read through the
  // base class reach timeToCapture.
  void ReadRecord(engine::RecordReader& r) override { Fields(r); }
};

}  // namespace vexel
