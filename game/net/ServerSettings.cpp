/*
 * Picks the network backend for a connection. A settings object's CreatePeer calls the static
 * factory its backend has installed, and falls back to the base class's offline NullPeer while
 * that factory is empty, so a factory has to be in place before the call that should go online.
 * The Photon settings also publish themselves in PhotonServerSettings on the way, switch between
 * hosting modes and make copies bound to one region. The best region is kept apart from the
 * settings object, as text in the preferences.
 */
#include "game/net/ServerSettings.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/net/offline/NullPeer.h"

namespace vexel {

namespace {
constexpr std::string_view kBestRegionKey = "PUNCloudBestRegion";
}

std::unique_ptr<NetworkingPeerBase> ServerSettings::CreatePeer(const std::string&) {
  return NetworkingPeerBase::Make<NullPeer>("");
}

// Gives null, where shared_from_this() would throw, if no shared_ptr owns the object.
std::shared_ptr<ServerSettings> ServerSettings::GetRegionSettings(CloudRegionCode) { return weak_from_this().lock(); }

// A resource of another type comes back as null through the dynamic cast.
std::shared_ptr<ServerSettings> ServerSettings::LoadResource(std::string_view name) {
  return std::dynamic_pointer_cast<ServerSettings>(engine::World::Get().FindResource(name));
}

PUNServerSettings::PeerFactory PUNServerSettings::photonPeerFactory;
std::shared_ptr<PUNServerSettings> PUNServerSettings::PhotonServerSettings;

std::string PUNServerSettings::ToString() const {
  return "ServerSettings: " + std::string(vexel::ToString(HostType)) + " " + ServerAddress;
}

std::unique_ptr<NetworkingPeerBase> PUNServerSettings::CreatePeer(const std::string& playerName) {
  // The profile's ids ("phapp", "phcapp") win over the asset's.
  if (ObjectsHolderScript::AppId) AppID = *ObjectsHolderScript::AppId;
  if (!ObjectsHolderScript::ChatAppId.empty()) ChatAppID = ObjectsHolderScript::ChatAppId;
  // Set ahead of the factory check, so it points to these settings even when the offline peer is
  // returned.
  PhotonServerSettings = std::static_pointer_cast<PUNServerSettings>(weak_from_this().lock());
  if (!photonPeerFactory) {
    engine::Log::Error("No Photon backend is linked in; playing offline instead.");
    return ServerSettings::CreatePeer(playerName);
  }
  return photonPeerFactory(playerName, Protocol);
}

SmartfoxSettings::PeerFactory SmartfoxSettings::smartfoxPeerFactory;

std::unique_ptr<NetworkingPeerBase> SmartfoxSettings::CreatePeer(const std::string& playerName) {
  if (!smartfoxPeerFactory) {
    engine::Log::Error("No SmartFox backend is linked in; playing offline instead.");
    return ServerSettings::CreatePeer(playerName);
  }
  return smartfoxPeerFactory(playerName);
}

std::shared_ptr<ServerSettings> PUNServerSettings::GetRegionSettings(CloudRegionCode code) {
  // The fields are copied one by one: a new field has to be added here too, or the copy keeps its
  // default. Only the region and the host type differ from the source, which stays unchanged.
  auto copy = std::make_shared<PUNServerSettings>();
  copy->set_name(name());
  copy->Protocol = Protocol;
  copy->AppID = AppID;
  copy->VoiceAppID = VoiceAppID;
  copy->ChatAppID = ChatAppID;
  copy->EnabledRegions = EnabledRegions;
  copy->ServerAddress = ServerAddress;
  copy->ServerPort = ServerPort;
  copy->VoiceServerPort = VoiceServerPort;
  copy->DisableAutoOpenWizard = DisableAutoOpenWizard;
  copy->PreferredRegion = code;
  copy->HostType = HostingOption::PhotonCloud;
  return copy;
}

void PUNServerSettings::UseCloudBestRegion(const std::string& appId) {
  AppID = appId;
  HostType = HostingOption::BestRegion;
}
void PUNServerSettings::UseCloud(const std::string& appId) {
  AppID = appId;
  HostType = HostingOption::PhotonCloud;
}
void PUNServerSettings::UseCloud(const std::string& appId, CloudRegionCode code) {
  UseCloud(appId);
  PreferredRegion = code;
}
void PUNServerSettings::UseMyServer(const std::string& address, int32_t port, const std::string* application) {
  HostType = HostingOption::SelfHosted;
  ServerAddress = address;
  ServerPort = port;
  // A null application selects "master"; an empty string is kept as given.
  AppID = application != nullptr ? *application : "master";
}

bool PUNServerSettings::IsAppId(std::string_view text) {
  // The GUID forms: 32 hex digits, optionally grouped 8-4-4-4-12, optionally braced.
  std::string_view t = text;
  // Strips one matching pair of braces or parentheses, so a 38-character braced id goes on as 36
  // characters; a mixed pair stays and fails the checks below.
  if (t.size() >= 2 && ((t.front() == '{' && t.back() == '}') || (t.front() == '(' && t.back() == ')')))
    t = t.substr(1, t.size() - 2);
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (t.size() == 32) {
    for (char c : t)
      if (!hex(c)) return false;
    return true;
  }
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // The dashes follow from the group lengths: 8, then 8+1+4 = 13, 18 and 23, which leaves 12
    // digits up to 36.
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? t[i] != '-' : !hex(t[i])) return false;
  }
  return true;
}

CloudRegionCode PUNServerSettings::BestRegionCodeInPreferences() {
  std::string stored = engine::Prefs::GetString(kBestRegionKey, "");
  return stored.empty() ? CloudRegionCode::none : ParseCloudRegion(stored);
}

void PUNServerSettings::SetBestRegionCodeInPreferences(CloudRegionCode code) {
  // The code none is stored as a missing key, which the getter reads back as none; other codes are
  // stored by name, so ToString and ParseCloudRegion must agree on the names.
  if (code == CloudRegionCode::none) {
    engine::Prefs::DeleteKey(kBestRegionKey);
  } else {
    engine::Prefs::SetString(kBestRegionKey, vexel::ToString(code));
  }
}

}  // namespace vexel
