#pragma once
// The friends tab "Friends_menuZR": the friends and the incoming requests of
// the app root's friend list, the own friend code and adding a player by
// code, and the friend commands that arrive through the chat. Kinds: 0 an
// incoming request, 1 a friend, 2 removed or declined.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/app/FriendRecord.h"
#include "game/social/chat/ChatShell.h"

namespace engine {
class SceneObject;
class Template;
}
namespace engine::ui {
class Grid;
class Input;
class Label;
class ScrollView;
class Toggle;
}  // namespace engine::ui

namespace vexel {

class UIFriendPopup;
class UIFriendsItem;

class FriendsMenu : public engine::Behaviour, public chat::ChatFriendsTab {
 public:
  static constexpr std::string_view kTab = "Friends_menuZR";
  static constexpr size_t kMaxWalked = 300;

  static FriendsMenu* Instance();
  // A player id as the player types it: hexadecimal, within the id range.
  static std::optional<int32_t> ParseFriendCode(std::string_view text);
  static std::string FriendCode(int32_t id);
  // Online friends among the first 300 entries.
  static int CountOnline(const std::vector<FriendRecord>& friends);
  // A friend request (907 with "oid" alone); the asked player's "acceptFriend" is
  // taken only after one.
  static void RequestFriendship(int32_t id);
  // A friend command to another player through the chat ("acceptFriend", "deleteFriend"; data "0").
  static void SendFriendCommand(int32_t to, const std::string& command, const std::string& text);
  // True when `a` comes before `b` in the friends list: online, in battle,
  // offline, then by name as the player's language orders names.
  static bool FriendOrder(const FriendRecord& a, const FriendRecord& b);

  int _current = 0;  // 0 friends, 1 requests
  engine::Ref<engine::ui::ScrollView> _scrollView;
  std::shared_ptr<engine::Template> itemTemplate;  // the row of a friend or a request
  engine::Ref<engine::SceneObject> emtyFriendsListTextObj, emtyRequesListTextObj;
  engine::Ref<engine::ui::Label> myLabel, _requestsLabel;
  engine::Ref<engine::ui::Input> otherLabel;
  engine::Ref<engine::SceneObject> inviteSN;  // the social network's invitation
  engine::Ref<UIFriendPopup> _friendPopup;
  std::vector<engine::Ref<engine::ui::Toggle>> tabs;  // each with its IndexItem: the list it shows

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // The record's new kind, sent with 907; put back when the request fails.
  void SetType(FriendRecord& record, int kind);
  void FastAck(int32_t id, int kind);
  void ExternalInvite(const std::string& id, const std::string& curchar, const std::string& nick) override;
  void InternFriendRecord(const std::string& id, const std::string& name, int kind,
                          const std::string& curchar) override;
  void DeleteFriendRecord(const std::string& id) override;
  void Invalidate();
  void SelectList(int list);
  // A tab toggle switched: on, it selects the list of its IndexItem index.
  void onToggle(engine::ui::Toggle* toggle);
  // Switches on the tab toggle of index 2.
  void OpenTab(int);
  void onInviteSN();
  void OnFriendIdChange();
  void onSendReq();
  void OnCopyCode();
  void OnFriendClick(UIFriendsItem& row);
  // The app root's friends' profiles have loaded.
  void FrindProfilesUpdate();
  // The rows' grid, found once among the scroll view's children.
  engine::ui::Grid* grid();
  const std::vector<engine::Ref<engine::SceneObject>>& rows() const { return rows_; }

  static FriendsMenu& Fill(engine::SceneObject& tab);

 private:
  void onFriendsAnswer(const std::string& answer);
  std::vector<engine::Ref<engine::SceneObject>> rows_;
  engine::Ref<engine::ui::Grid> _grid;
  static engine::Ref<FriendsMenu> _instance;
  ENGINE_MESSAGES(FriendsMenu)
};

}  // namespace vexel
