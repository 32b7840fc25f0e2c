#pragma once
// The network's notifications by name reach a screen of the play tab while it lives.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel::play {

inline void ListenToNetwork(engine::SceneObject& o) {
  if (auto& targets = DizuvoNetwork::S().SendMonoMessageTargets) targets->emplace_back(&o);
}

inline void StopListeningToNetwork(engine::SceneObject& o) {
  if (auto& targets = DizuvoNetwork::S().SendMonoMessageTargets)
    std::erase_if(*targets, [&o](const auto& t) { return !t || t.get() == &o; });
}

}  // namespace vexel::play
