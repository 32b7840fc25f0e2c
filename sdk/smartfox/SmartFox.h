#pragma once
// The SmartFox client: one TCP connection to a zone of servers/smartfox.
// Requests are written at once; everything the server sends is queued by the
// socket and turned into events only inside ProcessEvents, on the caller's
// thread, in arrival order.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/value/Hashtable.h"
#include "sdk/smartfox/Entities.h"
#include "sdk/smartfox/Wire.h"

namespace sdk::smartfox {

struct ConfigData {
  std::string host = "127.0.0.1";
  int port = 9933;
  std::string udpHost = "127.0.0.1";
  int udpPort = 9933;
  std::string zone;
  bool debug = false;
};

// Event types (the listener's key).
namespace SFSEvent {
inline constexpr const char* CONNECTION = "connection";
inline constexpr const char* CONNECTION_LOST = "connectionLost";
inline constexpr const char* CONNECTION_RETRY = "connectionRetry";
inline constexpr const char* CONNECTION_RESUME = "connectionResume";
inline constexpr const char* LOGIN = "login";
inline constexpr const char* LOGIN_ERROR = "loginError";
inline constexpr const char* UDP_INIT = "udpInit";
inline constexpr const char* ROOM_CREATION_ERROR = "roomCreationError";
inline constexpr const char* ROOM_ADD = "roomAdd";
inline constexpr const char* ROOM_REMOVE = "roomRemove";
inline constexpr const char* USER_COUNT_CHANGE = "userCountChange";
inline constexpr const char* ROOM_JOIN = "roomJoin";
inline constexpr const char* ROOM_JOIN_ERROR = "roomJoinError";
inline constexpr const char* ROOM_VARIABLES_UPDATE = "roomVariablesUpdate";
inline constexpr const char* USER_VARIABLES_UPDATE = "userVariablesUpdate";
inline constexpr const char* ROOM_PASSWORD_STATE_CHANGE = "roomPasswordStateChange";
inline constexpr const char* USER_ENTER_ROOM = "userEnterRoom";
inline constexpr const char* USER_EXIT_ROOM = "userExitRoom";
inline constexpr const char* EXTENSION_RESPONSE = "extensionResponse";
inline constexpr const char* PUBLIC_MESSAGE = "publicMessage";
inline constexpr const char* PRIVATE_MESSAGE = "privateMessage";
inline constexpr const char* PING_PONG = "pingPong";
inline constexpr const char* ADMIN_MESSAGE = "adminMessage";
}  // namespace SFSEvent
namespace SFSBuddyEvent {
inline constexpr const char* BUDDY_LIST_INIT = "buddyListInit";
inline constexpr const char* BUDDY_ADD = "buddyAdd";
inline constexpr const char* BUDDY_REMOVE = "buddyRemove";
inline constexpr const char* BUDDY_ONLINE_STATE_UPDATE = "buddyOnlineStateUpdate";
inline constexpr const char* BUDDY_ERROR = "buddyError";
inline constexpr const char* BUDDY_MESSAGE = "buddyMessage";
inline constexpr const char* BUDDY_VARIABLES_UPDATE = "buddyVariablesUpdate";
inline constexpr const char* BUDDY_BLOCK = "buddyBlock";
}  // namespace SFSBuddyEvent

// One event: plain parameters ("success", "errorMessage", "errorCode",
// "reason", "lagValue", "cmd", "message", "changedVars" …) in `params`, the
// extension's object in `object`, and the entities it names.
struct Event {
  std::string type;
  engine::Hashtable params;
  engine::Hashtable object;  // "params" of an extension response or a message
  RoomPtr room;
  UserPtr user;              // the user of the event, or a message's sender
  std::vector<std::string> changedVars;
  std::shared_ptr<Buddy> buddy;
};

struct RoomExtension {
  std::string id;
  std::string className;
};

struct RoomSettings {
  std::string name;
  std::string groupId = "default";
  bool isGame = false;
  int maxUsers = 10;
  int maxSpectators = 0;
  std::string password;
  RoomExtension extension;
  int maxVariables = 5;
  bool allowPasswordStateChange = false;
  VariableList variables;

  engine::Hashtable ToObject() const;
  static std::optional<RoomSettings> FromObject(const engine::Hashtable& t);
};

// A match expression: every condition must hold. Properties the server
// knows: "isGame" (bool), "name" (text), and any room variable's name.
struct MatchCondition {
  std::string property;
  std::string op;  // "==" or "!="
  engine::Value value;
};
using MatchExpression = std::vector<MatchCondition>;

// How a connection reaches the server. The local server speaks one kind of
// socket, so every transport carries the same frames over TCP; the choice is
// kept for the caller to read.
enum class Transport { Socket, WebSocket, SecureWebSocket };

class SmartFox {
 public:
  using Listener = std::function<void(const Event&)>;

  explicit SmartFox(bool debug = false, Transport transport = Transport::Socket);
  ~SmartFox();
  SmartFox(const SmartFox&) = delete;
  SmartFox& operator=(const SmartFox&) = delete;

  void AddEventListener(std::string_view type, Listener listener);
  void SetDebug(bool on) { debug_ = on; }
  bool Debug() const { return debug_; }
  Transport transport() const { return transport_; }

  void Connect(const ConfigData& config);
  void Disconnect();
  // Reads the socket and delivers every queued event to its listeners.
  void ProcessEvents();

  bool IsConnected() const { return state_ == State::Connected; }
  bool IsConnecting() const { return state_ == State::Connecting; }
  bool UdpInited() const { return false; }  // the local server speaks TCP only
  const ConfigData& Config() const { return config_; }
  const std::string& CurrentZone() const { return zone_; }
  UserPtr MySelf() const { return me_; }
  RoomPtr LastJoinedRoom() const { return lastJoined_; }
  const std::vector<RoomPtr>& RoomList() const { return rooms_; }
  RoomPtr GetRoomById(int id) const;
  RoomPtr GetRoomByName(std::string_view name) const;
  // Puts `room` in place of every listed room of its name.
  void ReplaceRoom(const RoomPtr& room);

  bool BuddyListInited() const { return buddyListInited_; }
  const std::vector<Buddy>& BuddyList() const { return buddies_; }
  bool ContainsBuddy(std::string_view name) const;

  // Sends a ping every `intervalSeconds` (the first at once); each answer
  // raises PING_PONG with "lagValue" = the round trip in ms.
  void EnableLagMonitor(bool on, float intervalSeconds = 4.0f);

  // Requests. The ones that name a room do nothing without one.
  void Login(const std::string& user, const std::string& password, const std::string& zone,
             const engine::Hashtable& params);
  void Logout();
  void JoinRoom(const std::string& name, const std::string& password = "", const RoomPtr& roomToLeave = nullptr);
  void CreateRoom(const RoomSettings& settings, bool autoJoin);
  void LeaveRoom(const RoomPtr& room);
  void SetRoomVariables(const VariableList& vars, const RoomPtr& room);
  void SetUserVariables(const VariableList& vars);
  void SendExtension(const std::string& cmd, const engine::Hashtable& params, const RoomPtr& room = nullptr,
                     bool useUdp = false);
  void SendPublicMessage(const std::string& message, const engine::Hashtable& params, const RoomPtr& room);
  void SendPrivateMessage(const std::string& message, int recipientId, const engine::Hashtable& params);
  void InitBuddyList();
  void AddBuddy(const std::string& name);
  void RemoveBuddy(const std::string& name);
  void ChangeRoomPassword(const RoomPtr& room, const std::string& password);

  // The parameters of a quick join-or-create request, for callers that route
  // it through an extension command instead of sending it.
  static engine::Hashtable QuickJoinOrCreateParams(const MatchExpression& where,
                                                    const std::vector<std::string>& groups,
                                                    const RoomSettings& settings, const RoomPtr& roomToLeave);

 private:
  enum class State { Disconnected, Connecting, Connected };

  void Send(Msg code, engine::Hashtable body);
  void Flush();
  void ReadSocket();
  void Close(const std::string& reason);
  void Queue(Event e) { queue_.push_back(std::move(e)); }
  void Handle(const Frame& frame);
  void ProcessFrame(Msg code, const engine::Hashtable& body);
  // The room a server message names under "r", when the client knows it.
  RoomPtr FrameRoom(const engine::Hashtable& body);
  // The handlers of server messages; false for a malformed one.
  bool OnLoginOk(Msg code, const engine::Hashtable& body);
  bool OnRefusal(Msg code, const engine::Hashtable& body);
  bool OnRoomJoin(Msg code, const engine::Hashtable& body);
  bool OnRoomAdd(Msg code, const engine::Hashtable& body);
  bool OnRoomRemove(Msg code, const engine::Hashtable& body);
  bool OnUserCountChange(Msg code, const engine::Hashtable& body);
  bool OnUserEnterRoom(Msg code, const engine::Hashtable& body);
  bool OnUserExitRoom(Msg code, const engine::Hashtable& body);
  bool OnRoomVariablesUpdate(Msg code, const engine::Hashtable& body);
  bool OnUserVariablesUpdate(Msg code, const engine::Hashtable& body);
  bool OnPasswordStateChange(Msg code, const engine::Hashtable& body);
  bool OnExtensionResponse(Msg code, const engine::Hashtable& body);
  bool OnMessage(Msg code, const engine::Hashtable& body);
  bool OnBuddyListInit(Msg code, const engine::Hashtable& body);
  bool OnBuddyAdd(Msg code, const engine::Hashtable& body);
  bool OnPong(Msg code, const engine::Hashtable& body);
  bool OnBuddyOnlineState(Msg code, const engine::Hashtable& body);
  bool OnBuddyRemove(Msg code, const engine::Hashtable& body);
  bool OnBuddyError(Msg code, const engine::Hashtable& body);
  bool OnBuddyMessage(Msg code, const engine::Hashtable& body);
  UserPtr KnownUser(const engine::Value& form, int roomId);

  bool debug_;
  Transport transport_;
  State state_ = State::Disconnected;
  int fd_ = -1;
  ConfigData config_;
  FrameReader reader_;
  std::vector<uint8_t> outgoing_;
  std::vector<Event> queue_;
  std::map<std::string, std::vector<Listener>, std::less<>> listeners_;

  std::string zone_;
  UserPtr me_;
  RoomPtr lastJoined_;
  std::vector<RoomPtr> rooms_;
  std::map<int, UserPtr> users_;
  bool buddyListInited_ = false;
  std::vector<Buddy> buddies_;

  bool lagMonitor_ = false;
  std::chrono::steady_clock::duration lagInterval_{};
  std::chrono::steady_clock::time_point nextPing_{};
};

}  // namespace sdk::smartfox
