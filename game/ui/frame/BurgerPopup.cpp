#include "game/ui/frame/BurgerPopup.h"

#include "engine/core/SceneObject.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

void BurgerPopup::OnClick() { gameObject().SetActive(false); }
void BurgerPopup::onCloseClick() { gameObject().SetActive(false); }

void BurgerPopup::Open(const char* tab) {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab(tab, true);
}

// The career screen with the ranks; the "career_menu" tab has nothing of its own to show.
void BurgerPopup::onRatingClick() { Open("Top_menuZR"); }
void BurgerPopup::onStatisticClick() { Open("MY_INFORMATION_ZR"); }
void BurgerPopup::onFriendsClick() { Open("Friends_menuZR"); }
void BurgerPopup::onSettingsClick() { Open("options_menu"); }
void BurgerPopup::onClansClick() { MainMenu::OpenClanMenu(); }

}  // namespace vexel
