#pragma once
// A bundle of weapon skins on the bundles page: its price, its price before
// the discount, a cell per skin, and the skins' weapon models turning one
// after another in the render-texture room's camera picture.
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/PackBox.h"
#include "game/ui/shop/widgets/MarketItem.h"

namespace vexel {

class ShopBundleWithPreview : public engine::Behaviour, public IMarketItemList {
 public:
  int _packId = 0;
  std::vector<engine::Ref<MarketItem>> _packCaseItems;
  engine::Ref<engine::ui::TextureWidget> _renderTexture;
  engine::Ref<engine::ui::Label> _timerLabel, _priceLabel, _saleLabel;
  float _renderUpdateTime = 3;  // seconds per model
  engine::Vector3 _cameraOffset{0, 0, 0};
  float _customCameraFOV = 45, _initialCameraFOV = 0;
  engine::Ref<engine::Camera> _camera;
  engine::Vector3 _cameraPosition{0, 0, 0};
  engine::Ref<engine::Transform> _itemsRoom;
  int _currentItemIndex = 0;
  float _lastRenderUpdateTime = 0;  // when the next model is due
  std::chrono::sys_seconds _expireTime{};
  std::shared_ptr<PackInfo> _packInfo;
  std::map<int, engine::Ref<engine::SceneObject>> _models;  // by skin id; kept, only hidden

  // A cell "bundle<id>" for pack `packId` with `skins` skin cells under `parent`.
  static ShopBundleWithPreview& Build(engine::SceneObject& parent, int packId, size_t skins);
  // True for a pack this cell shows: weapon skins only.
  static bool IsSkinsBundle(const PackInfo& pack);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void NotifyUpdate();
  void OnBuyClick();
  void OnInfoClick();
  void onItemClick(MarketItem& cell) override;
  int SkinAt(int index) const;

 private:
  void Initialize(std::shared_ptr<PackInfo> pack);
  void Deactivate();
  void ShowCurrent();
  void HideCurrent();
  void ApplySkin(engine::SceneObject& model, int skin, int weapon);
  engine::Routine LoadModel(int skin, int weapon);
  std::map<int, std::vector<std::shared_ptr<engine::Mesh>>> defaultMeshes_;
  std::map<int, engine::Ref<engine::SceneObject>> attachments_;
  bool started_ = false;
  int loading_ = -1;  // the skin whose model loads
  ENGINE_MESSAGES(ShopBundleWithPreview)
};

}  // namespace vexel
