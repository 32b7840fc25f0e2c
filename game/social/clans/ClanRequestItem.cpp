/*
 * Builds and runs one request row of a clan screen: the player's battle count, the bomb and blitz
 * ratings with their rank icons, and two buttons to accept or refuse. Create adds the widgets and
 * wires the buttons, and Invalidate later fills them from MemberInfo. Clicks are handed to the
 * ClanMenu the row refers to, which carries out the decision; the row itself only hides its
 * buttons.
 */
#include "game/social/clans/ClanRequestItem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameType.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanWidgets.h"

namespace vexel {

void ClanRequestItem::OnClick() {
  if (ClanMenu* menu = _clanMenu.get()) menu->onMember(*this, false);
}

void ClanRequestItem::OnClickYes() {
  ClanMenu* menu = _clanMenu.get();
  if (menu == nullptr || !MemberInfo) return;
  // Both buttons go before the menu is called, so a second press cannot send another decision, or
  // the opposite one, for the same request.
  ChangeButtonsVisibility(false);
  menu->onYesMember(*MemberInfo);
}

void ClanRequestItem::OnClickNo() {
  ClanMenu* menu = _clanMenu.get();
  if (menu == nullptr || !MemberInfo) return;
  ChangeButtonsVisibility(false);
  menu->onNoMember(*MemberInfo);
}

// Without a MemberInfo the row keeps whatever it showed before.
void ClanRequestItem::Invalidate() {
  if (!MemberInfo) return;
  const data::ClanMember& m = *MemberInfo;
  const auto show = [&](GameType mode, const engine::Ref<engine::ui::Label>& label,
                        const engine::Ref<engine::ui::TextureWidget>& icon) {
    // The mode's numeric value is both the index into the member's ratings and the mode passed for
    // the icon, so the two must keep the same numbering.
    const int rating = m.rating[static_cast<size_t>(mode)];
    if (label) label->set_text(std::to_string(rating));
    // With no resource manager the rating text is still written and only the icon stays as it was.
    if (icon && Vexel::RM != nullptr)
      icon->set_mainTexture(Vexel::RM->ligaTexForRating(rating, static_cast<int>(mode)));
  };
  show(GameType::bomb, _bombRatingLabel, _bombRankTexture);
  show(GameType::teamsBlitz, _blitzRatingLabel, _blitzRankTexture);
  if (_battlesCountLabel) _battlesCountLabel->set_text(std::to_string(m.BattlesCount));
}

void ClanRequestItem::ChangeButtonsVisibility(bool visible) {
  if (_applyButton) _applyButton->SetActive(visible);
  if (_denyButton) _denyButton->SetActive(visible);
}

ClanRequestItem& ClanRequestItem::Create(engine::SceneObject& parent, const std::string& name) {
  using engine::ui::Tools;
  auto& item = ClanMemberItem::Create<ClanRequestItem>(parent, name);
  engine::SceneObject& row = item.gameObject();
  item._battlesCountLabel = &Tools::AddWidget<engine::ui::Label>(row, "battles", 31);
  item._bombRatingLabel = &Tools::AddWidget<engine::ui::Label>(row, "bombRating", 31);
  item._blitzRatingLabel = &Tools::AddWidget<engine::ui::Label>(row, "blitzRating", 31);
  item._bombRankTexture = &Tools::AddWidget<engine::ui::TextureWidget>(row, "bombRank", 31);
  item._blitzRankTexture = &Tools::AddWidget<engine::ui::TextureWidget>(row, "blitzRank", 31);
  // The click handlers reach the row through this Ref and do nothing once it yields null.
  const engine::Ref<ClanRequestItem> self(&item);
  // The first pass (true) makes "apply" at 200, runs OnClickYes and fills _applyButton; the second
  // makes "deny" at 290 with OnClickNo and _denyButton.
  for (const bool accept : {true, false}) {
    engine::SceneObject& button =
        clan_widgets::Place(row, accept ? "apply" : "deny", accept ? 200.0f : 290.0f, 0, 80, 40);
    button.AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(&item, accept ? "OnClickYes" : "OnClickNo", [self, accept] {
          if (ClanRequestItem* r = self.get()) accept ? r->OnClickYes() : r->OnClickNo();
        }));
    (accept ? item._applyButton : item._denyButton) = &button;
  }
  return item;
}

}  // namespace vexel
