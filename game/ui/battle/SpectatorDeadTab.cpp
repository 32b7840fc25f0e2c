/*
 * Keeps one row per player of teams 0 and 1, keyed by onlineId, and matches the rows to the
 * battle's players table on each update until the battle ends. The selected row follows the own
 * character's follow event; a click on a row only asks the HUD's dead tab to change the followed
 * player. While the tab is enabled it puts its own chat box in place of the HUD's and hides the
 * avatars of the HUD's team display; disabling it undoes both.
 */
#include "game/ui/battle/SpectatorDeadTab.h"

#include <algorithm>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleViewer.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/HUDDeadTab.h"
#include "game/ui/battle/TabRow.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {
namespace {

template <class T>
void SetActive(const engine::Ref<T>& c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

UIHUD* Hud() { return Vexel::BCS ? dynamic_cast<UIHUD*>(Vexel::BCS->hud) : nullptr; }

// Null when there is no battle or when the current viewer is not a CharacterViewer.
PlayerScript* ViewerCharacter() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  const auto* viewer = bcs ? dynamic_cast<const CharacterViewer*>(bcs->viewer()) : nullptr;
  return viewer ? viewer->character() : nullptr;
}

}  // namespace

bool SpectatorTeamRow::IsDown(const PlayerScript& ps) {
  // The squared distance is compared, so 1e-10 means within 0.00001 units of the GHETTO position.
  return ps.dead || (ps.transform().position() - PlayerScript::GHETTO).sqrMagnitude() < 1e-10f;
}

void SpectatorTeamRow::Bind(const PlayerInfo& row) {
  // May be null when the table entry has no character yet; UpdateGrid binds such a row again on
  // later passes until one is there.
  _playerScript = row.ps;
  if (_nicknameLabel) _nicknameLabel->set_text(PlainName(row.Name));
  const ProfileLook look = ProfileLook::Of(row.profCustom);
  SetAvatar(_avatarSprite.get(), look.avatar);
  if (_titulLabel) _titulLabel->set_text(TitleText(look.titleId, row.Level + 1));
}

// Does nothing without a character, so the row keeps its last look. A weapon with no parameters or
// no icon name leaves the previous icon in the sprite; a negative weapon or a player who is down
// hides it.
void SpectatorTeamRow::Show() {
  PlayerScript* ps = _playerScript.get();
  if (ps == nullptr) return;
  const int32_t weapon = ps->currentWeapon_;
  const WeaponParamsObj* params = weapon >= 0 && Vexel::IS ? Vexel::IS->Weapon(weapon) : nullptr;
  if (_weaponSprite && params != nullptr && !params->hudicon.empty()) _weaponSprite->set_spriteName(params->hudicon);
  const bool down = IsDown(*ps);
  SetActive(_weaponSprite, weapon >= 0 && !down);
  SetActive(_aliveBackground, !down);
  SetActive(_deadBackground, down);
}

void SpectatorTeamRow::Select() { SetActive(_highlightSprite, true); }
void SpectatorTeamRow::Deselect() { SetActive(_highlightSprite, false); }

void SpectatorTeamRow::OnClick() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  PlayerScript* own = bcs ? bcs->ps.get() : nullptr;
  PlayerScript* ps = _playerScript.get();
  // Only a living teammate other than the player's own character can be followed; for the rest the
  // click does nothing.
  if (own == nullptr || ps == nullptr || ps == own || IsDown(*ps) || ps->facts.team != own->facts.team) return;
  UIHUD* hud = Hud();
  HUDDeadTab* dead = hud && hud->deadTab ? hud->deadTab->GetComponent<HUDDeadTab>() : nullptr;
  if (dead != nullptr) dead->onFollowChange(ps);
}

// Splits the log and keeps at most six lines. "a\nb\n" gives "a" and "b", an empty line in the
// middle is kept, and a log of 8 lines starts at index 2, the third line.
std::vector<std::string> SpectatorDeadTab::RefillLines(const std::string& chatLog) {
  // Every saved line ends with a line break; nothing after the last one is no line.
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < chatLog.size()) {
    const size_t end = chatLog.find('\n', at);
    lines.push_back(chatLog.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // The last six lines, as the HUD's own chat box shows them (starting at the
  // seventh line for a log of 7 to 11 would skip the newest ones' context).
  const size_t n = lines.size();
  const size_t first = n > 6 ? n - 6 : 0;
  return {lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()};
}

void SpectatorDeadTab::Awake() {
  for (const auto& grid : _teamGrid)
    if (grid) VGUITools::removeAllChildren(grid->gameObject(), true);
}

void SpectatorDeadTab::Start() {
  _started = true;
  // The rows must exist first: passing null to OnFollowChanged makes it search them for the
  // character being viewed.
  UpdateGrid();
  OnFollowChanged(nullptr);
}

void SpectatorDeadTab::OnEnable() {
  if (PlayerScript* own = Vexel::BCS ? Vexel::BCS->ps.get() : nullptr) {
    engine::Ref<SpectatorDeadTab> self = this;
    engine::Ref<PlayerScript> subscribed = own;
    // OnDisable does not take this handler out of the list. It clears _subscribed instead, and the
    // comparison here then silences the handler; the weak check on self covers a tab that is
    // already gone.
    own->OnFollowChanged.push_back([self, subscribed](PlayerScript* ps) {
      if (self && self->_subscribed == subscribed) self->OnFollowChanged(ps);
    });
    _subscribed = own;
  }
  UIHUD* hud = Hud();
  if (hud != nullptr && hud->teams) hud->teams->set_avatarsVisible(false);
  // Remembered before SwapChat overwrites hud->chat, and only once, so that a later enable cannot
  // take the tab's own box for the original.
  if (!_initialChat && hud != nullptr) _initialChat = hud->chat;
  SwapChat(_chat.get(), _initialChat.get());
}

void SpectatorDeadTab::OnDisable() {
  _subscribed = nullptr;
  UIHUD* hud = Hud();
  if (hud != nullptr && hud->teams) hud->teams->set_avatarsVisible(true);
  SwapChat(_initialChat.get(), _chat.get());
}

void SpectatorDeadTab::SwapChat(engine::SceneObject* to, engine::SceneObject* from) {
  UIHUD* hud = Hud();
  // A HUD is found only through the battle, so passing this check also means that Vexel::BCS can
  // be used for the log below.
  if (hud == nullptr || to == nullptr) return;
  // The target is switched before the log is cleared and refilled, and the old box is hidden only
  // if it is a different one, so a swap onto the same box leaves it visible.
  hud->chat = to;
  hud->ChatClear();
  for (const std::string& line : RefillLines(Vexel::BCS->chatLog)) hud->ChatAdd(line);
  if (from != nullptr && from != to) from->SetActive(false);
  to->SetActive(true);
}

void SpectatorDeadTab::Update() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs != nullptr && bcs->process() != GameProcess::end) UpdateGrid();
}

SpectatorTeamRow* SpectatorDeadTab::rowOf(int onlineId) const {
  const auto it = _rows.find(onlineId);
  return it != _rows.end() ? it->second.get() : nullptr;
}

void SpectatorDeadTab::UpdateGrid() {
  const BattleControllerScript* bcs = Vexel::BCS.get();
  if (bcs == nullptr) return;
  // Starts with the ids of all present rows; those met in the table are taken out, and what
  // remains is destroyed at the end. A player whose Team turns to -1 is skipped below, stays in
  // this set and so loses the row.
  std::set<int> left;
  for (const auto& [id, row] : _rows) left.insert(id);
  for (const PlayerInfo* info : bcs->playersInfo) {
    if (info == nullptr || info->Team < 0 || info->Team > 1) continue;
    const int key = info->onlineId;
    const auto team = static_cast<size_t>(info->Team);
    // A key listed under the opposite team means the player changed sides. The old row is
    // destroyed here, so the lookup below finds none and builds a new one from the other team's
    // prefab in the same pass.
    std::vector<int>& other = _gridChildsIds[1 - team];
    if (auto it = std::find(other.begin(), other.end(), key); it != other.end()) {
      DestroyRow(key);
      other.erase(it);
    }
    SpectatorTeamRow* row = rowOf(key);
    if (row != nullptr) {
      if (row->AttachedPs() == nullptr) row->Bind(*info);
    } else if (_teamsRowPrefab[team] && _teamGrid[team]) {
      engine::SceneObject* made = engine::Instantiate(*_teamsRowPrefab[team], engine::Vector3::zero,
                                                      engine::Quaternion::identity, &_teamGrid[team]->transform());
      row = made ? made->GetComponent<SpectatorTeamRow>() : nullptr;
      if (row == nullptr) continue;
      row->Bind(*info);
      _rows[key] = row;
      _gridChildsIds[team].push_back(key);
    } else {
      continue;
    }
    row->Show();
    left.erase(key);
  }
  for (int key : left) DestroyRow(key);
  for (const auto& grid : _teamGrid)
    if (grid) grid->Reposition();
}

// Drops the map entry even when the row object itself is already gone; an unknown id is ignored.
void SpectatorDeadTab::DestroyRow(int onlineId) {
  const auto it = _rows.find(onlineId);
  if (it == _rows.end()) return;
  if (SpectatorTeamRow* row = it->second.get()) {
    row->transform().SetParent(nullptr, false);  // out of the grid's layout at once
    engine::Object::Destroy(&row->gameObject());
  }
  _rows.erase(it);
}

void SpectatorDeadTab::OnFollowChanged(PlayerScript* ps) {
  // With no selection yet, or a null character, the choice is made from the viewer's character and
  // the other rows are deselected. Otherwise only the followed player's row is looked up, and an
  // id without a row leaves the selection alone.
  if (!_selectedRow || ps == nullptr) {
    PlayerScript* viewed = ViewerCharacter();
    for (const auto& [id, row] : _rows) {
      if (!row) continue;
      if (row->AttachedPs() != nullptr && row->AttachedPs() == viewed)
        SelectRow(*row);
      else
        row->Deselect();
    }
    return;
  }
  if (SpectatorTeamRow* row = rowOf(ps->onlineId)) SelectRow(*row);
}

void SpectatorDeadTab::SelectRow(SpectatorTeamRow& row) {
  if (_selectedRow.get() == &row) return;
  PlayerScript* ps = row.AttachedPs();
  // A dead player is not selected, and since this comes before the deselect, the previous row
  // stays highlighted. A row without a character can be selected and shows "..." as the name.
  if (ps != nullptr && ps->dead) return;
  if (_selectedRow) _selectedRow->Deselect();
  _selectedRow = &row;
  row.Select();
  if (!_nicknameLabel) return;
  const PlayerPtr owner = ps ? ps->owner() : nullptr;
  _nicknameLabel->set_text(owner ? PlainName(owner->name()) : std::string("..."));
}

}  // namespace vexel
