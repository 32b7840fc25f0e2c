/*
 * Gathers the visible buttons and free-standing texts from the world anew on each call, so nothing
 * is kept between frames. The texts are measured first, because the box is drawn before its
 * contents and needs their total height. Drawing then runs top down, and a pressed button is
 * clicked from inside the drawing loop.
 */
#include "engine/canvas/CanvasView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/canvas/Canvas.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine::canvas {

namespace {

struct Shown {
  std::vector<const Text*> texts;  // not a button's label
  std::vector<Button*> buttons;
};

// Texts under a button are left out here because LabelOf already shows them on the button itself.
Shown ShownElements() {
  Shown shown;
  for (Button* button : World::Get().FindObjectsOfType<Button>())
    if (button->enabled() && button->gameObject().activeInHierarchy()) shown.buttons.push_back(button);
  for (const Text* text : World::Get().FindObjectsOfType<Text>())
    if (text->gameObject().activeInHierarchy() && !text->gameObject().GetComponentInParent<Button>() &&
        !text->text.empty())
      shown.texts.push_back(text);
  return shown;
}

std::string LabelOf(const Button& button) {
  const Text* text = button.gameObject().GetComponentInChildren<Text>();
  return text && !text->text.empty() ? text->text : button.gameObject().name();
}

}  // namespace

void CanvasView::OnGUI() {
  const Shown shown = ShownElements();
  // Without a button the texts are not drawn either, and the button count divided by below is
  // never zero.
  if (shown.buttons.empty() || !EventSystem::current()) return;
  const float width = std::min(900.0f, static_cast<float>(Screen::width()) - 40.0f);
  constexpr float kLine = 28, kButtonHeight = 48, kGap = 12;
  imgui::GUIStyle wrapped = imgui::GUI::skin().label;
  wrapped.wordWrap = true;
  float height = kGap;
  std::vector<float> heights;
  for (const Text* text : shown.texts) {
    // In a box 900 wide the text area is 876, so a text measuring 1000 takes ceil(1.14) = 2 lines,
    // 56 high.
    const float lines = std::max(1.0f, std::ceil(imgui::GUI::skin().CalcSize(wrapped, text->text).x / (width - 2 * kGap)));
    heights.push_back(lines * kLine);
    height += heights.back() + kGap;
  }
  height += kButtonHeight + kGap;
  const float left = (static_cast<float>(Screen::width()) - width) / 2;
  float top = std::max(0.0f, (static_cast<float>(Screen::height()) - height) / 2);
  imgui::GUI::Box(Rect(left, top, width, height));
  top += kGap;
  for (size_t i = 0; i < shown.texts.size(); ++i) {
    imgui::GUI::Label(Rect(left + kGap, top, width - 2 * kGap, heights[i]), shown.texts[i]->text, wrapped);
    top += heights[i] + kGap;
  }
  // n buttons stand between n + 1 gaps: two in a width of 900 get (900 - 36) / 2 = 432 each.
  const float buttonWidth =
      (width - kGap * static_cast<float>(shown.buttons.size() + 1)) / static_cast<float>(shown.buttons.size());
  float x = left + kGap;
  for (Button* button : shown.buttons) {
    if (imgui::GUI::Button(Rect(x, top, buttonWidth, kButtonHeight), LabelOf(*button))) button->Click();
    x += buttonWidth + kGap;
  }
}

}  // namespace engine::canvas
