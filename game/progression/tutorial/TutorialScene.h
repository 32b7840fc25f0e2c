#pragma once
// The tutorial map's scenario objects: the walk-in zones that bring the fire
// button, the near targets of the first rounds, the far targets behind a door
// for the sight, the text trigger and the kill counters, with the callback
// lists that call the controller's steps in their order.
namespace vexel {

class TutorialController;

// Lays the objects out on the tutorial map's square and gives them to the controller.
void BuildTutorialScene(TutorialController& controller);

}  // namespace vexel
