// The Photon peer's region list answer and the best-region way: ping every
// listed region and connect to the one with the lowest ping.
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonHandler.h"
#include "game/net/ServerSettings.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/net/photon/PhotonRegions.h"

namespace vexel::photon {

using engine::Log;
using sdk::realtime::OperationResponse;
using P = ParameterCode;

namespace {

// The peer may be replaced while the pings run: the routine holds what it needs itself.
engine::Routine PingAndConnect(std::shared_ptr<std::vector<Region>> regions, std::weak_ptr<NetworkingPeerBase> owner,
                               engine::Behaviour* host) {
  // PingRegions fills in the Ping values of the shared list, which the routine's own pointer keeps
  // alive while it is suspended.
  co_await PingRegions(*host, regions);
  const Region* best = nullptr;
  // A ping of 0 means no measurement and is skipped. On a tie the earlier region stays: pings 80,
  // 0, 45, 45 select the third.
  for (const Region& r : *regions)
    if (r.Ping > 0 && (best == nullptr || r.Ping < best->Ping)) best = &r;
  // The weak pointer does not keep the peer alive. A peer that has gone, or is no longer the
  // current one, must neither store a region nor connect.
  auto peer = std::dynamic_pointer_cast<NetworkingPeer>(owner.lock());
  if (best == nullptr || !peer || DizuvoNetwork::S().Peer() != peer) co_return;
  // Stored before the attempt, so the choice remains even if connecting returns false.
  PUNServerSettings::SetBestRegionCodeInPreferences(best->Code);
  bool connecting = peer->ConnectToRegionMaster(best->Code);
  Log::Info(engine::Format("Found best region: '{0}' ping: {1}. Calling ConnectToRegionMaster() is: {2}",
                           ToString(best->Code), best->Ping, connecting));
}

}  // namespace

// Checks the name server's answer, publishes the regions and, for best-region hosting alone, goes
// on to connect. A stored best region saves the pings when it is in the list and the connection
// call accepts it; otherwise StartBestRegionPings measures them all.
void NetworkingPeer::HandleRegionList(const OperationResponse& response) {
  if (response.ReturnCode == ErrorCode::InvalidAuthentication) {
    Log::Error("The appId this client sent is unknown on the server (Cloud). Check settings. If using the Cloud, "
               "check account.");
    // Listeners hear the cause before the state changes and the connection is closed.
    SendMonoMessage(DizuvoNetworkingMessage::OnFailedToConnectToPhoton, engine::Value(DisconnectCause::InvalidAuthentication));
    ClientState = ClientStateValue::Disconnecting;
    loadBalancingPeer->Disconnect();
    return;
  }
  if (response.ReturnCode != 0) {
    Log::Error("GetRegions failed. Can't provide regions list. Error: " + std::to_string(response.ReturnCode) + ": " +
               response.DebugMessage);
    return;
  }
  const auto* codes = response.Parameters.Get(P::Region).TryGet<engine::StringArray>();
  const auto* addresses = response.Parameters.Get(P::Address).TryGet<engine::StringArray>();
  // The message prints whether each array was null; "False False" means that the lengths differ.
  if (codes == nullptr || addresses == nullptr || codes->size() != addresses->size()) {
    Log::Error(std::string("The region arrays from Name Server are not ok. Must be non-null and same length. ") +
               (codes == nullptr ? "True" : "False") + " " + (addresses == nullptr ? "True" : "False") + "\n" +
               response.ToString(true));
    return;
  }
  std::vector<Region> regions;
  // Masks 0 and -1 both mean no restriction, and other hosting options see the full list.
  const bool filter = _currentSettings.HostType == HostingOption::BestRegion && _currentSettings.EnabledRegions != 0 &&
                      _currentSettings.EnabledRegions != -1;
  for (Region& r : RegionsFromLists(*codes, *addresses)) {
    if (filter && (Region::ParseFlag(r.Code) & _currentSettings.EnabledRegions) == 0) {
      if (DizuvoNetwork::logLevel() >= PhotonLogLevel::Informational)
        Log::Info("Skipping region because it's not in PhotonServerSettings.EnabledRegions: " +
                  std::string(ToString(r.Code)));
      continue;
    }
    regions.push_back(std::move(r));
  }
  // Set before the message, so that listeners can read the new list.
  AvailableRegions = regions;
  SendMonoMessage(DizuvoNetworkingMessage::OnUpdatedRegionList);
  if (_currentSettings.HostType != HostingOption::BestRegion) return;
  CloudRegionCode stored = PUNServerSettings::BestRegionCodeInPreferences();
  if (stored != CloudRegionCode::none) {
    for (const Region& r : regions)
      if (r.Code == stored) {
        Log::Info("Best region found in PlayerPrefs. Connecting to: " + std::string(ToString(stored)));
        if (ConnectToRegionMaster(stored)) return;
        // A refused connection falls through to the pings.
        break;
      }
  }
  StartBestRegionPings();
}

// Measures a copy of AvailableRegions, so the published list keeps its own Ping values. Without a
// handler there is nothing to run the routine on, and the call ends silently.
void NetworkingPeer::StartBestRegionPings() {
  if (!AvailableRegions || AvailableRegions->empty()) {
    Log::Error("No regions available. Are you sure your appid is valid and setup?");
    return;
  }
  PhotonHandler* handler = DizuvoNetwork::S().photonMono.get();
  if (handler == nullptr) return;
  auto regions = std::make_shared<std::vector<Region>>(*AvailableRegions);
  for (Region& r : *regions) r.Ping = 0;  // measured afresh
  std::weak_ptr<NetworkingPeerBase> self;
  // The weak pointer comes from the network's own shared one. If this peer is not the current one
  // it stays empty, and the routine stops after the pings.
  if (auto current = DizuvoNetwork::S().Peer(); current.get() == this) self = current;
  handler->StartRoutine(PingAndConnect(std::move(regions), self, handler));
}

}  // namespace vexel::photon
