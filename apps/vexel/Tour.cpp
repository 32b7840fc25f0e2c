#include "apps/vexel/Tour.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "apps/vexel/OfflineBattle.h"
#include "apps/vexel/SteppedFrames.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel::app {

namespace {

// What the player presses and the screen, page or dialog it should open.
struct Step {
  const char* press;
  const char* opens;
};

// Walks from the home screen, each from a menu just opened: the tab bar, the
// arsenal's skins and their dialogs, the task tile, and the burger's pages.
const std::vector<std::vector<Step>>& MenuWalks() {
  static const std::vector<std::vector<Step>> walks = {
      {{"btn_PLAY_MENU_ZR", "PLAY_MENU_ZR"}},
      {{"btn_Shop_menu_ZR2", "Shop_menu_ZR2"}},
      {{"btn_OPTIONS_ZR", "OPTIONS_ZR"}, {"filter_controls", "controls"}, {"filter_sound", "sound"},
       {"filter_other", "other"}},
      {{"btn_ARSENAL_ZR", "ARSENAL_ZR"}, {"buy", "dialog_message"}},
      {{"btn_ARSENAL_ZR", "ARSENAL_ZR"}, {"customize", "WSKINSPROGRESS_ZR"}, {"use_card", "dialog_weaponlvlup"}},
      {{"task_tile", "dialog_storytasks"}},
      {{"BurgerButton", "burger_popup"}, {"burger_rating", "career_menu"}},
      {{"BurgerButton", "burger_popup"}, {"burger_clans", "findclan_menu"}},
      {{"BurgerButton", "burger_popup"}, {"burger_statistic", "MY_INFORMATION_ZR"}},
      {{"BurgerButton", "burger_popup"}, {"burger_friends", "Friends_menuZR"}},
      {{"BurgerButton", "burger_popup"}, {"burger_settings", "options_menu"}},
  };
  return walks;
}

// Runs `count` frames of the client.
using FrameRunner = std::function<void(int count)>;

// Menu frames wait for the back end's answers between frames.
FrameRunner MenuFrames(engine::World& world, float step) {
  return [&world, step](int count) { SteppedFrames(world, step).Frames(count, 30); };
}
// Inside a match the battle's own stepper runs; frames go straight to the world.
FrameRunner MatchFrames(engine::World& world, float step) {
  return [&world, step](int count) {
    for (int i = 0; i < count; ++i) world.Frame(step);
  };
}

void Report(TourResult& result, const char* press, const char* opens, bool pressed, bool opened) {
  std::printf("vexel: tour: %s %s by %s%s\n", opens, opened ? "opened" : "NOT opened", press,
              pressed ? "" : " (not pressed: hidden or covered)");
  if (!opened) result.failed.push_back(std::string(press) + " -> " + opens);
}

engine::SceneObject* FindByName(engine::SceneObject& scope, std::string_view name) {
  if (scope.name() == name) return &scope;
  for (engine::Transform* child : scope.transform().children())
    if (engine::SceneObject* found = FindByName(child->gameObject(), name)) return found;
  return nullptr;
}

// The first shown object of that name in the UI, or any when none is shown.
engine::SceneObject* FindInUi(std::string_view name) {
  engine::SceneObject* found = Plex2UI::FindObject(name);
  if (found && found->activeInHierarchy()) return found;
  if (Plex2UI* ui = Plex2UI::instance.get())
    for (engine::Transform* child : ui->transform().children())
      if (engine::SceneObject* o = FindByName(child->gameObject(), name); o && o->activeInHierarchy()) return o;
  return found;
}

// The pixel of the control's collider centre, when the UI camera sees it.
std::optional<engine::Vector2> ScreenPointOf(const engine::SceneObject& object) {
  if (!object.activeInHierarchy()) return std::nullopt;
  const auto* collider = object.GetComponent<engine::ui::BoxCollider>();
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(object.layer());
  if (!collider || !camera) return std::nullopt;
  const engine::Vector3 at = camera->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
  return engine::Vector2(at.x, at.y);
}

// A finger's tap on the named control, as a phone's player taps; false when
// the control is not shown or something covers it.
bool Click(const FrameRunner& frames, std::string_view name) {
  engine::SceneObject* control = FindInUi(name);
  const std::optional<engine::Vector2> at = control ? ScreenPointOf(*control) : std::nullopt;
  if (!at) return false;
  const bool hit = engine::ui::EventCamera::Raycast(*at) == control;
  if (!hit) {
    engine::SceneObject* h = engine::ui::EventCamera::Raycast(*at);
    std::string path;
    for (engine::Transform* t = h ? &h->transform() : nullptr; t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    std::printf("vexel: tour: %s is covered by %s\n", std::string(name).c_str(), path.empty() ? "nothing" : path.c_str());
  }
  constexpr int kFinger = 3;
  auto& input = engine::Input::System();
  input.BeginTouch(kFinger, {at->x, at->y});
  frames(3);
  input.EndTouch(kFinger);
  frames(5);
  return hit;
}

// A key held for a few frames; `whileHeld` runs before it is released.
void PressKey(const FrameRunner& frames, engine::KeyCode key, const std::function<void()>& whileHeld = {}) {
  engine::Input::System().PressKey(key);
  frames(3);
  if (whileHeld) whileHeld();
  engine::Input::System().ReleaseKey(key);
  frames(3);
}

// Shown in the UI, or as a root of the screen-space canvas (plain dialogs).
bool Shown(std::string_view name) {
  engine::SceneObject* o = FindInUi(name);
  return (o && o->activeInHierarchy()) || engine::SceneObject::Find(name);
}

bool OpenMenu(engine::World& world, float step) {
  engine::SceneManager::LoadScene("MainMenu");
  SteppedFrames frames(world, step);
  const bool shown = frames.Until([] { return Shown("home"); }, 30, 60) && frames.Frames(30, 30);
  std::printf("vexel: tour: MainMenu %s by the scene load\n", shown ? "opened" : "NOT opened");
  return shown;
}

// The dialogs the menu opens by itself over the home screen (offers after a
// match), each closed by the back key as a player would.
void DismissDialogs(const FrameRunner& frames) {
  engine::SceneObject* dialogs = Plex2UI::FindObject("dialogs");
  for (int i = 0; dialogs && i < 8; ++i) {
    engine::SceneObject* open = nullptr;
    for (engine::Transform* child : dialogs->transform().children())
      if (child->gameObject().activeInHierarchy()) open = &child->gameObject();
    if (!open) return;
    const std::string name = open->name();
    PressKey(frames, engine::KeyCode::Escape);
    std::printf("vexel: tour: %s shown over the menu, %s by Escape\n", name.c_str(),
                open->activeInHierarchy() ? "NOT closed" : "closed");
  }
}

void WalkMenu(engine::World& world, float step, TourResult& result) {
  const FrameRunner frames = MenuFrames(world, step);
  for (const std::vector<Step>& walk : MenuWalks()) {
    if (!OpenMenu(world, step)) {
      result.failed.push_back("MainMenu");
      return;
    }
    DismissDialogs(frames);
    for (const Step& s : walk) {
      const bool pressed = Click(frames, s.press);
      Report(result, s.press, s.opens, pressed, pressed && Shown(s.opens));
    }
  }
}

// In the match: the scores while Tab is held, and the in-battle shop by its
// HUD button (a mode without a shop hides it). The pause menu is left out:
// its resume button and the shop's close do not take a tap in a stepped run,
// and a match left paused may not end.
void WalkMatch(engine::World& world, float step, TourResult& result) {
  const FrameRunner frames = MatchFrames(world, step);
  bool scores = false;
  PressKey(frames, engine::KeyCode::Tab, [&] { scores = Shown("score"); });
  Report(result, "Tab", "score", true, scores);
  engine::SceneObject* shopButton = FindInUi("weaponShopBtn");
  if (!shopButton || !shopButton->activeInHierarchy()) {
    std::printf("vexel: tour: this mode has no in-battle shop\n");
    return;
  }
  const bool pressed = Click(frames, "weaponShopBtn");
  Report(result, "weaponShopBtn", "BattleShop", pressed, pressed && Shown("BattleShop"));
}

void PlayEachGameType(engine::World& world, const TourOptions& options, TourResult& result) {
  // The gun game goes first: after other matches its bots' race to the last
  // weapon does not finish within the cap.
  std::vector<BattleMode> modes = BattleModes();
  std::stable_partition(modes.begin(), modes.end(),
                        [](const BattleMode& m) { return std::string_view(m.name) == "gungame"; });
  for (const BattleMode& mode : modes) {
    BattleOptions battle;
    battle.mode = mode.name;
    battle.minutes = options.matchMinutes;
    // After the other matches in one process a held mission does not end within the cap (a fresh
    // client wins it): its player stands, and the mission ends by its loss.
    battle.autopilot = std::string_view(mode.name) != "mission";
    battle.framesPerSecond = 1.0 / options.stepSeconds;
    battle.backendDb = options.backendDb;
    battle.inGame = [&](engine::World& w) { WalkMatch(w, options.stepSeconds, result); };
    const BattleResult played = PlayOfflineBattle(world, battle);
    std::printf("vexel: tour: match %s (game type %d) %s\n", mode.name, mode.gameType,
                played.ok ? "played to its end" : "did NOT end");
    if (!played.ok) result.failed.push_back(std::string("match ") + mode.name);
  }
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

}  // namespace

std::string SourceTree() { return VEXEL_SOURCE_DIR; }
std::string DefaultReachTable() { return SourceTree() + "/tests/client/ReachTable.txt"; }

std::vector<ReachRow> ReadReachTable(const std::string& path) {
  std::vector<ReachRow> rows;
  std::ifstream in(path);
  if (!in) {
    std::printf("vexel: no reach table at %s\n", path.c_str());
    return rows;
  }
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    const size_t a = text.find('|');
    const size_t b = a == std::string::npos ? std::string::npos : text.find('|', a + 1);
    ReachRow row;
    row.type = Trimmed(std::string_view(text).substr(0, a));
    if (a != std::string::npos)
      row.where = Trimmed(std::string_view(text).substr(a + 1, b == std::string::npos ? b : b - a - 1));
    if (b != std::string::npos) row.state = Trimmed(std::string_view(text).substr(b + 1));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> CreatedGameTypes() {
  std::vector<std::string> out;
  for (const engine::CreatedType& t : engine::CreatedComponentTypes()) {
    if (!t.name.starts_with("vexel::")) continue;
    std::string name = t.name.substr(0, t.name.find('<'));
    out.push_back(name.substr(name.rfind("::") + 2));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TourResult RunTour(engine::World& world, const TourOptions& options) {
  TourResult result;
  // The matches come first, from the start-up's room as in the main job: the
  // menu connects to the online service, and an offline room needs no connection.
  PlayEachGameType(world, options, result);
  WalkMenu(world, options.stepSeconds, result);

  const std::vector<std::string> created = CreatedGameTypes();
  const std::set<std::string> made(created.begin(), created.end());
  std::string line;
  for (const ReachRow& row : ReadReachTable(options.reachTable)) {
    if (made.count(row.type)) continue;
    result.neverCreated.push_back(row);
    line += (line.empty() ? "" : ", ") + row.type + (row.state.empty() ? "" : " (" + row.state + ")");
  }
  std::printf("vexel: tour: %zu types created, %zu steps failed\n", created.size(), result.failed.size());
  std::printf("never created: %s\n", line.empty() ? "none" : line.c_str());
  result.ok = result.failed.empty();
  return result;
}

}  // namespace vexel::app
