#pragma once
// What the squad panel and the competitive lobby ask of the chat service:
// channel slots (2 squad, 3 competitive lobby), their members, text and
// private messages, and the listeners that hear each channel. The chat
// service implements it and installs it (PlayChat::Install); without one the
// calls log once and do nothing. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexel {

using ChatParts = std::vector<std::string>;  // {nick, text[, command, argument]}

class PlayChatListener {
 public:
  virtual ~PlayChatListener() = default;
  // Every message of a joined channel, the own ones and, on joining, the history.
  virtual void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatParts* parts, int time,
                                             int messageId) = 0;
  virtual void OnChatJoint(int slot, const std::string& sender) = 0;
  virtual void OnChatLeave(int slot, const std::string& sender) = 0;
  virtual void OnDisconnected() = 0;
};

class PlayChat {
 public:
  static constexpr int kSquadSlot = 2;
  static constexpr int kLobbySlot = 3;

  virtual ~PlayChat() = default;
  // Member ids (decimal) of a slot's channel; none when the slot has no channel.
  virtual std::optional<std::vector<std::string>> GetMembers(int slot) = 0;
  virtual void JoinChannel(int slot, const std::string& name) = 0;
  virtual void DisconnectChannel(int slot) = 0;
  virtual bool CanChatChannel(const std::string& name) = 0;
  virtual void ClearChannelMessages(int slot) = 0;
  // An empty command posts a plain line [nick, text].
  virtual void SendTextMessage(int slot, const std::string& text, const std::string& command,
                               const std::string& argument) = 0;
  virtual void SendSystemMessage(const std::string& playerId, const std::string& command, const std::string& text,
                                 const std::string& argument) = 0;
  virtual void AddClient(PlayChatListener* listener) = 0;
  virtual void RemoveClient(PlayChatListener* listener) = 0;

  // The live chat service, or null (logged once) while none is installed.
  static PlayChat* Current();
  static void Install(std::function<PlayChat*()> source);
};

}  // namespace vexel
