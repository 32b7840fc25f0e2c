// The online manager's regions: the rules that pick one, a change of region,
// and the list of usable regions with their measured pings.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/online/ProfileNetwork.h"
#include "game/net/photon/PhotonRegions.h"

namespace vexel::online {

using engine::Value;
using photon::Region;

namespace {

// Chooses the cloud region, moves the connection to it and keeps the static list of regions with
// their pings. FetchAndPingRegions fills _availableRegions from the settings entries and, when one
// of them is a Photon entry, from the name server too; both paths end in
// PingAvailableRegionsRoutine. The result, BestRegionCodeByPing, is the last fallback of
// PreferredRegion, so a choice held in memory or in the prefs outranks it.
constexpr int kRegionFlagBits = 14;  // eu … tr

// The list installed for the manager, else the app root's.
std::vector<ServerSettingsByRegion> RegionSettingsList() {
  if (OnlineManager::links().settingsByRegions) return OnlineManager::links().settingsByRegions();
  if (Vexel::OH) return Vexel::OH->SettingsByRegions;
  engine::Log::WarningOnce("online manager: no region settings installed");
  return {};
}

}  // namespace

// Keeps the preferred region if its flag is enabled, else takes the lowest enabled flag: enabled &
// -enabled leaves just the lowest set bit, so 6 & -6 gives 2. An empty mask yields none.
CloudRegionCode OnlineManager::ConnectRegion(CloudRegionCode preferred, int32_t enabled) {
  if ((Region::ParseFlag(preferred) & enabled) != 0) return preferred;
  if (enabled == 0) return CloudRegionCode::none;
  return Region::GetFirstCodeAtFlag(enabled & -enabled);
}

std::shared_ptr<ServerSettings> OnlineManager::GetSettingsByRegion(CloudRegionCode region) {
  if (links().settingsByRegion) return links().settingsByRegion(region);
  return online::GetSettingsByRegion(RegionSettingsList(), region);
}

// Looks in memory, then in the prefs, then at the ping result. A stored name that parses to none
// falls through, and the ping result is not copied into _PreferredRegion, so a later measurement
// can still change the answer.
CloudRegionCode OnlineManager::PreferredRegion() {
  if (_PreferredRegion != CloudRegionCode::none) return _PreferredRegion;
  if (engine::Prefs::HasKey(PREFFERED_REGION_KEY)) {
    _PreferredRegion = Region::Parse(engine::Prefs::GetString(PREFFERED_REGION_KEY));
    if (_PreferredRegion != CloudRegionCode::none) return _PreferredRegion;
  }
  return BestRegionCodeByPing;
}

// Changes the stored key alone; a code already held in _PreferredRegion still comes first in
// PreferredRegion.
void OnlineManager::OverridePrefferedRegionInPrefs(CloudRegionCode code) {
  if (code == CloudRegionCode::none) engine::Prefs::DeleteKey(PREFFERED_REGION_KEY);
  else engine::Prefs::SetString(PREFFERED_REGION_KEY, ToString(code));
}

// --- Changing region ---

void OnlineManager::changeRegion(int32_t region) { StartProcess("_RegionChange", {Value(region)}); }

// Runs the change as a plain routine, not through StartProcess, so it does not become the current
// process.
void OnlineManager::ChangeRegionHiden(int32_t region) {
  StartRoutine(ChangeRegionHidenRoutine(static_cast<CloudRegionCode>(region)));
}

engine::Routine OnlineManager::ChangeRegionHidenRoutine(CloudRegionCode region) {
  co_await _ConnectRegion(region);
  engine::Log::Info("Expected team test. Region connected to: " + std::string(ToString(CurrentRegion)));
  if (popupShown()) ShowPopup(false);
}

engine::Routine OnlineManager::_ConnectRegion(CloudRegionCode iregion) {
  if (iregion != CurrentRegion) {
    engine::Log::Info("Changing region to " + std::to_string(static_cast<int32_t>(iregion)));
    _PreferredRegion = iregion;
    _reconnectTimeout = engine::Time::time() + 120.0f;
    DizuvoNetwork::Disconnect();
    co_await engine::NextFrame();
    // The wait ends once the link is down, the peer is gone or the peer already has the target
    // region; it has no time limit of its own.
    while (DizuvoNetwork::connectionState() != ConnectionState::Disconnected &&
           DizuvoNetwork::networkingPeer() != nullptr && DizuvoNetwork::networkingPeer()->CloudRegion != iregion)
      co_await engine::NextFrame();
  }
  co_await _Connect();
}

// --- The region list and its pings ---

void OnlineManager::FetchAndPingRegions() {
  _availableRegions.clear();
  listedRegions_ = EnabledRegions;
  std::shared_ptr<PUNServerSettings> photonSettings;
  const std::vector<ServerSettingsByRegion> entries = RegionSettingsList();
  for (const ServerSettingsByRegion& entry : entries) {
    if ((entry.Regions & EnabledRegions) == 0 || !entry.Settings) continue;
    if (auto* sfs = dynamic_cast<SmartfoxSettings*>(entry.Settings.get())) {
      // Every region of the entry, enabled or not: one server serves them all.
      for (int bit = 0; bit < kRegionFlagBits; ++bit) {
        // Each set bit becomes a region of its own: an entry for eu and jp adds two regions with
        // one address.
        const int32_t flag = int32_t(1) << bit;
        if ((entry.Regions & flag) == 0) continue;
        const CloudRegionCode code = Region::GetFirstCodeAtFlag(flag);
        if (code == CloudRegionCode::none) continue;
        _availableRegions.emplace_back(code, std::string(ToString(code)), sfs->Address + ":" + std::to_string(sfs->Port));
      }
    } else if (!photonSettings) {
      // The first Photon entry supplies protocol and app id for the fetch; later ones are passed
      // over.
      photonSettings = std::dynamic_pointer_cast<PUNServerSettings>(entry.Settings);
    }
  }
  if (!photonSettings) {
    StartRoutine(PingAvailableRegionsRoutine());
    return;
  }
  regionsFetcher_ = std::make_shared<photon::PhotonRegionsFetcher>(photonSettings->Protocol, photonSettings->AppID,
                                                                   gameVersion() + "_1.101");
  // A missing list still leads to the pings, so SmartFox regions are measured even when the name
  // server gives nothing.
  regionsFetcher_->FetchRegions(*this, [this](const std::optional<std::vector<Region>>& list) {
    if (list) {
      for (const Region& r : *list) {
        if ((Region::ParseFlag(r.Code) & EnabledRegions) == 0) continue;
        // A region already listed from the settings keeps its address; the fetched one of the same
        // code is dropped.
        const bool known = std::any_of(_availableRegions.begin(), _availableRegions.end(),
                                       [&r](const Region& have) { return have.Code == r.Code; });
        if (!known) _availableRegions.push_back(r);
      }
    }
    StartRoutine(PingAvailableRegionsRoutine());
  });
}

// Sorts the caller's vector by ping, equal pings keeping their listed order, and writes code and
// ping pairs: code 0 at 40 and code 1 at 25 give "1;25;0;40".
std::string OnlineManager::SerializePings(std::vector<Region>& regions) {
  std::stable_sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.Ping < b.Ping; });
  std::string out;
  for (const Region& r : regions) {
    if (!out.empty()) out += ';';
    out += std::to_string(static_cast<int32_t>(r.Code)) + ";" + std::to_string(r.Ping);
  }
  return out;
}

engine::Routine OnlineManager::PingAvailableRegionsRoutine() {
  if (_availableRegions.empty()) {
    engine::Log::Info("No available regions for pinging");
    co_return;
  }
  // Pinged in a copy: another manager's start may rebuild the static list meanwhile.
  auto measured = std::make_shared<std::vector<Region>>(_availableRegions);
  co_await photon::PingRegions(*this, measured);
  // Code and address must both match, since two SmartFox entries can list the same region on
  // different servers.
  for (const Region& m : *measured)
    for (Region& r : _availableRegions)
      if (r.Code == m.Code && r.HostAndPort == m.HostAndPort) r.Ping = m.Ping;
  std::vector<Region> sorted = std::move(*measured);
  _serializedPing = SerializePings(sorted);
  // SerializePings has just sorted the vector, so its front is the lowest ping; the early return
  // above guarantees there is one.
  BestRegionCodeByPing = sorted.front().Code;
  PUNServerSettings::SetBestRegionCodeInPreferences(BestRegionCodeByPing);
  engine::Log::Info("sp: " + _serializedPing);
}

}  // namespace vexel::online
