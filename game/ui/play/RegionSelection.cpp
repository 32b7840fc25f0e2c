/*
 * Offers the enabled regions in two forms, a dialog that steps through names and a row of toggles,
 * and passes the choice to OnlineManager and DizuvoNetwork. Both read the same bit mask through
 * EnabledRegions when they start. The dialog applies a region only on select, while a toggle
 * applies it as soon as it is switched on. The toggle row also polls the current region, so
 * changes made elsewhere show up in it.
 */
#include "game/ui/play/RegionSelection.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/Region.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/play/PlayWidgets.h"

namespace vexel {
namespace {
using online::OnlineManager;
constexpr int kRegionBits = 14;
}  // namespace

// Walks the bits from lowest to highest and turns each set one into a region code: mask 5 yields
// the codes for flags 1 and 4. Bits from kRegionBits up are ignored, and an empty mask gives an
// empty list.
std::vector<CloudRegionCode> SelectServerDialog::EnabledRegions(int32_t mask) {
  std::vector<CloudRegionCode> out;
  for (int bit = 0; bit < kRegionBits; ++bit)
    if (mask & (1 << bit)) out.push_back(photon::Region::GetFirstCodeAtFlag(1 << bit));
  return out;
}

std::vector<std::string> SelectServerDialog::EnabledRegionNames(int32_t mask) {
  std::vector<std::string> out;
  for (CloudRegionCode code : EnabledRegions(mask)) out.emplace_back(ToString(code));
  return out;
}

void SelectServerDialog::Build(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<SelectServerDialog>();
  // The button callbacks keep this plain pointer, so the component must live as long as the
  // buttons do.
  SelectServerDialog* self = &d;
  d.gametype = &engine::ui::Tools::AddWidget<engine::ui::Label>(dialog, "gametype", 7);
  play::AddButton(dialog, "left", [self] { self->Step(-1); });
  play::AddButton(dialog, "right", [self] { self->Step(1); });
  play::AddButton(dialog, "select", [self] { self->onSelectBtn(); });
}

void SelectServerDialog::Start() {
  entries = EnabledRegionNames(OnlineManager::EnabledRegions);
  selected = 0;
  // A step of zero moves nothing but writes the first name into the label.
  Step(0);
}

void SelectServerDialog::Step(int by) {
  if (entries.empty()) return;
  const int n = static_cast<int>(entries.size());
  // The remainder of a negative number is negative in C++, hence the added n: with three entries,
  // stepping -1 from 0 gives -1, then 2, the last one.
  selected = ((selected + by) % n + n) % n;
  if (gametype) gametype->set_text(entries[static_cast<size_t>(selected)]);
}

void SelectServerDialog::onSelectBtn() {
  // With no enabled regions nothing is stored or disconnected, but the dialog still closes below.
  if (selected >= 0 && selected < static_cast<int>(entries.size())) {
    OnlineManager::set_PreferredRegion(photon::Region::Parse(entries[static_cast<size_t>(selected)]));
    // Reads the preferred region back, so it has to be stored first.
    DizuvoNetwork::OverrideBestCloudServer(OnlineManager::PreferredRegion());
    DizuvoNetwork::Disconnect();
  }
  if (ModalChild* modal = GetComponent<ModalChild>())
    modal->CloseOk();
  else
    gameObject().SetActive(false);
}

SelectServerToggle& SelectServerToggle::Build(engine::SceneObject& container) {
  auto& t = container.AddComponent<SelectServerToggle>();
  t.table = &engine::ui::Tools::AddChild(container, "table");
  return t;
}

void SelectServerToggle::Start() {
  _servers = SelectServerDialog::EnabledRegions(OnlineManager::EnabledRegions);
  _regions.clear();
  if (table) {
    // The children are collected before any is destroyed, so the index loop never runs over a list
    // that is changing.
    std::vector<engine::SceneObject*> old;
    for (int i = 0; i < table->transform().childCount(); ++i) old.push_back(&table->transform().GetChild(i)->gameObject());
    for (engine::SceneObject* o : old) engine::Object::Destroy(o);
    for (size_t i = 0; i < _servers.size(); ++i) {
      const CloudRegionCode region = _servers[i];
      auto& box = engine::ui::Tools::AddWidget<engine::ui::Widget>(*table, std::string(ToString(region)), 6);
      box.SetDimensions(120, 48);
      // Boxes are 120 wide and 130 apart, which leaves a gap of 10; the third starts from x = 260.
      box.transform().set_localPosition(engine::Vector3(static_cast<float>(i) * 130.0f, 0, 0));
      engine::ui::Tools::AddWidgetCollider(box.gameObject());
      engine::ui::Tools::AddWidget<engine::ui::Label>(box.gameObject(), "label", 7).set_text(std::string(ToString(region)));
      auto& toggle = box.gameObject().AddComponent<engine::ui::Toggle>();
      toggle.group = 85;
      toggle.onChange.Add(engine::ui::Callback(this, "SelectServerToggle.OnRegionToogleChange",
                                               [self = engine::Ref<SelectServerToggle>(this), region] {
                                                 engine::ui::Toggle* t = engine::ui::Toggle::current;
                                                 // A toggle that was switched off also reports a
                                                 // change; only one that ended up on selects its
                                                 // region.
                                                 if (self && t != nullptr && t->value()) self->OnRegionToogleChange(region);
                                               }));
      _regions.emplace_back(&toggle);
    }
  }
  // Remembered before Select, so a change callback raised by switching the toggle on stops at the
  // equality check in OnRegionToogleChange instead of changing the region again.
  _currentRegion = OnlineManager::CurrentRegion;
  Select(_currentRegion);
}

void SelectServerToggle::Select(CloudRegionCode region) {
  // Bounded by both lists, because _regions stays empty when there is no table.
  for (size_t i = 0; i < _servers.size() && i < _regions.size(); ++i)
    if (_servers[i] == region && _regions[i]) _regions[i]->set_value(true);
}

void SelectServerToggle::Update() {
  if (OnlineManager::CurrentRegion == _currentRegion) return;
  OnlineManager* manager = OnlineManager::Instance.get();
  const auto& process = manager ? manager->currentProcess() : nullptr;
  // During a live process with this alias the toggles stay put. _currentRegion is left old on
  // purpose of the comparison above, so the change is picked up once the process is over.
  if (process && process->Alive() && process->alias().find("_NewMatchMake") != std::string::npos) return;
  _currentRegion = OnlineManager::CurrentRegion;
  Select(_currentRegion);
}

void SelectServerToggle::OnRegionToogleChange(CloudRegionCode region) {
  if (region == _currentRegion) return;
  if (OnlineManager* manager = OnlineManager::Instance.get()) manager->changeRegion(static_cast<int32_t>(region));
  OnlineManager::OverridePrefferedRegionInPrefs(region);
  DizuvoNetwork::OverrideBestCloudServer(OnlineManager::PreferredRegion());
  _currentRegion = region;
}

}  // namespace vexel
