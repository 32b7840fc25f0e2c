#pragma once
// Test fixture: a world with an app root and the menu scene's UI root built by
// the one builder, on a chosen screen; presses and clicks go through the event
// camera by object name.
#include <string_view>

#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/ui/UITesting.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel::testing {

struct FrameWorld {
  engine::testing::World world;
  ObjectsHolderScript* oh = nullptr;
  Plex2UI* ui = nullptr;

  explicit FrameWorld(int width = 1000, int height = 600) {
    engine::Input::System().SetScreenSize(width, height);
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
    oh = &world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    ui = &UIRootBuilder::Build();
    world.Step();
  }
  ~FrameWorld() {
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
  }

  engine::SceneObject& root() { return ui->gameObject(); }
  engine::SceneObject& Object(std::string_view name) { return *engine::ui::testing::FindByName(root(), name); }
  Plex2Menu& menu() { return *Plex2Menu::instance(); }
  HeadPanel& head() { return *menu().head; }
  bool Shown(std::string_view name) {
    engine::SceneObject* o = engine::ui::testing::FindByName(root(), name);
    return o && o->activeInHierarchy();
  }
  bool Click(std::string_view name) { return engine::ui::testing::Click(world, root(), name); }
};

}  // namespace vexel::testing
