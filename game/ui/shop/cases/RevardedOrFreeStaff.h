#pragma once
// The daily gift panel: each rewarded video watched to the end claims the
// ladder's next gift (request 7); the panel hides once today's claims have
// reached the ladder's length and comes back on a later server day.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/FastInventar.h"

namespace vexel {

class RevardedOrFreeStaff : public engine::Behaviour {
 public:
  static constexpr const char* STEP_KEY = "rof.step";
  static constexpr const char* TODAY_KEY = "rof.dayrof.step";
  static constexpr const char* DAY_KEY = "rof.day";

  engine::Ref<engine::ui::TextureWidget> icoTx;
  engine::Ref<engine::ui::Label> countLabel, comeBackLaterLabel;
  engine::Ref<engine::ui::Button> takeFreeButton, takeVideoButton;
  int ItemsTextureWidth = 170, CoinsTextureWidth = 100;
  int _step = 0, _todayStep = 0;
  long long _bonusDay = 0;  // the UTC day number of the last claim; -1 for none
  int _lastSec = 0;

  static RevardedOrFreeStaff& Build(engine::SceneObject& parent);
  // No claim yet, or the last one on an earlier server day.
  static bool hasFree();

  void onVideoClick();
  void onFreeClick();
  void Show(bool rebuild);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Claim();
  void TakeStep();
  static long long Today();
  static long long StoredDay();
};

}  // namespace vexel
