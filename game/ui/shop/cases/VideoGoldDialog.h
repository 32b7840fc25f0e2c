#pragma once
// The small video-money dialog: a watched rewarded video gives five silver
// (request 6, the back end grants only a money video's amount).
#include "engine/core/Behaviour.h"

namespace vexel {

class VideoGoldDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_video2";
  static constexpr int kGold = 5;
  int gold = kGold;

  static VideoGoldDialog& Build(engine::SceneObject& dialog);
  void onBank();

};

}  // namespace vexel
