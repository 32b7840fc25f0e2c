#include "game/ui/frame/BurgerPopup.h"

#include "engine/core/SceneObject.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

void BurgerPopup::OnClick() { gameObject().SetActive(false); }
void BurgerPopup::onCloseClick() { gameObject().SetActive(false); }

void BurgerPopup::Open(const char* tab) {
  if (Plex2Menu* shell = Plex2Menu::instance()) shell->OpenTab(tab, true);
}

// The pages the home screen opens as well go through its handlers; the battle's
// menu, which has no home screen, opens them itself.
// "career_menu" is the career screen's second name: it leads to "Top_menuZR".
void BurgerPopup::onRatingClick() { Open("career_menu"); }
void BurgerPopup::onStatisticClick() {
  if (HomeMenu* home = HomeMenu::Instance.get()) return home->onStatisticClick();
  Open("MY_INFORMATION_ZR");
}
void BurgerPopup::onFriendsClick() {
  if (HomeMenu* home = HomeMenu::Instance.get()) return home->onFriendsClick();
  Open("Friends_menuZR");
}
// "options_menu" is the settings screen's second name: it leads to "OPTIONS_ZR".
void BurgerPopup::onSettingsClick() {
  if (HomeMenu* home = HomeMenu::Instance.get()) return home->onOptionsClick();
  Open("options_menu");
}
void BurgerPopup::onClansClick() { MainMenu::OpenClanMenu(); }

}  // namespace vexel
