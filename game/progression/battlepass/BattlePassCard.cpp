/*
 * Shows a level's two rewards according to the profile and turns clicks into collection requests.
 * FillItem builds each track card once through MakeTrack, then refreshes its numbers and redraws;
 * ShowCard compares the level's experience with what the profile has recorded as collected. A
 * click travels from the content's callback through Track to OnCardClick, which asks the profile
 * to collect while the highlight pulses. The highlight's enabled flag is thus shared state:
 * ShowCard sets it and the click reads it.
 */
#include "game/progression/battlepass/BattlePassCard.h"

#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/progression/battlepass/BattlePassMenu.h"

namespace vexel {

namespace {

void SetNeedShardPassObjs(bool on) {
  BattlePassMenu* menu = BattlePassMenu::Instance.get();
  if (menu == nullptr) return;
  for (const auto& o : menu->needShardPassObjs)
    if (o) o->SetActive(on);
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// The tween's enabled flag is the record of collectability, so a card without a highlight widget
// can't be collected by a click.
bool BattlePassCardTemplate::Pulsing() const {
  return _cardStruct.collectableHighlight && _cardStruct.collectableHighlight->enabled();
}

void BattlePassCardTemplate::SetCollectable(bool on) const {
  if (_cardStruct.collectableHighlight) _cardStruct.collectableHighlight->set_enabled(on);
  SetActive(_cardStruct.collectableHighlightLabel, on);
}

// A tween switched off in mid-pulse would otherwise leave the widget at whatever size it had
// reached.
void BattlePassCardTemplate::ResetPulseScale(const BPCardStruct& cs) {
  if (cs.collectableHighlight) cs.collectableHighlight->transform().set_localScale(engine::Vector3(1, 1, 1));
}

void BattlePassCardTemplate::OnClickCallback() {
  SetActive(_cardStruct.collectableHighlightLabel, false);
  if (_cardStruct.collectableHighlight) _cardStruct.collectableHighlight->set_enabled(false);
  ResetPulseScale(_cardStruct);
}

void FreeBPCard::ShowCard() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int c = gps->bonusCollected;
  // The profile stores collection as an experience mark, not a level: with a mark of 300, cards at
  // 100 and 300 count as collected and one at 400 does not.
  SetActive(_cardStruct.collectedMark, experience <= c);
  SetCollectable(cardLvl == gps->GetCollectableBattlepassCard(false, false) && experience > c);
  if (_cardProduct) _cardProduct->ShowContent();
}

void FreeBPCard::OnCardClick() {
  // Free rewards need no pass, so a hint left by a click on the paid track goes away even if
  // nothing is collected.
  SetNeedShardPassObjs(false);
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr || !Pulsing()) return;
  // The answer may come after the menu is gone with its strip cards.
  gps->CollectBPCard(
      [this, alive = owner] {
        if (alive) OnClickCallback();
      },
      experience, false);
}

// Without the pass the card shows the locker and neither mark nor highlight, whatever the
// collected mark says.
void VipBPCard::ShowCard() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const int c = gps->bonusCollectedVip;
  const bool bought = gps->IsBattlepassBought();
  SetActive(_cardStruct.collectedMark, bought && experience <= c);
  SetCollectable(bought && cardLvl == gps->GetCollectableBattlepassCard(true, false) && experience > c);
  SetActive(_cardStruct.locker, !bought);
  if (_cardProduct) _cardProduct->ShowContent();
}

void VipBPCard::OnCardClick() {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  const bool bought = gps->IsBattlepassBought();
  SetNeedShardPassObjs(!bought);
  if (!bought || !Pulsing()) return;
  ResetPulseScale(_cardStruct);
  gps->CollectBPCard(nullptr, experience, true);
}

// Levels count from 0 but are shown from 1.
void BattlePassCard::set_cardLvl(int level) {
  _lvl = level;
  if (_lvlLabel) _lvlLabel->set_text(std::to_string(level + 1));
}

// Experience and _lvl are copied into the track, so FillItem sets both before calling this.
template <class T>
std::unique_ptr<T> BattlePassCard::MakeTrack(const ItemStruct& reward, const BPCardStruct& cs, bool vip) {
  auto track = std::make_unique<T>();
  track->experience = Experience;
  track->cardLvl = _lvl;
  track->owner = engine::Ref<engine::Behaviour>(this);
  track->_cardStruct = cs;
  if (cs.stattrackLabel) cs.stattrackLabel->gameObject().SetActive(false);
  engine::Ref<BattlePassCard> self(this);
  // The track is looked up at click time through the card's reference: it isn't stored in its
  // member yet, and the card may be gone by then.
  track->_cardProduct = BPCardContentTemplate::Create(reward.fi(), cs, [self, vip] {
    if (self)
      if (BattlePassCardTemplate* t = self->Track(vip)) t->OnCardClick();
  });
  if (track->_cardProduct) track->_cardProduct->Initialize();
  return track;
}

void BattlePassCard::FillItem(const BPCardParamsObj& cardParams, int level) {
  Experience = cardParams.experience;
  set_cardLvl(level);
  if (!_freeCard) _freeCard = MakeTrack<FreeBPCard>(cardParams.item, freeCard, false);
  if (!_vipCard) _vipCard = MakeTrack<VipBPCard>(cardParams.itemVIP, vipCard, true);
  // A redraw refreshes the level's numbers; the rewards stay as they were made.
  for (BattlePassCardTemplate* t : {_freeCard.get(), _vipCard.get()}) {
    t->experience = Experience;
    t->cardLvl = _lvl;
  }
  SetActive(_highlightFrame, cardParams.Highlight);
  RedrawItem();
}

void BattlePassCard::RedrawItem() {
  if (_freeCard) _freeCard->ShowCard();
  if (_vipCard) _vipCard->ShowCard();
  GameParamsScript* gps = Vexel::GPS.get();
  // With a next level of 3, levels 0 to 2 look open and the rest locked; without a profile all
  // look locked.
  const int l = gps != nullptr ? gps->GetNextBattlepassCard(false) : 0;
  for (const auto& o : _lockSprites) SetActive(o, _lvl >= l);
  for (const auto& o : _openSprites) SetActive(o, _lvl < l);
}

// The menu compares this level to decide on a refill; the initial -1 matches no card, so the first
// fill goes through.
void BattlePassCardPreview::set_Level(int level) {
  _lvl = level;
  if (_lvlLabel) _lvlLabel->set_text(std::to_string(level + 1));
}

// Unlike the strip's tracks, both contents are made anew on each call, and their clicks scroll the
// strip instead of collecting.
void BattlePassCardPreview::FillPreview(const BPCardParamsObj& cardParams, int level) {
  set_Level(level);
  for (const BPCardStruct* cs : {&_freeCard, &_vipCard})
    if (cs->stattrackLabel) cs->stattrackLabel->gameObject().SetActive(false);
  engine::Ref<BattlePassCardPreview> self(this);
  auto moveTo = [self] {
    if (self) self->MoveToCard();
  };
  _freeCardContent = BPCardContentTemplate::Create(cardParams.item.fi(), _freeCard, moveTo);
  _vipCardContent = BPCardContentTemplate::Create(cardParams.itemVIP.fi(), _vipCard, moveTo);
  for (auto* c : {_freeCardContent.get(), _vipCardContent.get()})
    if (c) c->ShowContent();
  for (auto* c : {_freeCardContent.get(), _vipCardContent.get()})
    if (c) c->Initialize();
}

void BattlePassCardPreview::MoveToCard() {
  if (BattlePassMenu* menu = BattlePassMenu::Instance.get()) menu->MoveTo(_lvl);
}

}  // namespace vexel
