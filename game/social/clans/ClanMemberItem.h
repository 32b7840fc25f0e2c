#pragma once
// A member's row of a clan screen's members page: name, row number, avatar,
// title and online mark (ClanMemberItem), with the member's role, league,
// clan-war battles and entry date (MemberInfoItem). A click opens the member's
// pop-up through the clan screen.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/data/Clans.h"
#include "game/net/online/HandlerList.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/chat/IChatManager.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Label;
class Sprite;
class TextureWidget;
}  // namespace engine::ui

namespace vexel {

class ClanMenu;

class ClanMemberItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _idLabel, _nameLabel, _titulLabel;
  engine::Ref<engine::ui::Sprite> _avatarSprite, _onlineIndicatorSprite;
  std::shared_ptr<data::ClanMember> MemberInfo;
  engine::Ref<ClanMenu> _clanMenu;

  void Bind(std::shared_ptr<data::ClanMember> member, ClanMenu* menu, int number);
  // The mark from the member's own state (the own row is always online).
  void CheckOnlineStatus();
  // A chat status of `userId`: online only for status 2.
  void CheckOnlineStatus(const std::string& userId, int status);
  // Avatar and title from "avatar;title" (the defaults for an empty text).
  void FillProfileCustomView(const std::string& curchar);
  virtual void OnClick() {}
  virtual void Invalidate() {}

  // A row of `name` under `parent` whose click runs OnClick.
  template <class Item>
  static Item& Create(engine::SceneObject& parent, const std::string& name);
};

class MemberInfoItem : public ClanMemberItem, public chat::IChatUsersStatusListener {
 public:
  engine::Ref<engine::ui::Label> _postLabel, _battlesCountLabel, _entryDateLabel;
  engine::Ref<engine::ui::TextureWidget> _rankIcon;

  // While shown the row follows the chat service's statuses and the friends' rebuilds.
  void OnEnable() override;
  void OnDisable() override;
  void OnClick() override;
  void Invalidate() override;
  // The chat service's status of a user.
  void OnUserChangeStatus(const std::string& userId, int status) override { CheckOnlineStatus(userId, status); }

  static MemberInfoItem& Create(engine::SceneObject& parent, const std::string& name);
  // A row freed without its hooks (never woken) still leaves the status list.
  ~MemberInfoItem() override { status_.Remove(this, nullptr); }

 private:
  chat::StatusRegistration status_;
  online::HandlerList::Handle rebuild_ = 0;
};

}  // namespace vexel
