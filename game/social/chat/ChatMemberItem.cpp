/*
 * Shows one chat member and keeps the online label current from three sources: the friend and clan
 * records, the chat service's status events and the online manager's friend rebuild event. Bind
 * sets the identity and does the first check; while the row is enabled, Listen keeps it
 * subscribed, and Unlisten ends that on disable or destruction. The page has to set env and
 * chatManager before Bind for the first check and the subscription to find their data.
 */
#include "game/social/chat/ChatMemberItem.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/app/FriendRecord.h"
#include "game/data/Clans.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatEnvironment.h"

namespace vexel::chat {

ENGINE_MESSAGES_TABLE(ChatMemberItem, OnClick)

void ChatMemberItem::Bind(const std::string& userId, const std::string& playerName, const std::string& customs,
                          bool checkOnlineStatus) {
  // Set before the status check below, which searches the records by this id.
  UserId = userId;
  _needCheckOnlineStatus = checkOnlineStatus;
  if (_onlineLabel) _onlineLabel->gameObject().SetActive(checkOnlineStatus);
  if (checkOnlineStatus) CheckOnlineStatus();
  // A row made active before its page gave it the service listens from now on.
  if (checkOnlineStatus && isActiveAndEnabled()) Listen();
  // Another player's name shows as typed, never as markup.
  if (_nameLabel) _nameLabel->set_text(engine::ui::text::StripSymbolsFully(playerName));
  // The avatar is the part before the first ';': "a;b" gives "a", and a string without one is used
  // whole.
  if (!customs.empty() && _avatarSprite) _avatarSprite->set_spriteName(customs.substr(0, customs.find(';')));
}

// Friends are searched before the clan, so a player in both takes the friend record's state. Ids
// are numbers in the records and are compared as decimal text; a player found in neither counts as
// offline.
void ChatMemberItem::CheckOnlineStatus() {
  const FriendRecord* found = nullptr;
  if (env && env->friends) {
    if (const std::vector<FriendRecord>* friends = env->friends())
      for (const FriendRecord& f : *friends)
        if (std::to_string(f.id) == UserId) {
          found = &f;
          break;
        }
  }
  if (found == nullptr && env && env->clan) {
    if (const data::ClanInfo* clan = env->clan())
      for (const auto& m : clan->members)
        if (m && std::to_string(m->id) == UserId) {
          found = m.get();
          break;
        }
  }
  // Playing outranks online: a record with both set shows InBattle.
  set_status(found == nullptr ? Status::Offline
             : found->play    ? Status::InBattle
             : found->online() ? Status::Online
                               : Status::Offline);
}

void ChatMemberItem::set_status(Status s) {
  _status = s;
  if (!_onlineLabel) return;
  // Indexed by the value of Status, so the order must match the enum: 0 online, 1 in battle, 2
  // offline.
  static const char* const kKeys[] = {"ui_online", "ui_inbattle", "ui_offline"};
  const std::string key = kKeys[static_cast<int>(s)];
  _onlineLabel->set_text(env && env->localize ? env->localize(key) : key);
  // A status without an entry in _statusColors leaves the label fully transparent.
  engine::Color color(0, 0, 0, 0);
  for (const StatusColor& c : _statusColors)
    if (c.status == s) {
      color = c.color;
      break;
    }
  _onlineLabel->set_color(color);
}

void ChatMemberItem::set_MessagesCount(int count) {
  _messagesCount = count;
  if (!_messagesCountLabel) return;
  // The label's parent, where it has one, is hidden along with it so that no empty badge remains.
  engine::SceneObject* badge = _messagesCountLabel->transform().parent()
                                   ? &_messagesCountLabel->transform().parent()->gameObject()
                                   : &_messagesCountLabel->gameObject();
  badge->SetActive(count > 0);
  if (count > 0) _messagesCountLabel->set_text(std::to_string(count));
}

void ChatMemberItem::set_Selected(bool on) {
  if (_highlightSprite) _highlightSprite->SetActive(on);
}

void ChatMemberItem::OnClick() {
  if (OnClickEvent) OnClickEvent(UserId);
}

// Online is taken from the event as it is. Any other status goes back to the records, so a player
// who leaves the chat for a battle can show InBattle rather than Offline.
void ChatMemberItem::OnUserChangeStatus(const std::string& user, int status) {
  if (user != UserId) return;
  if (status == static_cast<int>(ChatUserStatus::Online))
    set_status(Status::Online);
  else
    CheckOnlineStatus();
}

void ChatMemberItem::OnEnable() {
  if (!_needCheckOnlineStatus) return;
  // Events were not heard while the row was disabled, so the state is read anew before listening
  // again.
  CheckOnlineStatus();
  Listen();
}

void ChatMemberItem::OnDisable() { Unlisten(); }

// May run twice, from OnEnable and Bind: the registration ignores a repeated Add, and a non-zero
// rebuild_ marks the event as already joined. The handler holds a Ref, so it does nothing once the
// row is gone.
void ChatMemberItem::Listen() {
  IChatManager* chat = chatManager ? chatManager() : nullptr;
  status_.Add(chat, this);
  if (rebuild_ == 0)
    rebuild_ = online::OnlineManager::OnFriendRebuildEvent.Add([self = engine::Ref<ChatMemberItem>(this)] {
      if (self) self->CheckOnlineStatus();
    });
}

void ChatMemberItem::Unlisten() {
  // Off the service it joined, while that is still there.
  IChatManager* chat = chatManager ? chatManager() : nullptr;
  status_.Remove(this, chat);
  if (rebuild_ != 0) online::OnlineManager::OnFriendRebuildEvent.Remove(rebuild_);
  rebuild_ = 0;
}

}  // namespace vexel::chat
