#pragma once
// Bounds every decoder of the room protocol enforces, at both ends.
#include <cstddef>
#include <cstdint>

namespace sdk::realtime {

constexpr size_t kMaxMessageBytes = 1 << 20;
constexpr size_t kMaxStringBytes = 1 << 20;
constexpr int kMaxNesting = 16;
constexpr uint16_t kProtocolVersion = 1;
constexpr int kChannelCount = 2;

}  // namespace sdk::realtime
