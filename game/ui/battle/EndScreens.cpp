/*
 * Runs what the player sees as a match ends, along with the kill banner and the mission text in
 * the battle menu. EndScreen::Open picks a card by the result, and its routine waits for the
 * card's animation before handing the stored stats to EndBattleMenu. The banner is driven by a
 * deadline that Update compares with the time on each frame. The revive offer either puts the
 * player back into the battle or ends it as an exit. BuildEndScreens creates these objects and
 * fills the references that the other methods rely on.
 */
#include "game/ui/battle/EndScreens.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleTypes.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/platform/XADS.h"
#include "game/ui/battle/EndBattleMenu.h"
#include "game/ui/battle/UiMaker.h"
#include "game/ui/frame/PlexLocalize.h"

namespace vexel {

using engine::SceneObject;
using engine::ui::Tools;

// ---- end screen

void EndScreen::Open(const EndGameStats& endGameStats, int endGameTime, const std::string& endGameCapture) {
  // Kept as copies because WaitForCard needs them some seconds after this call has returned.
  _endGameStats = endGameStats;
  _endGameTime = endGameTime;
  _endGameCapture = endGameCapture;
  // The draw card is the default, so a draw, an exit and a network error share it. Only a win or a
  // loss replaces it.
  SceneObject* card = drawScreen.get();
  engine::ui::Label* title = drawTitle.get();
  engine::ui::Label* points = tyePointsLabel.get();
  if (endGameStats.endGameType == EndGameType::lose) {
    card = loseScreen.get(), title = loseTitle.get(), points = losePointsLabel.get();
  } else if (endGameStats.endGameType == EndGameType::win) {
    card = winScreen.get(), title = winTitle.get(), points = winPointsLabel.get();
  }
  for (SceneObject* c : {winScreen.get(), loseScreen.get(), drawScreen.get()})
    if (c) c->SetActive(c == card);
  // The card's animator tells WaitForCard how long to wait. Without one the menu opens with no
  // wait.
  _current = card ? card->GetComponentInChildren<engine::Animator>(true) : nullptr;
  // Team modes show the first two team scores, such as "3 - 5". Shooter has no team result, so it
  // shows the player's place and hides the points.
  if (GameModeFromGameType(endGameStats.gameType) != GameMode::shooter) {
    const BattleControllerScript* bcs = Vexel::BCS.get();
    if (points) points->set_text(engine::Format("{0} - {1}", bcs ? bcs->_teamScore[0] : 0, bcs ? bcs->_teamScore[1] : 0));
  } else {
    if (title) {
      // The title's own localizer is switched off so that it does not put the card's
      // "ui_endbattle..." text back over the place.
      if (PlexLocalize* l = title->gameObject().GetComponent<PlexLocalize>()) l->set_enabled(false);
      // The place is 0-based: a stored 2 reads as place 3.
      title->set_text(Localize::Format("ui_endbattleplace", endGameStats.place + 1));
    }
    if (points) points->gameObject().SetActive(false);
  }
  if (Vexel::ASS4 && Vexel::ASS4->endBattle) Vexel::PlayClip(Vexel::ASS4->endBattle, 1, 1);
  gameObject().SetActive(true);
  // The routine belongs to this object, which therefore has to be active first.
  StartRoutine(WaitForCard());
}

// A normalized time of 1 means the clip has played through once, two seconds for the cards built
// below. The menu is opened before this object is hidden, since the routine runs on it.
engine::Routine EndScreen::WaitForCard() {
  while (_current && _current->GetCurrentAnimatorStateInfo(0).normalizedTime < 1) co_await engine::NextFrame();
  EndBattleMenu::ShowFinalScore(_endGameStats, _endGameTime, _endGameCapture);
  gameObject().SetActive(false);
}

// ---- kill banner

engine::ui::Panel* KillBanner::panel() {
  // Looked up on first use and then kept, as Update asks for it on each frame.
  if (!_panel) _panel = gameObject().GetComponent<engine::ui::Panel>();
  return _panel.get();
}

void KillBanner::ShowKillBanner(const std::string& name, int avaId, int titulId, int levelIndex) {
  // A new kill moves the deadline and starts again from transparent, so a second kill one second
  // after the first keeps the banner until 3.5 seconds after the first.
  _showTime = engine::Time::time() + 2.5f;
  if (engine::ui::Panel* p = panel()) p->set_alpha(0);
  if (_nameLabel) _nameLabel->set_text(engine::ui::text::StripSymbolsFully(name));  // a name is no markup
  // The level index is 0-based and the title lookup is given the level counted from 1.
  if (_titulLabel && Vexel::GPS) _titulLabel->set_text(Vexel::GPS->GetTitul(titulId, levelIndex + 1));
  if (_avaSprite) _avaSprite->set_spriteName(std::to_string(avaId));
}

void KillBanner::Update() {
  engine::ui::Panel* p = panel();
  if (p == nullptr) return;
  const float now = engine::Time::time();
  // Fades by a tenth per frame, so about ten frames each way whatever the frame rate. The cap at 1
  // lands on the exact value, which lets the comparison with 1 stop the fade.
  if (now < _showTime && p->alpha() != 1) p->set_alpha(std::min(1.0f, p->alpha() + 0.1f));
  else if (now >= _showTime && p->alpha() > 0) p->set_alpha(std::max(0.0f, p->alpha() - 0.1f));
}

void KillBanner::OnDisable() {
  // Hidden halfway, the banner would otherwise come back at its old opacity. The deadline is kept,
  // so if it is enabled again in time it fades in once more.
  if (engine::ui::Panel* p = panel()) p->set_alpha(0);
}

// ---- mission pause

void MissionPause::OnEnable() {
  // Without a label or a current map the text is left as it was.
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (!mission || oh == nullptr || !oh->tempMap) return;
  mission->set_text(data::MissionBox::GetMissionDesc(data::MissionBox::FindMissionById(oh->tempMap->missionId)));
}

// ---- revive

void ReviveMenu::onPlay() {
  auto options = std::make_shared<ShowOptions>();
  // The advert may end after this menu is gone, so the callback holds a reference it can test.
  engine::Ref<ReviveMenu> self(this);
  options->resultCallback = [self](ShowResult result) {
    if (!self) return;
    // Anything but a fully watched video counts as declining, and the match ends as if the offer
    // had been closed.
    if (result != ShowResult::Finished) {
      self->onClose();
      return;
    }
    if (BattleControllerScript* bcs = Vexel::BCS.get()) bcs->Revive();
    self->gameObject().SetActive(false);
  };
  XADS::Show("rewardedVideo", std::move(options), "ad_on_revive");
}

// Serves both the close button and an unfinished advert.
void ReviveMenu::onClose() {
  gameObject().SetActive(false);
  if (BattleControllerScript* bcs = Vexel::BCS.get()) bcs->EndGame(EndGameType::exit);
}

// ---- widgets

namespace {

using battleui::Widget;

template <class F>
engine::ui::Button& MakeButton(SceneObject& parent, std::string name, float x, float y, F&& onClick) {
  return battleui::SizedButton(parent, std::move(name), x, y, 160, 60, std::forward<F>(onClick));
}

// A card that plays its animation once; its length decides when the menu opens.
std::shared_ptr<engine::AnimatorController> CardAnimation(const std::string& name) {
  auto c = std::make_shared<engine::AnimatorController>();
  engine::AnimatorControllerLayer layer;
  layer.states.push_back({"Show", "", std::make_shared<engine::AnimationClip>(name, 2.0f, engine::WrapMode::Once), 1, {}});
  c->layers.push_back(std::move(layer));
  return c;
}

}  // namespace

KillBanner& BuildEndScreens(SceneObject& root, SceneObject& battleMenu) {
  SceneObject& o = Tools::AddChild(root, EndScreen::kName);
  // Inactive from the start; Open shows it when a match ends.
  o.SetActive(false);
  o.AddComponent<engine::ui::Panel>().set_depth(1100);
  auto& end = o.AddComponent<EndScreen>();
  struct Card {
    const char* name;
    engine::Ref<SceneObject>* card;
    engine::Ref<engine::ui::Label>*title, *points;
  };
  // The three cards differ in name and in the fields they fill, so the table holds pointers to
  // those fields.
  for (const Card& c : {Card{"win", &end.winScreen, &end.winTitle, &end.winPointsLabel},
                        Card{"lose", &end.loseScreen, &end.loseTitle, &end.losePointsLabel},
                        Card{"draw", &end.drawScreen, &end.drawTitle, &end.tyePointsLabel}}) {
    SceneObject& card = Tools::AddChild(o, c.name);
    card.SetActive(false);
    card.AddComponent<engine::Animator>().set_runtimeAnimatorController(CardAnimation(c.name));
    *c.card = &card;
    auto& title = Widget<engine::ui::Label>(card, "title", 0, 60, 600, 60);
    // The key is built from the card's name, so "win" looks up "ui_endbattlewin".
    title.gameObject().AddComponent<PlexLocalize>().key = std::string("ui_endbattle") + c.name;
    *c.title = &title;
    *c.points = &Widget<engine::ui::Label>(card, "points", 0, -20, 300, 40);
  }

  SceneObject& banner = Tools::AddChild(root, "killBanner");
  // The banner object stays active because Update does the fading; being transparent is what hides
  // it.
  banner.AddComponent<engine::ui::Panel>().set_alpha(0);
  auto& kill = banner.AddComponent<KillBanner>();
  kill._nameLabel = &Widget<engine::ui::Label>(banner, "name", 0, 180, 300, 32);
  kill._titulLabel = &Widget<engine::ui::Label>(banner, "titul", 0, 150, 300, 24);
  kill._avaSprite = &Widget<engine::ui::Sprite>(banner, "ava", -180, 170, 48, 48);

  // Placed under the battle menu, so that opening the menu enables it and fills in the mission
  // text.
  SceneObject& pause = Tools::AddChild(battleMenu, "missionPause");
  pause.transform().set_localPosition(engine::Vector3(-300, -200, 0));
  auto& mp = pause.AddComponent<MissionPause>();
  mp.mission = &Widget<engine::ui::Label>(pause, "mission", 0, 0, 600, 200);
  mp.tx = &Widget<engine::ui::TextureWidget>(pause, "tx", 0, 150, 200, 100);

  SceneObject& revive = Tools::AddChild(root, ReviveMenu::kName);
  revive.SetActive(false);
  // A higher depth than the end screen's 1100 puts the offer in front of it.
  revive.AddComponent<engine::ui::Panel>().set_depth(1200);
  auto& menu = revive.AddComponent<ReviveMenu>();
  ReviveMenu* m = &menu;
  MakeButton(revive, "revivePlay", -100, -100, [m] { m->onPlay(); });
  MakeButton(revive, "reviveClose", 100, -100, [m] { m->onClose(); });
  return kill;
}

}  // namespace vexel
