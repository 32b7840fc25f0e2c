/*
 * Runs a SmartFox-protocol server on the loopback address, with one thread that works on sessions,
 * users and rooms without a lock. Each pass of the thread's loop polls the sockets, cuts received
 * bytes into frames, handles them as requests, and sends what the handlers queued in the session
 * buffers. A handler checks its request, changes the shared maps, then queues events for one user,
 * a room's members or a whole zone. Before login a session gets answers to pings and login
 * attempts only. Other threads reach the loop through a stop flag, a locked queue of raw bytes and
 * a wake pipe.
 */
#include "servers/smartfox/SmartFoxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "sdk/smartfox/Entities.h"
#include "sdk/smartfox/SmartFox.h"
#include "sdk/smartfox/Wire.h"

namespace servers::smartfox {

using engine::Hashtable;
using engine::Value;
using namespace sdk::smartfox;

namespace {

// Also bounds the poll set in Run: 256 sessions plus the listening socket and the wake pipe make
// at most 258 entries.
constexpr size_t kMaxSessions = 256;
// 8,388,608 bytes of unsent output; a peer that reads too slowly and leaves more than this waiting
// is closed by Run.
constexpr size_t kMaxOutgoing = 8u << 20;
// Counted in bytes, not letters, and applied to passwords as well as to zone, user, buddy and room
// names.
constexpr size_t kMaxNameLength = 64;
constexpr int kMaxRoomUsers = 256;
constexpr size_t kMaxBuddies = 256;
constexpr size_t kChatHistory = 100;  // public messages a chat room keeps for joiners
constexpr size_t kMaxChatLine = 8192;  // encoded bytes of a message's data that a room keeps

// Error codes of join and creation failures.
constexpr int kErrRoomMissing = 19, kErrRoomFull = 20, kErrWrongPassword = 21, kErrNameTaken = 12,
              kErrBadSettings = 13, kErrRoomClosed = 23, kErrLogin = 2, kErrAlreadyLoggedIn = 6;

// Wall-clock time, meant for clients. It can jump when the system clock is set, so the login
// deadline is measured with steady_clock instead.
int64_t ServerTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One connection. Handlers append to `out` and set `closing`; Run does the sending and the
// closing, so a Session stays in place while the frames of a pass are handled.
struct Session {
  int fd = -1;
  FrameReader reader;
  std::vector<uint8_t> out;
  // Key into Impl::users, or -1 while nobody is logged in. It must go back to -1 when the user is
  // erased, which Logout does.
  int userId = -1;
  bool closing = false;
  // In network byte order, as accept4 gave it; it is only compared for equality, so it is not
  // converted.
  uint32_t address = 0;
  std::chrono::steady_clock::time_point waitingSince;  // for a login, while there is none
};

// Room variable names of the peer's byte keys ("\n" + hex of 255 - key).
bool IsCreationOnly(const std::string& name) {
  // By the rule above, "\n0" is key 255 and "\nA" is key 245, since 255 - 245 = 10. Names without
  // the newline are ordinary text keys.
  static const std::set<std::string> kNames = {"\n0", "\n5", "\n6", "\n8", "\n9", "\nA", "m", "_m",
                                               "mcfg", "r", "spectator", "epc", "!g"};
  return kNames.contains(name);
}
// Keys 252 and 251. MayWrite refuses them to everyone, the master and the creator included.
bool IsServiceOnly(const std::string& name) { return name == "\n3" || name == "\n4"; }
bool IsMasterOnly(const std::string& name) {
  static const std::set<std::string> kNames = {"\n7", "state", "wave", "nextwave", "time", "!t", "!et"};
  return kNames.contains(name);
}

// A logged-in user. The entry lives in Impl::users from Login to Logout, and references to it end
// with Logout.
struct ServerUser {
  int id = 0;
  std::string name;
  std::string zone;
  VariableList vars;
  // Mirrors ServerRoom::users and ServerRoom::playerIds. JoinRoom and Leave change all three
  // together; if they drift apart, the rooms.at and users.at lookups elsewhere throw.
  std::set<int> rooms;
  // Not owned. It stays valid while the user exists because sessions are held by unique_ptr, so
  // growth of the session list does not move them, and CloseSession logs the user out before the
  // Session is destroyed.
  Session* session = nullptr;
  bool buddyListOn = false;  // asked for its buddy list: told of buddies' logins
};

// One public message of a chat room, as a joiner's "plog" entry.
struct ChatLine {
  int userId = 0;
  std::string userName;
  Hashtable data;
  int id = 0;
};

// An rpc kept for users who join later. `cache` is 4 or 5 here: Leave drops entries with 4 when
// their sender goes, while those with 5 can outlast the sender.
struct StoredEvent {
  int sender = 0;
  int cache = 0;
  // Empty if the sender gave none; such an entry cannot be picked by a removal request, which
  // needs an equal index.
  std::optional<int32_t> index;
  Hashtable rpc;
};

// A room and its members. An empty game room is erased by Leave; other rooms stay until Stop.
struct ServerRoom {
  int id = 0;
  std::string zone;
  RoomSettings settings;
  std::vector<int> users;        // in join order
  std::map<int, int> playerIds;  // user id to player id
  std::vector<StoredEvent> stored;
  bool closed = false;  // joins refused ("opn")
  int creator = 0;      // the user who created it
  std::deque<ChatLine> history;  // chat rooms only, oldest first
  int lastMessageId = 0;

  // What clients see as password protected. A closed room counts too, even without a password, so
  // changes are announced only when this combined result flips.
  bool Locked() const { return closed || !settings.password.empty(); }
  // Gates the room-bound extension commands and the replay of stored events on joining.
  bool HasExtension() const { return settings.extension.id == "sfspun"; }
  bool IsChat() const { return HasExtension() && settings.extension.className == "my.test.MyChat"; }
  // The master is the member with the lowest player id: with user 7 as player 2 and user 9 as
  // player 1 it is user 9. Nothing stores the result, so it shifts by itself when members come and
  // go, and a newcomer who fills a freed lowest number becomes master. Gives -1 for an empty room.
  int MasterUser() const {
    int best = -1, bestPlayer = 0;
    for (const auto& [user, player] : playerIds) {
      if (best < 0 || player < bestPlayer) best = user, bestPlayer = player;
    }
    return best;
  }
};

}  // namespace

// While the thread runs, the maps and sessions belong to it alone; other threads may touch only
// `stop`, `raw` under rawMutex, and the write end of the pipe. The std::map containers matter as
// well: handlers hold references to users and rooms while others are inserted, which a vector
// could invalidate.
struct SmartFoxServer::Impl {
  SmartFoxServer* owner = nullptr;
  int listenFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  std::thread thread;
  std::atomic<bool> stop{false};
  std::mutex rawMutex;
  std::vector<std::vector<uint8_t>> raw;

  std::vector<std::unique_ptr<Session>> sessions;
  std::map<int, ServerUser> users;
  std::map<int, ServerRoom> rooms;
  // Keyed by user name without the zone, so users of the same name in two zones share one list.
  // Names may belong to users who are offline or have never logged in.
  std::map<std::string, std::vector<std::string>> buddies;  // by user name, kept while the server runs
  // Ids only count up and are not reused, so an old id kept as a room's creator or an event's
  // sender cannot come to mean someone else, and -1 can stand for "none".
  int nextUserId = 1, nextRoomId = 1;

  void Run();
  void Accept();
  void ReadSession(Session& s);
  void CloseSession(Session& s);
  void SendTo(Session* s, Msg code, Hashtable body);
  void SendToUser(int userId, Msg code, const Hashtable& body);
  void SendToZone(const std::string& zone, Msg code, const Hashtable& body);
  void Handle(Session& s, const Frame& frame);

  ServerUser* UserOf(Session& s) {
    auto it = users.find(s.userId);
    return it != users.end() ? &it->second : nullptr;
  }
  // The pointer ends with the room, and Leave may erase a room. Callers that leave one room before
  // joining another look the target up again by id.
  ServerRoom* RoomById(int id) {
    auto it = rooms.find(id);
    return it != rooms.end() ? &it->second : nullptr;
  }
  // Names are compared exactly and are unique within a zone, because Create refuses a taken one;
  // the same name may exist in another zone.
  ServerRoom* RoomByName(const std::string& zone, const std::string& name) {
    for (auto& [id, r] : rooms) {
      if (r.zone == zone && r.settings.name == name) return &r;
    }
    return nullptr;
  }
  ServerUser* UserByName(const std::string& zone, const std::string& name) {
    for (auto& [id, u] : users) {
      if (u.zone == zone && u.name == name) return &u;
    }
    return nullptr;
  }

  Room RoomForm(const ServerRoom& r) const;
  engine::ValueArray UserForm(const ServerUser& u, int roomId) const;
  void Login(Session& s, const Hashtable& body);
  // Requests of a logged-in user, each bounded as it is read.
  void SetUserVariables(ServerUser& u, const Hashtable& body);
  void PublicMessage(ServerUser& u, ServerRoom& room, const Hashtable& body);
  void PrivateMessage(ServerUser& u, const Hashtable& body);
  void AddBuddy(ServerUser& u, const Hashtable& body);
  void RemoveBuddy(ServerUser& u, const Hashtable& body);
  void ChangeRoomPassword(ServerRoom& room, const Hashtable& body);
  void Join(ServerUser& u, const std::string& name, const std::string& password, int leave);
  void JoinRoom(ServerUser& u, ServerRoom& r);
  void Leave(ServerUser& u, ServerRoom& r);
  std::optional<int> Create(ServerUser& u, const Hashtable* settings, Msg errorMsg);
  void SetRoomVariables(ServerRoom& r, const VariableList& vars, int writer);
  bool MayWrite(const ServerUser& u, const ServerRoom& r, const VariableList& vars) const;
  void Extension(ServerUser& u, const Hashtable& body);
  void ExtensionResponse(int userId, const std::string& cmd, Hashtable params, int roomId);
  void Rpc(ServerUser& u, ServerRoom& r, const Hashtable& params);
  void JoinOrCreate(ServerUser& u, const Hashtable& params);
  void Logout(ServerUser& u);
  void TellBuddyWatchers(const ServerUser& u, bool online);
  void SendBuddyList(ServerUser& u);
  void PrivateByName(ServerUser& u, const Hashtable& params);
  void BuddyError(ServerUser& u, const std::string& message) {
    SendTo(u.session, Msg::BuddyError, Hashtable{{"ec", 0}, {"em", message}});
  }
  void Fail(Session& s, Msg code, int error, const std::string& message) {
    SendTo(&s, code, Hashtable{{"ec", error}, {"em", message}});
  }
};

// The back pointer lets the thread reach the login check, the login timeout and the limit per
// address, which are kept in the outer class.
SmartFoxServer::SmartFoxServer() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

SmartFoxServer::~SmartFoxServer() { Stop(); }

// Call only while stopped: assigning a new std::thread over one that is still joinable ends the
// program. Returns false if the socket, bind, listen or pipe fails.
bool SmartFoxServer::Start(uint16_t port) {
  Impl& m = *impl_;
  m.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m.listenFd < 0) return false;
  int one = 1;
  ::setsockopt(m.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // Binds to loopback, so only programs on the same machine can connect.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int pipeFds[2];
  // getsockname comes after bind because port 0 lets the system pick a free port, and the address
  // read back holds the real one for port_. The pipe is created last, so on a failure here the
  // listening socket is the only descriptor to close.
  if (::bind(m.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m.listenFd, 64) != 0 ||
      ::getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      ::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    engine::Log::Error("SmartFox server: cannot listen on 127.0.0.1:" + std::to_string(port));
    ::close(m.listenFd);
    m.listenFd = -1;
    return false;
  }
  m.wakeRead = pipeFds[0];
  m.wakeWrite = pipeFds[1];
  port_ = ntohs(addr.sin_port);
  m.stop = false;
  // Started after the descriptors, port and flag are set, as the thread reads them without a lock.
  m.thread = std::thread([&m] { m.Run(); });
  return true;
}

// Does nothing if the server is not running. Buddy lists and the id counters survive, so a later
// Start goes on with them.
void SmartFoxServer::Stop() {
  Impl& m = *impl_;
  if (!m.thread.joinable()) return;
  m.stop = true;
  const uint8_t b = 1;
  (void)!::write(m.wakeWrite, &b, 1);
  // The join has to come before the cleanup, since until then the thread may still be using the
  // sessions, maps and descriptors.
  m.thread.join();
  for (auto& s : m.sessions) ::close(s->fd);
  m.sessions.clear();
  m.users.clear();
  m.rooms.clear();
  ::close(m.listenFd);
  ::close(m.wakeRead);
  ::close(m.wakeWrite);
  m.listenFd = m.wakeRead = m.wakeWrite = -1;
}

// For calls from other threads: the bytes are only queued here, and Run appends them to each
// logged-in session. They go out as given, without framing, so the caller supplies whole frames.
void SmartFoxServer::SendRawToAll(std::span<const uint8_t> bytes) {
  Impl& m = *impl_;
  {
    std::lock_guard lock(m.rawMutex);
    m.raw.emplace_back(bytes.begin(), bytes.end());
  }
  // Written after the bytes are queued, so the thread finds them when it wakes. If the
  // non-blocking pipe is full the write fails harmlessly, because unread bytes in it already wake
  // the thread.
  const uint8_t b = 1;
  (void)!::write(m.wakeWrite, &b, 1);
}

// One pass goes in a fixed order: raw bytes, new connections, login deadlines, reading, sending,
// closing. Sessions are added only at the back and removed only at the end, which keeps session i
// matched to poll entry i + 2 throughout the pass.
void SmartFoxServer::Impl::Run() {
  while (!stop) {
    std::vector<pollfd> fds{{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    // POLLOUT is asked for only when output waits; a socket is nearly always writable, so asking
    // every time would make poll return at once and spin.
    for (auto& s : sessions) fds.push_back({s->fd, short(POLLIN | (s->out.empty() ? 0 : POLLOUT)), 0});
    // The 100 ms limit makes the loop come round without traffic, so login deadlines are checked
    // on a quiet server.
    if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
    if (fds[1].revents != 0) {
      uint8_t drain[64];
      // The pipe is emptied before the queue is taken. In the other order, bytes queued between
      // the two steps would lose their wake-up and wait for the next one.
      while (::read(wakeRead, drain, sizeof drain) > 0) {
      }
      std::vector<std::vector<uint8_t>> pending;
      {
        std::lock_guard lock(rawMutex);
        // Swapping keeps the lock short: senders wait only for an exchange of vectors, not for the
        // copying below.
        pending.swap(raw);
      }
      for (auto& bytes : pending) {
        for (auto& s : sessions) {
          // Sessions without a login are passed over, and they do not get the bytes later either.
          if (s->userId >= 0) s->out.insert(s->out.end(), bytes.begin(), bytes.end());
        }
      }
    }
    if (fds[0].revents & POLLIN) Accept();
    const auto now = std::chrono::steady_clock::now();
    // Applies before the first login and again after a logout. Failed logins do not restart the
    // clock, and neither do pings.
    for (auto& s : sessions) {
      if (s->userId < 0 && now - s->waitingSince > std::chrono::milliseconds(owner->loginTimeoutMs_)) {
        engine::Log::Warning("SmartFox server: a session did not log in in time and is closed");
        s->closing = true;
      }
    }
    const size_t count = sessions.size();
    // Accept may have added sessions that have no poll entry yet. With 3 polled sessions there are
    // 5 entries, so i stops at 2 and a fourth session is first read in the next pass.
    for (size_t i = 0; i < count && i + 2 < fds.size(); ++i) {
      Session& s = *sessions[i];
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) ReadSession(s);
    }
    for (auto& s : sessions) {
      size_t sent = 0;
      // A session marked for closing sends nothing more, so output still queued for it is dropped.
      while (!s->closing && sent < s->out.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE could end the whole process.
        const ssize_t n = ::send(s->fd, s->out.data() + sent, s->out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
          sent += size_t(n);
        } else {
          // A full socket buffer or an interrupt is no failure: the rest stays in `out`, and
          // POLLOUT resumes it in a later pass.
          if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) s->closing = true;
          break;
        }
      }
      s->out.erase(s->out.begin(), s->out.begin() + std::ptrdiff_t(sent));
      // Tested after sending, so a large burst that the peer takes at once does not count against
      // it.
      if (s->out.size() > kMaxOutgoing) s->closing = true;
    }
    // Closing logs users out, which queues events for other sessions. The list is therefore left
    // whole during this loop and shrunk afterwards; the queued events go out in the next pass.
    for (auto& s : sessions) {
      if (s->closing) CloseSession(*s);
    }
    std::erase_if(sessions, [](const std::unique_ptr<Session>& s) { return s->fd < 0; });
  }
}

// Takes waiting connections until accept4 fails, normally because none is left.
void SmartFoxServer::Impl::Accept() {
  for (;;) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // The connection is accepted and then closed rather than left waiting, since a pending one
    // would keep the listening socket readable and poll returning at once.
    if (sessions.size() >= kMaxSessions) {
      engine::Log::Warning("SmartFox server: session limit reached, connection refused");
      ::close(fd);
      continue;
    }
    const uint32_t address = peer.sin_addr.s_addr;
    const auto fromAddress = std::count_if(sessions.begin(), sessions.end(), [&](const std::unique_ptr<Session>& s) {
      return s->fd >= 0 && s->address == address;
    });
    // Counts open sessions before adding this one: with a limit of 2, the third connection from an
    // address is refused.
    if (fromAddress >= owner->maxPerAddress_) {
      engine::Log::Warning("SmartFox server: session limit of one address reached, connection refused");
      ::close(fd);
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto s = std::make_unique<Session>();
    s->fd = fd;
    s->address = address;
    s->waitingSince = std::chrono::steady_clock::now();
    sessions.push_back(std::move(s));
  }
}

// Reads until the socket has nothing more. One read may hold several frames or part of one; the
// reader keeps an incomplete tail for the next read, and frames are handled in the order they
// came.
void SmartFoxServer::Impl::ReadSession(Session& s) {
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      s.reader.Append(std::span<const uint8_t>(buffer, size_t(n)));
      while (auto frame = s.reader.Next()) {
        Handle(s, *frame);
        if (s.closing) return;
      }
      // Checked once Next has no more frames, so the good frames before the broken data are still
      // handled.
      if (s.reader.Broken()) {
        s.closing = true;
        return;
      }
      continue;
    }
    // Zero means the peer closed its side. After "try again" or an interrupt the session stays
    // open, and poll reports it again if data remains.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) s.closing = true;
    return;
  }
}

// Logout comes first because it needs the session's user. The fd of -1 then tells SendTo to skip
// this session and Run to remove it.
void SmartFoxServer::Impl::CloseSession(Session& s) {
  if (ServerUser* u = UserOf(s)) Logout(*u);
  ::close(s.fd);
  s.fd = -1;
  s.closing = false;
}

// Only queues; Run does the sending. A message that cannot be encoded is logged and dropped, and
// the session stays open.
void SmartFoxServer::Impl::SendTo(Session* s, Msg code, Hashtable body) {
  if (s == nullptr || s->fd < 0) return;
  auto bytes = EncodeFrame(Frame{uint16_t(code), std::move(body)});
  if (!bytes) {
    engine::Log::Error("SmartFox server: message " + std::to_string(int(code)) + " cannot be encoded");
    return;
  }
  s->out.insert(s->out.end(), bytes->begin(), bytes->end());
}

void SmartFoxServer::Impl::SendToUser(int userId, Msg code, const Hashtable& body) {
  auto it = users.find(userId);
  if (it != users.end()) SendTo(it->second.session, code, body);
}

// Reaches users in the zone whether or not they are in a room, so room lists stay current for
// those still choosing one.
void SmartFoxServer::Impl::SendToZone(const std::string& zone, Msg code, const Hashtable& body) {
  for (auto& [id, u] : users) {
    if (u.zone == zone) SendTo(u.session, code, body);
  }
}

// The form of a room that clients get. The password itself is left out; only the locked state is
// told.
Room SmartFoxServer::Impl::RoomForm(const ServerRoom& r) const {
  Room room;
  room.id = r.id;
  room.name = r.settings.name;
  room.groupId = r.settings.groupId;
  room.isGame = r.settings.isGame;
  room.isPasswordProtected = r.Locked();
  room.maxUsers = r.settings.maxUsers;
  room.maxSpectators = r.settings.maxSpectators;
  room.userCount = int(r.users.size());
  room.variables = r.settings.variables;
  return room;
}

// `roomId` selects the player id to include. Callers pass -1 outside a room, which matches no room
// and leaves the player ids empty.
engine::ValueArray SmartFoxServer::Impl::UserForm(const ServerUser& u, int roomId) const {
  User user;
  user.id = u.id;
  user.name = u.name;
  user.variables = u.vars;
  if (const auto it = rooms.find(roomId); it != rooms.end()) {
    if (auto p = it->second.playerIds.find(u.id); p != it->second.playerIds.end()) user.playerIds[roomId] = p->second;
  }
  return user.ToArray(roomId);
}

// Ping and login come first because they work without a user; after them `u` is valid. Room
// requests from someone who is not a member are dropped without an answer.
void SmartFoxServer::Impl::Handle(Session& s, const Frame& frame) {
  const Msg code = Msg(frame.code);
  const Hashtable& body = frame.body;
  if (code == Msg::Ping) {
    SendTo(&s, Msg::Pong, Hashtable{{"t", body.Get(Value("t"))}});
    return;
  }
  if (code == Msg::Login) return Login(s, body);
  ServerUser* u = UserOf(s);
  if (u == nullptr) {
    engine::Log::Warning("SmartFox server: request " + std::to_string(frame.code) + " before login ignored");
    return;
  }
  ServerRoom* room = nullptr;
  if (auto id = GetInt(body, "r")) room = RoomById(*id);
  const bool inRoom = room != nullptr && u->rooms.contains(room->id);
  switch (code) {
    case Msg::Logout:
      Logout(*u);
      s.userId = -1;
      // The connection stays open after a logout, so the login deadline starts anew; otherwise a
      // session older than the limit would be closed at once.
      s.waitingSince = std::chrono::steady_clock::now();
      return;
    case Msg::JoinRoom:
      return Join(*u, GetText(body, "n").value_or(""), GetText(body, "pw").value_or(""), GetInt(body, "lv").value_or(-1));
    case Msg::CreateRoom: {
      auto id = Create(*u, GetObject(body, "s"), Msg::RoomCreationError);
      // Goes past the password and capacity checks of Join. The creator set the password, and
      // Create guarantees room for at least one user.
      if (id && GetBool(body, "aj")) JoinRoom(*u, rooms.at(*id));
      return;
    }
    case Msg::LeaveRoom:
      if (inRoom) Leave(*u, *room);
      return;
    case Msg::SetRoomVariables: {
      auto vars = VariablesFromArray(body.Get(Value("v")));
      if (inRoom && vars && MayWrite(*u, *room, *vars)) SetRoomVariables(*room, *vars, u->id);
      return;
    }
    case Msg::SetUserVariables:
      return SetUserVariables(*u, body);
    case Msg::Extension: return Extension(*u, body);
    case Msg::PublicMessage:
      if (inRoom) PublicMessage(*u, *room, body);
      return;
    case Msg::PrivateMessage:
      return PrivateMessage(*u, body);
    case Msg::InitBuddyList:
      return SendBuddyList(*u);
    case Msg::AddBuddy:
      return AddBuddy(*u, body);
    case Msg::RemoveBuddy:
      return RemoveBuddy(*u, body);
    case Msg::ChangeRoomPassword:
      if (inRoom && room->settings.allowPasswordStateChange) ChangeRoomPassword(*room, body);
      return;
    default:
      engine::Log::Warning("SmartFox server: unknown request " + std::to_string(frame.code) + " ignored");
  }
}

void SmartFoxServer::Impl::SetUserVariables(ServerUser& u, const Hashtable& body) {
  auto vars = VariablesFromArray(body.Get(Value("v")));
  // An invalid list or more than 64 variables in one request is dropped whole, without a reply.
  if (!vars || vars->size() > 64) return;
  MergeVariables(u.vars, *vars);
  // The user and everyone sharing a room with the user.
  std::set<int> to{u.id};
  for (int id : u.rooms) to.insert(rooms.at(id).users.begin(), rooms.at(id).users.end());
  const Hashtable update{{"u", u.id}, {"v", VariablesToArray(*vars)}};
  for (int id : to) SendToUser(id, Msg::UserVariablesUpdate, update);
}

// Relays to all members, the sender included, and keeps the line for later joiners if the room is
// a chat.
void SmartFoxServer::Impl::PublicMessage(ServerUser& u, ServerRoom& room, const Hashtable& body) {
  const Hashtable msg{{"r", room.id},
                      {"u", u.id},
                      {"m", GetText(body, "m").value_or("")},
                      {"p", GetObject(body, "p") ? body.Get(Value("p")) : Value(Hashtable{})}};
  for (int id : room.users) SendToUser(id, Msg::PublicMessageEvent, msg);
  if (room.IsChat()) {
    // Every message takes an id; one too large to keep is relayed only.
    const Hashtable& data = *msg.Get(Value("p")).TryGet<Hashtable>();
    const int id = ++room.lastMessageId;
    const auto size = EncodeObject(data);
    if (size && size->size() <= kMaxChatLine) {
      room.history.push_back(ChatLine{u.id, u.name, data, id});
      // Keeps the newest 100: the 101st kept line pushes out the oldest.
      if (room.history.size() > kChatHistory) room.history.pop_front();
    }
  }
}

// Addressed by user id within the sender's zone. An unknown id or another zone is ignored
// silently.
void SmartFoxServer::Impl::PrivateMessage(ServerUser& u, const Hashtable& body) {
  auto to = users.find(GetInt(body, "u").value_or(-1));
  if (to == users.end() || to->second.zone != u.zone) return;
  const Hashtable msg{{"u", UserForm(u, -1)},
                      {"m", GetText(body, "m").value_or("")},
                      {"p", GetObject(body, "p") ? body.Get(Value("p")) : Value(Hashtable{})}};
  SendTo(to->second.session, Msg::PrivateMessageEvent, msg);
  // The sender gets a copy as confirmation, except when writing to themselves, as the line above
  // has already delivered it.
  if (to->first != u.id) SendTo(u.session, Msg::PrivateMessageEvent, msg);
}

// Adding a listed name again is no error: the list stays as it is and the reply is sent once more.
// The size limit is therefore tested only for new names.
void SmartFoxServer::Impl::AddBuddy(ServerUser& u, const Hashtable& body) {
  auto name = GetText(body, "n");
  if (!name || name->empty() || name->size() > kMaxNameLength) return BuddyError(u, "Invalid buddy name");
  if (*name == u.name) return BuddyError(u, "Cannot add yourself as a buddy");
  auto& mine = buddies[u.name];
  if (std::find(mine.begin(), mine.end(), *name) == mine.end()) {
    if (mine.size() >= kMaxBuddies) return BuddyError(u, "Buddy list is full");
    mine.push_back(*name);
  }
  SendTo(u.session, Msg::BuddyAdd, Hashtable{{"b", engine::ValueArray{*name, UserByName(u.zone, *name) != nullptr}}});
}

void SmartFoxServer::Impl::RemoveBuddy(ServerUser& u, const Hashtable& body) {
  auto name = GetText(body, "n");
  auto& mine = buddies[u.name];
  // A missing name takes the same path as one that is not listed, so `*name` is used only when
  // there is one.
  auto it = name ? std::find(mine.begin(), mine.end(), *name) : mine.end();
  if (it == mine.end()) return BuddyError(u, "Not a buddy");
  mine.erase(it);
  SendTo(u.session, Msg::BuddyRemove, Hashtable{{"n", *name}});
}

// An empty or missing password removes the protection; one over the length limit is ignored.
void SmartFoxServer::Impl::ChangeRoomPassword(ServerRoom& room, const Hashtable& body) {
  const std::string pw = GetText(body, "pw").value_or("");
  if (pw.size() > kMaxNameLength) return;
  const bool was = room.Locked();
  room.settings.password = pw;
  // Changing one password to another announces nothing, and neither does any change in a closed
  // room, since Locked() gives the same result before and after.
  if (was != room.Locked()) {
    SendToZone(room.zone, Msg::PasswordStateChange, Hashtable{{"r", room.id}, {"pp", room.Locked()}});
  }
}

// A refused login leaves the session open, so the client may try again until its deadline.
void SmartFoxServer::Impl::Login(Session& s, const Hashtable& body) {
  if (s.userId >= 0) return Fail(s, Msg::LoginError, kErrAlreadyLoggedIn, "Already logged in");
  const std::string zone = GetText(body, "zn").value_or("");
  const std::string name = GetText(body, "un").value_or("");
  const Hashtable* params = GetObject(body, "p");
  if (zone.empty() || zone.size() > kMaxNameLength || name.empty() || name.size() > kMaxNameLength) {
    return Fail(s, Msg::LoginError, kErrLogin, "Bad zone or user name");
  }
  // An empty string from the check accepts the login; any other text is sent to the client as the
  // reason. The check runs on the server thread, so a slow one holds up every session.
  if (owner->loginCheck_) {
    const std::string error = owner->loginCheck_(zone, name, params ? *params : Hashtable{});
    if (!error.empty()) return Fail(s, Msg::LoginError, kErrLogin, error);
  }
  if (UserByName(zone, name) != nullptr) return Fail(s, Msg::LoginError, kErrAlreadyLoggedIn, "User already logged in");
  // Created only after all checks pass, so a refusal leaves no half-made user behind. Session and
  // user are linked in both directions before anything is sent.
  ServerUser& u = users[nextUserId];
  u.id = nextUserId++;
  u.name = name;
  u.zone = zone;
  u.session = &s;
  s.userId = u.id;
  engine::ValueArray list;
  for (const auto& [id, r] : rooms) {
    if (r.zone == zone) list.emplace_back(RoomForm(r).ToArray());
  }
  SendTo(&s, Msg::LoginOk, Hashtable{{"zn", zone}, {"u", UserForm(u, -1)}, {"rl", list}});
  TellBuddyWatchers(u, true);
}

// Everyone in the zone who listed `u` as a buddy, and asked for the list, hears of its login or logout.
void SmartFoxServer::Impl::TellBuddyWatchers(const ServerUser& u, bool online) {
  const Hashtable update{{"b", engine::ValueArray{u.name, online}}};
  for (auto& [id, other] : users) {
    if (id == u.id || other.zone != u.zone || !other.buddyListOn) continue;
    const auto it = buddies.find(other.name);
    if (it != buddies.end() && std::find(it->second.begin(), it->second.end(), u.name) != it->second.end())
      SendTo(other.session, Msg::BuddyOnlineState, update);
  }
}

// Also switches on later online notices, so a user who only added buddies and never asked for the
// list gets none.
void SmartFoxServer::Impl::SendBuddyList(ServerUser& u) {
  u.buddyListOn = true;
  engine::ValueArray list;
  for (const std::string& n : buddies[u.name]) list.emplace_back(engine::ValueArray{n, UserByName(u.zone, n) != nullptr});
  SendTo(u.session, Msg::BuddyListInit, Hashtable{{"bl", list}});
}

// The zone's "priv": a private message to the user of that name, from the requester.
void SmartFoxServer::Impl::PrivateByName(ServerUser& u, const Hashtable& params) {
  const auto name = GetText(params, "l");
  const auto text = GetText(params, "m");
  const Hashtable* data = GetObject(params, "d");
  // "d" may be missing or null, but any other value that is not a table makes the request
  // malformed.
  if (!name || !text || (data == nullptr && !params.Get(Value("d")).IsNull())) {
    engine::Log::Warning("SmartFox server: malformed \"priv\" from " + u.name + " dropped");
    return;
  }
  ServerUser* to = UserByName(u.zone, *name);
  if (to == nullptr) return;  // offline: nothing is kept
  // Unlike PrivateMessage, sends no copy to the sender.
  SendTo(to->session, Msg::PrivateMessageEvent,
         Hashtable{{"u", UserForm(u, -1)}, {"m", *text}, {"p", data ? *data : Hashtable{}}});
}

// Also used when a connection closes. `u` is destroyed by the last line, so callers must not use
// it afterwards.
void SmartFoxServer::Impl::Logout(ServerUser& u) {
  // Copied because Leave erases from u.rooms, which would break a loop over the set itself.
  std::vector<int> joined(u.rooms.begin(), u.rooms.end());
  for (int id : joined) Leave(u, rooms.at(id));
  // Has to run before the erase, because it still reads the user's name and zone.
  TellBuddyWatchers(u, false);
  if (u.session != nullptr) u.session->userId = -1;
  users.erase(u.id);
}

// Every check comes before the old room is left, so a refused join keeps the user where they were.
void SmartFoxServer::Impl::Join(ServerUser& u, const std::string& name, const std::string& password, int leave) {
  ServerRoom* r = RoomByName(u.zone, name);
  if (r == nullptr) return Fail(*u.session, Msg::RoomJoinError, kErrRoomMissing, "Room not found: " + name);
  if (u.rooms.contains(r->id)) return Fail(*u.session, Msg::RoomJoinError, 22, "Already joined");
  if (!r->settings.password.empty() && r->settings.password != password) {
    return Fail(*u.session, Msg::RoomJoinError, kErrWrongPassword, "Wrong password");
  }
  if (r->closed) return Fail(*u.session, Msg::RoomJoinError, kErrRoomClosed, "Room closed");
  if (int(r->users.size()) >= r->settings.maxUsers) return Fail(*u.session, Msg::RoomJoinError, kErrRoomFull, "Room full");
  const int id = r->id;
  if (ServerRoom* old = RoomById(leave); old != nullptr && u.rooms.contains(leave)) Leave(u, *old);
  if (ServerRoom* again = RoomById(id)) JoinRoom(u, *again);
}

// Does no checks; callers make sure that the user is not already in the room and may enter.
void SmartFoxServer::Impl::JoinRoom(ServerUser& u, ServerRoom& r) {
  // Takes the lowest free number: with 1, 2 and 4 taken, the newcomer becomes player 3.
  int player = 1;
  std::set<int> taken;
  for (const auto& [user, p] : r.playerIds) taken.insert(p);
  while (taken.contains(player)) ++player;
  r.playerIds[u.id] = player;
  r.users.push_back(u.id);
  u.rooms.insert(r.id);
  engine::ValueArray list;
  for (int id : r.users) list.emplace_back(UserForm(users.at(id), r.id));
  // The joiner gets the room and its user list before the replayed chat lines and events, so the
  // client knows the room they belong to. The list already includes the joiner.
  SendTo(u.session, Msg::RoomJoin, Hashtable{{"r", RoomForm(r).ToArray()}, {"ul", list}});
  const Hashtable enter{{"r", r.id}, {"u", UserForm(u, r.id)}};
  for (int id : r.users) {
    if (id != u.id) SendToUser(id, Msg::UserEnterRoom, enter);
  }
  SendToZone(r.zone, Msg::UserCountChange, Hashtable{{"r", r.id}, {"uc", int(r.users.size())}});
  if (r.IsChat() && !r.history.empty()) {
    engine::ValueArray lines;
    for (const ChatLine& l : r.history) lines.emplace_back(engine::ValueArray{l.userId, l.userName, l.data, l.id});
    ExtensionResponse(u.id, "plog", Hashtable{{"o", lines}}, r.id);
  }
  if (r.HasExtension() && !r.stored.empty()) {
    engine::ValueArray events;
    for (const StoredEvent& e : r.stored) events.emplace_back(e.rpc);
    ExtensionResponse(u.id, "rpcs", Hashtable{{"a", events}}, r.id);
  }
}

// May destroy `r`, so callers must not use the room afterwards.
void SmartFoxServer::Impl::Leave(ServerUser& u, ServerRoom& r) {
  const Hashtable exit{{"r", r.id}, {"u", u.id}};
  // Sent before the user is removed, so the one who leaves is told as well.
  for (int id : r.users) SendToUser(id, Msg::UserExitRoom, exit);
  std::erase(r.users, u.id);
  r.playerIds.erase(u.id);
  u.rooms.erase(r.id);
  // Events stored for the room's lifetime of their sender go with the sender.
  std::erase_if(r.stored, [&](const StoredEvent& e) { return e.sender == u.id && e.cache == 4; });
  if (r.users.empty() && r.settings.isGame) {
    // Id and zone are copied first, because `r` is gone after the erase and the notice still needs
    // both.
    const int id = r.id;
    const std::string zone = r.zone;
    rooms.erase(id);
    SendToZone(zone, Msg::RoomRemove, Hashtable{{"r", id}});
  } else {
    SendToZone(r.zone, Msg::UserCountChange, Hashtable{{"r", r.id}, {"uc", int(r.users.size())}});
  }
}

// Creates the room without joining it and returns its id, or nothing after reporting the failure.
// `errorMsg` lets each caller report it in the form its client waits for: a creation error or a
// join error.
std::optional<int> SmartFoxServer::Impl::Create(ServerUser& u, const Hashtable* object, Msg errorMsg) {
  auto settings = object ? RoomSettings::FromObject(*object) : std::nullopt;
  if (!settings || settings->name.size() > kMaxNameLength || settings->maxUsers < 1 ||
      settings->maxUsers > kMaxRoomUsers || settings->maxVariables < 0 ||
      int(settings->variables.size()) > settings->maxVariables || settings->password.size() > kMaxNameLength) {
    Fail(*u.session, errorMsg, kErrBadSettings, "Invalid room settings");
    return std::nullopt;
  }
  if (RoomByName(u.zone, settings->name) != nullptr) {
    Fail(*u.session, errorMsg, kErrNameTaken, "Room name already taken: " + settings->name);
    return std::nullopt;
  }
  ServerRoom& r = rooms[nextRoomId];
  r.id = nextRoomId++;
  r.creator = u.id;
  r.zone = u.zone;
  r.settings = std::move(*settings);
  SendToZone(r.zone, Msg::RoomAdd, Hashtable{{"r", RoomForm(r).ToArray()}});
  return r.id;
}

// The writer rules of the game's room keys: creation-only keys from the
// room's creator, the master's keys from the master (the round clock "!t",
// "!et" also from whoever wins "!sqn" in the same write), the service's from
// nobody, the rest from any member.
bool SmartFoxServer::Impl::MayWrite(const ServerUser& u, const ServerRoom& r, const VariableList& vars) const {
  const bool withSequence = FindVariable(vars, "!sqn") != nullptr;
  for (const Variable& v : vars) {
    bool ok = true;
    if (IsServiceOnly(v.name)) {
      ok = false;
    } else if (IsCreationOnly(v.name)) {
      ok = u.id == r.creator;
    } else if (IsMasterOnly(v.name)) {
      ok = u.id == r.MasterUser() || (withSequence && (v.name == "!t" || v.name == "!et"));
    }
    if (!ok) {
      engine::Log::Warning("SmartFox server: user " + u.name + " may not write room variable \"" + v.name +
                           "\" of room " + r.settings.name + "; write refused");
      return false;
    }
  }
  return true;
}

void SmartFoxServer::Impl::SetRoomVariables(ServerRoom& r, const VariableList& vars, int writer) {
  // Merged into a copy, so a write that would exceed the limit leaves the room unchanged.
  VariableList merged = r.settings.variables;
  MergeVariables(merged, vars);
  // A room declared with a limit of 0 may still hold one variable.
  if (int(merged.size()) > std::max(r.settings.maxVariables, 1)) {
    engine::Log::Warning("SmartFox server: too many variables for room " + r.settings.name);
    return;
  }
  r.settings.variables = std::move(merged);
  // Goes to the zone, not just the members, and carries only the variables of this write, not the
  // full set.
  SendToZone(r.zone, Msg::RoomVariablesUpdate, Hashtable{{"r", r.id}, {"v", VariablesToArray(vars)}, {"u", writer}});
}

// Stamps the server time as "t" into every response, replacing a "t" already in `params`.
void SmartFoxServer::Impl::ExtensionResponse(int userId, const std::string& cmd, Hashtable params, int roomId) {
  params.Set("t", Value::Long(ServerTimeMs()));
  SendToUser(userId, Msg::ExtensionResponse, Hashtable{{"c", cmd}, {"p", std::move(params)}, {"r", roomId}});
}

// The commands up to "buds" concern the zone and need no room. Those after the room lookup require
// membership and a room with the extension, and are dropped silently otherwise.
void SmartFoxServer::Impl::Extension(ServerUser& u, const Hashtable& body) {
  const std::string cmd = GetText(body, "c").value_or("");
  const Hashtable* params = GetObject(body, "p");
  if (params == nullptr) return;
  if (cmd == "joc") return JoinOrCreate(u, *params);
  if (cmd == "priv") return PrivateByName(u, *params);
  if (cmd == "buds") {
    const auto* names = params->Get(Value("buds")).TryGet<engine::StringArray>();
    if (names == nullptr) return;
    auto& mine = buddies[u.name];
    // Merges into the existing list. Names that are invalid, already listed or over the limit are
    // skipped without an error, and the reply shows the list that results.
    for (const std::string& n : *names) {
      if (mine.size() < kMaxBuddies && !n.empty() && n.size() <= kMaxNameLength && n != u.name &&
          std::find(mine.begin(), mine.end(), n) == mine.end())
        mine.push_back(n);
    }
    return SendBuddyList(u);
  }
  ServerRoom* r = RoomById(GetInt(body, "r").value_or(-1));
  if (r == nullptr || !u.rooms.contains(r->id) || !r->HasExtension()) return;
  if (cmd == "rpc") return Rpc(u, *r, *params);
  if (cmd == "tck") {
    ExtensionResponse(u.id, "tck", Hashtable{{"lag", params->Get(Value("lag"))}}, r->id);
    return;
  }
  if (cmd == "opn") {
    const bool* open = params->Get(Value("o")).TryGet<bool>();
    if (open == nullptr) return;
    const bool was = r->Locked();
    // Kept apart from the password: reopening a room that has one leaves it locked, so no change
    // is announced.
    r->closed = !*open;
    if (was != r->Locked()) SendToZone(r->zone, Msg::PasswordStateChange, Hashtable{{"r", r->id}, {"pp", r->Locked()}});
    return;
  }
  // Compare and set: "p" is written only if every variable in "e" has the expected value. Requests
  // run one at a time on this thread, so when two clients expect the same old value and both
  // change it, only the first write goes through.
  if (cmd == "cas") {
    auto fresh = VariablesFromArray(params->Get(Value("p")));
    auto expected = VariablesFromArray(params->Get(Value("e")));
    if (!fresh || !expected) return;
    for (const Variable& e : *expected) {
      const Variable* now = FindVariable(r->settings.variables, e.name);
      // Expecting null matches a variable that does not exist. If "wave" is expected to be 3 but
      // holds 4, the request ends here.
      if (now == nullptr ? !e.value.IsNull() : !(now->value == e.value)) return;  // no match: no answer
    }
    if (MayWrite(u, *r, *fresh)) SetRoomVariables(*r, *fresh, u.id);
    return;
  }
  engine::Log::Warning("SmartFox server: unknown extension command \"" + cmd + "\" ignored");
}

// Relays an event and may store it for later joiners. `receivers` of 0 means all members but the
// sender, 1 all members, 2 only the master; higher values are dropped. `cache` decides what
// happens to the store first.
void SmartFoxServer::Impl::Rpc(ServerUser& u, ServerRoom& r, const Hashtable& params) {
  const uint8_t* code = params.Get(Value("e")).TryGet<uint8_t>();
  const auto* content = params.Get(Value("o")).TryGet<engine::ByteArray>();
  const uint8_t receivers = params.Get(Value("p")).GetOr(uint8_t(0));
  if (code == nullptr || content == nullptr || receivers > 2) return;
  Hashtable rpc{{"e", *code}, {"u", u.id}, {"o", *content}, {"p", receivers}};
  const uint8_t cache = params.Get(Value("c")).GetOr(uint8_t(0));
  const auto index = GetInt(params, "i");
  const bool isMaster = u.id == r.MasterUser();
  if (cache == 6) {
    // A request to the store only: relayed, it would reach clients as an
    // event without its content. Only the sender's own entries go (the
    // master's also those of users who left).
    int refused = 0;
    std::erase_if(r.stored, [&](const StoredEvent& e) {
      // Without an index nothing matches, so such a request removes nothing.
      if (!index || e.index != index) return false;
      if (e.sender == u.id || (isMaster && !r.playerIds.contains(e.sender))) return true;
      ++refused;
      return false;
    });
    if (refused > 0) {
      engine::Log::Warning("SmartFox server: user " + u.name + " may not remove " + std::to_string(refused) +
                           " stored events of room " + r.settings.name);
    }
    return;
  } else if (cache == 7 && isMaster) {
    // Clears the events left by users who are gone, then goes on to relay this one. From anyone
    // but the master the event is only relayed.
    std::erase_if(r.stored, [&](const StoredEvent& e) { return !r.playerIds.contains(e.sender); });
  } else if ((cache == 4 || cache == 5) && r.stored.size() < 4096) {
    r.stored.push_back(StoredEvent{u.id, cache, index, rpc});
  }
  if (receivers == 2) {
    ExtensionResponse(r.MasterUser(), "rpc", rpc, r.id);
    return;
  }
  for (int id : r.users) {
    if (id != u.id || receivers == 1) ExtensionResponse(id, "rpc", rpc, r.id);
  }
}

// Joins the first room that fits, or creates one from "s" if none does.
void SmartFoxServer::Impl::JoinOrCreate(ServerUser& u, const Hashtable& params) {
  const auto* where = GetArray(params, "x");
  const auto* groups = params.Get(Value("gl")).TryGet<engine::StringArray>();
  if (where == nullptr || groups == nullptr) return Fail(*u.session, Msg::RoomJoinError, kErrBadSettings, "Bad request");
  // Skips rooms that are locked, full, already joined or outside the wanted groups, then requires
  // every condition to hold. A malformed condition fits no room, so the request falls through to
  // creation.
  auto matches = [&](const ServerRoom& r) {
    if (r.zone != u.zone || r.Locked() || int(r.users.size()) >= r.settings.maxUsers ||
        u.rooms.contains(r.id) ||
        std::find(groups->begin(), groups->end(), r.settings.groupId) == groups->end())
      return false;
    for (const Value& c : *where) {
      const auto* cond = c.TryGet<engine::ValueArray>();
      if (cond == nullptr || cond->size() != 3 || !(*cond)[0].AsString() || !(*cond)[1].AsString()) return false;
      const std::string& prop = *(*cond)[0].AsString();
      // Stays null for a variable the room lacks, so "==" fails against any real value and "!="
      // passes.
      Value actual;
      if (prop == "isGame") {
        actual = r.settings.isGame;
      } else if (prop == "name") {
        actual = r.settings.name;
      } else if (const Variable* v = FindVariable(r.settings.variables, prop)) {
        actual = v->value;
      }
      const bool equal = actual == (*cond)[2];
      // Any operator but "==" counts as "not equal". For ["wave", "!=", 5], a room whose "wave"
      // equals 5 is skipped, and one without "wave" fits.
      if (*(*cond)[1].AsString() == "==" ? !equal : equal) return false;
    }
    return true;
  };
  const int leave = GetInt(params, "lv").value_or(-1);
  int target = -1;
  // Goes in id order, so the oldest fitting room wins and rooms fill up before newer ones are
  // used.
  for (const auto& [id, r] : rooms) {
    if (matches(r)) {
      target = id;
      break;
    }
  }
  if (target < 0) {
    // Creation comes before the old room is left, so if it fails the user keeps their place.
    auto created = Create(u, GetObject(params, "s"), Msg::RoomJoinError);
    if (!created) return;
    target = *created;
  }
  if (ServerRoom* old = RoomById(leave); old != nullptr && u.rooms.contains(leave) && leave != target) Leave(u, *old);
  if (ServerRoom* r = RoomById(target)) JoinRoom(u, *r);
}

}  // namespace servers::smartfox
