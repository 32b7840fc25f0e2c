#pragma once
// The engine's log: every subsystem writes here; listeners (console, tests) see
// each line. Safe to call from any thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// "error", "warning", "info" or "debug"; nullopt for anything else.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);
  // A warning written once per run, however often it comes (a missing hook).
  static void WarningOnce(std::string_view message);
  // A hook that its owner did not install: "HOLDER: no NAME hook installed",
  // once per holder and name. The names are kept ("HOLDER.NAME", in the order
  // first reported) so that the assembled client's test can list them.
  static void MissingHook(std::string_view holder, std::string_view name);
  static std::vector<std::string> MissingHooks();
  static void ClearMissingHooks();

  // Returns an id for RemoveListener. Listeners run on the writing thread.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Lines at or above this level are echoed to stderr (default Info).
  static void SetEchoLevel(LogLevel level);
  static LogLevel EchoLevel();
  static void SetEcho(bool on);
  // Every line at info or above (debug too when echoed) is also appended to
  // `path`, which is emptied first; "" closes it. False when it cannot be opened.
  static bool SetFile(const std::string& path);
  // Applied to each echoed and filed line (not to listeners): the client strips
  // UI markup with it, so that no colour tag reaches a terminal or the file.
  using LineFilter = std::string (*)(std::string_view);
  static void SetLineFilter(LineFilter filter);
  // The program's own output (its headings and result lines), printf-style:
  // to stdout as it stands, and into the file, so that the file holds the run.
  static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Records every line written while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const;
  // True when some line at `level` (or any level when omitted) contains `text`.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  struct State;
  State* state_;
  int id_;
};

}  // namespace engine
