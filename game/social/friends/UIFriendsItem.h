#pragma once
// One row of the friends tab: name, title, avatar and, for friends, the live
// online state, which the chat member row already keeps.
#include <functional>
#include <memory>

#include "game/app/FriendRecord.h"
#include "game/social/chat/ChatMemberItem.h"

namespace engine {
class Template;
}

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

  // The friends tab's row: a 400 × 60 button with the name, title, status and avatar.
  static std::shared_ptr<engine::Template> RowTemplate();
  // Makes a row of `rowTemplate` under `grid` named "friend<id>", bound to `f`;
  // null (logged) when the template makes no friend row.
  static UIFriendsItem* Create(const engine::Template& rowTemplate, engine::SceneObject& grid, const FriendRecord& f);
};

}  // namespace vexel
