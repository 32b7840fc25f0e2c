/*
 * Connects the names of the clan tabs and dialogs with the functions that fill them. Nothing is
 * built here: each registered function receives its scene object from the UI builder and puts the
 * screen's widgets into it. The own clan's tab gets its chat page in the same step.
 */
#include "game/social/clans/ClansInstall.h"

#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/social/chat/ChatTab.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/EditClanMemberDialog.h"
#include "game/social/clans/FindClanMenu.h"
#include "game/social/clans/MyClanDialog.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/clans/UpgradeClanDialog.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallClanLinks() {
  UIRootBuilder::Register(std::string(ClanMenu::kTab), [](engine::SceneObject& tab) { ClanMenu::Fill<ClanMenu>(tab); });
  UIRootBuilder::Register(std::string(MyClanMenu::kTab), [](engine::SceneObject& tab) {
    auto& screen = ClanMenu::Fill<MyClanMenu>(tab);
    // The own clan's chat page, after the members, wars and requests.
    engine::SceneObject& page = engine::ui::Tools::AddChild(tab, "chat");
    // Switched off before it is filled, so the chat page does not start out as the visible one.
    page.SetActive(false);
    chat::ChatTab::Fill(page);
    // Fill has already run, so appending puts the chat behind the pages it made; code that picks
    // pages by index relies on this order.
    screen.tabs.emplace_back(&page);
  });
  UIRootBuilder::Register("dialog_upgradeclan", [](engine::SceneObject& dialog) { UpgradeClanDialog::Fill(dialog); });
  UIRootBuilder::Register("dialog_editclanmember",
                          [](engine::SceneObject& dialog) { EditClanMemberDialog::Fill(dialog); });
  UIRootBuilder::Register("dialog_myclan", [](engine::SceneObject& dialog) { MyClanDialog::Fill(dialog); });
  UIRootBuilder::Register(std::string(FindClanMenu::kTab), [](engine::SceneObject& tab) { FindClanMenu::Fill(tab); });
}

}  // namespace vexel
