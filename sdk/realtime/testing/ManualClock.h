#pragma once
// A clock that moves only when a test says so.
#include <cstdint>

#include "sdk/realtime/wire/Clock.h"

namespace sdk::realtime::testing {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t startMs = 1000) : now_(startMs) {}
  int64_t NowMs() const override { return now_; }
  void Advance(int64_t ms) { now_ += ms; }
  // What a peer's SetLocalMsTimestamp gets.
  int32_t LocalMs() const { return int32_t(now_); }

 private:
  int64_t now_;
};

}  // namespace sdk::realtime::testing
