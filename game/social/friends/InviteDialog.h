#pragma once
// The social-network invitation dialog ("dialog_invite"): the player's
// invitable social-network friends, numbered, each invited to the game by a
// click through the phone platform. Elsewhere it lists nobody.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/app/FriendRecord.h"

namespace engine::ui {
class ScrollView;
}

namespace vexel {

class InviteItem;

class InviteDialog : public engine::Behaviour {
 public:
  static constexpr size_t kMaxRows = 300;

  // The phone platform's friend list and invitation; the running platform's
  // when it is a phone (none elsewhere).
  struct Links {
    std::function<void(std::function<void(const std::vector<FriendRecord>&)>)> getFriendsToInvite;
    std::function<void(const std::string& uid)> invite;
  };
  static Links& links();

  engine::Ref<engine::ui::ScrollView> container;
  std::shared_ptr<engine::Template> itemTemplate;  // an InviteItem and a button
  std::optional<std::vector<FriendRecord>> items;

  static InviteDialog& Fill(engine::SceneObject& dialog);

  void OnEnable() override;
  void OnFriends(const std::optional<std::vector<FriendRecord>>& friends);
  void onItemClick(InviteItem& item);
  std::vector<InviteItem*> Rows() const;

 private:
  std::vector<engine::Ref<InviteItem>> rows_;
};

}  // namespace vexel
