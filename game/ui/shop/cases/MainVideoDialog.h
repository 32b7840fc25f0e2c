#pragma once
// "dialog_video": five cells of things a rewarded video gives. Cells 0, 2 and
// 4 each offer five of a different item drawn from the pool; cell 1 is the
// free case (shown while it can be opened) and cell 3 the free kit box (shown
// while its wait runs, as cell 4 hides then). What a watched video gives is
// the back end's to grant (request 1002).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class GameParamsScript;

// One cell of the video offer (not the bonus-row component of the same shape).
struct VideoBonusCell {
  engine::Ref<engine::SceneObject> cell;
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Label> label;
};

class MainVideoDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_video";
  static constexpr int kCells = 5, kFreeCase = 18, kFreeBox = 8;

  std::array<VideoBonusCell, kCells> items;
  std::array<engine::Ref<engine::ui::Button>, kCells> btns;
  engine::Ref<engine::ui::Grid> _grid;
  std::vector<int> _itemsPool{0, 1, 2, 17};
  bool _initialized = false;
  std::array<int, kCells> _giveItemsIndexes{-1, -1, -1, -1, -1};
  std::array<int, kCells> _giveItemsCount{5, 5, 5, 5, 5};

  static MainVideoDialog& Build(engine::SceneObject& dialog);

  void Start() override;
  void OnEnable() override;
  void Update() override;

  // The random cells' buttons (0, 2, 4).
  void onItemClick(int index);
  void OpenFreeCase();
  void OpenFreeBox();
  // Buttons follow the video's readiness, the cells the two waits.
  void SetUpButtons();

 private:
  // A rewarded video; watched to the end, `grant` claims its reward and the dialog closes.
  void WatchAndGrant(int item, std::function<void(GameParamsScript&)> grant);
  void Initialise();
  void Close();
};

}  // namespace vexel
