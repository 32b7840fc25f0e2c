/*
 * Drives one SmartFox client object behind the NetworkingPeerBase interface. Requests are
 * asynchronous: a true return from a join means it was sent, and the outcome arrives later as a
 * library event for the private handlers. Callers therefore keep stepping frames and watch the
 * client state or callbacks. The static converters between properties and variables need no
 * connection.
 */
#pragma once
// The peer that plays the realtime room service on a SmartFox server: rooms
// and users of the library become the core's rooms and players, room and user
// variables its properties, and the core's events travel as the extension
// "sfspun"'s "rpc" commands.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/net/NetworkingPeerBase.h"
#include "game/net/ServerSettings.h"
#include "sdk/smartfox/SmartFox.h"

namespace vexel {

// Installs the factory that SmartfoxSettings makes its peers with.
void InstallSmartfoxPeer();

class SmartfoxPeer : public NetworkingPeerBase {
 public:
  static inline const std::string GAME_ROOMS_GROUP_NAME = "games";
  static inline const std::string HIDDEN_ROOMS_GROUP_NAME = "hidden";
  // Shows the wrong-password box; installed by the menus.
  static inline std::function<void(const std::string&)> showMessageBox;

  SmartfoxPeer();
  ~SmartfoxPeer() override;

  // ---- connection, clock and friends
  PeerStateValue PeerState() const override;
  // The null check comes first because there may be no client object yet; until UDP is initialised
  // the answer is false.
  bool hasUnreliable() const override { return sfs != nullptr && sfs->UdpInited(); }
  PlayerPtr GetPlayerWithId(int32_t number) const override;
  void SetPlayerName(const std::string& value) override;
  int32_t ServerTimeInMilliSeconds() const override;
  int32_t ConnectionTime() const override { return _ConnectionTime; }
  int32_t LastSendOutgoingTime() const override { return _LastSendOutgoingTime; }
  void SendAcksOnly() override;
  // With zone "DOZ" and game version "7" the server sees a login to zone "DOZ7". AuthValues
  // assigned straight after connecting starts still reach that login, as its "get" parameter.
  bool ConnectAsSetup(const ServerSettings& serverSettings) override;
  void Disconnect() override;
  void UpdatePeer() override;
  bool DispatchIncomingCommands() override;
  void FetchServerTimestamp() override;
  // Returns false while an earlier request is unanswered. A later request adds to the known
  // friends: asking for two names and then a third gives a list of three.
  bool OpFindFriends(const engine::StringArray& friendsToFind, const FindFriendsOptions& options) override;
  int32_t FriendListAgeMs() const;

  // ---- variables and properties
  void OpSetPropertiesOfActor(int32_t actorID, const engine::Hashtable& customProps,
                              const engine::Hashtable* customPropsToCheck, bool webForward) override;
  bool OpSetPropertiesOfRoom(const engine::Hashtable& newProps, const engine::Hashtable* expected,
                             bool webForward) override;
  void SetRoomVisibleStatus(bool isVisible) override;
  // Writes a byte key as a newline plus 255 minus the key in unpadded uppercase hex: 255 gives
  // "\n0", 1 gives "\nFE". The newline keeps byte key 1 apart from the string key "1".
  static std::string sfs_a2s(uint8_t key);
  // Inverse of sfs_a2s, so "\nFE" is byte 1 again; "\n\n" is also read as 255.
  static engine::Value sfs_s2a(const std::string& name);
  // Takes string and byte keys; an entry with an int key is dropped.
  static sdk::smartfox::VariableList SFSRoomVars(const engine::Hashtable& props);
  // An int32 becomes an Int variable, while a 16-bit value travels as an Array so that it comes
  // back as a short and not as an int.
  static sdk::smartfox::Variable MakeVariable(const std::string& name, const engine::Value& value);
  // Also unpacks an object variable whose "o" entry holds serialized bytes: 3, 0, 0, 0, 7 is type
  // 3 followed by a big-endian 7.
  static engine::Value DecodeVariable(const sdk::smartfox::Variable& v);
  // A null selectedKeys applies no filter.
  static void ConvertVarsToProps(engine::Hashtable& into, const sdk::smartfox::VariableList& vars,
                                 const std::vector<std::string>* selectedKeys);

  // ---- events
  bool OpRaiseEvent(uint8_t eventCode, const engine::Value& customEventContent, bool sendReliable,
                    const RaiseEventOptions& raiseEventOptions) override;
  void RunViewUpdate() override;
  void ServerCleanInstantiateAndDestroy(int32_t instantiateId, int32_t creatorId, bool isRuntimeInstantiated) override;
  int32_t GetPlayerIdByUID(int32_t uid) const;

  // ---- rooms
  bool OpJoinRoom(const EnterRoomParams& opParams) override;
  void TryJoinRoomWithPassword(const std::string& roomName, const std::string& password) override;
  // Also true for a room closed through SetRoomOpenStatus(false), so true does not mean that some
  // password will open it.
  bool IsRoomProtectedWithPassword(const RoomInfo& room) const override;
  void SetRoomOpenStatus(bool isOpened) override;
  bool OpLeaveRoom(bool becomeInactive) override;
  std::vector<std::shared_ptr<RoomInfo>> buildActualRoomList();
  // Refers to the peer's own list, so copy it if it must outlive a refresh.
  const std::vector<std::shared_ptr<RoomInfo>>& gameList() const { return _mGameList; }

  std::unique_ptr<sdk::smartfox::SmartFox> sfs;
  sdk::smartfox::RoomPtr GameLastJoinedRoom;

 private:
  void SendPlayerName();
  void OnConnection(const sdk::smartfox::Event& e);
  void OnLogin();
  void OnLoginError(const sdk::smartfox::Event& e);
  void OnConnectionLost(const sdk::smartfox::Event& e);
  void OnBuddyListInit();
  void OnRoomVariables(const sdk::smartfox::Event& e);
  void OnExtensionResponse(const sdk::smartfox::Event& e);
  void DispatchExtensionResponse(const sdk::smartfox::Event& e);
  void HandleRPC(const engine::Hashtable& rpc);
  void OnRoomJoin(const sdk::smartfox::Event& e);
  // A closed room ends in the join-failed callback without the wrong-password box, even when a
  // password was given.
  void OnRoomJoinError(const sdk::smartfox::Event& e);
  void OnRoomEnter(const sdk::smartfox::Event& e);
  void OnRoomExit(const sdk::smartfox::Event& e);
  void RoomListChanged(const sdk::smartfox::Event& e);
  std::vector<std::shared_ptr<RoomInfo>> BuildRoomList(const std::vector<sdk::smartfox::RoomPtr>& rooms);
  // When player 1, the master, leaves a room shared with player 2, player 2 takes over and gets
  // one OnMasterClientSwitched.
  void CheckMasterClient(int32_t leavingPlayerId);
  void LeftRoomCleanup();
  void BackToLobby();
  bool IsLocal(const sdk::smartfox::User& u) const;
  static int32_t TickMs();

  std::shared_ptr<const SmartfoxSettings> _mySettings;
  bool _shouldSendName = true;
  int32_t _friendListAge = 0;
  bool _isFetchingFriendList = false;
  std::vector<sdk::smartfox::Event> _pendingEvents;
  bool _serverTimeFetched = false;
  int32_t _LastSendOutgoingTime = 0;
  int32_t _ConnectionTime = 0;
  bool _propsNotChanged = false;
  std::vector<std::shared_ptr<RoomInfo>> _mGameList;
  int32_t nextSendTickCount = 0;
  int32_t nextSendTickCountOnSerialize = 0;
  float _lastServiceRealTime = 0;
  int32_t _ServerTimeInMilliSeconds = -1;
  int32_t _lastServerTimeUpdate = 0;
};

}  // namespace vexel
