#pragma once
// The settings assets: ServerSettings chooses the backend of a connection and
// makes its peer (the base makes the offline peer); RPCSettings holds the
// client-wide network settings.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/net/NetTypes.h"

namespace vexel {

class NetworkingPeerBase;

class ServerSettings : public engine::Object, public std::enable_shared_from_this<ServerSettings> {
 public:
  DozConnectionProtocol Protocol = DozConnectionProtocol::Udp;

  virtual std::string ToString() const { return "ServerSettings: Offline"; }
  virtual std::unique_ptr<NetworkingPeerBase> CreatePeer(const std::string& playerName);
  // The settings to connect for a region; the base serves every region itself
  // (settings are always held by shared_ptr).
  virtual std::shared_ptr<ServerSettings> GetRegionSettings(CloudRegionCode code);

  // Loads a settings asset of this name from the built-in resources.
  static std::shared_ptr<ServerSettings> LoadResource(std::string_view name);
};

// The Photon settings; its peer comes from the Photon backend, which installs
// its factory when it is linked in.
class PUNServerSettings : public ServerSettings {
 public:
  using PeerFactory =
      std::function<std::unique_ptr<NetworkingPeerBase>(const std::string& playerName, DozConnectionProtocol protocol)>;
  static PeerFactory photonPeerFactory;

  static std::shared_ptr<PUNServerSettings> PhotonServerSettings;

  std::string AppID;
  std::string VoiceAppID;
  std::string ChatAppID;
  HostingOption HostType = HostingOption::NotSet;
  CloudRegionCode PreferredRegion = CloudRegionCode::eu;
  int32_t EnabledRegions = -1;  // a CloudRegionFlag mask; 0 keeps all
  std::string ServerAddress;
  int32_t ServerPort = 5055;
  int32_t VoiceServerPort = 5055;
  bool DisableAutoOpenWizard = false;

  std::string ToString() const override;
  std::unique_ptr<NetworkingPeerBase> CreatePeer(const std::string& playerName) override;
  // A new copy that connects straight to the region.
  std::shared_ptr<ServerSettings> GetRegionSettings(CloudRegionCode code) override;

  void UseCloudBestRegion(const std::string& appId);
  void UseCloud(const std::string& appId);
  void UseCloud(const std::string& appId, CloudRegionCode code);
  void UseMyServer(const std::string& address, int32_t port, const std::string* application);
  static bool IsAppId(std::string_view text);

  // The best region kept in the preferences under "PUNCloudBestRegion".
  static CloudRegionCode BestRegionCodeInPreferences();
  static void SetBestRegionCodeInPreferences(CloudRegionCode code);
  static void ResetBestRegionCodeInPreferences() { SetBestRegionCodeInPreferences(CloudRegionCode::none); }
};

// The SmartFox settings; its peer comes from game/net/smartfox, which installs
// its factory when it is linked in.
class SmartfoxSettings : public ServerSettings {
 public:
  using PeerFactory = std::function<std::unique_ptr<NetworkingPeerBase>(const std::string& playerName)>;
  static PeerFactory smartfoxPeerFactory;

  std::string Address = "127.0.0.1";
  int32_t Port = 9933;
  std::string zone = "BasicExamples";  // the game version is appended when connecting
  bool debug = false;

  std::string ToString() const override { return "ServerSettings: smartFox"; }
  std::unique_ptr<NetworkingPeerBase> CreatePeer(const std::string& playerName) override;
};

class RPCSettings : public engine::Object {
 public:
  std::string OnlineVersion = "28";
  bool JoinLobby = false;
  bool EnableLobbyStatistics = false;
  PhotonLogLevel PunLogging = PhotonLogLevel::ErrorsOnly;
  DebugLevel NetworkLogging = DebugLevel::ERROR;
  bool RunInBackground = true;
  std::vector<std::string> RpcList;
};

}  // namespace vexel
