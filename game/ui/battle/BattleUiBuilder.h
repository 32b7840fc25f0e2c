#pragma once
// Builds the battle scene's UI root in code: the HUD object "hud" with every
// widget the HUD drives, the battle menu object "menu" and the touch
// controller with its movement stick and fire and look zones.
namespace vexel {

class Plex2UI;
class UIHUD;

class BattleUiBuilder {
 public:
  // The root, active, registered as Plex2UI::instance, its `hud` set.
  static Plex2UI& Build();
  static UIHUD* hudOf(Plex2UI& ui);
};

}  // namespace vexel
