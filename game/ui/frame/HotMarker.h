#pragma once
// An attention sign shown while some marked path contains this element's path.
// The table of marked paths is static and lives for the run.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class HotMarker : public engine::Behaviour {
 public:
  using MoveDelegate = std::function<void(const std::string& path, bool on)>;

  engine::Ref<engine::SceneObject> marker;
  std::optional<std::string> patch;
  std::vector<std::string> _optionalPathes;
  std::optional<std::string> prefix;

  static void ToggleMark(std::string_view node, bool toggle);
  static bool IsNeedWarnByMarker(std::optional<std::string_view> path);
  // The marked paths in insertion order (the order the hot test visits).
  static const std::vector<std::pair<std::string, bool>>& _hotMarked();
  // Handlers of onBecomeHot; the id removes one.
  static int AddOnBecomeHot(MoveDelegate handler);
  static void RemoveOnBecomeHot(int id);
  // Forgets every mark and handler (tests).
  static void Reset();
  // A sign at the top right of `control` that shows while `patch` (or one of
  // `optional`) is marked: what the screens' builders put on their buttons.
  static HotMarker& Place(engine::SceneObject& control, std::string patch, std::vector<std::string> optional = {});

  bool NeedMark() const;
  std::string GetPathWithPrefix(std::optional<std::string_view> path) const;
  std::string fullPath() const { return GetPathWithPrefix(patch); }
  void cbHot(const std::string& node, bool on);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~HotMarker() override { RemoveOnBecomeHot(handler_); }

 private:
  void Show();
  int handler_ = 0;
};

}  // namespace vexel
