#pragma once
// The squad invitation dialog ("dialog_squadZR"): friends or clan mates, up to
// four of them ticked and invited into the squad, a squad made first when the
// player has none. Rows are pooled by player id.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/app/FriendRecord.h"

namespace engine::ui {
class Button;
class Grid;
class Label;
class ScrollView;
class Toggle;
}  // namespace engine::ui

namespace vexel {

// A player row of the invitation dialogs.
class InviteItem : public engine::Behaviour {
 public:
  int id = 0;
  engine::Ref<engine::ui::Label> title;
  std::string uid;
  engine::Ref<engine::SceneObject> mode;  // the invited mark
  engine::Ref<engine::ui::Toggle> toggle;
  engine::Ref<engine::ui::Button> button;
};

class InviteOnlineDialog : public engine::Behaviour {
 public:
  static constexpr size_t kMaxRows = 300;
  static constexpr size_t kMaxSelected = 4;

  // What the dialog reads and calls of the menu shell, the squad channel and
  // the back end; the client's own by default.
  struct Links {
    std::function<std::vector<FriendRecord>()> friends;       // ObjectsHolderScript.filteredFriends (after a refresh)
    std::function<std::vector<FriendRecord>()> clanMates;     // the player's clan members
    std::function<void(std::function<void()> loaded)> refreshClan;  // Clans.Refresh, the clan then parsed
    std::function<std::vector<std::string>()> squadChannel;   // member ids of chat slot 2
    std::function<int()> squadLimit;                          // maxPlayrsSquad of the game type teams
    std::function<std::optional<std::string>()> squadCode;    // MainMenu.SquadCode
    std::function<void(const std::string&, bool)> joinSquad;  // MainMenu.JoinSquad
    std::function<void(const std::string&, const std::string&)> inviteUser;  // MainMenu.InviteUserToSquad
    std::function<void(const std::string&)> messageBox;
    std::function<int()> ownId;
    std::function<int()> random;  // a new squad code's number, 0 to 2147483646
    static Links Default();
  };
  // A new squad code, the squad joined as its master.
  static std::string NewSquad(const Links& links);

  engine::Ref<engine::ui::ScrollView> container;
  std::shared_ptr<engine::Template> itemTemplate;
  std::vector<engine::Ref<engine::SceneObject>> tabs;  // friends, clan mates
  engine::Ref<engine::ui::Label> _createSquadOrInviteLabel;
  Links links = Links::Default();

  static InviteOnlineDialog& Fill(engine::SceneObject& dialog);

  void Open(int);
  void OnEnable() override;
  // Registers for the network's friend-list updates.
  void Start() override;
  void OnDestroy() override;
  // The friends are taken again and the rows rebuilt.
  void OnUpdatedFriendList();
  // The join-by-code dialog replaces this one.
  void onSquaIDClick();
  void onFilterClick(engine::ui::Toggle* toggled);
  void onItemClick(InviteItem& row);
  void onInviteButtonClick();
  void OnOnvite();
  std::vector<std::string> GetSelectedItemsIds() const;
  void Invalidate();

  int currentTab() const { return _currentTab; }
  const std::vector<engine::Ref<InviteItem>>& selected() const { return _selectedItems; }
  const std::map<int, engine::Ref<InviteItem>>& pool() const { return _objectsPool; }

 private:
  engine::ui::Grid* grid();
  void RefreshClan();
  std::vector<FriendRecord> _listItemsFriends, _listItemsClanmates;
  int _currentTab = 0;
  std::vector<engine::Ref<InviteItem>> _selectedItems;
  std::map<int, engine::Ref<InviteItem>> _objectsPool;
  engine::Ref<engine::ui::Grid> _grid;
  ENGINE_MESSAGES(InviteOnlineDialog)
};

}  // namespace vexel
