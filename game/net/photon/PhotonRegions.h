#pragma once
// The region list from the name server (PhotonRegionsFetcher, a small client
// of its own) and the ping of a region's server (PhotonPingManager).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/net/NetTypes.h"
#include "game/net/photon/Region.h"
#include "sdk/realtime/PhotonPeer.h"

namespace vexel::photon {

class PhotonRegionsFetcher : public sdk::realtime::PeerListener {
 public:
  using Callback = std::function<void(const std::optional<std::vector<Region>>&)>;
  // Deployment value: the name server's host and port. No host is built in: a deployment or
  // the run (--name-server) sets it; without one the fetch is refused.
  static inline std::string NAME_SERVER_ADDRESS = ":5058";

  PhotonRegionsFetcher(DozConnectionProtocol protocol, std::string appId, std::string appVersion);
  ~PhotonRegionsFetcher() override;

  // Asks for the list and drives the library from a routine on `host`. The
  // callback runs exactly once: with the list, or with none when the
  // connection is refused or lost; then the routine ends.
  void FetchRegions(engine::Behaviour& host, Callback onRegionListRecieved);
  bool Running() const { return running_; }

  void DebugReturn(sdk::realtime::DebugLevel, const std::string&) override {}
  void OnStatusChanged(int status) override;
  void OnOperationResponse(const sdk::realtime::OperationResponse& response) override;
  void OnEvent(const sdk::realtime::EventMessage&) override {}

 private:
  engine::Routine ProcessService();
  void Finish(const std::optional<std::vector<Region>>& list);

  std::string _appVersion;
  std::string _appId;
  Callback _onRegionListRecieved;
  sdk::realtime::PhotonPeer peer_;
  bool running_ = false;
  // Outlives the fetcher: the routine checks it before touching the fetcher.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The regions as the name server lists them, in order; entries with an empty
// code text are skipped.
std::vector<Region> RegionsFromLists(const engine::StringArray& codes, const engine::StringArray& addresses);

class PhotonPingManager {
 public:
  static constexpr int Attempts = 5;
  static constexpr bool IgnoreInitialAttempt = true;
  static constexpr int MaxMilliseconsPerPing = 800;
  static constexpr const char* wssProtocolString = "wss://";

  bool UseNative = false;
  int PingsRunning = 0;
  bool Done() const { return PingsRunning == 0; }

  // Measures region.Ping; `region` must outlive the routine.
  engine::Routine PingSocket(Region& region);
  // The address to ping: the only address, else the first IPv6 one, else the
  // first; empty when the lookup fails.
  static std::string ResolveHost(const std::string& hostName);
  // The host of "host:port" or "wss://host:port".
  static std::string HostOf(const std::string& hostAndPort);
};

// Pings each of `regions` whose Ping is still 0, each in a routine of its own
// on `host`, and ends when all are done. The routines share `regions`, so the
// caller's list may change meanwhile.
engine::Routine PingRegions(engine::Behaviour& host, std::shared_ptr<std::vector<Region>> regions);

}  // namespace vexel::photon
