#pragma once
// A horizontal scroll view turned into pages, with a previous and a next
// button; PagePanel also lays its items out in pages of columns × rows.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/ScrollView.h"

namespace vexel {

class UIRotator;

class PageScrollList : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollView> _view;
  engine::Ref<engine::ui::Button> left;
  engine::Ref<engine::ui::Button> right;
  float newTrX = 0;
  engine::ui::Callback onPage;
  bool mInitDone = false;
  int page = 0;
  int mpages = 0;
  engine::Ref<UIRotator> rotator;

  int numPages() const { return mpages; }
  void Init();
  void UpdateButtons();
  void Shift(float p);
  void onLeft();
  void onRight();
  void Rewind();
  void onDragFinished();

  void Start() override;

 protected:
  struct Clip {
    float cx = 0, cw = 0, ox = 0, fw = 0;
  };
  Clip clip() const;
  // The page on screen now; 0 while the clip has no width.
  int PageOnScreen() const;
};

class PagePanel : public PageScrollList {
 public:
  bool sorting = false;
  engine::Ref<engine::ui::Panel> panel;
  engine::Vector2 padding;
  float w = 200;
  float h = 220;
  int cols = 3;
  int rows = 2;

  virtual void Reposition();
  void Focus();
};

}  // namespace vexel
