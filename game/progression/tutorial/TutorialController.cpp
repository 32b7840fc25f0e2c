/*
 * Runs the tutorial as a row of calls that show or hide HUD controls, move one pointing finger,
 * set the text and report progress. The controller's Start() wraps the HUD's controls and builds
 * the overlay, so it has to run before a step can show anything. The overlay then polls the HUD
 * for the first look and the first move and reaches the controller through its static instance.
 * The later steps come from outside, as messages or through TutorialCalls, and share _finger,
 * showObjs, _kills and _step. onCompleted() ends the run with a routine that fades to black and
 * wins the battle.
 */
#include "game/progression/tutorial/TutorialController.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "engine/value/Value.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/battle/TutorialBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/ui/battle/HUDTouch.h"
#include "game/ui/battle/TutorialHudView.h"

namespace vexel {

namespace {

constexpr const char* kPref = "tutorial";
constexpr int kKillStreakSlot = 5;
constexpr int kKillStreakWeapon = 17;

void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

engine::SceneObject* NewChild(engine::SceneObject& o, const char* name) {
  return &engine::SceneObject::Create(name, &o.transform());
}

}  // namespace

// Set in Awake() and cleared in OnDestroy(). Callers test it for null, because the overlay or the
// battle may ask when no controller runs.
engine::Ref<TutorialController> TutorialController::instance;

TutorialCalls* TutorialCalls::Current() { return TutorialController::instance.get(); }

// --- The overlay ---

UITutorial& UITutorial::Build(engine::SceneObject& o) {
  auto& ui = o.AddComponent<UITutorial>();
  ui.handL = NewChild(o, "handL");
  ui.handR = NewChild(o, "handR");
  ui.black = &NewChild(o, "black")->AddComponent<engine::ui::Sprite>();
  engine::ui::Tools::AddWidgetCollider(ui.black->gameObject());
  // Pictures a player presses: on a panel of their own over the HUD's, below the battle's menus.
  const auto picture = [&o](const char* name, int width, int height) {
    engine::SceneObject* p = NewChild(o, name);
    p->AddComponent<engine::ui::Panel>().set_depth(500);
    auto& sprite = p->AddComponent<engine::ui::Sprite>();
    sprite.SetDimensions(width, height);
    sprite.set_depth(5);
    engine::ui::Tools::AddWidgetCollider(*p);
    return p;
  };
  ui.startImage = picture("startImage", 1000, 600);
  ui.fireZonImage = picture("fireZonImage", 600, 300);
  ui.black->gameObject().AddComponent<HUDTouch>();
  ui.label = &NewChild(o, "label")->AddComponent<engine::ui::Label>();
  return ui;
}

void UITutorial::Start() {
  SetActive(handL, false);
  SetActive(handR, false);
  if (black) black->gameObject().SetActive(true);
  SetActive(fireZonImage, false);
  if (TutorialController* c = TutorialController::instance.get()) c->OtherBtns(false);
  if (black) {
    // A little past every edge of the screen, whatever its shape.
    if (engine::ui::Root* root = engine::ui::Root::Find(black->gameObject()))
      black->SetAnchor(&root->gameObject(), 0, -10, 0, -10, 1, 10, 1, 10);
    else
      engine::Log::Warning("UITutorial: no UI root above the dark screen");
  }
  ShowText("");
  // The dark screen lets touches through to the controls beneath it.
  if (HUDTouch* touch = black ? black->GetComponent<HUDTouch>() : nullptr) touch->nonExclusiveTouches = true;
  // Any press on the start picture starts; a tap on the shoot-zone picture explains it.
  if (startImage) engine::ui::EventListener::Get(*startImage).onPress.Add([this](engine::SceneObject*, bool) { OnStart(); });
  if (fireZonImage) engine::ui::EventListener::Get(*fireZonImage).onClick.Add([this](engine::SceneObject*) { OnFireZone(); });
}

// A small state machine in _nnevent: 0 waits for a touch in the look zone, 1 for the move stick,
// and 2 does nothing more. The else keeps it to one step a frame, so a stick already down when the
// look zone is touched counts on the next frame.
void UITutorial::Update() {
  TutorialController* c = TutorialController::instance.get();
  TutorialHudView* hud = TutorialHudView::Current();
  if (c == nullptr || hud == nullptr) return;
  if (_nnevent == 0 && hud->lookZoneTouched()) {
    SetActive(handL, true);
    c->ActiveMoveZone();
    _nnevent = 1;
    SetActive(handR, false);
    ShowText("ui_tutorial2");
    c->SendAnalitics("03_aiming");
  } else if (_nnevent == 1 && hud->moveStickDown()) {
    c->OtherBtns(true);
    _nnevent = 2;
    SetActive(handL, false);
    if (black) black->gameObject().SetActive(false);
    c->SendAnalitics("04_moveing");
  }
}

// _str holds the last key asked for, so repeating a key costs no new lookup. An empty key makes
// the label transparent as well as blank. The key is kept even when there is no label.
void UITutorial::ShowText(const std::string& key) {
  if (key == _str) return;
  _str = key;
  if (!label) return;
  label->set_alpha(key.empty() ? 0.0f : 1.0f);
  label->set_text(key.empty() ? std::string() : Localize::T(key));
}

void UITutorial::OnStart() {
  SetActive(handR, true);
  SetActive(startImage, false);
  ShowText("ui_tutorial1");
  if (TutorialController* c = TutorialController::instance.get()) c->SendAnalitics("02_tach_to_start");
}

void UITutorial::OnFireZone() {
  if (TutorialController* c = TutorialController::instance.get()) c->ShowFireZone();
}

ENGINE_MESSAGES_TABLE(UITutorial, OnStart, OnFireZone, onClick)

// --- The controller ---

void TutorialController::Awake() { instance = this; }

// Puts a new object between a control and its parent, so a control named "fire" ends up under
// "wrap_fire". The steps switch the wrapper and leave the control's own active flag alone; the
// control shows only while both are active.
engine::SceneObject* TutorialController::WrapControl(engine::SceneObject* control, bool active) {
  if (control == nullptr) return nullptr;
  engine::Transform* parent = control->transform().parent();
  engine::SceneObject& wrap = engine::SceneObject::Create("wrap_" + control->name(), parent);
  wrap.SetActive(active);
  wrap.transform().set_localScale(engine::Vector3::one);
  wrap.transform().set_localPosition(engine::Vector3::zero);
  control->transform().SetParent(&wrap.transform(), false);
  return &wrap;
}

// Puts the preference back to 0, whatever an earlier run left there. Without a HUD the overlay
// hangs on the controller's own object and the control fields stay empty, which SetActive()
// tolerates.
void TutorialController::Start() {
  engine::Prefs::SetInt(kPref, 0);
  TutorialHudView* hud = TutorialHudView::Current();
  engine::SceneObject* parent = hud != nullptr ? hud->overlayParent() : nullptr;
  engine::SceneObject& overlay =
      engine::SceneObject::Create("TutorialUI", parent != nullptr ? &parent->transform() : &transform());
  tutorialUI = &UITutorial::Build(overlay);
  if (hud != nullptr) {
    using C = TutorialHudView::Control;
    // Keeps the wrapper, not the control: fields such as fire and zoom refer to wrappers, and
    // SetFinger() allows for that by taking the first child.
    const auto wrap = [&](C c) { return engine::Ref<engine::SceneObject>(WrapControl(hud->control(c), false)); };
    killStrike = wrap(C::killStreak);
    weaponShopBtn = wrap(C::weaponShop);
    fire = wrap(C::fire);
    for (engine::SceneObject* grenade : hud->grenadeButtons()) WrapControl(grenade, false);
    hud->SetShootZoneEnabled(false);
    hud->SetMoveStickEnabled(false);
    changeWeapon = wrap(C::touchChange);
    minMap = wrap(C::miniMap);
    btns = wrap(C::buttons);
    healt = wrap(C::health);
    wrap(C::touchDown);
    touchReload = wrap(C::touchReload);
    zoom = wrap(C::zoom);
    jump = wrap(C::jump);
  }
  if (TutorialBattleView* battle = TutorialBattleView::Current(); battle != nullptr && !battle->tutorialObject())
    battle->SetTutorialObject(gameObject());
  if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->shootButtonMode = 0;
  for (const auto& t : targetsZoom)
    if (t) t->gameObject().SetActive(false);
}

void TutorialController::OnDestroy() {
  // onCompleted() sets _completed, so -1 marks a tutorial that was left before its end.
  if (!_completed) VexelAnalytics::SendStat("tutorial", -1);
  // A newer controller may have taken instance in its Awake(); then this one must leave it alone.
  if (instance.get() == this) instance = nullptr;
}

void TutorialController::SendAnalitics(const std::string& step) {
  if (GameParamsScript* gps = Vexel::GPS.get())
    gps->SendAnalyticsEvent("tutorial", {{"step_name", engine::Value(step)}}, true);
}

void TutorialController::ShowText(const std::string& key) {
  if (tutorialUI) tutorialUI->ShowText(key);
}

void TutorialController::ClearText() {
  if (tutorialUI && tutorialUI->label) tutorialUI->label->set_text("");
}

void TutorialController::ShowJump() { SetActive(jump, true); }
void TutorialController::HideFire() { SetActive(fire, false); }

void TutorialController::ActiveMoveZone() {
  if (TutorialHudView* hud = TutorialHudView::Current()) hud->SetMoveStickEnabled(true);
}

void TutorialController::OtherBtns(bool active) {
  for (const auto* o : {&minMap, &ammo, &btns, &healt}) SetActive(*o, active);
}

void TutorialController::ShowFire() {
  engine::Prefs::SetInt(kPref, 1);
  VexelAnalytics::SendStat("tutorial", 1);
  SetActive(fire, true);
  SetActive(touchReload, true);
  SetActive(changeWeapon, true);
  SetFinger(fire.get(), true, false);
  // Records the button among those ShowAll() brings back, once only: a second ShowFire() finds it
  // there and adds nothing.
  if (fire && std::find(showObjs.begin(), showObjs.end(), fire) == showObjs.end()) showObjs.push_back(fire);
  SendAnalitics("05_show_fire");
  ShowText("ui_tutorial3");
}

void TutorialController::ShowWeaponShop() {
  SetActive(weaponShopBtn, true);
  SetFinger(weaponShopBtn.get(), true, true);
  ShowText("ui_tutorial4");
  SendAnalitics("06_show_weapon_shop");
}

void TutorialController::ShowPreviewFireZone() {
  SetActive(weaponShopBtn, false);
  if (tutorialUI) {
    SetActive(tutorialUI->fireZonImage, true);
    if (tutorialUI->black) tutorialUI->black->gameObject().SetActive(true);
  }
  OtherBtns(false);
}

// Takes the fire button away and enables the shoot zone in its place, with the second group of
// kiilObjs up. The finger is the holding kind here, as tap is false.
void TutorialController::ShowFireZone() {
  HideFire();
  ResetKillObj(1, false);
  TutorialHudView* hud = TutorialHudView::Current();
  if (hud != nullptr) hud->SetShootZoneEnabled(true);
  SetFinger(hud != nullptr ? hud->shootZone() : nullptr, false, true);
  ShowText("ui_tutorial5");
  if (tutorialUI) {
    SetActive(tutorialUI->fireZonImage, false);
    if (tutorialUI->black) tutorialUI->black->gameObject().SetActive(false);
  }
  OtherBtns(true);
}

void TutorialController::ShowZoom() {
  // Fire stays hidden until the player aims: ZoomActive() brings it back.
  HideFire();
  SetActive(zoom, true);
  VexelAnalytics::SendStat("tutorial", 2);
  if (TutorialBattleView* battle = TutorialBattleView::Current()) battle->DisableAutoFire();
  for (const auto& t : targetsZoom)
    if (t) t->gameObject().SetActive(true);
  if (zoom && std::find(showObjs.begin(), showObjs.end(), zoom) == showObjs.end()) showObjs.push_back(zoom);
  SetFinger(zoom.get(), true, false);
  ShowText("ui_tutorial6");
  SendAnalitics("07_show_zoom");
}

void TutorialController::ZoomActive() {
  SetFinger(nullptr, true, false);
  SetActive(fire, true);
}

void TutorialController::ShowKillStrike() {
  SetActive(killStrike, true);
  SetFinger(killStrike.get(), true, false);
}

// Reads the battle's list at _killStreakCount: with {3, 5} index 0 gives 3 and index 1 gives 5.
// Refusing zero also protects the division for the meter in GetKillStreakBonus().
std::optional<int> TutorialController::Threshold() {
  const TutorialBattleView* battle = TutorialBattleView::Current();
  const std::vector<int> list = battle != nullptr ? battle->killStreak() : std::vector<int>{};
  if (_killStreakCount >= 0 && static_cast<size_t>(_killStreakCount) < list.size() && list[_killStreakCount] > 0)
    return list[_killStreakCount];
  // Without a threshold the kill-streak step is skipped.
  if (!warnedThreshold_) engine::Log::Warning("tutorial: no kill-streak threshold, the kill-streak step is skipped");
  warnedThreshold_ = true;
  return std::nullopt;
}

// Counts the kill before any check, so _kills is right even after an early return. With a
// threshold of 3 the meter gets 1/3, 2/3 and 1 for the first three kills.
void TutorialController::GetKillStreakBonus() {
  ++_kills;
  const GameParamsScript* gps = Vexel::GPS.get();
  const FastInventar slot = gps != nullptr ? gps->RealInventory(kKillStreakSlot) : FastInventar::NONE;
  if (slot.Type == InventarType::none || slot.Num < 0) return;  // no kill-streak weapon: the kill only counts
  const std::optional<int> threshold = Threshold();
  if (!threshold) return;
  if (TutorialHudView* hud = TutorialHudView::Current())
    hud->SetKillStreakMeter(static_cast<float>(_kills) / static_cast<float>(*threshold), _kills >= *threshold);
  // Equality, not >=, makes the button and its text appear on one kill only: with the list {3} a
  // fourth kill stops here.
  if (_kills != *threshold) return;
  ShowKillStrike();
  ShowText("ui_tutorial7");
  const TutorialBattleView* battle = TutorialBattleView::Current();
  // Moves on only when a further entry exists, so the last threshold stays in force: {3} keeps
  // index 0, {3, 5} goes to 1 and stays there.
  if (battle != nullptr && static_cast<size_t>(_killStreakCount) + 1 < battle->killStreak().size()) ++_killStreakCount;
}

void TutorialController::GetKillStreakWeapon() {
  const std::optional<int> threshold = Threshold();
  if (!threshold || _kills < *threshold) return;
  const InventoryScript* is = Vexel::IS.get();
  // The count test must come before the index. With no inventory or no entry for the weapon, it is
  // given with 0 bullets.
  const int bullets = is != nullptr && kKillStreakWeapon < is->WeaponCount() && is->weaponParams[kKillStreakWeapon]
                          ? is->weaponParams[kKillStreakWeapon]->maxAmount
                          : 0;
  if (TutorialBattleView* battle = TutorialBattleView::Current()) battle->GiveWeapon(kKillStreakWeapon, bullets);
  SetActive(killStrike, false);
  SendAnalitics("08_show_kill_streak");
  ShowText("ui_tutorial8");
  ResetKillObj(2, true);
  ShowAll(3);
}

void TutorialController::ShowHaveObjects() {
  for (const auto& o : showObjs) SetActive(o, true);
}

// Each accepted call moves _step on by exactly one, whatever number it passes. At 0 the fire
// wrapper must be active; later the number must be at least _step, except at 2, where any number
// passes. From 1, ShowAll(0) is refused and ShowAll(2) leads to 2.
void TutorialController::ShowAll(int step) {
  if (_step == 0 && !(fire && fire->activeSelf())) return;
  if (_step != 2 && step < _step) return;
  ++_step;
  ShowHaveObjects();
  SetActive(_finger, false);
  if (tutorialUI) tutorialUI->ShowText("");
}

void TutorialController::SetFinger(engine::SceneObject* target, bool tap, bool mirrored) {
  SetActive(_finger, false);
  if (target == nullptr) return;
  // A wrapper's first child is the control, so the finger lands on the control itself; a target
  // without children takes it directly.
  engine::Transform& parent = target->transform().childCount() > 0 ? *target->transform().GetChild(0) : target->transform();
  const std::shared_ptr<engine::Template>& pattern = tap ? fingerTouch : fingerHold;
  engine::SceneObject* made = pattern ? engine::Instantiate(*pattern, engine::Vector3::zero, engine::Quaternion::identity, &parent)
                                      : &engine::SceneObject::Create(tap ? "finger_touch" : "finger_hold", &parent);
  if (made == nullptr) return;
  _finger = made;
  made->transform().set_localPosition(engine::Vector3::zero);
  if (auto* animation = made->GetComponentInChildren<engine::Animation>()) animation->Play();
  // A near-zero _scaleFinger means that no finger has been made yet. The first one's scale is kept
  // for the later ones, and only x is overwritten, with 1 or -1: a first scale of (1, 1, 1)
  // mirrored becomes (-1, 1, 1).
  if (_scaleFinger.sqrMagnitude() < 1e-10f) _scaleFinger = made->transform().localScale();
  _scaleFinger.x = mirrored ? -1.0f : 1.0f;
  made->transform().set_localScale(_scaleFinger);
}

// Leaves only the group at index active; an index past the end hides them all. It then respawns
// one list of targets, the zoom ones or the ordinary ones.
void TutorialController::ResetKillObj(int index, bool zoomTargets) {
  for (size_t i = 0; i < kiilObjs.size(); ++i) SetActive(kiilObjs[i], static_cast<int>(i) == index);
  for (const auto& t : zoomTargets ? targetsZoom : targets)
    if (t) t->Respawn();
}

// Sets the flag before the fade starts, so a controller destroyed during Closing() doesn't report
// -1.
void TutorialController::onCompleted() {
  _completed = true;
  engine::Prefs::SetInt(kPref, 99);
  SendAnalitics("09_completed");
  VexelAnalytics::SendStat("tutorial", 99);
  ShowText("ui_tutorial9");
  StartRoutine(Closing());
}

engine::Routine TutorialController::Closing() {
  engine::ui::Widget* black = tutorialUI ? tutorialUI->black.get() : nullptr;
  if (black != nullptr) {
    black->gameObject().SetActive(true);
    black->set_alpha(0);
    while (black->alpha() < 1) {
      // At the default 0.3 a second the fade lasts about 3.3 seconds. The cap at 1 gives the loop
      // an exact end value.
      black->set_alpha(std::min(1.0f, black->alpha() + finalFadeMul * engine::Time::deltaTime()));
      co_await engine::NextFrame();
    }
  }
  co_await engine::WaitForSeconds(1);
  ClearText();
  if (TutorialBattleView* battle = TutorialBattleView::Current()) battle->EndGameWin();
}

ENGINE_MESSAGES_TABLE(TutorialController, StartMissionTutor, StartCreatingTutor, ShowText, ClearText, ShowJump,
                      HideFire, ShowFire, ShowWeaponShop, ShowPreviewFireZone, ShowFireZone, ShowZoom, ZoomActive,
                      GetKillStreakBonus, GetKillStreakWeapon, ShowAll, onCompleted)

}  // namespace vexel
