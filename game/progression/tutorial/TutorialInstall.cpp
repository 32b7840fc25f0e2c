#include "game/progression/tutorial/TutorialInstall.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/progression/tutorial/TutorialScene.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/battle/TutorialHudView.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// The scenario of the tutorial map's scene, made once per scene, with the
// targets and triggers that drive its steps.
void MakeMapController() {
  if (TutorialController::instance) return;
  BuildTutorialScene(engine::SceneObject::Create("Tutorial").AddComponent<TutorialController>());
}

// The view of the UI root's HUD, remade when the HUD is.
TutorialHudView* RootHud() {
  static engine::Ref<UIHUD> seen;
  static std::unique_ptr<TutorialHudView> view;
  UIHUD* hud = Plex2UI::instance ? dynamic_cast<UIHUD*>(Plex2UI::instance->hud.get()) : nullptr;
  if (hud == nullptr) return nullptr;
  if (seen.get() != hud) {
    seen = hud;
    view = TutorialHudView::ForHud(*hud);
  }
  return view.get();
}

}  // namespace

void InstallTutorialLinks() {
  BattleLinks& battle = BattleControllerScript::links();
  battle.tutorialAnalytics = [](const std::string& step) {
    if (TutorialCalls* c = TutorialCalls::Current()) c->SendAnalitics(step);
  };
  battle.tutorialShowAll = [](int step) {
    if (TutorialCalls* c = TutorialCalls::Current()) c->ShowAll(step);
  };
  battle.tutorialUiActive = []() -> std::optional<bool> {
    const TutorialController* c = TutorialController::instance.get();
    if (c == nullptr) return std::nullopt;
    return c->tutorialUI && c->tutorialUI->gameObject().activeSelf();
  };
  battle.tutorialZoomActive = [] {
    if (TutorialCalls* c = TutorialCalls::Current()) c->ZoomActive();
  };
  battle.tutorialGetKillStreakWeapon = [] {
    TutorialCalls* c = TutorialCalls::Current();
    if (c != nullptr) c->GetKillStreakWeapon();
    return c != nullptr;
  };
  battle.tutorialStartWeapon = [] {
    const TutorialCalls* c = TutorialCalls::Current();
    return c != nullptr ? c->startWeapon() : -1;
  };
  battle.setTutorialUiActive = [](bool active) {
    if (TutorialController* c = TutorialController::instance.get(); c != nullptr && c->tutorialUI)
      c->tutorialUI->gameObject().SetActive(active);
  };
  TutorialHudView::source() = [] { return RootHud(); };
  // The tutorial object a battle makes for its tutorial mission: the scenario's
  // controller, on the mission's map without the tutorial map's targets.
  engine::Templates::Register(BattleControllerScript::kTutorialTemplate,
                              [](engine::SceneObject& root) { root.AddComponent<TutorialController>(); });
  // The tutorial's shop: its one weapon, the finger hint on its cell and close button, the fire zone after.
  BattleUiHooks& shop = BattleUiHooks::links();
  shop.tutorialWeaponNumShop = [] {
    const TutorialCalls* c = TutorialCalls::Current();
    return c != nullptr ? c->shopWeapon() : -1;
  };
  shop.tutorialSetFinger = [](engine::SceneObject& target) {
    if (TutorialCalls* c = TutorialCalls::Current()) c->SetFinger(&target, true, false);
  };
  shop.tutorialShowPreviewFireZone = [] {
    if (TutorialCalls* c = TutorialCalls::Current()) c->ShowPreviewFireZone();
  };
  // The tutorial map's scene holds the scenario; its battle scene is made here.
  // The listener belongs to the world being assembled, so each client's world gets its own.
  (void)engine::SceneManager::AddSceneLoaded([](engine::Scene&, engine::LoadSceneMode) {
    const Room* room = DizuvoNetwork::room();
    if (room != nullptr && room->Name().ends_with("sr_tutorial") && Vexel::BCS) MakeMapController();
  });
}

}  // namespace vexel
