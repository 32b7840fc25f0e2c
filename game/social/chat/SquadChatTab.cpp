#include "game/social/chat/SquadChatTab.h"

#include <algorithm>
#include <charconv>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/social/chat/ChatItem.h"
#include "game/social/chat/ChatMemberItem.h"
#include "game/social/chat/ChatNew.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(SquadChatTab, PlayerJoinSquad, PlayerLeaveSquad)

bool SquadChatTab::Initialize() {
  if (!MenuChatTab::Initialize()) return false;
  ListenToChat();
  return true;
}

void SquadChatTab::SendToChat(const std::string& text) {
  // Shown only when the channel brings it back.
  if (Chat()) Chat()->SendTextMessage(_squadChatId, text, std::nullopt, "");
}

void SquadChatTab::OnActivate() {
  MenuChatTab::OnActivate();
  ChatNew* window = chatView();
  if (window == nullptr) return;
  const ChatWindowLinks* l = links();
  window->ActivateChat(l && l->isSquad && l->isSquad());
  std::vector<ChatLine> cached;
  cached.swap(_cachedMessages);
  for (const ChatLine& line : cached) AddMessageToChat(line);
  set_UnreadedMessagesCount(0);
}

void SquadChatTab::PlayerJoinSquad() {
  if (ChatNew* window = chatView()) window->SwitchLoadingVisibility(true);
  InvalidateMembers();
}

void SquadChatTab::PlayerLeaveSquad() {
  ClearRows();
  if (ChatNew* window = chatView()) window->ResetScroll();
}

void SquadChatTab::ListenToChat() {
  if (!_initialized) return;
  if (IChatManager* chat = Fresh(registered_)) chat->AddClient(this);
}

void SquadChatTab::Update() {
  if (Chat() && Chat()->CanChatChannel(_squadChatId))
    if (ChatNew* window = chatView())
      if (window->_loadingSprite && window->_loadingSprite->activeSelf()) window->SwitchLoadingVisibility(false);
}

void SquadChatTab::OnChatJoint(int slot, const std::string&) {
  if (slot == _squadChatId && gameObject().activeInHierarchy()) InvalidateMembers();
}

void SquadChatTab::OnChatLeave(int slot, const std::string& user) {
  if (slot == _squadChatId && user != LocalId() && gameObject().activeInHierarchy()) InvalidateMembers();
}

void SquadChatTab::OnDisconnected() {
  ClearRows();
  if (ChatNew* window = chatView()) window->ResetScroll();
  const ChatWindowLinks* l = links();
  if (l && l->isSquad && l->isSquad()) TryReconnect();
}

void SquadChatTab::TryReconnect() {
  const ChatWindowLinks* l = links();
  if (Chat() == nullptr || l == nullptr || !l->squadCode) return;
  const std::string name = "sq" + l->squadCode();
  if (!Chat()->CanChatChannel(name)) Chat()->JoinChannel(_squadChatId, name);
}

void SquadChatTab::OnDestroy() {
  if (IChatManager* chat = Chat(); chat && IsLive(registered_)) {
    chat->RemoveClient(this);
    chat->DisconnectChannel(_squadChatId);
  }
  registered_ = 0;
}

void SquadChatTab::OnTextMessageLogReceivedEvent(int slot, const std::string& sender, const ChatMessage* message,
                                                 int time, int) {
  if (slot != _squadChatId || message == nullptr || message->size() < 2) return;
  ChatNew* window = chatView();
  if (window == nullptr) return;
  // Only the channel's members speak on it.
  const auto members = Chat() ? Chat()->GetMembers(_squadChatId, std::nullopt) : std::nullopt;
  if (!members || std::find(members->begin(), members->end(), sender) == members->end()) {
    engine::Log::Warning("SquadChatTab: line from " + sender + ", who is not in the squad channel, dropped");
    return;
  }
  ChatLine line;
  line.text = Received((*message)[1]);
  line.username = Received((*message)[0]);
  // The squad's own record of the sender names the line, not the sender's words.
  const ChatWindowLinks* l = links();
  if (l && l->squadMembers) {
    for (const SquadMemberInfo& m : l->squadMembers())
      if (std::to_string(m.playerId) == sender) line.username = engine::ui::text::StripSymbolsFully(m.playerName);
  }
  line.senderId = sender;
  line.time = time;
  if (!window->chatFilter().PreFilter(line, _messagesLog)) return;
  if (message->size() >= 3 && !(*message)[2].empty()) return;  // the squad panel's commands
  if (Shown()) {
    AddMessageToChat(line);
    window->ResetScroll();
  } else {
    _cachedMessages.push_back(std::move(line));
    set_UnreadedMessagesCount(UnreadedMessagesCount() + 1);
  }
}

void SquadChatTab::AddMessageToChat(const ChatLine& source) {
  ChatLine line = source;
  line.text = engine::ui::text::StripSymbols(line.text);
  int own = 0;
  const char* end = line.senderId.data() + line.senderId.size();
  const auto read = std::from_chars(line.senderId.data(), end, own);
  const ChatWindowLinks* l = links();
  const bool mine = read.ec == std::errc() && read.ptr == end && l && l->env.ownId && own == l->env.ownId();
  ChatItem* row = MakeRow(mine ? _myMessageTemplate : _otherMessageTemplate, line);
  if (row == nullptr) return;
  while (!_messagesLog.empty() && static_cast<int>(_messagesLog.size()) >= _messagesLimit) {
    if (ChatItem* oldest = _messagesLog.front().get()) engine::Object::Destroy(&oldest->gameObject());
    _messagesLog.pop_front();
  }
  _messagesLog.emplace_back(row);
}

void SquadChatTab::AddMessageToChat(const std::vector<ChatLine>& lines) {
  for (const ChatLine& line : lines) AddMessageToChat(line);
  if (ChatNew* window = chatView()) window->ResetScroll();
}

void SquadChatTab::ClearRows() {
  for (auto& row : _messagesLog)
    if (row) engine::Object::Destroy(&row->gameObject());
  _messagesLog.clear();
}

void SquadChatTab::InvalidateMembers() {
  const ChatWindowLinks* l = links();
  if (l == nullptr || !l->squadMembers) return;
  const std::string own = LocalId();
  std::map<int, engine::Ref<ChatMemberItem>> kept;
  for (const SquadMemberInfo& m : l->squadMembers()) {
    if (std::to_string(m.playerId) == own) continue;
    ChatMemberItem* row = nullptr;
    if (auto it = _chatMembers.find(m.playerId); it != _chatMembers.end() && it->second) {
      row = it->second.get();
      row->gameObject().SetActive(true);
    } else {
      row = MakeMember();
    }
    if (row == nullptr) continue;
    row->Bind(std::to_string(m.playerId), m.playerName, m.profileCustoms, false);
    kept[m.playerId] = engine::Ref<ChatMemberItem>(row);
  }
  for (auto& [id, row] : _chatMembers)
    if (row && !kept.count(id)) engine::Object::Destroy(&row->gameObject());
  _chatMembers = std::move(kept);
  RepositionMembers();
}

}  // namespace vexel::chat
