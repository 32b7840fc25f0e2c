/*
 * Lets the player pick a new role for one clan member and sends the change. OpenOtherProfile
 * stores the member, fills the selector through selectRoles and shows the object; selectRoles also
 * records the offered roles in _xref, which indextorole later uses to turn the selected name back
 * into a role. That makes _xref valid just for the member last opened. Saving checks the role
 * against the current clan before it hands the change to GameParamsScript.
 */
#include "game/social/clans/EditClanMemberDialog.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// Another member of the own clan than `other` holds the admin role.
bool AdminTaken(const data::ClanInfo* clan, const data::ClanMember* other) {
  if (clan == nullptr) return false;
  // Members are told apart by address, so `other` has to be the object held in the clan's list; a
  // copy with the same id would count as someone else.
  for (const auto& m : clan->members)
    if (m && m.get() != other && m->role == data::ClanRole::admin) return true;
  return false;
}

}  // namespace

std::vector<std::pair<int, std::string>> EditClanMemberDialog::selectRoles(int mine, int memberRole, bool adminTaken,
                                                                           bool memberIsAdmin,
                                                                           const std::vector<std::string>& names) {
  const auto name = [&](int role) {
    return role >= 0 && static_cast<size_t>(role) < names.size() ? names[static_cast<size_t>(role)] : std::string();
  };
  // A member ranked above the player is offered just the role he already has, so the selector
  // still has something to show.
  if (mine < memberRole) return {{memberRole, name(memberRole)}};
  std::vector<std::pair<int, std::string>> out;
  // The last name is left out: five names give roles 0 to 3, and 0 to 2 when another member is
  // admin. Adding 2 on the left keeps the bound right for an empty list, where subtracting from an
  // unsigned size would wrap.
  for (int role = 0; role + 2 <= static_cast<int>(names.size()); ++role) {
    if (role == 3 && adminTaken && !memberIsAdmin) continue;
    out.emplace_back(role, name(role));
  }
  return out;
}

std::vector<std::string> EditClanMemberDialog::selectRoles() {
  // Cleared before the early return, so roles offered for an earlier member can't be matched
  // later.
  _xref.clear();
  if (!_other) return {};
  const GameParamsScript* gps = Vexel::GPS.get();
  const data::ClanInfo* own = gps != nullptr ? gps->clan().get() : nullptr;
  const int mine = own != nullptr ? static_cast<int>(own->myRole()) : 0;
  const std::vector<std::string> names = Localize::clan_role.value_or(std::vector<std::string>{});
  std::vector<std::string> out;
  for (const auto& [role, name] : selectRoles(mine, static_cast<int>(_other->role), AdminTaken(own, _other.get()),
                                              _other->role == data::ClanRole::admin, names)) {
    _xref[static_cast<data::ClanRole>(role)] = name;
    out.push_back(name);
  }
  return out;
}

data::ClanRole EditClanMemberDialog::indextorole() const {
  const std::string picked = changePost ? changePost->value() : std::string();
  // The map runs in rising role order, so if two roles share a name the lower one is returned.
  for (const auto& [role, name] : _xref)
    if (name == picked) return role;
  return data::ClanRole::def;
}

void EditClanMemberDialog::OpenOtherProfile(std::shared_ptr<data::ClanMember> member) {
  if (!member) return;
  _other = std::move(member);
  if (changePost) {
    // This call also refills _xref, which the lookup of the current role below depends on.
    changePost->set_states(selectRoles());
    const auto current = _xref.find(_other->role);
    if (current != _xref.end()) changePost->set_value(current->second);
  }
  if (gameObject().activeSelf())
    OnEnable();
  else
    gameObject().SetActive(true);
}

void EditClanMemberDialog::OnEnable() {
  if (nickLabel && _other) nickLabel->set_text(engine::ui::text::StripSymbolsFully(_other->name));
}

bool EditClanMemberDialog::onSaveButtonClick() { return onSaveButtonClick(static_cast<int>(indextorole())); }

bool EditClanMemberDialog::onSaveButtonClick(int role) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!_other || gps == nullptr || role == static_cast<int>(_other->role)) return false;
  // Checked again on saving, because another member may have become admin since the roles were
  // listed.
  if (role == static_cast<int>(data::ClanRole::admin) && AdminTaken(gps->clan().get(), _other.get())) {
    Plex2UI::MessageBox(Localize::T("ui_clanadminexist"), nullptr);
    gameObject().SetActive(false);
    return false;
  }
  if (role < 0 || role > static_cast<int>(data::ClanRole::admin)) return false;
  gameObject().SetActive(false);
  gps->SetClanRole(*_other, static_cast<data::ClanRole>(role));
  return true;
}

EditClanMemberDialog& EditClanMemberDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<EditClanMemberDialog>();
  d.nickLabel = &clan_widgets::AddLabel(dialog, "nick");
  d.changePost = clan_widgets::PlaceSelector(dialog, "changePost", 0, 0);
  engine::SceneObject& save = clan_widgets::Place(dialog, "saveButton", 0, -120, 200, 60);
  clan_widgets::AddLabel(save, "label").set_text(Localize::T("ui_save"));
  // The click handler holds a Ref and tests it, so a click after the dialog component is gone does
  // nothing.
  engine::Ref<EditClanMemberDialog> self(&d);
  save.AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&d, "EditClanMemberDialog.onSaveButtonClick", [self] {
        if (EditClanMemberDialog* m = self.get()) m->onSaveButtonClick();
      }));
  d.saveButton = &save;
  return d;
}

}  // namespace vexel
