#pragma once
// Builds the UI root of the menu scene in code: the root with its loading
// screen and waiting indicator, the modal stack with the three message boxes,
// the menu shell with its tab bar, and one named object for every tab and
// dialog the program looks up by name. The app and the tests build it here.
//
// Tabs and dialogs owned by the screens above this library stay empty until
// their owners fill them: a filler registered for an object name runs on that
// object (built hidden, named, with its ModalChild or HeadTab) each time a
// root is built.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"

namespace vexel {

class LoadingMenu;
class Plex2Menu;
class Plex2UI;

class UIRootBuilder {
 public:
  using Filler = std::function<void(engine::SceneObject& object)>;

  // One builder per name: a different second builder for a name is refused
  // with an error and the first stays; the same builder again replaces it.
  static void Register(std::string name, Filler filler);
  static bool HasBuilder(std::string_view name);
  static void ClearRegistrations();

  // The menu scene's UI root, active, registered as Plex2UI::instance.
  static Plex2UI& Build();
  // The same with the shell component that `makeShell` adds to the shell object
  // (the main menu's own); a plain Plex2Menu without one.
  using ShellMaker = std::function<Plex2Menu&(engine::SceneObject& shell)>;
  static Plex2UI& Build(const ShellMaker& makeShell);
  // The loading screen "Loading", hidden, under `parent`.
  static LoadingMenu& BuildLoading(engine::SceneObject& parent);

  // The tabs of the tab bar, the scene-data list first (those with buttons).
  static const std::vector<std::string_view>& TabNames();
  // Second names of tabs, each with the tab it opens: a screen is one object under
  // one name, and its other name only leads there.
  static const std::vector<std::pair<std::string_view, std::string_view>>& TabAliases();
  // The tab that `name` opens: its alias's tab, else the name itself.
  static std::string_view TabFor(std::string_view name);
  // Dialogs under the root (each with a ModalChild), and those that are
  // direct children of the menu shell.
  static const std::vector<std::string_view>& DialogNames();
  static const std::vector<std::string_view>& ShellDialogNames();
  // Other objects of the menu scene found by name.
  static const std::vector<std::string_view>& OtherNames();
  // One of those, hidden under `parent` and filled by its owner (the battle's
  // root has its "UserPopup" too).
  static engine::SceneObject& BuildOther(engine::SceneObject& parent, std::string_view name);
  // The tabs with a button on the tab bar: the first entries of TabNames.
  static constexpr int kTabButtons = 4;
};

}  // namespace vexel
