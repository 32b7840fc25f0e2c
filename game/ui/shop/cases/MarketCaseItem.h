#pragma once
// The cases page's tiles: a case's icon, name and either its price or the
// copies owned, a highlight, and a click that opens the case screen. The free
// case's tile shows the wait until its next rewarded opening and keeps that
// time in the stored preferences; a time-limited case's tile counts down to
// its end.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class CaseDescObj;

class MarketCaseItem : public engine::Behaviour {
 public:
  static constexpr const char* _silverCoinName = "silver_coin";
  static constexpr const char* _goldCoinName = "gold_coin";
  static constexpr const char* _silverBackgroundName = "rare_color_001";
  static constexpr const char* _goldBackgroundName = "rare_color_005";

  engine::Ref<engine::ui::TextureWidget> icoTx;
  engine::Ref<engine::ui::Label> nameLabel, priceLabel, countLabel;
  engine::Ref<engine::SceneObject> _highlightAnimation;
  engine::Ref<engine::ui::Sprite> _coinSprite, _backgroundSprite;
  int _caseId = 0;

  // A tile of kind T named `name` under `parent`, clickable by that name.
  template <class T>
  static T& Make(engine::SceneObject& parent, std::string name) {
    engine::SceneObject& o = MakeObject(parent, std::move(name));
    T& tile = o.AddComponent<T>();
    tile.BuildWidgets();
    return tile;
  }

  // Only a case of the catalogue is bound; another entry is refused (logged).
  void Bind(int caseNum);
  int CaseId() const { return _caseId; }
  virtual void Show();
  void SetCnt();
  void Highlight(bool on);
  bool highlighted() const;
  void OnClick();
  void OnEnable() override;
  // The tile's widgets (Make calls it).
  virtual void BuildWidgets();

 protected:
  // The tile's case, or null (logged once per call) for an entry that is none.
  const CaseDescObj* Case() const;
  void ShowIconAndName();

 private:
  static engine::SceneObject& MakeObject(engine::SceneObject& parent, std::string name);
};

// The free case: opened after a rewarded video, once per wait.
class FreeCaseItem : public MarketCaseItem {
 public:
  using Time = std::chrono::sys_seconds;
  static constexpr const char* OPEN_TIME_KEY = "nextFreeCaseOpenTime";
  static inline float OpenCaseDelay = 0;

  // The cached time, loaded from the preferences at the first read; an
  // unreadable stored text reads as the minimum date-time (logged).
  static Time NextOpenTime();
  static void SetNextOpenTime(Time when);
  // The stored time has come by the server's clock and a video is ready.
  static bool FreeCaseAvailable();
  // Forgets the cache (a new run, in tests).
  static void Reset() { _nextOpenTime.reset(); }
  // The timer text for `left`: empty once the time has come.
  static std::string TimerText(std::chrono::seconds left);

  void Show() override;
  void Update() override;

 private:
  static Time Stored();
  static inline std::optional<Time> _nextOpenTime;
};

// A case sold for gold until its end time.
class SpecialCaseItem : public MarketCaseItem {
 public:
  engine::Ref<engine::ui::Label> _timerLabel;
  // The cases page's refresh of its time-limited tiles, asked each frame once
  // the case has ended.
  std::function<void()> refreshSpecialCases;
  // The timer text for `left`, or nullopt once the case has ended.
  static std::optional<std::string> TimerText(std::chrono::seconds left);

  void Show() override;
  void Update() override;

  void BuildWidgets() override;
};

}  // namespace vexel
