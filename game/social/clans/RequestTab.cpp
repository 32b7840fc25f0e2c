/*
 * Keeps the list of join requests current while its page is in use. Each time the page is enabled,
 * internalEnable asks NextMid whether to reload in full or only fetch newer entries, hides the
 * rows and sends the request. The answer is parsed, merged by id into the held list, stored in the
 * clan and given to set_items, which MemberTab provides. Sorting and row filling are overridden so
 * that rows order by entry text and carry decision buttons.
 */
#include "game/social/clans/RequestTab.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanRequestItem.h"

namespace vexel {

int RequestTab::NextMid(float now) {
  // The start value 0 takes part in both comparisons. With held indexes 4, 9 and 7 a full reload
  // sends 0 and a later refresh sends 9; an empty list sends 0 either way.
  int mid = 0;
  if (now > _nextUpdateTime) {
    for (const auto& r : _items)
      if (r) mid = std::min(mid, r->index);
    _items.clear();
    _nextUpdateTime = now + kFullReloadSeconds;
  } else {
    for (const auto& r : _items)
      if (r) mid = std::max(mid, r->index);
  }
  return mid;
}

void RequestTab::onReqUpdate(const std::vector<std::shared_ptr<data::ClanMember>>& answer) {
  std::vector<std::shared_ptr<data::ClanMember>> merged;
  const auto put = [&](const std::shared_ptr<data::ClanMember>& m) {
    if (!m) return;
    // A linear search keeps the order of first appearance: held ids 1, 2 and an answer of 2, 3
    // give 1, 2, 3, with 2 taken from the answer.
    auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& held) { return held->id == m->id; });
    if (same != merged.end()) *same = m;
    else merged.push_back(m);
  };
  // Held entries go in first so that the answer can replace them. The merge drops no held id;
  // after NextMid has emptied the list, the answer alone remains.
  for (const auto& m : _items) put(m);
  for (const auto& m : answer) put(m);
  // Copied before the move below, which leaves merged without its content.
  if (clan) clan->requests = merged;
  set_items(std::move(merged));
}

void RequestTab::onReqUpdate(const std::string& answer) {
  const auto j = engine::ParseJson(answer);
  // Anything but a JSON array is logged and leaves the held list unchanged.
  if (!j || !j->is_array()) {
    engine::Log::Error("clans: the join requests are no list");
    return;
  }
  onReqUpdate(data::Clans::parseMembers(*j));
}

int RequestTab::CustomSorting(engine::Transform* a, engine::Transform* b) {
  const auto* ra = a ? a->gameObject().GetComponent<ClanMemberItem>() : nullptr;
  const auto* rb = b ? b->gameObject().GetComponent<ClanMemberItem>() : nullptr;
  if (!ra || !rb || !ra->MemberInfo || !rb->MemberInfo) return 0;
  // The dates are compared as text with b first, so the greater text comes earlier; a row without
  // its member compares as equal.
  return rb->MemberInfo->EntryDate.compare(ra->MemberInfo->EntryDate);
}

engine::SceneObject& RequestTab::NewRow() { return ClanRequestItem::Create(*container, "member").gameObject(); }

void RequestTab::FillMemberItem(engine::SceneObject& row, data::ClanMember& member, int number) {
  MemberTab::FillMemberItem(row, member, number);
  const GameParamsScript* gps = Vexel::GPS.get();  // the player's own id, as the back end knows it
  // While the game parameters are missing the player's own id is unknown, so the buttons stay
  // hidden.
  const bool decides = !onlyPopup && clan && clan->myRole() > data::ClanRole::old && gps && member.id != gps->playerId;
  if (auto* item = row.GetComponent<ClanRequestItem>()) item->ChangeButtonsVisibility(decides);
}

void RequestTab::internalEnable() {
  const int mid = NextMid(engine::Time::time());
  for (auto& [id, row] : _hash)
    if (row) row->SetActive(false);
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr || !clan) return;
  engine::Ref<RequestTab> self(this);
  ss->Request(8332, {{"clan", std::to_string(clan->id)}, {"mid", std::to_string(mid)}},
              ServerCallback([self](const std::string& a) {
                if (RequestTab* tab = self.get()) tab->onReqUpdate(a);
              }),
              false);
}

}  // namespace vexel
