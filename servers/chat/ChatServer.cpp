/*
 * Serves chat channels, private messages, friends and statuses to numbered connections without
 * touching the network: the owner calls OnConnect, OnMessage, OnDisconnect and Tick, and messages
 * leave through the callbacks in out_. A connection sends Init and then logs in through the auth
 * provider before other operations are taken. Provider answers may come from another thread, so
 * they wait in completions_ until DrainCompletions matches them to their request by sequence
 * number. conns_, byUser_, byAddress_ and the channels' subscriber sets all record a connection,
 * and OnDisconnect takes it out of them together.
 */
#include "servers/chat/ChatServer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/base/Log.h"
#include "sdk/chat/ChatProtocol.h"
#include "sdk/realtime/wire/Limits.h"

namespace servers::chat {

namespace key = sdk::chat::key;
namespace op = sdk::chat::op;
namespace rc = sdk::chat::rc;
using engine::StringArray;
using engine::Value;
using sdk::realtime::EventMessage;
using sdk::realtime::OperationRequest;
using sdk::realtime::OperationResponse;

namespace {

// The tenth malformed message gets a connection kicked; good messages in between do not lower the
// count.
constexpr int kMalformedLimit = 10;

// A parameter that is present but null counts as missing. Code that has to accept a null value
// calls p.Find itself, as Publish does for the message.
const Value* Param(const sdk::realtime::ParameterTable& p, uint8_t k) {
  const Value* v = p.Find(k);
  return v != nullptr && !v->IsNull() ? v : nullptr;
}
// Missing, null and non-string values all come back as an empty string, so callers cannot tell
// them apart and check the text itself.
std::string Str(const sdk::realtime::ParameterTable& p, uint8_t k) {
  const Value* v = Param(p, k);
  return v != nullptr && v->AsString() != nullptr ? *v->AsString() : std::string();
}
// One invalid name rejects the whole list, as does an empty list or one longer than `count`;
// `bound` limits the single name. The result points into `p` and lives no longer than the request.
const StringArray* Names(const sdk::realtime::ParameterTable& p, uint8_t k, size_t bound, size_t count) {
  const Value* v = Param(p, k);
  const auto* a = v != nullptr ? v->TryGet<StringArray>() : nullptr;
  if (a == nullptr || a->empty() || a->size() > count) return nullptr;
  for (const std::string& s : *a)
    if (!sdk::chat::ValidName(s, bound)) return nullptr;
  return a;
}
// Unlike Str, this keeps a missing value apart from a zero, which Subscribe and UpdateStatus rely
// on to refuse incomplete requests.
std::optional<int32_t> Int(const sdk::realtime::ParameterTable& p, uint8_t k) {
  const Value* v = Param(p, k);
  const auto* i = v != nullptr ? v->TryGet<int32_t>() : nullptr;
  return i != nullptr ? std::optional<int32_t>(*i) : std::nullopt;
}

// A squad's channel: "sq" and the squad's code, as the back end writes it.
bool SquadChannel(const std::string& name) {
  // One to sixteen capital letters after the prefix: "sqABCD" matches, while "sq" and "sqabc" are
  // ordinary channels and get no squad check.
  return name.size() > 2 && name.size() <= 18 && name.starts_with("sq") &&
         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 2) == std::string::npos;
}

}  // namespace

ChatServer::ChatServer(ChatServerConfig config, const sdk::realtime::Clock& clock)
    : config_(std::move(config)), clock_(clock) {
  // Without a configured provider an accepting one is put in, so the rest of the class can use
  // config_.auth without a null check.
  if (!config_.auth) config_.auth = room::MakeAcceptProvider();
}

ChatServer::~ChatServer() = default;

ChatServer::Connection* ChatServer::Find(int conn) {
  auto it = conns_.find(conn);
  return it == conns_.end() ? nullptr : &it->second;
}

// A connection over a limit is still recorded and counted, then kicked; OnDisconnect undoes the
// counts when it really goes. With a limit of 3 per address the fourth brings the count to 4 and
// is refused. An empty address is not counted.
void ChatServer::OnConnect(int conn, const std::string& address) {
  Connection& c = conns_[conn];
  c.id = conn;
  c.connectedAt = Now();
  c.address = address;
  const int fromAddress = address.empty() ? 0 : ++byAddress_[address];
  if (int(conns_.size()) > config_.maxConnections) {
    engine::Log::Warning("chat server: connection limit reached; connection " + std::to_string(conn) + " from " +
                         address + " refused");
    Kick(c);
  } else if (fromAddress > config_.maxConnectionsPerAddress) {
    engine::Log::Warning("chat server: " + address + " holds " + std::to_string(config_.maxConnectionsPerAddress) +
                         " connections; connection " + std::to_string(conn) + " refused");
    Kick(c);
  }
}

void ChatServer::OnDisconnect(int conn) {
  Connection* c = Find(conn);
  if (c == nullptr) return;
  // Walks a copy, because Unsubscribe erases the name from c->channels. It has to run while the
  // connection is still in conns_, since the others in the channel are told its user id.
  for (const std::string& name : std::set<std::string>(c->channels)) Unsubscribe(*c, name, false);
  // Copied out now: `c` dangles once conns_.erase has run.
  const std::string user = c->authenticated ? c->userId : std::string();
  if (auto a = byAddress_.find(c->address); a != byAddress_.end() && --a->second <= 0) byAddress_.erase(a);
  pendingAuth_.erase(conn);
  conns_.erase(conn);
  if (!user.empty()) {
    auto it = byUser_.find(user);
    if (it != byUser_.end()) {
      it->second.erase(conn);
      if (it->second.empty()) {
        byUser_.erase(it);
        // Watchers hear of it when the user's last connection goes. byUser_ no longer holds the
        // user, so StatusOf answers with a default status.
        TellWatchers(user);
      }
    }
  }
}

// Sets the flag before the callback and acts once. From then on Send drops messages and OnMessage
// ignores input, but the entry stays in conns_ until OnDisconnect.
void ChatServer::Kick(Connection& c) {
  if (c.kicked) return;
  c.kicked = true;
  if (out_.kick) out_.kick(c.id);
}

void ChatServer::Malformed(Connection& c, const std::string& why) {
  engine::Log::Warning("chat server: malformed message from connection " + std::to_string(c.id) + " dropped: " + why);
  if (++c.malformed >= kMalformedLimit) Kick(c);
}

// Encodes, seals if asked and a key is agreed, checks the receiver's backlog and hands the bytes
// out. Anything meant for a connection that is being kicked must be sent before Kick, as nothing
// passes afterwards.
void ChatServer::Send(Connection& c, const sdk::realtime::Message& m, bool sealed) {
  if (c.kicked || !out_.send) return;
  std::vector<uint8_t> bytes = sdk::realtime::EncodeMessage(m, registry_);
  if (bytes.empty()) {
    engine::Log::Error("chat server: a message to connection " + std::to_string(c.id) + " could not be encoded");
    return;
  }
  if (sealed && c.sealer) {
    sdk::realtime::SealedMessage box;
    // Seal also yields the counter, which travels beside the box because the other end needs it to
    // open the message.
    box.box = c.sealer->Seal(bytes, &box.counter);
    bytes = sdk::realtime::EncodeMessage(box, registry_);
  }
  // A receiver that does not keep up is let go rather than queued for without end.
  if (out_.queued && out_.queued(c.id) + bytes.size() > config_.maxQueuedBytes) {
    // The new message is counted in: with a limit of 65536, 65000 bytes waiting and 600 more make
    // 65600, and the connection goes.
    engine::Log::Warning("chat server: connection " + std::to_string(c.id) + " of " + c.userId + " has " +
                         std::to_string(config_.maxQueuedBytes) + " bytes waiting to go out; dropped");
    // Not through Kick, whose callback may let the queue drain first; drop is preferred here and
    // kick is the fallback.
    c.kicked = true;
    if (out_.drop) out_.drop(c.id);
    else if (out_.kick) out_.kick(c.id);
    return;
  }
  out_.send(c.id, bytes);
}

void ChatServer::Respond(Connection& c, uint8_t code, int16_t returnCode, std::string debug, Params params,
                         bool sealed) {
  Send(c, OperationResponse{code, returnCode, std::move(debug), std::move(params)}, sealed);
}

// Takes a message through fixed stages: decode, then Init as the first message, then by type. A
// sealed message is opened and decoded again and may hold nothing but an operation; its `sealed`
// flag is passed on so that login answers go back sealed too.
void ChatServer::OnMessage(int conn, std::span<const uint8_t> bytes) {
  Connection* found = Find(conn);
  if (found == nullptr || found->kicked) return;
  Connection& c = *found;
  std::string why;
  std::optional<sdk::realtime::Message> m = sdk::realtime::DecodeMessage(bytes, registry_, &why);
  if (!m) return Malformed(c, why);
  if (!c.initDone) {
    const auto* init = std::get_if<sdk::realtime::InitMessage>(&*m);
    if (init == nullptr) return Malformed(c, "message before Init");
    // Another protocol version is kicked at once, without an answer.
    if (init->version != sdk::realtime::kProtocolVersion) return Kick(c);
    c.initDone = true;
    return Send(c, sdk::realtime::InitAckMessage{0, int32_t(Now())});
  }
  if (const auto* request = std::get_if<OperationRequest>(&*m)) return HandleOperation(c, *request, false);
  if (const auto* box = std::get_if<sdk::realtime::SealedMessage>(&*m)) {
    if (!c.sealer) return Malformed(c, "sealed message without a key");
    std::optional<std::vector<uint8_t>> plain = c.sealer->Open(box->counter, box->box);
    if (!plain) return Malformed(c, "sealed message does not verify");
    std::optional<sdk::realtime::Message> inner = sdk::realtime::DecodeMessage(*plain, registry_, &why);
    if (!inner) return Malformed(c, why);
    const auto* request = std::get_if<OperationRequest>(&*inner);
    if (request == nullptr) return Malformed(c, "sealed message is not an operation");
    return HandleOperation(c, *request, true);
  }
  if (const auto* k = std::get_if<sdk::realtime::KeyExchangeMessage>(&*m)) {
    // A fresh key pair is made for each exchange, so a repeated exchange replaces the sealer and
    // messages sealed under the earlier key no longer open.
    sdk::realtime::KeyAgreement mine;
    std::optional<std::array<uint8_t, 32>> shared = mine.Derive(k->publicKey);
    sdk::realtime::KeyExchangeReplyMessage reply;
    if (shared) {
      const auto pub = mine.PublicKey();
      reply.publicKey.assign(pub.begin(), pub.end());
      c.sealer.emplace(*shared, sdk::realtime::kServerToClient);
    } else {
      // A public key that yields no shared secret also removes an earlier key; the reply then goes
      // out without a public key of ours.
      c.sealer.reset();
    }
    return Send(c, reply);
  }
  if (const auto* time = std::get_if<sdk::realtime::TimeRequestMessage>(&*m)) {
    return Send(c, sdk::realtime::TimeReplyMessage{time->clientMs, int32_t(Now())});
  }
  Malformed(c, "message of a client-bound type");
}

// Counts operations in windows of one second. A window starts with the first operation that comes
// 1000 ms or more after the last start. With a limit of 20 the twenty-first operation in a window
// is dropped without an answer, and the log gets one line per window.
bool ChatServer::Flooding(Connection& c) {
  if (Now() - c.windowStart >= 1000) {
    c.windowStart = Now();
    c.windowOps = 0;
    c.floodWarned = false;
  }
  if (++c.windowOps <= config_.maxOperationsPerSecond) return false;
  if (!c.floodWarned) {
    engine::Log::Warning("chat server: connection " + std::to_string(c.id) + " sends too fast; operations dropped");
    c.floodWarned = true;
  }
  return true;
}

// Logins count towards the flood limit as well. Everything except Authenticate needs a finished
// login, and an operation sent earlier counts as malformed.
void ChatServer::HandleOperation(Connection& c, const OperationRequest& request, bool sealed) {
  if (Flooding(c)) return;
  if (request.code == op::Authenticate) return Authenticate(c, request, sealed);
  if (!c.authenticated) return Malformed(c, "operation " + std::to_string(request.code) + " before the login");
  const Params& p = request.parameters;
  switch (request.code) {
    case op::Subscribe:
      return Subscribe(c, p);
    case op::Unsubscribe: {
      const StringArray* names = Names(p, key::Channels, sdk::chat::kMaxChannelName, sdk::chat::kMaxChannelsPerOp);
      if (names == nullptr) return Malformed(c, "unsubscribe without valid channel names");
      for (const std::string& name : *names) Unsubscribe(c, name, true);
      return;
    }
    case op::Publish:
      return Publish(c, p);
    case op::SendPrivate:
      return SendPrivate(c, p);
    case op::UpdateStatus:
      return UpdateStatus(c, p);
    case op::AddFriends:
      return AddFriends(c, p);
    case op::RemoveFriends:
      return RemoveFriends(c, p);
    default:
      return Malformed(c, "unknown operation " + std::to_string(request.code));
  }
}

// Checks the request and passes it to the provider; the answer is given later by
// FinishAuthenticate. The checks made here refuse without a kick, so the client may try again on
// the same connection.
void ChatServer::Authenticate(Connection& c, const OperationRequest& request, bool sealed) {
  if (c.authPending || c.authenticated) return Respond(c, op::Authenticate, rc::NotAllowed, "already authenticated");
  // The token is for the chat service alone: never over the open wire.
  if (config_.requireEncryption && !sealed) {
    return Respond(c, op::Authenticate, rc::CustomAuthFailed, "encryption required");
  }
  const Params& p = request.parameters;
  const std::string appId = Str(p, key::AppId);
  // With no application ids configured, any id that is not empty will do.
  const bool appKnown = config_.appIds.empty()
                            ? !appId.empty()
                            : std::find(config_.appIds.begin(), config_.appIds.end(), appId) != config_.appIds.end();
  if (!appKnown) return Respond(c, op::Authenticate, rc::InvalidAuthentication, "unknown application id", {}, sealed);
  const std::string userId = Str(p, key::UserId);
  const std::string query = Str(p, key::AuthParams);
  if (!sdk::chat::ValidName(userId, sdk::chat::kMaxUserId) || query.size() > 4096) {
    return Respond(c, op::Authenticate, rc::InvalidAuthentication, "bad user id or parameters", {}, sealed);
  }
  room::AuthRequest auth;
  auth.userId = userId;
  // The provider checks the id asked for with the token; the client's own
  // "id", if any, comes after it and is not read.
  std::string escaped;
  // Percent-encodes what is not a letter or digit, so a user id cannot add parameters of its own:
  // "a&b" becomes "a%26b". The loop variable is unsigned because isalnum and the shift need a
  // value that is not negative.
  for (unsigned char ch : userId) {
    if (std::isalnum(ch)) {
      escaped += char(ch);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      escaped += '%';
      escaped += kHex[ch >> 4];
      escaped += kHex[ch & 15];
    }
  }
  auth.getParameters = "id=" + escaped + (query.empty() ? "" : "&" + query);
  auth.appId = appId;
  auth.appVersion = Str(p, key::AppVersion);
  auth.region = Str(p, key::Region);
  // All of this state is set before Queue, since a provider that answers at once has its answer
  // handled inside that call.
  c.authPending = true;
  // Kept because CheckSquad asks the provider again with the same request.
  c.login = auth;
  const uint64_t sequence = nextAuth_++;
  pendingAuth_[c.id] = sequence;
  Queue(c.id, sequence, sealed, userId, auth, "", {});
}

// Hands `request` to the provider; its answer waits in the completion queue
// for this thread.
void ChatServer::Queue(int conn, uint64_t sequence, bool sealed, const std::string& asked,
                       const room::AuthRequest& request, const std::string& squadChannel, SubscribeOptions options) {
  // The callback holds the queue weakly and does not touch the server, so an answer that arrives
  // after the server is gone is dropped.
  std::weak_ptr<CompletionQueue> queue = completions_;
  config_.auth->Authenticate(request, [=](room::AuthResult result) {
    if (std::shared_ptr<CompletionQueue> q = queue.lock()) {
      std::lock_guard lock(q->mutex);
      q->items.push_back({conn, sequence, sealed, asked, std::move(result), squadChannel, options});
    }
  });
  // Handles an answer the provider gave during the call without waiting for the next tick. The
  // caller's connection may be logged in, refused or kicked when this returns.
  DrainCompletions();
}

// Runs on the server's thread and finishes logins and squad checks. A completion with a squad
// channel belongs to a squad check, any other to a login.
void ChatServer::DrainCompletions() {
  std::deque<Completion> done;
  {
    // The lock is held for the swap alone, so provider threads can add answers while these are
    // being handled.
    std::lock_guard lock(completions_->mutex);
    done.swap(completions_->items);
  }
  for (Completion& item : done) {
    if (!item.squadChannel.empty()) {
      Connection* c = Find(item.conn);
      // A check that is no longer the current one, or whose connection has gone, is skipped; 0
      // means no check is running.
      if (c == nullptr || c->squadCheck != item.sequence) continue;
      c->squadCheck = 0;
      FinishSquadCheck(*c, item);
      continue;
    }
    auto pending = pendingAuth_.find(item.conn);
    Connection* c = Find(item.conn);
    if (pending == pendingAuth_.end() || c == nullptr || pending->second != item.sequence) continue;
    // Cleared before the result is looked at, so a refused login leaves the connection able to try
    // again.
    pendingAuth_.erase(pending);
    c->authPending = false;
    FinishAuthenticate(*c, item.sealed, item.asked, item.result);
  }
}

void ChatServer::FinishAuthenticate(Connection& c, bool sealed, const std::string& asked,
                                    const room::AuthResult& result) {
  if (!result.ok) {
    engine::Log::Warning("chat server: login of user " + asked + " refused" +
                         (result.message.empty() ? std::string() : ": " + result.message));
    return Respond(c, op::Authenticate, rc::CustomAuthFailed,
                   result.message.empty() ? "custom authentication failed" : result.message, {}, sealed);
  }
  std::string id = asked;
  if (config_.auth->ConfirmsIdentity()) {
    // The id the provider vouches for, never the one the client sent.
    if (result.userId.empty() || !sdk::chat::ValidName(result.userId, sdk::chat::kMaxUserId)) {
      return Respond(c, op::Authenticate, rc::CustomAuthFailed, "custom authentication confirmed no user id", {},
                     sealed);
    }
    id = result.userId;
  }
  // Counts the connections already logged in under this id, without this one.
  if (int(byUser_[id].size()) >= config_.maxConnectionsPerUser) {
    engine::Log::Warning("chat server: user " + id + " holds " + std::to_string(config_.maxConnectionsPerUser) +
                         " connections; the login on connection " + std::to_string(c.id) + " refused");
    // The answer goes first, because Send drops everything once the connection is kicked.
    Respond(c, op::Authenticate, rc::NotAllowed, "too many connections of this user", {}, sealed);
    return Kick(c);
  }
  c.authenticated = true;
  c.userId = id;
  if (const Value* clan = result.data.Find(Value("clan")); clan != nullptr && clan->AsString() != nullptr)
    c.clan = *clan->AsString();
  // Read before the insert. Watchers are told when a user comes online, not when a further
  // connection of the same user logs in.
  const bool first = byUser_[id].empty();
  byUser_[id].insert(c.id);
  Params answer;
  answer.Set(key::UserId, Value(id));
  Respond(c, op::Authenticate, rc::Ok, "", std::move(answer), sealed);
  engine::Log::Info("chat server: user " + id + " logged in on connection " + std::to_string(c.id));
  if (first) TellWatchers(id);
}

// Finds or creates a channel. The limits passed in count for a new channel; an existing one keeps
// those of whoever created it. Returns null when the server is at its channel limit and each
// channel has a subscriber.
ChatServer::Channel* ChatServer::MakeChannel(const std::string& name, int maxSubscribers, bool publish) {
  auto it = channels_.find(name);
  if (it != channels_.end()) return &it->second;
  if (int(channels_.size()) >= config_.maxChannels) {
    // Room for one more: forget a channel nobody is in.
    auto empty = std::find_if(channels_.begin(), channels_.end(), [](const auto& e) { return e.second.subscribers.empty(); });
    if (empty == channels_.end()) return nullptr;
    // The history has to be emptied before the channel is erased, or historyBytes_ would go on
    // counting bytes that are gone.
    ForgetHistory(empty->second, 0);
    channels_.erase(empty);
  }
  Channel& ch = channels_[name];
  ch.name = name;
  ch.maxSubscribers = maxSubscribers;
  ch.publishSubscribers = publish;
  ch.lastActive = Now();
  return &ch;
}

// A clan's channel ("@clan<id>") is its members' alone, as the provider that
// vouches for ids says; an accepting provider vouches for nothing.
bool ChatServer::MayEnter(const Connection& c, const std::string& channel) const {
  static constexpr std::string_view kClan = "@clan";
  if (!channel.starts_with(kClan) || !config_.auth->ConfirmsIdentity()) return true;
  // "@clan12" leaves "12", which must equal the clan from the login. The test for an empty clan
  // keeps users without one out of a channel named just "@clan".
  return !c.clan.empty() && channel.substr(kClan.size()) == c.clan;
}

// The channels the user's connections hold, with `adding` counted as one more
// unless it is among them.
size_t ChatServer::UserChannels(const std::string& userId, const std::string& adding) const {
  // A set, so a channel held on two connections counts once: a user in A and B who asks for B
  // again counts 2, and for C counts 3.
  std::set<std::string> held{adding};
  if (auto it = byUser_.find(userId); it != byUser_.end())
    for (int conn : it->second)
      if (auto c = conns_.find(conn); c != conns_.end()) held.insert(c->second.channels.begin(), c->second.channels.end());
  return held.size();
}

// Drops the oldest entries until at most `keep` are left and the channel is within its byte limit,
// lowering the channel's and the server's totals together. A `keep` of 0 empties the history.
void ChatServer::ForgetHistory(Channel& ch, size_t keep) {
  while (!ch.history.empty() && (ch.history.size() > keep || ch.historyBytes > config_.historyBytesPerChannel)) {
    ch.historyBytes -= ch.history.front().bytes;
    historyBytes_ -= ch.history.front().bytes;
    ch.history.pop_front();
  }
}

// `bytes` is the size of the encoded event and stands for what the entry costs. The entry is added
// first and the limits are applied after, so a history limit of 0 removes it again at once.
void ChatServer::Keep(Channel& ch, const std::string& sender, const Value& message, size_t bytes) {
  ch.history.push_back({sender, message, bytes});
  ch.historyBytes += bytes;
  historyBytes_ += bytes;
  ForgetHistory(ch, size_t(std::max(0, config_.historyLimit)));
  // Past the total, the history of the channel that was quiet longest goes first.
  while (historyBytes_ > config_.historyBytesTotal) {
    Channel* quiet = nullptr;
    for (auto& [name, other] : channels_)
      if (!other.history.empty() && (quiet == nullptr || other.lastActive < quiet->lastActive)) quiet = &other;
    if (quiet == nullptr) break;
    // Another channel loses its whole history, but the one just written to gives up its oldest
    // entry per round and keeps its newest. The break below ends the loop when nothing more can
    // go.
    ForgetHistory(*quiet, quiet == &ch ? quiet->history.size() - 1 : 0);
    if (quiet == &ch && ch.history.size() <= 1) break;
  }
}

// Looks through the channels at most once a second. lastActive is renewed when a channel is
// created, published to or left, so an empty channel keeps its history for idleChannelMs after
// that.
void ChatServer::DropIdleChannels() {
  if (Now() < nextSweep_) return;
  nextSweep_ = Now() + 1000;
  for (auto it = channels_.begin(); it != channels_.end();) {
    Channel& ch = it->second;
    if (!ch.subscribers.empty() || Now() - ch.lastActive < config_.idleChannelMs) {
      ++it;
      continue;
    }
    ForgetHistory(ch, 0);
    it = channels_.erase(it);
  }
}

// Bad parameters refuse the whole request as malformed. After that each channel gets an answer of
// its own, so some may be entered and others refused. A squad channel the connection already holds
// is not checked again.
void ChatServer::Subscribe(Connection& c, const Params& p) {
  const StringArray* names = Names(p, key::Channels, sdk::chat::kMaxChannelName, sdk::chat::kMaxChannelsPerOp);
  const std::optional<int32_t> history = Int(p, key::History);
  const std::optional<int32_t> maxSubs = Int(p, key::MaxSubscribers);
  const Value* publish = Param(p, key::PublishSubscribers);
  if (names == nullptr || !history || *history < 0 || *history > sdk::chat::kMaxHistory || !maxSubs || *maxSubs < 0 ||
      publish == nullptr || publish->TryGet<bool>() == nullptr) {
    return Malformed(c, "subscribe with bad parameters");
  }
  const SubscribeOptions options{*history, *maxSubs, *publish->TryGet<bool>()};
  for (const std::string& name : *names) {
    // Whoever holds a squad's code is not yet of the squad: the back end says who joined it.
    if (SquadChannel(name) && config_.auth->ConfirmsIdentity() && c.channels.count(name) == 0)
      CheckSquad(c, name, options);
    else
      Enter(c, name, options);
  }
}

// `result` stays at its default here; Enter sets it to true when the subscription succeeds.
void ChatServer::Refuse(Connection& c, const std::string& name) {
  sdk::chat::Subscribed answer;
  answer.channel = name;
  Event(c, sdk::chat::EncodeChatEvent(answer));
}

// A connection has one squad check at a time, and one waiting for its retry counts as well. A
// second squad channel asked for meanwhile is refused, not queued.
void ChatServer::CheckSquad(Connection& c, const std::string& name, const SubscribeOptions& options) {
  if (c.squadCheck != 0 || !c.squadRetry.empty()) {
    engine::Log::Warning("chat server: user " + c.userId + " waits on a squad check already; channel " + name +
                         " refused");
    return Refuse(c, name);
  }
  // Set before Queue, because the answer may be handled inside that call and is matched against
  // this number.
  c.squadCheck = nextAuth_++;
  Queue(c.id, c.squadCheck, false, c.userId, c.login, name, options);
}

void ChatServer::FinishSquadCheck(Connection& c, const Completion& check) {
  const Value* squad = check.result.data.Find(Value("squad"));
  // The provider must have accepted, named the same user as at login and given a squad that fits:
  // "ABCD" admits to "sqABCD" and to no other channel.
  const bool member = check.result.ok && check.result.userId == c.userId && squad != nullptr &&
                      squad->AsString() != nullptr && "sq" + *squad->AsString() == check.squadChannel;
  if (member) {
    c.squadRetried = false;
    return Enter(c, check.squadChannel, check.options);
  }
  // The first time the provider accepts the user but does not confirm the squad, the check is put
  // off by squadRetryMs, so a join recorded in the meantime still counts. Tick asks again; a
  // second miss, or a refusal by the provider, ends here with Refuse.
  if (!c.squadRetried && check.result.ok) {
    c.squadRetried = true;
    c.squadRetry = check.squadChannel;
    c.squadRetryOptions = check.options;
    c.squadRetryAt = Now() + config_.squadRetryMs;
    return;
  }
  c.squadRetried = false;
  engine::Log::Warning("chat server: user " + c.userId + " is not of squad channel " + check.squadChannel +
                       "; refused" + (check.result.message.empty() ? "" : ": " + check.result.message));
  Refuse(c, check.squadChannel);
}

// Lets the connection into the channel or refuses it, after the clan, per-user and subscriber
// limits. Squad membership must have been settled by the caller.
void ChatServer::Enter(Connection& c, const std::string& name, const SubscribeOptions& options) {
  Channel* ch = nullptr;
  if (!MayEnter(c, name)) {
    engine::Log::Warning("chat server: user " + c.userId + " is not of clan channel " + name + "; refused");
  } else if (c.channels.count(name) != 0 || int(UserChannels(c.userId, name)) <= config_.maxChannelsPerUser) {
    ch = MakeChannel(name, options.maxSubscribers, options.publish);
  } else {
    engine::Log::Warning("chat server: user " + c.userId + " holds " + std::to_string(config_.maxChannelsPerUser) +
                         " channels; channel " + name + " refused");
  }
  // Someone already inside is not turned away by a full channel, and a maxSubscribers of 0 means
  // no limit.
  if (ch != nullptr && ch->subscribers.count(c.id) == 0 && ch->maxSubscribers > 0 &&
      int(ch->subscribers.size()) >= ch->maxSubscribers) {
    ch = nullptr;  // full
  }
  if (ch == nullptr) return Refuse(c, name);
  // False on a repeated subscribe: the client then gets the answer and history again, but the
  // others are not told of a join.
  const bool fresh = ch->subscribers.insert(c.id).second;
  c.channels.insert(name);
  sdk::chat::Subscribed answer;
  answer.channel = name;
  answer.result = true;
  answer.maxSubscribers = ch->maxSubscribers;
  answer.publishSubscribers = ch->publishSubscribers;
  if (ch->publishSubscribers) {
    // A set of user ids, so a user with two connections in the channel is listed once.
    std::set<std::string> users;
    for (int other : ch->subscribers)
      if (const Connection* o = Find(other)) users.insert(o->userId);
    answer.subscribers.assign(users.begin(), users.end());
    if (answer.subscribers.size() > sdk::chat::kMaxSubscribers) answer.subscribers.resize(sdk::chat::kMaxSubscribers);
  }
  Event(c, sdk::chat::EncodeChatEvent(answer));
  if (options.history > 0 && !ch->history.empty()) {
    sdk::chat::ChannelMessages batch;
    batch.channel = name;
    // The newest entries, oldest first: with 50 kept and 20 asked for, the loop runs from index 30
    // to 49.
    const size_t n = std::min(ch->history.size(), size_t(options.history));
    for (size_t i = ch->history.size() - n; i < ch->history.size(); ++i) {
      batch.senders.push_back(ch->history[i].sender);
      batch.messages.push_back(ch->history[i].message);
    }
    Event(c, sdk::chat::EncodeChatEvent(batch));
  }
  if (fresh && ch->publishSubscribers) {
    const EventMessage joined = sdk::chat::EncodeChatEvent(sdk::chat::UserSubscription{name, c.userId, true});
    for (int other : ch->subscribers)
      if (Connection* o = Find(other); o != nullptr && other != c.id) Event(*o, joined);
  }
}

// `tell` is true when the client asked and false when it has disconnected. With it the client gets
// its confirmation even for a channel it was not in; the others are told only if it really was a
// subscriber.
void ChatServer::Unsubscribe(Connection& c, const std::string& name, bool tell) {
  auto it = channels_.find(name);
  c.channels.erase(name);
  if (tell) Event(c, sdk::chat::EncodeChatEvent(sdk::chat::Unsubscribed{name}));
  if (it == channels_.end() || it->second.subscribers.erase(c.id) == 0) return;
  it->second.lastActive = Now();  // an empty channel is idle from now on
  if (it->second.publishSubscribers) {
    const EventMessage left = sdk::chat::EncodeChatEvent(sdk::chat::UserSubscription{name, c.userId, false});
    for (int other : it->second.subscribers)
      if (Connection* o = Find(other)) Event(*o, left);
  }
}

// A delivered message gets no response: the publisher is a subscriber and receives its own message
// as an event. Publishing to a channel it is not in is answered with NotAllowed but not counted as
// malformed.
void ChatServer::Publish(Connection& c, const Params& p) {
  const std::string name = Str(p, key::Channel);
  const Value* message = p.Find(key::Message);
  if (message == nullptr || !sdk::chat::ValidMessage(*message)) return Malformed(c, "publish of a bad message");
  auto it = channels_.find(name);
  if (it == channels_.end() || it->second.subscribers.count(c.id) == 0) {
    return Respond(c, op::Publish, rc::NotAllowed, "not subscribed to the channel");
  }
  Channel& ch = it->second;
  // Renewed before Keep, which takes history first from the channel with the oldest lastActive.
  ch.lastActive = Now();
  // The sender is the connection's own id, whatever the message says.
  const EventMessage e = sdk::chat::EncodeChatEvent(sdk::chat::ChannelMessages{name, {c.userId}, {*message}});
  Keep(ch, c.userId, *message, sdk::realtime::EncodeMessage(e, registry_).size());
  for (int member : ch.subscribers)
    if (Connection* o = Find(member)) Event(*o, e);
}

// Goes to all connections of both the target and the sender, so the sender's other clients see it
// too. For a target that is offline just the sender's side gets it, with no error and nothing
// stored.
void ChatServer::SendPrivate(Connection& c, const Params& p) {
  const std::string target = Str(p, key::Target);
  const Value* message = p.Find(key::Message);
  if (!sdk::chat::ValidName(target, sdk::chat::kMaxUserId) || message == nullptr ||
      !sdk::chat::ValidMessage(*message)) {
    return Malformed(c, "private message with a bad target or message");
  }
  const EventMessage e =
      sdk::chat::EncodeChatEvent(sdk::chat::PrivateMessage{c.userId, *message, c.userId + ":" + target});
  // Merging both sides in a set delivers a message to oneself once per connection.
  std::set<int> to;
  if (auto it = byUser_.find(target); it != byUser_.end()) to = it->second;
  if (auto it = byUser_.find(c.userId); it != byUser_.end()) to.insert(it->second.begin(), it->second.end());
  for (int conn : to)
    if (Connection* o = Find(conn)) Event(*o, e);
}

void ChatServer::UpdateStatus(Connection& c, const Params& p) {
  const std::optional<int32_t> status = Int(p, key::Status);
  const Value* got = Param(p, key::GotStatusMessage);
  if (!status || *status < 0 || *status > 255 || got == nullptr || got->TryGet<bool>() == nullptr) {
    return Malformed(c, "status with bad parameters");
  }
  const bool withMessage = *got->TryGet<bool>();
  const Value* message = p.Find(key::StatusMessage);
  if (withMessage && (message == nullptr || !sdk::chat::ValidMessage(*message))) {
    return Malformed(c, "status with a bad message");
  }
  // One status per user: every connection of the user takes it.
  for (int conn : byUser_[c.userId]) {
    if (Connection* o = Find(conn)) {
      o->status = *status;
      o->gotStatusMessage = withMessage;
      o->statusMessage = withMessage ? *message : Value();
    }
  }
  // After the loop, since StatusOf reads the status back from one of the connections just updated.
  TellWatchers(c.userId);
}

// Answers with the current status of each id it takes, also one that was a friend already; later
// changes come through TellWatchers. Ids past kMaxFriends are left out without an error.
void ChatServer::AddFriends(Connection& c, const Params& p) {
  const StringArray* ids = Names(p, key::Friends, sdk::chat::kMaxUserId, sdk::chat::kMaxFriends);
  if (ids == nullptr) return Malformed(c, "friends without valid ids");
  for (const std::string& id : *ids) {
    if (c.friends.size() >= sdk::chat::kMaxFriends) break;
    c.friends.insert(id);
    Event(c, sdk::chat::EncodeChatEvent(StatusOf(id)));
  }
}

void ChatServer::RemoveFriends(Connection& c, const Params& p) {
  const StringArray* ids = Names(p, key::Friends, sdk::chat::kMaxUserId, sdk::chat::kMaxFriends);
  if (ids == nullptr) return Malformed(c, "friends without valid ids");
  for (const std::string& id : *ids) c.friends.erase(id);
}

// Picks the first id in the user's set. UpdateStatus writes to all connections the user has at the
// time, so one can speak for the user.
const ChatServer::Connection* ChatServer::Online(const std::string& userId) const {
  auto it = byUser_.find(userId);
  if (it == byUser_.end() || it->second.empty()) return nullptr;
  auto c = conns_.find(*it->second.begin());
  return c == conns_.end() ? nullptr : &c->second;
}

// A user who is offline and one who does not exist get the same default status.
sdk::chat::StatusUpdate ChatServer::StatusOf(const std::string& userId) const {
  sdk::chat::StatusUpdate s;
  s.user = userId;
  if (const Connection* o = Online(userId)) {
    s.status = o->status;
    s.gotMessage = o->gotStatusMessage;
    s.message = o->statusMessage;
  }
  return s;
}

// Friends are kept per connection, so this walks all connections to find those that watch the
// user; the event is encoded once for all of them.
void ChatServer::TellWatchers(const std::string& userId) {
  const EventMessage e = sdk::chat::EncodeChatEvent(StatusOf(userId));
  for (auto& [id, c] : conns_)
    if (c.authenticated && c.friends.count(userId) != 0) Event(c, e);
}

// Expects to be called often: it finishes provider answers, drops idle channels, ends connections
// that did not log in in time and starts squad retries that are due. A login still waiting for the
// provider runs into the same time limit.
void ChatServer::Tick() {
  DrainCompletions();
  DropIdleChannels();
  std::vector<int> retries;
  for (auto& [id, c] : conns_) {
    if (!c.authenticated && !c.kicked && Now() - c.connectedAt > config_.authTimeoutMs) {
      engine::Log::Warning("chat server: connection " + std::to_string(id) + " did not log in in time");
      Kick(c);
    }
    if (!c.squadRetry.empty() && Now() >= c.squadRetryAt) retries.push_back(id);
  }
  // After the walk: a check answered at once may drop a connection.
  for (int id : retries) {
    if (Connection* c = Find(id); c != nullptr && !c->squadRetry.empty()) {
      // Emptied before the call, because CheckSquad refuses while a retry is noted. squadRetried
      // stays set, so this second answer is final.
      const std::string name = std::exchange(c->squadRetry, {});
      CheckSquad(*c, name, c->squadRetryOptions);
    }
  }
}

}  // namespace servers::chat
