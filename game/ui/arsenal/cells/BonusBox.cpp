/*
 * Shows either a numbered frame sprite or a text label, both of them optional, once collect has
 * looked them up among the child objects.
 */
#include "game/ui/arsenal/cells/BonusBox.h"

#include "engine/core/Transform.h"
#include "engine/ui/Tools.h"

namespace vexel {

void BonusBox::set_part(int n) {
  if (n != 0) {
    if (zp) {
      zp->gameObject().SetActive(true);
      zp->set_spriteName("zp" + std::to_string(n));
    }
    if (label) label->gameObject().SetActive(false);
  } else {
    if (label) label->gameObject().SetActive(true);
    if (zp) zp->gameObject().SetActive(false);
  }
}

void BonusBox::labelize() {
  // The new label isn't stored in the label field; until collect runs, set_part doesn't reach it.
  auto& l = engine::ui::Tools::AddWidget<engine::ui::Label>(gameObject(), "Label");
  l.transform().set_localPosition(engine::Vector3::zero);
  l.set_text("?");
}

void BonusBox::collect() {
  label = gameObject().GetComponentInChildren<engine::ui::Label>(true);
  // Without a "ramka" child, zp keeps its earlier value.
  if (engine::Transform* frame = transform().Find("ramka")) zp = frame->gameObject().GetComponent<engine::ui::Sprite>();
}

}  // namespace vexel
