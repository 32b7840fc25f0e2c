#pragma once
// Takes the player from the menus to the realtime service: picks the region,
// connects with the player's credentials and properties, and runs each online
// operation of the menus as a named process (one at a time) behind the
// connecting popup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Routine.h"
#include "engine/value/Value.h"
#include "game/app/VexelTask.h"
#include "game/net/NetTypes.h"
#include "game/net/photon/Region.h"

namespace vexel {
class ServerSettings;
}

namespace vexel::online {

class OnlineManager : public engine::Behaviour {
 public:
  // What the manager needs of the rest of the client, installed by the app
  // root (tests install their own).
  struct Links {
    std::function<std::shared_ptr<ServerSettings>(CloudRegionCode)> settingsByRegion;
    std::function<std::string()> playerUID;
    bool mobile = false;
  };
  static Links& links();

  int32_t newGamePlayersMax = 10;
  engine::Ref<engine::SceneObject> popup;
  float nextInviteTime = 0;
  std::vector<std::function<void()>> OnCancel;

  static engine::Ref<OnlineManager> Instance;
  static CloudRegionCode _PreferredRegion;
  static CloudRegionCode BestRegionCodeByPing;
  static CloudRegionCode CurrentRegion;
  static constexpr const char* PREFFERED_REGION_KEY = "prefferedRegion";
  static int32_t EnabledRegions;
  static std::vector<photon::Region> _availableRegions;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Connect();
  void ConnectSilent();
  void EndAllActivity(bool leaveRoom);
  void changeRegion(int32_t region);
  const std::shared_ptr<data::VexelTask>& currentProcess() const { return _process; }
  const std::string& GetRoomKey() const { return _roomKey; }
  void SetRoomKey(std::string newKey) { _roomKey = std::move(newKey); }
  void StartProcess(const std::string& name, engine::ValueArray arguments);
  // The arguments the running (or last) process was started with, filled to
  // its parameter list.
  const engine::ValueArray& processArguments() const { return processArgs_; }
  void CancelPopup();
  bool popupShown() const;
  void ShowPopup(bool show);

  void OnConnectedToPhoton(const engine::Value&);
  void OnCustomAuthenticationFailed(const engine::Value& debugMessage);
  void OnCustomAuthenticationResponse(const engine::Value& data);

  static std::string gameVersion();
  static CloudRegionCode PreferredRegion();
  static void set_PreferredRegion(CloudRegionCode code) { _PreferredRegion = code; }
  static void OverridePrefferedRegionInPrefs(CloudRegionCode code);
  static void JoinedRoom(const std::string&) {}
  static void LeftRoom(const std::string&) {}

  // The region a connection goes to when `preferred` is chosen under the mask
  // `enabled`: itself when enabled, else the lowest enabled one; none for an
  // empty mask.
  static CloudRegionCode ConnectRegion(CloudRegionCode preferred, int32_t enabled);
  // Sorts by ping and gives "code;ping;code;ping…".
  static std::string SerializePings(std::vector<photon::Region>& regions);
  const std::string& serializedPing() const { return _serializedPing; }
  // The player's properties table, sent at every connect.
  engine::Hashtable PlayerCustomProps() const;

 private:
  engine::Routine RunProcess();
  engine::Routine _Connect();
  engine::Routine _ConnectRegion(CloudRegionCode iregion);
  engine::Routine PingAvailableRegionsRoutine();
  bool ConnectUsingSettings();
  void SetPlayerCustomProps();
  void FetchAndPingRegions();
  bool ProcessNamed(const char* name) const { return _process && _process->alias() == name; }

  ENGINE_MESSAGES_INLINE(OnlineManager, OnConnectedToPhoton, OnCustomAuthenticationFailed,
                         OnCustomAuthenticationResponse)

  int32_t _clanid = 0;
  int32_t _gameType = 0;
  std::shared_ptr<data::VexelTask> _process;
  engine::ValueArray processArgs_;
  std::string _serializedPing;
  float _reconnectTimeout = 0;
  std::string _roomKey;
  bool endedAll_ = false;  // set by EndAllActivity, read by a connect loop
};

}  // namespace vexel::online
