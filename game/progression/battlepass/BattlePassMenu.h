#pragma once
// The battle-pass screen "Battlepass_menu": the season's levels as a scrolling
// strip of cards, the level bar, the featured level beside the strip and the
// large preview of the selected reward. The pass rules live in the profile;
// the screen redraws on "ItemsCubesUpdate".
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"
#include "game/progression/battlepass/BPCardContent.h"
#include "game/progression/battlepass/BattlePassCard.h"
#include "game/progression/battlepass/BattlePassLinks.h"
#include "game/ui/arsenal/dressing/DressScript.h"
#include "game/ui/shop/widgets/SeasonTimer.h"

namespace vexel {

class BattlePassMenu : public engine::Behaviour {
 public:
  static constexpr const char* kName = "Battlepass_menu";
  static engine::Ref<BattlePassMenu> Instance;

  engine::Ref<SeasonTimer> timer;
  engine::Ref<engine::ui::ScrollView> scroll;
  engine::Ref<engine::ui::BasicSprite> fillSprite;
  std::shared_ptr<engine::Template> cardTemplate;  // builds one BattlePassCard
  std::vector<engine::Ref<engine::SceneObject>> needShardPassObjs;
  engine::Ref<engine::ui::Label> _expLabel, _currentLvlLabel;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::SceneObject> _buyPassButton, _upgradePassButton;
  engine::Ref<BattlePassCardPreview> _nextHighlightedCardPreview;
  engine::Ref<engine::SceneObject> _scrollEndGO;

  // The large preview.
  engine::Ref<engine::SceneObject> _dragObj;
  engine::Ref<engine::ui::Label> _titulLabel, _previewItemDescriptionLabel, _stattrackLabel;
  engine::Ref<engine::ui::Sprite> _avatarSprite;
  std::vector<TexturesByBPCardType> _texturesByType;
  engine::Ref<engine::ui::TextureWidget> _cameraRenderTexture;

  std::vector<engine::Ref<BattlePassCard>> _battlepassCards, _highlightedCards;
  engine::Ref<engine::ui::Panel> scrollPanel;

  engine::Ref<engine::Camera> _camera;
  CameraPreviewType _cameraPreviewType = CameraPreviewType::none;
  float _productPreviewRotation = 0;
  FastInventar _currentItem;
  std::shared_ptr<IBattlepassCardContent> _selectedCardContent;
  static constexpr int kRooms = 5;
  int _enabledItemsIndexes[kRooms] = {};
  std::map<int, engine::Ref<engine::SceneObject>> _cachedPreviewItemsGOs[kRooms];
  // Weapon id → the meshes to put back; skin id → its attachment model.
  std::map<int, std::vector<std::shared_ptr<engine::Mesh>>> _defaultMeshes;
  std::map<int, engine::Ref<engine::SceneObject>> _optionalWeaponsAttachmentsMeshes;
  engine::Ref<engine::SceneObject> _characterModel, _weaponInHand;
  engine::Ref<DressScript> _dress;

  // Builds the screen, inactive, under `parent` (the menu shell).
  static BattlePassMenu& Build(engine::SceneObject& parent);
  // Fills the screen's object (the menu shell's placeholder tab).
  static BattlePassMenu& Fill(engine::SceneObject& o);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void MoveTo();
  void MoveTo(int index);
  void OnCardClick(std::shared_ptr<IBattlepassCardContent> content);
  void LoadCharacterPreview(int skinId);
  void OnBattlepassBuyClick();
  void OnBoostLvlClick();
  void OnTasksClick();
  void OnShowCase();
  void ItemsCubesUpdate();
  void OnPreviewDrag(engine::Vector2 delta);

  bool filling() const { return filling_; }

 private:
  engine::Routine FillCardsRoutine();
  void RedrawCards();
  void DrawLevelBar();
  void PreviewNextCollectableCard();
  void ShowButtons();
  void PreviewNextHighlightedItem();
  float BeyondRightEdge(const BattlePassCard& card) const;
  void TogglePreview(ProductPreviewType kind);
  // The room's model for `number`, made from `source` on first use (`made`) and shown; null without one.
  engine::SceneObject* ShowModel(CameraPreviewType room, int number, const std::shared_ptr<engine::Template>& source,
                                 bool* made = nullptr);
  void ShowItemModel(int number);
  void ShowGlovesModel(int clothesId);
  void ChangeWeaponSkinPreview(int skinId, int weaponId, engine::SceneObject& model);
  void MakeCharacterModel(engine::Transform& room);
  void SetPreviewPicture(ProductPreviewType k, std::shared_ptr<engine::Texture> texture);
  void SetPreviewText(const std::string& text);
  void ShowShardpassBuyInfo();
  bool filling_ = false;
  bool started_ = false;
  ENGINE_MESSAGES(BattlePassMenu)
};

}  // namespace vexel
