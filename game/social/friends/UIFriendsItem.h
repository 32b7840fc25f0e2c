#pragma once
// One row of the friends tab: name, title, avatar and, for friends, the live
// online state, which the chat member row already keeps.
#include <functional>

#include "game/app/FriendRecord.h"
#include "game/social/chat/ChatMemberItem.h"

namespace vexel {

class UIFriendsItem : public chat::ChatMemberItem {
 public:
  engine::Ref<engine::ui::Label> titulLabel;
  FriendRecord record;  // a copy: the app root's list may be replaced under the row
  std::function<void(UIFriendsItem&)> onClick;

  void Bind(const FriendRecord& f);
  // The title id of a "curchar" text: its second part, 0 when that is no
  // number, the catalogue's default title when there is none.
  static int TitulId(const std::string& curchar, int defaultTitul);

  // Makes a row under `grid` named "friend<id>", bound to `f`.
  static UIFriendsItem& Create(engine::SceneObject& grid, const FriendRecord& f);
};

}  // namespace vexel
