#pragma once
// The stocks page: one large offer cell for each valid discount or pack offer
// the profile brought, one large pack cell for each featured pack of the day, the pack that unlocks every gun, and the
// starter pack while one is on sale, else the case pack of the day, laid out in the page's table.
#include "engine/core/Behaviour.h"
#include "engine/ui/Table.h"

namespace vexel {

class PageStocks : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Table> _table;
  // The case pack of the day, and the starter pack's cell.
  engine::Ref<engine::SceneObject> _caseBundle, _casepack;

  void UpdatePage();
  void NotifyUpdate() { UpdatePage(); }
  void Start() override;

 private:
  bool placed_ = false;
  ENGINE_MESSAGES(PageStocks)
};

}  // namespace vexel
