/*
 * Applies region, version and tutorial settings to state that the online manager and DizuvoNetwork
 * share. ServeRegionsBySmartfox edits the caller's region list in place, and GetSettingsByRegion
 * later searches that list using the mask that SetEnabledRegions stores, so both must be up to
 * date before a connection asks for its settings. Stored regions live in preferences as well as in
 * the manager's static fields, and the two are cleared by separate steps.
 */
#include "game/net/online/ProfileNetwork.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"  // ObjectsHolderScript.h builds Ref<SceneObject>s
#include "engine/value/Hashtable.h"
#include "game/backend/ServerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomOptions.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/Region.h"

namespace vexel::online {
namespace {

// Copies field by field, so a field added to SmartfoxSettings must be added here too, or copies
// will carry its default value.
std::shared_ptr<SmartfoxSettings> CopyOf(const SmartfoxSettings& s) {
  auto copy = std::make_shared<SmartfoxSettings>();
  copy->set_name(s.name());
  copy->Protocol = s.Protocol;
  copy->Address = s.Address;
  copy->Port = s.Port;
  copy->zone = s.zone;
  copy->debug = s.debug;
  return copy;
}

}  // namespace

void ServeRegionsBySmartfox(std::vector<ServerSettingsByRegion>& list, int32_t regions, const std::string& host) {
  // Backwards, so that a removal never skips an entry.
  for (size_t i = list.size(); i-- > 0;) {
    ServerSettingsByRegion& entry = list[i];
    // With entry regions 0b110 and requested 0b011, `rest` is 0b100: what the entry keeps after
    // giving up the requested bits.
    const int32_t rest = entry.Regions & ~regions;
    const auto* smartfox = dynamic_cast<const SmartfoxSettings*>(entry.Settings.get());
    if (smartfox == nullptr) {
      entry.Regions = rest;  // kept even with no region left
      continue;
    }
    // Overlap is tested before the address, so an entry of the same host that shares no region is
    // left as it is.
    if ((entry.Regions & regions) == 0) continue;
    if (smartfox->Address == host) {
      // The right side, copy included, is complete before the assignment drops the settings that
      // `smartfox` points into.
      entry = {entry.Regions | regions, CopyOf(*smartfox)};
      return;
    }
    if (entry.Regions == regions) {
      auto copy = CopyOf(*smartfox);
      copy->Address = host;
      entry = {regions, std::move(copy)};
      return;
    }
    if (rest != 0)
      entry.Regions = rest;
    else
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Reached only when the walk reused no entry.
  auto settings = std::make_shared<SmartfoxSettings>();
  settings->Address = host;
  settings->Port = 9933;
  settings->Protocol = DozConnectionProtocol::Udp;
  settings->zone = "DOZ";
  list.push_back({regions, std::move(settings)});
}

std::shared_ptr<ServerSettings> GetSettingsByRegion(const std::vector<ServerSettingsByRegion>& list,
                                                    CloudRegionCode code) {
  const int32_t enabled = OnlineManager::EnabledRegions;
  if ((photon::Region::ParseFlag(code) & enabled) == 0) {
    engine::Log::Warning("Region \"" + std::string(ToString(code)) + "\" does not enabled, enabledFlags " +
                         std::to_string(enabled));
    // An empty mask has no first region to fall back to, so this check must precede
    // GetFirstCodeAtFlag.
    if (enabled == 0) {
      engine::Log::Error("Enabled regions == 0");
      return nullptr;
    }
    code = photon::Region::GetFirstCodeAtFlag(enabled);
  }
  // The region in use, so that a replaced region is served by its own entry.
  const int32_t flag = photon::Region::ParseFlag(code);
  for (const ServerSettingsByRegion& entry : list) {
    if ((entry.Regions & flag) == 0) continue;
    auto* settings = dynamic_cast<ServerSettings*>(entry.Settings.get());
    // The first match decides: null settings here do not send the search on to later entries.
    return settings != nullptr ? settings->GetRegionSettings(code) : nullptr;
  }
  return nullptr;
}

void SetEnabledRegions(int32_t mask) {
  OnlineManager::EnabledRegions = mask;
  if ((photon::Region::ParseFlag(OnlineManager::PreferredRegion()) & mask) != 0) return;
  // This clears preferences only, so the three fields need their own resets below.
  ForgetStoredRegions();
  OnlineManager::_PreferredRegion = CloudRegionCode::none;
  OnlineManager::BestRegionCodeByPing = CloudRegionCode::none;
  OnlineManager::CurrentRegion = CloudRegionCode::none;
}

void ForgetStoredRegions() {
  OnlineManager::OverridePrefferedRegionInPrefs(CloudRegionCode::none);
  PUNServerSettings::ResetBestRegionCodeInPreferences();
}

void SetOnlineVersion(const std::string& version) {
  auto& settings = DizuvoNetwork::S().clientSettings;
  // Made on first use; later calls change the version alone and keep the other settings.
  if (!settings) settings = std::make_shared<RPCSettings>();
  settings->OnlineVersion = version;
}

bool OpenTutorialRoom(engine::SceneObject* root) {
  // Offline mode must be on before CreateRoom, which then makes the room locally.
  DizuvoNetwork::set_offlineMode(true);
  std::vector<engine::Ref<engine::SceneObject>> targets;
  // A null root still sets the target list, but leaves it empty.
  if (root != nullptr) targets.emplace_back(root);
  DizuvoNetwork::S().SendMonoMessageTargets = std::move(targets);
  auto options = std::make_shared<RoomOptions>();
  options->MaxPlayers = 1;
  options->publishUserIdField = true;
  engine::Hashtable props;
  props.Set(engine::Value("m"), engine::Value(int64_t{-1}));
  options->CustomRoomProperties = std::move(props);
  options->CustomRoomPropertiesForLobby = {"m", "pw"};
  constexpr int kShootingRange = 17, kSubType = 0;
  const std::string name =
      ServerScript::GetServerCode(kShootingRange, 1) + ServerScript::GetServerCode(kSubType, 1) + "sr_tutorial";
  return DizuvoNetwork::CreateRoom(name, std::move(options), nullptr);
}

}  // namespace vexel::online
