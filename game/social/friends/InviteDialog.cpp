/*
 * Lists the friends that the phone platform offers for invitation, one numbered row each, and
 * invites the one whose row is clicked. Fill builds the scroll view, the grid and the row
 * template. Each time the dialog is enabled, OnEnable asks through links() for the friends, and
 * the answer reaches OnFriends, which discards the old rows and builds new ones. A click marks its
 * row and sends the row's uid back through links().
 */
#include "game/social/friends/InviteDialog.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "game/app/Vexel.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/social/friends/InviteOnlineDialog.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

using engine::ui::Tools;

namespace {

// Null when no platform is set or it is not a phone. It is looked up on every call, so a platform
// set later is picked up.
PlatformMobile* Phone() { return dynamic_cast<PlatformMobile*>(Vexel::SN.get()); }

engine::ui::Grid* GridOf(const engine::Ref<engine::ui::ScrollView>& view) {
  return view ? view->gameObject().GetComponentInChildren<engine::ui::Grid>(true) : nullptr;
}

}  // namespace

// One object for the whole process, made on the first call and handed out by mutable reference:
// assigning to it redirects every dialog until it is assigned again.
InviteDialog::Links& InviteDialog::links() {
  static Links l{[](std::function<void(const std::vector<FriendRecord>&)> cb) {
                   if (PlatformMobile* phone = Phone()) phone->getFriendsToInvite(std::move(cb));
                   else engine::Log::Info("InviteDialog: no phone platform, no friends to invite");
                 },
                 [](const std::string& uid) {
                   if (PlatformMobile* phone = Phone()) phone->Invite(uid);
                 }};
  return l;
}

InviteDialog& InviteDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<InviteDialog>();
  engine::SceneObject& scroll = Tools::AddChild(dialog, "scroll");
  scroll.AddComponent<engine::ui::Panel>().set_depth(61);
  d.container = &scroll.AddComponent<engine::ui::ScrollView>();
  d.container->movement = engine::ui::ScrollView::Movement::Vertical;
  auto& g = Tools::AddChild(scroll, "grid").AddComponent<engine::ui::Grid>();
  g.arrangement = engine::ui::Grid::Arrangement::Vertical;
  g.cellHeight = 44;
  d.itemTemplate = std::make_shared<engine::Template>("socialInvitee", [](engine::SceneObject& root) {
    Tools::AddWidget<engine::ui::Widget>(root, "box", 62).SetDimensions(400, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<InviteItem>();
    item.title = &Tools::AddWidget<engine::ui::Label>(root, "title", 63);
    item.button = &root.AddComponent<engine::ui::Button>();
    engine::SceneObject& mark = Tools::AddChild(root, "invited");
    mark.SetActive(false);
    item.mode = &mark;
  });
  return d;
}

void InviteDialog::OnEnable() {
  // The answer may arrive after the dialog is gone, so the callback holds a Ref and checks it
  // instead of using `this`.
  engine::Ref<InviteDialog> self(this);
  const Links& l = links();
  if (!l.getFriendsToInvite) return;
  l.getFriendsToInvite([self](const std::vector<FriendRecord>& friends) {
    if (InviteDialog* d = self.get()) d->OnFriends(friends);
  });
}

// The old rows go before the new list is looked at, so an answer of nullopt leaves an empty
// dialog. Without a grid only `items` changes.
void InviteDialog::OnFriends(const std::optional<std::vector<FriendRecord>>& friends) {
  items = friends;
  engine::ui::Grid* grid = GridOf(container);
  if (grid == nullptr) return;
  VGUITools::removeAllChildren(grid->gameObject(), true);
  rows_.clear();
  if (!items || !itemTemplate) return;
  const size_t n = std::min(items->size(), kMaxRows);
  for (size_t i = 0; i < n; ++i) {
    const FriendRecord& f = (*items)[i];
    engine::SceneObject* row =
        engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity, &grid->transform());
    InviteItem* item = row ? row->GetComponent<InviteItem>() : nullptr;
    if (item == nullptr) continue;
    // The number comes from the list index, so a friend whose row could not be made leaves a gap
    // in the numbering.
    if (item->title) item->title->set_text(std::to_string(i + 1) + ". " + engine::ui::text::StripSymbolsFully(f.name));
    item->uid = f.uid;
    if (item->mode) item->mode->SetActive(false);
    rows_.emplace_back(item);
    if (item->button) {
      // A click can come after the rows were rebuilt, so both the dialog and the row are held as
      // Refs and checked at that moment.
      engine::Ref<InviteDialog> self(this);
      engine::Ref<InviteItem> target(item);
      item->button->onClick.Add(engine::ui::Callback(this, "onItemClick", [self, target] {
        if (self && target) self->onItemClick(*target);
      }));
    }
  }
  grid->set_repositionNow(true);
  if (container) container->ResetPosition();
}

void InviteDialog::onItemClick(InviteItem& item) {
  // The mark records the click, not a delivered invitation: it appears even when there is no
  // platform to send through.
  if (item.mode) item.mode->SetActive(true);
  if (links().invite) links().invite(item.uid);
}

// Skips rows whose objects are gone, so a position here can differ from the one in rows_.
std::vector<InviteItem*> InviteDialog::Rows() const {
  std::vector<InviteItem*> out;
  for (const auto& row : rows_)
    if (row) out.push_back(row.get());
  return out;
}

}  // namespace vexel
