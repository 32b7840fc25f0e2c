#pragma once
// The in-game debug console: keeps the run's log (filtered, repeats collapsed,
// error floods limited), opens with a swipe down from the top of the screen and
// runs typed commands. A command word names one of its own commands or is sent
// as "CMD_" + word to every scene object. It opens and runs commands only in
// development builds. The log capture may run on any thread (the watchdog
// logs from its own); everything else is main thread only.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/imgui/GUI.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/value/Value.h"

namespace vexel {

// The engine's log types, by their numbers.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct ConsoleMessage {
  std::string message;
  std::string stackTrace;
  LogType type = LogType::Log;
};

// What the status line reads of the libraries above this one; each owner
// installs its entry when it starts.
struct GUIConsoleLinks {
  std::function<std::string()> onlineVersion;  // the realtime layer's online version
  std::function<int()> assetRevision;          // the back-end client's asset revision
  std::function<int()> playerId;               // the profile's player id and name
  std::function<std::string()> playerName;
};

class GUIConsole : public engine::imgui::GuiBehaviour {
 public:
  static GUIConsoleLinks& links();

  // Release builds of the game set this off.
#ifdef NDEBUG
  static inline bool developmentBuild = false;
#else
  static inline bool developmentBuild = true;
#endif

  float _alpha = 0.9f;
  engine::Vector2 scrollPos;
  bool show = false;
  std::atomic<bool> collapse{true};  // read by the capture on any thread
  engine::Ref<engine::SceneObject> BlockerGO;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnGUI() override;

  void Execute(const std::string& args);
  void HandleLog(std::string_view message, std::string_view stackTrace, LogType type);
  void Clear();
  void Limit();
  // The last five entries for the unresponsiveness report, credentials masked.
  // Safe on the watchdog's thread.
  std::string DumpBacklog() const;
  std::vector<ConsoleMessage> entries() const;
  bool stopped() const { return _stop; }
  // The line under the log: versions, asset revision, player id and name.
  static std::string StatusLine();
  const std::string& filter() const { return _filter; }

  // Masks what looks like a token, password, secret or key in a log line.
  static std::string Scrub(std::string_view text);

 private:
  void CMD_clr(const engine::StringArray& args);
  void CMD_set(const engine::StringArray& args);
  void CMD_get(const engine::StringArray& args);
  void CMD_geti(const engine::StringArray& args);
  void CMD_getf(const engine::StringArray& args);
  void CMD_throw(const engine::StringArray& args);
  void CMD_onfilter(const engine::StringArray& args);
  void Append(ConsoleMessage m);
  engine::Routine TypeCommand();

  mutable std::mutex lock_;  // guards entries_ and the capture counters
  std::vector<ConsoleMessage> entries_;
  bool _waitForUp = false;
  engine::Vector3 _waitDownPos;
  bool _stop = false;
  int _nnErrors = 0;
  double _lastError = -1e9;
  std::map<std::string, int> _excpt;
  std::string _filter;
  int listener_ = -1;
  std::atomic<bool> scrollToEnd_{false};  // set by the capture, applied when drawing
};

}  // namespace vexel
