/*
 * Keeps one static table of marked paths and shows or hides signs by it. ToggleMark changes the
 * table and then calls the subscribed handlers; each enabled HotMarker is subscribed and answers
 * by testing its own paths again. A sign shows when an active mark contains one of its paths, so
 * marking a deep path also lights the signs of the menus above it. Disabled elements are not
 * subscribed and catch up in OnEnable.
 */
#include "game/ui/frame/HotMarker.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"

namespace vexel {
namespace {

struct Table {
  std::vector<std::pair<std::string, bool>> marks;
  std::vector<std::pair<int, HotMarker::MoveDelegate>> handlers;
  int lastId = 0;
};

Table& T() {
  static Table table;
  return table;
}

}  // namespace

const std::vector<std::pair<std::string, bool>>& HotMarker::_hotMarked() { return T().marks; }

void HotMarker::ToggleMark(std::string_view node, bool toggle) {
  auto& marks = T().marks;
  auto it = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == node; });
  if (it != marks.end()) {
    // Unmarking keeps the entry and sets it to false, so the insertion order stays as it was.
    it->second = toggle;
  } else if (toggle) {
    marks.emplace_back(std::string(node), true);
  }
  // A copy: a handler may add or remove handlers.
  const auto handlers = T().handlers;
  const std::string path(node);
  for (const auto& [id, fn] : handlers) {
    const auto& live = T().handlers;
    // A handler removed by an earlier one in this same round is skipped, because the object it
    // captured may already be gone.
    if (std::any_of(live.begin(), live.end(), [id = id](const auto& h) { return h.first == id; })) fn(path, toggle);
  }
}

bool HotMarker::IsNeedWarnByMarker(std::optional<std::string_view> path) {
  if (!path || path->empty()) return false;
  // The mark must contain the path, not the reverse: the mark "a/b/c" answers for "b/c", but the
  // mark "b" does not.
  for (const auto& [key, on] : T().marks)
    if (on && key.find(*path) != std::string::npos) return true;
  return false;
}

int HotMarker::AddOnBecomeHot(MoveDelegate handler) {
  // Ids start at 1, which leaves 0 to mean "not subscribed". Reset does not rewind the counter, so
  // an old id cannot remove a newer handler.
  const int id = ++T().lastId;
  T().handlers.emplace_back(id, std::move(handler));
  return id;
}

void HotMarker::RemoveOnBecomeHot(int id) {
  std::erase_if(T().handlers, [id](const auto& h) { return h.first == id; });
}

HotMarker& HotMarker::Place(engine::SceneObject& control, std::string patch, std::vector<std::string> optional) {
  auto& sign = engine::ui::Tools::AddWidget<engine::ui::Widget>(control, "hot", 8);
  sign.SetDimensions(20, 20);
  sign.transform().set_localPosition(engine::Vector3(70, 20, 0));
  sign.gameObject().SetActive(false);
  auto& marker = control.AddComponent<HotMarker>();
  marker.marker = &sign.gameObject();
  marker.patch = std::move(patch);
  marker._optionalPathes = std::move(optional);
  // Adding the component may already have run OnEnable, before the sign and the paths were set, so
  // the state is worked out again here.
  marker.Show();
  return marker;
}

void HotMarker::Reset() {
  T().marks.clear();
  T().handlers.clear();
}

std::string HotMarker::GetPathWithPrefix(std::optional<std::string_view> path) const {
  const std::string q(path.value_or(std::string_view()));
  return prefix ? *prefix + "/" + q : q;
}

bool HotMarker::NeedMark() const {
  // Without a prefix an unset path tests nothing; with one it tests prefix + "/".
  if ((patch || prefix) && IsNeedWarnByMarker(GetPathWithPrefix(patch))) return true;
  for (const auto& p : _optionalPathes)
    if (IsNeedWarnByMarker(GetPathWithPrefix(p))) return true;
  return false;
}

void HotMarker::Show() {
  if (marker) marker->SetActive(NeedMark());
}

void HotMarker::cbHot(const std::string&, bool) { Show(); }

void HotMarker::OnEnable() {
  Show();
  if (!handler_) handler_ = AddOnBecomeHot([this](const std::string& node, bool on) { cbHot(node, on); });
}

void HotMarker::Start() { Show(); }

void HotMarker::OnDisable() {
  // With handler_ at 0 this removes nothing, so a second call from OnDestroy does no harm.
  RemoveOnBecomeHot(handler_);
  handler_ = 0;
}

void HotMarker::OnDestroy() { OnDisable(); }

}  // namespace vexel
