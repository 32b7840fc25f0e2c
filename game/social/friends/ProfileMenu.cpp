/*
 * Shows the profile of the local player or of another one and takes the edits to the own profile.
 * Fill builds the widgets and stores them in the screen; OnEnable or OpenOtherProfile asks for the
 * statistics, and _ansStat2 keeps the answer in _data and spreads it over labels, bars and the
 * dressed character. _serverId ties an answer to the latest request, so it must be set before
 * asking. Avatar and title choices wait in newAvatar and newTitul until OnDisable, while a
 * nickname is sent on submit or from Update.
 */
#include "game/social/friends/ProfileMenu.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <type_traits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/MemberTab.h"
#include "game/social/clans/MyClanMenu.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/ui/arsenal/rooms/MenuWeaponStand.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/RaitingRankPreview.h"

namespace vexel {

namespace {

// Labels are optional: a screen without one skips the text.
void Set(const engine::Ref<engine::ui::Label>& label, std::string text) {
  if (label) label->set_text(std::move(text));
}

// Left to right, without overlaps. Built anew rather than replaced in place:
// GCC 12 reports impossible bounds in an in-place replace.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty pattern matches at every position without moving on, so the loop below would not end.
  if (from.empty()) return;
  std::string out;
  size_t kept = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, kept)) {
    // Copies the text between two matches, then the replacement. One pass doesn't look at its own
    // result: four spaces with "  " replaced by " " become two, so a caller who wants one must
    // repeat.
    out.append(text, kept, at - kept).append(to);
    kept = at + from.size();
  }
  // Each match moves kept forward by at least one, so zero means there was no match and the text
  // stays as it is.
  if (kept == 0) return;
  out.append(text, kept);
  text = std::move(out);
}

// Counts the bytes that don't have the form 10xxxxxx, which UTF-8 uses to continue a character.
// Three Cyrillic letters take six bytes and count as 3.
size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

MainMenu* Menu() { return MainMenu::meinMenu(); }

// Passes the fixed clothes array on as the vector ApplyDress takes; without a main menu nothing
// happens.
void Dress(int skin, const std::array<int, GameParamsScript::kClothesSlots>& clothes) {
  if (MainMenu* menu = Menu()) menu->ApplyDress(skin, std::vector<int>(clothes.begin(), clothes.end()), 0);
}

}  // namespace

std::string ProfileMenu::LevelProgressText(int levelIndex, int exp) {
  return std::to_string(ObjectsHolderScript::GetExpFromLevelUp(levelIndex, exp)) + "/" +
         std::to_string(ObjectsHolderScript::GetExpToLevelUp(levelIndex, exp)) + " exp";
}

// Maps the ratio to a bar between 0 and 1. 10 kills and 20 deaths give 0.5 * 0.5 = 0.25; a ratio
// of 4 gives 0.5 + 4 * 0.125 = 1, and higher ones are clamped to that. Kills without deaths divide
// to infinity, which the clamp turns into a full bar.
float ProfileMenu::KillDeathFill(int kills, int deaths) {
  const float q = static_cast<float>(kills) / static_cast<float>(deaths);
  // Zero divided by zero is NaN, which std::clamp would let through to the sprite.
  if (std::isnan(q)) return 0.0f;  // neither kills nor deaths
  return std::clamp(q < 1.0f ? q * 0.5f : 0.5f + q * 0.125f, 0.0f, 1.0f);
}

// Always two decimals: 3 kills and 2 deaths give 1.50. Without deaths there is nothing to divide
// by, and the text is 1.00.
std::string ProfileMenu::KillDeathText(int kills, int deaths) {
  const float kd = deaths == 0 ? 1.0f : static_cast<float>(kills) / static_cast<float>(deaths);
  return engine::Format("{0:0.00}", kd);
}

// A whole percentage: 1 win in 3 battles gives 33%, and no battles give 0%.
std::string ProfileMenu::WinText(int wins, int battles) {
  const float p = battles > 0 ? static_cast<float>(wins) / static_cast<float>(battles) * 100.0f : 0.0f;
  return engine::Format("{0:0}", p) + "%";
}

// No value without battles, so the caller must check before it sets the bar; 3 wins in 4 battles
// give 0.75.
std::optional<float> ProfileMenu::WinFill(int wins, int battles) {
  if (battles <= 0) return std::nullopt;
  return static_cast<float>(wins) / static_cast<float>(battles);
}

// Turns typed text into a name that can be stored. Square brackets go, since they mark the clan
// tag put before a name in onNicknameSubmit. The result may be empty or very short, and the caller
// has to check that.
std::string ProfileMenu::CleanNickname(std::string_view typed) {
  std::string text = engine::ui::text::StripSymbols(typed);
  std::erase(text, '[');
  std::erase(text, ']');
  ReplaceAll(text, "\\\\", "\\");
  std::string kept;
  // U8_NEXT moves i past one whole character, so start to i are its bytes and are copied together.
  // A broken sequence gives a negative c but still moves i, so the loop ends.
  for (int32_t i = 0, n = static_cast<int32_t>(text.size()); i < n;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, n, c);
    if (c < 0) continue;  // a broken sequence
    const int8_t type = u_charType(c);
    // Drops emoji and similar symbols, combining marks that stack on a letter, and line feeds.
    // Letters of any script stay.
    if (type == U_SURROGATE || type == U_OTHER_SYMBOL || type == U_NON_SPACING_MARK || c == '\n') continue;
    kept.append(text, static_cast<size_t>(start), static_cast<size_t>(i - start));
  }
  while (kept.find("  ") != std::string::npos) ReplaceAll(kept, "  ", " ");
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  while (!kept.empty() && kept.front() == ' ') kept.erase(kept.begin());
  // By now runs of spaces are down to one and both ends are trimmed: "  a    b " has become "a b".
  return kept;
}

// Only changes the choice and its picture. Nothing is sent until OnDisable compares the choice
// with the stored avatar.
void ProfileMenu::set_newAvatar(int id) {
  newAvatar = id;
  if (avatarSprite) avatarSprite->set_spriteName(std::to_string(id));
}

// Works like set_newAvatar, for the title. GetTitul takes the level, which is the level index plus
// one.
void ProfileMenu::set_newTitul(int id) {
  newTitul = id;
  if (const GameParamsScript* gps = Vexel::GPS.get()) Set(titulLabel, gps->GetTitul(id, gps->playerLevelIndex + 1));
}

void ProfileMenu::onAvatarClick() { Plex2UI::FindAndOpenDialog("dialog_avatars"); }

void ProfileMenu::OnTitulClick() {
  if (titulsObj) titulsObj->SetActive(true);
}

void ProfileMenu::onCareerClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("Top_menuZR", true);
}

// Copies the id in the same form that idLabel shows, for whichever player is on the screen.
void ProfileMenu::onCopyIDClick() { engine::Application::systemCopyBuffer = FriendsMenu::FriendCode(_data.playerId); }

// Changes only the target angle, which Update then eases towards. A delta of 100 in a frame of
// 0.02 seconds gives 0.02 * 100 * -10 = -20 degrees.
void ProfileMenu::OnDrag(float dx) { newCharRotation += engine::Time::deltaTime() * dx * -10.0f; }

void ProfileMenu::Start() {
  if (!DragObj) return;
  // The listener holds a Ref and checks it on every drag, so it does nothing once the screen can't
  // be reached.
  engine::Ref<ProfileMenu> self(this);
  engine::ui::EventListener::Get(*DragObj).onDrag.Add([self](engine::SceneObject*, engine::Vector2 delta) {
    if (ProfileMenu* m = self.get()) m->OnDrag(delta.x);
  });
}

void ProfileMenu::Update() {
  const GameParamsScript* gps = Vexel::GPS.get();
  // Saves a typed name when the player leaves the input without submitting. The flag is raised by
  // onNicknameChange, so a value that merely differs from the stored name is not enough.
  if (_autosaveNickname && nickname && gps != nullptr && !nickname->isSelected() &&
      nickname->value() != gps->playerName())
    onNicknameSubmit();
  // The screen's own character comes first, then the one of the main menu.
  engine::SceneObject* character = roomCharacter.get();
  if (character == nullptr && Menu() != nullptr) character = Menu()->roomCharacter.get();
  if (character == nullptr) return;
  engine::Transform& t = character->transform();
  // Covers a part of the remaining turn on each frame: at 0.02 seconds that is 0.02 * 5 = 10
  // percent, so the turn slows down towards the target.
  t.set_rotation(engine::Quaternion::Lerp(t.rotation(), engine::Quaternion::Euler(0.0f, newCharRotation, 0.0f),
                                          engine::Time::deltaTime() * 5.0f));
}

void ProfileMenu::OnEnable() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  if (HomeMenu* home = HomeMenu::Instance.get(); home != nullptr && home->Cam) home->Cam->BackToDefault();
  if (HeadPanel::currentHistoryPop == &gameObject()) {
    // Shown again from the history: the stored look, nothing asked.
    int skin = _data.curskin;
    // from_chars writes skin only when it succeeds and stops at the first character that is not
    // part of the number. An empty text therefore keeps curskin, and one like "12;3" would give
    // 12.
    if (std::from_chars(_data.fiChar.data(), _data.fiChar.data() + _data.fiChar.size(), skin).ec == std::errc())
      _data.curskin = skin;
    Dress(_data.curskin, _data.curclothes);
    // Shows the choice held in newAvatar, because this path returns before the stored values are
    // read again.
    if (avatarSprite) avatarSprite->set_spriteName(std::to_string(newAvatar));
    return;
  }
  // Both choices start from the stored values, so OnDisable sees a difference only after the
  // player has picked something.
  set_newAvatar(gps->curAvatar);
  set_newTitul(gps->curTitul);
  if (loadingGO) loadingGO->SetActive(true);
  // The screen for another player stops here with the loading mark on; OpenOtherProfile brings the
  // id and sends the request.
  if (!_IsLocalStatistic) return;
  _serverId = gps->playerId;
  engine::Ref<ProfileMenu> self(this);
  // The id is captured by value, since _serverId may have changed when the answer arrives.
  const int asked = _serverId;
  gps->GetStatistics(asked, [self, asked](const UserStatistic& d) {
    if (ProfileMenu* m = self.get()) m->_ansStat2(d, asked);
  });
}

void ProfileMenu::OnDisable() {
  // Runs before the checks below, so it also happens when another player's profile closes or the
  // game parameters are gone.
  MainMenu::ApplyDress();
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !_IsLocalStatistic) return;
  // Sends avatar and title together, and only if at least one differs from the stored pair.
  if (newAvatar != gps->curAvatar || newTitul != gps->curTitul) gps->SetProfileCustoms(newAvatar, newTitul);
}

ENGINE_MESSAGES_TABLE(ProfileMenu, OpenOtherProfile)

void ProfileMenu::OpenOtherProfile(int playerId) {
  // Set before the request goes out, because _ansStat2 drops any answer whose asked id is not this
  // one.
  _serverId = playerId;
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  engine::Ref<ProfileMenu> self(this);
  gps->GetStatistics(RequestParams{{"oid", std::to_string(playerId)}}, [self, playerId](const UserStatistic& d) {
    if (ProfileMenu* m = self.get()) m->_ansStat2(d, playerId);
  });
}

// Takes the answer in three steps: drop it if another player has been asked for since, report it
// if it is about the wrong player, otherwise store and show it. If player 7 is opened and then
// player 9, the answer for 7 arrives with asked = 7 against _serverId = 9 and changes nothing.
void ProfileMenu::_ansStat2(const UserStatistic& d, int asked) {
  if (asked != _serverId) {
    // The player asked for before the one shown now: his answer has no place here.
    engine::Log::Info("profile: a late answer for " + std::to_string(asked) + " is dropped");
    return;
  }
  // Here the request is the current one but the data carries another id. Nothing is copied to
  // _data, and the screen closes once the message box calls back.
  if (d.playerId != _serverId) {
    engine::Ref<ProfileMenu> self(this);
    Plex2UI::MessageBox(Localize::T("ui_bad_id"), [self] {
      ProfileMenu* m = self.get();
      if (Plex2Menu* menu = Plex2Menu::instance(); m != nullptr && menu != nullptr && menu->head)
        menu->head->CloseAndPop(&m->gameObject());
    });
    return;
  }
  // The copy is kept for the click handlers and for a return through the history, long after the
  // callback's argument is gone.
  _data = d;
  for (const CompetitiveRatingPreview& p : _ratingsPreviews) {
    RaitingRankPreview* preview = p.RankPreview.get();
    if (preview == nullptr) continue;
    // The game type is an index into playerRating. Type 18 needs at least 19 entries; with a
    // shorter list, or a negative type, the rating shown is 0.
    const int r = p.gameType >= 0 && static_cast<size_t>(p.gameType) < d.playerRating.size()
                      ? d.playerRating[static_cast<size_t>(p.gameType)]
                      : 0;
    Set(preview->RatingLabel, Localize::T("ui_playerRating") + " " + std::to_string(r));
    preview->ShowRank(r, p.gameType);
  }
  Set(killsLabel, Localize::T("ui_stata_kills") + " " + std::to_string(d.playerFrags));
  Set(deathsLabel, Localize::T("ui_stata_dead") + " " + std::to_string(d.playerDead));
  if (kdSprite) kdSprite->set_fillAmount(KillDeathFill(d.playerFrags, d.playerDead));
  Set(KDLabel, Localize::T("ui_statacompet_kd") + " " + KillDeathText(d.playerFrags, d.playerDead));
  Set(battlesLabel, Localize::T("ui_statacompet_battles") + " " + std::to_string(d.battles));
  Set(winsLabel, Localize::T("ui_statacompet_wins") + " " + std::to_string(d.wins));
  // Derived, not sent: 40 battles with 25 wins show 15.
  Set(losesLabel, Localize::T("ui_profilelosing") + " " + std::to_string(d.battles - d.wins));
  if (const auto fill = WinFill(d.wins, d.battles); fill && persentWinsSprite) persentWinsSprite->set_fillAmount(*fill);
  Set(persentWinsLabel, WinText(d.wins, d.battles));
  if (!d.playerName.empty()) {
    const GameParamsScript* gps = Vexel::GPS.get();
    // The own screen shows the locally stored name, which may be newer than the answer; another
    // player's name is stripped of symbols first.
    Set(nickLabel, _IsLocalStatistic && gps != nullptr ? gps->playerName() : engine::ui::text::StripSymbolsFully(d.playerName));
    if (nickname && gps != nullptr) nickname->set_value(gps->playerName());
  }
  Set(clanLabel, d.clan ? Localize::T("ui_profileclan") + " " + engine::ui::text::StripSymbolsFully(d.clan->fullName())
                        : Localize::T("ui_profilenotclan"));
  Set(lvlLabel, std::to_string(d.playerLevel));
  // Splits the time by 60 for the two places in the text: 135 becomes 2 and 15.
  Set(playtimeLabel, Localize::Format("ui_profileplaytime", d.playTime / 60, d.playTime % 60));
  Set(idLabel, Localize::T("ui_profileid") + " " + FriendsMenu::FriendCode(d.playerId));
  Set(levelProgressLabel, LevelProgressText(d.playerLevelIndex, d.playerExp));
  if (levelProgressSprite)
    levelProgressSprite->set_fillAmount(ObjectsHolderScript::GetExpToLevelUpAlpha(d.playerLevelIndex, d.playerExp));
  // Points into _data, which lives as long as the screen, and not into d, which belongs to the
  // caller.
  MenuWeaponStand::UpdateOtherStands(&_data.weaponsSetup, _data.weaponsSets);
  // The loop writes the checked ids back into _data, so the history path in OnEnable dresses the
  // character with the same corrected clothes. It has to run before Dress.
  if (const GameParamsScript* gps = Vexel::GPS.get())
    for (int& c : _data.curclothes) c = gps->CheckClothesForPlayer(c);
  Dress(_data.curskin, _data.curclothes);
  // Comes after _data is complete, because OtherProfileMenu's version reads the clan, the id and
  // the last seen time from it.
  BeforeShow();
  if (loadingGO) loadingGO->SetActive(false);
  // The avatar is the part before the first semicolon: "12;3" gives "12", and a text without a
  // semicolon is used whole.
  if (avatarSprite) avatarSprite->set_spriteName(d.profileCustoms.substr(0, d.profileCustoms.find(';')));
  const InventoryScript* is = Vexel::IS.get();
  const int titul = UIFriendsItem::TitulId(d.profileCustoms, is != nullptr ? is->DefaultTitulId : 0);
  if (const GameParamsScript* gps = Vexel::GPS.get()) Set(titulLabel, gps->GetTitul(titul, d.playerLevel));
}

// Keeps the name on one line and notes that there is something to save. The flag is raised only
// when the text differs from the stored name, so filling the input from _ansStat2 doesn't start a
// save.
void ProfileMenu::onNicknameChange() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (!nickname || gps == nullptr) return;
  std::string text = nickname->value();
  std::erase(text, '\r');
  std::erase(text, '\n');
  // Written back only if something was removed, so a second call on the result would change
  // nothing more.
  if (text != nickname->value()) nickname->set_value(text);
  if (text != gps->playerName()) _autosaveNickname = true;
}

// Cleans the typed name, checks it and sends it if it differs from the current one. Every refusal
// before sending puts the current name back into the input, which also stops Update from
// submitting again.
void ProfileMenu::onNicknameSubmit() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !nickname) return;
  const std::string current = gps->playerName();
  const std::string typed = nickname->value();
  // An input with nothing but white space counts as giving up the edit, so the old name returns
  // without a message.
  if (typed.find_first_not_of(" \t\r\n") == std::string::npos) {
    nickname->set_value(current);
    return;
  }
  const std::string name = CleanNickname(typed);
  if (name.empty()) Plex2UI::MessageBox(Localize::T("ui_errorbadname"), nullptr);
  // Characters are counted, not bytes. An empty name has 0 and is caught here as well, after its
  // message.
  if (CodePoints(name) < 3) {
    nickname->set_value(current);
    return;
  }
  // Cleared before the request, or Update would send the name again on each frame until the stored
  // name changes.
  _autosaveNickname = false;
  if (name == current) return;
  gps->SaveNewName(gps->playerId, name, [](const std::string& answer) {
    // The answer is a status, then a semicolon and the stored name: "1;Alex" gives status "1" and
    // the name "Alex". Without a semicolon the whole text is the status and the stored name is
    // empty.
    const size_t semi = answer.find(';');
    if (answer.substr(0, semi) != "1") {
      Plex2UI::MessageBox(Localize::T("nick_taken"), nullptr);
      return;
    }
    const std::string stored = semi == std::string::npos ? std::string() : answer.substr(semi + 1);
    if (stored.empty()) return;
    // The callback captures nothing and looks the parameters up again, so it doesn't need the
    // screen to be open still.
    const GameParamsScript* gps = Vexel::GPS.get();
    const auto clan = gps != nullptr ? gps->clan() : nullptr;
    // Players in a match see the clan tag before the name: tag ABC and name Alex give "[ABC]Alex".
    // Without a clan the name goes alone.
    DizuvoNetwork::set_playerName(clan && gps->clanId() != 0 ? "[" + clan->shortName + "]" + stored : stored);
  });
}

// The player's own id leads to the own profile tab, so this screen isn't used for the local
// player.
void OtherProfileMenu::OpenProfile(int playerId) {
  Plex2Menu* menu = Plex2Menu::instance();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (menu == nullptr) return;
  if (gps != nullptr && playerId == gps->playerId) {
    menu->OpenTab(ProfileMenu::kTab, true);
    return;
  }
  // The tab comes first, since the request is made through the screen that OpenTab returns.
  if (auto* tab = menu->OpenTab<OtherProfileMenu>(kTab, true)) tab->OpenOtherProfile(playerId);
}

void OtherProfileMenu::BeforeShow() {
  // Both times are in seconds since the Unix epoch, and their difference is how long ago the
  // player was last seen.
  const double seen = static_cast<double>(_data.imhere);
  const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
  Set(onlineLabel, MemberTab::formatImhere(now - seen));
  if (onlineLabel)
    onlineLabel->set_color(MemberTab::colorImhere(now - seen, GameParamsScript::OnlineColor(Vexel::GPS.get(), 2)));
  if (clanButton) clanButton->SetActive(_data.clan != nullptr);
  // The screen is reused for different players, so the mark left by onAddClick for the last one is
  // cleared here.
  if (sentFriendLabel) sentFriendLabel->SetActive(false);
  const ObjectsHolderScript* oh = Vexel::OH.get();
  // Without the friends holder nobody can be ruled out as a friend, so the button stays visible.
  if (addFriendButton) addFriendButton->SetActive(oh == nullptr || !oh->isFriend(_data.playerId));
}

// Sends the request and a chat message about it, then swaps the button for the "sent" label at
// once, without waiting for an answer. BeforeShow sets both again for the next profile.
void OtherProfileMenu::onAddClick() {
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || _data.playerId < 1) return;
  FriendsMenu::RequestFriendship(_data.playerId);
  MenuHooks::Call(MenuHooks::hooks().chatSendSystemMessage, "chatSendSystemMessage", std::to_string(_data.playerId),
                  std::string("inviteFriend"), gps->curChar(), std::to_string(gps->playerId));
  if (addFriendButton) addFriendButton->SetActive(false);
  if (sentFriendLabel) sentFriendLabel->SetActive(true);
}

void OtherProfileMenu::onClanButton() {
  Plex2Menu* menu = Plex2Menu::instance();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (menu == nullptr || !_data.clan) return;
  // The own clan has a tab of its own; any other clan is handed to ClanMenu as already loaded in
  // _data.
  if (gps != nullptr && _data.clan->id == gps->clanId()) {
    menu->OpenTab(MyClanMenu::kTab, true);
    return;
  }
  if (auto* clan = menu->OpenTab<ClanMenu>(ClanMenu::kTab, true)) clan->Show(_data.clan);
}

// Starts from the default links and replaces only the limit, which here depends on the current
// squad game type. It gives 0 without game parameters, and onInviteSquadClick then uses 5.
InviteOnlineDialog::Links OtherProfileMenu::SquadLinks() {
  InviteOnlineDialog::Links l = InviteOnlineDialog::Links::Default();
  l.squadLimit = [] {
    const int type = MenuHooks::Call(MenuHooks::hooks().squadGameType, "squadGameType");
    return Vexel::GPS ? Vexel::GPS->getGameTypeConfig(static_cast<GameType>(type)).maxPlayrsSquad : 0;
  };
  return l;
}

// Invites the shown player to the current squad, or to a new one if there is none. Each link may
// be unset and is checked before its call.
void OtherProfileMenu::onInviteSquadClick() {
  const InviteOnlineDialog::Links& l = squadLinks;
  std::optional<std::string> code = l.squadCode ? l.squadCode() : std::nullopt;
  if (code) {
    int limit = l.squadLimit ? l.squadLimit() : 0;
    if (limit < 1) limit = 5;
    const size_t members = l.squadChannel ? l.squadChannel().size() : 0;
    // The members count the player; the invited one must still fit.
    if (members >= static_cast<size_t>(limit)) {
      if (l.messageBox) l.messageBox(Localize::Format("ui_getinviteerrorcount", limit));
      return;
    }
  } else {
    // A new squad needs no check of the limit.
    code = InviteOnlineDialog::NewSquad(l);
  }
  if (l.inviteUser) l.inviteUser(std::to_string(_data.playerId), *code);
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->CloseAndPopTab();
}

// Aims the one popup at a player: the id is kept for the two click handlers, so showing it again
// for someone else replaces the target. The popup is placed at its owner's position.
void UIPopupUser::Show(engine::SceneObject& owner, int id, const std::string& nick) {
  if (nickLabel) nickLabel->set_text(nick);
  _id = id;
  _owner = &owner;
  gameObject().SetActive(true);
  MoveAndConstrain(owner.transform().position());
}

UIPopupUser& UIPopupUser::Fill(engine::SceneObject& popup) {
  using engine::ui::Tools;
  auto& menu = popup.AddComponent<UIPopupUser>();
  auto& frame = Tools::AddWidget<engine::ui::Widget>(popup, "frame", 501);
  frame.SetDimensions(220, 140);
  menu._widget = &frame;
  menu._arrowSprite = &Tools::AddWidget<engine::ui::Sprite>(popup, "arrow", 502);
  menu.nickLabel = &Tools::AddWidget<engine::ui::Label>(popup, "nick", 503);
  // The first button sits at 20 and the next at 20 - 50 = -30. At a height of 40 that leaves a gap
  // of 10 between them.
  int y = 20;
  for (const auto& [name, click] : {std::pair<const char*, void (UIPopupUser::*)()>{"ban", &UIPopupUser::OnBanClick},
                                    {"friend", &UIPopupUser::OnFriendClick}}) {
    auto& button = Tools::AddWidget<engine::ui::Widget>(popup, name, 503);
    button.SetDimensions(200, 40);
    button.transform().set_localPosition(engine::Vector3(0, static_cast<float>(y), 0));
    y -= 50;
    Tools::AddWidgetCollider(button.gameObject());
    // The member pointer is copied into the callback, because the list it comes from ends with the
    // loop while clicks come much later.
    button.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(&menu, name, [&menu, handler = click] { (menu.*handler)(); }));
  }
  return menu;
}

// The answer is ignored, and the popup hides whether or not a request could be sent.
void UIPopupUser::OnBanClick() {
  if (ServerScript* ss = Vexel::SS.get(); ss != nullptr && _id > 0)
    ss->Request(1314, {{"oid", std::to_string(_id)}}, ServerCallback([](const std::string&) {}), false);
  Hide();
}

void UIPopupUser::OnFriendClick() {
  if (_id > 0) FriendsMenu::RequestFriendship(_id);
  Hide();
}

namespace {

using engine::ui::Tools;

engine::ui::Label* AddLabel(engine::SceneObject& tab, const char* name) {
  return &Tools::AddWidget<engine::ui::Label>(tab, name, 30);
}

void AddStatLabels(ProfileMenu& screen, engine::SceneObject& tab) {
  screen.killsLabel = AddLabel(tab, "kills");
  screen.deathsLabel = AddLabel(tab, "deaths");
  screen.KDLabel = AddLabel(tab, "kd");
  screen.battlesLabel = AddLabel(tab, "battles");
  screen.winsLabel = AddLabel(tab, "wins");
  screen.losesLabel = AddLabel(tab, "loses");
  screen.persentWinsLabel = AddLabel(tab, "winPercent");
  screen.clanLabel = AddLabel(tab, "clan");
  screen.lvlLabel = AddLabel(tab, "level");
  screen.playtimeLabel = AddLabel(tab, "playtime");
  screen.idLabel = AddLabel(tab, "id");
  screen.nickLabel = AddLabel(tab, "nick");
  screen.loadingGO = &Tools::AddChild(tab, "loading");
  Tools::AddWidget<engine::ui::Label>(*screen.loadingGO, "mark", 30).set_text("...");
  // Starts hidden: OnEnable shows it before asking, and _ansStat2 hides it once the data is in
  // place.
  screen.loadingGO->SetActive(false);
}

void AddAvatar(ProfileMenu& screen, engine::SceneObject& tab) {
  engine::ui::Sprite& avatar = Tools::AddWidget<engine::ui::Sprite>(tab, "avatar", 30);
  screen.avatarSprite = &avatar;
  avatar.SetDimensions(100, 100);
  // Clear of the buttons and the model's drag area, which sit at the centre.
  avatar.transform().set_localPosition(engine::Vector3(-400, 200, 0));
  Tools::AddWidgetCollider(avatar.gameObject());
  // The click goes through a Ref and is dropped if the screen is gone.
  engine::Ref<ProfileMenu> self(&screen);
  avatar.gameObject().AddComponent<engine::ui::Button>().onClick.Add(
      engine::ui::Callback(&screen, "ProfileMenu.onAvatarClick", [self] {
        if (ProfileMenu* m = self.get()) m->onAvatarClick();
      }));
}

// A filled sprite shows the share given by its fill amount. It starts at 0, so a bar is empty
// until the first statistics arrive.
engine::ui::Sprite* AddBar(engine::SceneObject& tab, const char* name, float y) {
  auto& sprite = Tools::AddWidget<engine::ui::Sprite>(tab, name, 30);
  sprite.SetDimensions(200, 12);
  sprite.transform().set_localPosition(engine::Vector3(320, y, 0));
  sprite.set_type(engine::ui::SpriteType::Filled);
  sprite.set_spriteName("progress_fill");
  sprite.set_fillAmount(0);
  return &sprite;
}

void AddBars(ProfileMenu& screen, engine::SceneObject& tab) {
  screen.kdSprite = AddBar(tab, "kdBar", 100);
  screen.persentWinsSprite = AddBar(tab, "winBar", 60);
  screen.levelProgressSprite = AddBar(tab, "levelBar", 20);
  screen.levelProgressLabel = AddLabel(tab, "levelProgress");
  screen.titulLabel = AddLabel(tab, "titul");
}

// Click is a type of its own because the handler may be a member of ProfileMenu while Screen is
// OtherProfileMenu, as with copyId and career; a base class member pointer works on the derived
// object.
template <class Screen, class Click>
engine::SceneObject& AddButton(Screen& screen, engine::SceneObject& tab, const char* name, Click click) {
  auto& box = Tools::AddWidget<engine::ui::Widget>(tab, name, 30);
  box.SetDimensions(160, 40);
  Tools::AddWidgetCollider(box.gameObject());
  engine::Ref<Screen> ref(&screen);
  box.gameObject().AddComponent<engine::ui::Button>().onClick.Add(engine::ui::Callback(&screen, name, [ref, click] {
    if (Screen* m = ref.get()) (m->*click)();
  }));
  return box.gameObject();
}

// Takes the drags that turn the character.
void AddDragArea(ProfileMenu& screen, engine::SceneObject& tab) {
  auto& drag = Tools::AddWidget<engine::ui::Widget>(tab, "drag", 29);
  drag.SetDimensions(400, 600);
  Tools::AddWidgetCollider(drag.gameObject());
  // Start attaches the drag listener to this object, so it has to be set before Start runs.
  screen.DragObj = &drag.gameObject();
}

void AddOtherPlayerControls(OtherProfileMenu& screen, engine::SceneObject& tab) {
  screen.addFriendButton = &AddButton(screen, tab, "addFriend", &OtherProfileMenu::onAddClick);
  screen.clanButton = &AddButton(screen, tab, "clanButton", &OtherProfileMenu::onClanButton);
  screen.inviteSquadButton = &AddButton(screen, tab, "inviteSquad", &OtherProfileMenu::onInviteSquadClick);
  // Keeps the scene object and not the label, because the code only switches it on and off.
  screen.sentFriendLabel = &AddLabel(tab, "sent")->gameObject();
  screen.sentFriendLabel->SetActive(false);
  screen.onlineLabel = AddLabel(tab, "online");
}

// The nickname input, the title button and the hooks' title chooser and profile info.
void AddOwnControls(ProfileMenu& screen, engine::SceneObject& tab) {
  engine::Ref<ProfileMenu> self(&screen);
  engine::SceneObject& input = Tools::AddChild(tab, "nickInput");
  screen.nickname = &input.AddComponent<engine::ui::Input>();
  screen.nickname->onChange.Add(engine::ui::Callback(&screen, "ProfileMenu.onNicknameChange", [self] {
    if (ProfileMenu* m = self.get()) m->onNicknameChange();
  }));
  screen.nickname->onSubmit.Add(engine::ui::Callback(&screen, "ProfileMenu.onNicknameSubmit", [self] {
    if (ProfileMenu* m = self.get()) m->onNicknameSubmit();
  }));
  engine::SceneObject& titul = AddButton(screen, tab, "titulButton", &ProfileMenu::OnTitulClick);
  titul.transform().set_localPosition(engine::Vector3(-400, 80, 0));
  // What the hook returns may be null, which OnTitulClick checks before it shows the chooser.
  screen.titulsObj = MenuHooks::Call(MenuHooks::hooks().buildTitleChooser, "buildTitleChooser", tab);
  MenuHooks::Call(MenuHooks::hooks().buildProfileInfo, "buildProfileInfo", tab);
}

void AddRatingPreviews(ProfileMenu& screen, engine::SceneObject& tab) {
  // The number serves both as part of the object's name and as the index into playerRating, so
  // these two entries are the ones shown.
  for (const int gameType : {8, 18}) {
    engine::SceneObject& o = Tools::AddChild(tab, "rating" + std::to_string(gameType));
    auto& preview = o.AddComponent<RaitingRankPreview>();
    preview.RankTexture = &Tools::AddWidget<engine::ui::TextureWidget>(o, "rankIcon", 31);
    preview.RankLabel = &Tools::AddWidget<engine::ui::Label>(o, "rankName", 31);
    preview.RatingLabel = &Tools::AddWidget<engine::ui::Label>(o, "rating", 31);
    screen._ratingsPreviews.push_back({gameType, &preview});
  }
}

}  // namespace

// Builds either screen on a tab: the shared widgets first, then the controls that belong to one
// kind. The choice is made at compile time, since AddOtherPlayerControls takes an OtherProfileMenu
// and a plain ProfileMenu would not compile there.
template <class Screen>
Screen& ProfileMenu::Fill(engine::SceneObject& tab) {
  auto& screen = tab.AddComponent<Screen>();
  AddStatLabels(screen, tab);
  AddAvatar(screen, tab);
  AddBars(screen, tab);
  AddButton(screen, tab, "copyId", &ProfileMenu::onCopyIDClick);
  AddButton(screen, tab, "career", &ProfileMenu::onCareerClick);
  AddDragArea(screen, tab);
  if constexpr (std::is_same_v<Screen, OtherProfileMenu>)
    AddOtherPlayerControls(screen, tab);
  else
    AddOwnControls(screen, tab);
  AddRatingPreviews(screen, tab);
  return screen;
}

// The template's body is in this source file, so both forms are instantiated here for callers
// elsewhere to link against. Another screen type would need its own line.
template ProfileMenu& ProfileMenu::Fill<ProfileMenu>(engine::SceneObject&);
template OtherProfileMenu& ProfileMenu::Fill<OtherProfileMenu>(engine::SceneObject&);

}  // namespace vexel
