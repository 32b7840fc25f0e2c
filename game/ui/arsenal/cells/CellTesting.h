#pragma once
// Test fixture for the menu cells and every screen above them: the shipped
// catalogue and a fresh profile in a UI world, the menu scene's UI root with
// its shell, and a panel "cells" in the shell where tests put what they build.
// Widgets are made with colliders where they are clicked, and clicked by name
// through the UI camera.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/ui/Tools.h"
#include "engine/ui/UITesting.h"
#include "game/app/AssetHolders.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "engine/http/LocalServer.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"
#include "game/ui/arsenal/cells/CellLinks.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel::testing {

// Steps `world` until the back-end client `ss` has sent every request and had
// every answer (at most 500 frames).
inline void SettleRequests(engine::testing::World& world, engine::Http& http, ServerScript& ss) {
  for (int i = 0; i < 500; ++i) {
    if (!engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; })) return;
    world.Step();
    if (ss.queuedCount() == 0 && !ss.waitingForAnswer && http.activeCount() == 0) {
      world.Step();
      return;
    }
  }
}

struct CellWorld {
  engine::ui::testing::UIWorld ui;
  engine::testing::World& world = ui.world;
  InventoryScript* is = nullptr;
  GameParamsScript* gps = nullptr;
  Plex2UI* frame = nullptr;
  engine::SceneObject* cells = nullptr;
  std::vector<std::string> required;  // packs asked for

  CellWorld() {
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
    Cells::links() = {};
    ResetResources();
    Vexel::RM->packs.require = [this](std::string_view name) { required.emplace_back(name); };
    engine::SceneObject& root = world.Spawn("root");
    InstallDataLinks();
    is = &root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
    world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    frame = &UIRootBuilder::Build();
    world.Step();
    cells = &engine::ui::Tools::AddChild(Plex2Menu::instance()->gameObject(), "cells");
    cells->AddComponent<engine::ui::Panel>().set_depth(500);
  }
  ~CellWorld() {
    HotMarker::Reset();
    ObjectsHolderScript::links() = {};
    Cells::links() = {};
    ResetResources();
  }
  static void ResetResources() {
    ResourceManager& rm = *Vexel::RM;
    rm.packs = {};
    rm.minASS2 = false;
    rm.inventarWeaponsTex.Clear();
    rm.inventarWeaponsSkinTex.Clear();
    rm.gameItemsTex.Clear();
    rm.inventarSkinsTex.Clear();
    rm.inventarDressTex.Clear();
    rm.specItemsInvTex.clear();
  }

  WeaponParamsObj& weapon(int id) { return *is->weaponParams.at(static_cast<size_t>(id)); }
  WSkinDescObj& skin(int id) { return *WeaponSkins::Get(id); }

  // The "Assets2" pack arrives, with its collection pictures, and is announced.
  AssetsScript2& LoadAssets(std::vector<std::shared_ptr<engine::Texture>> collections = {}) {
    engine::SceneObject& o = world.Spawn("Assets2");
    o.SetActive(false);
    auto& holder = o.AddComponent<AssetsScript2>();
    holder.collectionIcon = std::move(collections);
    o.SetActive(true);
    Vexel::SendMonoMessage("onAssetsLoaded");
    return holder;
  }
  static std::shared_ptr<engine::Texture> Texture(std::string name, int w = 64, int h = 64) {
    return std::make_shared<engine::Texture>(std::move(name), w, h);
  }

  // A hidden object under `parent` (the cells panel by default): fill its
  // fields, then Show it so that it wakes with them.
  engine::SceneObject& Hidden(std::string name, engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = engine::ui::Tools::AddChild(parent ? *parent : *cells, std::move(name));
    o.SetActive(false);
    return o;
  }
  template <class T>
  T& Widget(engine::SceneObject& parent, std::string name) {
    return engine::ui::Tools::AddWidget<T>(parent, std::move(name), 1);
  }
  engine::ui::Label& Label(engine::SceneObject& parent, std::string name) {
    return Widget<engine::ui::Label>(parent, std::move(name));
  }
  engine::ui::Sprite& Sprite(engine::SceneObject& parent, std::string name) {
    return Widget<engine::ui::Sprite>(parent, std::move(name));
  }
  engine::ui::TextureWidget& Picture(engine::SceneObject& parent, std::string name) {
    return Widget<engine::ui::TextureWidget>(parent, std::move(name));
  }
  // A clickable button of 100 × 40 at (x, y).
  engine::ui::Button& Button(engine::SceneObject& parent, std::string name, float x = 0, float y = 0) {
    engine::ui::Widget& w = ui.Box(parent, std::move(name), x, y, 100, 40, 5);
    return w.gameObject().AddComponent<engine::ui::Button>();
  }

  bool Click(std::string_view name) { return engine::ui::testing::Click(world, frame->gameObject(), name); }
  // Loading indicators under an object.
  static int Indicators(engine::SceneObject& o) {
    int n = o.name() == "loading(Clone)" ? 1 : 0;
    for (engine::Transform* c : o.transform().children()) n += Indicators(c->gameObject());
    return n;
  }
};

}  // namespace vexel::testing
