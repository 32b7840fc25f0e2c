/*
 * Turns a player's record into the texts and sprites of one table row. FillPlayer splits the
 * profile text into avatar and title id, strips the name of its symbols and hands the results to
 * widgets that may be absent. Update keeps the row as wide as its grid, using two widget lookups
 * that are made once and kept. A click is passed up to the Tab found from the row's parent.
 */
#include "game/ui/battle/TabRow.h"

#include <charconv>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Text.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/battle/ScoreTab.h"

namespace vexel {

ProfileLook ProfileLook::Of(const std::string& profCustom) {
  // A copy, since the default may replace it and the field below is a view into it.
  std::string text = profCustom;
  if (text.empty() && Vexel::IS) text = Vexel::IS->DefaultProfileCustoms();
  ProfileLook look;
  const size_t first = text.find(';');
  look.avatar = text.substr(0, first);
  if (first != std::string::npos) {
    const size_t end = text.find(';', first + 1);
    // Without a second semicolon the count is npos and the view runs to the end of the text.
    const std::string_view field = std::string_view(text).substr(first + 1, end == std::string::npos ? end : end - first - 1);
    int id = 0;
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), id);
    // The number must fill the whole field: "hero;12;x" gives title 12, while "hero;12x" stops at
    // the x and gives 0, as an empty field does.
    look.titleId = ec == std::errc() && ptr == field.data() + field.size() ? id : 0;
  }
  return look;
}

std::string PlainName(const std::string& name) { return engine::ui::text::StripSymbolsFully(name); }

void SetAvatar(engine::ui::Sprite* sprite, const std::string& name) {
  if (sprite == nullptr) return;
  const bool known = sprite->atlas() && sprite->atlas()->GetSprite(name) != nullptr;
  sprite->set_spriteName(known ? name : std::string());
}

std::string TitleText(int titleId, int level) { return Vexel::GPS ? Vexel::GPS->GetTitul(titleId, level) : std::string(); }

void TabRow::set_isCurrent(bool on) {
  _isCurrent = on;
  if (current) current->gameObject().SetActive(on);
}

void TabRow::HighlightTab(bool highlight) {
  if (highlightSprite) highlightSprite->gameObject().SetActive(highlight);
  if (defBackgoundSprite) defBackgoundSprite->gameObject().SetActive(!highlight);
}

engine::ui::Widget* TabRow::Widget() {
  // The flag, not the pointer, marks the lookup as done, so a row without a widget is not searched
  // again every frame.
  if (!_widgetLooked) {
    _widget = gameObject().GetComponent<engine::ui::Widget>();
    _widgetLooked = true;
  }
  return _widget.get();
}

engine::ui::Widget* TabRow::GridWidget() {
  if (!_gridLooked) {
    engine::Transform* parent = transform().parent();
    _gridWidget = parent ? parent->gameObject().GetComponent<engine::ui::Widget>() : nullptr;
    _gridLooked = true;
  }
  return _gridWidget.get();
}

void TabRow::SetColumn(size_t index, const std::string& text) {
  if (index < cols.size() && cols[index]) cols[index]->set_text(text);
}

void TabRow::FillPlayer(const PlayerInfo& info) {
  serverId = info.serverId;
  if (name) name->set_text(PlainName(info.Name));
  const ProfileLook look = ProfileLook::Of(info.profCustom);
  SetAvatar(ava.get(), look.avatar);
  SetColumn(0, TitleText(look.titleId, info.Level + 1));
}

void TabRow::OnClick() {
  engine::Transform* parent = transform().parent();
  Tab* tab = parent ? parent->gameObject().GetComponentInParent<Tab>() : nullptr;
  if (tab != nullptr) tab->ClickRow(*this);
}

void TabRow::Update() {
  engine::ui::Widget* own = Widget();
  engine::ui::Widget* grid = GridWidget();
  // The width is written only when it differs, which spares the widget a change on every update.
  if (own != nullptr && grid != nullptr && grid->width() != own->width()) own->set_width(grid->width());
}

}  // namespace vexel
