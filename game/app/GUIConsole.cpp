/*
 * Collects log lines from any thread into one locked list, draws that list as an overlay and turns
 * typed lines into commands. While the component is enabled, a log listener feeds HandleLog, which
 * filters and stores; OnGUI draws from a copy, so the lock is not held meanwhile. Execute echoes
 * the line, then runs a command here or broadcasts it, and answers return through the log into the
 * same list. Logging therefore re-enters HandleLog, and since lock_ is not recursive, nothing may
 * log while holding it.
 */
#include "game/app/GUIConsole.h"

#include <chrono>
#include <cmath>
#include <regex>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/TouchScreenKeyboard.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventCamera.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/StringExtensions.h"
#include "game/app/TryConvert.h"
#include "game/app/VUI.h"
#include "game/app/Vexel.h"

namespace vexel {

GUIConsoleLinks& GUIConsole::links() {
  static GUIConsoleLinks links;
  return links;
}

namespace {

// Seconds on a clock every thread may read.
double Now() {
  using namespace std::chrono;
  // A steady clock does not jump when the wall clock is changed, which the five-second gap in
  // HandleLog depends on.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Yields only Error, Warning or Log, so the exception counter in HandleLog moves only when a
// caller passes Exception itself.
LogType TypeOf(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Error: return LogType::Error;
    case engine::LogLevel::Warning: return LogType::Warning;
    default: return LogType::Log;
  }
}

bool IsError(LogType t) { return t == LogType::Error || t == LogType::Exception; }

// Blanks in a row leave empty words, which shift the argument positions: "echo a  b" becomes echo,
// a, an empty word and b.
std::vector<std::string> SplitBlanks(const std::string& s) {
  std::vector<std::string> out;
  for (std::string_view part : StringExtensions::Split(s, ' ')) out.emplace_back(part);
  return out;
}

// The hook's value, or the default when its owner has not installed it.
template <class T>
T Read(const std::function<T()>& hook, std::string_view name, T fallback) {
  if (hook) return hook();
  engine::Log::MissingHook("GUIConsole", name);
  return fallback;
}

}  // namespace

std::string GUIConsole::StatusLine() {
  const GUIConsoleLinks& l = links();
  // Read into locals one after another so that missing hooks are reported in this order; as
  // arguments of Format their evaluation order would be unspecified.
  const std::string online = Read(l.onlineVersion, "onlineVersion", std::string());
  const int revision = Read(l.assetRevision, "assetRevision", 0);
  const int id = Read(l.playerId, "playerId", 0);
  const std::string name = Read(l.playerName, "playerName", std::string());
  return engine::Format("ver. {0} O{1} R{2}, pid: {3}, name:{4}", ObjectsHolderScript::versionString(), online,
                        revision, id, name);
}

void GUIConsole::Awake() {
  Vexel::Register(Vexel::console, this);
  if (!transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

void GUIConsole::OnEnable() {
  GuiBehaviour::OnEnable();
  listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view message) {
    HandleLog(message, {}, TypeOf(level));
  });
}

void GUIConsole::OnDisable() {
  GuiBehaviour::OnDisable();
  // The listener captures this, so it has to be removed before the component goes. The -1 marks
  // that none is registered.
  if (listener_ >= 0) engine::Log::RemoveListener(listener_);
  listener_ = -1;
}

void GUIConsole::OnDestroy() { Vexel::Unregister(Vexel::console, this); }

void GUIConsole::HandleLog(std::string_view message, std::string_view stackTrace, LogType type) {
  std::lock_guard<std::mutex> guard(lock_);
  if (_stop) return;
  // The comparison is with the last stored entry, so a dropped line in between does not end a run
  // of repeats. Collapsed repeats return before the counters and count neither as exceptions nor
  // towards a flood.
  if (collapse && !entries_.empty() && entries_.back().message == message) return;
  // Counting goes on past ten: the eleventh equal exception is dropped, yet CMD_throw reports 11.
  if (type == LogType::Exception && ++_excpt[std::string(message)] > 10) return;
  double now = Now();
  // _nnErrors counts the lines since the last plain log or the last gap of over five seconds.
  // Warnings raise it too, although they are not stored. Errors pass while it is at most 5, so in
  // an unbroken burst the sixth and later ones are dropped.
  if (now - _lastError > 5) _nnErrors = 0;
  _lastError = now;
  ++_nnErrors;
  switch (type) {
    case LogType::Warning: return;
    case LogType::Log: _nnErrors = 0; break;
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      if (_nnErrors >= 6) return;
      break;
  }
  entries_.push_back({std::string(message), std::string(stackTrace), type});
  scrollToEnd_ = true;
}

// Bypasses the filters of HandleLog, so a typed command is echoed even while capture is stopped or
// when it repeats the last line.
void GUIConsole::Append(ConsoleMessage m) {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.push_back(std::move(m));
}

void GUIConsole::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.clear();
}

void GUIConsole::Limit() {
  std::lock_guard<std::mutex> guard(lock_);
  if (entries_.size() > 128) entries_.erase(entries_.begin(), entries_.end() - 128);
}

std::vector<ConsoleMessage> GUIConsole::entries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_;
}

std::string GUIConsole::Scrub(std::string_view text) {
  static const std::regex kSecret(
      R"(((?:token|pass|pwd|secret|auth|session|sign|sig|hash|credential|key)[A-Za-z_]*)(["']?\s*[:=]\s*["']?)([^\s"'&,;]+))",
      std::regex::icase);
  static const std::regex kBearer(R"((Bearer\s+)\S+)", std::regex::icase);
  // Bearer tokens go first. In "Authorization: Bearer xyz" the second pattern takes the word
  // Bearer for the value; run first, it would leave "Authorization: *** xyz", where the token no
  // longer follows Bearer and would stay readable.
  std::string out = std::regex_replace(std::string(text), kBearer, "$1***");
  return std::regex_replace(out, kSecret, "$1$2***");
}

std::string GUIConsole::DumpBacklog() const {
  std::string out = "Watchdog ANR\n";
  std::lock_guard<std::mutex> guard(lock_);
  // The size is tested before subtracting because size_t wraps: with 3 entries, 3 - 5 would be a
  // huge index.
  size_t from = entries_.size() > 5 ? entries_.size() - 5 : 0;
  for (size_t i = from; i < entries_.size(); ++i) {
    const ConsoleMessage& m = entries_[i];
    if (IsError(m.type)) out += Scrub(m.stackTrace);
    out += Scrub(m.message);
    out += '\n';
  }
  return out;
}

void GUIConsole::Execute(const std::string& args) {
  if (!developmentBuild) {
    engine::Log::Error("console: commands run only in development builds");
    return;
  }
  engine::StringArray words = SplitBlanks(args);
  Append({"> " + args, {}, LogType::Log});
  using Command = void (GUIConsole::*)(const engine::StringArray&);
  static const std::map<std::string, Command, std::less<>> kOwn = {
      {"clr", &GUIConsole::CMD_clr},   {"set", &GUIConsole::CMD_set},     {"get", &GUIConsole::CMD_get},
      {"geti", &GUIConsole::CMD_geti}, {"getf", &GUIConsole::CMD_getf},   {"throw", &GUIConsole::CMD_throw},
      {"onfilter", &GUIConsole::CMD_onfilter}};
  // Own commands win, so a scene object is not sent CMD_get for the word get. Either way the
  // handler receives the command word at index 0 and its arguments from 1.
  if (auto it = kOwn.find(words[0]); it != kOwn.end())
    (this->*it->second)(words);
  else
    Vexel::SendMonoMessage("CMD_" + words[0], {engine::Value(words)});
  scrollToEnd_ = true;
}

void GUIConsole::CMD_clr(const engine::StringArray&) { Clear(); }

void GUIConsole::CMD_set(const engine::StringArray& args) {
  if (args.size() < 3) {
    engine::Log::Error("set: a key and a value are needed");
    return;
  }
  const std::string& value = args[2];
  char* end = nullptr;
  float f = std::strtof(value.c_str(), &end);
  // A number counts only if strtof consumed the whole text and the result is finite, so "2x",
  // "nan" and "1e50" are stored as text. Whole values within int range become ints: "2.0" is
  // stored as 2, "2.5" as a float, and "3e9", being too large for an int, as a float too.
  bool isFloat = !value.empty() && end == value.c_str() + value.size() && std::isfinite(f);
  if (isFloat && f == std::trunc(f) && std::fabs(f) < 2147483648.0f)
    engine::Prefs::SetInt(args[1], static_cast<int>(f));
  else if (isFloat)
    engine::Prefs::SetFloat(args[1], f);
  else
    engine::Prefs::SetString(args[1], value);
}

void GUIConsole::CMD_get(const engine::StringArray& args) {
  if (args.size() > 1) engine::Log::Info(engine::Format("{0} = {1}", args[1], engine::Prefs::GetString(args[1])));
}

void GUIConsole::CMD_geti(const engine::StringArray& args) {
  if (args.size() > 1) engine::Log::Info(engine::Format("{0} = {1}", args[1], engine::Prefs::GetInt(args[1])));
}

void GUIConsole::CMD_getf(const engine::StringArray& args) {
  if (args.size() > 1) engine::Log::Info(engine::Format("{0} = {1}", args[1], engine::Prefs::GetFloat(args[1])));
}

void GUIConsole::CMD_throw(const engine::StringArray&) {
  std::map<std::string, int> seen;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Copied so that the lock is released before printing; each Info call comes back into
    // HandleLog, which would otherwise wait for this same lock forever.
    seen = _excpt;
  }
  for (const auto& [message, count] : seen) engine::Log::Info(engine::Format("{0} {1}", message, count));
}

// Takes one word, and none clears the filter. Only drawing is affected: entries that do not match
// stay stored.
void GUIConsole::CMD_onfilter(const engine::StringArray& args) { _filter = args.size() > 1 ? args[1] : ""; }

void GUIConsole::Update() {
  if (!developmentBuild) return;
  // Set again on each frame, so closing the console gives events back unless BlockerGO is active.
  if (show) engine::ui::EventCamera::set_ignoreAllEvents(true);
  else engine::ui::EventCamera::set_ignoreAllEvents(BlockerGO && BlockerGO->activeInHierarchy());
  float W = static_cast<float>(engine::Screen::width());
  float H = static_cast<float>(engine::Screen::height());
  if (W <= 0 || H <= 0) return;
  engine::Vector3 p = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    _waitDownPos = p;
    _waitForUp = true;
    return;
  }
  // Moving right by more than a fifth of the width while held drops the gesture, even if the
  // pointer later returns.
  if (_waitForUp && engine::Input::GetMouseButton(0) && p.x - _waitDownPos.x > 0.2f * W) _waitForUp = false;
  if (_waitForUp && engine::Input::GetMouseButtonUp(0)) {
    _waitForUp = false;
    if (p.x - _waitDownPos.x <= 0.1f * W && std::fabs(p.x - W / 2) <= W / 4) {
      // y grows upwards, so a swipe down gives a negative d. On a height of 1000, going from 900
      // to 250 is -0.65 and starts in the top fifth, which opens the console; from 100 to 400 is
      // 0.3, which closes it.
      float d = (p.y - _waitDownPos.y) / H;
      if (d > 0.2f) show = false;
      else if (d <= -0.6f && _waitDownPos.y / H > 0.8f) show = true;
    }
  }
}

void GUIConsole::OnGUI() {
  using engine::imgui::GUI;
  if (!show || !developmentBuild) return;
  float W = static_cast<float>(engine::Screen::width());
  float H = static_cast<float>(engine::Screen::height());
  GUI::set_color(engine::Color(0, 0, 0, _alpha));
  GUI::Box(engine::Rect(0, 0, W, H));
  GUI::set_color(engine::Color(1, 1, 1, 1));
  if (GUI::Button(engine::Rect(W - 120, 20, 100, 40), Localize::T("ui_close"))) show = false;
  if (GUI::Button(engine::Rect(W - 120, 80, 40, 40), _stop ? "Play" : "Stop")) {
    // Other threads read _stop in HandleLog under this lock, so the write needs it too.
    std::lock_guard<std::mutex> guard(lock_);
    _stop = !_stop;
  }
  ui::VUI::DownScale();
  GUI::set_depth(-6);
  float w = static_cast<float>(ui::VUI::width()), h = static_cast<float>(ui::VUI::height());
  std::vector<ConsoleMessage> list = entries();
  // exchange consumes the request, so the view jumps to the end once per new line and can be
  // scrolled back afterwards.
  if (scrollToEnd_.exchange(false)) scrollPos = engine::Vector2(0, std::numeric_limits<float>::max());
  float y = 0;
  const float line = 20;
  scrollPos = GUI::BeginScrollView(engine::Rect(0, 0, w, h - 60), scrollPos,
                                   engine::Rect(0, 0, w - 20, line * static_cast<float>(list.size())));
  for (size_t i = 0; i < list.size(); ++i) {
    const ConsoleMessage& m = list[i];
    if (!_filter.empty() && m.message.find(_filter) == std::string::npos) continue;
    // Hides repeats that were stored while collapse was off; switching it off again brings them
    // back.
    if (collapse && i > 0 && list[i - 1].message == m.message) continue;
    if (IsError(m.type)) GUI::set_contentColor(engine::Color(1, 0, 0, 1));
    else if (m.type == LogType::Warning) GUI::set_contentColor(engine::Color(1, 0.92156863f, 0.015686275f, 1));
    else GUI::set_contentColor(engine::Color(1, 1, 1, 1));
    std::string text = IsError(m.type) && !m.stackTrace.empty() ? m.stackTrace + "\n" + m.message : m.message;
    GUI::Label(engine::Rect(0, y, w - 20, line), text);
    y += line;
  }
  GUI::EndScrollView();
  GUI::set_contentColor(engine::Color(1, 1, 1, 1));
  if (GUI::Button(engine::Rect(0, h - 60, 60, 30), ">>")) StartRoutine(TypeCommand());
  collapse = GUI::Toggle(engine::Rect(70, h - 60, 100, 30), collapse.load(), "Collapse");
  GUI::Label(engine::Rect(0, h - 30, w, 30), StatusLine());
}

engine::Routine GUIConsole::TypeCommand() {
  std::shared_ptr<engine::TouchScreenKeyboard> keyboard = engine::TouchScreenKeyboard::Open("");
  while (keyboard && keyboard->active()) co_await engine::NextFrame();
  // A keyboard closed without being done runs nothing.
  if (keyboard && keyboard->done()) Execute(keyboard->text);
}

}  // namespace vexel
