#include "game/social/clans/EditClanMemberDialog.h"

#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// Another member of the own clan than `other` holds the admin role.
bool AdminTaken(const data::ClanInfo* clan, const data::ClanMember* other) {
  if (clan == nullptr) return false;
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
  if (mine < memberRole) return {{memberRole, name(memberRole)}};
  std::vector<std::pair<int, std::string>> out;
  for (int role = 0; role + 2 <= static_cast<int>(names.size()); ++role) {
    if (role == 3 && adminTaken && !memberIsAdmin) continue;
    out.emplace_back(role, name(role));
  }
  return out;
}

bool EditClanMemberDialog::onSaveButtonClick(int role) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!_other || gps == nullptr || role == static_cast<int>(_other->role)) return false;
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

}  // namespace vexel
