#pragma once
// The virtual UI canvas: 1000 units wide unless its height would fall below
// 600, then 600 high and wider. The immediate-mode overlays (debug console,
// frame-rate labels) are drawn in canvas units through DownScale.
namespace vexel::ui {

class VUI {
 public:
  VUI() = delete;

  // Canvas units to screen pixels; set by DownScale.
  static float scale;
  // The canvas size the UI root keeps (its activeWidth and activeHeight); 0 or
  // less until DownScale computes it.
  static int activeWidth;
  static int activeHeight;

  static int width() { return activeWidth; }
  static int height() { return activeHeight; }

  // At the start of each immediate-mode pass: computes the canvas once, then
  // sets `scale` and makes the drawing matrix a pure scale by it.
  static void DownScale();
};

}  // namespace vexel::ui
