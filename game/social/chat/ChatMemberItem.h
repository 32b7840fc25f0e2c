#pragma once
// One member row of a chat page: name, avatar, online state, unread count and
// selection; a click names the member to whoever listens.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/net/online/HandlerList.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/IChatManager.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace vexel::chat {

struct ChatEnvironment;

class ChatMemberItem : public engine::Behaviour, public IChatUsersStatusListener {
 public:
  enum class Status : int { Online = 0, InBattle = 1, Offline = 2 };
  struct StatusColor {
    Status status;
    engine::Color color;
  };

  engine::Ref<engine::ui::Label> _nameLabel;
  engine::Ref<engine::ui::Label> _onlineLabel;
  engine::Ref<engine::ui::Label> _messagesCountLabel;  // optional
  engine::Ref<engine::ui::Sprite> _avatarSprite;
  engine::Ref<engine::SceneObject> _highlightSprite;
  std::vector<StatusColor> _statusColors{{Status::Online, engine::Color(0, 1, 0, 1)},
                                         {Status::InBattle, engine::Color(1, 0.92156863f, 0.015686275f, 1)},
                                         {Status::Offline, engine::Color(1, 0, 0, 1)}};
  std::string UserId;
  std::function<void(const std::string&)> OnClickEvent;
  // Set by the page that makes the row: what it reads and where it listens.
  const ChatEnvironment* env = nullptr;
  std::function<IChatManager*()> chatManager;

  void Bind(const std::string& userId, const std::string& playerName, const std::string& customs,
            bool checkOnlineStatus);
  void CheckOnlineStatus();
  Status status() const { return _status; }
  void set_status(Status s);
  int MessagesCount() const { return _messagesCount; }
  void set_MessagesCount(int count);
  void set_Selected(bool on);
  void OnClick();
  void OnUserChangeStatus(const std::string& user, int status) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Unlisten(); }
  // A row freed without its hooks (never woken) still leaves the status list.
  ~ChatMemberItem() override { status_.Remove(this, nullptr); }

 private:
  void Listen();
  void Unlisten();

  Status _status = Status::Offline;
  bool _needCheckOnlineStatus = true;
  int _messagesCount = 0;
  StatusRegistration status_;
  online::HandlerList::Handle rebuild_ = 0;
  ENGINE_MESSAGES(ChatMemberItem)
};

}  // namespace vexel::chat
