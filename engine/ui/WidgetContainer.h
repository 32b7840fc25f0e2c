#pragma once
#include "engine/core/Behaviour.h"

namespace engine::ui {

// Marks a component that contains widgets, so game containers can be found as a kind.
class WidgetContainer : public Behaviour {};

}  // namespace engine::ui
