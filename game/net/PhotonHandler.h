#pragma once
// Ticks the active peer once per frame and runs the acknowledgement check on
// a background thread every 100 ms.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Behaviour.h"

namespace vexel {

class NetworkState;

class PhotonHandler : public engine::Behaviour {
 public:
  explicit PhotonHandler(NetworkState& network);
  ~PhotonHandler() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
  void OnJoinedRoom();
  void OnCreatedRoom();

  void StartFallbackSendAckThread();
  void StopFallbackSendAckThread();
  // One round of the background check; true while it should keep running.
  // Public so that a test can run a round without waiting for the thread.
  bool FallbackSendAckThread();

  int32_t updateInterval = 100;
  int32_t updateIntervalOnSerialize = 250;
  static inline std::atomic<bool> AppQuits{false};

 private:
  NetworkState& network_;
  std::atomic<bool> sendThreadShouldRun_{false};
  // Milliseconds of the pause stopwatch's start; -1 while it is not running.
  std::atomic<int64_t> pausedSinceMs_{-1};
  int sceneLoaded_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  ENGINE_MESSAGES(PhotonHandler)
};

}  // namespace vexel
