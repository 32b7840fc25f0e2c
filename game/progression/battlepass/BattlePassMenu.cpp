/*
 * Runs the screen's life cycle: it builds the strip of level cards, keeps it in step with the
 * profile, and scrolls it. The cards come from a routine that waits for the catalogue, so
 * refreshes may arrive while the strip is empty; filling_ and started_ make sure one fill runs at
 * a time. Once cards exist, a refresh redraws them and the level bar and selects the next
 * collectable reward. Update picks the featured card beside the strip and turns the preview model.
 * A level number doubles as the index into both the strip and the season's cards.
 */
#include "game/progression/battlepass/BattlePassMenu.h"

#include <algorithm>
#include <limits>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Time.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/SpringPanel.h"
#include "engine/ui/Tools.h"
#include "game/app/AssetHolders.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/VGUITools.h"

namespace vexel {

engine::Ref<BattlePassMenu> BattlePassMenu::Instance;

namespace {

const SeasonConfigObj* Season() {
  GameParamsScript* gps = Vexel::GPS.get();
  return gps != nullptr ? gps->CurrentSeason() : nullptr;
}

// Without a season this is 0. The next-level number reaching this count means the pass is at its
// last level.
int LevelCount() {
  const SeasonConfigObj* s = Season();
  return s != nullptr ? static_cast<int>(s->cards.size()) : 0;
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void BattlePassMenu::Awake() {
  if (!Instance) Instance = this;
  GameParamsScript* gps = Vexel::GPS.get();
  ObjectsHolderScript* oh = Vexel::OH.get();
  if (gps != nullptr && !gps->IsBattlepassBought() && (oh == nullptr || !oh->tempMap)) {
    // The last season seen is kept in the preferences. With 3 stored and season 4 running, the
    // new-season message comes first and leads on to the info dialog; the next time the info
    // dialog opens directly.
    if (gps->currentSeasonIndex == engine::Prefs::GetInt("lastBPSeasonIndex", -1)) {
      ShowShardpassBuyInfo();
    } else {
      Plex2UI::MessageBox(Localize::T("ui_newbpseason"), [] { Plex2UI::FindAndOpenDialog("Battle_Pass_Info"); });
      engine::Prefs::SetInt("lastBPSeasonIndex", gps->currentSeasonIndex);
    }
  }
  if (scroll) scrollPanel = scroll->panel();
  ResourceManager& rm = *Vexel::RM;
  if (rm.packs.require) {
    if (!rm.minASS2) rm.packs.require("Assets2");
    if (!Vexel::ASS3) rm.packs.require("Assets3");
  }
  // The preview: drags turn the model; one shown number per room.
  if (_dragObj) {
    // The listener holds a reference rather than a bare pointer, so a drag after the menu is gone
    // does nothing.
    engine::Ref<BattlePassMenu> self(this);
    engine::ui::EventListener::Get(*_dragObj).onDrag.Add([self](engine::SceneObject*, engine::Vector2 delta) {
      if (self) self->OnPreviewDrag(delta);
    });
  }
  for (int& n : _enabledItemsIndexes) n = 0;
  // The shared rooms this menu fills start empty.
  if (const auto* rooms = BattlePassLinks::Hook(BattlePassLinks::links().previewRoom, "previewRoom"))
    for (CameraPreviewType type : {CameraPreviewType::item, CameraPreviewType::breloque, CameraPreviewType::weaponSkin})
      if (engine::Transform* node = (*rooms)(type).node) VGUITools::removeAllChildren(node->gameObject(), true);
  if (const auto* camera = BattlePassLinks::Hook(BattlePassLinks::links().previewCamera, "previewCamera"))
    _camera = (*camera)();
}

void BattlePassMenu::ShowShardpassBuyInfo() { Plex2UI::FindAndOpenDialog("Battle_Pass_Info"); }

void BattlePassMenu::Start() {
  // OnEnable runs before Start the first time and leaves the first fill to it; from then on this
  // flag lets OnEnable restart an interrupted one.
  started_ = true;
  if (!filling_ && _battlepassCards.empty()) StartRoutine(FillCardsRoutine());
  DrawLevelBar();
  PreviewNextCollectableCard();
}

void BattlePassMenu::OnEnable() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (timer) {
    if (gps != nullptr)
      timer->SetUpFixedDate(SeasonTimer::FromUnixSeconds(gps->nextBP));
  } else {
    engine::Log::Error("NO TIMER REFERENCE");
  }
  if (!_battlepassCards.empty()) {
    RedrawCards();
    DrawLevelBar();
    PreviewNextCollectableCard();
  } else if (started_ && !filling_) {
    // Closed while the fill waited: the routine stopped with it.
    StartRoutine(FillCardsRoutine());
  }
  ShowButtons();
  if (const auto* camera = BattlePassLinks::Hook(BattlePassLinks::links().homeCamera, "homeCamera"))
    if (engine::SceneObject* o = (*camera)()) o->SetActive(false);
}

void BattlePassMenu::OnDisable() {
  // Left set, the flag would keep OnEnable from ever restarting a fill that was cut short.
  filling_ = false;  // routines stop with the object
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->ToggleBattlepassMarker();
}

void BattlePassMenu::OnDestroy() {
  // Only the registered menu clears the pointer, so destroying a second one leaves the first
  // reachable.
  if (Instance.get() == this) Instance = nullptr;
}

void BattlePassMenu::ShowButtons() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  // Only ever hidden here, at the last level.
  if (gps->GetNextBattlepassCard(false) == LevelCount()) SetActive(_upgradePassButton, false);
  SetActive(_buyPassButton, !gps->IsBattlepassBought());
}

// Builds the strip once the catalogue is there. Nothing is awaited between clearing the old cards
// and resetting filling_, so no other code sees a half-built strip. Closing the screen during the
// first wait leaves it empty for OnEnable to fill later.
engine::Routine BattlePassMenu::FillCardsRoutine() {
  filling_ = true;
  // The icon tables come with the catalogue.
  while (Vexel::RM->catalogue == nullptr) co_await engine::NextFrame();
  if (grid) VGUITools::removeAllChildren(grid->gameObject(), true);
  _battlepassCards.clear();
  _highlightedCards.clear();
  const SeasonConfigObj* season = Season();
  if (season != nullptr && grid && cardTemplate) {
    for (size_t i = 0; i < season->cards.size(); ++i) {
      engine::SceneObject* o = engine::Instantiate(*cardTemplate, engine::Vector3::zero, engine::Quaternion::identity,
                                                   &grid->transform());
      auto* card = o != nullptr ? o->GetComponent<BattlePassCard>() : nullptr;
      if (card == nullptr) continue;
      o->set_name("card" + std::to_string(i));
      card->FillItem(season->cards[i], static_cast<int>(i));
      _battlepassCards.emplace_back(card);
      if (season->cards[i].Highlight) _highlightedCards.emplace_back(card);
    }
  }
  filling_ = false;
  // The grid can place the cards only after all of them have been added.
  if (grid) {
    grid->set_enabled(true);
    grid->Reposition();
  }
  // A frame passes between laying out the cards and MoveTo, which reads the scroll bounds and card
  // positions.
  co_await engine::NextFrame();
  MoveTo();
  // The first frame's selection found no card yet.
  if (!_selectedCardContent) PreviewNextCollectableCard();
}

void BattlePassMenu::RedrawCards() {
  // A redraw while the fill waits must not start a second fill.
  if (filling_) return;
  if (_battlepassCards.empty()) {
    // A hidden screen starts no routine; OnEnable begins the fill when it is shown.
    if (gameObject().activeInHierarchy()) StartRoutine(FillCardsRoutine());
    return;
  }
  const SeasonConfigObj* season = Season();
  if (season == nullptr) return;
  // Both sizes are checked because the season read now may have a different number of levels than
  // the one the strip was built from.
  for (size_t i = 0; i < _battlepassCards.size() && i < season->cards.size(); ++i)
    if (_battlepassCards[i]) _battlepassCards[i]->FillItem(season->cards[i], static_cast<int>(i));
  MoveTo();
}

// The bar covers the span between two levels' experience. With 100 for the previous level, 300 for
// the next and 150 earned, current is 50, the span is 200, the fill is 0.25 and the label reads
// 50/200.
void BattlePassMenu::DrawLevelBar() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int l = gps->GetNextBattlepassCard(false);
  const int need = gps->BPCardExp(l), base = gps->BPCardExp(l - 1);
  const int current = gps->battlepassExp - base;
  const bool last = l == LevelCount();
  // A span of 0 (the last level, or two levels at one experience) shows a full bar.
  const float fill = last || need <= base ? 1.0f : static_cast<float>(current) / static_cast<float>(need - base);
  if (fillSprite) fillSprite->set_fillAmount(fill);
  if (_expLabel) {
    _expLabel->gameObject().SetActive(!last);
    _expLabel->set_text(engine::Format("{0}/{1}", current, need - base));
  }
  if (_currentLvlLabel) _currentLvlLabel->set_text(std::to_string(l));
}

void BattlePassMenu::PreviewNextCollectableCard() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int n = gps->GetNextCollectableBattlepassCard();
  // A collectable index past the strip selects nothing.
  if (n < 0 || n >= static_cast<int>(_battlepassCards.size()) || !_battlepassCards[static_cast<size_t>(n)]) return;
  BattlePassCard& card = *_battlepassCards[static_cast<size_t>(n)];
  bool vip;
  if (gps->IsBattlepassBought()) {
    // With the pass, the track whose collectable level is lower goes first, and ties go to the
    // paid one: free 3 and paid 5 pick free, while 5 and 5 pick paid. A free level below 1 also
    // picks paid.
    const int free = gps->GetCollectableBattlepassCard(false, false);
    vip = free < 1 || free >= gps->GetCollectableBattlepassCard(true, false);
  } else {
    // Without the pass the paid reward is previewed at the first level only.
    vip = n == 0;
  }
  BattlePassCardTemplate* track = card.Track(vip);
  // This is the menu's own OnCardClick, which takes a content; the track card's handler, which
  // collects, isn't run.
  if (track != nullptr) OnCardClick(track->_cardProduct);
}

void BattlePassMenu::MoveTo() {
  GameParamsScript* gps = Vexel::GPS.get();
  MoveTo(gps != nullptr ? gps->GetNextCollectableBattlepassCard() : 0);
}

void BattlePassMenu::MoveTo(int index) {
  const int count = static_cast<int>(_battlepassCards.size());
  if (count == 0 || !scrollPanel || !scroll) return;
  index = std::clamp(index, 0, count - 1);
  const float clipWidth = scrollPanel->finalClipRegion().z;
  engine::Vector3 target;
  // Near the ends the strip stops flush with its edge instead of centring the card. With 30 cards,
  // 0 to 4 go to the left edge, 26 to 29 to the right, and the rest are centred. For a left bound
  // of -100 and a clip width of 800 the target is -300, which puts that bound at -400, half a
  // width left of centre.
  if (index < 5) {
    target = engine::Vector3(-(scroll->bounds().min().x + clipWidth / 2), 0, 0);
  } else if (index > count - 5) {
    target = engine::Vector3(-(scroll->bounds().max().x - clipWidth / 2), 0, 0);
  } else {
    BattlePassCard* card = _battlepassCards[static_cast<size_t>(index)].get();
    if (card == nullptr) return;
    // Moving the panel by the card's negated local position brings the card to the panel's origin.
    target = -scrollPanel->transform().InverseTransformPoint(card->transform().position());
  }
  engine::ui::SpringPanel::Begin(scrollPanel->gameObject(), target, 6.0f);
}

// Positive when the card's centre lies past the panel's right edge, negative otherwise: a card at
// 500 with the edge at 400 gives 100. The caller must have checked scrollPanel.
float BattlePassMenu::BeyondRightEdge(const BattlePassCard& card) const {
  const engine::Vector3 local = scrollPanel->transform().InverseTransformPoint(card.transform().position());
  return local.x - scrollPanel->localCorners()[2].x;
}

void BattlePassMenu::PreviewNextHighlightedItem() {
  if (_battlepassCards.empty() || !scrollPanel) return;
  BattlePassCard* chosen = nullptr;
  float chosenDistance = 0;
  for (const auto& ref : _highlightedCards) {
    BattlePassCard* card = ref.get();
    if (card == nullptr) continue;
    const float d = BeyondRightEdge(*card);
    // Finds the nearest featured card at or past the right edge. A negative distance is only a
    // placeholder that any later card replaces: -300, -50, 120, 700 ends at 120.
    if (chosen == nullptr || chosenDistance < 0 || (d >= 0 && d < chosenDistance)) {
      chosen = card;
      chosenDistance = d;
    }
  }
  // The last featured card decides whether one is still ahead. If none is left, the lowest float
  // stays and the preview gives way to the end marker.
  float last = std::numeric_limits<float>::lowest();
  for (auto it = _highlightedCards.rbegin(); it != _highlightedCards.rend(); ++it)
    if (*it) {
      last = BeyondRightEdge(**it);
      break;
    }
  const bool show = last >= 0;
  if (_nextHighlightedCardPreview) _nextHighlightedCardPreview->gameObject().SetActive(show);
  SetActive(_scrollEndGO, !show);
  const SeasonConfigObj* season = Season();
  // This runs every frame, so the preview is refilled only when its level changes; otherwise its
  // contents would be rebuilt each time.
  if (show && chosen != nullptr && _nextHighlightedCardPreview && season != nullptr &&
      _nextHighlightedCardPreview->Level() != chosen->cardLvl() && chosen->cardLvl() < static_cast<int>(season->cards.size()))
    _nextHighlightedCardPreview->FillPreview(season->cards[static_cast<size_t>(chosen->cardLvl())], chosen->cardLvl());
}

void BattlePassMenu::Update() {
  if (!_battlepassCards.empty()) PreviewNextHighlightedItem();
  if (_cameraPreviewType == CameraPreviewType::none) return;
  // Read without Hook, since Awake has already reported a missing room hook.
  const auto* room = BattlePassLinks::links().previewRoom ? &BattlePassLinks::links().previewRoom : nullptr;
  if (room == nullptr) return;
  engine::Transform* node = (*room)(_cameraPreviewType).node;
  if (node == nullptr) return;
  const engine::Quaternion target = engine::Quaternion::Euler(0, _productPreviewRotation, 0);
  // Each frame closes a share of the remaining angle, 10% at 0.02 s, so the model eases towards
  // the dragged rotation.
  node->set_localRotation(engine::Quaternion::Slerp(node->localRotation(), target, engine::Time::deltaTime() * 5.0f));
}

void BattlePassMenu::OnPreviewDrag(engine::Vector2 delta) {
  // A drag of 100 to the right in a 0.02 s frame adds -20 degrees to the target that Update
  // follows.
  _productPreviewRotation += engine::Time::deltaTime() * delta.x * -10.0f;
}

// During a fill the card redraw and the selection do nothing; FillCardsRoutine then draws from the
// current profile and selects a reward if none is selected yet.
void BattlePassMenu::ItemsCubesUpdate() {
  RedrawCards();
  DrawLevelBar();
  PreviewNextCollectableCard();
  ShowButtons();
}

void BattlePassMenu::OnBattlepassBuyClick() { Plex2UI::FindAndOpenDialog("dialog_battlepassBuyNEW"); }

void BattlePassMenu::OnBoostLvlClick() { Plex2UI::FindAndOpenDialog("dialog_battlepasslvlup"); }

void BattlePassMenu::OnTasksClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("Tasks_menuZR", true);
}

ENGINE_MESSAGES_TABLE(BattlePassMenu, ItemsCubesUpdate)

}  // namespace vexel
