#pragma once
// The members page of a clan screen: one row per member, reused by id, in
// role order (then the greater entry text, then more clan-war battles), the
// owner always shown as owner; the last-seen text and colour of a player; the
// rights a viewer has on a member's row.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/data/Clans.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Grid;
}

namespace vexel {

class ClanMenu;

class MemberTab : public engine::Behaviour {
 public:
  // What the viewer's pop-up offers on a member's row.
  struct Rights {
    bool edit = false, remove = false, addFriend = false;
    bool operator==(const Rights&) const = default;
  };
  static Rights RightsOn(int viewerRole, int memberRole, bool self, bool isFriend);

  // True when `a` comes before `b`.
  static bool MemberSorting(const data::ClanMember& a, const data::ClanMember& b);
  // Last seen `seconds` ago.
  static std::string formatImhere(double seconds);
  // White after 10 minutes, else `recent`.
  static engine::Color colorImhere(double seconds, engine::Color recent);

  engine::Ref<engine::SceneObject> container;
  bool onlyPopup = false;
  std::shared_ptr<data::ClanInfo> clan;
  engine::Ref<ClanMenu> menu;

  void SetClanMenu(ClanMenu* m);
  // The members' online state from the player's friends and own clan mates.
  void CheckOnline();
  // `member` takes the online state of its entry in `list`; the player's own entry is online.
  template <class List>
  static void Intern(data::ClanMember& member, const List& list, int playerId);

  void set_items(std::vector<std::shared_ptr<data::ClanMember>> items);
  const std::vector<std::shared_ptr<data::ClanMember>>& items() const { return _items; }
  virtual void Invalidate();
  // Broadcast after a role change or a clan upgrade: the rows redraw.
  void BuyNewMapDone() { Invalidate(); }
  // The online state of friends and clan mates is asked again, and the
  // scroll view returns to its start.
  void OnEnable() override;
  // The scroll view back to its start after the page became active.
  void LateUpdate() override;
  // The grid takes the list's order; the network's callbacks reach the list.
  void Start() override;
  void OnDestroy() override;
  // The friends' online state changed: every row checks its mark again.
  void OnUpdatedFriendList();
  // The grid's order of two rows: MemberSorting of their members.
  virtual int CustomSorting(engine::Transform* a, engine::Transform* b);
  // The shown rows in order (tests).
  std::vector<engine::SceneObject*> ShownRows() const;

 protected:
  virtual void internalEnable() {}
  // A new row under `container` for a member: a MemberInfoItem.
  virtual engine::SceneObject& NewRow();
  virtual void FillMemberItem(engine::SceneObject& row, data::ClanMember& member, int number);
  std::vector<std::shared_ptr<data::ClanMember>> _items;
  std::map<int, engine::Ref<engine::SceneObject>> _hash;
  // The container's grid, set to the list's custom order.
  engine::ui::Grid* SortedGrid();
  std::vector<engine::Ref<engine::SceneObject>> _order;
  bool scrollToStart_ = false;

  ENGINE_MESSAGES(MemberTab)
};

}  // namespace vexel
