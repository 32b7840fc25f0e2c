/*
 * Runs the name, master and game server roles in one object: connection callbacks and a periodic
 * tick come in, and messages and kicks go out through the output functions. A message is decoded,
 * unsealed if needed and dispatched by role and operation code; anything but the handshake and the
 * open calls needs a login first. Logins hand out tickets, which a client presents to the next
 * role, where its identity is copied from the ticket. The master role places and reserves rooms,
 * while the game role creates them, admits actors and relays their events. Connections name their
 * room by region and room name, and an epoch counter tells when a room's cached receiver list is
 * stale. Timeouts, room expiry, lobby updates and ticket refreshes all hang on the tick.
 */
#include "servers/room/RoomServer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "sdk/realtime/StatusCode.h"
#include "sdk/realtime/wire/Limits.h"
#include "sdk/realtime/wire/ValueCodec.h"
#include "sdk/realtime/testing/InProcessNetwork.h"

namespace servers::room {

using engine::Hashtable;
using engine::Value;
using sdk::realtime::EventMessage;
using sdk::realtime::OperationRequest;
using sdk::realtime::OperationResponse;

namespace {

namespace rc {
constexpr int16_t Ok = 0, InvalidOperation = -2, NotAllowed = -3;
constexpr int16_t InvalidAuthentication = 32767, MaxCcu = 32757, InvalidRegion = 32756, CustomAuthFailed = 32755,
                  TicketExpired = 32753, NoRoom = 32758, Plugins = 32752, NameTaken = 32700, Closed = 32701,
                  Full = 32702, AlreadyActive = 32703, RejoinRefused = 32704, NotProvided = 32705,
                  NotPermitted = 32706, Reserved = 32707, CasFailed = 32708, Limit = 32709,
                  WrongPassword = 32711;
}  // namespace rc

// Malformed messages add up over the life of a connection; the tenth one gets it kicked, the nine
// before are only logged and dropped.
constexpr int kMalformedLimit = 10;

// Scratch kept from message to message, taken while in use (a send may lead
// back into the server) and given back after.
template <class T>
class Taken {
 public:
  // A nested use while the outer one is still alive moves from an already emptied value and so
  // works on its own scratch. On the way out the outer one writes its buffer back last, so the
  // grown capacity is kept for the next message.
  explicit Taken(T& kept) : kept_(kept), value_(std::move(kept)) {}
  ~Taken() { kept_ = std::move(value_); }
  Taken(const Taken&) = delete;
  Taken& operator=(const Taken&) = delete;
  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  T& kept_;
  T value_;
};

// The parameter of a room password (a create sets it, a join offers it).
constexpr uint8_t kPasswordParam = 190;
const Value kPasswordKey("pw");

// Hashes the salt bytes followed by the password bytes. Setting and checking a password must both
// go through here, since another order would give another digest. The buffer starts at the
// library's largest digest size and is cut to the reported length, 32 bytes for SHA-256.
std::vector<uint8_t> PasswordDigest(const std::vector<uint8_t>& salt, const std::string& password) {
  std::vector<uint8_t> input(salt);
  input.insert(input.end(), password.begin(), password.end());
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
  digest.resize(length);
  return digest;
}

void SetPassword(Room& room, const std::string& password) {
  room.passwordSalt.assign(16, 0);
  if (RAND_bytes(room.passwordSalt.data(), int(room.passwordSalt.size())) != 1) room.passwordSalt.clear();
  room.passwordDigest = PasswordDigest(room.passwordSalt, password);
  room.properties.Set(kPasswordKey, Value(true));
}

// Whether the join offers the room's password (always true without one).
bool PasswordMatches(const Room& room, const sdk::realtime::ParameterTable& p) {
  if (room.passwordDigest.empty()) return true;
  const Value* v = p.Find(kPasswordParam);
  const std::string* offered = v != nullptr ? v->AsString() : nullptr;
  // A missing offer and one that is not a string are refused here, before anything is hashed.
  if (offered == nullptr) return false;
  const std::vector<uint8_t> digest = PasswordDigest(room.passwordSalt, *offered);
  // The lengths are compared first because the comparison reads the same number of bytes from both
  // sides. CRYPTO_memcmp takes the same time wherever the first difference lies, so the answer
  // time does not tell how much of a digest matched.
  return digest.size() == room.passwordDigest.size() &&
         CRYPTO_memcmp(digest.data(), room.passwordDigest.data(), digest.size()) == 0;
}

constexpr size_t kMaxFriendIds = 1000;
constexpr size_t kListChunkBytes = 512u << 10;  // a lobby list event, well below the message limit

// A parameter sent as Null reads as one that was not sent. The helpers below build on this, so
// handlers need only one test for "not given".
const Value* Param(const sdk::realtime::ParameterTable& p, uint8_t key) {
  const Value* v = p.Find(key);
  return v != nullptr && !v->IsNull() ? v : nullptr;
}
// Missing, Null and non-string values all come back as an empty string. Callers therefore treat
// empty as "not given", for instance for a room name or a region.
std::string Str(const sdk::realtime::ParameterTable& p, uint8_t key) {
  const Value* v = Param(p, key);
  return v != nullptr && v->AsString() != nullptr ? *v->AsString() : std::string();
}
// Leaves the result empty when there is no usable integer, so that each caller picks its own
// default with value_or, or tells "absent" from 0 as the property target does.
std::optional<int64_t> Int(const sdk::realtime::ParameterTable& p, uint8_t key) {
  const Value* v = Param(p, key);
  return v != nullptr ? v->AsInteger() : std::nullopt;
}
bool Flag(const sdk::realtime::ParameterTable& p, uint8_t key) {
  const Value* v = Param(p, key);
  return v != nullptr && v->GetOr<bool>(false);
}
// Returns a pointer into the parameter table, or null when the value is absent or of another type.
// It must not outlive the request it was read from.
template <class T>
const T* Get(const sdk::realtime::ParameterTable& p, uint8_t key) {
  const Value* v = Param(p, key);
  return v != nullptr ? v->TryGet<T>() : nullptr;
}
Value B(int k) { return Value(uint8_t(k)); }

std::string Hex(const uint8_t* bytes, size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// The buffer holds 16 bytes, so `bytes` must not exceed 16. The text has two digits per byte: 8
// gives the 16 characters of a generated room name, 16 the 32 characters of a token.
std::string RandomHex(size_t bytes) {
  uint8_t buffer[16] = {};
  RAND_bytes(buffer, int(bytes));
  return Hex(buffer, bytes);
}

// Cuts 32 random hex digits into groups of 8, 4, 4, 4 and 12. The result has the shape of a GUID,
// 36 characters with its dashes, but no version or variant bits are set in it.
std::string NewGuid() {
  const std::string h = RandomHex(16);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

// Gives "eu" for a region without a cluster and "eu/x" for one with cluster x. Authentication
// accepts either form, as it cuts the text at the slash before looking the region up.
std::string RegionText(const RegionConfig& r) { return r.cluster.empty() ? r.code : r.code + "/" + r.cluster; }

}  // namespace

std::vector<RegionConfig> RoomServerConfig::DefaultRegions() {
  std::vector<RegionConfig> out;
  for (const char* code : {"eu", "us", "asia", "jp", "au", "usw", "sa", "cae", "kr", "in", "ru", "rue", "za", "tr"}) {
    out.push_back({code, "", ""});
  }
  return out;
}

RoomServer::RoomServer(RoomServerConfig config, const sdk::realtime::Clock& clock)
    : config_(std::move(config)), clock_(clock), startedAt_(clock.NowMs()) {
  if (!config_.auth) config_.auth = MakeAcceptProvider();
  // The default provider has to be in place before this question is asked. An anonymous login
  // names itself, so next to a provider that vouches for ids it would let unconfirmed ids in; the
  // option is overridden rather than obeyed.
  if (config_.auth->ConfirmsIdentity() && config_.allowAnonymous) {
    engine::Log::Info("room server: the authentication provider confirms user ids; anonymous logins are refused");
    config_.allowAnonymous = false;
  }
  // Rooms and timer entries refer to a region by its index in this vector, so its order must stay
  // as built here.
  for (const RegionConfig& r : config_.regions) regions_.push_back(Region{r, {}, {}});
  // Each periodic job first falls due one full period after the start, not on the first tick.
  nextList_ = startedAt_ + config_.roomListMs;
  nextStats_ = startedAt_ + config_.statsMs;
  nextRefresh_ = startedAt_ + config_.tokenRefreshMs;
}

RoomServer::~RoomServer() = default;

// Milliseconds since the start plus the configured offset, reduced to 32 bits. The sum is done
// unsigned so that it wraps instead of overflowing. With an offset of 0 the value turns negative
// after 2147483648 ms, about 24.9 days, so readers must compare times by their difference.
int32_t RoomServer::ServerTime() const {
  return int32_t(uint32_t(uint64_t(Now() - startedAt_)) + uint32_t(config_.timeOffsetMs));
}

size_t RoomServer::RoomCount() const {
  size_t n = 0;
  for (const Region& r : regions_) n += r.rooms.size();
  return n;
}

void RoomServer::AttachInProcess(sdk::realtime::testing::InProcessNetwork& net) {
  using Net = sdk::realtime::testing::InProcessNetwork;
  const std::pair<std::string, Role> roles[] = {
      {config_.NameAddress(), Role::Name}, {config_.MasterAddress(), Role::Master}, {config_.GameAddress(), Role::Game}};
  // The handlers keep a pointer to this server and the outputs below keep a reference to the
  // network, so both objects must stay alive for as long as either can still call the other. The
  // role is copied into its handler because the loop variable is gone when the handler runs.
  for (const auto& [address, role] : roles) {
    Net::Host host;
    host.onConnect = [this, role = role](int conn) { OnConnect(conn, role); };
    host.onMessage = [this](int conn, std::span<const uint8_t> b, bool r, uint8_t ch) { OnMessage(conn, b, r, ch); };
    host.onDisconnect = [this](int conn, uint32_t reason) { OnDisconnect(conn, reason); };
    net.Listen(address, std::move(host));
  }
  net.AddTicker([this] { Tick(); });
  SetOutputs({[&net](int conn, std::span<const uint8_t> b, bool r, uint8_t ch) { net.HostSend(conn, b, r, ch); },
              [&net](int conn, uint32_t reason) { net.HostKick(conn, reason); }, nullptr});
}

// Points into the connection table and is null for an unknown id. The entry goes away in
// OnDisconnect, so the pointer must not be kept across messages; actors store the id instead.
RoomServer::Connection* RoomServer::Find(int conn) {
  auto it = conns_.find(conn);
  return it != conns_.end() ? &it->second : nullptr;
}

RoomServer::Region* RoomServer::FindRegion(const std::string& code) {
  for (Region& r : regions_) {
    if (r.config.code == code) return &r;
  }
  return nullptr;
}

// The connection holds only names, so a room that has been closed shows up as null here and not as
// a dangling pointer.
Room* RoomServer::RoomOf(const Connection& c) {
  if (c.roomName.empty()) return nullptr;
  Region* region = FindRegion(c.region);
  if (region == nullptr) return nullptr;
  auto it = region->rooms.find(c.roomName);
  return it != region->rooms.end() ? it->second.get() : nullptr;
}

// ---- connections and messages ----

void RoomServer::OnConnect(int conn, Role role, const std::string& address, size_t game) {
  // Counted before the new connection is entered, whereas the count per address below already
  // includes it. That is why one limit is tested with >= and the other with >: with both at 100,
  // the 101st connection is the first one refused in either case.
  const auto sameRole = std::count_if(conns_.begin(), conns_.end(), [&](const auto& e) { return e.second.role == role; });
  Connection& c = conns_[conn];
  c.id = conn;
  c.role = role;
  if (role == Role::Game) {
    // Clamped to the last game server, so that the index is good for the load table and for the
    // rooms this connection creates.
    c.game = std::min(game, config_.GameServers() - 1);
    // The table grows only as far as the highest server that has had a connection, so code reading
    // it has to check its size first.
    if (gameConns_.size() <= c.game) gameConns_.resize(c.game + 1, 0);
    ++gameConns_[c.game];
  }
  c.connectedAt = Now();
  c.address = address;
  const int fromAddress = ++connsByAddress_[address];
  if (sameRole >= config_.maxConnections) {
    engine::Log::Warning("room server: connection limit of a role reached; connection " + std::to_string(conn) +
                         " refused");
    // A refused connection stays in the table, marked as kicked, and its counts are given back in
    // OnDisconnect like those of any other.
    Kick(c, sdk::realtime::DisconnectReason::RoleFull);
  } else if (fromAddress > config_.maxConnectionsPerAddress) {
    engine::Log::Warning("room server: connection limit of address " + address + " reached; connection " +
                         std::to_string(conn) + " refused");
    Kick(c, sdk::realtime::DisconnectReason::RoleFull);
  }
}

void RoomServer::OnDisconnect(int conn, uint32_t) {
  ++epoch_;
  Connection* c = Find(conn);
  if (c == nullptr) return;
  // The room is left first, while the connection still has its region, user id and room name. The
  // actor may stay behind as inactive, and no answer is sent because there is nobody to read it.
  if (!c->roomName.empty()) Leave(*c, true, false);
  if (c->authenticated && c->role != Role::Name) {
    // A user can be logged in to the master and a game server at once, so logins are counted per
    // region and user. The user goes offline when the last of them closes. Name server logins are
    // skipped here just as they are when counting up.
    auto it = online_.find({c->region, c->userId});
    if (it != online_.end() && --it->second <= 0) online_.erase(it);
  }
  // A ticket the client has not presented yet begins its short life now, which leaves time to
  // carry it to the next server.
  if (!c->token.empty()) ReleaseTicket(c->token);
  if (c->role == Role::Game && c->game < gameConns_.size()) --gameConns_[c->game];
  if (auto it = connsByAddress_.find(c->address); it != connsByAddress_.end() && --it->second <= 0) {
    connsByAddress_.erase(it);
  }
  // A provider that answers after this finds no pending login, and its result is dropped.
  pendingAuth_.erase(conn);
  conns_.erase(conn);
}

// Marks the connection and asks the transport to close it; the entry itself is removed later by
// OnDisconnect. Only the first reason is passed on. The epoch moves because kicked connections
// drop out of receiver lists. The mark is set before the call out, so code reached from there
// already sees the connection as kicked.
void RoomServer::Kick(Connection& c, uint32_t reason) {
  if (c.kicked) return;
  ++epoch_;
  c.kicked = true;
  if (out_.kick) out_.kick(c.id, reason);
}

void RoomServer::Malformed(Connection& c, const std::string& why) {
  engine::Log::Warning("room server: malformed message from connection " + std::to_string(c.id) + " dropped: " + why);
  if (++c.malformed >= kMalformedLimit) Kick(c, sdk::realtime::DisconnectReason::Kicked);
}

void RoomServer::Send(Connection& c, const sdk::realtime::Message& m, bool reliable, uint8_t channel, bool sealed) {
  if (c.kicked || !out_.send) return;
  std::vector<uint8_t> bytes = sdk::realtime::EncodeMessage(m, registry_);
  if (bytes.empty()) {
    engine::Log::Error("room server: a message to connection " + std::to_string(c.id) + " could not be encoded");
    return;
  }
  // The whole encoded message goes into the box, and the box is encoded as a message of its own.
  // Seal also fills in the counter, which travels in the open because the other side needs it to
  // open the box.
  if (sealed && c.sealer) {
    sdk::realtime::SealedMessage box;
    box.box = c.sealer->Seal(bytes, &box.counter);
    bytes = sdk::realtime::EncodeMessage(box, registry_);
  }
  out_.send(c.id, bytes, reliable, channel);
}

void RoomServer::Respond(Connection& c, uint8_t code, int16_t returnCode, std::string debug, Params params,
                         bool sealed) {
  Send(c, OperationResponse{code, returnCode, std::move(debug), std::move(params)}, true, 0, sealed);
}

void RoomServer::SendEvent(Connection& c, uint8_t code, int sender, Params params, bool sealed, bool reliable,
                           uint8_t channel) {
  Send(c, EventMessage{code, sender, std::move(params)}, reliable, channel, sealed);
}

std::optional<sdk::realtime::Message> RoomServer::Decode(std::span<const uint8_t> bytes, std::string& why,
                                                        sdk::realtime::ParameterSpans& spans) const {
  // A raised event's content is only passed on: checked here, not built
  // (RaiseEvent decodes it for a rule that looks inside).
  if (bytes.size() > 1 && bytes[0] == uint8_t(sdk::realtime::MessageType::OperationRequest) && bytes[1] == 253) {
    return sdk::realtime::DecodeMessage(bytes, registry_, &why, spans, 245);
  }
  return sdk::realtime::DecodeMessage(bytes, registry_, &why, &spans);
}

void RoomServer::OnMessage(int conn, std::span<const uint8_t> bytes, bool reliable, uint8_t channel) {
  Connection* found = Find(conn);
  // Messages already on their way when a connection was kicked are dropped here.
  if (found == nullptr || found->kicked) return;
  Connection& c = *found;
  // Set before decoding, so even a malformed message counts as a sign of life for the idle check
  // in Tick.
  c.lastMessageAt = Now();
  std::string why;
  Taken<sdk::realtime::ParameterSpans> taken(spans_);
  sdk::realtime::ParameterSpans& spans = *taken;
  std::optional<sdk::realtime::Message> m = Decode(bytes, why, spans);
  if (!m) return Malformed(c, why);
  // Only a raised event leaves every receiver list as it was.
  const auto* request = std::get_if<OperationRequest>(&*m);
  // A join, a leave or a login may change who receives a broadcast, so the cached lists are given
  // up. A raised event inside a sealed message also moves the epoch, because its outer type is not
  // an operation request; that costs a rebuild but gives no wrong list.
  if (request == nullptr || request->code != 253) ++epoch_;
  // Init has to be the first message. Anything else before it counts as malformed, and a different
  // protocol version ends the connection instead of adding to the malformed count.
  if (!c.initDone) {
    const auto* init = std::get_if<sdk::realtime::InitMessage>(&*m);
    if (init == nullptr) return Malformed(c, "message before Init");
    if (init->version != sdk::realtime::kProtocolVersion) {
      engine::Log::Warning("room server: connection " + std::to_string(conn) + " speaks protocol version " +
                           std::to_string(init->version));
      return Kick(c, sdk::realtime::DisconnectReason::ProtocolMismatch);
    }
    c.initDone = true;
    engine::Log::Info("room server: connection " + std::to_string(conn) + " opened, application \"" +
                      init->applicationName + "\"");
    return Send(c, sdk::realtime::InitAckMessage{uint8_t(c.role), ServerTime()}, true, 0, false);
  }
  if (request != nullptr) return HandleOperation(c, *request, RequestBytes{bytes, spans}, false, reliable, channel);
  if (const auto* box = std::get_if<sdk::realtime::SealedMessage>(&*m)) {
    if (!c.sealer) return Malformed(c, "sealed message without a key");
    std::optional<std::vector<uint8_t>> plain = c.sealer->Open(box->counter, box->box);
    if (!plain) return Malformed(c, "sealed message does not verify");
    // Decoding the inner message refills `spans` with positions inside the opened bytes. From here
    // on they belong with `plain`, not with `bytes`, which is why the call below pairs them anew.
    std::optional<sdk::realtime::Message> inner = Decode(*plain, why, spans);
    if (!inner) return Malformed(c, why);
    const auto* op = std::get_if<OperationRequest>(&*inner);
    // Only operations may travel sealed. This also rules out a box inside a box and a key exchange
    // under an existing key.
    if (op == nullptr) return Malformed(c, "sealed message is not an operation");
    return HandleOperation(c, *op, RequestBytes{*plain, spans}, true, reliable, channel);
  }
  if (const auto* key = std::get_if<sdk::realtime::KeyExchangeMessage>(&*m)) {
    // A new key pair is made for each exchange, and a repeated exchange replaces the seal in use.
    // If no shared key can be derived, the earlier seal is dropped and the reply goes out with its
    // public key left empty.
    sdk::realtime::KeyAgreement mine;
    std::optional<std::array<uint8_t, 32>> shared = mine.Derive(key->publicKey);
    sdk::realtime::KeyExchangeReplyMessage reply;
    if (shared) {
      const auto pub = mine.PublicKey();
      reply.publicKey.assign(pub.begin(), pub.end());
      c.sealer.emplace(*shared, sdk::realtime::kServerToClient);
    } else {
      c.sealer.reset();
    }
    // Sent in the clear, since the client needs this public key before it can open anything
    // sealed.
    return Send(c, reply, true, 0, false);
  }
  if (const auto* time = std::get_if<sdk::realtime::TimeRequestMessage>(&*m)) {
    // The client's own time is sent back next to the server's, so the client can work out the
    // round trip without remembering what it sent.
    return Send(c, sdk::realtime::TimeReplyMessage{time->clientMs, ServerTime()}, true, 0, false);
  }
  // A second Init also ends here, because the handshake branch above is no longer entered.
  Malformed(c, "message of a client-bound type");
}

// Returns a view of one parameter as it was encoded, or an empty view when the request has none.
// The view points into the message bytes and lives no longer than they do.
std::span<const uint8_t> RoomServer::RequestBytes::Parameter(uint8_t key) const {
  for (const sdk::realtime::ParameterSpan& s : spans) {
    if (s.key == key) return message.subspan(s.offset, s.length);
  }
  return {};
}

void RoomServer::HandleOperation(Connection& c, const OperationRequest& op, const RequestBytes& raw, bool sealed,
                                 bool reliable, uint8_t channel) {
  const Params& p = op.parameters;
  if (op.code == 230) return Authenticate(c, op, sealed);
  if (!c.authenticated) {
    // The region list is open before login, as a client has to pick a region to log in to.
    if (c.role == Role::Name && op.code == 220) return GetRegions(c, p);
    return Respond(c, op.code, rc::NotAllowed, "not authenticated", {}, sealed);
  }
  switch (c.role) {
    case Role::Name:
      if (op.code == 220) return GetRegions(c, p);
      break;
    case Role::Master:
      switch (op.code) {
        case 229:
          return JoinLobby(c, p);
        case 228:
          return LeaveLobby(c);
        case 227:
          return MasterCreate(c, p);
        case 226:
          return MasterJoin(c, p);
        case 222:
          return FindFriends(c, p);
        default:
          break;
      }
      break;
    case Role::Game: {
      // Checked first so that an unknown operation is answered as not provided, rather than as
      // "not in a room". A new game operation has to be added to this list as well as to the
      // dispatch below.
      const bool known = op.code == 227 || op.code == 226 || op.code == 252 || op.code == 253 || op.code == 254 ||
                         op.code == 251;
      if (!known) break;
      // A connection that was answered a leave cannot enter another room; the client has to open a
      // new one.
      if (c.leftRoom) return Respond(c, op.code, rc::NotAllowed, "the room was left", {}, sealed);
      if (op.code == 227 || op.code == 226) return GameEnter(c, p, op.code == 227, sealed);
      Room* room = RoomOf(c);
      // SetProperties and GetProperties look the room up again and use it without a test. They
      // depend on this check.
      if (room == nullptr) return Respond(c, op.code, rc::NotAllowed, "not in a room", {}, sealed);
      if (op.code == 252) return SetProperties(c, p, sealed);
      if (op.code == 253) return RaiseEvent(c, *room, p, raw, sealed, reliable, channel);
      if (op.code == 251) return GetProperties(c, sealed);
      // Parameter 233 asks to stay as an inactive actor; Leave grants it only if the room keeps
      // leavers at all.
      return Leave(c, Flag(p, 233), true);
    }
  }
  Respond(c, op.code, rc::InvalidOperation, "operation not provided", {}, sealed);
}

// ---- authentication ----

std::string RoomServer::NewToken() { return RandomHex(16); }

// Counts logins and not people: a user on the master and on a game server at the same time takes
// two of the places. Connections that are being kicked no longer count.
int RoomServer::CcuCount() const {
  return int(std::count_if(conns_.begin(), conns_.end(), [](const auto& e) {
    return e.second.authenticated && e.second.role != Role::Name && !e.second.kicked;
  }));
}

void RoomServer::Authenticate(Connection& c, const OperationRequest& op, bool sealed) {
  // On the name server a client may log in again, for example for another region. Elsewhere a
  // login is final, and a second request is also refused while the provider is still being asked.
  if (c.authPending || (c.authenticated && c.role != Role::Name)) {
    return Respond(c, 230, rc::NotAllowed, "already authenticated", {}, sealed);
  }
  const Params& p = op.parameters;
  // The sequence number ties a provider's answer to this very attempt, and the request is copied
  // because the answer may come long after the message is gone.
  const PendingAuth pending{nextAuth_++, sealed, op};
  // A token without an application id means "continue as the holder of this ticket". With an
  // application id the request is a full login, whatever token it carries.
  const bool tokenForm = Param(p, 221) != nullptr && Param(p, 224) == nullptr;
  if (tokenForm) {
    auto ticket = tickets_.find(Str(p, 221));
    // The purge runs about once a second, so a released ticket may still be in the table after its
    // short life. It is dropped here, and the client hears "unknown" as it would after the purge.
    if (ticket != tickets_.end() && !ticket->second.used && ticket->second.holder == 0 &&
        ticket->second.unusedUntil <= Now()) {
      EraseTicket(ticket);
      ticket = tickets_.end();
    }
    if (ticket == tickets_.end()) return Respond(c, 230, rc::InvalidAuthentication, "unknown token", {}, sealed);
    if (ticket->second.expiresAt <= Now()) return Respond(c, 230, rc::TicketExpired, "token expired", {}, sealed);
    if (config_.requireEncryption && !sealed) {
      return Respond(c, 230, rc::CustomAuthFailed, "encryption required", {}, sealed);
    }
    return FinishAuthenticate(c, pending, nullptr);
  }
  const std::string appId = Str(p, 224);
  // With no configured ids, any application id is accepted as long as it is not empty.
  const bool appKnown = config_.appIds.empty()
                            ? !appId.empty()
                            : std::find(config_.appIds.begin(), config_.appIds.end(), appId) != config_.appIds.end();
  if (!appKnown) return Respond(c, 230, rc::InvalidAuthentication, "unknown application id", {}, sealed);
  const std::string regionText = Str(p, 210);
  // "eu/x" becomes "eu". Without a slash the search finds nothing and the whole text is kept; an
  // empty text passes the check below and later means the first configured region.
  const std::string code = regionText.substr(0, regionText.find('/'));
  if (regions_.empty() || (!regionText.empty() && FindRegion(code) == nullptr)) {
    return Respond(c, 230, rc::InvalidRegion, "unknown region", {}, sealed);
  }
  const std::optional<int64_t> type = Int(p, 217);
  // No type at all and type 255 both mean a login without a provider. Of the other types only 0
  // goes on to the provider.
  const bool anonymous = !type || *type == 255;
  if (config_.requireEncryption && !sealed && !anonymous) {
    return Respond(c, 230, rc::CustomAuthFailed, "encryption required", {}, sealed);
  }
  if (anonymous) {
    if (!config_.allowAnonymous) {
      return Respond(c, 230, rc::CustomAuthFailed, "anonymous authentication not allowed", {}, sealed);
    }
    return FinishAuthenticate(c, pending, nullptr);
  }
  if (*type != 0) return Respond(c, 230, rc::CustomAuthFailed, "type not provided", {}, sealed);
  AuthRequest request;
  request.userId = Str(p, 225);
  request.type = 0;
  request.getParameters = Str(p, 216);
  if (const Value* post = Param(p, 214)) request.postData = *post;
  request.appId = appId;
  request.appVersion = Str(p, 220);
  request.region = regionText.empty() ? regions_.front().config.code : code;
  c.authPending = true;
  // Entered before the provider is called, because DrainCompletions ignores a result for which
  // nothing is pending.
  pendingAuth_[c.id] = pending;
  // The provider may answer from another thread, or after the server is gone. So its callback
  // holds only a weak reference to the queue and touches neither the server nor the connection;
  // the result is picked up later on the server's side.
  std::weak_ptr<CompletionQueue> queue = completions_;
  config_.auth->Authenticate(request, [queue, conn = c.id, seq = pending.sequence](AuthResult result) {
    if (std::shared_ptr<CompletionQueue> q = queue.lock()) {
      std::lock_guard lock(q->mutex);
      q->items.push_back({conn, seq, std::move(result)});
    }
  });
  // A provider that answered within the call is served at once instead of at the next tick.
  DrainCompletions();
}

void RoomServer::DrainCompletions() {
  std::deque<Completion> done;
  {
    std::lock_guard lock(completions_->mutex);
    // The queue is emptied under the lock and worked off outside it. Finishing a login sends
    // messages, and neither that nor a provider adding another result should have to wait for the
    // mutex.
    done.swap(completions_->items);
  }
  for (Completion& item : done) {
    auto pending = pendingAuth_.find(item.conn);
    Connection* c = Find(item.conn);
    // Skips results whose connection has closed or whose attempt has been replaced by a newer one.
    // Without the sequence check, a late answer could complete the wrong login.
    if (pending == pendingAuth_.end() || c == nullptr || pending->second.sequence != item.sequence) continue;
    const PendingAuth auth = std::move(pending->second);
    pendingAuth_.erase(pending);
    c->authPending = false;
    FinishAuthenticate(*c, auth, &item.result);
  }
}

// The common end of the three ways to log in. `provider` is null for anonymous and token logins,
// where nobody was asked. Until the ticket has been issued the connection stays unauthenticated,
// so a refusal leaves the client free to try again.
void RoomServer::FinishAuthenticate(Connection& c, const PendingAuth& pending, const AuthResult* provider) {
  const Params& p = pending.request.parameters;
  const bool sealed = pending.sealed;
  if (provider != nullptr && !provider->ok) {
    return Respond(c, 230, rc::CustomAuthFailed,
                   provider->message.empty() ? "custom authentication failed" : provider->message, {}, sealed);
  }
  // This connection is not authenticated yet and so not in the count. With a limit of 100, the
  // login that finds 100 others is refused.
  if (c.role != Role::Name && CcuCount() >= config_.maxCcu) {
    return Respond(c, 230, rc::MaxCcu, "user limit reached", {}, sealed);
  }
  Ticket ticket;
  const auto old = tickets_.find(Str(p, 221));
  const bool tokenForm = Param(p, 224) == nullptr && old != tickets_.end();
  if (tokenForm) {
    // User id, nick, region, application and the confirmed mark come from the ticket, so nothing
    // the client states about itself in a token login is used.
    ticket = old->second;
  } else {
    const std::string regionText = Str(p, 210);
    ticket.appId = Str(p, 224);
    ticket.appVersion = Str(p, 220);
    ticket.region = regionText.empty() ? regions_.front().config.code : regionText.substr(0, regionText.find('/'));
    if (provider != nullptr && config_.auth->ConfirmsIdentity()) {
      // The id the provider vouches for, never the one the client sent.
      if (provider->userId.empty()) {
        engine::Log::Warning("room server: the authentication provider confirmed no user id; login refused");
        return Respond(c, 230, rc::CustomAuthFailed, "custom authentication confirmed no user id", {}, sealed);
      }
      ticket.userId = provider->userId;
      ticket.confirmed = true;
    } else {
      // The provider's id comes first, then the one the client asked for, then a generated one.
      // None of these is marked as confirmed, and that matters when an inactive actor is to be
      // taken back.
      ticket.userId = provider != nullptr && !provider->userId.empty() ? provider->userId : Str(p, 225);
      if (ticket.userId.empty()) ticket.userId = NewGuid();
    }
    if (provider != nullptr) ticket.nick = provider->nick;
    if (ticket.userId.size() > kMaxNameBytes || ticket.nick.size() > kMaxNameBytes) {
      return Respond(c, 230, rc::CustomAuthFailed, "user id or nick longer than 128 bytes", {}, sealed);
    }
  }
  // The presented ticket's remaining time is not carried over: each login starts a full lifetime.
  ticket.expiresAt = Now() + config_.tokenTtlMs;
  // A ticket presented is used: it no longer counts against the caps.
  const bool firstUse = tokenForm && !old->second.used;
  if (firstUse) {
    // Done before the new ticket is issued. A client whose single ticket fills a cap of 1 can then
    // exchange it. Being marked as used also keeps MakeRoomForTicket from erasing it, so `old`
    // stays valid.
    old->second.used = true;
    CountUnused(old->second, -1);
  }
  std::string token;
  if (!IssueTicket(c, ticket, token)) {
    // The exchange failed, so the presented ticket goes back to unused and is counted again; the
    // client can try it once more.
    if (firstUse) {
      old->second.used = false;
      CountUnused(old->second, +1);
    }
    return Respond(c, 230, rc::Limit, "too many unused tickets", {}, sealed);
  }
  if (firstUse) old->second.holder = 0;
  c.authenticated = true;
  c.confirmed = ticket.confirmed;
  // Counted under the ticket's region and user id. These are the values stored on the connection
  // just below, so OnDisconnect finds the same entry.
  if (c.role != Role::Name) ++online_[{ticket.region, ticket.userId}];
  c.userId = ticket.userId;
  c.nick = ticket.nick;
  c.appId = ticket.appId;
  c.appVersion = ticket.appVersion;
  c.region = ticket.region;
  c.lobbyStats = Flag(p, 211);

  Params answer;
  // Only the name server sends the client on to a master address, together with the region's
  // cluster if it has one.
  if (c.role == Role::Name) {
    const Region* r = FindRegion(c.region);
    answer.Set(230, Value(r != nullptr ? config_.MasterAddress(r->config) : config_.MasterAddress()));
    if (r != nullptr && !r->config.cluster.empty()) answer.Set(196, Value(r->config.cluster));
  }
  answer.Set(221, Value(token));
  answer.Set(225, Value(ticket.userId));
  if (provider != nullptr && !provider->nick.empty()) answer.Set(202, Value(provider->nick));
  if (provider != nullptr && !provider->data.empty()) answer.Set(245, Value(provider->data));
  Respond(c, 230, rc::Ok, "", std::move(answer), sealed);
  // The client gets its first figures right after the login instead of waiting for the next round
  // of statistics.
  if (c.role == Role::Master) SendStats(c);
}

namespace {
// The addresses of one network: an IPv4 address's first three bytes, an
// IPv6 address's first three groups.
std::string AddressGroup(const std::string& address) {
  // A colon anywhere marks an IPv6 address. Text with fewer than three separators, an empty
  // address included, is returned whole and forms a group of its own.
  const char separator = address.find(':') != std::string::npos ? ':' : '.';
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    at = address.find(separator, at);
    if (at == std::string::npos) return address;
    ++at;
  }
  // `at` stands one past the third separator, so the cut drops that separator too: a.b.c.d gives
  // a.b.c.
  return address.substr(0, at - 1);
}
}  // namespace

// At the cap of unused tickets, the group of addresses holding the most gives
// up one, unless the asker's own group holds as many.
bool RoomServer::MakeRoomForTicket(const std::string& group) {
  const auto largest = std::max_element(unusedByGroup_.begin(), unusedByGroup_.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto own = unusedByGroup_.find(group);
  // A ticket is moved only if the largest group stays at least as large as the asker's becomes.
  // With 5 against 3, one is given up and both end at 4. With 5 against 4, the login is refused,
  // as the two would only change places. A group without tickets counts as 0, so the largest must
  // hold at least 2.
  if (largest == unusedByGroup_.end() || largest->second <= (own == unusedByGroup_.end() ? 0 : own->second) + 1)
    return false;
  // Copied, since erasing the ticket lowers the group's count and may remove the very entry
  // `largest` points to.
  const std::string hog = largest->first;
  for (auto it = tickets_.begin(); it != tickets_.end(); ++it) {
    // Takes the first unused ticket of the group in token order, and as tokens are random, that is
    // no particular client's. It may still be held by a connection, which then has a token the
    // table no longer knows; the refresh in Tick skips such connections.
    if (it->second.used || AddressGroup(it->second.address) != hog) continue;
    engine::Log::Warning("room server: unused tickets at their cap; one of " + hog + ".* given up for " + group + ".*");
    EraseTicket(it);
    return true;
  }
  return false;
}

bool RoomServer::IssueTicket(Connection& c, Ticket ticket, std::string& token) {
  // Creates an entry of 0 for a new address, removed again below if the login is refused. The
  // reference survives MakeRoomForTicket, because the ticket given up there comes from another
  // address group and thus from another address.
  int& fromAddress = unusedByAddress_[c.address];
  // The limit per address is tested first, so that no other group loses a ticket for a login that
  // would be refused anyway.
  const bool full = fromAddress >= config_.maxUnusedTicketsPerAddress ||
                    (unusedTickets_ >= config_.maxUnusedTickets && !MakeRoomForTicket(AddressGroup(c.address)));
  if (full) {
    if (fromAddress == 0) unusedByAddress_.erase(c.address);
    engine::Log::Warning("room server: too many unused tickets" +
                         std::string(unusedTickets_ >= config_.maxUnusedTickets ? "" : " for address " + c.address) +
                         "; login of connection " + std::to_string(c.id) + " refused");
    return false;
  }
  ++fromAddress;
  ++unusedTickets_;
  ++unusedByGroup_[AddressGroup(c.address)];
  // The connection's earlier ticket is let go only now, after the checks. On a refusal the client
  // keeps the token it has.
  if (!c.token.empty()) ReleaseTicket(c.token);
  ticket.address = c.address;
  ticket.used = false;
  // While a connection holds the ticket, the short life of unused tickets does not run.
  ticket.holder = c.id;
  token = NewToken();
  tickets_[token] = std::move(ticket);
  c.token = token;
  return true;
}

// Starts the countdown for a ticket nobody holds any more. Used tickets are left alone, and one
// that was released before keeps its first deadline instead of getting a longer one.
void RoomServer::ReleaseTicket(const std::string& token) {
  auto it = tickets_.find(token);
  if (it == tickets_.end() || it->second.used || it->second.holder == 0) return;
  it->second.holder = 0;
  it->second.unusedUntil = Now() + config_.unusedTicketMs;
}

// Keeps the counts per address, per group and in total in step; changing just one of them would
// skew the caps. Entries that reach 0 are removed, so the maps hold only addresses and groups with
// unused tickets.
void RoomServer::CountUnused(const Ticket& t, int by) {
  if ((unusedByAddress_[t.address] += by) <= 0) unusedByAddress_.erase(t.address);
  if (const std::string group = AddressGroup(t.address); (unusedByGroup_[group] += by) <= 0) unusedByGroup_.erase(group);
  unusedTickets_ += by;
}

// Tickets should leave the table through here, since an unused one still has to be taken off the
// counts. A used one was taken off when it was presented. The iterator is invalid afterwards.
void RoomServer::EraseTicket(std::map<std::string, Ticket>::iterator it) {
  if (!it->second.used) CountUnused(it->second, -1);
  tickets_.erase(it);
}

// ---- name server ----

void RoomServer::GetRegions(Connection& c, const Params& p) {
  const std::string appId = Str(p, 224);
  const bool appKnown = config_.appIds.empty()
                            ? !appId.empty()
                            : std::find(config_.appIds.begin(), config_.appIds.end(), appId) != config_.appIds.end();
  if (!appKnown) return Respond(c, 220, rc::InvalidAuthentication, "unknown application id", {}, false);
  // The two arrays belong together by index: address i is the master server of region i.
  engine::StringArray codes, addresses;
  for (const Region& r : regions_) {
    codes.push_back(RegionText(r.config));
    addresses.push_back(config_.MasterAddress(r.config));
  }
  Respond(c, 220, rc::Ok, "", Params{{210, Value(std::move(codes))}, {230, Value(std::move(addresses))}}, false);
}

// ---- master server ----

namespace {
// Takes a snapshot of one lobby, sorted by room name. Name and type must both match, and hidden
// rooms are left out, so a room that becomes hidden looks to the lobby like one that is gone.
std::map<std::string, Hashtable> ListOf(const std::map<std::string, std::unique_ptr<Room>>& rooms,
                                        const std::string& lobby, uint8_t type) {
  std::map<std::string, Hashtable> list;
  for (const auto& [name, room] : rooms) {
    if (room->lobbyName == lobby && room->lobbyType == type && room->IsVisible()) list[name] = room->ListEntry();
  }
  return list;
}
}  // namespace

void RoomServer::JoinLobby(Connection& c, const Params& p) {
  if (c.inLobby) return Respond(c, 229, rc::NotAllowed, "already in a lobby", {}, false);
  Region* region = FindRegion(c.region);
  if (region == nullptr) return Respond(c, 229, rc::NotAllowed, "no region", {}, false);
  c.inLobby = true;
  c.lobbyName = Str(p, 213);
  c.lobbyType = uint8_t(Int(p, 212).value_or(0));
  // The answer goes out before the list, so the client knows it is in the lobby when the rooms
  // arrive.
  Respond(c, 229, rc::Ok, "", {}, false);
  // What was sent is remembered per connection, as TickLists sends only the differences from it.
  c.listSent = ListOf(region->rooms, c.lobbyName, c.lobbyType);
  SendList(c, 230, {c.listSent.begin(), c.listSent.end()});
}

// Splits a list over as many events as its size needs. The first one carries the code `first`, 230
// for a full list or 229 for changes, and the following ones carry 229, so they add to the first
// instead of replacing it.
void RoomServer::SendList(Connection& c, uint8_t first, const std::vector<std::pair<std::string, Hashtable>>& entries) {
  Hashtable chunk;
  size_t bytes = 0;
  uint8_t code = first;
  auto flush = [&] {
    SendEvent(c, code, 0, Params{{222, Value(std::move(chunk))}});
    chunk = Hashtable();
    bytes = 0;
    code = 229;
  };
  for (const auto& [name, entry] : entries) {
    const Value key(name), value(entry);
    const size_t size = EntryBytes(key, value);
    // The chunk is sent before the entry that would take it over 524288 bytes. An entry larger
    // than that on its own still goes out, alone in its event, since an empty chunk is not
    // flushed.
    if (bytes + size > kListChunkBytes && !chunk.empty()) flush();
    chunk.Set(key, value);
    bytes += size;
  }
  // A full list is sent even if it is empty, so that the client learns the lobby has no rooms. An
  // empty list of changes sends nothing.
  if (!chunk.empty() || code == 230) flush();
}

void RoomServer::LeaveLobby(Connection& c) {
  if (!c.inLobby) return Respond(c, 228, rc::NotAllowed, "not in a lobby", {}, false);
  c.inLobby = false;
  c.listSent.clear();
  Respond(c, 228, rc::Ok, "", {}, false);
}

void RoomServer::SendStats(Connection& c) {
  // These three totals span every region, while the figures per lobby further down cover only the
  // region of this connection.
  int actors = 0, masters = 0, rooms = 0;
  for (const Region& r : regions_) {
    for (const auto& [name, room] : r.rooms) {
      actors += room->ActiveCount();
      ++rooms;
    }
  }
  for (const auto& [id, other] : conns_) {
    if (other.role == Role::Master && other.authenticated) ++masters;
  }
  SendEvent(c, 226, 0, Params{{229, Value(int32_t(actors))}, {227, Value(int32_t(masters))}, {228, Value(int32_t(rooms))}});
  if (!c.lobbyStats) return;
  // The default lobby, with an empty name and type 0, is listed even when it has no rooms.
  std::map<std::pair<std::string, uint8_t>, std::pair<int, int>> lobbies{{{"", 0}, {0, 0}}};
  if (const Region* region = FindRegion(c.region)) {
    for (const auto& [name, room] : region->rooms) {
      auto& counts = lobbies[{room->lobbyName, room->lobbyType}];
      counts.first += room->ActiveCount();
      ++counts.second;
    }
  }
  engine::StringArray names;
  engine::ByteArray types;
  engine::IntArray players, roomCounts;
  for (const auto& [lobby, counts] : lobbies) {
    names.push_back(lobby.first);
    types.push_back(lobby.second);
    players.push_back(counts.first);
    roomCounts.push_back(counts.second);
  }
  SendEvent(c, 224, 0,
            Params{{213, Value(std::move(names))}, {212, Value(std::move(types))}, {229, Value(std::move(players))},
                   {228, Value(std::move(roomCounts))}});
}

void RoomServer::FindFriends(Connection& c, const Params& p) {
  const Value* ids = Param(p, 1);
  if (ids != nullptr && !ids->Is<engine::StringArray>()) return Respond(c, 222, rc::InvalidOperation, "ids", {}, false);
  // A request without ids is answered with two empty arrays rather than an error.
  const engine::StringArray wanted = ids != nullptr ? *ids->TryGet<engine::StringArray>() : engine::StringArray{};
  if (wanted.size() > kMaxFriendIds) return Respond(c, 222, rc::Limit, "too many ids", {}, false);
  const int64_t options = Int(p, 2).value_or(0);
  engine::BoolArray online;
  engine::StringArray rooms;
  const Region* region = FindRegion(c.region);
  for (const std::string& id : wanted) {
    std::string where;
    auto in = activeIn_.find({c.region, id});
    if (region != nullptr && in != activeIn_.end()) {
      // If the user is active in several rooms, the last one that passes the filters is reported.
      // Bit 2 of the options skips hidden rooms and bit 4 closed ones, so 6 asks for a room that
      // is both visible and open.
      for (const std::string& name : in->second) {
        auto room = region->rooms.find(name);
        if (room == region->rooms.end()) continue;
        if ((options & 2) && !room->second->IsVisible()) continue;
        if ((options & 4) && !room->second->IsOpen()) continue;
        where = name;
      }
    }
    // One entry is added to each array per requested id, so the answer lines up with the request.
    // A user can be online with no room to show.
    online.push_back(online_.count({c.region, id}) != 0);
    rooms.push_back(where);
  }
  Respond(c, 222, rc::Ok, "", Params{{1, Value(std::move(online))}, {2, Value(std::move(rooms))}}, false);
}

// Keeps the index from user to rooms that FindFriends reads, which spares it a walk over all
// rooms. EnterRoom adds to it and Leave removes from it, and a user's entry goes with the last
// room.
void RoomServer::SetActive(const std::string& region, const std::string& userId, const std::string& room,
                           bool active) {
  const auto key = std::make_pair(region, userId);
  if (active) {
    activeIn_[key].insert(room);
    return;
  }
  auto it = activeIn_.find(key);
  if (it == activeIn_.end()) return;
  it->second.erase(room);
  if (it->second.empty()) activeIn_.erase(it);
}

std::vector<int> RoomServer::GameLoads() const {
  std::vector<int> load(config_.GameServers(), 0);
  for (size_t g = 0; g < load.size() && g < gameConns_.size(); ++g) load[g] = gameConns_[g];
  // A reserved room has no players connected yet. Counting it as one spreads a burst of creates
  // over the servers, instead of sending them all to the one that was least loaded at the start.
  for (const Region& r : regions_) {
    for (const auto& [name, reservation] : r.reservations) {
      if (reservation.game < load.size()) ++load[reservation.game];
    }
  }
  return load;
}

size_t RoomServer::PlaceRoom() const {
  if (config_.GameServers() == 1) return 0;
  const std::vector<int> load = GameLoads();
  // On a tie the lowest index wins: loads of 3, 1 and 1 give server 1.
  return size_t(std::min_element(load.begin(), load.end()) - load.begin());
}

void RoomServer::Reserve(Region& region, const std::string& name, const Connection& c, bool byCreate, size_t game) {
  // A second reservation of the same name overwrites the first, but the first one's timer entry
  // stays. TickRooms compares the expiry before it removes anything. `region` must be an element
  // of regions_, as the timer stores its index.
  region.reservations[name] = {c.userId, byCreate, Now() + config_.reservationMs, game};
  reservationTimers_.insert({Now() + config_.reservationMs, size_t(&region - regions_.data()), name});
}

void RoomServer::MasterCreate(Connection& c, const Params& p) {
  Region* region = FindRegion(c.region);
  if (region == nullptr) return Respond(c, 227, rc::NotAllowed, "no region", {}, false);
  std::string name = Str(p, 255);
  if (name.size() > kMaxNameBytes) return Respond(c, 227, rc::Limit, "room name longer than 128 bytes", {}, false);
  if (name.empty()) name = RandomHex(8);
  // A reservation blocks the name as well, including one left by a join that may create. No room
  // is made here; that happens when the client arrives at the game server.
  if (region->rooms.count(name) != 0 || region->reservations.count(name) != 0) {
    return Respond(c, 227, rc::NameTaken, "room name taken", {}, false);
  }
  const size_t game = PlaceRoom();
  Reserve(*region, name, c, true, game);
  Respond(c, 227, rc::Ok, "", Params{{255, Value(name)}, {230, Value(config_.GameAddress(game))}}, false);
}

void RoomServer::MasterJoin(Connection& c, const Params& p) {
  Region* region = FindRegion(c.region);
  const std::string name = Str(p, 255);
  if (region == nullptr || name.empty()) return Respond(c, 226, rc::InvalidOperation, "room name missing", {}, false);
  if (name.size() > kMaxNameBytes) return Respond(c, 226, rc::Limit, "room name longer than 128 bytes", {}, false);
  // Mode 0 joins an existing room, 1 creates it if it is missing, and 3 only takes an inactive
  // actor back.
  const int64_t mode = Int(p, 215).value_or(0);
  auto it = region->rooms.find(name);
  Room* room = it != region->rooms.end() ? it->second.get() : nullptr;
  // Every player of a room is sent to the game server it is placed on.
  auto reserved = region->reservations.find(name);
  size_t game = room != nullptr ? room->game : reserved != region->reservations.end() ? reserved->second.game : 0;
  // The first such request fixes the game server, and later ones find the reservation and are sent
  // to the same place. Otherwise players meeting in a room that does not exist yet could end up on
  // different servers.
  if (mode == 1 && room == nullptr && reserved == region->reservations.end()) {
    game = PlaceRoom();
    Reserve(*region, name, c, false, game);
  }
  const Params answer{{230, Value(config_.GameAddress(game))}};
  if (mode == 3) {
    if (room == nullptr) return Respond(c, 226, rc::NoRoom, "room does not exist", {}, false);
    const Actor* a = room->FindUser(c.userId);
    if (a == nullptr || a->active || a->confirmed != c.confirmed) {
      return Respond(c, 226, rc::RejoinRefused, "not an inactive actor", {}, false);
    }
    return Respond(c, 226, rc::Ok, "", answer, false);
  }
  const Actor* returning = room != nullptr ? room->FindUser(c.userId) : nullptr;
  // An inactive actor coming back is not asked for the password; it passed that check when it
  // first entered. The game server follows the same rule.
  if (room != nullptr && (returning == nullptr || returning->active) && !PasswordMatches(*room, p)) {
    return Respond(c, 226, rc::WrongPassword, "wrong room password", {}, false);
  }
  // With mode 1 the closed and full checks are left to the game server, where JoinRoom makes them
  // on the state at arrival.
  if (mode == 1) return Respond(c, 226, rc::Ok, "", answer, false);
  if (room == nullptr) {
    // The room does not exist yet, but someone is on the way to create it, so the client is sent
    // after them.
    if (region->reservations.count(name) == 0) return Respond(c, 226, rc::NoRoom, "room does not exist", {}, false);
    return Respond(c, 226, rc::Ok, "", answer, false);
  }
  const Actor* mine = room->FindUser(c.userId);
  // An inactive actor still holds its slot, so a closed or full room does not keep it out.
  if (mine == nullptr || mine->active) {
    if (!room->IsOpen()) return Respond(c, 226, rc::Closed, "room closed", {}, false);
    if (!room->HasSlotFor(c.userId)) return Respond(c, 226, rc::Full, "room full", {}, false);
  }
  Respond(c, 226, rc::Ok, "", answer, false);
}

// ---- game server: entering and leaving ----

void RoomServer::ApplyRoomOptions(Room& room, const Params& p) {
  if (const Hashtable* props = Get<Hashtable>(p, 248)) {
    for (const auto& [k, v] : *props) {
      if (v.IsNull()) continue;
      if (const uint8_t* key = k.TryGet<uint8_t>()) {
        const std::optional<int64_t> n = v.AsInteger();
        // Stored as a byte whatever integer type the client used, since later writes of this key
        // must be bytes too. Values outside 0 to 255 are ignored.
        if (*key == 255 && n && *n >= 0 && *n <= 255) room.properties.Set(k, Value(uint8_t(*n)));
        if ((*key == 253 || *key == 254) && v.Is<bool>()) room.properties.Set(k, v);
        if (*key == 250 && v.Is<engine::StringArray>()) room.properties.Set(k, v);
        if (*key == 249 && v.Is<bool>()) room.cleanupCache = *v.TryGet<bool>();
        continue;  // other byte keys are the server's
      }
      if (k == kPasswordKey) continue;  // the server's: only whether a password is set
      // Properties past the 1000th are dropped without an error when a room is created, whereas a
      // later write over the limit is refused.
      if (room.properties.size() < kMaxProperties) room.properties.Set(k, v);
    }
  }
  // Comes after the client's table has been read. The "pw" mark is thus set by the server alone,
  // and the property limit above cannot squeeze it out.
  if (const Value* pw = Param(p, kPasswordParam); pw != nullptr && pw->AsString() != nullptr && !pw->AsString()->empty())
    SetPassword(room, *pw->AsString());
  // The same switches can arrive in several forms, and the later one here wins: key 249 in the
  // table, then the single parameters, then the flags.
  if (const Value* v = Param(p, 241); v != nullptr && v->Is<bool>()) room.cleanupCache = *v->TryGet<bool>();
  if (const Value* v = Param(p, 237); v != nullptr && v->Is<bool>()) room.suppressRoomEvents = *v->TryGet<bool>();
  if (const Value* v = Param(p, 239); v != nullptr && v->Is<bool>()) room.publishUserId = *v->TryGet<bool>();
  // The flags set all three switches, also those whose bit is missing. A value of 10, which is 8 +
  // 2, turns clean-up and publishing user ids on and the suppression of room events off.
  if (const std::optional<int64_t> flags = Int(p, 191)) {
    room.cleanupCache = (*flags & 2) != 0;
    room.suppressRoomEvents = (*flags & 4) != 0;
    room.publishUserId = (*flags & 8) != 0;
  }
  if (const std::optional<int64_t> ttl = Int(p, 235)) {
    // A negative time asks for the longest stay the server allows.
    room.playerTtl = *ttl < 0 ? int(config_.maxPlayerTtlMs) : int(std::min<int64_t>(*ttl, INT32_MAX));
  }
  if (const std::optional<int64_t> ttl = Int(p, 236)) {
    room.emptyRoomTtl = int(std::clamp<int64_t>(*ttl, 0, std::min<int64_t>(config_.maxEmptyRoomTtlMs, INT32_MAX)));
  }
  if (const auto* expected = Get<engine::StringArray>(p, 238); expected != nullptr && !expected->empty()) {
    room.properties.Set(B(247), Value(*expected));
  }
}

namespace {
// The player properties a client sends, without the server's keys.
Hashtable PlayerProperties(const sdk::realtime::ParameterTable& p) {
  // Drops what may not come from a client instead of refusing the request: a nick that is not a
  // string, and Null values. A returning actor can therefore change its old properties on the way
  // in, but not remove any.
  Hashtable out;
  if (const Value* v = p.Find(249)) {
    if (const Hashtable* t = v->TryGet<Hashtable>()) {
      for (const auto& [k, item] : *t) {
        const uint8_t* key = k.TryGet<uint8_t>();
        if (key != nullptr && (*key == 253 || *key == 254)) continue;
        if (key != nullptr && *key == 255 && !item.Is<std::string>()) continue;
        if (!item.IsNull() && out.size() < kMaxProperties) out.Set(k, item);
      }
    }
  }
  return out;
}
}  // namespace

// The joiner's expected friends join the room's list when the room has slots for them all.
static void AddExpectedUsers(Room& room, const engine::StringArray& more) {
  engine::StringArray expected = room.ExpectedUsers();
  for (const std::string& id : more) {
    if (std::find(expected.begin(), expected.end(), id) == expected.end()) expected.push_back(id);
  }
  const int limit = room.MaxPlayers() == 0 ? 255 : room.MaxPlayers();
  // This runs before the joiner is entered as an actor, hence the + 1. In a room for 4 with 2
  // actors, one new friend fits, as 2 + 1 + 1 = 4. Two friends would make 5, and then neither is
  // added.
  if (room.SlotsUsed(expected) + 1 > limit) return;
  const Value key = B(247);
  // The stored size must follow each change of the table. So the old list's bytes come off and the
  // new one's go on; a list that was not there counts as 0.
  const size_t before = room.properties.Contains(key) ? EntryBytes(key, room.properties.Get(key)) : 0;
  room.properties.Set(key, Value(std::move(expected)));
  room.propertyBytes = room.propertyBytes - before + EntryBytes(key, room.properties.Get(key));
}

namespace {

// Why an actor's properties may not enter the room (empty when they may);
// `replaced` is the bytes of the properties they take the place of.
std::string ActorPropertiesRefusal(Room& room, const Hashtable& props, size_t bytes, size_t replaced) {
  // The room's total already contains the bytes being replaced. With 600 KiB in all, swapping 10
  // KiB for 30 KiB makes 620 KiB, which passes the 640 KiB limit.
  if (bytes > kMaxActorPropertyBytes || room.TotalPropertyBytes() - replaced + bytes > kMaxRoomTotalBytes) {
    return "actor properties too large";
  }
  for (const auto& [k, v] : props) {
    if (EntryBytes(k, v) > kMaxPropertyBytes) return "actor property " + k.ToString() + " too large";
  }
  return "";
}

}  // namespace

void RoomServer::RefuseEnter(Connection& c, uint8_t code, const std::string& name, const std::string& why,
                             bool sealed) {
  engine::Log::Warning("room server: " + std::string(code == 227 ? "create" : "join") + " of room \"" + name +
                       "\" by connection " + std::to_string(c.id) + " refused: " + why);
  Respond(c, code, rc::Limit, why, {}, sealed);
}

// A room's players must all be served by the thread that holds it.
bool RoomServer::RefuseOtherGame(Connection& c, uint8_t code, const std::string& name, size_t game, bool sealed) {
  if (game == c.game) return false;
  engine::Log::Warning("room server: " + std::string(code == 227 ? "create" : "join") + " of room \"" + name +
                       "\" by connection " + std::to_string(c.id) + " refused: the room is on game server " +
                       std::to_string(game) + ", the connection on " + std::to_string(c.game));
  Respond(c, code, rc::NotAllowed, "room is on another game server", {}, sealed);
  return true;
}

void RoomServer::GameEnter(Connection& c, const Params& p, bool create, bool sealed) {
  const uint8_t code = create ? 227 : 226;
  if (!c.roomName.empty()) return Respond(c, code, rc::NotAllowed, "already in a room", {}, sealed);
  Region* region = FindRegion(c.region);
  if (region == nullptr) return Respond(c, code, rc::NotAllowed, "no region", {}, sealed);
  std::string name = Str(p, 255);
  if (name.size() > kMaxNameBytes) return Respond(c, code, rc::Limit, "room name longer than 128 bytes", {}, sealed);
  const int64_t mode = Int(p, 215).value_or(0);
  // An empty name finds no room. A create then gets a generated name, while a plain join is told
  // the room does not exist.
  auto it = name.empty() ? region->rooms.end() : region->rooms.find(name);
  Room* room = it != region->rooms.end() ? it->second.get() : nullptr;
  const auto* more = Get<engine::StringArray>(p, 238);
  if (more != nullptr && (more->size() > 255 || std::any_of(more->begin(), more->end(), [](const std::string& id) {
                            return id.size() > kMaxNameBytes;
                          }))) {
    return RefuseEnter(c, code, name, "expected users too many or too long", sealed);
  }
  // A join that finds no room with mode 1 becomes a create here but keeps code 226, so the answer
  // matches the operation the client sent. If the room exists by now, the same request goes on as
  // a normal join.
  if (create || (mode == 1 && room == nullptr)) return CreateRoom(c, p, *region, std::move(name), code, sealed);
  if (room == nullptr) return Respond(c, code, rc::NoRoom, "room does not exist", {}, sealed);
  if (RefuseOtherGame(c, code, name, room->game, sealed)) return;
  JoinRoom(c, p, *room, mode, more, code, sealed);
}

void RoomServer::CreateRoom(Connection& c, const Params& p, Region& region, std::string name, uint8_t code,
                            bool sealed) {
  if (name.empty()) name = RandomHex(8);
  if (region.rooms.count(name) != 0) return Respond(c, code, rc::NameTaken, "room name taken", {}, sealed);
  auto reserved = region.reservations.find(name);
  // Only a reservation made by a create belongs to its user. One made by a join that may create is
  // open to whoever arrives first.
  if (reserved != region.reservations.end() && reserved->second.byCreate && reserved->second.userId != c.userId) {
    return Respond(c, code, rc::NameTaken, "room name reserved", {}, sealed);
  }
  if (reserved != region.reservations.end() && RefuseOtherGame(c, code, name, reserved->second.game, sealed)) return;
  if (const auto* plugins = Get<engine::StringArray>(p, 204); plugins != nullptr && !plugins->empty()) {
    return Respond(c, code, rc::Plugins, "no plugins on this server", {}, sealed);
  }
  if (RoomCount() >= 100000) return Respond(c, code, rc::Limit, "too many rooms", {}, sealed);
  // The room is built on the side and put into the region only after all checks. A refusal on the
  // way destroys it, and neither the region nor the reservation has changed.
  auto made = std::make_unique<Room>();
  made->ledger = &cacheLedger_;
  made->name = name;
  made->region = size_t(&region - regions_.data());
  made->game = c.game;
  made->lobbyName = Str(p, 213);
  made->lobbyType = uint8_t(Int(p, 212).value_or(0));
  ApplyRoomOptions(*made, p);
  made->propertyBytes = TableBytes(made->properties);
  // The first actor is entered before CheckBounds, so that its properties count towards the total.
  Actor& a = made->actors[made->nextActor];
  a.number = made->nextActor++;
  a.userId = c.userId;
  a.conn = c.id;
  a.confirmed = c.confirmed;
  a.properties = PlayerProperties(p);
  a.propertyBytes = TableBytes(a.properties);
  if (made->lobbyName.size() > kMaxNameBytes)
    return RefuseEnter(c, code, name, "lobby name longer than 128 bytes", sealed);
  if (const std::string why = made->CheckBounds(); !why.empty()) return RefuseEnter(c, code, name, why, sealed);
  if (reserved != region.reservations.end()) region.reservations.erase(reserved);
  Room& r = *region.rooms.emplace(name, std::move(made)).first->second;
  // The creator is the only actor at this point, so begin() is the one just made.
  EnterRoom(c, r, r.actors.begin()->second, code, sealed);
}

void RoomServer::JoinRoom(Connection& c, const Params& p, Room& room, int64_t mode, const engine::StringArray* more,
                          uint8_t code, bool sealed) {
  Actor* existing = room.FindUser(c.userId);
  // An actor is taken back only by a login whose id was vouched for as the first one's was.
  if (existing != nullptr && !existing->active && existing->confirmed != c.confirmed) {
    engine::Log::Warning("room server: rejoin of user \"" + c.userId + "\" to room \"" + room.name +
                         "\" refused: the login is not confirmed as the first one was");
    return Respond(c, code, rc::RejoinRefused, "not an inactive actor of the room", {}, sealed);
  }
  if (mode == 3 && (existing == nullptr || existing->active)) {
    return Respond(c, code, rc::RejoinRefused, "not an inactive actor of the room", {}, sealed);
  }
  if (existing != nullptr && existing->active) {
    return Respond(c, code, rc::AlreadyActive, "user already active in the room", {}, sealed);
  }
  // Taking an actor back comes before the password, open and slot checks, because it had passed
  // them and kept its slot.
  if (existing != nullptr) return Rejoin(c, p, room, *existing, code, sealed);
  if (!PasswordMatches(room, p)) return Respond(c, code, rc::WrongPassword, "wrong room password", {}, sealed);
  if (!room.IsOpen()) return Respond(c, code, rc::Closed, "room closed", {}, sealed);
  if (!room.HasSlotFor(c.userId)) return Respond(c, code, rc::Full, "room full", {}, sealed);
  Actor joiner;
  joiner.userId = c.userId;
  joiner.conn = c.id;
  joiner.confirmed = c.confirmed;
  joiner.properties = PlayerProperties(p);
  joiner.propertyBytes = TableBytes(joiner.properties);
  if (const std::string why = ActorPropertiesRefusal(room, joiner.properties, joiner.propertyBytes, 0); !why.empty()) {
    return RefuseEnter(c, code, room.name, why, sealed);
  }
  // Placed after the last refusal, so a join that fails leaves no friends behind on the expected
  // list.
  if (more != nullptr) AddExpectedUsers(room, *more);
  // The number is drawn last, so refused joins use none up. The counter only grows, so a number is
  // not given out twice in a room, and an event from an actor who has left cannot be taken for a
  // newer one's.
  joiner.number = room.nextActor++;
  Actor& a = room.actors[joiner.number] = std::move(joiner);
  EnterRoom(c, room, a, code, sealed);
}

// An inactive actor taken back, its properties merged with the ones it brings.
void RoomServer::Rejoin(Connection& c, const Params& p, Room& room, Actor& existing, uint8_t code, bool sealed) {
  // Merged on a copy, so that a refusal leaves the inactive actor with its old properties and
  // size. Properties the client sends replace those of the same key, and the rest is kept.
  Hashtable merged = existing.properties;
  merged.Merge(PlayerProperties(p));
  const size_t bytes = TableBytes(merged);
  if (const std::string why = ActorPropertiesRefusal(room, merged, bytes, existing.propertyBytes); !why.empty()) {
    return RefuseEnter(c, code, room.name, why, sealed);
  }
  existing.active = true;
  existing.conn = c.id;
  existing.properties = std::move(merged);
  existing.propertyBytes = bytes;
  EnterRoom(c, room, existing, code, sealed);
}

// The shared last step of creating, joining and rejoining. The caller has already put the actor,
// marked active, into the room. From here on nothing is refused.
void RoomServer::EnterRoom(Connection& c, Room& room, Actor& actor, uint8_t code, bool sealed) {
  c.roomName = room.name;
  c.actor = actor.number;
  if (room.master == 0) room.master = actor.number;
  // Cleared before ScheduleRoom, which also drops the timer that would have closed the empty room.
  room.emptySince = -1;
  SetActive(c.region, actor.userId, room.name, true);
  ScheduleRoom(room);
  const engine::IntArray numbers = room.ActorNumbers();
  Respond(c, code, rc::Ok, "",
          Params{{254, Value(int32_t(actor.number))},
                 {252, Value(numbers)},
                 {248, Value(room.JoinProperties())},
                 {249, Value(room.AllActorProperties(actor.number))}},
          sealed);
  for (auto& [n, other] : room.actors) {
    // With room events suppressed the others hear nothing, but the joiner still gets its own join
    // event.
    if (!other.active || (room.suppressRoomEvents && n != actor.number)) continue;
    Connection* to = Find(other.conn);
    if (to == nullptr) continue;
    SendEvent(*to, 255, actor.number, Params{{249, Value(room.ActorProperties(actor, n))}, {252, Value(numbers)}});
  }
  // Cached events follow the answer and the join event, so the client already knows its number and
  // the other actors when it reads them. They are sent in the order they were cached.
  for (const CachedEvent& e : room.cache) DeliverToActor(room, actor.number, e.event, e.reliable, e.channel, e.sealed);
}

// Picks the active actor with the lowest number when the leaver was the master client. An empty
// result means the master did not change, which is not the same as a room left without one.
std::optional<int> RoomServer::SwitchMasterIfNeeded(Room& room, int leaving) {
  if (room.master != leaving) return std::nullopt;
  room.master = room.LowestActive();
  return room.master;
}

void RoomServer::AnnounceLeave(Room& room, int number, bool becameInactive, std::optional<int> newMaster) {
  Params params;
  if (becameInactive) params.Set(233, Value(true));
  // Key 203 is sent in any case; 0 says that the master client stays as it was, or that none is
  // left.
  params.Set(203, Value(int32_t(newMaster.value_or(0))));
  for (auto& [n, other] : room.actors) {
    if (!other.active || n == number) continue;
    if (Connection* to = Find(other.conn)) SendEvent(*to, 254, number, params);
  }
}

void RoomServer::Leave(Connection& c, bool becomeInactive, bool answer) {
  // Looked up before the names are cleared, as RoomOf finds the room through them.
  Room* room = RoomOf(c);
  const int number = c.actor;
  c.roomName.clear();
  c.actor = 0;
  if (answer) {
    // Set only for a leave the client asked for, the one case that gets an answer.
    c.leftRoom = true;
    Respond(c, 254, rc::Ok, "", {}, false);
  }
  if (room == nullptr) return;
  Actor* actor = room->FindActor(number);
  if (actor == nullptr) return;
  SetActive(c.region, actor->userId, room->name, false);
  // With a stay of 0 the actor is removed even if it asked to remain. A negative stay counts as
  // allowed.
  const bool inactive = becomeInactive && room->playerTtl != 0;
  if (inactive) {
    actor->active = false;
    actor->conn = 0;
    actor->inactiveSince = Now();
  } else {
    room->actors.erase(number);
    // An actor that only became inactive keeps its cached events. They are dropped when its stay
    // runs out in TickRooms.
    if (room->cleanupCache) room->DropCacheOf(number);
  }
  // Comes after the leaver has been removed or marked, or it could be chosen again as the lowest
  // active actor.
  const std::optional<int> master = SwitchMasterIfNeeded(*room, number);
  AnnounceLeave(*room, number, inactive, master);
  ScheduleRoom(*room);
}

// ---- game server: properties and events ----

void RoomServer::GetProperties(Connection& c, bool sealed) {
  Room& room = *RoomOf(c);
  Respond(c, 251, rc::Ok, "",
          Params{{248, Value(room.JoinProperties())}, {249, Value(room.AllActorProperties(c.actor))}}, sealed);
}

namespace {

// Why a write is refused: the answer's code and its text.
struct Refusal {
  int16_t rc;
  std::string debug;
};

// Keys 253 and 254 stay the server's own on an actor; the room's byte keys are typed.
bool WellTypedProperty(bool forRoom, uint8_t key, const Value& v) {
  // A Null value has none of the demanded types, so the nick and the room's own byte keys can be
  // changed but not removed. Other byte keys are free on an actor and refused on the room.
  if (!forRoom) return key == 255 ? v.Is<std::string>() : (key != 253 && key != 254);
  switch (key) {
    case 253:
    case 254:
      return v.Is<bool>();
    case 255:
      return v.Is<uint8_t>();
    case 250:
    case 247:
      return v.Is<engine::StringArray>();
    case 248:
      return v.Is<int32_t>();
    default:
      return false;
  }
}

// The keys of a write, and the hand-over of the master client (key 248) it asks for.
std::optional<Refusal> CheckPropertyKeys(Room& room, int sender, bool strict, const Hashtable& changes, bool forRoom,
                                         std::optional<int>& newMaster) {
  // Only checks and reports. The new master is handed back and takes effect in SetProperties, once
  // every other check has passed.
  for (const auto& [k, v] : changes) {
    if (forRoom && k == kPasswordKey) return Refusal{rc::Reserved, "reserved key pw"};
    const uint8_t* key = k.TryGet<uint8_t>();
    if (key == nullptr) continue;
    if (!WellTypedProperty(forRoom, *key, v)) return Refusal{rc::Reserved, "reserved key " + k.ToString()};
    if (forRoom && *key == 248) {
      const int n = *v.TryGet<int32_t>();
      const Actor* next = room.FindActor(n);
      if (next == nullptr || !next->active) return Refusal{rc::NotPermitted, "no such active actor"};
      // In strict mode only the current master client may hand the role over; otherwise any actor
      // may do so.
      if (strict && sender != room.master) return Refusal{rc::NotPermitted, "only the master client may hand over"};
      newMaster = n;
    }
  }
  return std::nullopt;
}

// The compare-and-set condition of a write; the room's key 248 reads as its master client.
std::optional<Refusal> CheckExpected(const Room& room, const Hashtable& props, const Hashtable& expected,
                                     bool forRoom) {
  for (const auto& [k, v] : expected) {
    const Value* have = props.Find(k);
    Value master;
    // The master client is kept in a field and not in the table, so a condition on key 248 is
    // answered with a value made up for the comparison.
    if (forRoom && k == B(248)) {
      master = Value(int32_t(room.master));
      have = &master;
    }
    // An expected Null means the key must not exist. Anything else needs the key to be there with
    // the same kind and value, so expecting an integer does not match a byte of the same number.
    const bool matches = v.IsNull() ? have == nullptr : have != nullptr && SameValue(*have, v);
    if (!matches) return Refusal{rc::CasFailed, "CAS failed: key " + k.ToString()};
  }
  return std::nullopt;
}

// The sizes after the write, so that every later answer still fits; `after`
// gets the table's bytes and `listedChange` whether a lobby-listed key changes.
std::optional<Refusal> CheckWriteSize(const Room& room, const Hashtable& props, const Hashtable& changes, bool forRoom,
                                      size_t bytes, int sender, size_t& after, bool& listedChange) {
  size_t added = 0;
  for (const auto& [k, v] : changes) {
    // Only new keys count, and removals in the same write are not credited. A table at its limit
    // needs one write to remove a key and another to add one.
    if (!v.IsNull() && !props.Contains(k)) ++added;
  }
  if (props.size() + added > kMaxProperties) return Refusal{rc::Limit, "too many properties"};
  after = bytes;
  listedChange = false;
  const engine::StringArray listed = room.ListedKeys();
  for (const auto& [k, v] : changes) {
    if (forRoom && k == B(248)) continue;
    // `bytes` has to be the exact size of the table for this to work out. For example, replacing
    // an entry of 20 bytes in a table of 100 by one of 30 gives 100 - 20 + 30 = 110.
    if (const Value* old = props.Find(k)) after -= EntryBytes(k, *old);
    // A removal only shrinks the table, so it needs no further check and does not mark the listed
    // keys as changed.
    if (v.IsNull()) continue;
    const size_t entry = EntryBytes(k, v);
    if (entry > kMaxPropertyBytes) {
      engine::Log::Warning("room server: property " + k.ToString() + " of " + std::to_string(entry) +
                           " bytes from actor " + std::to_string(sender) + " refused");
      return Refusal{rc::Limit, "property " + k.ToString() + " too large"};
    }
    after += entry;
    // Listed bytes can grow in two ways: the list of keys itself changes, or a key that is on the
    // list gets a new value.
    if (forRoom && (k == B(250) || (k.AsString() != nullptr &&
                                    std::find(listed.begin(), listed.end(), *k.AsString()) != listed.end()))) {
      listedChange = true;
    }
  }
  // Takes the table's old share out of the total and puts the new one in. A write is held to the
  // limit of its own table and to that of the whole room.
  const size_t total = room.TotalPropertyBytes() - bytes + after;
  if (after > (forRoom ? kMaxRoomPropertyBytes : kMaxActorPropertyBytes) || total > kMaxRoomTotalBytes) {
    engine::Log::Warning("room server: properties of " + std::string(forRoom ? "room" : "actor") + " \"" + room.name +
                         "\" would grow to " + std::to_string(after) + " bytes; write of actor " +
                         std::to_string(sender) + " refused");
    return Refusal{rc::Limit, "properties too large"};
  }
  return std::nullopt;
}

// A Null value removes its key; the room's key 248 is a hand-over, not a property.
void WriteProperties(Hashtable& props, const Hashtable& changes, bool forRoom) {
  for (const auto& [k, v] : changes) {
    if (forRoom && k == B(248)) continue;
    if (v.IsNull()) {
      props.Remove(k);
    } else {
      props.Set(k, v);
    }
  }
}

}  // namespace

void RoomServer::SetProperties(Connection& c, const Params& p, bool sealed) {
  Room& room = *RoomOf(c);
  const Hashtable* changes = Get<Hashtable>(p, 251);
  if (changes == nullptr || changes->empty()) return Respond(c, 252, rc::InvalidOperation, "no changes", {}, sealed);
  const std::optional<int64_t> target = Int(p, 254);
  const bool forRoom = !target.has_value();
  // An actor may write the room's properties or its own, not another actor's.
  if (!forRoom && *target != c.actor) return Respond(c, 252, rc::NotPermitted, "not your properties", {}, sealed);
  Actor* actor = forRoom ? nullptr : room.FindActor(c.actor);
  if (!forRoom && actor == nullptr) return Respond(c, 252, rc::NotPermitted, "no such actor", {}, sealed);
  Hashtable& props = forRoom ? room.properties : actor->properties;

  std::optional<int> newMaster;
  const Hashtable* expected = Get<Hashtable>(p, 231);
  size_t& bytes = forRoom ? room.propertyBytes : actor->propertyBytes;
  size_t after = bytes;
  bool listedChange = false;
  // The three checks change nothing, so a refused write leaves the table as it was. They stop at
  // the first refusal, and that one is what the client is told.
  std::optional<Refusal> refused = CheckPropertyKeys(room, c.actor, config_.strict, *changes, forRoom, newMaster);
  if (!refused && expected != nullptr) refused = CheckExpected(room, props, *expected, forRoom);
  if (!refused) refused = CheckWriteSize(room, props, *changes, forRoom, bytes, c.actor, after, listedChange);
  if (refused) return Respond(c, 252, refused->rc, refused->debug, {}, sealed);

  Hashtable before;
  // The listed size can only be measured on the table after the write. A copy is kept for the way
  // back, and only if the write can make that size grow.
  if (listedChange) before = props;
  WriteProperties(props, *changes, forRoom);
  if (listedChange && room.ListedBytes() > kMaxListedBytes) {
    props = std::move(before);
    engine::Log::Warning("room server: listed properties of room \"" + room.name + "\" would pass " +
                         std::to_string(kMaxListedBytes) + " bytes; write of actor " + std::to_string(c.actor) +
                         " refused");
    return Respond(c, 252, rc::Limit, "listed properties too large", {}, sealed);
  }
  // Size and master client are stored after the last point where the write can still be undone.
  bytes = after;
  if (newMaster) room.master = *newMaster;
  Respond(c, 252, rc::Ok, "", {}, sealed);
  // With a compare-and-set condition the event goes to the sender too. Without one it goes only to
  // the others.
  if (Flag(p, 250)) AnnounceProperties(c, room, *changes, forRoom, expected != nullptr);
}

void RoomServer::AnnounceProperties(Connection& c, Room& room, const Hashtable& changes, bool forRoom, bool toSender) {
  // An actor number of 0 stands for the room's own properties.
  const Params event{{253, Value(int32_t(forRoom ? 0 : c.actor))}, {251, Value(changes)}};
  for (auto& [n, other] : room.actors) {
    if (!other.active || (n == c.actor && !toSender)) continue;
    if (Connection* to = Find(other.conn)) SendEvent(*to, 253, c.actor, event);
  }
}

bool RoomServer::StrictCheck(const Room& room, int sender, uint8_t code, uint8_t caching, const Value* content,
                             const engine::IntArray* targets) const {
  // Content that is absent or not a table leaves every key unset, which refuses the codes whose
  // rule needs an id from it.
  const Hashtable* t = content != nullptr ? content->TryGet<Hashtable>() : nullptr;
  auto key = [&](int k) -> std::optional<int64_t> {
    if (t == nullptr) return std::nullopt;
    const Value* v = t->Find(B(k));
    return v != nullptr ? v->AsInteger() : std::nullopt;
  };
  const bool isMaster = sender == room.master;
  switch (code) {
    case 202: {
      if (caching == 6) {
        if (isMaster) return true;
        // An actor other than the master must name the owners, and name only itself. Leaving the
        // list out would mean everyone's entries.
        return targets != nullptr && std::all_of(targets->begin(), targets->end(), [&](int a) { return a == sender; });
      }
      const std::optional<int64_t> id = key(7);
      if (!id) return false;
      // Room-owned entries are for the master client, with ids below 1000 that belong to no actor.
      if (caching == 5) return *id < 1000 && isMaster;
      // The thousands of an id give the actor it belongs to: 3001 / 1000 is 3, so only actor 3 may
      // send it. Each id in the list under key 4 has to pass the same test.
      if (*id / 1000 != sender) return false;
      if (const Value* views = t->Find(B(4))) {
        const auto* ids = views->TryGet<engine::IntArray>();
        if (ids == nullptr) return false;
        return std::all_of(ids->begin(), ids->end(), [&](int v) { return v / 1000 == sender; });
      }
      return true;
    }
    case 204: {
      const std::optional<int64_t> view = key(0);
      if (!view) return false;
      const int64_t creator = *view / 1000;
      if (creator == sender) return true;
      // The master may act for a creator that is no longer in the room, and for ids below 1000. An
      // inactive creator is still among the actors, so its ids stay its own.
      const bool creatorGone = creator == 0 || room.actors.count(int(creator)) == 0;
      return isMaster && creatorGone;
    }
    case 212:
      return isMaster;
    default:
      return true;
  }
}

namespace {

// The request's options: a code the client may raise, known receivers and caching.
std::optional<Refusal> CheckEventOptions(const std::optional<int64_t>& code, int64_t caching, int64_t receivers,
                                         int64_t group, const Value* targetValue, const engine::IntArray* targets) {
  if (!code || *code < 0 || *code > 255) return Refusal{rc::InvalidOperation, "event code missing"};
  const uint8_t ev = uint8_t(*code);
  // Above 199 this and the next test leave only 200, 201, 202, 204, 206, 209, 210 and 212 to
  // clients.
  if (ev >= 213 || ev == 203 || ev == 205 || ev == 207 || ev == 211)
    return Refusal{rc::Reserved, "reserved event code"};
  if (ev == 208) return Refusal{rc::NotPermitted, "the server chooses the master client"};
  if (targetValue != nullptr && targets == nullptr) return Refusal{rc::InvalidOperation, "targets"};
  if (group != 0 || receivers < 0 || receivers > 2) return Refusal{rc::NotProvided, "receivers"};
  if (caching != 0 && caching != 4 && caching != 5 && caching != 6) return Refusal{rc::NotProvided, "caching option"};
  // A cached event is replayed to whoever joins later, so it cannot be meant for chosen actors
  // only.
  if ((caching == 4 || caching == 5) && targets != nullptr) return Refusal{rc::NotProvided, "targets with caching"};
  return std::nullopt;
}

}  // namespace

// Checks the options, then the sender's rights, then caches and delivers. Only a refusal or
// failure is answered; an event that went through gets no response.
void RoomServer::RaiseEvent(Connection& c, Room& room, const Params& p, const RequestBytes& raw, bool sealed,
                            bool reliable, uint8_t channel) {
  const std::optional<int64_t> code = Int(p, 244);
  const int64_t caching = Int(p, 247).value_or(0);
  const int64_t receivers = Int(p, 246).value_or(0);
  const int64_t group = Int(p, 240).value_or(0);
  const Value* targetValue = Param(p, 252);
  const engine::IntArray* targets = targetValue != nullptr ? targetValue->TryGet<engine::IntArray>() : nullptr;
  if (const auto refused = CheckEventOptions(code, caching, receivers, group, targetValue, targets)) {
    return Respond(c, 253, refused->rc, refused->debug, {}, sealed);
  }
  const uint8_t ev = uint8_t(*code);
  // The content came checked but not built; it is decoded only for a rule
  // that looks inside (a Null content counts as none, as a decoded one does).
  const std::span<const uint8_t> contentBytes = raw.Parameter(245);
  const bool hasContent = !contentBytes.empty() && contentBytes[0] != sdk::realtime::tag::Null;
  std::optional<Value> built;
  // Three cases look inside: a removal uses the content as its filter, and the strict rules for
  // codes 202 and 204 read ids from it. A new rule that reads content has to be added to this
  // condition, or it will be given none.
  if (hasContent && (caching == 6 || (config_.strict && (ev == 202 || ev == 204)))) {
    sdk::realtime::StreamBuffer in = sdk::realtime::StreamBuffer::Borrow(contentBytes);
    sdk::realtime::ValueReader reader(registry_);
    built = reader.Read(in);
    if (!built) {
      engine::Log::Error("room server: checked content of event " + std::to_string(ev) + " does not decode: " +
                         reader.error());
      return Respond(c, 253, 32710, "internal server error", {}, sealed);
    }
  }
  const Value* content = built ? &*built : nullptr;
  if (config_.strict && !StrictCheck(room, c.actor, ev, uint8_t(caching), content, targets)) {
    engine::Log::Warning("room server: refused event " + std::to_string(ev) + " (caching " + std::to_string(caching) +
                         ") from actor " + std::to_string(c.actor) + ": not permitted for this sender");
    return Respond(c, 253, rc::NotPermitted, "not permitted for this sender", {}, sealed);
  }
  // A removal is not itself an event, so it ends here without anything being sent to the room.
  if (caching == 6) return RemoveCachedEvents(c, room, ev, targets, content, sealed);
  // The content goes on as its sender encoded it, written into bytes kept from event to event.
  Taken<std::vector<uint8_t>> event(plain_);
  std::vector<uint8_t>& plain = *event;
  if (hasContent) {
    sdk::realtime::EncodeEventWithEncodedValue(ev, c.actor, 245, contentBytes, plain);
  } else {
    plain = sdk::realtime::EncodeMessage(EventMessage{ev, c.actor, {}}, registry_);
  }
  if (plain.empty()) return Respond(c, 253, 32710, "internal server error", {}, sealed);
  // An event the cache refuses is not delivered either. Otherwise the actors now in the room would
  // know of something that later joiners do not.
  if ((caching == 4 || caching == 5) && !CacheEvent(c, room, ev, caching, plain, reliable, channel, sealed)) return;
  DeliverEvent(c, room, plain, targets, receivers, reliable, channel, sealed);
}

void RoomServer::RemoveCachedEvents(Connection& c, Room& room, uint8_t ev, const engine::IntArray* targets,
                                    const Value* content, bool sealed) {
  // Only the sender's own entries; the master's also those of actors who have left.
  const bool isMaster = c.actor == room.master;
  const Room::Removal removal = room.RemoveCached(ev, targets, content, [&](const CachedEvent& e) {
    return e.sender == c.actor || (isMaster && room.actors.count(e.sender) == 0);
  });
  // Entries the sender was allowed to remove are gone even if others were refused, so this answer
  // does not mean that nothing changed.
  if (removal.refused > 0) {
    engine::Log::Warning("room server: actor " + std::to_string(c.actor) + " of room \"" + room.name +
                         "\" may not remove " + std::to_string(removal.refused) + " cached events of code " +
                         std::to_string(ev));
    return Respond(c, 253, rc::NotPermitted, "not permitted for this sender", {}, sealed);
  }
}

bool RoomServer::CacheEvent(Connection& c, Room& room, uint8_t ev, int64_t caching, const std::vector<uint8_t>& plain,
                            bool reliable, uint8_t channel, bool sealed) {
  // Three budgets are tested in turn: the room's count and bytes, the sending user's bytes over
  // all rooms, and the bytes of all rooms together. An event may fill a budget exactly; one byte
  // more is refused.
  std::string full;
  if (room.cache.size() >= kMaxCachedEvents || room.cacheBytes + plain.size() > kMaxCacheBytes)
    full = "cache of the room";
  else if (cacheLedger_.OfUser(c.userId) + plain.size() > config_.maxCacheBytesPerUser)
    full = "cache budget of user " + c.userId;
  else if (cacheLedger_.total + plain.size() > config_.maxCacheBytesTotal)
    full = "cache budget of every room";
  if (!full.empty()) {
    engine::Log::Warning("room server: " + full + " full; event " + std::to_string(ev) + " of " +
                         std::to_string(plain.size()) + " bytes from actor " + std::to_string(c.actor) + " in room \"" +
                         room.name + "\" refused");
    Respond(c, 253, rc::Limit, "room cache full", {}, sealed);
    return false;
  }
  // Option 4 ties the entry to its actor, and it is dropped when that actor is removed. Option 5
  // gives it owner 0, so it stays for the life of the room unless removed. The user id is stored
  // too, as the budget follows the user and not the actor number.
  room.AddCached({ev, c.actor, caching == 4 ? c.actor : 0, plain, reliable, channel, sealed, c.userId});
  return true;
}

void RoomServer::DeliverEvent(Connection& c, Room& room, const std::vector<uint8_t>& plain,
                              const engine::IntArray* targets, int64_t receivers, bool reliable, uint8_t channel,
                              bool sealed) {
  if (targets != nullptr) {
    // An actor named twice gets the event once. Named targets override the receiver choice and may
    // include the sender.
    std::set<int> seen;
    for (int n : *targets) {
      if (seen.insert(n).second) DeliverToActor(room, n, plain, reliable, channel, sealed);
    }
    return;
  }
  if (receivers == 2) return DeliverToActor(room, room.master, plain, reliable, channel, sealed);
  // The event is encoded once; receivers without a seal share its bytes
  // (their list kept from event to event).
  Taken<std::vector<int>> plainTo(plainTo_);
  // The kept list may still hold connections from the last event.
  plainTo->clear();
  if (sealed) {
    for (const auto& [n, a] : room.actors) {
      if (receivers == 0 && n == c.actor) continue;
      // Receivers with a seal of their own are sent their box right here; the others are collected
      // and served together below.
      DeliverTo(&a, plain, reliable, channel, sealed, &*plainTo);
    }
  } else {
    // Written in place: every receiver but the sender, unless it asked for itself too.
    const std::vector<std::pair<int, int>>& all = PlainReceivers(room);
    plainTo->resize(all.size());
    size_t k = 0;
    for (const auto& [n, conn] : all) {
      (*plainTo)[k] = conn;
      // The slot is written each time, but the index moves on only for a receiver that is kept. If
      // the sender is the second of three, its connection lands in slot 1 and is overwritten by
      // the third, and k ends at 2. This is why the list is sized first and cut afterwards.
      k += receivers != 0 || n != c.actor;
    }
    plainTo->resize(k);
  }
  SendPlain(*plainTo, plain, reliable, channel);
}

const std::vector<std::pair<int, int>>& RoomServer::PlainReceivers(Room& room) {
  Room::Receivers& r = room.receivers;
  // The list is valid only as long as every change to who is active or connected moves epoch_. New
  // code that changes this outside the entry points that already do so has to move it too.
  if (r.epoch == epoch_) return r.list;
  r.epoch = epoch_;
  r.list.clear();
  for (const auto& [n, a] : room.actors) {
    if (const Connection* to = Receiver(&a)) r.list.emplace_back(n, to->id);
  }
  return r.list;
}

// The one test for whether an actor can be sent anything. It returns null for an unknown or
// inactive actor, a closed or kicked connection, and a server without a send function.
RoomServer::Connection* RoomServer::Receiver(const Actor* a) {
  if (a == nullptr || !a->active || !out_.send) return nullptr;
  Connection* to = Find(a->conn);
  return to != nullptr && !to->kicked ? to : nullptr;
}

void RoomServer::SendPlain(std::span<const int> conns, const std::vector<uint8_t>& plain, bool reliable,
                           uint8_t channel) {
  if (conns.empty() || !out_.send) return;
  // A transport that can send to many takes the whole list in one call; otherwise the same bytes
  // are sent one connection at a time.
  if (out_.sendMany) return out_.sendMany(conns, plain, reliable, channel);
  for (int conn : conns) out_.send(conn, plain, reliable, channel);
}

void RoomServer::DeliverToActor(Room& room, int number, const std::vector<uint8_t>& plain, bool reliable,
                                uint8_t channel, bool sealed, std::vector<int>* plainTo) {
  DeliverTo(room.FindActor(number), plain, reliable, channel, sealed, plainTo);
}

void RoomServer::DeliverTo(const Actor* a, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel,
                           bool sealed, std::vector<int>* plainTo) {
  Connection* to = Receiver(a);
  if (to == nullptr) return;
  if (sealed && to->sealer) return SendSealed(*to, plain, reliable, channel);
  // With a list given, the connection is only noted, and the caller has to send. Without one the
  // event goes out at once.
  if (plainTo) return plainTo->push_back(to->id);
  out_.send(to->id, plain, reliable, channel);
}

// Each connection has its own key and counter, so a box is made for every receiver and cannot be
// shared like the plain bytes.
void RoomServer::SendSealed(Connection& to, const std::vector<uint8_t>& plain, bool reliable, uint8_t channel) {
  sdk::realtime::SealedMessage box;
  box.box = to.sealer->Seal(plain, &box.counter);
  const std::vector<uint8_t> bytes = sdk::realtime::EncodeMessage(box, registry_);
  out_.send(to.id, bytes, reliable, channel);
}

// ---- time ----

void RoomServer::Tick() {
  ++epoch_;
  // Takes in the answers of providers that came from other threads since the last tick or login.
  DrainCompletions();
  const int64_t now = Now();
  // Expired tickets stay known for one more lifetime, so that a late
  // client hears "expired" rather than "unknown".
  // Unused tickets without a connection go after their short life.
  if (now >= nextPurge_) {
    nextPurge_ = now + 1000;
    for (auto it = tickets_.begin(); it != tickets_.end();) {
      const Ticket& t = it->second;
      // With a lifetime T, a ticket issued at 0 expires at T and is erased at 2T. An unused one
      // that nobody holds goes as soon as its short life is over.
      const bool gone = t.expiresAt + config_.tokenTtlMs <= now || (!t.used && t.holder == 0 && t.unusedUntil <= now);
      // Taken before the erase, which invalidates the current iterator.
      const auto next = std::next(it);
      if (gone) EraseTicket(it);
      it = next;
    }
    for (auto& [id, c] : conns_) {
      // A login waiting for its provider is not timed out here, as the delay is not the client's.
      if (!c.authenticated && !c.authPending && !c.kicked && now - c.connectedAt > config_.authTimeoutMs) {
        engine::Log::Warning("room server: connection " + std::to_string(id) + " did not authenticate in time");
        Kick(c, sdk::realtime::DisconnectReason::Kicked);
      } else if (c.authenticated && !c.kicked && now - std::max(c.connectedAt, c.lastMessageAt) > config_.idleLoginMs) {
        // A slot held by nobody playing is given back.
        engine::Log::Warning("room server: connection " + std::to_string(id) + " of user " + c.userId +
                             " sent nothing for " + std::to_string(config_.idleLoginMs / 1000) + " s; dropped");
        Kick(c, sdk::realtime::DisconnectReason::Kicked);
      }
    }
  }
  // Rooms come before the lists, so a room closed in this tick is already missing from the update
  // sent below.
  TickRooms();
  if (now >= nextList_) {
    nextList_ = now + config_.roomListMs;
    TickLists();
  }
  if (now >= nextStats_) {
    nextStats_ = now + config_.statsMs;
    for (auto& [id, c] : conns_) {
      if (c.role == Role::Master && c.authenticated && !c.kicked) SendStats(c);
    }
  }
  if (now >= nextRefresh_) {
    nextRefresh_ = now + config_.tokenRefreshMs;
    for (auto& [id, c] : conns_) {
      if (c.role == Role::Name || !c.authenticated || c.kicked) continue;
      auto old = tickets_.find(c.token);
      if (old == tickets_.end()) continue;
      // The new ticket is a copy with a new lifetime. Issuing it releases the old one, which stays
      // usable for its short life in case the client is just presenting it. If the issue is
      // refused, the connection keeps its old token and no event is sent.
      Ticket fresh = old->second;
      fresh.expiresAt = now + config_.tokenTtlMs;
      std::string token;
      if (IssueTicket(c, std::move(fresh), token)) SendEvent(c, 223, 0, Params{{221, Value(token)}});
    }
  }
}

void RoomServer::ScheduleRoom(Room& room) {
  // The timer entry is found by its full key, so it has to go before dueAt changes. This keeps
  // each room to at most one entry.
  if (room.dueAt >= 0) roomTimers_.erase({room.dueAt, room.region, room.name});
  room.dueAt = -1;
  const int64_t ttl = room.playerTtl < 0 ? config_.maxPlayerTtlMs : room.playerTtl;
  for (const auto& [n, a] : room.actors) {
    // The earliest end of an inactive actor's stay decides. With a stay of 5000 and actors
    // inactive since 1000 and 4000, the room is due at 6000; handling that one schedules the next.
    if (!a.active && (room.dueAt < 0 || a.inactiveSince + ttl < room.dueAt)) room.dueAt = a.inactiveSince + ttl;
  }
  if (room.actors.empty()) {
    // Kept if already set, so that scheduling an empty room again does not prolong its life.
    // Inactive actors keep a room from counting as empty.
    if (room.emptySince < 0) room.emptySince = Now();
    room.dueAt = room.emptySince + room.emptyRoomTtl;
  }
  if (room.dueAt >= 0) roomTimers_.insert({room.dueAt, room.region, room.name});
}

// Destroys the room, so the caller's reference is dead afterwards. The timer entry goes first,
// while the room still has the name and due time it is found by.
void RoomServer::CloseRoom(Room& room) {
  Region& region = regions_[room.region];
  engine::Log::Info("room server: room \"" + room.name + "\" of region " + region.config.code + " closed");
  if (room.dueAt >= 0) roomTimers_.erase({room.dueAt, room.region, room.name});
  region.rooms.erase(room.name);
}

// Only rooms with something due are looked at, so idle rooms cost nothing.
void RoomServer::TickRooms() {
  const int64_t now = Now();
  while (!reservationTimers_.empty() && std::get<0>(*reservationTimers_.begin()) <= now) {
    const auto [due, index, name] = *reservationTimers_.begin();
    reservationTimers_.erase(reservationTimers_.begin());
    auto& reservations = regions_[index].reservations;
    auto it = reservations.find(name);
    // If the name was reserved again meanwhile, the newer reservation expires later and stays; it
    // has a timer entry of its own.
    if (it != reservations.end() && it->second.expiresAt <= now) reservations.erase(it);
  }
  while (!roomTimers_.empty() && std::get<0>(*roomTimers_.begin()) <= now) {
    const auto [due, index, name] = *roomTimers_.begin();
    roomTimers_.erase(roomTimers_.begin());
    auto it = regions_[index].rooms.find(name);
    if (it == regions_[index].rooms.end()) continue;
    Room& room = *it->second;
    // The entry has just been taken out, and the field has to say so. Otherwise ScheduleRoom would
    // try to remove it once more.
    room.dueAt = -1;
    const int64_t ttl = room.playerTtl < 0 ? config_.maxPlayerTtlMs : room.playerTtl;
    // Collected first, since erasing an actor while walking the map would invalidate the iterator.
    std::vector<int> expired;
    for (const auto& [n, a] : room.actors) {
      if (!a.active && now - a.inactiveSince >= ttl) expired.push_back(n);
    }
    for (int n : expired) {
      room.actors.erase(n);
      if (room.cleanupCache) room.DropCacheOf(n);
      // No master change needs announcing: Leave already passed the role on when the actor became
      // inactive.
      AnnounceLeave(room, n, false, std::nullopt);
    }
    // If the last inactive actor has only just been removed, emptySince is still -1 and the room
    // stays. ScheduleRoom below then starts the empty time from now.
    if (room.actors.empty() && room.emptySince >= 0 && now - room.emptySince >= room.emptyRoomTtl) {
      CloseRoom(room);
      continue;
    }
    if (!room.actors.empty()) room.emptySince = -1;
    ScheduleRoom(room);
  }
}

void RoomServer::TickLists() {
  // One snapshot per lobby and round, shared by all clients in that lobby, so its rooms are walked
  // once and not once per client.
  std::map<std::tuple<std::string, std::string, uint8_t>, std::map<std::string, Hashtable>> lists;
  for (auto& [id, c] : conns_) {
    if (!c.inLobby || c.kicked) continue;
    const Region* region = FindRegion(c.region);
    if (region == nullptr) continue;
    const auto key = std::make_tuple(c.region, c.lobbyName, c.lobbyType);
    auto found = lists.find(key);
    if (found == lists.end()) found = lists.emplace(key, ListOf(region->rooms, c.lobbyName, c.lobbyType)).first;
    const std::map<std::string, Hashtable>& now = found->second;
    std::vector<std::pair<std::string, Hashtable>> changed;
    for (const auto& [name, entry] : now) {
      auto before = c.listSent.find(name);
      // Only new rooms and those whose entry differs from what this client was last sent are
      // passed on.
      if (before == c.listSent.end() || !SameValue(Value(before->second), Value(entry))) changed.emplace_back(name, entry);
    }
    for (const auto& [name, entry] : c.listSent) {
      // Key 251 set to true tells the client to drop the room. This covers closed rooms as well as
      // those that have become hidden.
      if (now.count(name) == 0) changed.emplace_back(name, Hashtable{{B(251), Value(true)}});
    }
    // Becomes the base of the next comparison, so it has to be stored after both loops have read
    // the old one.
    c.listSent = now;
    if (!changed.empty()) SendList(c, 229, changed);
  }
}

}  // namespace servers::room
