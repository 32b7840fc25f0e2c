/*
 * Gives buttons a translated text or an arrow icon chosen by their object name. The name is looked
 * up in one table merged from three lists, and the result becomes a child label or a child sprite
 * of the button. The label's text is not written here: a PlexLocalize component on it holds the
 * key and fills it in. AddCaption can also be called directly with a key that is not in the table.
 */
#include "game/ui/frame/ButtonCaption.h"

#include <algorithm>
#include <map>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/ui/frame/PlexLocalize.h"

namespace vexel {
namespace {

using CaptionMap = std::map<std::string_view, ButtonCaption, std::less<>>;

// The login screen, the dialogs and the message boxes.
CaptionMap LoginAndDialogCaptions() {
  // Each row is an object name, its translation key and an empty icon. Names are matched whole and
  // with their case, so "YESbutton" must be spelled as the object is. Several names may share a
  // key: "ok", "button" and "exit_ok" all show the text of "ok".
  return {
      // Login.
      {"login_google", {"ui_btn_google", {}}},
      {"login_guest", {"ui_btn_guest", {}}},
      {"login_apple", {"ui_btn_apple", {}}},
      {"login_ios", {"ui_btn_gamecenter", {}}},
      {"login_vk", {"ui_btn_vk", {}}},
      // Dialogs and message boxes.
      {"ok", {"ok", {}}},
      {"button", {"ok", {}}},
      {"apply", {"ui_btn_apply", {}}},
      {"cancel", {"dialog_cancel", {}}},
      {"close", {"ui_close", {}}},
      {"YESbutton", {"yes", {}}},
      {"NObutton", {"no", {}}},
      {"exit_ok", {"ok", {}}},
      {"exit_app", {"ui_btn_exitapp", {}}},
      {"exit_cancel", {"dialog_cancel", {}}},
      {"email_ok", {"ok", {}}},
      {"email_cancel", {"dialog_cancel", {}}},
      {"dialog_message_ok", {"ok", {}}},
      {"dialog_confirmation_ok", {"ok", {}}},
      {"dialog_confirmation_cancel", {"dialog_cancel", {}}},
      {"push_invite_accept", {"ui_btn_accept", {}}},
      {"push_invite_decline", {"ui_btn_decline", {}}},
      {"retry", {"ui_btn_retry", {}}},
      {"update", {"ui_btn_update", {}}},
      {"restart", {"ui_btn_restart", {}}},
      {"imhere", {"ui_btn_imhere", {}}},
      {"social_public", {"ui_btn_community", {}}},
      {"social_sn", {"ui_btn_socialnetwork", {}}},
      // The burger menu.
      {"burger_close", {"ui_close", {}}},
      {"burger_rating", {"ui_btn_rating", {}}},
      {"burger_clans", {"ui_btn_clans", {}}},
      {"burger_statistic", {"ui_btn_statistic", {}}},
      {"burger_friends", {"ui_btn_friends", {}}},
      {"burger_settings", {"ui_settingsbuttonopt", {}}},
  };
}

// The header with its tab bar, and the home screen.
CaptionMap HeaderAndHomeCaptions() {
  // The btn_ rows are tab buttons: the prefix is followed by the name of the page, as in
  // "btn_OPTIONS_ZR" for "OPTIONS_ZR". Renaming such an object without its row leaves the button
  // without a caption.
  return {
      // The header and its tab bar.
      {"BurgerButton", {"ui_btn_menu", {}}},
      {"HomeButton", {"ui_btn_home", {}}},
      {"quit", {"ui_btn_quit", {}}},
      {"bank", {"ui_btn_bank", {}}},
      {"header_options", {"ui_settings_title", {}}},
      {"currency_shop", {"ui_shop_title", {}}},
      {"btn_PLAY_MENU_ZR", {"ui_btn_play", {}}},
      {"btn_ARSENAL_ZR", {"ui_btn_arsenal", {}}},
      {"btn_Shop_menu_ZR2", {"ui_shop_title", {}}},
      {"btn_OPTIONS_ZR", {"ui_settings_title", {}}},
      // The home screen.
      {"play", {"ui_btn_play", {}}},
      {"ready", {"ui_readybtn", {}}},
      {"invite", {"ui_friendsinvite", {}}},
      {"loadout", {"ui_settingsbuttonopt", {}}},
      {"news", {"ui_btn_news", {}}},
      {"tasks", {"ui_btn_tasks", {}}},
      {"daily", {"ui_btn_daily", {}}},
      {"shop", {"ui_shop_title", {}}},
      {"cases", {"ui_btn_cases", {}}},
      {"clan", {"ui_btn_clan", {}}},
      {"rating", {"ui_btn_rating", {}}},
      {"battlepass", {"ui_btn_battlepass", {}}},
      {"vkLink", {"ui_btn_community", {}}},
      {"instaLink", {"ui_btn_community", {}}},
      {"home_arsenal", {"ui_btn_arsenal", {}}},
      {"home_character", {"ui_btn_character", {}}},
      {"home_inventory", {"ui_btn_inventory", {}}},
      {"home_marketplace", {"ui_btn_marketplace", {}}},
      {"home_market", {"ui_btn_market", {}}},
      {"home_lobby", {"ui_btn_lobby", {}}},
      {"home_adds", {"ui_btn_adds", {}}},
      {"home_upgrade_params", {"ui_btn_upgrade", {}}},
      {"home_stocks", {"ui_btn_stocks", {}}},
      {"home_boost_x2", {"ui_btn_boost", {}}},
      {"home_options", {"ui_settingsbuttonopt", {}}},
  };
}

// The menu's chat window, the play screens and their mission screens.
CaptionMap ChatAndPlayCaptions() {
  // Rows with an empty key and "arrow" get an icon instead of text. The last value mirrors it, so
  // one sprite serves both directions: "map_left" is flipped, "map_right" is not. A key such as
  // "gameTypeStr[0]" is an ordinary string passed on whole; nothing is indexed here.
  return {
      // The menu's chat window.
      {"open", {{}, "arrow", false}},
      {"squadToggle", {"ui_btn_squad", {}}},
      {"friendsToggle", {"ui_btn_friends", {}}},
      {"clanToggle", {"ui_btn_clan", {}}},
      {"send", {"ui_btn_send", {}}},
      // The play screens.
      {"start", {"ui_btn_play", {}}},
      {"region", {"ui_btn_region", {}}},
      {"create", {"ui_btn_create", {}}},
      {"shootingRange", {"ui_btn_shootingrange", {}}},
      {"friendsGame", {"ui_btn_squad", {}}},
      {"competitiveInfo", {"ui_btn_competitiveinfo", {}}},
      {"find_friends", {"ui_btn_friends", {}}},
      {"lobby_invite", {"ui_btn_squad", {}}},
      {"plus_create", {"ui_btn_create", {}}},
      {"create_private", {"ui_btn_createprivate", {}}},
      {"quick_create", {"ui_btn_quickcreate", {}}},
      {"find_button", {"ui_btn_find", {}}},
      {"filter_all", {"ui_any", {}}},
      {"filter_playlist", {"gameTypeStr[0]", {}}},
      {"filter_teams", {"gameTypeStr[4]", {}}},
      {"filter_shooter", {"gameTypeStr[2]", {}}},
      {"join", {"ui_btn_join", {}}},
      {"botsToggle", {"ui_btn_bots", {}}},
      {"select", {"ui_btn_select", {}}},
      {"kick", {"ui_btn_kick", {}}},
      {"exit_squad", {"ui_btn_exitsquad", {}}},
      {"copy_id", {"ui_btn_copyid", {}}},
      {"left", {{}, "arrow", true}},
      {"right", {{}, "arrow", false}},
      {"gametype_left", {{}, "arrow", true}},
      {"gametype_right", {{}, "arrow", false}},
      {"map_left", {{}, "arrow", true}},
      {"map_right", {{}, "arrow", false}},
      // The mission screens of the play menu.
      {"missions", {"ui_btn_missions", {}}},
      {"missions_list", {"ui_btn_missionlist", {}}},
      {"missions_close", {"ui_close", {}}},
      {"missions_back", {"ui_close", {}}},
  };
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The keys are views of string literals, which live as long; a key made from a temporary
// string would dangle.
const CaptionMap& Captions() {
  static const CaptionMap captions = [] {
    CaptionMap all = LoginAndDialogCaptions();
    // merge does not overwrite: if a name stood in two lists, the row from the earlier list would
    // win and the later one would have no effect.
    all.merge(HeaderAndHomeCaptions());
    all.merge(ChatAndPlayCaptions());
    return all;
  }();
  return captions;
}

// Looks at direct children only and returns the first match, or null when there is none.
engine::SceneObject* Named(engine::ui::Widget& button, std::string_view name) {
  for (engine::Transform* t : button.transform().children())
    if (t->gameObject().name() == name) return &t->gameObject();
  return nullptr;
}

}  // namespace

// An unknown name is not an error: it gives an empty entry with neither key nor icon, which
// AddNamedCaption takes as nothing to add.
ButtonCaption CaptionFor(std::string_view buttonName) {
  const auto& captions = Captions();
  const auto it = captions.find(buttonName);
  return it == captions.end() ? ButtonCaption{} : it->second;
}

// Reuses the button's "caption" child if it carries a label, so calling this with "ok" and then
// with "yes" leaves one label whose key is "yes". The look is set only on a label created here;
// one that was already there keeps its own font and alignment.
engine::ui::Label& AddCaption(engine::ui::Widget& button, std::string key) {
  engine::ui::Label* label = nullptr;
  if (engine::SceneObject* o = Named(button, "caption")) label = o->GetComponent<engine::ui::Label>();
  if (label == nullptr) {
    // One depth above the button, so the text is drawn over its face.
    label = &engine::ui::Tools::AddWidget<engine::ui::Label>(button.gameObject(), "caption", button.depth() + 1);
    // A margin inside the face, kept when a builder resizes the face later; long texts shrink to fit it.
    label->SetAnchor(&button.gameObject(), 0, 8, 0, 6, 1, -8, 1, -6);
    // Two fifths of the button's height in whole numbers, held between 12 and 24: a height of 50
    // gives 20, a height of 20 gives 8 and is raised to 12, and 96 gives 38 and is cut to 24. This
    // is computed once, from the height at creation.
    label->set_fontSize(std::clamp(button.height() * 2 / 5, 12, 24));
    label->set_alignment(engine::ui::Alignment::Center);
    label->set_overflowMethod(engine::ui::Overflow::ShrinkContent);
    label->set_maxLineCount(2);
  }
  auto* localize = label->gameObject().GetComponent<PlexLocalize>();
  // Added only when missing, so a reused label never ends up with two components writing its text.
  if (localize == nullptr) localize = &label->gameObject().AddComponent<PlexLocalize>();
  // A component that has not started yet needs no more than this: it reads the key when it starts.
  localize->key = std::move(key);
  // Once started it no longer fills itself: a later key takes effect now.
  if (localize->mStarted) localize->OnLocalize();
  return *label;
}

// Unlike AddCaption, this does not look for an existing child, so each call adds another icon.
engine::ui::Sprite& AddIcon(engine::ui::Widget& button, std::string sprite, bool flipped) {
  auto& icon = engine::ui::Tools::AddWidget<engine::ui::Sprite>(button.gameObject(), "icon", button.depth() + 1);
  // Half of the button's shorter side, but at least 8: a 96 by 96 button gets 48, a 60 by 30 one
  // gets 15, and a 12 by 12 one gets 8 rather than 6.
  const int side = std::max(8, std::min(button.width(), button.height()) / 2);
  icon.SetDimensions(side, side);
  icon.set_spriteName(std::move(sprite));
  // Mirrored, the arrow points the other way.
  if (flipped) icon.transform().set_localScale(engine::Vector3(-1, 1, 1));
  return icon;
}

// The object must have its final name before this call, since the name alone decides. An icon
// takes precedence over a key: "left" gets a mirrored arrow, "join" a label with the key
// "ui_btn_join", and a name outside the table gets nothing.
void AddNamedCaption(engine::ui::Widget& button) {
  const ButtonCaption c = CaptionFor(button.gameObject().name());
  if (!c.icon.empty())
    AddIcon(button, std::string(c.icon), c.flipped);
  else if (!c.key.empty())
    AddCaption(button, std::string(c.key));
}

}  // namespace vexel
