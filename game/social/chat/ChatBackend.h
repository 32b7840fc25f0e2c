#pragma once
// What both real chat backends do with what their client delivers: channel
// messages to the channel listeners with their times and ids, joins and
// leaves, private and system messages (the command words the backend obeys
// itself), presence in the friend and clan records, disconnection, and the
// clan request check one command starts. The sender of every message is the
// id the chat service delivers, never an id inside the message.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/value/Value.h"
#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/ChatManager.h"

namespace vexel::chat {

class ChatBackend : public ChatManager {
 public:
  static constexpr int kSlots = 4;

  // The environment this backend reads (the client's own objects unless set).
  ChatEnvironment& environment() { return env_; }
  void SetEnvironment(ChatEnvironment env) { env_ = std::move(env); }

  void AddClient(IChatManagerClient* listener) override;
  void RemoveClient(IChatManagerClient* listener) override;
  void AddUserStatusListener(IChatUsersStatusListener* listener) override;
  void RemoveUserStatusListener(IChatUsersStatusListener* listener) override;
  void AddPrivateListener(IPrivateMessagesListener* listener) override;
  void RemovePrivateListener(IPrivateMessagesListener* listener) override;
  void SendSystemMessage(const std::string& playerId, const std::string& ns, const std::string& text,
                         const std::string& data) override;

  // The players this client asked for friendship (its "inviteFriend", or the
  // friends tab's request 907): only they may accept.
  void NoteFriendRequest(const std::string& playerId);

  // The events of the client, as the backend's listener receives them.
  void HandleChannelMessages(const std::string& channel, const std::vector<std::string>& senders,
                             const std::vector<engine::Value>& messages);
  void HandleOwnJoin(const std::vector<std::string>& channels);
  void HandleMember(const std::string& channel, const std::string& user, bool joined);
  void HandleDisconnected();
  void HandlePrivateMessage(const std::string& sender, const engine::Value& message);
  void HandleStatus(const std::string& user, int status);
  void HandleClanCheckAnswer(const std::string& answer);

  // The slot holding `channel`, -1 when none.
  int SlotOf(const std::string& channel) const;
  const std::array<std::optional<std::string>, kSlots>& channels() const { return _channels; }

 protected:
  // Photon numbers channel messages; the SmartFox backend gives them id 0.
  virtual bool numbersMessages() const { return false; }
  virtual void SendSystemArray(const std::string& playerId, const ChatMessage& message) = 0;
  // A client's private channel as the listeners see it: its text lines only.
  template <class Channel>
  static PrivateChannelData PrivateDataOf(const Channel& channel);
  // A channel's members into `res` (reused when given).
  template <class Channel>
  static std::vector<std::string> MembersOf(const Channel& channel, std::optional<std::vector<std::string>> res);
  std::string OwnId() const;
  std::string Nick() const;
  // Slot-2 members, for the squad commands.
  virtual std::vector<std::string> SquadMembers() = 0;
  // An accepted "acceptFriend" (true) or a "deleteFriend" (false) from `sender`.
  virtual void OnFriendCommand(const std::string& /*sender*/, bool /*added*/) {}

  std::array<std::optional<std::string>, kSlots> _channels;
  std::array<int, kSlots> _messagesCount{};
  std::vector<IChatManagerClient*> _listeners;
  std::vector<IPrivateMessagesListener*> _privateListeners;
  std::vector<IChatUsersStatusListener*> _userStatusListeners;
  ChatEnvironment env_ = ChatEnvironment::Default();

 private:
  void ObeyCommand(const std::string& sender, const ChatMessage& message);
  void ClanRequestAccepted(const std::string& clanText);
  void SendClanCheck();
  // One warning per sender and kind in 10 s.
  void Refuse(const std::string& sender, const std::string& word, const std::string& why);
  std::map<std::pair<std::string, std::string>, float> lastRefusal_;
  std::set<std::string> openFriendRequests_;
  bool clanCheckFromCommand_ = false;
};

template <class Channel>
PrivateChannelData ChatBackend::PrivateDataOf(const Channel& channel) {
  PrivateChannelData data;
  for (size_t i = 0; i < channel.Messages.size() && i < channel.Senders.size(); ++i) {
    const auto* text = channel.Messages[i].template TryGet<engine::StringArray>();
    if (text == nullptr) continue;
    data.senders.push_back(channel.Senders[i]);
    data.messages.push_back(*text);
  }
  return data;
}

template <class Channel>
std::vector<std::string> ChatBackend::MembersOf(const Channel& channel, std::optional<std::vector<std::string>> res) {
  std::vector<std::string> out = res ? std::move(*res) : std::vector<std::string>();
  out.assign(channel.Subscribers.begin(), channel.Subscribers.end());
  return out;
}

// Text from another player: markup codes removed, cut to `units` UTF-16 units.
std::string StripChatText(const std::string& text, size_t units);
// Exactly 7 letters of the squad alphabet.
bool ValidSquadCode(const std::string& code);

}  // namespace vexel::chat
