/*
 * Sizes the virtual canvas from the screen and scales immediate-mode drawing to it.
 */
#include "game/app/VUI.h"

#include "engine/imgui/GUI.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

namespace vexel::ui {

float VUI::scale = 1.0f;
int VUI::activeWidth = 0;
int VUI::activeHeight = 0;

void VUI::DownScale() {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  if (activeWidth <= 0) {
    // On 1920x1080 this gives 563, raised to 600; f is then 0.556, the canvas 1067x600 and the
    // scale about 1.8.
    int v = engine::Mathf::RoundToInt(1000.0f / (w / h));
    if (v <= 600) v = 600;
    const float f = static_cast<float>(v) / h;
    activeWidth = engine::Mathf::RoundToInt(w * f);
    activeHeight = engine::Mathf::RoundToInt(h * f);
  }
  scale = w / static_cast<float>(activeWidth);
  engine::imgui::GUI::set_matrix(engine::Matrix4x4::Scale(engine::Vector3(scale, scale, 1.0f)));
}

}  // namespace vexel::ui
