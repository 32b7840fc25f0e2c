/*
 * Loads the clan list from the back end and keeps the grid's rows in step with it. A request is
 * sent with the filters or a search text, its answer replaces `items`, and Invalidate then
 * rebuilds the rows. The `valid` flag links these steps: whoever changes the items or the limit
 * clears it, and Invalidate does nothing while it is set.
 */
#include "game/social/clans/ClansListTab.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/social/clans/ClanItem.h"

namespace vexel {

// Only stores the choice; it takes effect with the next LoadItems.
void ClansListTab::Filter(int type, int rank, bool accept) {
  _clanType = type;
  _rankType = rank;
  _accept = accept;
}

void ClansListTab::Ask(std::map<std::string, std::optional<std::string>> form) {
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Warning("clans: no back-end client for the clan list");
    return;
  }
  // The answer may arrive after the tab is gone, so the callback goes through a reference and
  // checks it.
  engine::Ref<ClansListTab> self(this);
  ss->Request(830, std::move(form), ServerCallback([self](const std::string& answer) {
                if (ClansListTab* t = self.get()) t->onLoaded(answer);
              }),
              false);
}

void ClansListTab::LoadItems() {
  std::map<std::string, std::optional<std::string>> form{{"type", std::to_string(_clanType)}};
  // -1 stands for no rank filter and is left out of the form, whereas the type is sent even when
  // it is -1.
  if (_rankType != -1) form.emplace("rank", std::to_string(_rankType));
  if (_accept) form.emplace("accept", "1");
  Ask(std::move(form));
}

void ClansListTab::Find(const std::string& text) { Ask({{"find", text}}); }

void ClansListTab::onLoaded(const std::string& answer) {
  const auto j = engine::ParseJson(answer);
  // A malformed answer leaves the former items and rows in place.
  if (!j || !j->is_object() || !j->contains("items")) {
    engine::Log::Error("clans: the clan list answer has no items");
    return;
  }
  items = data::Clans::parse((*j)["items"]);
  valid = false;
  Invalidate();
  if (_scrollView) _scrollView->ResetPosition();
}

void ClansListTab::Invalidate() {
  if (valid || !grid) return;
  std::map<int, engine::Ref<engine::SceneObject>> kept;
  const size_t n = std::min(items.size(), static_cast<size_t>(std::max(visibleLimit, 0)));
  for (size_t i = 0; i < n; ++i) {
    const data::ClanInfo& clan = *items[i];
    engine::Ref<engine::SceneObject> row;
    if (auto it = _hash.find(clan.id); it != _hash.end() && it->second) {
      row = it->second;
      // Reused rows leave the old map, so what remains in it after the loop are the rows to
      // remove.
      _hash.erase(it);
    } else {
      if (!itemTemplate) itemTemplate = ClanItem::RowTemplate();
      row = engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &grid->transform());
      if (!row) continue;
    }
    row->SetActive(true);
    // Zero-padding makes sorting by name follow the answer order: "000012" comes before "000100",
    // while "12" would come after "100".
    row->set_name(engine::Format("{0:D6}", static_cast<int>(i)));
    if (auto* item = row->GetComponent<ClanItem>()) item->Bind(items[i], -1);
    kept[clan.id] = row;
  }
  for (auto& [id, row] : _hash)
    if (row) {
      row->SetActive(false);
      engine::Object::Destroy(row.get());
    }
  _hash = std::move(kept);
  if (auto* layout = grid->GetComponent<engine::ui::Grid>()) layout->Reposition();
  if (_scrollView) _scrollView->UpdatePosition();
  valid = true;
}

void ClansListTab::onScroll(float value) {
  // With 250 clans the end of the bar raises the limit from 100 to 200, then to 300, after which
  // it has no effect. The raised limit stays for later answers.
  if (!valid || static_cast<int>(items.size()) <= visibleLimit || value != 1.0f) return;
  visibleLimit += kStep;
  valid = false;
  Invalidate();
}

void ClansListTab::OnEnable() {
  valid = false;
  loadPending_ = true;
}

void ClansListTab::Update() {
  if (loadPending_) {
    loadPending_ = false;
    LoadItems();
  }
  if (!valid) Invalidate();
}

// The rows come in the order of their clan ids, the map's order, not in the order on screen.
std::vector<engine::SceneObject*> ClansListTab::ShownRows() const {
  std::vector<engine::SceneObject*> out;
  for (const auto& [id, row] : _hash)
    if (row && row->activeSelf()) out.push_back(row.get());
  return out;
}

}  // namespace vexel
