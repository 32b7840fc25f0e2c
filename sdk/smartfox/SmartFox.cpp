/*
 * Runs a client session over one non-blocking TCP socket, driven by repeated calls of
 * ProcessEvents. Connect starts the attempt and ProcessEvents completes it; requests are encoded
 * into outgoing_ and sent as far as the socket accepts them. Received bytes pass through reader_
 * to ProcessFrame, whose handlers check a message, update the rooms, users and buddies, and queue
 * an event. Listeners run at the end of ProcessEvents, so they see the state left by all the
 * frames read in that pass, not the state at the moment of their event. Close drops the session's
 * state and queues the event that reports the end.
 */
#include "sdk/smartfox/SmartFox.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace sdk::smartfox {

using engine::Hashtable;
using engine::Value;

namespace {

Value Settings(const Hashtable& t, std::string_view key) { return t.Get(Value(key)); }

Event MakeEvent(std::string type, Hashtable params = {}, Hashtable object = {}, RoomPtr room = nullptr,
                UserPtr user = nullptr) {
  Event e;
  e.type = std::move(type);
  e.params = std::move(params);
  e.object = std::move(object);
  e.room = std::move(room);
  e.user = std::move(user);
  return e;
}

// A buddy's array form: name, online.
std::optional<Buddy> ReadBuddy(const Value& v) {
  const auto* a = v.TryGet<engine::ValueArray>();
  // Both kinds are established here, so the dereferences below cannot meet a null pointer.
  if (a == nullptr || a->size() != 2 || !(*a)[0].AsString() || !(*a)[1].Is<bool>()) return std::nullopt;
  return Buddy{*(*a)[0].AsString(), *(*a)[1].TryGet<bool>()};
}

}  // namespace

Hashtable RoomSettings::ToObject() const {
  return Hashtable{{"n", name},
                   {"g", groupId},
                   {"ig", isGame},
                   {"mu", maxUsers},
                   {"ms", maxSpectators},
                   {"pw", password},
                   {"xi", extension.id},
                   {"xc", extension.className},
                   {"mv", maxVariables},
                   {"ap", allowPasswordStateChange},
                   {"v", VariablesToArray(variables)}};
}

std::optional<RoomSettings> RoomSettings::FromObject(const Hashtable& t) {
  RoomSettings s;
  auto name = GetText(t, "n");
  auto group = GetText(t, "g");
  auto maxUsers = GetInt(t, "mu");
  auto maxSpectators = GetInt(t, "ms");
  auto maxVariables = GetInt(t, "mv");
  auto vars = VariablesFromArray(Settings(t, "v"));
  // The name (not empty), the group, the three limits and the variable list are required. The
  // other fields fall back to false or empty text, so a sender may omit them.
  if (!name || name->empty() || !group || !maxUsers || !maxSpectators || !maxVariables || !vars) return std::nullopt;
  s.name = *name;
  s.groupId = *group;
  s.isGame = GetBool(t, "ig");
  s.maxUsers = *maxUsers;
  s.maxSpectators = *maxSpectators;
  s.password = GetText(t, "pw").value_or("");
  s.extension = {GetText(t, "xi").value_or(""), GetText(t, "xc").value_or("")};
  s.maxVariables = *maxVariables;
  s.allowPasswordStateChange = GetBool(t, "ap");
  s.variables = std::move(*vars);
  return s;
}

SmartFox::SmartFox(bool debug, Transport transport) : debug_(debug), transport_(transport) {}

// Only the descriptor is closed: bytes still in outgoing_ and events still queued are dropped.
// Call Disconnect and then ProcessEvents when listeners should hear of the end.
SmartFox::~SmartFox() {
  if (fd_ >= 0) ::close(fd_);
}

// Listeners of one type run in the order they were added, and a listener added twice runs twice.
void SmartFox::AddEventListener(std::string_view type, Listener listener) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) it = listeners_.emplace(std::string(type), std::vector<Listener>{}).first;
  it->second.push_back(std::move(listener));
}

// Only starts the attempt. The name lookup runs here and blocks the caller, while the TCP connect
// goes on in the background until ProcessEvents finds out how it ended. A failure in this method
// queues a CONNECTION event with success false and leaves state_ at Disconnected, so Connect may
// be called again.
void SmartFox::Connect(const ConfigData& config) {
  if (state_ != State::Disconnected) {
    engine::Log::Warning("SmartFox: already connected or connecting");
    return;
  }
  config_ = config;
  // Half a frame received or unsent bytes from an earlier session must not run into the new one.
  reader_ = FrameReader();
  outgoing_.clear();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(config.port);
  // The port range is tested before the lookup, so 0 or 70000 is refused without calling
  // getaddrinfo; `found` is then still null and there is nothing to free.
  if (config.port <= 0 || config.port > 65535 || ::getaddrinfo(config.host.c_str(), port.c_str(), &hints, &found) != 0 ||
      found == nullptr) {
    Queue(MakeEvent(SFSEvent::CONNECTION, Hashtable{{"success", false}, {"errorMessage", "cannot resolve " + config.host}}));
    return;
  }
  // The socket takes the family of the first address found, IPv4 or IPv6, and that address is the
  // one tried.
  fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int rc = fd_ < 0 ? -1 : ::connect(fd_, found->ai_addr, found->ai_addrlen);
  ::freeaddrinfo(found);
  // EINPROGRESS is the usual result of a non-blocking connect and not a failure.
  if (fd_ < 0 || (rc != 0 && errno != EINPROGRESS)) {
    const std::string why = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    Queue(MakeEvent(SFSEvent::CONNECTION, Hashtable{{"success", false}, {"errorMessage", why}}));
    return;
  }
  // Without TCP_NODELAY the kernel may hold a small request back while earlier data is still
  // unacknowledged.
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A connect that succeeds at once passes through Connecting as well, so success is reported from
  // one place, ProcessEvents.
  state_ = State::Connecting;
}

// Sends what the socket takes right now before closing, so a request made just before still has a
// chance to leave; nothing waits for the rest. During Connecting this ends the attempt with a
// CONNECTION event whose errorMessage is "manual".
void SmartFox::Disconnect() {
  if (state_ == State::Disconnected) return;
  Flush();
  Close("manual");
}

// Ends a session or an unfinished attempt, and the state before the call picks the event:
// CONNECTION_LOST after Connected, otherwise CONNECTION with success false. Events already queued
// keep their rooms and users alive through shared pointers although the lists are emptied here.
void SmartFox::Close(const std::string& reason) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Has to be read before state_ is overwritten, since it selects the event below.
  const bool wasConnected = state_ == State::Connected;
  state_ = State::Disconnected;
  lastJoined_ = nullptr;
  rooms_.clear();
  users_.clear();
  me_ = nullptr;
  buddyListInited_ = false;
  buddies_.clear();
  lagMonitor_ = false;
  if (wasConnected) {
    Queue(MakeEvent(SFSEvent::CONNECTION_LOST, Hashtable{{"reason", reason}}));
  } else {
    Queue(MakeEvent(SFSEvent::CONNECTION, Hashtable{{"success", false}, {"errorMessage", reason}}));
  }
}

// One pass of the session: finish a pending connect, send a due ping, flush, read, then deliver. A
// connect that completes goes on to the socket work in the same pass. Nothing here waits for the
// socket, and nothing is read or delivered between calls, so it has to be called regularly.
void SmartFox::ProcessEvents() {
  if (state_ == State::Connecting) {
    pollfd p{fd_, POLLOUT, 0};
    // A non-blocking connect shows its end as writability, after a failure as well as a success,
    // so SO_ERROR has to be read to tell them apart. The zero timeout keeps the call from waiting.
    if (::poll(&p, 1, 0) > 0) {
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err != 0) {
        Close(std::strerror(err));
      } else {
        state_ = State::Connected;
        Queue(MakeEvent(SFSEvent::CONNECTION, Hashtable{{"success", true}}));
      }
    }
  }
  if (state_ == State::Connected) {
    if (lagMonitor_ && std::chrono::steady_clock::now() >= nextPing_) {
      // Counted from now and not from the missed due time, so a long pause between passes leads to
      // one ping instead of a burst.
      nextPing_ = std::chrono::steady_clock::now() + lagInterval_;
      // The ping carries the client's own steady clock in microseconds. OnPong subtracts the value
      // that comes back from the same clock, so the server's clock plays no part and a change of
      // the wall clock does no harm.
      const auto sent = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
      Send(Msg::Ping, Hashtable{{"t", Value::Long(sent)}});
    }
    // Send flushes too, but bytes left over from an earlier pass need another try even when no new
    // request is made.
    Flush();
    ReadSocket();
  }
  // Listeners may send requests or even disconnect: deliver from a copy.
  std::vector<Event> events;
  // Events queued by a listener, such as CONNECTION_LOST after a Disconnect, land in the emptied
  // queue_ and wait for the next pass.
  events.swap(queue_);
  for (const Event& e : events) {
    auto it = listeners_.find(e.type);
    if (it == listeners_.end()) continue;
    for (const Listener& l : it->second) l(e);
  }
}

// Reads in pieces of up to 16 KiB until the socket has nothing more. A piece may hold several
// frames or only part of one, so after each append the inner loop takes out frames until no
// complete one is left.
void SmartFox::ReadSocket() {
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      reader_.Append(std::span<const uint8_t>(buffer, size_t(n)));
      while (auto frame = reader_.Next()) Handle(*frame);
      // Asked after the inner loop, so the frames that arrived whole ahead of the bad data still
      // take effect.
      if (reader_.Broken()) {
        Close("protocol error");
        return;
      }
      if (state_ != State::Connected) return;
      continue;
    }
    // 0 means that the server has closed its side, while "no data yet" is -1 with EAGAIN. That
    // case and an interrupted call just return, and the next pass reads on.
    if (n == 0) {
      Close("server closed the connection");
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Close(std::strerror(errno));
    }
    return;
  }
}

// A request made outside Connected is logged and dropped, not kept for later, so callers have to
// wait for the CONNECTION event with success true. A body that cannot be encoded is dropped before
// any byte of it reaches outgoing_. The caller learns of neither except through the log.
void SmartFox::Send(Msg code, Hashtable body) {
  if (state_ != State::Connected) {
    engine::Log::Warning("SmartFox: request " + std::to_string(int(code)) + " while not connected");
    return;
  }
  auto bytes = EncodeFrame(Frame{uint16_t(code), std::move(body)});
  if (!bytes) {
    engine::Log::Error("SmartFox: request " + std::to_string(int(code)) + " cannot be encoded");
    return;
  }
  if (debug_) engine::Log::Info("[SFS] send " + std::to_string(int(code)) + ", " + std::to_string(bytes->size()) + " bytes");
  // Appended behind any leftovers, so frames leave in the order of the requests even when an
  // earlier one has gone out only in part.
  outgoing_.insert(outgoing_.end(), bytes->begin(), bytes->end());
  Flush();
}

// Sends from the front of outgoing_ until it is empty or the socket takes no more. With 1000 bytes
// waiting, a send that takes 600 and then EAGAIN, `sent` is 600 and the last 400 bytes stay for
// the next call.
void SmartFox::Flush() {
  size_t sent = 0;
  while (fd_ >= 0 && sent < outgoing_.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error here; without it
    // SIGPIPE would by default end the process.
    const ssize_t n = ::send(fd_, outgoing_.data() + sent, outgoing_.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
    } else {
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        outgoing_.clear();
        Close(std::strerror(errno));
        return;
      }
      break;
    }
  }
  outgoing_.erase(outgoing_.begin(), outgoing_.begin() + std::ptrdiff_t(sent));
}

RoomPtr SmartFox::GetRoomById(int id) const {
  for (const RoomPtr& r : rooms_) {
    if (r->id == id) return r;
  }
  return nullptr;
}

RoomPtr SmartFox::GetRoomByName(std::string_view name) const {
  for (const RoomPtr& r : rooms_) {
    if (r->name == name) return r;
  }
  return nullptr;
}

// Matches by name, not by id, and swaps the pointer in place. A room whose name is not listed is
// not added.
void SmartFox::ReplaceRoom(const RoomPtr& room) {
  if (room == nullptr) return;
  for (RoomPtr& r : rooms_) {
    if (r->name == room->name) r = room;
  }
}

bool SmartFox::ContainsBuddy(std::string_view name) const {
  return std::any_of(buddies_.begin(), buddies_.end(), [&](const Buddy& b) { return b.name == name; });
}

// The interval is at least 0.05 seconds, so 0 or a negative value does not cause a ping on each
// pass. The first ping is due at once. Close switches the monitor off, so it has to be enabled
// again after a new connect.
void SmartFox::EnableLagMonitor(bool on, float intervalSeconds) {
  lagMonitor_ = on;
  lagInterval_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<float>(std::max(intervalSeconds, 0.05f)));
  nextPing_ = std::chrono::steady_clock::now();
}

void SmartFox::Login(const std::string& user, const std::string& password, const std::string& zone,
                     const Hashtable& params) {
  Send(Msg::Login, Hashtable{{"zn", zone}, {"un", user}, {"pw", password}, {"p", params}});
}

void SmartFox::Logout() { Send(Msg::Logout, {}); }

// Without a room to leave, "lv" carries -1, the id that a default-made Room also has.
void SmartFox::JoinRoom(const std::string& name, const std::string& password, const RoomPtr& roomToLeave) {
  Send(Msg::JoinRoom, Hashtable{{"n", name}, {"pw", password}, {"lv", roomToLeave ? roomToLeave->id : -1}});
}

void SmartFox::CreateRoom(const RoomSettings& settings, bool autoJoin) {
  Send(Msg::CreateRoom, Hashtable{{"s", settings.ToObject()}, {"aj", autoJoin}});
}

// A null room turns this and the other requests that need a room id into no-ops, without a line in
// the log.
void SmartFox::LeaveRoom(const RoomPtr& room) {
  if (room != nullptr) Send(Msg::LeaveRoom, Hashtable{{"r", room->id}});
}

// Only asks the server: the local room keeps its variables until a RoomVariablesUpdate arrives.
// SetUserVariables leaves the local user alone in the same way.
void SmartFox::SetRoomVariables(const VariableList& vars, const RoomPtr& room) {
  if (room != nullptr) Send(Msg::SetRoomVariables, Hashtable{{"r", room->id}, {"v", VariablesToArray(vars)}});
}

void SmartFox::SetUserVariables(const VariableList& vars) {
  Send(Msg::SetUserVariables, Hashtable{{"v", VariablesToArray(vars)}});
}

// -1 in "r" stands for no room, and OnExtensionResponse reads a negative id the same way.
void SmartFox::SendExtension(const std::string& cmd, const Hashtable& params, const RoomPtr& room, bool) {
  Send(Msg::Extension, Hashtable{{"c", cmd}, {"p", params}, {"r", room ? room->id : -1}});
}

void SmartFox::SendPublicMessage(const std::string& message, const Hashtable& params, const RoomPtr& room) {
  if (room != nullptr) Send(Msg::PublicMessage, Hashtable{{"r", room->id}, {"m", message}, {"p", params}});
}

void SmartFox::SendPrivateMessage(const std::string& message, int recipientId, const Hashtable& params) {
  Send(Msg::PrivateMessage, Hashtable{{"u", recipientId}, {"m", message}, {"p", params}});
}

void SmartFox::InitBuddyList() { Send(Msg::InitBuddyList, {}); }

void SmartFox::AddBuddy(const std::string& name) { Send(Msg::AddBuddy, Hashtable{{"n", name}}); }

void SmartFox::RemoveBuddy(const std::string& name) { Send(Msg::RemoveBuddy, Hashtable{{"n", name}}); }

void SmartFox::ChangeRoomPassword(const RoomPtr& room, const std::string& password) {
  if (room != nullptr) Send(Msg::ChangeRoomPassword, Hashtable{{"r", room->id}, {"pw", password}});
}

// Builds the parameters and sends nothing. Each condition becomes an array of property, operator
// and value, in the order of `where`.
Hashtable SmartFox::QuickJoinOrCreateParams(const MatchExpression& where, const std::vector<std::string>& groups,
                                             const RoomSettings& settings, const RoomPtr& roomToLeave) {
  engine::ValueArray conditions;
  for (const MatchCondition& c : where) conditions.emplace_back(engine::ValueArray{c.property, c.op, c.value});
  return Hashtable{{"x", conditions},
                   {"gl", engine::StringArray(groups.begin(), groups.end())},
                   {"s", settings.ToObject()},
                   {"lv", roomToLeave ? roomToLeave->id : -1}};
}

// Keeps one User object per id: a new user is registered, a known one is updated in place, so the
// rooms and events that share the pointer see the change. A known user keeps its name and isItMe,
// has its variables replaced as a whole and its player ids merged: with player 2 in room 1 on
// record, a form for room 3 with player 4 leaves both entries. Answers null for a malformed form,
// with nothing changed.
UserPtr SmartFox::KnownUser(const Value& form, int roomId) {
  UserPtr parsed = User::FromArray(form, roomId);
  if (parsed == nullptr) return nullptr;
  auto it = users_.find(parsed->id);
  if (it == users_.end()) {
    parsed->isItMe = me_ != nullptr && parsed->id == me_->id;
    users_[parsed->id] = parsed;
    return parsed;
  }
  UserPtr& known = it->second;
  for (const auto& [room, playerId] : parsed->playerIds) known->playerIds[room] = playerId;
  known->variables = std::move(parsed->variables);
  return known;
}

void SmartFox::Handle(const Frame& frame) {
  if (debug_) engine::Log::Info("[SFS] received " + std::to_string(frame.code));
  // Msg has a fixed underlying type, so a code without an enumerator is still a valid value and
  // simply finds no handler.
  ProcessFrame(Msg(frame.code), frame.body);
}

// Each server message's handler; false when the message is malformed.
void SmartFox::ProcessFrame(Msg code, const Hashtable& body) {
  // Built once, on the first message. A code needs an entry here as well as a handler, or its
  // messages are logged and dropped. Handlers that serve several codes tell them apart by the Msg
  // argument.
  static const std::map<Msg, bool (SmartFox::*)(Msg, const Hashtable&)> kHandlers = {
      {Msg::LoginOk, &SmartFox::OnLoginOk},
      {Msg::LoginError, &SmartFox::OnRefusal},
      {Msg::RoomJoinError, &SmartFox::OnRefusal},
      {Msg::RoomCreationError, &SmartFox::OnRefusal},
      {Msg::RoomJoin, &SmartFox::OnRoomJoin},
      {Msg::RoomAdd, &SmartFox::OnRoomAdd},
      {Msg::RoomRemove, &SmartFox::OnRoomRemove},
      {Msg::UserCountChange, &SmartFox::OnUserCountChange},
      {Msg::UserEnterRoom, &SmartFox::OnUserEnterRoom},
      {Msg::UserExitRoom, &SmartFox::OnUserExitRoom},
      {Msg::RoomVariablesUpdate, &SmartFox::OnRoomVariablesUpdate},
      {Msg::UserVariablesUpdate, &SmartFox::OnUserVariablesUpdate},
      {Msg::PasswordStateChange, &SmartFox::OnPasswordStateChange},
      {Msg::ExtensionResponse, &SmartFox::OnExtensionResponse},
      {Msg::PublicMessageEvent, &SmartFox::OnMessage},
      {Msg::PrivateMessageEvent, &SmartFox::OnMessage},
      {Msg::BuddyListInit, &SmartFox::OnBuddyListInit},
      {Msg::BuddyAdd, &SmartFox::OnBuddyAdd},
      {Msg::Pong, &SmartFox::OnPong},
      {Msg::BuddyOnlineState, &SmartFox::OnBuddyOnlineState},
      {Msg::BuddyRemove, &SmartFox::OnBuddyRemove},
      {Msg::BuddyError, &SmartFox::OnBuddyError},
      {Msg::BuddyMessage, &SmartFox::OnBuddyMessage}};
  const auto handler = kHandlers.find(code);
  if (handler == kHandlers.end()) {
    engine::Log::Error("SmartFox: unknown message " + std::to_string(int(code)) + " dropped");
    return;
  }
  if (!(this->*handler->second)(code, body))
    engine::Log::Error("SmartFox: malformed message " + std::to_string(int(code)) + " dropped");
}

// Null covers both a missing "r" and a room that is not listed. Some handlers pass over such a
// message quietly by answering true, others answer false and have it logged as malformed.
RoomPtr SmartFox::FrameRoom(const Hashtable& body) {
  const auto roomId = GetInt(body, "r");
  return roomId ? GetRoomById(*roomId) : nullptr;
}

bool SmartFox::OnLoginOk(Msg, const Hashtable& body) {
  auto zone = GetText(body, "zn");
  const auto* list = GetArray(body, "rl");
  UserPtr me = User::FromArray(body.Get(Value("u")), -1);
  // All three parts are checked before anything is stored, so a malformed login leaves the session
  // as it was.
  if (!zone || list == nullptr || me == nullptr) return false;
  me->isItMe = true;
  me_ = me;
  // me_ and users_ share one object, so an update made through users_ shows in me_ too.
  users_[me->id] = me;
  zone_ = *zone;
  rooms_.clear();
  for (const Value& form : *list) {
    // A malformed room is skipped on its own and does not void the login.
    if (RoomPtr r = Room::FromArray(form)) rooms_.push_back(r);
  }
  Queue(MakeEvent(SFSEvent::LOGIN, Hashtable{{"zone", zone_}}, {}, nullptr, me));
  return true;
}

// A refused login, join or room creation.
bool SmartFox::OnRefusal(Msg code, const Hashtable& body) {
  const char* type = code == Msg::LoginError       ? SFSEvent::LOGIN_ERROR
                     : code == Msg::RoomJoinError ? SFSEvent::ROOM_JOIN_ERROR
                                                  : SFSEvent::ROOM_CREATION_ERROR;
  // A missing code becomes 0 and a missing text an empty one, so a refusal without details still
  // reaches the listeners.
  Queue(MakeEvent(type, Hashtable{{"errorCode", Value::Short(int16_t(GetInt(body, "ec").value_or(0)))},
                              {"errorMessage", GetText(body, "em").value_or("")}}));
  return true;
}

bool SmartFox::OnRoomJoin(Msg, const Hashtable& body) {
  RoomPtr room = Room::FromArray(body.Get(Value("r")));
  const auto* list = GetArray(body, "ul");
  if (room == nullptr || list == nullptr) return false;
  // A malformed user comes back as null, which AddUser ignores, and the others still enter.
  // Passing room->id files each player id under this room.
  for (const Value& form : *list) room->AddUser(KnownUser(form, room->id));
  room->isJoined = true;
  bool listed = false;
  // The new object takes the place of the listed one. A pointer kept from before the join refers
  // to the replaced object, which no longer follows updates; OnRoomAdd replaces rooms in the same
  // way.
  for (RoomPtr& r : rooms_) {
    if (r->id == room->id) r = room, listed = true;
  }
  if (!listed) rooms_.push_back(room);
  // Rooms joined before stay joined until their own exit event.
  lastJoined_ = room;
  Queue(MakeEvent(SFSEvent::ROOM_JOIN, {}, {}, room));
  return true;
}

bool SmartFox::OnRoomAdd(Msg, const Hashtable& body) {
  RoomPtr room = Room::FromArray(body.Get(Value("r")));
  if (room == nullptr) return false;
  std::erase_if(rooms_, [&](const RoomPtr& r) { return r->id == room->id; });
  rooms_.push_back(room);
  Queue(MakeEvent(SFSEvent::ROOM_ADD, {}, {}, room));
  return true;
}

bool SmartFox::OnRoomRemove(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  // A room that is not listed leaves nothing to remove, so the message counts as handled and
  // raises no event.
  if (room == nullptr) return true;
  std::erase(rooms_, room);
  if (lastJoined_ == room) lastJoined_ = nullptr;
  Queue(MakeEvent(SFSEvent::ROOM_REMOVE, {}, {}, room));
  return true;
}

bool SmartFox::OnUserCountChange(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  const auto count = GetInt(body, "uc");
  if (room == nullptr || !count) return true;
  room->userCount = *count;
  Queue(MakeEvent(SFSEvent::USER_COUNT_CHANGE, Hashtable{{"uCount", *count}}, {}, room));
  return true;
}

bool SmartFox::OnUserEnterRoom(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  // An unknown room leaves `user` null as well, so the one test below covers both cases.
  UserPtr user = room ? KnownUser(body.Get(Value("u")), room->id) : nullptr;
  if (user == nullptr) return false;
  room->AddUser(user);
  Queue(MakeEvent(SFSEvent::USER_ENTER_ROOM, {}, {}, room, user));
  return true;
}

bool SmartFox::OnUserExitRoom(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  const auto userId = GetInt(body, "u");
  if (room == nullptr || !userId) return false;
  auto it = users_.find(*userId);
  if (it == users_.end()) return true;
  UserPtr user = it->second;
  // Only queued here: when the listeners run, the user is already gone from the room's list, and
  // the event itself still holds the user.
  Queue(MakeEvent(SFSEvent::USER_EXIT_ROOM, {}, {}, room, user));
  room->RemoveUser(user->id);
  // The client's own exit ends its membership of this room only. The room stays in rooms_, and the
  // user stays in users_.
  if (user->isItMe) {
    room->isJoined = false;
    if (lastJoined_ == room) lastJoined_ = nullptr;
  }
  return true;
}

bool SmartFox::OnRoomVariablesUpdate(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  auto vars = VariablesFromArray(body.Get(Value("v")));
  if (room == nullptr || !vars) return false;
  // The writer, when the server names one it shares the room with.
  UserPtr writer;
  if (const auto id = GetInt(body, "u")) {
    auto it = users_.find(*id);
    if (it != users_.end()) writer = it->second;
  }
  Event e = MakeEvent(SFSEvent::ROOM_VARIABLES_UPDATE, {}, {}, room, writer);
  // The event carries the names, and listeners read the new values from the room. A removed
  // variable is named too, but GetVariable no longer finds it.
  e.changedVars = MergeVariables(room->variables, *vars);
  e.params.Set("changedVars", engine::StringArray(e.changedVars));
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnUserVariablesUpdate(Msg, const Hashtable& body) {
  const auto userId = GetInt(body, "u");
  auto vars = VariablesFromArray(body.Get(Value("v")));
  // end() stands for a missing id and for an unknown user alike, so it has to be tested before
  // `it` is followed.
  auto it = userId ? users_.find(*userId) : users_.end();
  if (it == users_.end() || !vars) return true;
  Event e = MakeEvent(SFSEvent::USER_VARIABLES_UPDATE, {}, {}, nullptr, it->second);
  e.changedVars = MergeVariables(it->second->variables, *vars);
  e.params.Set("changedVars", engine::StringArray(e.changedVars));
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnPasswordStateChange(Msg, const Hashtable& body) {
  RoomPtr room = FrameRoom(body);
  if (room == nullptr) return true;
  room->isPasswordProtected = GetBool(body, "pp");
  Queue(MakeEvent(SFSEvent::ROOM_PASSWORD_STATE_CHANGE, {}, {}, room));
  return true;
}

bool SmartFox::OnExtensionResponse(Msg, const Hashtable& body) {
  auto cmd = GetText(body, "c");
  const Hashtable* params = GetObject(body, "p");
  if (!cmd || params == nullptr) return false;
  const auto roomId = GetInt(body, "r");
  Queue(MakeEvent(SFSEvent::EXTENSION_RESPONSE, Hashtable{{"cmd", *cmd}}, *params,
                  roomId && *roomId >= 0 ? GetRoomById(*roomId) : nullptr));
  return true;
}

// A public message names a sender the client knows; a private one carries its sender.
bool SmartFox::OnMessage(Msg code, const Hashtable& body) {
  auto message = GetText(body, "m");
  const Hashtable* params = GetObject(body, "p");
  // The message carries the sender's whole form, so a user not met before can be registered here.
  // With -1 as the room, the player id in the form is dropped.
  UserPtr sender = code == Msg::PrivateMessageEvent ? KnownUser(body.Get(Value("u")), -1) : nullptr;
  if (code == Msg::PublicMessageEvent) {
    auto id = GetInt(body, "u");
    auto it = id ? users_.find(*id) : users_.end();
    if (it != users_.end()) sender = it->second;
  }
  if (!message || params == nullptr || sender == nullptr) return false;
  Queue(MakeEvent(code == Msg::PublicMessageEvent ? SFSEvent::PUBLIC_MESSAGE : SFSEvent::PRIVATE_MESSAGE,
                  Hashtable{{"message", *message}}, *params, FrameRoom(body), sender));
  return true;
}

bool SmartFox::OnBuddyListInit(Msg, const Hashtable& body) {
  const auto* list = GetArray(body, "bl");
  if (list == nullptr) return false;
  // The new list replaces the old one as a whole; entries that are not a name and a bool are left
  // out.
  std::vector<Buddy> buddies;
  for (const Value& v : *list) {
    if (auto b = ReadBuddy(v)) buddies.push_back(*b);
  }
  buddies_ = std::move(buddies);
  buddyListInited_ = true;
  Queue(MakeEvent(SFSBuddyEvent::BUDDY_LIST_INIT));
  return true;
}

bool SmartFox::OnBuddyAdd(Msg, const Hashtable& body) {
  auto b = ReadBuddy(body.Get(Value("b")));
  if (!b) return false;
  // A buddy already listed stays as it is, online state included, but the event is raised all the
  // same and carries the state from the message.
  if (!ContainsBuddy(b->name)) buddies_.push_back(*b);
  Event e = MakeEvent(SFSBuddyEvent::BUDDY_ADD);
  e.buddy = std::make_shared<Buddy>(*b);
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnBuddyOnlineState(Msg, const Hashtable& body) {
  auto b = ReadBuddy(body.Get(Value("b")));
  if (!b) return false;
  auto known = std::find_if(buddies_.begin(), buddies_.end(), [&](const Buddy& x) { return x.name == b->name; });
  // Only a buddy of the list changes state.
  if (known == buddies_.end()) return true;
  known->isOnline = b->isOnline;
  Event e = MakeEvent(SFSBuddyEvent::BUDDY_ONLINE_STATE_UPDATE);
  // The event gets its own copy, so later changes to buddies_ do not alter what the listeners see.
  e.buddy = std::make_shared<Buddy>(*known);
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnBuddyRemove(Msg, const Hashtable& body) {
  auto name = GetText(body, "n");
  if (!name) return false;
  auto known = std::find_if(buddies_.begin(), buddies_.end(), [&](const Buddy& x) { return x.name == *name; });
  if (known == buddies_.end()) return true;
  Event e = MakeEvent(SFSBuddyEvent::BUDDY_REMOVE);
  // Has to be copied before the erase, which invalidates `known`.
  e.buddy = std::make_shared<Buddy>(*known);
  buddies_.erase(known);
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnBuddyError(Msg, const Hashtable& body) {
  Queue(MakeEvent(SFSBuddyEvent::BUDDY_ERROR, Hashtable{{"errorCode", Value::Short(int16_t(GetInt(body, "ec").value_or(0)))},
                                                        {"errorMessage", GetText(body, "em").value_or("")}}));
  return true;
}

// A message from a buddy names the buddy, not a user the client may know.
bool SmartFox::OnBuddyMessage(Msg, const Hashtable& body) {
  auto name = GetText(body, "b");
  auto message = GetText(body, "m");
  const Hashtable* params = GetObject(body, "p");
  if (!name || name->empty() || !message || params == nullptr) return false;
  auto known = std::find_if(buddies_.begin(), buddies_.end(), [&](const Buddy& x) { return x.name == *name; });
  Event e = MakeEvent(SFSBuddyEvent::BUDDY_MESSAGE, Hashtable{{"message", *message}}, *params);
  // A sender missing from the list is passed on as an offline buddy of that name, and buddies_ is
  // not extended.
  e.buddy = std::make_shared<Buddy>(known != buddies_.end() ? *known : Buddy{*name, false});
  Queue(std::move(e));
  return true;
}

bool SmartFox::OnPong(Msg, const Hashtable& body) {
  const int64_t* sent = body.Get(Value("t")).TryGet<int64_t>();
  if (sent == nullptr) return false;
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  // The lag is the full round trip in whole milliseconds: sent at 5000000 and back at 5042700
  // microseconds gives 42. A negative difference counts as 0.
  Queue(MakeEvent(SFSEvent::PING_PONG, Hashtable{{"lagValue", int32_t(std::max<int64_t>(0, now - *sent) / 1000)}}));
  return true;
}

}  // namespace sdk::smartfox
