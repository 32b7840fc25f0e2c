/*
 * Draws the clan-war countdown, the rows of past wars and the page that holds them. The countdown
 * takes the schedule from ClanMenu, picks the labels for squad or solo play and calls itself again
 * each second while the player has a clan. The page keeps one row per war id and reuses it, and
 * each row binds its war's data and opens the rival clan's screen on a click.
 */
#include "game/social/clans/ClanWar.h"

#include <algorithm>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanMenu.h"
#include "game/ui/frame/MainMenu.h"
#include "game/ui/frame/Plex2Menu.h"

namespace vexel {

using engine::ui::Tools;

namespace {

void Show(const engine::Ref<engine::ui::Label>& label, bool on) {
  if (label) label->gameObject().SetActive(on);
}

// Gives null while the icon pack is not loaded or the index lies outside it, so callers need no
// check of their own.
std::shared_ptr<engine::Texture> ModeIcon(int index) {
  if (!Vexel::ASS8 || index < 0 || static_cast<size_t>(index) >= Vexel::ASS8->modeIcon.size()) return nullptr;
  return Vexel::ASS8->modeIcon[static_cast<size_t>(index)];
}

}  // namespace

// ---- countdown

ClanWarTimer& ClanWarTimer::Fill(engine::SceneObject& object) {
  auto& timer = object.AddComponent<ClanWarTimer>();
  const auto label = [&](const char* name) { return &Tools::AddWidget<engine::ui::Label>(object, name, 32); };
  timer.clanLabel = label("clanLabel");
  timer.timerClanWarOn = label("timerOn");
  timer.timerClanWarOff = label("timerOff");
  timer._squadTimerClanWarOn = label("squadTimerOn");
  timer._squadTimerClanWarOff = label("squadTimerOff");
  timer._gameTypeTexture = &Tools::AddWidget<engine::ui::TextureWidget>(object, "mode", 32);
  timer._noClanSprite = &Tools::AddWidget<engine::ui::Sprite>(object, "noClan", 32);
  return timer;
}

// Hours are not wrapped at a day, and negative input counts as zero: 19200 seconds give 5:20:00.
std::string ClanWarTimer::FormatRemaining(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  return engine::Format("{0}:{1:00}:{2:00}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void ClanWarTimer::Start() { onOpen(); }
void ClanWarTimer::OnEnable() { onOpen(); }

// Redraws everything and sets up the next redraw. Start, OnEnable and the timer itself all come
// here, so it must bear being called several times in a row.
void ClanWarTimer::onOpen() {
  const ClanMenu::ClanWar war = ClanMenu::IsClanWar();
  const GameParamsScript* gps = Vexel::GPS.get();
  const bool clan = gps != nullptr && gps->clan() != nullptr;
  const bool squad = MainMenu::isSquad();
  const engine::Ref<engine::ui::Label>& on = squad ? _squadTimerClanWarOn : timerClanWarOn;
  const engine::Ref<engine::ui::Label>& off = squad ? _squadTimerClanWarOff : timerClanWarOff;
  // The other mode's labels are hidden first, since joining or leaving a squad may have left them
  // showing.
  Show(squad ? timerClanWarOn : _squadTimerClanWarOn, false);
  Show(squad ? timerClanWarOff : _squadTimerClanWarOff, false);
  Show(clanLabel, !(clan && squad));
  Show(on, clan && war.running);
  Show(off, clan && !war.running);
  if (_noClanSprite) _noClanSprite->gameObject().SetActive(!clan);
  if (_gameTypeTexture) _gameTypeTexture->gameObject().SetActive(clan);
  if (clan && _gameTypeTexture) {
    const int mode = static_cast<int>(war.mode);
    // The callback holds its own reference and checks it, because the pack may arrive after the
    // widget is gone.
    engine::Ref<engine::ui::TextureWidget> icon = _gameTypeTexture;
    const auto setIcon = [icon, mode] {
      if (icon) icon->set_mainTexture(ModeIcon(mode));
    };
    if (Vexel::ASS8) {
      setIcon();
    } else if (ServerScript* ss = Vexel::SS.get(); ss != nullptr && !_packAsked) {
      // Asked once: every redraw would queue another callback while the pack loads.
      _packAsked = true;
      ss->require("Assets8", setIcon);
    }
  }
  // Both labels get the text although at most one shows, so neither has old text when they swap.
  const std::string text = FormatRemaining(war.remaining);
  if (on) on->set_text(text);
  if (off) off->set_text(text);
  // Drops the pending call before setting a new one; otherwise each extra redraw would start
  // another one-second chain. Without a clan none is set, and the countdown rests until it is
  // opened again.
  CancelInvoke("onOpen");
  if (clan) Invoke("onOpen", 1.0f);
}

// Invoke finds onOpen by its name, so the strings above and this table must be renamed together.
ENGINE_MESSAGES_TABLE(ClanWarTimer, onOpen, PlayerJoinSquad, PlayerLeaveSquad)

// ---- rows

void ClanWarItem::Bind(std::shared_ptr<data::ClanWar> war, const std::string& fullName) {
  _info = std::move(war);
  if (!_info) return;
  const data::ClanWar& w = *_info;
  if (nameLabel1) nameLabel1->set_text(fullName);
  if (nameLabel2) nameLabel2->set_text(w.rivals);
  if (ratingLabel1) ratingLabel1->set_text(std::to_string(w.r0));
  if (ratingLabel2) ratingLabel2->set_text(std::to_string(w.r1));
  if (scoreLabel) scoreLabel->set_text(engine::Format("{0} - {1}", w.s0, w.s1));
  // Each side wins only with the strictly higher score, so at 2 - 2 both get loseColor.
  if (winLoseSprite1) winLoseSprite1->set_color(w.s0 > w.s1 ? winColor : loseColor);
  if (winLoseSprite2) winLoseSprite2->set_color(w.s0 < w.s1 ? winColor : loseColor);
  if (_gameTypeLabel) _gameTypeLabel->set_text(Localize::At(Localize::gameTypeStr, w.gametypeIndex));
  // The game type counts from one and the icons from zero: type 1 takes icon 0.
  if (_gameTypeTexture) _gameTypeTexture->set_mainTexture(ModeIcon(w.gametypeIndex - 1));
}

void ClanWarItem::onClanVizitClick() {
  // A row without a valid rival id ignores the click.
  if (!_info || _info->otherClan <= 0) return;
  Plex2Menu* menu = Plex2Menu::instance();
  if (menu == nullptr) return;
  if (auto* screen = menu->OpenTab<ClanMenu>(ClanMenu::kTab, true)) screen->Show(_info->otherClan);
}

// ---- the wars page

std::shared_ptr<engine::Template> ClanWarTab::RowTemplate() {
  return std::make_shared<engine::Template>("warRow", [](engine::SceneObject& root) {
    auto& frame = Tools::AddWidget<engine::ui::Widget>(root, "frame", 40);
    frame.SetDimensions(600, 40);
    Tools::AddWidgetCollider(root);
    auto& item = root.AddComponent<ClanWarItem>();
    const auto label = [&](const char* name) { return &Tools::AddWidget<engine::ui::Label>(root, name, 41); };
    item.scoreLabel = label("score");
    item.nameLabel1 = label("name1");
    item.nameLabel2 = label("name2");
    item.ratingLabel1 = label("rating1");
    item.ratingLabel2 = label("rating2");
    item._gameTypeLabel = label("mode");
    item.winLoseSprite1 = &Tools::AddWidget<engine::ui::Sprite>(root, "side1", 40);
    item.winLoseSprite2 = &Tools::AddWidget<engine::ui::Sprite>(root, "side2", 40);
    item._gameTypeTexture = &Tools::AddWidget<engine::ui::TextureWidget>(root, "modeIcon", 41);
    auto& button = root.AddComponent<engine::ui::Button>();
    // The button's callback checks this reference before it calls the row.
    engine::Ref<ClanWarItem> self(&item);
    button.onClick.Add(engine::ui::Callback(&item, "onClanVizitClick", [self] {
      if (self) self->onClanVizitClick();
    }));
  });
}

void ClanWarTab::set_items(std::vector<std::shared_ptr<data::ClanWar>> wars) {
  _items = std::move(wars);
  Invalidate();
}

void ClanWarTab::Invalidate() {
  if (!container) return;
  // Hides every row first; the loop shows again those still listed, so wars that dropped out stay
  // hidden but keep their row for later.
  for (engine::Transform* child : container->transform().children()) child->gameObject().SetActive(false);
  if (_items.empty() || !itemTemplate) return;
  const std::string fullName = clan ? clan->fullName() : std::string();
  float pitch = 0;
  for (size_t i = 0; i < _items.size(); ++i) {
    const auto& war = _items[i];
    if (!war) continue;
    // Rows are found by war id, so two entries with the same id would share a row and the later
    // one would fill it.
    engine::Ref<engine::SceneObject>& row = _hash[war->id];
    if (!row) row = engine::Instantiate(*itemTemplate, engine::Vector3::zero, engine::Quaternion::identity,
                                        &container->transform());
    if (!row) continue;
    row->SetActive(true);
    // The spacing is measured once, on the first row shown: its widget's height plus kRowGap. Row
    // i then stands i times that below the top.
    if (pitch == 0) {
      const auto* widget = row->GetComponentInChildren<engine::ui::Widget>(true);
      pitch = static_cast<float>((widget != nullptr ? widget->height() : 0) + kRowGap);
    }
    engine::Vector3 at = row->transform().localPosition();
    at.y = -static_cast<float>(i) * pitch;
    row->transform().set_localPosition(at);
    if (auto* item = row->GetComponent<ClanWarItem>()) item->Bind(war, fullName);
  }
  container->set_repositionNow(true);
}

// Follows the order of the items, not of the hash, and leaves out wars whose row is missing or
// hidden.
std::vector<engine::SceneObject*> ClanWarTab::ShownRows() const {
  std::vector<engine::SceneObject*> out;
  for (const auto& war : _items) {
    if (!war) continue;
    auto it = _hash.find(war->id);
    if (it != _hash.end() && it->second && it->second->activeSelf()) out.push_back(it->second.get());
  }
  return out;
}

}  // namespace vexel
