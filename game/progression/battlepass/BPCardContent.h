#pragma once
// The reward of one battle-pass level on one track: the widgets of a reward
// card (BPCardStruct) and the contents that fill them by the reward's kind.
// A content's click runs the track card's handler, then selects the reward in
// the menu's large preview.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/TweenScale.h"
#include "game/data/FastInventar.h"

namespace vexel {

// The picture kind of a reward.
enum class ProductPreviewType : int {
  none = 0,
  character = 1,
  weaponSkin = 2,
  cases = 3,
  grenades = 4,
  expCards = 5,
  money = 6,
  avatar = 7,
  titul = 8,
  breloque = 9,
  gloves = 10,
};

struct TexturesByBPCardType {
  engine::Ref<engine::ui::TextureWidget> Texture;
  ProductPreviewType Type = ProductPreviewType::none;
};

// The widgets of one reward card; any may be unset.
struct BPCardStruct {
  std::vector<TexturesByBPCardType> texturesByType;
  engine::Ref<engine::ui::Sprite> avatarSprite;
  engine::Ref<engine::ui::Label> titulLabel, descriptionLabel, stattrackLabel;
  engine::Ref<engine::SceneObject> locker, collectedMark;
  engine::Ref<engine::ui::TweenScale> collectableHighlight;
  engine::Ref<engine::SceneObject> collectableHighlightLabel, selectedMarker;
  engine::Ref<engine::ui::Button> _clickButton;

  // The first picture widget of kind `k`, or null.
  engine::ui::TextureWidget* GetTextureByType(ProductPreviewType k) const;
  // The parents of the picture widgets, the avatar and the title shown for kind `k` only.
  void ToggleProductPreview(ProductPreviewType k) const;
};

class IBattlepassCardContent {
 public:
  virtual ~IBattlepassCardContent() = default;
  virtual void Initialize() = 0;
  virtual void ShowContent() = 0;
  virtual void OnSelect() = 0;
  virtual void OnDeselect() = 0;
};

class BPCardContentTemplate : public IBattlepassCardContent, public std::enable_shared_from_this<BPCardContentTemplate> {
 public:
  FastInventarCnt fic;
  BPCardStruct _cardStruct;
  bool _initialized = false;

  BPCardContentTemplate(FastInventarCnt reward, BPCardStruct cardStruct)
      : fic(reward), _cardStruct(std::move(cardStruct)) {}

  void Initialize() override { _initialized = true; }
  void OnSelect() override;
  void OnDeselect() override;

  // The content for a reward by its kind, its button's clicks set to `onClick`
  // and then the menu's selection; null for an avatar entry that is neither a
  // picture nor a title.
  static std::shared_ptr<BPCardContentTemplate> Create(FastInventarCnt reward, const BPCardStruct& cardStruct,
                                                       std::function<void()> onClick);
  // The picture kind of item `num`: grenades, experience cards, else cases.
  static ProductPreviewType GetItemProductTypeById(int num);

 protected:
  void SetPicture(ProductPreviewType k, std::shared_ptr<engine::Texture> texture) const;
  void SetDescription(const std::string& text) const;
};

#define VEXEL_BP_CONTENT(Name)                          \
  class Name final : public BPCardContentTemplate {     \
   public:                                              \
    using BPCardContentTemplate::BPCardContentTemplate; \
    void ShowContent() override;                        \
  };
VEXEL_BP_CONTENT(ItemBPCard)
VEXEL_BP_CONTENT(AvatarBPCard)
VEXEL_BP_CONTENT(TitulBPCard)
VEXEL_BP_CONTENT(CoinBPCard)
VEXEL_BP_CONTENT(MoneyBPCard)
VEXEL_BP_CONTENT(WeaponSkinBPCard)
VEXEL_BP_CONTENT(SpecItemBPCard)
VEXEL_BP_CONTENT(CharacterBPCard)
#undef VEXEL_BP_CONTENT

}  // namespace vexel
