/*
 * Builds and fills the rows of a clan's member and request lists. Create lays out a row's widgets
 * and wires its click; Bind then hands it a member, writes name, number, online mark, avatar and
 * title, and ends in Invalidate, where a subclass adds its own labels. A member row joins the chat
 * status list and the friends' rebuild event in OnEnable and leaves both in OnDisable, so its mark
 * follows changes between those two calls.
 */
#include "game/social/clans/ClanMemberItem.h"

#include <algorithm>
#include <charconv>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/GameType.h"
#include "game/data/InventoryScript.h"
#include "game/net/online/OnlineManager.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanRequestItem.h"
#include "game/social/clans/ClanTexts.h"

namespace vexel {

namespace {

// The game's colour of an online state (entry 0 offline, 1 online).
engine::Color OnlineColor(bool online) { return GameParamsScript::OnlineColor(Vexel::GPS.get(), online ? 1 : 0); }

// Without a back-end client no row counts as the player's own.
bool IsSelf(const data::ClanMember& m) {
  const ServerScript* ss = Vexel::SS.get();
  return ss != nullptr && m.id == ss->serverId();
}

}  // namespace

// A null member leaves the row showing the one before. MemberInfo is set first because the calls
// below read it.
void ClanMemberItem::Bind(std::shared_ptr<data::ClanMember> member, ClanMenu* menu, int number) {
  if (!member) return;
  MemberInfo = std::move(member);
  _clanMenu = menu;
  if (_nameLabel) _nameLabel->set_text(engine::ui::text::StripSymbolsFully(MemberInfo->name));
  if (_idLabel) _idLabel->set_text(std::to_string(number));
  CheckOnlineStatus();
  FillProfileCustomView(MemberInfo->curchar);
  Invalidate();
}

void ClanMemberItem::CheckOnlineStatus() {
  if (!MemberInfo) return;
  // This writes into the shared member, so whoever else holds the same object sees it online too.
  if (IsSelf(*MemberInfo)) MemberInfo->_online = true;
  if (_onlineIndicatorSprite) _onlineIndicatorSprite->set_color(OnlineColor(MemberInfo->online()));
}

void ClanMemberItem::CheckOnlineStatus(const std::string& userId, int status) {
  // Chat ids are text, so the member's number is turned into text to compare. A status for another
  // user is dropped here.
  if (!MemberInfo || userId != std::to_string(MemberInfo->id)) return;
  MemberInfo->_online = status == 2;
  if (_onlineIndicatorSprite) _onlineIndicatorSprite->set_color(OnlineColor(status == 2));
}

void ClanMemberItem::FillProfileCustomView(const std::string& curchar) {
  const InventoryScript* is = Vexel::IS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  // Levels are stored from zero, so a stored 18 asks for the title of level 19; with no member the
  // level is 1.
  const int level = MemberInfo ? MemberInfo->level + 1 : 1;
  std::string avatar = std::to_string(is != nullptr ? is->DefaultAvaId : 0);
  int titul = is != nullptr ? is->DefaultTitulId : 0;
  if (!curchar.empty()) {
    // "12;7" gives avatar 12 and title 7. For "12" the search ends in npos, so substr takes the
    // whole text and the default title stays.
    const size_t semi = curchar.find(';');
    avatar = curchar.substr(0, semi);
    if (semi != std::string::npos) {
      const std::string_view part(curchar.data() + semi + 1, curchar.size() - semi - 1);
      const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), titul);
      // The number must fill the whole part: "12;7x" stops before the x, and "12;" holds no
      // digits, so both give title 0 instead of the default.
      if (ec != std::errc() || end != part.data() + part.size()) titul = 0;
    }
  }
  if (_avatarSprite) _avatarSprite->set_spriteName(avatar);
  if (_titulLabel && gps != nullptr) _titulLabel->set_text(gps->GetTitul(titul, level));
}

void MemberInfoItem::OnEnable() {
  CheckOnlineStatus();
  status_.Add(chat::ChatManager::ChatInstance(), this);
  // A nonzero handle means the row is already subscribed, so enabling it again adds no second
  // handler.
  if (rebuild_ == 0)
    rebuild_ = online::OnlineManager::OnFriendRebuildEvent.Add([self = engine::Ref<MemberInfoItem>(this)] {
      // The event can outlast the row, so the reference is tested before use.
      if (self) self->CheckOnlineStatus();
    });
}

void MemberInfoItem::OnDisable() {
  // Off the service it joined, while that is still there.
  status_.Remove(this, chat::ChatManager::ChatInstance());
  // Back at 0, the handle lets the next OnEnable subscribe again.
  if (rebuild_ != 0) online::OnlineManager::OnFriendRebuildEvent.Remove(rebuild_);
  rebuild_ = 0;
}

void MemberInfoItem::OnClick() {
  if (ClanMenu* menu = _clanMenu.get()) menu->onMember(*this, true);
}

void MemberInfoItem::Invalidate() {
  if (!MemberInfo) return;
  const data::ClanMember& m = *MemberInfo;
  if (_postLabel) _postLabel->set_text(clans::RoleName(static_cast<int>(m.role)));
  // The icon shows the better of two ratings: bomb 1200 and blitz 900 give the league of 1200 in
  // bomb. A tie goes to blitz.
  const int bomb = m.rating[static_cast<size_t>(GameType::bomb)];
  const int blitz = m.rating[static_cast<size_t>(GameType::teamsBlitz)];
  if (_rankIcon && Vexel::RM != nullptr)
    _rankIcon->set_mainTexture(Vexel::RM->ligaTexForRating(
        std::max(bomb, blitz), static_cast<int>(blitz < bomb ? GameType::bomb : GameType::teamsBlitz)));
  if (_battlesCountLabel) _battlesCountLabel->set_text(std::to_string(m.BattlesCount));
  if (_entryDateLabel) _entryDateLabel->set_text(ClanMenu::CreationDateText(m.EntryDate));
}

template <class Item>
Item& ClanMemberItem::Create(engine::SceneObject& parent, const std::string& name) {
  using engine::ui::Tools;
  auto& frame = Tools::AddWidget<engine::ui::Widget>(parent, name, 30);
  frame.SetDimensions(600, 60);
  engine::SceneObject& row = frame.gameObject();
  Tools::AddWidgetCollider(row);
  auto& item = row.AddComponent<Item>();
  item._idLabel = &Tools::AddWidget<engine::ui::Label>(row, "number", 31);
  item._nameLabel = &Tools::AddWidget<engine::ui::Label>(row, "name", 31);
  item._titulLabel = &Tools::AddWidget<engine::ui::Label>(row, "titul", 31);
  item._avatarSprite = &Tools::AddWidget<engine::ui::Sprite>(row, "avatar", 31);
  item._onlineIndicatorSprite = &Tools::AddWidget<engine::ui::Sprite>(row, "online", 31);
  // The reference has the concrete row type and is tested at the click, so a destroyed row is
  // skipped.
  engine::Ref<Item> self(&item);
  row.AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&item, "OnClick", [self] {
    if (Item* r = self.get()) r->OnClick();
  }));
  return item;
}

// The template's body is in this source, so row types that other sources create must be
// instantiated here or linking fails.
template ClanMemberItem& ClanMemberItem::Create<ClanMemberItem>(engine::SceneObject&, const std::string&);
template ClanRequestItem& ClanMemberItem::Create<ClanRequestItem>(engine::SceneObject&, const std::string&);

MemberInfoItem& MemberInfoItem::Create(engine::SceneObject& parent, const std::string& name) {
  auto& item = ClanMemberItem::Create<MemberInfoItem>(parent, name);
  engine::SceneObject& row = item.gameObject();
  using engine::ui::Tools;
  item._postLabel = &Tools::AddWidget<engine::ui::Label>(row, "post", 31);
  item._battlesCountLabel = &Tools::AddWidget<engine::ui::Label>(row, "battles", 31);
  item._entryDateLabel = &Tools::AddWidget<engine::ui::Label>(row, "entryDate", 31);
  item._rankIcon = &Tools::AddWidget<engine::ui::TextureWidget>(row, "rank", 31);
  return item;
}

}  // namespace vexel
