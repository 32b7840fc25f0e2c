/*
 * Drives the active peer from engine callbacks: the main thread updates it and reports scene names
 * to it, while a worker thread keeps acknowledgements going out when the main thread stalls. Awake
 * starts the worker; quitting, OnDestroy and the destructor each stop it. The two threads share
 * the run flag and the pause start time, both atomic.
 */
#include "game/net/PhotonHandler.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/net/DizuvoNetwork.h"

namespace vexel {

namespace {
// Uses the steady clock, so a change of the system time cannot stretch or shorten a measured
// pause.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

PhotonHandler::PhotonHandler(NetworkState& network) : network_(network) {}

PhotonHandler::~PhotonHandler() { StopFallbackSendAckThread(); }

void PhotonHandler::Awake() {
  updateInterval = network_.sendInterval;
  updateIntervalOnSerialize = network_.sendIntervalOnSerialize;
  StartFallbackSendAckThread();
}

void PhotonHandler::Start() {
  sceneLoaded_ = engine::SceneManager::AddSceneLoaded([this](engine::Scene& scene, engine::LoadSceneMode) {
    if (auto peer = network_.Peer()) {
      peer->NewSceneLoaded();
      peer->SetLevelInPropsIfSynced(engine::Value(scene.name()), false, false);
    }
  });
}

void PhotonHandler::Update() {
  if (auto peer = network_.Peer()) peer->UpdatePeer();
}

void PhotonHandler::OnJoinedRoom() {
  if (auto peer = network_.Peer()) peer->LoadLevelIfSynced();
}

void PhotonHandler::OnCreatedRoom() {
  if (auto peer = network_.Peer())
    peer->SetLevelInPropsIfSynced(engine::Value(engine::SceneManager::GetActiveScene().name()), false, false);
}

void PhotonHandler::OnApplicationPause(bool paused) {
  if (network_.BackgroundTimeout.load() <= 0.1f) return;
  pausedSinceMs_ = paused ? NowMs() : -1;
}

void PhotonHandler::OnApplicationQuit() {
  AppQuits = true;
  // Joining the worker first keeps a background round from overlapping the disconnect.
  StopFallbackSendAckThread();
  DizuvoNetwork::Disconnect();
}

void PhotonHandler::OnDestroy() {
  StopFallbackSendAckThread();
  // The handler captures this, so it must not outlive the object; resetting to -1 makes a repeated
  // call harmless.
  if (sceneLoaded_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoaded_);
  sceneLoaded_ = -1;
}

void PhotonHandler::StartFallbackSendAckThread() {
  if (sendThreadShouldRun_.exchange(true)) return;
  // A finished thread is still joinable, and assigning over a joinable std::thread would terminate
  // the program.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (sendThreadShouldRun_) {
      // True means a stop was requested; false means 100 ms passed and a round is due.
      if (wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return !sendThreadShouldRun_.load(); })) break;
      lock.unlock();
      bool more = FallbackSendAckThread();
      lock.lock();
      if (!more) break;
    }
  });
}

void PhotonHandler::StopFallbackSendAckThread() {
  {
    // Changing the flag under the mutex means the worker cannot miss the wake-up between testing
    // the flag and going to sleep.
    std::lock_guard lock(mutex_);
    sendThreadShouldRun_ = false;
  }
  wake_.notify_all();
  // A thread cannot join itself, so a stop made from the worker only clears the flag.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

// Runs on the background thread: it reads only atomics and the peer's
// thread-safe members, and hands the disconnect to the main thread.
bool PhotonHandler::FallbackSendAckThread() {
  if (!sendThreadShouldRun_) return false;
  if (network_.isOfflineMode) return true;
  auto peer = network_.Peer();
  if (!peer) return true;
  int64_t pausedSince = pausedSinceMs_;
  float timeout = network_.BackgroundTimeout;
  // With a timeout of 60 the limit is 60000 ms: a pause begun at 5000 passes it at 65001.
  if (pausedSince >= 0 && timeout > 0.1f && NowMs() - pausedSince > static_cast<int64_t>(timeout * 1000)) {
    // Clearing the start time lets one pause post a single disconnect.
    pausedSinceMs_ = -1;
    std::weak_ptr<NetworkingPeerBase> weak = peer;
    engine::MainThread::Post([weak] {
      if (auto p = weak.lock()) p->Disconnect();
    });
    return true;
  }
  // While the queue runs, a last send at 1000 leads to an acknowledgement at 1201 but not at 1200;
  // a halted queue gets one each round.
  if (!network_.m_isMessageQueueRunning || peer->ConnectionTime() - peer->LastSendOutgoingTime() > 200)
    peer->SendAcksOnly();
  return true;
}

ENGINE_MESSAGES_TABLE(PhotonHandler, OnJoinedRoom, OnCreatedRoom)

}  // namespace vexel
