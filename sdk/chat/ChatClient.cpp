/*
 * Runs the chat connection as a state machine on top of a PhotonPeer. Connect starts the peer, and
 * Service lets it call back: the link comes up, encryption is set up, the login is sent, and its
 * answer opens the client for chat. Requests such as Subscribe or PublishMessage check their
 * arguments and only send; the channel maps are then filled from incoming events in OnEvent. All
 * endings meet in Lost, which clears the public channels and tells the listener.
 */
#include "sdk/chat/ChatClient.h"

#include <algorithm>
#include <cctype>

#include "engine/base/Log.h"
#include "sdk/chat/ChatProtocol.h"
#include "sdk/realtime/PhotonPeer.h"

namespace sdk::chat {

using engine::StringArray;
using engine::Value;

const char* ToString(ChatState state) {
  // The order must follow ChatState's numbers, and the 12 below must follow the length of this
  // list. State 7 gives "ConnectedToFrontEnd"; a number outside the list gives "Unknown".
  static const char* const kNames[] = {"Uninitialized",
                                       "ConnectingToNameServer",
                                       "ConnectedToNameServer",
                                       "Authenticating",
                                       "Authenticated",
                                       "DisconnectingFromNameServer",
                                       "ConnectingToFrontEnd",
                                       "ConnectedToFrontEnd",
                                       "DisconnectingFromFrontEnd",
                                       "QueuedComingFromFrontEnd",
                                       "Disconnecting",
                                       "Disconnected"};
  const int i = int(state);
  return i >= 0 && i < 12 ? kNames[i] : "Unknown";
}

namespace {
std::string Escape(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned because isalnum is undefined for negative values and c >> 4 has
  // to give an index from 0 to 15. A space (0x20) becomes "%20" and '&' (0x26) becomes "%26".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
}  // namespace

void AuthenticationValues::AddAuthParameter(const std::string& key, const std::string& value) {
  if (!AuthGetParameters.empty()) AuthGetParameters += '&';
  // Both parts are escaped, so a '&' or '=' inside a value cannot be taken for a separator.
  AuthGetParameters += Escape(key) + "=" + Escape(value);
}

// Senders and Messages run in parallel, entry i of one belonging to entry i of the other, so both
// grow and shrink together. With a limit of 100 the 101st message pushes out the first; a limit of
// 0 or less keeps them all.
void ChatChannel::Add(const std::string& sender, const Value& message) {
  Senders.push_back(sender);
  Messages.push_back(message);
  while (MessageLimit > 0 && Messages.size() > size_t(MessageLimit)) {
    Senders.erase(Senders.begin());
    Messages.erase(Messages.begin());
  }
}

ChatClient::ChatClient(IChatClientListener& listener, realtime::Protocol protocol)
    : listener_(listener), protocol_(protocol) {}

ChatClient::~ChatClient() {
  if (peer_) peer_->Disconnect();
}

void ChatClient::SetState(ChatState state) {
  if (state_ == state) return;
  state_ = state;
  listener_.OnChatStateChange(state);
}

// Starts a connection, and only from Uninitialized or Disconnected. True means that the attempt is
// under way; chatting is possible only after OnConnected. When the peer refuses to start, the
// state stays as it was and only the cause tells why.
bool ChatClient::Connect(const std::string& appId, const std::string& appVersion, const AuthenticationValues& auth) {
  if (state_ != ChatState::Uninitialized && state_ != ChatState::Disconnected) return false;
  if (NameServerAddress.empty()) {
    listener_.DebugReturn(DebugLevel::Error, "no chat service address is set");
    return false;
  }
  // One peer serves all later reconnects.
  if (!peer_) peer_ = std::make_unique<realtime::PhotonPeer>(*this, protocol_);
  appId_ = appId;
  appVersion_ = appVersion;
  auth_ = auth;
  // Lost keeps a cause that is already set, so the one from the last connection has to go first.
  cause_ = ChatDisconnectCause::None;
  if (!peer_->Connect(NameServerAddress, "chat")) {
    cause_ = ChatDisconnectCause::ExceptionOnConnect;
    return false;
  }
  SetState(ChatState::ConnectingToFrontEnd);
  return true;
}

void ChatClient::Service() {
  if (peer_) peer_->Service();
}

// Enters Disconnecting before the peer is told, so that requests are refused from here on. The
// change to Disconnected is made by Lost when the peer reports sc::Disconnect.
void ChatClient::Disconnect() {
  if (!peer_ || state_ == ChatState::Disconnected || state_ == ChatState::Uninitialized) return;
  SetState(ChatState::Disconnecting);
  peer_->Disconnect();
}

bool ChatClient::Send(uint8_t code, const realtime::ParameterTable& parameters, bool sealed) {
  if (!peer_) return false;
  realtime::SendFlags flags;
  flags.Encrypt = sealed;
  return peer_->SendOperation(code, parameters, flags);
}

// An empty or too long list is refused whole, not shortened, while the numbers are pulled into
// range: a history of -5 is sent as 0. No channel is added here; that happens when the Subscribed
// event arrives, and until then PublishMessage refuses the channel.
bool ChatClient::Subscribe(const std::vector<std::string>& channels, int lastMsgId, int messagesFromHistory,
                           const ChannelCreationOptions& options) {
  if (!CanChat() || channels.empty() || channels.size() > kMaxChannelsPerOp) return false;
  realtime::ParameterTable p;
  p.Set(key::Channels, Value(StringArray(channels)));
  p.Set(key::LastId, Value(int32_t(lastMsgId)));
  p.Set(key::History, Value(int32_t(std::clamp(messagesFromHistory, 0, kMaxHistory))));
  p.Set(key::MaxSubscribers, Value(int32_t(std::max(options.MaxSubscribers, 0))));
  p.Set(key::PublishSubscribers, Value(options.PublishSubscribers));
  return Send(op::Subscribe, p);
}

bool ChatClient::Unsubscribe(const std::vector<std::string>& channels) {
  if (!CanChat() || channels.empty() || channels.size() > kMaxChannelsPerOp) return false;
  // Dropped at once, without waiting for the answer: messages still on their way find no channel
  // in OnEvent and are ignored.
  for (const std::string& name : channels) PublicChannels.erase(name);
  realtime::ParameterTable p;
  p.Set(key::Channels, Value(StringArray(channels)));
  return Send(op::Unsubscribe, p);
}

bool ChatClient::PublishMessage(const std::string& channelName, const Value& message, bool) {
  if (!CanChat() || channelName.empty() || !ValidMessage(message)) return false;
  if (PublicChannels.find(channelName) == PublicChannels.end()) {
    listener_.DebugReturn(DebugLevel::Error, "publish refused: not subscribed to channel " + channelName);
    return false;
  }
  realtime::ParameterTable p;
  p.Set(key::Channel, Value(channelName));
  p.Set(key::Message, message);
  return Send(op::Publish, p);
}

// Nothing is stored on sending. OnEvent files the message in PrivateChannels if it comes back with
// the own id as sender.
bool ChatClient::SendPrivateMessage(const std::string& target, const Value& message, bool) {
  if (!CanChat() || !ValidName(target, kMaxUserId) || !ValidMessage(message)) return false;
  realtime::ParameterTable p;
  p.Set(key::Target, Value(target));
  p.Set(key::Message, message);
  return Send(op::SendPrivate, p);
}

bool ChatClient::SetOnlineStatus(int status, std::optional<Value> message) {
  if (!CanChat() || status < 0 || status > 255) return false;
  realtime::ParameterTable p;
  p.Set(key::Status, Value(int32_t(status)));
  // Sent in either case, so that a status without a message can be told from one that carries it.
  p.Set(key::GotStatusMessage, Value(message.has_value()));
  if (message) {
    if (!ValidMessage(*message)) return false;
    p.Set(key::StatusMessage, *message);
  }
  return Send(op::UpdateStatus, p);
}

bool ChatClient::AddFriends(const std::vector<std::string>& friends) {
  if (!CanChat() || friends.empty() || friends.size() > kMaxFriends) return false;
  realtime::ParameterTable p;
  p.Set(key::Friends, Value(StringArray(friends)));
  return Send(op::AddFriends, p);
}

bool ChatClient::RemoveFriends(const std::vector<std::string>& friends) {
  if (!CanChat() || friends.empty() || friends.size() > kMaxFriends) return false;
  realtime::ParameterTable p;
  p.Set(key::Friends, Value(StringArray(friends)));
  return Send(op::RemoveFriends, p);
}

bool ChatClient::CanChatInChannel(const std::string& channelName) const {
  return CanChat() && PublicChannels.find(channelName) != PublicChannels.end();
}

// The pointer stays good while other channels come and go, as std::map does not move its entries,
// but it dies when this channel is unsubscribed or the connection is lost.
ChatChannel* ChatClient::TryGetChannel(const std::string& channelName) {
  auto it = PublicChannels.find(channelName);
  return it == PublicChannels.end() ? nullptr : &it->second;
}

ChatChannel* ChatClient::TryGetPrivateChannelByUser(const std::string& userId) {
  auto it = PrivateChannels.find(userId);
  return it == PrivateChannels.end() ? nullptr : &it->second;
}

void ChatClient::DebugReturn(DebugLevel level, const std::string& message) { listener_.DebugReturn(level, message); }

void ChatClient::Lost(ChatDisconnectCause cause) {
  // Read before SetState changes it, so a repeated report of the same loss does not call
  // OnDisconnected again.
  const bool wasUp = state_ != ChatState::Disconnected && state_ != ChatState::Uninitialized;
  // The first cause wins: after a refused login InvalidAuthentication stays, though the closing of
  // the link is reported afterwards.
  if (cause_ == ChatDisconnectCause::None) cause_ = cause;
  // Subscriptions end with the connection; the owner subscribes again.
  PublicChannels.clear();
  SetState(ChatState::Disconnected);
  if (wasUp) listener_.OnDisconnected();
}

// Moves the login forward and notes why a connection ends. The timeout, server and connect-error
// cases only record a cause; the state and the channels change in Lost, under sc::Disconnect.
void ChatClient::OnStatusChanged(int status) {
  namespace sc = realtime::StatusCode;
  switch (status) {
    case sc::Connect:
      // The login must wait for encryption, so a link that cannot start it is closed at once.
      if (!peer_->EstablishEncryption()) {
        cause_ = ChatDisconnectCause::Exception;
        peer_->Disconnect();
      }
      break;
    case sc::EncryptionEstablished: {
      realtime::ParameterTable p;
      p.Set(key::AppId, Value(appId_));
      p.Set(key::AppVersion, Value(appVersion_));
      p.Set(key::Region, Value(ChatRegion));
      p.Set(key::UserId, Value(auth_.UserId));
      p.Set(key::AuthType, Value(uint8_t(auth_.AuthType)));
      p.Set(key::AuthParams, Value(auth_.AuthGetParameters));
      SetState(ChatState::Authenticating);
      // The token travels only sealed.
      if (!Send(op::Authenticate, p, true)) {
        cause_ = ChatDisconnectCause::Exception;
        peer_->Disconnect();
      }
      break;
    }
    case sc::EncryptionFailedToEstablish:
      cause_ = ChatDisconnectCause::Exception;
      peer_->Disconnect();
      break;
    case sc::Disconnect:
      Lost(ChatDisconnectCause::DisconnectByServer);
      break;
    case sc::TimeoutDisconnect:
      cause_ = cause_ == ChatDisconnectCause::None ? ChatDisconnectCause::ClientTimeout : cause_;
      break;
    case sc::DisconnectByServer:
    case sc::DisconnectByServerLogic:
    case sc::DisconnectByServerUserLimit:
      cause_ = cause_ == ChatDisconnectCause::None ? ChatDisconnectCause::DisconnectByServer : cause_;
      break;
    case sc::ExceptionOnConnect:
    case sc::SecurityExceptionOnConnect:
      // Replaces any earlier cause, unlike the cases above.
      cause_ = ChatDisconnectCause::ExceptionOnConnect;
      break;
    default:
      break;
  }
}

void ChatClient::OnOperationResponse(const realtime::OperationResponse& response) {
  if (response.OperationCode == op::Authenticate) {
    if (response.ReturnCode != rc::Ok) {
      listener_.DebugReturn(DebugLevel::Error, "chat login refused: " + response.DebugMessage);
      cause_ = ChatDisconnectCause::InvalidAuthentication;
      peer_->Disconnect();
      return;
    }
    const Value* id = response.Parameters.Find(key::UserId);
    // The id given by the service takes precedence; the requested one is used only if the answer
    // holds none or it is not a string. OnEvent compares senders with this id to recognise own
    // messages.
    userId_ = id != nullptr && id->AsString() != nullptr ? *id->AsString() : auth_.UserId;
    // Set before OnConnected, so the listener can already subscribe from inside that call.
    SetState(ChatState::ConnectedToFrontEnd);
    listener_.OnConnected();
    return;
  }
  // A refused operation is only logged. The result of a subscription reaches the listener through
  // the Subscribed event instead.
  if (response.ReturnCode != rc::Ok) {
    listener_.DebugReturn(DebugLevel::Warning, "chat operation " + std::to_string(response.OperationCode) +
                                                   " refused: " + response.DebugMessage);
  }
}

void ChatClient::OnEvent(const realtime::EventMessage& event) {
  std::string why;
  // Everything below works on the decoded form; an event that fails to decode changes nothing and
  // never reaches the listener.
  std::optional<ChatEvent> decoded = DecodeChatEvent(event, &why);
  if (!decoded) {
    engine::Log::Warning("chat client: malformed event " + std::to_string(event.Code) + " dropped: " + why);
    return;
  }
  if (auto* m = std::get_if<ChannelMessages>(&*decoded)) {
    ChatChannel* channel = TryGetChannel(m->channel);
    if (channel == nullptr) return;  // not (or no longer) subscribed
    // Senders are read by the index of the message, so the decoder has to deliver both lists at
    // the same length.
    for (size_t i = 0; i < m->messages.size(); ++i) channel->Add(m->senders[i], m->messages[i]);
    listener_.OnGetMessages(m->channel, m->senders, m->messages);
  } else if (auto* m = std::get_if<PrivateMessage>(&*decoded)) {
    // The conversation is kept under the other user.
    const std::string other =
        m->sender == userId_ ? m->channel.substr(m->channel.find(':') == std::string::npos ? 0 : m->channel.find(':') + 1)
                             : m->sender;
    // For an own message on channel "a1:b2" the key is "b2", the part after the first colon;
    // without a colon it is the whole name. The lookup creates a missing entry, which its empty
    // Name then marks as new.
    ChatChannel& channel = PrivateChannels[other];
    if (channel.Name.empty()) {
      // The new entry is already counted, so exactly kMaxFriends conversations fit. One more is
      // taken out again and its message dropped without a call to the listener.
      if (PrivateChannels.size() > kMaxFriends) {
        PrivateChannels.erase(other);
        return;
      }
      channel.Name = m->channel;
      channel.IsPrivate = true;
    }
    channel.Add(m->sender, m->message);
    listener_.OnPrivateMessage(m->sender, m->message, m->channel);
  } else if (auto* s = std::get_if<StatusUpdate>(&*decoded)) {
    listener_.OnStatusUpdate(s->user, s->status, s->gotMessage, s->message);
  } else if (auto* s = std::get_if<Subscribed>(&*decoded)) {
    // A refused channel gets no entry, but the listener still hears of it. Subscribing again to a
    // known one replaces its settings and subscribers and keeps its messages.
    if (s->result) {
      ChatChannel& channel = PublicChannels[s->channel];
      channel.Name = s->channel;
      channel.MaxSubscribers = s->maxSubscribers;
      channel.PublishSubscribers = s->publishSubscribers;
      channel.Subscribers = std::set<std::string>(s->subscribers.begin(), s->subscribers.end());
    }
    listener_.OnSubscribed({s->channel}, {s->result});
  } else if (auto* u = std::get_if<Unsubscribed>(&*decoded)) {
    // Does nothing if Unsubscribe has already removed the channel; the listener is told all the
    // same.
    PublicChannels.erase(u->channel);
    listener_.OnUnsubscribed({u->channel});
  } else if (auto* u = std::get_if<UserSubscription>(&*decoded)) {
    ChatChannel* channel = TryGetChannel(u->channel);
    if (channel == nullptr) return;
    if (u->subscribed) {
      // The list is kept only for channels that publish it and stops growing at kMaxSubscribers;
      // the listener is told even when the user is not stored.
      if (channel->PublishSubscribers && channel->Subscribers.size() < kMaxSubscribers) channel->Subscribers.insert(u->user);
      listener_.OnUserSubscribed(u->channel, u->user);
    } else {
      channel->Subscribers.erase(u->user);
      listener_.OnUserUnsubscribed(u->channel, u->user);
    }
  }
}

}  // namespace sdk::chat
