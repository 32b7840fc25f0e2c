#pragma once
// The millisecond clock the server core and the in-process network run on.
#include <chrono>
#include <cstdint>

namespace sdk::realtime {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() const = 0;
};

class SteadyClock final : public Clock {
 public:
  int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace sdk::realtime
