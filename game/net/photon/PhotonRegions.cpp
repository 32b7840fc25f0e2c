/*
 * Gets the region list from a name server and measures how long each region's server takes to
 * answer. FetchRegions connects a peer and starts ProcessService to drive it; the handlers send
 * operation 230 on connect and 220 on its response, and both success and failure end in Finish.
 * PingRegions is separate: it starts one routine per unmeasured region, and these share a job
 * whose counter shows when the last is done.
 */
#include "game/net/photon/PhotonRegions.h"

#include <netdb.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <cctype>

#include "engine/base/Log.h"
#include "sdk/realtime/PingMono.h"

namespace vexel::photon {

using engine::Log;
using engine::Value;
namespace St = sdk::realtime::StatusCode;

std::vector<Region> RegionsFromLists(const engine::StringArray& codes, const engine::StringArray& addresses) {
  std::vector<Region> out;
  for (size_t i = 0; i < codes.size() && i < addresses.size(); ++i) {
    if (codes[i].empty()) continue;
    std::string text = codes[i];
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The code is parsed from the part before a slash, while the cluster keeps the full lower-case
    // text: "EU/1" is looked up as "eu" and stored as "eu/1".
    out.emplace_back(Region::Parse(text), text, addresses[i]);
  }
  return out;
}

// ------------------------------------------------------------------ fetcher

PhotonRegionsFetcher::PhotonRegionsFetcher(DozConnectionProtocol protocol, std::string appId, std::string appVersion)
    : _appVersion(std::move(appVersion)),
      _appId(std::move(appId)),
      peer_(*this, static_cast<sdk::realtime::Protocol>(protocol)) {}

// ProcessService may still be waiting when the fetcher dies. It holds its own copy of the alive_
// pointer, so the flag cleared here stops it.
PhotonRegionsFetcher::~PhotonRegionsFetcher() {
  *alive_ = false;
  peer_.Disconnect();
}

void PhotonRegionsFetcher::FetchRegions(engine::Behaviour& host, Callback onRegionListRecieved) {
  // Stored before Connect so that a refused connection can report through Finish; the callback
  // then runs before FetchRegions returns.
  _onRegionListRecieved = std::move(onRegionListRecieved);
  if (!peer_.Connect(NAME_SERVER_ADDRESS, "")) {
    Finish(std::nullopt);
    return;
  }
  running_ = true;
  host.StartRoutine(ProcessService());
}

engine::Routine PhotonRegionsFetcher::ProcessService() {
  std::shared_ptr<bool> alive = alive_;
  // The order matters: alive is tested first because running_ belongs to a fetcher that may have
  // been destroyed during the wait.
  while (*alive && running_) {
    peer_.Service();
    if (!running_) break;
    co_await engine::WaitForSecondsRealtime(0.1);
  }
}

void PhotonRegionsFetcher::Finish(const std::optional<std::vector<Region>>& list) {
  // Once: whatever arrives after the answer (the disconnect that follows it,
  // a late loss) finds no callback and ends nothing twice.
  Callback callback = std::move(_onRegionListRecieved);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; the handlers
  // test it to tell whether an answer is still due.
  _onRegionListRecieved = nullptr;
  running_ = false;
  if (peer_.PeerState() != sdk::realtime::PeerStateValue::Disconnected) peer_.Disconnect();
  if (callback) callback(list);
}

// A disconnect counts as a failure only while the callback is still set, so the one that Finish
// causes is ignored.
void PhotonRegionsFetcher::OnStatusChanged(int status) {
  if (status == St::Connect) {
    peer_.SendOperation(230, sdk::realtime::ParameterTable{
                                 {224, Value(_appId)}, {220, Value(_appVersion)}, {210, Value("eu/*")}});
  } else if ((status == St::ExceptionOnConnect || status == St::Disconnect) && _onRegionListRecieved) {
    Log::Error("Connection lost. Can't recieve photon regions. " + std::to_string(status));
    Finish(std::nullopt);
  }
}

void PhotonRegionsFetcher::OnOperationResponse(const sdk::realtime::OperationResponse& response) {
  if (response.OperationCode == 230) {
    peer_.SendOperation(220, sdk::realtime::ParameterTable{{224, Value(_appId)}, {220, Value(_appVersion)}});
  } else if (response.OperationCode == 220 && _onRegionListRecieved) {
    const auto* codes = response.Parameters.Get(210).TryGet<engine::StringArray>();
    const auto* addresses = response.Parameters.Get(230).TryGet<engine::StringArray>();
    if (codes == nullptr || addresses == nullptr) {
      Log::Error("Connection lost. Can't recieve photon regions. " + std::to_string(response.ReturnCode));
      Finish(std::nullopt);
      return;
    }
    Finish(RegionsFromLists(*codes, *addresses));
  }
}

// ------------------------------------------------------------------ pings

std::string PhotonPingManager::HostOf(const std::string& hostAndPort) {
  std::string host = hostAndPort;
  if (size_t colon = host.rfind(':'); colon != std::string::npos && colon >= 2) host.resize(colon);
  if (size_t wss = host.find(wssProtocolString); wss != std::string::npos)
    host = host.substr(wss + std::string(wssProtocolString).size());
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

std::string PhotonPingManager::ResolveHost(const std::string& hostName) {
  addrinfo hints{};
  // Naming one socket type keeps getaddrinfo from listing an address once per type. The family
  // stays unspecified, so both IPv4 and IPv6 can come back.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(hostName.c_str(), nullptr, &hints, &found); rc != 0) {
    Log::Error(std::string("Exception caught! ResolveHost Message: ") + gai_strerror(rc));
    return {};
  }
  std::vector<std::string> addresses;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = a->ai_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr)
                                               : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr);
    if (inet_ntop(a->ai_family, raw, text, sizeof text) != nullptr) addresses.emplace_back(text);
  }
  freeaddrinfo(found);
  if (addresses.empty()) return {};
  if (addresses.size() == 1) return addresses[0];
  for (const auto& a : addresses)
    if (a.find(':') != std::string::npos) return a;
  return addresses[0];
}

engine::Routine PhotonPingManager::PingSocket(Region& region) {
  // The worst case, 5 * 800 = 4000, stands until a counted reply arrives, so an unreachable region
  // ends with a high ping and not with the 0 that PingRegions takes as unmeasured.
  region.Ping = Attempts * MaxMilliseconsPerPing;
  ++PingsRunning;
  {
    sdk::realtime::PingMono ping;
    const std::string address = ResolveHost(HostOf(region.HostAndPort));
    float sum = 0;
    int replies = 0;
    for (int i = 0; i < Attempts; ++i) {
      const auto started = std::chrono::steady_clock::now();
      auto elapsedMs = [started] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
      };
      if (address.empty() || !ping.StartPing(address)) {
        Log::Error("catched: no ping could be started to " + region.HostAndPort);
        break;
      }
      bool overtime = false;
      while (!ping.Done()) {
        if (elapsedMs() >= MaxMilliseconsPerPing) {
          overtime = true;
          break;
        }
        co_await engine::NextFrame();
      }
      const int ms = elapsedMs();
      // The first attempt is sent but not counted. The mean is updated after each counted reply:
      // 40 ms and then 60 ms give 40 and then 50.
      if (!(IgnoreInitialAttempt && i == 0) && ping.Successful && !overtime) {
        sum += static_cast<float>(ms);
        ++replies;
        region.Ping = static_cast<int32_t>(sum / static_cast<float>(replies));
      }
      co_await engine::WaitForSecondsRealtime(0.1);
    }
    ping.Dispose();
  }
  --PingsRunning;
  co_await engine::NextFrame();
}

namespace {

// Owned jointly by PingRegions and each PingOne, so the region that PingSocket holds by reference
// lives as long as a routine uses it. The vector must not be resized meanwhile.
struct RegionPings {
  std::shared_ptr<std::vector<Region>> regions;
  PhotonPingManager pings;
};

engine::Routine PingOne(std::shared_ptr<RegionPings> job, size_t i) {
  co_await job->pings.PingSocket((*job->regions)[i]);
}

}  // namespace

engine::Routine PingRegions(engine::Behaviour& host, std::shared_ptr<std::vector<Region>> regions) {
  auto job = std::make_shared<RegionPings>();
  job->regions = std::move(regions);
  for (size_t i = 0; i < job->regions->size(); ++i)
    if ((*job->regions)[i].Ping == 0) host.StartRoutine(PingOne(job, i));
  while (!job->pings.Done()) co_await engine::WaitForSecondsRealtime(0.1);
}

}  // namespace vexel::photon
