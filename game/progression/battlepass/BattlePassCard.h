#pragma once
// One level of the battle-pass strip: its number, the reached decoration, the
// featured frame and the two track cards, which read their states from the
// profile and collect their rewards when clicked.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "game/data/BPCardParamsObj.h"
#include "game/progression/battlepass/BPCardContent.h"

namespace vexel {

class IBattlePassCard {
 public:
  virtual ~IBattlePassCard() = default;
  virtual void ShowCard() = 0;
};

class BattlePassCardTemplate : public IBattlePassCard {
 public:
  std::shared_ptr<BPCardContentTemplate> _cardProduct;
  BPCardStruct _cardStruct;
  int experience = 0;
  int cardLvl = 0;
  engine::Ref<engine::Behaviour> owner;  // the strip card that keeps this track card

  virtual void OnCardClick() = 0;
  // The profile's callback after a valid free collection.
  void OnClickCallback();

 protected:
  // Whether the pulse tween runs (the reward is collectable).
  bool Pulsing() const;
  void SetCollectable(bool on) const;
  static void ResetPulseScale(const BPCardStruct& cs);
};

class FreeBPCard final : public BattlePassCardTemplate {
 public:
  void ShowCard() override;
  void OnCardClick() override;
};

class VipBPCard final : public BattlePassCardTemplate {
 public:
  void ShowCard() override;
  void OnCardClick() override;
};

class BattlePassCard : public engine::Behaviour {
 public:
  BPCardStruct freeCard, vipCard;
  engine::Ref<engine::ui::Label> _lvlLabel;
  std::vector<engine::Ref<engine::SceneObject>> _lockSprites, _openSprites;
  engine::Ref<engine::SceneObject> _highlightFrame;
  int Experience = 0;

  IBattlePassCard* FreeCardModel() const { return _freeCard.get(); }
  IBattlePassCard* VipCardModel() const { return _vipCard.get(); }
  BattlePassCardTemplate* Track(bool vip) const { return vip ? _vipCard.get() : _freeCard.get(); }
  int cardLvl() const { return _lvl; }
  void set_cardLvl(int level);

  void FillItem(const BPCardParamsObj& cardParams, int cardLvl);
  void RedrawItem();

 private:
  template <class T>
  std::unique_ptr<T> MakeTrack(const ItemStruct& reward, const BPCardStruct& cs, bool vip);
  std::unique_ptr<BattlePassCardTemplate> _freeCard, _vipCard;
  int _lvl = 0;
};

class BattlePassCardPreview : public engine::Behaviour {
 public:
  BPCardStruct _freeCard, _vipCard;
  engine::Ref<engine::ui::Label> _lvlLabel;
  std::shared_ptr<BPCardContentTemplate> _freeCardContent, _vipCardContent;

  int Level() const { return _lvl; }
  void set_Level(int level);
  void FillPreview(const BPCardParamsObj& cardParams, int level);
  void MoveToCard();

 private:
  int _lvl = -1;
};

}  // namespace vexel
