/*
 * Makes and fills the rows of a friends list. Create clones the row template under the grid, binds
 * the record while the clone is still inactive, then switches it on. Bind passes id, name and
 * avatar text to the chat member row it derives from and sets the title itself. A click runs from
 * the row's button to its onClick, which receives the row.
 */
#include "game/social/friends/UIFriendsItem.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/social/chat/ChatEnvironment.h"
#include "game/social/chat/ChatManager.h"

namespace vexel {

namespace {

// Built on first use and shared: rows keep a pointer to it, so it must outlive them.
const chat::ChatEnvironment& Environment() {
  static const chat::ChatEnvironment env = chat::ChatEnvironment::Default();
  return env;
}

}  // namespace

// For example, "12;5" gives 5 and "12" gives defaultTitul. "12;" and "12;5;7" both give 0, because
// the whole rest after the first semicolon must parse as one number.
int UIFriendsItem::TitulId(const std::string& curchar, int defaultTitul) {
  const size_t semi = curchar.find(';');
  if (semi == std::string::npos) return defaultTitul;
  const std::string_view part(curchar.data() + semi + 1, curchar.size() - semi - 1);
  int id = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
  return ec == std::errc() && end == part.data() + part.size() ? id : 0;
}

void UIFriendsItem::Bind(const FriendRecord& f) {
  record = f;
  // Only unset members get the defaults, so an environment or chat manager put in before Bind is
  // kept.
  if (env == nullptr) env = &Environment();
  if (!chatManager) chatManager = [] { return chat::ChatManager::ChatInstance(); };
  const bool isFriend = f.friendType == FriendRecord::friend_;
  const size_t semi = f.curchar.find(';');
  // A text such as ";5" has no avatar part, so the base row gets an empty string, while the title
  // 5 is still read below.
  ChatMemberItem::Bind(std::to_string(f.id), engine::ui::text::StripSymbolsFully(f.name),
                       semi == 0 ? std::string() : f.curchar, isFriend);
  const InventoryScript* is = Vexel::IS.get();
  const int titul = TitulId(f.curchar, is != nullptr ? is->DefaultTitulId : 0);
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps != nullptr && titulLabel)
    titulLabel->set_text(gps->GetTitul(titul, f.level + 1));
}

std::shared_ptr<engine::Template> UIFriendsItem::RowTemplate() {
  return std::make_shared<engine::Template>("friendRow", [](engine::SceneObject& row) {
    using engine::ui::Tools;
    row.SetActive(false);  // listens for its state only once bound
    auto& box = row.AddComponent<engine::ui::Widget>();
    box.set_depth(30);
    box.SetDimensions(400, 60);
    Tools::AddWidgetCollider(row);
    auto& button = row.AddComponent<engine::ui::Button>();
    auto& item = row.AddComponent<UIFriendsItem>();
    item._nameLabel = &Tools::AddWidget<engine::ui::Label>(row, "name", 31);
    item.titulLabel = &Tools::AddWidget<engine::ui::Label>(row, "titul", 31);
    item._onlineLabel = &Tools::AddWidget<engine::ui::Label>(row, "status", 31);
    item._avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(row, "ava", 31);
    // onClick is looked up at click time, so it can be set after Create; until then clicks do
    // nothing.
    engine::Ref<UIFriendsItem> self(&item);
    button.onClick.Add(engine::ui::Callback(&item, "UIFriendsItem.OnClick", [self] {
      if (UIFriendsItem* r = self.get(); r != nullptr && r->onClick) r->onClick(*r);
    }));
  });
}

UIFriendsItem* UIFriendsItem::Create(const engine::Template& rowTemplate, engine::SceneObject& grid,
                                     const FriendRecord& f) {
  engine::SceneObject* row =
      engine::Instantiate(rowTemplate, engine::Vector3::zero, engine::Quaternion::identity, &grid.transform());
  UIFriendsItem* item = row != nullptr ? row->GetComponent<UIFriendsItem>() : nullptr;
  if (item == nullptr) {
    engine::Log::Error("friends: the row template \"" + rowTemplate.name() + "\" makes no friend row");
    // Without this the useless clone would stay behind as a child of the grid.
    if (row != nullptr) engine::Object::Destroy(row);
    return nullptr;
  }
  row->set_name("friend" + std::to_string(f.id));
  item->Bind(f);
  row->SetActive(true);
  return item;
}

}  // namespace vexel
