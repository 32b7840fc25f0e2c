#pragma once
// The clan page of the chat window: the clan's stored lines from the back end
// once, new lines live from the clan's channel (slot 0), a line sent both to
// the back end (stored) and to the channel, and the clan's members with their
// online state, refreshed every 30 s.
#include <map>
#include <string>
#include <vector>

#include "game/net/online/HandlerList.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/ClanChatLinks.h"
#include "game/social/chat/IChatManager.h"
#include "game/social/chat/MenuChatTab.h"

namespace vexel::chat {

class ClanChatTab : public MenuChatTab, public IChatManagerClient, public IChatUsersStatusListener {
 public:
  static constexpr int _clanChatId = 0;
  static constexpr float kHistoryWatchDog = 30;
  float _membersUpdateTime = 30;
  ClanChatLinks clanLinks = ClanChatLinks::Default();

  std::string GetChatLockText() override { return Text("ui_ihavenoclan"); }
  void SendToChat(const std::string& text) override;
  void InvalidateMembers() override;
  void OnActivate() override;
  void OnDeactivate() override;
  bool Initialize() override;

  void OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message, int time,
                                     int messageId) override;
  void OnChatJoint(int, const std::string&) override {}
  void OnChatLeave(int, const std::string&) override {}
  void OnDisconnected() override;
  void OnUserChangeStatus(const std::string& user, int status) override;
  std::string ToString() const override { return "ClanChatTab"; }

  void ListenToChat() override;
  void Update() override;
  void OnDestroy() override;
  // A tab freed while no backend was reachable still leaves the status list.
  ~ClanChatTab() override { statusOn_.Remove(this, nullptr); }

  const ClanChatRows& rows() const { return _chatRows; }
  const std::map<uint64_t, engine::Ref<ChatItem>>& messagesLog() const { return _messagesLog; }
  const std::vector<ChatLine>& cachedMessages() const { return _cachedMessages; }
  int clanId() const { return _clainId; }
  bool historyRunning() const { return historyRunning_; }

 private:
  void StartHistory();
  void InvalidateMessages();
  void AddMessageToChat(const ChatLine& message);
  void RefreshClan();
  void onClanLoaded(const std::string& answer);
  void onProfiles(const std::string& answer);
  void ClearShown();
  void JoinClanChannel();
  void ListenToStatus(bool on);
  int Now() const;

  int _clainId = 0;
  float _lastMembersUpdateTime = 0;
  ClanChatRows _chatRows;
  std::map<uint64_t, engine::Ref<ChatItem>> _messagesLog;
  std::vector<ChatLine> _cachedMessages;
  bool historyMade_ = false, historyRunning_ = false;
  float historyStarted_ = 0;
  uint64_t historyPass_ = 0;  // answers of an abandoned pass are dropped
  uint64_t registered_ = 0;   // the generation of the backend that has the listener
  uint64_t statusListening_ = 0;  // the generation of the backend that has the listener
  StatusRegistration statusOn_;   // off that backend even when another is live by then
  online::HandlerList::Handle rebuild_ = 0;
};

}  // namespace vexel::chat
