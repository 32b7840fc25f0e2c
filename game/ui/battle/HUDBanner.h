#pragma once
// The large banners of a battle's start, a round's end and a team change, and
// the grid of bonuses just earned. While a banner shows, the bonuses hide for 5 s.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextureWidget.h"
#include "game/ui/arsenal/cells/BonusBox.h"  // BonusItem

namespace vexel {

class HUDBonus;

class HUDBanner : public engine::Behaviour {
 public:
  enum class BannerType { StartBattle = 0, EndRound = 1, ChangeTeam = 2 };
  struct Banner {
    engine::Ref<engine::SceneObject> GO;
    engine::Ref<engine::ui::TextureWidget> Icon, TextBackground;
    engine::Ref<engine::ui::Label> TopLabel, LowLabel;
  };
  struct BannerByType {
    BannerType Type;
    Banner BannerObj;
  };
  std::vector<BannerByType> _banners;
  engine::Ref<HUDBonus> bonus;  // the HUD's bonus list

  void PopUpStartBattle(int32_t gameType);
  void PopUpEndRound(int32_t winnerTeam, const std::string& winState);
  void PopUpChangeTeam();
  Banner GetBannerByType(BannerType type) const;
  const Banner& currentBanner() const { return m_currentBanner; }

  void Update() override;
  void OnDisable() override;

 private:
  void ShowBattleStart(int32_t gameType);
  void ShowBanner(const Banner& b);
  void set_currentBanner(const Banner& b);
  void ShowBonuses();
  Banner m_currentBanner;
  float _showBonusesAt = -1;  // pending ShowBonuses; -1 none
};

class HUDBonus : public engine::Behaviour {
 public:
  struct ShowBonusesStruct {
    float beginShowTime = 0;
    int32_t bonusType = 0;
    engine::Ref<BonusItem> item;
  };
  float bonusShowTime = 1.5f;
  std::function<BonusItem&(engine::SceneObject& parent)> itemPrefab;
  std::vector<ShowBonusesStruct> showBonuses;
  engine::Ref<engine::ui::Rect> panel;
  bool _isHiding = false;

  void ShowBonus(int32_t id, int32_t cnt);
  void HideBonuses(bool hide) { _isHiding = hide; }
  void Update() override;

 private:
  void Reposition();
};

}  // namespace vexel
