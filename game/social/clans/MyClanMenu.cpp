#include "game/social/clans/MyClanMenu.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/TaskBox.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void MyClanMenu::OnEnable() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !gps->clan()) return;
  _info = gps->clan();
  LoadAndShow();
}

void MyClanMenu::onLeaveClick() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !gps->clan()) return;
  const data::ClanInfo& clan = *gps->clan();
  bool admin = false;
  for (const auto& m : clan.members) admin = admin || (m && m->role == data::ClanRole::admin);
  if (clan.myRole() == data::ClanRole::owner && clan.members.size() > 1 && !admin) {
    Plex2UI::MessageBox(Localize::T("ui_noadmintoleaveclan"), nullptr);
    return;
  }
  engine::Ref<MyClanMenu> self(this);
  const int clanId = clan.id;
  Plex2UI::ConfirmationDialog(Localize::T("ui_confirmleaveclan"), [self, clanId] {
    MyClanMenu* screen = self.get();
    ServerScript* ss = Vexel::SS.get();
    if (screen == nullptr || ss == nullptr || MessageBox::current == nullptr ||
        MessageBox::current->modalResult != 1) return;
    ss->Request(836, {{"cid", std::to_string(clanId)}}, ServerCallback([self](const std::string& answer) {
                  if (MyClanMenu* s = self.get()) s->onLeaveAns(answer);
                }),
                false);
  });
}

void MyClanMenu::onLeaveAns(const std::string& answer) {
  // Anything but "1" leaves the player in the clan, as the back end keeps it.
  if (answer != "1") {
    engine::Log::Warning("clans: leaving the clan was refused: " + answer.substr(0, 64));
    return;
  }
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->set_clan(nullptr);
  data::TaskBox::removeStory(101);
  if (Plex2Menu* menu = Plex2Menu::instance(); menu != nullptr && menu->head) menu->head->CloseAndPop(nullptr);
}

}  // namespace vexel
