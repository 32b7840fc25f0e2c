/*
 * Shows a clan's members as a sorted list of rows and works out who is online. set_items takes the
 * members and calls Invalidate, which marks online states, sorts, and fills one row per member.
 * Rows are kept in _hash by member id and reused, while _order holds those of the current list
 * from top to bottom. The grid sorts with the same MemberSorting as the list, so both agree on the
 * order. Opening the page also asks for the friends and puts the scroll view back to its start
 * once there are rows to measure.
 */
#include "game/social/clans/MemberTab.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/clans/ClanMemberItem.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanTexts.h"
#include "game/ui/play/NetworkTargets.h"

namespace vexel {

ENGINE_MESSAGES_TABLE(MemberTab, BuyNewMapDone, OnUpdatedFriendList)

MemberTab::Rights MemberTab::RightsOn(int viewerRole, int memberRole, bool self, bool isFriend) {
  // Removing needs role 2 and editing role 3, each at least equal to the member's role. A viewer
  // of role 2 may remove another 2 but not edit him, and a viewer of role 3 may do neither to a 4.
  // On oneself all three rights stay off.
  Rights r;
  r.remove = !self && viewerRole >= 2 && viewerRole >= memberRole;
  r.edit = !self && viewerRole >= 3 && viewerRole >= memberRole;
  r.addFriend = !self && !isFriend;
  return r;
}

// Higher roles come first, then later entry dates, then more battles. Equal members give false
// both ways, which std::stable_sort requires of its comparison.
bool MemberTab::MemberSorting(const data::ClanMember& a, const data::ClanMember& b) {
  if (a.role != b.role) return a.role > b.role;
  if (a.EntryDate != b.EntryDate) return a.EntryDate > b.EntryDate;
  return a.BattlesCount > b.BattlesCount;
}

std::string MemberTab::formatImhere(double seconds) {
  const float minutes = static_cast<float>(seconds / 60.0);
  const float hours = minutes / 60.0f, days = hours / 24.0f;
  // Parts of a unit are rounded up: 90 minutes read as 2 hours, 25 hours as 2 days and 45 days as
  // 2 months.
  const auto up = [](float v) { return static_cast<int>(std::ceil(v)); };
  if (minutes < 10.0f) return Localize::ui_onlinenow.value_or("");
  // The largest unit is tested first, since 30 days also pass the tests for days and hours below.
  // A missing text falls back to the bare number.
  if (days >= 30.0f) return engine::Format(Localize::ui_onlinemonth.value_or("{0}"), up(days / 30.0f));
  if (hours >= 24.0f) return engine::Format(Localize::ui_onlinedays.value_or("{0}"), up(days));
  if (minutes >= 60.0f) return engine::Format(Localize::ui_onlinehours.value_or("{0}"), up(hours));
  return engine::Format(Localize::ui_onlineminutes.value_or("{0}"), up(minutes));
}

engine::Color MemberTab::colorImhere(double seconds, engine::Color recent) {
  // Up to and including 600 seconds the caller's colour is used, and white after that.
  return seconds > 600.0 ? engine::Color(1, 1, 1, 1) : recent;
}

void MemberTab::SetClanMenu(ClanMenu* m) { menu = m; }

engine::ui::Grid* MemberTab::SortedGrid() {
  engine::ui::Grid* grid = container ? container->GetComponent<engine::ui::Grid>() : nullptr;
  // The comparison is installed once, so this can be called again from Start and from each
  // Invalidate, whichever comes first. The grid holds a Ref to the tab and treats rows as equal
  // once the tab is gone.
  if (grid != nullptr && !grid->onCustomSort) {
    grid->sorting = engine::ui::Sorting::Custom;
    grid->onCustomSort = [self = engine::Ref<MemberTab>(this)](engine::Transform* a, engine::Transform* b) {
      return self ? self->CustomSorting(a, b) : 0;
    };
  }
  return grid;
}

void MemberTab::Start() {
  SortedGrid();
  play::ListenToNetwork(gameObject());
}

void MemberTab::OnDestroy() { play::StopListeningToNetwork(gameObject()); }

int MemberTab::CustomSorting(engine::Transform* a, engine::Transform* b) {
  const auto* ra = a ? a->gameObject().GetComponent<ClanMemberItem>() : nullptr;
  const auto* rb = b ? b->gameObject().GetComponent<ClanMemberItem>() : nullptr;
  // Rows without a member count as equal to all others, so the grid can't place them sensibly;
  // they need to be filled before it sorts.
  if (!ra || !rb || !ra->MemberInfo || !rb->MemberInfo) return 0;
  if (MemberSorting(*ra->MemberInfo, *rb->MemberInfo)) return -1;
  // The second, swapped comparison tells "after" from "equal", which MemberSorting alone doesn't.
  return MemberSorting(*rb->MemberInfo, *ra->MemberInfo) ? 1 : 0;
}

void MemberTab::OnUpdatedFriendList() {
  if (!container) return;
  for (ClanMemberItem* row : container->GetComponentsInChildren<ClanMemberItem>(true)) row->CheckOnlineStatus();
}

void MemberTab::OnEnable() {
  online::OnlineManager::FindFriends();
  // The rows' widgets wake after this page: the scroll view goes back to its
  // start once they count (LateUpdate).
  scrollToStart_ = true;
  internalEnable();
}

void MemberTab::LateUpdate() {
  // The flag is set on each opening and cleared after one reset, so later frames leave the
  // player's own scrolling alone.
  if (!scrollToStart_) return;
  auto* view = gameObject().GetComponentInChildren<engine::ui::ScrollView>(true);
  if (view == nullptr) {
    scrollToStart_ = false;
    return;
  }
  // An empty page has no start yet: its rows come with the back end's answer.
  const engine::Vector3 size = view->bounds().size();
  if (size.x <= 0 && size.y <= 0) return;
  scrollToStart_ = false;
  view->ResetPosition();
}

template <class List>
void MemberTab::Intern(data::ClanMember& member, const List& list, int playerId) {
  // The player is online by definition, whatever the lists say.
  if (member.id == playerId) {
    member._online = true;
    return;
  }
  for (const auto& entry : list) {
    const FriendRecord* r = nullptr;
    // Lists of pointers and lists of plain records share this code; the test on `->` picks how to
    // reach the record at compile time.
    if constexpr (requires { entry->id; })
      r = entry.get();
    else
      r = &entry;
    // A member found in no list keeps the state he had, and if an id occurs twice the later entry
    // decides.
    if (r != nullptr && r->id == member.id) member._online = r->online();
  }
}

// The lists it reads: the player's friends and a clan's members (an optimised
// build inlines its uses here and would emit neither for other callers).
template void MemberTab::Intern(data::ClanMember&, const std::vector<FriendRecord>&, int);
template void MemberTab::Intern(data::ClanMember&, const std::vector<std::shared_ptr<data::ClanMember>>&, int);

void MemberTab::CheckOnline() {
  const ServerScript* ss = Vexel::SS.get();
  const int me = ss != nullptr ? ss->serverId() : 0;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  for (const auto& member : _items) {
    // Friends are read first and the clan's list second, so the clan's state stands for a member
    // found in both.
    if (oh != nullptr && oh->friends) Intern(*member, *oh->friends, me);
    if (gps != nullptr && gps->clan() && gps->clan()->members.data() != _items.data())
      Intern(*member, gps->clan()->members, me);
  }
}

void MemberTab::set_items(std::vector<std::shared_ptr<data::ClanMember>> items) {
  _items = std::move(items);
  Invalidate();
}

void MemberTab::Invalidate() {
  // Rows are hidden, not destroyed, so a member who comes back gets his old row. Those still in
  // the list are shown again below.
  for (auto& [id, row] : _hash)
    if (row) row->SetActive(false);
  _order.clear();
  // Has to come before CheckOnline and the sorting, which use each pointer without a test.
  std::erase(_items, nullptr);
  CheckOnline();
  // The owner leads the list whatever role the back end sent for it.
  for (const auto& member : _items)
    if (clan && member->id == clan->owner) member->role = data::ClanRole::owner;
  // Runs after the owner's role is corrected, since the role is the first sort key. Members equal
  // in all keys keep the order they came in.
  std::stable_sort(_items.begin(), _items.end(),
                   [](const auto& a, const auto& b) { return MemberSorting(*a, *b); });
  if (!container) return;
  int number = 1;
  for (const auto& member : _items) {
    // The lookup adds an empty entry for a new id, so _hash already counts the new row when NewRow
    // runs.
    engine::Ref<engine::SceneObject>& row = _hash[member->id];
    if (!row) row = &NewRow();
    row->SetActive(true);
    // Rows are filled before the grid is repositioned below, because its comparison reads their
    // members.
    FillMemberItem(*row, *member, number++);
    _order.push_back(row);
  }
  // A page filled before it was first shown sorts its rows too.
  if (engine::ui::Grid* grid = SortedGrid()) grid->Reposition();
}

// Relies on the caller having added the _hash entry: the first row sees size 1 and stands at 0,
// the second at -65. On an empty _hash the unsigned size minus 1 would wrap. The place is
// provisional, as FillMemberItem sets it again.
engine::SceneObject& MemberTab::NewRow() {
  auto& item = MemberInfoItem::Create(*container, "member");
  // The rows stack downwards in list order.
  item.transform().set_localPosition(engine::Vector3(0, -65.0f * static_cast<float>(_hash.size() - 1), 0));
  return item.gameObject();
}

void MemberTab::FillMemberItem(engine::SceneObject& row, data::ClanMember& member, int number) {
  row.set_name("member" + std::to_string(number));
  // Numbers start at 1, so row 3 stands at -130.
  row.transform().set_localPosition(engine::Vector3(0, -65.0f * static_cast<float>(number - 1), 0));
  if (auto* item = row.GetComponent<ClanMemberItem>()) {
    // Bind is given the shared pointer, so the one holding this member is looked up; a member from
    // outside _items would leave the row unbound.
    for (const auto& held : _items)
      if (held.get() == &member) item->Bind(held, menu.get(), number);
    return;
  }
  // Rows without a ClanMemberItem get just their name and role labels, where those children exist.
  if (auto* name = row.transform().Find("name"))
    if (auto* l = name->gameObject().GetComponent<engine::ui::Label>())
      l->set_text(engine::ui::text::StripSymbolsFully(member.name));
  if (auto* post = row.transform().Find("post"))
    if (auto* l = post->gameObject().GetComponent<engine::ui::Label>())
      l->set_text(clans::RoleName(static_cast<int>(member.role)));
}

std::vector<engine::SceneObject*> MemberTab::ShownRows() const {
  std::vector<engine::SceneObject*> out;
  // Follows the sorted order and skips rows that are gone or were hidden since the last
  // Invalidate.
  for (const auto& r : _order)
    if (r && r->activeSelf()) out.push_back(r.get());
  return out;
}

}  // namespace vexel
